/*
 * Turns two text configs into vectors of plain records, answers lookups over them and reads the
 * short head of a world file. LoadWorldMapConfig fetches each text and passes it to its parser;
 * both parsers go through ReadRecords, which settles the record count first and then reads one
 * numbered section per record. The lookups scan from the front and return the first match, so the
 * order of the sections decides between overlapping entries. Nothing is kept between calls: the
 * caller owns the vectors.
 */
#include "ui/map/world_map_config.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "asset/asset_access.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/file_problem.h"

namespace {

constexpr const char* kCountSection = "WorldMap";
constexpr const char* kCountKey = "count";
// Far above any real file of a few hundred records.
constexpr uint64_t kMaxConfigBytes = 4u << 20;

// Where the count's key stands in the text, for the report (0 when it cannot be found).
size_t CountOffset(const char* text, size_t length) {
    const char* end = text + length;
    // Only the text is folded to lower case, so kCountKey has to stay lower case for a match.
    const auto* at = std::search(text, end, kCountKey, kCountKey + std::strlen(kCountKey),
                                 [](char a, char b) {
                                     // The cast keeps bytes above 127 from reaching tolower as
                                     // negative values, which it does not accept.
                                     return std::tolower(static_cast<unsigned char>(a)) == b;
                                 });
    return at == end ? 0 : static_cast<size_t>(at - text);
}

// The file's record count; 0 for a negative one and for one above the limit (reported).
int32_t RecordCount(qzCommand& file, const char* text, size_t length, const std::string& path) {
    const int count = file.GetInt(kCountKey, kCountSection, 0);
    // A count of 0 or less is an empty file and goes unreported; only an oversized one is worth a
    // report.
    if (count <= 0) {
        return 0;
    }
    // Checked before ReadRecords sizes its vector from the count, so a damaged file cannot force a
    // huge allocation. 4096 still passes, 4097 yields no records.
    if (count > kMaxMapConfigRecords) {
        char what[160];
        std::snprintf(what, sizeof what,
                      "record count %d at offset 0x%zx is above the limit of %d; no records read",
                      count, CountOffset(text, length), kMaxMapConfigRecords);
        qzReportFileProblem(path, what);
        return 0;
    }
    return count;
}

// The records of sections "0".."count - 1", each read by `read` in index order.
template <class Record, class Read>
std::vector<Record> ReadRecords(const char* text, size_t length, const std::string& path,
                                Read read) {
    qzCommand file;
    file.Parse(text, length);
    const int32_t count = RecordCount(file, text, length, path);
    // RecordCount returns 0 to 4096, so the cast cannot turn a negative number into a huge size.
    std::vector<Record> records(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // A record keeps its slot even when its section lacks keys, so the vector index stays
        // equal to the section number.
        read(file, std::to_string(i), records[static_cast<size_t>(i)]);
    }
    return records;
}

}  // namespace

std::vector<WORLD_MAP_ZONE> ParseWorldMapZones(const char* text, size_t length,
                                               const std::string& path) {
    return ReadRecords<WORLD_MAP_ZONE>(
        text, length, path, [](qzCommand& file, const std::string& section, WORLD_MAP_ZONE& zone) {
            zone.country = file.GetInt("Country", section, 0);
            zone.mapNum = file.GetInt("MapNum", section, -1);
            // With all four edges at the fallback of 0 the inclusive rectangle covers just the
            // pixel (0, 0).
            zone.clickLeft = file.GetInt("Click_left", section, 0);
            zone.clickTop = file.GetInt("Click_top", section, 0);
            zone.clickRight = file.GetInt("Click_right", section, 0);
            zone.clickBottom = file.GetInt("Click_bottom", section, 0);
            zone.imageX = file.GetInt("ImgPos_x", section, 0);
            zone.imageY = file.GetInt("ImgPos_y", section, 0);
        });
}

std::vector<DUNGEON_MAP_SCALE> ParseDungeonMapScales(const char* text, size_t length,
                                                     const std::string& path) {
    return ReadRecords<DUNGEON_MAP_SCALE>(
        text, length, path,
        [](qzCommand& file, const std::string& section, DUNGEON_MAP_SCALE& dungeon) {
            dungeon.mapNum = file.GetInt("MapNum", section, -1);
            dungeon.scaleX = file.GetInt("ImgPos_x", section, 0);
            dungeon.scaleY = file.GetInt("ImgPos_y", section, 0);
        });
}

