#include "corelibs/qzcommon/system.h"

#include "corelibs/qzcommon/error.h"
#include "corelibs/qzcommon/path.h"
#include "platform/core/path.h"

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
        const std::string path = plat::ProgramPath();
        if (path.empty()) {
            qzReportError(QZ_FACILITY_COMMON | QZ_ERR_PATH_NOT_FOUND,
                          "qzSystem::GetCurrentModuleFileName", "qzSystem", 869);
            return {};
        }
        g_moduleFileName = qzToSlashes(path);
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
