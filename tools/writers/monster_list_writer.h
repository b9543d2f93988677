#pragma once
// Writes MON model lists (MO2, MO3, MO4): the magic, the model count and one record per model,
// little-endian in file order. Counts may be given in place of the real ones to make damaged
// lists.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmor::test {

struct MonsterPartSpec {
    std::string mesh;     // 3DC file name
    std::string texture;  // DDS file name
};

struct MonsterRecordSpec {
    std::string name;
    uint8_t opacity = 255;
    std::array<std::string, 9> animations;
    std::array<std::string, 4> sounds;
    // The first four in an MO2 list, all five in MO3 and MO4.
    std::array<std::string, 5> effects;
    std::vector<MonsterPartSpec> parts;
    std::optional<int32_t> partCount;
    float height = 1.0f;
    std::vector<std::pair<int32_t, int32_t>> attachments;  // bone, effect id
    std::optional<int32_t> attachmentCount;
};

struct MonsterListSpec {
    std::string magic = "MO4";
    std::vector<MonsterRecordSpec> records;
    std::optional<int32_t> count;
};

std::vector<uint8_t> WriteMonsterList(const MonsterListSpec& spec);

}  // namespace velmor::test
