/*
 * Builds the lobby's two settings files through IniWriter, each function handing back what WriteTo
 * returns.
 */
#include "tests/support/lobby_files.h"

#include "tests/support/ini_writer.h"

namespace velmor::test {

std::string WriteLobbyConfig(const TempDir& dir, const LobbyConfig& config) {
    IniWriter ini;
    if (config.loginIdSave) {
        ini.Section("INTERFACE").Key("LOGIN_ID_SAVE", *config.loginIdSave);
    }
    // LOGIN is opened even when none of its keys is set, whereas INTERFACE is opened only together
    // with its key.
    ini.Section("LOGIN");
    if (config.language) {
        ini.Key("LANGUAGE", *config.language);
    }
    if (config.id) {
        ini.Key("ID", *config.id);
    }
    if (config.server) {
        ini.Key("SERVER", *config.server);
    }
    return ini.WriteTo(dir, "CONFIG.INI");
}

std::string WriteSortList(const TempDir& dir, const std::string& value) {
    return IniWriter().Section("LIST_SORT").Key("SORT", value).WriteTo(dir, "SORT_LIST.INI");
}

}  // namespace velmor::test
