/*
 * Flattens the nested skill maps into two arrays: one entry per id, and runs of pointers to the
 * maps' own records.
 */
#include "tables/datafile/skill_index.h"

#include <iterator>

namespace {

constexpr int32_t kIdCount = 65536;
constexpr int32_t kLevelCount = 256;

bool Indexable(int32_t key, int32_t count) {
    return key >= 0 && key < count;
}

}  // namespace

void CSkillIndex::Build(const std::map<int32_t, Levels>& table) {
    Clear();
    int32_t highestId = -1;
    for (const auto& [id, levels] : table) {
        if (Indexable(id, kIdCount) && !levels.empty()) {
            // Ids come in ascending order, so the last match is the highest. With no match it
            // stays -1 and m_Ids gets size 0.
            highestId = id;
        }
    }
    m_Ids.resize(static_cast<size_t>(highestId + 1));
    for (const auto& [id, levels] : table) {
        if (!Indexable(id, kIdCount)) {
            continue;
        }
        // The map is ordered: the first and last indexable levels bound the run.
        auto low = levels.lower_bound(0);
        auto high = levels.lower_bound(kLevelCount);
        if (low == high) {
            continue;
        }
        const int32_t lowest = low->first;
        const int32_t highest = std::prev(high)->first;
        IdLevels& run = m_Ids[static_cast<size_t>(id)];
        run.first = static_cast<uint32_t>(m_Slots.size());
        run.lowest = static_cast<uint16_t>(lowest);
        // Levels 2, 3 and 5 give lowest 2 and count 4, with the slot of level 4 left null. Levels
        // 0 to 255 give 256, which is too large for a byte.
        run.count = static_cast<uint16_t>(highest - lowest + 1);
        m_Slots.resize(m_Slots.size() + run.count, nullptr);
        for (auto level = low; level != high; ++level) {
            m_Slots[run.first + static_cast<uint32_t>(level->first - lowest)] = &level->second;
        }
    }
}

void CSkillIndex::Clear() {
    m_Ids.clear();
    m_Slots.clear();
}
