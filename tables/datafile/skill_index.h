#pragma once
// The skill records of a table found by (skill id, level) in two array reads: per id, the run of
// slots from its lowest to its highest level. Built from the table's maps when the table is read;
// it points into them and is rebuilt (or cleared) whenever they change.

#include <cstdint>
#include <map>
#include <vector>

#include "tables/datafile/skill_info.h"

class CSkillIndex {
public:
    using Levels = std::map<int32_t, SKILL_INFO>;

    // Indexes every record of the table: ids 0..65535, levels 0..255 (the widths of the
    // record's own fields); keys outside those widths cannot be asked for and are left out.
    void Build(const std::map<int32_t, Levels>& table);
    void Clear();

    const SKILL_INFO* Find(uint16_t id, uint8_t level) const {
        if (id >= m_Ids.size()) {
            return nullptr;
        }
        const IdLevels& run = m_Ids[id];
        const uint32_t offset = static_cast<uint32_t>(level) - run.lowest;
        return offset < run.count ? m_Slots[run.first + offset] : nullptr;
    }

private:
    struct IdLevels {
        uint32_t first = 0;   // its first slot
        uint16_t lowest = 0;  // the level of that slot
        uint16_t count = 0;   // slots from the lowest level to the highest; 0: no record
    };
    std::vector<IdLevels> m_Ids;
    std::vector<const SKILL_INFO*> m_Slots;  // null for a level the id lacks inside its run
};
