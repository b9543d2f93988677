#include "corelibs/qzcommon/system.h"

#include <unistd.h>

#include <climits>

#include "corelibs/qzcommon/error.h"
#include "corelibs/qzcommon/path.h"

namespace {
std::string g_moduleFileName;
std::string g_moduleDirectory;
}  // namespace

qzSystemInfo& qzSystem::Info() {
    static qzSystemInfo info;
    return info;
}

std::string qzSystem::GetCurrentModuleFileName() {
    if (g_moduleFileName.empty()) {
        char buffer[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        if (length <= 0) {
            qzReportError(QZ_FACILITY_COMMON | QZ_ERR_PATH_NOT_FOUND,
                          "qzSystem::GetCurrentModuleFileName", "qzSystem", 869);
            return {};
        }
        g_moduleFileName = qzToSlashes(std::string(buffer, static_cast<size_t>(length)));
    }
    return g_moduleFileName;
}

std::string qzSystem::GetCurrentModuleDirectory() {
    if (g_moduleDirectory.empty()) {
        g_moduleDirectory = qzSplitPath(GetCurrentModuleFileName());
    }
    return g_moduleDirectory;
}

void qzSystem::SetModuleFileNameForTest(const std::string& path) {
    g_moduleFileName = qzToSlashes(path);
    g_moduleDirectory.clear();
}
