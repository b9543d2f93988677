#pragma once
// The map windows' command files ("data/WorldMap.cfg", "data/Dungeon_MiniMap.cfg") and the head
// of a world file as the map board reads them, written from a few values. Header only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::test {

// A world-map zone; a missing map number leaves its key out.
struct WorldMapZoneSpec {
    int32_t country = 0;
    std::optional<int32_t> mapNum;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t imageX = 0, imageY = 0;
};

// `count`: the count written (the number of zones when absent).
inline std::string WriteWorldMapCfg(const std::vector<WorldMapZoneSpec>& zones,
                                    std::optional<int64_t> count = std::nullopt) {
    std::string text = "[WorldMap]\ncount = " +
                       std::to_string(count.value_or(static_cast<int64_t>(zones.size()))) + "\n";
    for (size_t i = 0; i < zones.size(); ++i) {
        const WorldMapZoneSpec& z = zones[i];
        text += "\n[" + std::to_string(i) + "]\nCountry = " + std::to_string(z.country) + "\n";
        if (z.mapNum) {
            text += "MapNum = " + std::to_string(*z.mapNum) + "\n";
        }
        text += "Click_left = " + std::to_string(z.left) +
                "\nClick_top = " + std::to_string(z.top) +
                "\nClick_right = " + std::to_string(z.right) +
                "\nClick_bottom = " + std::to_string(z.bottom) +
                "\nImgPos_x = " + std::to_string(z.imageX) +
                "\nImgPos_y = " + std::to_string(z.imageY) + "\n";
    }
    return text;
}

struct DungeonScaleSpec {
    int32_t mapNum = 0;
    int32_t scaleX = 0;
    int32_t scaleY = 0;
};

inline std::string WriteDungeonMapCfg(const std::vector<DungeonScaleSpec>& dungeons,
                                      std::optional<int64_t> count = std::nullopt) {
    std::string text = "[WorldMap]\ncount = " +
                       std::to_string(count.value_or(static_cast<int64_t>(dungeons.size()))) + "\n";
    for (size_t i = 0; i < dungeons.size(); ++i) {
        const DungeonScaleSpec& d = dungeons[i];
        text += "[" + std::to_string(i) + "]\nMapNum = " + std::to_string(d.mapNum) +
                "\nImgPos_x = " + std::to_string(d.scaleX) +
                "\nImgPos_y = " + std::to_string(d.scaleY) + "\n";
    }
    return text;
}

// A world file's first bytes: the tag in 4 zero-padded bytes, then a field's 32-bit map size.
inline std::vector<uint8_t> WriteWorldFileHead(const std::string& tag, int32_t mapSize) {
    std::vector<uint8_t> bytes(4, 0);
    for (size_t i = 0; i < tag.size() && i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(tag[i]);
    }
    const auto size = static_cast<uint32_t>(mapSize);
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(size >> (8 * i)));
    }
    return bytes;
}

inline std::vector<uint8_t> TextBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

}  // namespace velmor::test
