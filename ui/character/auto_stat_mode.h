#pragma once
// The recommended weights of the automatic stat distribution: data/AutoStat_Mode.cfg, a command
// file with a section per game mode (EASY, NORMAL, HARD, ULTI) and a key per job whose value
// lists up to six integers separated by ",". The numbers come in the order of the stat labels
// (stats 0, 2, 3, 5, 1, 4) and are kept by stat.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr const char* kAutoStatModeFile = "data/AutoStat_Mode.cfg";
inline constexpr int kAutoStatModes = 4;
inline constexpr int kAutoStatJobs = 6;
inline constexpr int kAutoStatValues = 6;
// Only this much of a value is read; the rest of a longer one is cut.
inline constexpr size_t kAutoStatValueBytes = 255;

using AutoStatRow = std::array<int32_t, kAutoStatValues>;
using AutoStatTable = std::array<std::array<AutoStatRow, kAutoStatJobs>, kAutoStatModes>;

// The stat each number of a value goes to, in the order of the numbers.
inline constexpr int kAutoStatLabelOrder[kAutoStatValues] = {0, 2, 3, 5, 1, 4};

// One value: missing numbers 0, numbers past the sixth ignored, each read like atoi (sign and
// digits, the rest ignored) and held to the 32-bit range.
AutoStatRow ParseAutoStatValue(const char* text, size_t length);
// Fills every row of the table from the file's text; a missing section or key gives zeros.
void ReadAutoStatModes(const char* text, size_t length, AutoStatTable& table);
// Reads the file through the asset archive into the table; false (the table unchanged) when it
// cannot be read.
bool LoadAutoStatModes(AutoStatTable& table);
// The row of a game mode and job; all zeros for a mode outside 0..3 or a job outside 0..5.
AutoStatRow RecommendedWeights(const AutoStatTable& table, int32_t mode, int32_t job);
