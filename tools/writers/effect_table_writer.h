#pragma once
// Writes effect tables (.Seff): the version, six skipped words, the row count and the rows, each
// with its row index, entry count and entries, the later fields only for the versions that have
// them. Counts may be given in place of the real ones to make damaged or odd files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::test {

struct EffectTableEntrySpec {
    int32_t rate = 20;
    float speedVariation = 0.2f;
    int32_t blendMode = 0;
    int32_t kind = 0;
    int32_t lifetime = 1000;
    float alpha = 0.5f;
    std::u16string textureName;  // written without a terminator
    std::optional<int32_t> nameUnits;
    std::array<uint8_t, 3> colour{100, 100, 255};
    std::array<float, 3> offset{};
    float radius = 5.0f;
    float halfSize = 0.2f;
    uint8_t attached = 0;
    float angularSpeed = 1.0f;
    float sizeVariation = 0.01f;  // version > 2
    float rise = 0.0f;            // version > 3
    int32_t reserved = -999;      // version > 5
};

struct EffectTableRowSpec {
    int32_t index = 0;
    std::vector<EffectTableEntrySpec> entries;
    std::optional<int32_t> entryCount;
};

struct EffectTableSpec {
    int32_t version = 6;
    // Written in order, each as its index then its body; every slot between two rows (and
    // before the first) gets the index gapIndex alone, which the reader takes as an empty slot.
    std::vector<EffectTableRowSpec> rows;
    std::optional<int32_t> rowCount;
    int32_t gapIndex = -1;
};

std::vector<uint8_t> WriteEffectTable(const EffectTableSpec& spec);

}  // namespace velmor::test
