/*
 * Brings the framework up and down and owns the one configuration object. qzCommonInit moves to
 * the program's folder, reads qzConfig.cfg by its relative name, and only then installs the crash
 * handler, which takes its report settings from that configuration. The started flag guards both
 * ends, so a repeated start or stop changes nothing.
 */
#include "corelibs/qzcommon/common.h"

#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/crash_report.h"
#include "corelibs/qzcommon/file_dir.h"
#include "corelibs/qzcommon/file_problem.h"
#include "corelibs/qzcommon/file_util.h"
#include "corelibs/qzcommon/logger.h"
#include "corelibs/qzcommon/path.h"
#include "corelibs/qzcommon/system.h"

namespace {

constexpr const char* kDefaultRegistryParentKeyName = "Software\\QZ\\";

bool g_started = false;
std::string g_registryParentKeyName = kDefaultRegistryParentKeyName;

}  // namespace

qzCommand& qzGetConfig() {
    static qzCommand config;
    return config;
}

bool qzLoadConfigFile(const std::string& path) {
    size_t size = 0;
    qzMallocBuffer text = qzFileUtil::LoadAndUnzip(path, size);
    if (text == nullptr) {
        return false;
    }
    return qzGetConfig().Parse(std::move(text), size);
}

bool qzCommonInit() {
    if (g_started) {
        return false;
    }
    // Set before the later steps, so a failed system step still leaves the framework started and
    // qzCommonShutdown has its work to do.
    g_started = true;
    // From here on the engine's diagnostic lines go through the framework's log.
    qzInstallLogLineSink();

    qzFileDir::ChangeDirectory(qzSystem::GetCurrentModuleDirectory());

    if (qzFileExists("qzConfig.cfg") && qzLoadConfigFile("qzConfig.cfg")) {
        qzCommand& config = qzGetConfig();
        // Asked first because GetString would add a missing key as an empty one.
        if (config.HasKey("ChangeDirectory", "qzCommon")) {
            const std::string folder =
                qzNormalizeDirectory(config.GetString("ChangeDirectory", "qzCommon"));
            if (!folder.empty() && qzDirectoryExists(folder)) {
                qzFileDir::ChangeDirectory(folder);
            }
        }
        if (config.HasKey("RegDefaultKeyparentName", "qzCommon")) {
            g_registryParentKeyName = config.GetString("RegDefaultKeyparentName", "qzCommon");
        }
    }

    qzInstallCrashHandler();
    return qzSystem::_Init();
}

bool qzCommonShutdown() {
    if (!g_started) {
        return false;
    }
    g_started = false;
    qzRemoveCrashHandler();
    qzLogManager::CloseAll();
    return true;
}

bool qzIsCommonStarted() {
    return g_started;
}

bool qzGetConfigBool(const std::string& section, const std::string& key) {
    qzCommand& config = qzGetConfig();
    // Must come before the proxy is made: the proxy adds a missing key, which would then look
    // present. A key that was there with an empty value reads false.
    const bool present = config.HasKey(key, section);
    qzCommand::qzSection keys(config, section);
    qzCommand::qzSection::qzProxy value(keys, key);
    if (!present) {
        value.SetTrue();
        return true;
    }
    return value.GetBool();
}

const std::string& qzGetRegistryParentKeyName() {
    return g_registryParentKeyName;
}

void qzResetCommonForTest() {
    g_started = false;
    g_registryParentKeyName = kDefaultRegistryParentKeyName;
    // Clearing ends the life of the strings and maps that a qzSection or qzProxy of this
    // configuration points to.
    qzGetConfig().Clear();
    qzRemoveCrashHandler();
    qzResetDumpReportSettings();
    qzLogManager::CloseAll();
}
