#pragma once
// The settings files the lobby screens read, written for tests:
//   LobbyConfig config;
//   config.loginIdSave = "TRUE";
//   WriteLobbyConfig(dir, config);
//   WriteSortList(dir, "3,1,2");
// A field left empty (std::nullopt) leaves its key out of the file.

#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace velmor::test {

struct LobbyConfig {
    std::optional<std::string> language;     // LOGIN / LANGUAGE
    std::optional<std::string> loginIdSave;  // INTERFACE / LOGIN_ID_SAVE
    std::optional<std::string> id;           // LOGIN / ID
    std::optional<std::string> server;       // LOGIN / SERVER
};

// Writes dir/CONFIG.INI and returns its path.
std::string WriteLobbyConfig(const TempDir& dir, const LobbyConfig& config);
// Writes dir/SORT_LIST.INI with LIST_SORT / SORT = value and returns its path.
std::string WriteSortList(const TempDir& dir, const std::string& value);

}  // namespace velmor::test
