#pragma once
// Kill-status rows put straight into a table, for the windows that read it: per row its kill
// threshold and its bonus values (the row's values 4 onwards, in order).
//   SetKillStatusRows(g_GameData.m_KillStatus, 0, {{0, {}}, {100, {5, 0, 7}}});

#include <cstdint>
#include <vector>

#include "tables/sdata/kill_status.h"

namespace velmor::test {

struct KillStatusRowSpec {
    uint32_t threshold = 0;
    std::vector<int32_t> bonuses;  // values 4, 5, 6, ... of the row
};

inline void SetKillStatusRows(KILL_STATUS_TABLE& table, int country,
                              const std::vector<KillStatusRowSpec>& rows) {
    const auto c = static_cast<size_t>(country);
    table.rowCount[c] = static_cast<int32_t>(rows.size());
    for (size_t i = 0; i < rows.size() && i < kKillStatusRows; ++i) {
        KILL_STATUS_ROW& row = table.rows[c][i];
        row = {};
        row.row = static_cast<int32_t>(i);
        row.threshold = rows[i].threshold;
        for (size_t k = 0; k < rows[i].bonuses.size() && k < kKillStatusBonuses; ++k) {
            row.bonus[k] = rows[i].bonuses[k];
        }
    }
}

}  // namespace velmor::test
