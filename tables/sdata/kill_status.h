#pragma once
// The kill-status table: per country (0 and 1), rows of kill thresholds with a value and 28
// bonus values, read from "KillStatus.SData", a signed data file (enciphered behind the data-file
// header when it starts with the signature, else plain from its first byte). The plain body is a
// 32-bit record count and records of 25 bytes: country (1), threshold (4), value (2) and six
// pairs of bonus index (1) and bonus value (2).

#include <cstddef>
#include <cstdint>
#include <span>

constexpr size_t kKillStatusCountries = 2;
constexpr size_t kKillStatusRows = 256;
constexpr size_t kKillStatusBonuses = 28;

struct KILL_STATUS_ROW {
    int32_t row;
    uint32_t threshold;
    int32_t value;
    int32_t bonus[kKillStatusBonuses];
};
static_assert(sizeof(KILL_STATUS_ROW) == 31 * 4);

// All zero when created; row 0 of each country is the starting row.
struct KILL_STATUS_TABLE {
    int32_t rowCount[kKillStatusCountries];
    KILL_STATUS_ROW rows[kKillStatusCountries][kKillStatusRows];
};

// Reads "<folder>/KillStatus.SData" into the table. False for a missing file, a body that cannot
// be deciphered, a CRC or length that does not match, or records the bytes cannot hold; the
// table is then unchanged.
bool LoadKillStatus(KILL_STATUS_TABLE& table, const char* folder);

// Builds the table from a whole file held in memory, as LoadKillStatus does.
bool ReadKillStatus(KILL_STATUS_TABLE& table, std::span<const uint8_t> file);

// The row with the largest index whose threshold is not above the kill count; null for a
// country other than 0 and 1 or a table that was never loaded.
const KILL_STATUS_ROW* FindKillStatus(int country, const KILL_STATUS_TABLE& table,
                                      uint32_t killCount);
