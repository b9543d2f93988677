#pragma once
// Writes the guild-house facility file (data/Npc/GuildHouse.SData) as the game ships it: a
// 12-byte header, 36 rows of 15 bytes and the NPC id rows of facilities 2, 257, 513 and 769,
// 648 bytes little-endian. Rows start as the game's built-in rows; a test changes what it needs.
//
//   GuildHouseFileSpec file = BuiltInGuildHouseFile();
//   file.enabled = 1;
//   file.ranges[1] = {{{300, 301, 303}, {}}};  // facility 257
//   ArchiveWriter archive;
//   AddGuildHouseFile(archive, file);

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "asset/archive_writer.h"

namespace velmor::test {

struct GuildHouseRowSpec {
    uint16_t kind = 0;
    uint8_t level = 0;
    uint8_t rankLimit = 0;
    uint8_t value1 = 0, value2 = 0, value3 = 0;
    uint16_t value4 = 0, value5 = 0, value6 = 0;
    uint16_t nameMessage = 0;
};

// Two rows of {first, second, third} NPC ids.
using GuildNpcRows = std::array<std::array<uint32_t, 3>, 2>;

struct GuildHouseFileSpec {
    uint32_t unused = 0;
    int32_t enabled = 0;
    uint32_t state = 0;
    std::array<GuildHouseRowSpec, 36> rows{};
    // Facilities 2, 257, 513 and 769, in the file's order.
    std::array<GuildNpcRows, 4> ranges{};
};

inline constexpr std::string_view kGuildHouseArchivePath = "Npc/GuildHouse.SData";
inline constexpr size_t kGuildHouseFileSize = 648;

// The game's built-in rows, header and ranges 0.
GuildHouseFileSpec BuiltInGuildHouseFile();
std::vector<uint8_t> WriteGuildHouseFile(const GuildHouseFileSpec& spec);

// The file under its path in an archive.
inline void AddGuildHouseFile(VelmorAsset::ArchiveWriter& archive, const GuildHouseFileSpec& spec) {
    archive.AddFile(kGuildHouseArchivePath, WriteGuildHouseFile(spec));
}

}  // namespace velmor::test
