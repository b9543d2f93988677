#pragma once
// Localised file names and country codes by the configured language ([LOGIN] LANGUAGE).

#include <cstdint>
#include <string>
#include <string_view>

// "_GER", "_FRC", "_ITA", "_USA", "_BRZ", "_SPN" for languages 1..6; "" for any other.
std::string_view GetCountrySuffix(int32_t language);

// base + the current language's suffix + extension:
// ("data/Script/LevelAndDeath/LevelAndDeath", ".xml") -> ".../LevelAndDeath_ITA.xml" in Italian.
std::string AppendCountrySuffix(std::string_view base, std::string_view extension);

// "GER", "FRC", "ITA", "USA", "BRZ", "SPN" for the current language 1..6; "" for any other.
std::string GetCountryCode();
