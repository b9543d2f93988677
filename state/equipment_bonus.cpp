// What the worn equipment gives the status sheet: the six stat bonuses and the attack and
// defence bases, from the columns the item tooltip shows for each worn item.

#include <algorithm>
#include <iterator>

#include "state/game_data.h"
#include "state/item_helpers.h"
#include "tables/datafile/data_file.h"

namespace {

constexpr int kWornSlots = 17;
constexpr int kOptionEnchantPosition = 18;
constexpr int kLastWeaponEnchant = 50;

// Per m_Stat entry (STR, WIS, DEX, REC, INT, LUC): the option text's position of the stat,
// which is also SumGemStat's kind.
constexpr int kOptionPosition[6] = {0, 8, 2, 4, 6, 10};

int StatColumn(const ITEM_INFO& info, int entry) {
    switch (entry) {
        case 0:
            return info.conststr;
        case 1:
            return info.constwis;
        case 2:
            return info.constdex;
        case 3:
            return info.constrec;
        case 4:
            return info.constint;
        default:
            return info.constluc;
    }
}

// Rides, transformations and pets reuse the stat columns for their own values.
bool CarriesStats(uint8_t type) {
    return type != 42 && type != 125 && type != 121 && type != 122;
}

// One of the four effect values of the item plus those of its lapis.
int EffectWithLapis(const ITEM_DATA& item, const ITEM_INFO& info, int effect,
                    const CDataFile& items) {
    int sum = info.effect[effect];
    for (int32_t code : item.lapis) {
        // Type-30 lookups decode the lapis code themselves.
        if (const ITEM_INFO* lapis = code != 0 ? items.GetItemInfo(30, code) : nullptr) {
            sum += lapis->effect[effect];
        }
    }
    return sum;
}

}  // namespace

void UpdateEquipmentBonuses(CGameData& game) {
    std::fill(std::begin(game.m_EquipStatBonus), std::end(game.m_EquipStatBonus), 0);
    std::fill(std::begin(game.m_EquipAttackBase), std::end(game.m_EquipAttackBase), 0);
    std::fill(std::begin(game.m_EquipDefenceBase), std::end(game.m_EquipDefenceBase), 0);
    const CDataFile& items = game.m_DataFile;
    for (int slot = 0; slot < kWornSlots; ++slot) {
        const ITEM_DATA& item = game.m_Bags[kEquipmentBag][slot];
        if (item.type == 0 || !CarriesStats(item.type)) {
            continue;
        }
        const ITEM_INFO* info = items.GetItemInfo(item.type, item.typeId);
        if (info == nullptr) {
            continue;
        }
        // The stat lines: the column, the lapis' columns and the option text's bonus.
        for (int entry = 0; entry < 6; ++entry) {
            const int position = kOptionPosition[entry];
            game.m_EquipStatBonus[entry] += StatColumn(*info, entry) +
                                            SumGemStat(item, position, items) +
                                            GetItemOptionField(item.text, position);
        }
        if (slot == kWeaponSlot) {
            // The weapon's attack line: its low value with the weapon enchant's bonus. Every
            // attack line of the sheet starts from it; the server's values add the rest.
            const int enchant = GetItemOptionField(item.text, kOptionEnchantPosition);
            int attack = EffectWithLapis(item, *info, 0, items);
            if (enchant >= 1 && enchant <= kLastWeaponEnchant) {
                attack += CalcEnchantBonus(info->effect[0], enchant, info->level);
            }
            for (int32_t& base : game.m_EquipAttackBase) {
                base = attack;
            }
        } else {
            // The defence lines of armour, shields and jewels.
            game.m_EquipDefenceBase[0] += EffectWithLapis(item, *info, 2, items);
            game.m_EquipDefenceBase[2] += EffectWithLapis(item, *info, 3, items);
        }
    }
}
