/*
 * Turns packed item entries into slot records and derives numbers from items: option fields,
 * enchant bonuses, lapis sums, fees and cast times. The two writers share one path: limit the
 * count to the bytes received, check the address in an entry's first two bytes, copy the fields,
 * then work out the free sockets from the copied type and lapis. Only the bag writer goes on to
 * refresh equipment bonuses. The calculations keep no state of their own, except that the enchant
 * bonus reads one shared table by default.
 */
#include "state/item_helpers.h"

#include <algorithm>
#include <cstring>

#include "corelibs/qzcommon/byte_reader.h"
#include "state/game_data.h"
#include "tables/datafile/data_file.h"

namespace {

constexpr size_t kOptionTextLength = 20;
// The enchant level takes the last two of the twenty characters.
constexpr int kEnchantPosition = 18;
constexpr uint8_t kCastItemType = 42;

// Copies one entry's fields into a slot; its four values stay.
void CopyEntry(const uint8_t* p, ITEM_DATA& item) {
    // Bytes 0 and 1 hold the slot's address, which the callers read and check before they call
    // this.
    item.type = p[2];
    item.typeId = p[3];
    item.durability = LoadLE16(p + 4);
    for (int i = 0; i < 6; ++i) {
        item.lapis[i] = static_cast<int32_t>(LoadLE32(p + 6 + 4 * i));
    }
    item.count = p[30];
    // The wire text may lack its NUL: keep 20 bytes and terminate.
    std::memcpy(item.text, p + 31, sizeof item.text - 1);
    item.text[sizeof item.text - 1] = '\0';
    item.itemByte = p[52];
    item.value = LoadLE16(p + 53);
    for (int i = 0; i < 5; ++i) {
        item.values2[i] = LoadLE32(p + 55 + 4 * i);
    }
    for (int i = 0; i < 3; ++i) {
        // A dye record is 9 packed bytes, a flag and two 32-bit values, so it is read field by
        // field and not copied over the padded struct. The third one ends at 75 + 27 = 102, the
        // entry size.
        const uint8_t* d = p + 75 + 9 * i;
        item.dye[i] = {d[0], LoadLE32(d + 1), LoadLE32(d + 5)};
    }
}

// Type-30 lookups decode a lapis code to either lapis type themselves.
const ITEM_INFO* LapisInfo(const CDataFile& items, int32_t code) {
    return code != 0 ? items.GetItemInfo(30, code) : nullptr;
}

// The free sockets: the item's socket count less what its larger lapis take beyond one.
void SetFreeSockets(const CDataFile& items, ITEM_DATA& item) {
    const ITEM_INFO* info = items.GetItemInfo(item.type, item.typeId);
    if (info == nullptr) {
        return;
    }
    // Start again from the table's count, so that writing the same slot twice does not subtract
    // twice. An item with 3 sockets that holds one lapis of size 2 ends at 3 - (2 - 1) = 2. An
    // item unknown to the table keeps the count it had.
    item.slot = info->slot;
    for (int32_t code : item.lapis) {
        const ITEM_INFO* lapis = LapisInfo(items, code);
        if (lapis != nullptr && lapis->slot > 1) {
            item.slot = static_cast<uint8_t>(item.slot - (lapis->slot - 1));
        }
    }
}

// Limits a received count to whole entries: 250 bytes with a count of 5 give 250 / 102 = 2. Both
// writers rely on this to stay inside the span.
size_t EntriesThatFit(std::span<const uint8_t> entries, size_t count) {
    return std::min(count, entries.size() / kItemEntrySize);
}

}  // namespace

ENCHANT_BONUS_TABLE& EnchantBonusTable() {
    // One table for the whole program, returned by reference so that whoever fills it changes what
    // CalcEnchantBonus reads by default.
    static ENCHANT_BONUS_TABLE table;
    return table;
}

int GetItemOptionField(const char* text, int position) {
    // The last valid position is 18, since two characters are read. The length test also
    // guarantees that both exist.
    if (text == nullptr || std::strlen(text) != kOptionTextLength || position < 0 ||
        position > static_cast<int>(kOptionTextLength) - 2) {
        return 0;
    }
    const char high = text[position];
    const char low = text[position + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9') {
        return 0;
    }
    const int value = (high - '0') * 10 + (low - '0');
    // These three fields count in hundreds: "05" at position 12 gives 500.
    if (position == 12 || position == 14 || position == 16) {
        return value * 100;
    }
    if (position == kEnchantPosition && value == 50) {
        return 0;
    }
    return value;
}

