/*
 * Fills an IniWriter with the settings that have a value and writes it under a fixed file name.
 */
#include "tools/writers/lobby_files.h"

#include "tools/writers/ini_writer.h"

namespace velmor::test {

std::string WriteLobbyConfig(std::string_view folder, const LobbyConfig& config) {
    IniWriter ini;
    if (config.loginIdSave) {
        ini.Section("INTERFACE").Key("LOGIN_ID_SAVE", *config.loginIdSave);
    }
    // This section line is written even if no key follows. It must come after the INTERFACE key,
    // since a key belongs to the section above it.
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
    return ini.WriteTo(folder, "CONFIG.INI");
}

std::string WriteSortList(std::string_view folder, const std::string& value) {
    return IniWriter().Section("LIST_SORT").Key("SORT", value).WriteTo(folder, "SORT_LIST.INI");
}

}  // namespace velmor::test
