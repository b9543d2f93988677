#pragma once
// Merchant NPC records and the item rows the shop windows read: a merchant with its goods list
// (kind byte, (type, type id) pairs) loaded into an NPC file, and an item row with the shop's
// columns (stack size, prices, money type, gene count, country, durability).
//
//   LoadMerchants(g_GameData.m_NpcFile, {Merchant(1, 0, {{45, 1}, {38, 1}})});
//   H().Game().ItemRows({ShopItem(38, 1, {{"count", 50}, {"sell", 7}})});
//
// Header only: the game library is linked by the suites that use it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/npc_file_writer.h"
#include "tools/writers/table_columns.h"

namespace velmor::test {

// A type-1 record of that kind whose pairs are the goods.
inline NpcSpec Merchant(uint16_t id, uint8_t kind,
                        const std::vector<std::pair<uint8_t, uint8_t>>& goods) {
    NpcSpec npc = MakeNpc(1, id, "Merchant " + std::to_string(id));
    npc.functionType = kind;
    for (const auto& [type, typeId] : goods) {
        npc.pairs.push_back(type);
        npc.pairs.push_back(typeId);
    }
    return npc;
}

// `count` goods of one kind.
inline std::vector<std::pair<uint8_t, uint8_t>> SameGoods(size_t count, uint8_t type,
                                                          uint8_t typeId) {
    return std::vector<std::pair<uint8_t, uint8_t>>(count, {type, typeId});
}

// The merchants as the NPC file's type-1 records, in id order.
inline bool LoadMerchants(CNPCFile& npc, const std::vector<NpcSpec>& merchants) {
    NpcFileSpec spec;
    spec.type1 = merchants;
    return LoadNpcFileSpec(npc, spec);
}

// An item row: one slot holds one piece unless `more` says otherwise.
inline NamedRow ShopItem(uint8_t type, uint8_t typeId, const NamedRow& more = {}) {
    NamedRow row = {{"itemtype", type}, {"itemtypeid", typeId}, {"count", 1}};
    for (const auto& [column, value] : more) {
        row[column] = value;
    }
    return row;
}

}  // namespace velmor::test