int CalcEnchantBonus(int base, int enchantLevel, int itemLevel, const ENCHANT_BONUS_TABLE& table) {
    const int entry =
        enchantLevel >= 0 && enchantLevel < kEnchantLevels ? table.values[enchantLevel] : 0;
    const int d = 110 - itemLevel;
    // The halving is an integer division; the rest is floating point, and the cast cuts towards
    // zero. For base 100, item level 60 and a table entry of 50, d is 50, so 50 * (750 + 2500) *
    // 0.0001 = 16.25, less 1 for the level term, gives 15.
    const double bonus = entry * (15 * d + (d * base) / 2) * 0.0001 + (40 - itemLevel) * 0.05;
    return static_cast<int>(bonus);
}

int SumGemStat(const ITEM_DATA& item, int statKind, const CDataFile& items) {
    int sum = 0;
    for (int32_t code : item.lapis) {
        const ITEM_INFO* lapis = LapisInfo(items, code);
        if (lapis == nullptr) {
            // Empty sockets and codes the table does not know add nothing.
            continue;
        }
        switch (statKind) {
            case 0:
                sum += lapis->conststr;
                break;
            case 2:
                sum += lapis->constdex;
                break;
            case 4:
                sum += lapis->constrec;
                break;
            case 6:
                sum += lapis->constint;
                break;
            case 8:
                sum += lapis->constwis;
                break;
            case 10:
                sum += lapis->constluc;
                break;
            case 12:
                sum += lapis->consthp;
                break;
            case 14:
                sum += lapis->constmp;
                break;
            case 16:
                sum += lapis->constsp;
                break;
            default:
                break;
        }
    }
    return sum;
}

uint32_t GetItemLevelFee(int level) {
    static constexpr uint32_t kFees30To39[] = {1000,   4095,   11250,  22965,  41280,
                                               137900, 365000, 480000, 627000, 814000};
    static constexpr uint32_t kFees96To99[] = {2500000, 3500000, 5500000, 7500000};
    if (level <= 0) {
        return 0;
    }
    if (level < 30) {
        return 4095;
    }
    if (level < 40) {
        // Each level in this band has its own fee: level 34 reads index 4, which is 41280.
        return kFees30To39[level - 30];
    }
    if (level < 96) {
        return 1040000;
    }
    if (level < 100) {
        return kFees96To99[level - 96];
    }
    return 9800000;
}

bool CheckItemRequirement(int kind, uint32_t requirement, uint32_t level, uint32_t firstRecord) {
    switch (kind) {
        case 1:
            return level >= requirement;
        case 2:
            return firstRecord >= requirement;
        default:
            return true;
    }
}

void SetItemCastTime(const ITEM_INFO& info, CASTING_BAR& bar) {
    if (info.itemtype != kCastItemType) {
        return;
    }
    // Only the low byte of the table's cast time counts, in whole seconds.
    const uint8_t seconds = static_cast<uint8_t>(info.casttime);
    uint32_t ms = 0;
    if (seconds != 0) {
        ms = seconds * 1000u;
    } else if (info.special == 0) {
        const uint8_t grade = static_cast<uint8_t>(info.dex);
        ms = grade == 3 ? 3000 : 5000;
    } else {
        // With no cast time but a special value, the bar keeps what it had.
        return;
    }
    bar.total = ms;
    bar.remaining = ms;
}

void SetInventoryItems(CGameData& game, std::span<const uint8_t> entries, size_t count) {
    const size_t n = EntriesThatFit(entries, count);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = entries.data() + i * kItemEntrySize;
        const uint8_t bag = p[0];
        const uint8_t slot = p[1];
        // Both numbers come from the message and index a fixed array, so a bad address drops this
        // entry and the loop goes on.
        if (bag >= kBagCount || slot >= kBagSlots) {
            continue;
        }
        ITEM_DATA& item = game.m_Bags[bag][slot];
        CopyEntry(p, item);
        // Needs the type and lapis that CopyEntry has just written, so it must come second.
        SetFreeSockets(game.m_DataFile, item);
        if (bag == kEquipmentBag) {
            game.AddLapisBonus(slot);
        }
    }
    // Once after the loop is enough, as the totals are worked out from the finished bag 0.
    UpdateEquipmentBonuses(game);
}

void SetStoreItems(CGameData& game, size_t count, std::span<const uint8_t> entries) {
    const size_t n = EntriesThatFit(entries, count);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = entries.data() + i * kItemEntrySize;
        const uint8_t set = p[0];
        const uint8_t slot = p[1];
        // Sets run from 0 to 2 and slots from 0 to 16; other addresses are skipped.
        if (set >= kModeEquipmentSets || slot >= kModeEquipmentSlots) {
            continue;
        }
        ITEM_DATA& item = game.m_ModeEquipment[set][slot];
        CopyEntry(p, item);
        SetFreeSockets(game.m_DataFile, item);
    }
}
