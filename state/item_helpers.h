#pragma once
// Item helpers shared by windows and handlers: the two-digit fields of an item's option text,
// the enchant bonus, gem stat sums, level fees, requirement checks, cast times, and the writers
// that put received 102-byte item entries into the bags and the equipment sets.

#include <cstddef>
#include <cstdint>
#include <span>

#include "state/game_records.h"
#include "tables/datafile/item_info.h"

class CGameData;
class CDataFile;
struct ITEM_DATA;

inline constexpr size_t kItemEntrySize = 102;
inline constexpr int kEnchantLevels = 21;  // levels 0..20
inline constexpr int kModeEquipmentSets = 3;
inline constexpr int kModeEquipmentSlots = 17;

// The enchant bonus per enchant level, received from the server; all 0 until then.
struct ENCHANT_BONUS_TABLE {
    uint16_t values[kEnchantLevels] = {};
};
ENCHANT_BONUS_TABLE& EnchantBonusTable();

// The two-digit value at `position` of a 20-character option text (×100 at 12, 14 and 16);
// 0 for another length, a non-digit, or an enchant level (position 18) of 50.
int GetItemOptionField(const char* text, int position);

// The bonus an enchant level adds to a base value for an item level. Levels without a table
// entry (outside 0..20) count as 0.
int CalcEnchantBonus(int base, int enchantLevel, int itemLevel,
                     const ENCHANT_BONUS_TABLE& table = EnchantBonusTable());

// The sum of one stat bonus (0 STR, 2 DEX, 4 REC, 6 INT, 8 WIS, 10 LUC, 12 HP, 14 MP, 16 SP)
// over the known lapis set in an item.
int SumGemStat(const ITEM_DATA& item, int statKind, const CDataFile& items);

// The fee the item work windows show for an item level.
uint32_t GetItemLevelFee(int level);

// Kind 1: the level reaches the requirement; kind 2: the first record count does; else true.
bool CheckItemRequirement(int kind, uint32_t requirement, uint32_t level, uint32_t firstRecord);

// Cast items (type 42) set the casting bar from their cast-time byte, or from their grade when
// it and the special value are 0.
void SetItemCastTime(const ITEM_INFO& info, CASTING_BAR& bar);

// The status sheet's equipment values from the worn items (bag 0): each stat's bonus (m_Stat's
// order) from the stat columns, their lapis and the option text; the attack bases from the
// weapon's attack (its first effect value with its lapis' and the weapon enchant's bonus); the
// defence bases 0 and 2 from the third and fourth effect values of the other worn items and
// their lapis. Run whenever bag 0 changes.
void UpdateEquipmentBonuses(CGameData& game);

// Writes `count` entries into the bags; entries for bag 0 then add that slot's lapis bonuses.
// Entries addressing no bag slot are skipped.
void SetInventoryItems(CGameData& game, std::span<const uint8_t> entries, size_t count);
// The same into the three equipment sets, without lapis bonuses.
void SetStoreItems(CGameData& game, size_t count, std::span<const uint8_t> entries);