bool LoadWorldMapConfig(WorldMapConfig& config) {
    // Cleared first, so a failed load leaves an empty config and not the records of an earlier
    // one.
    config = {};
    std::string text;
    if (!ReadAssetText(kWorldMapFile, text, kMaxConfigBytes)) {
        return false;
    }
    // The zones must be parsed before the next read, which reuses the same text buffer.
    config.zones = ParseWorldMapZones(text.data(), text.size(), kWorldMapFile);
    // The dungeon file is optional: without it the scales stay empty and the load still succeeds.
    if (ReadAssetText(kDungeonMapFile, text, kMaxConfigBytes)) {
        config.dungeons = ParseDungeonMapScales(text.data(), text.size(), kDungeonMapFile);
    }
    return true;
}

int32_t FindWorldMapZone(const std::vector<WORLD_MAP_ZONE>& zones, int32_t pictureX,
                         int32_t pictureY) {
    for (size_t i = 0; i < zones.size(); ++i) {
        const WORLD_MAP_ZONE& zone = zones[i];
        // Both edges count: a rectangle from 10 to 20 is 11 pixels wide. One whose right edge lies
        // left of its left edge matches nothing.
        if (pictureX >= zone.clickLeft && pictureX <= zone.clickRight &&
            pictureY >= zone.clickTop && pictureY <= zone.clickBottom) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

const DUNGEON_MAP_SCALE* FindDungeonMapScale(const std::vector<DUNGEON_MAP_SCALE>& dungeons,
                                             int32_t mapNum) {
    const auto it = std::find_if(dungeons.begin(), dungeons.end(),
                                 [mapNum](const DUNGEON_MAP_SCALE& d) { return d.mapNum == mapNum; });
    // The pointer leads into the caller's vector and dies with it or when the vector is changed or
    // reloaded.
    return it == dungeons.end() ? nullptr : &*it;
}

bool WorldMapZoneOpensFor(const WORLD_MAP_ZONE& zone, uint8_t faction) {
    // Each side is refused just the other's home zone: faction 0 is refused country 2, every other
    // faction value country 1. Country 0 passes both tests.
    if (faction == 0) {
        return zone.country != 2;
    }
    return zone.country != 1;
}

WorldFileHead ParseWorldFileHead(const uint8_t* bytes, size_t length, const std::string& path) {
    WorldFileHead head;
    if (bytes == nullptr || length < 4) {
        return head;
    }
    // Four bytes are compared, so the literal's closing zero is part of the tag: "DUN" followed by
    // another character does not match.
    if (std::memcmp(bytes, "DUN", 4) == 0) {
        head.kind = WorldFileKind::Dungeon;
        return head;
    }
    if (std::memcmp(bytes, "FLD", 4) == 0) {
        // A field head of 4 to 7 bytes is reported and stays Unreadable, so no caller sees a Field
        // without a size.
        if (length < 8) {
            qzReportFileProblem(path, "the map size at offset 0x4 is missing");
            return head;
        }
        head.kind = WorldFileKind::Field;
        // The size is stored low byte first: 00 02 00 00 gives 512. Widening to unsigned before
        // the shift keeps the top byte out of an int's sign bit.
        head.mapSize = static_cast<int32_t>(static_cast<uint32_t>(bytes[4]) |
                                            static_cast<uint32_t>(bytes[5]) << 8 |
                                            static_cast<uint32_t>(bytes[6]) << 16 |
                                            static_cast<uint32_t>(bytes[7]) << 24);
        return head;
    }
    qzReportFileProblem(path, "the tag at offset 0x0 is neither FLD nor DUN");
    head.kind = WorldFileKind::Unknown;
    return head;
}

WorldFileHead ReadWorldFileHead(int32_t mapNum) {
    char path[64];
    std::snprintf(path, sizeof path, "data/world/%d.wld", mapNum);
    CAssetFile file;
    if (!file.Open(path)) {
        return {};
    }
    uint8_t bytes[8] = {};
    // Capped at what the file holds, so a dungeon file of only four bytes is still recognised.
    const size_t length = static_cast<size_t>(std::min<uint64_t>(file.BytesLeft(), sizeof bytes));
    if (!file.Read(bytes, static_cast<uint32_t>(length))) {
        return {};
    }
    return ParseWorldFileHead(bytes, length, path);
}
