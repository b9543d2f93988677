#pragma once
// The settings files the lobby screens read, for tests and the demo data:
//   LobbyConfig config;
//   config.loginIdSave = "TRUE";
//   WriteLobbyConfig(folder, config);
//   WriteSortList(folder, "3,1,2");
// A field left empty (std::nullopt) leaves its key out of the file.

#include <optional>
#include <string>
#include <string_view>

namespace velmor::test {

struct LobbyConfig {
    std::optional<std::string> language;     // LOGIN / LANGUAGE
    std::optional<std::string> loginIdSave;  // INTERFACE / LOGIN_ID_SAVE
    std::optional<std::string> id;           // LOGIN / ID
    std::optional<std::string> server;       // LOGIN / SERVER
};

// Writes folder/CONFIG.INI and returns its path.
std::string WriteLobbyConfig(std::string_view folder, const LobbyConfig& config);
// Writes folder/SORT_LIST.INI with LIST_SORT / SORT = value and returns its path.
std::string WriteSortList(std::string_view folder, const std::string& value);

}  // namespace velmor::test
