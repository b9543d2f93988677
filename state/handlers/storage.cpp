// The storage, the guild warehouse and the box: their lists filled and cleared by the server,
// and the moves between them and the bags.

#include <algorithm>
#include <cstring>
#include <iterator>

#include "corelibs/qzcommon/byte_reader.h"
#include "net/guild_records.h"
#include "net/npc_records.h"
#include "net/packet_reader.h"
#include "net/world_records.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/items_slot_writes.h"
#include "state/handlers/items_storage_moves.h"
#include "state/net_work.h"
#include "state/state_hooks.h"

namespace {

// Mirrors three item stores in g_GameData, the storage, the guild warehouse and the box, as the
// server lists, changes or empties their slots. List handlers write one slot per message and drop
// an index past the store's end. The move functions take a source and a destination record, write
// the receiving slot, empty or reduce the giving one, and name the item in chat. Storage and
// warehouse also keep an 8-bit item count that the moves must hold in step, while the box has none
// here.
constexpr int32_t kStoredMessage = 234;
constexpr int32_t kTakenMessage = 235;
constexpr int32_t kMoveColour = 20;
constexpr int32_t kMoveChat = 5;

// In a record's five bytes, 0 is the bag, 1 the slot, 2 the type and 3 the type id; byte 4 of a
// warehouse source is the count left there.
uint8_t SlotOf(const ITEM_RECORD& block) {
    return block.values1to5[1];
}

// Returns a reference, so writing to it changes the bag itself. There is no range check: the
// record must name an existing bag and slot.
ITEM_DATA& BagSlot(CGameData& game, const ITEM_RECORD& block) {
    return game.m_Bags[block.values1to5[0]][block.values1to5[1]];
}

// Message 234 or 235 with the item's name; an item without a record names nothing.
void ShowMoveLine(const CGameData& game, const ITEM_RECORD& block, int32_t message) {
    if (const ITEM_INFO* info =
            game.m_DataFile.GetItemInfo(block.values1to5[2], block.values1to5[3])) {
        // The name is set before the line is added, as the message shows it.
        SetItemNameParam(*info);
        AddSystemChatLine(message, kMoveColour, kMoveChat);
    }
}

// The guild-warehouse entry into its slot (type, lapis, count, values, layers, name).
void FillFromGuildItem(const CDataFile& items, ITEM_DATA& item, const GUILD_ITEM& entry) {
    // Writes field by field and leaves `values` alone, so whoever needs the owner value sets it
    // after this call.
    item.type = entry.values1to3[1];
    item.typeId = entry.values1to3[2];
    item.durability = entry.value4;
    for (int i = 0; i < 6; ++i) {
        item.lapis[i] = static_cast<int32_t>(entry.values5to10[i]);
    }
    item.count = entry.value11;
    item.value = entry.value12;
    std::copy(std::begin(entry.values13to17), std::end(entry.values13to17), item.values2);
    UnpackItemDye(item.dye, entry.block18);
    CopyItemText(item.text, entry.text19, sizeof entry.text19);
    // Comes last because it works on the item as a whole and needs the new type and lapis in
    // place.
    SetItemFreeSockets(items, item);
}

// Null for a slot past the warehouse, so the handlers simply drop such an entry.
ITEM_DATA* WarehouseSlot(CGameData& game, const GUILD_ITEM& entry) {
    const uint8_t slot = entry.values1to3[0];
    return slot < kWarehouseSlots ? &game.m_GuildWarehouseItems[slot] : nullptr;
}

// Serves both box messages that fill a slot. Only the fields given here are replaced; a slot past
// the box is ignored.
void WriteBoxEntry(uint8_t slot, uint8_t type, uint8_t typeId, uint8_t count, uint16_t quality,
                   const uint32_t (&lapis)[6], const char* name21) {
    if (slot >= kBoxSlots) {
        return;
    }
    CGameData& game = g_GameData;
    ITEM_DATA& item = game.m_Bag200Items[slot];
    item.type = type;
    item.typeId = typeId;
    item.count = count;
    item.durability = quality;
    for (int i = 0; i < 6; ++i) {
        item.lapis[i] = static_cast<int32_t>(lapis[i]);
    }
    CopyItemText(item.text, name21, 21);
    SetItemFreeSockets(game.m_DataFile, item);
}

// Counts of a list go no lower than 0, whatever the server says.
void Lower(uint8_t& count) {
    // Without this test an 8-bit count of 0 would wrap to 255.
    if (count != 0) {
        --count;
    }
}

// A lighter removal than a full reset: type 0 marks the slot as empty, which the warehouse move
// tests, but the other fields keep their old contents.
void ClearTypeAndId(ITEM_DATA& item) {
    item.type = 0;
    item.typeId = 0;
}

}  // namespace

// --- The moves the item-move answer hands over ---

void MoveBagToStorage(CGameData& game, const ITEM_RECORD& source, const ITEM_RECORD& destination) {
    // The stored item is built from the destination record and not from the bag slot. The chat
    // line uses that record too, so it still finds the item after the source is cleared.
    WriteMovedItem(game.m_StoreItems[SlotOf(destination)], destination);
    ++game.m_StoreCount;
    BagSlot(game, source).Clear();
    ShowMoveLine(game, destination, kStoredMessage);
}

// Most of the item comes from the destination record, but two values exist only in the storage
// slot and are carried over by hand. Money is set from the move's context, and quests are
// refreshed last, when the bag already holds the item.
void MoveStorageToBag(CGameData& game, const ITEM_MOVE_CONTEXT& move, const ITEM_RECORD& source,
                      const ITEM_RECORD& destination) {
    ITEM_DATA& stored = game.m_StoreItems[SlotOf(source)];
    ITEM_DATA& item = BagSlot(game, destination);
    WriteMovedItem(item, destination);
    // The two values move up by one place on the way: storage 1 and 2 become bag 2 and 3. They are
    // copied after WriteMovedItem, so nothing it writes can replace them.
    item.values[2] = stored.values[1];
    item.values[3] = stored.values[2];
    // Zeroed by hand, since ClearTypeAndId would leave them for the slot's next item.
    stored.values[1] = 0;
    stored.values[2] = 0;
    ClearTypeAndId(stored);
    Lower(game.m_StoreCount);
    game.m_Money = move.money;
    ShowMoveLine(game, destination, kTakenMessage);
    RefreshQuestsAfterItemChange(game);
}

// An empty slot simply receives the item. An occupied one is swapped, its old item going to the
// bag, and a player of another rank than 1 or 2 returns with nothing changed.
void MoveBagToWarehouse(CGameData& game, const ITEM_RECORD& source,
                        const ITEM_RECORD& destination) {
    ITEM_DATA& stored = game.m_GuildWarehouseItems[SlotOf(destination)];
    ITEM_DATA& item = BagSlot(game, source);
    if (stored.type != 0) {
        // Only the guild's first ranks swap with an occupied slot.
        if (game.m_GuildPosition != 1 && game.m_GuildPosition != 2) {
            return;
        }
        // Must come before WriteMovedItem, which overwrites the stored item. The count drops here
        // and rises again below, so a swap leaves 12 items at 12.
        item = stored;
        Lower(game.m_GuildWarehouseCount);
    } else {
        ClearTypeAndId(item);
    }
    WriteMovedItem(stored, destination);
    ++game.m_GuildWarehouseCount;
    ShowMoveLine(game, destination, kStoredMessage);
}

// Handles moves by any character. Another's move changes only the warehouse slot and count; the
// player's own bag, money and chat are touched only when the ids match.
void MoveWarehouseToBag(CGameData& game, const ITEM_MOVE_CONTEXT& move, const ITEM_RECORD& source,
                        const ITEM_RECORD& destination) {
    ITEM_DATA& stored = game.m_GuildWarehouseItems[SlotOf(source)];
    const uint8_t remaining = source.values1to5[4];
    if (move.characterId != game.m_CharId) {
        if (remaining != 0) {
            stored.count = remaining;
        } else {
            stored = ITEM_DATA{};
            Lower(game.m_GuildWarehouseCount);
        }
        return;
    }
    ShowMoveLine(game, destination, kTakenMessage);
    if (remaining != 0) {
        stored.count = remaining;
    } else {
        // The whole stored item is copied before its slot is reset, so fields that the move record
        // doesn't carry come along.
        BagSlot(game, destination) = stored;
        stored = ITEM_DATA{};
        Lower(game.m_GuildWarehouseCount);
    }
    game.m_Money = move.money;
}

// The box slot is written from the destination record, and the bag slot loses only its type and
// id.
void MoveBagToBox(CGameData& game, const ITEM_RECORD& source, const ITEM_RECORD& destination) {
    WriteMovedItem(game.m_Bag200Items[SlotOf(destination)], destination);
    ClearTypeAndId(BagSlot(game, source));
    ShowMoveLine(game, destination, kStoredMessage);
}

// The box slot is cleared completely, and the quest refresh waits until the item is in the bag.
void MoveBoxToBag(CGameData& game, const ITEM_MOVE_CONTEXT& move, const ITEM_RECORD& source,
                  const ITEM_RECORD& destination) {
    WriteMovedItem(BagSlot(game, destination), destination);
    game.m_Bag200Items[SlotOf(source)].Clear();
    game.m_Money = move.money;
    ShowMoveLine(game, destination, kTakenMessage);
    RefreshQuestsAfterItemChange(game);
}

// --- The storage ---

// 0x0711, once per entry.
void CNetWork::OnPacket_0711(uint32_t storedMoney, const SHOP_ITEM_ENTRY& entry) {
    CGameData& game = g_GameData;
    // Set before the slot check, so the stored money is right even when the entry's slot is out of
    // range.
    game.m_StoredMoney = storedMoney;
    const uint8_t slot = entry.values3to5[0];
    if (slot >= kStorageSlots) {
        return;
    }
    ITEM_DATA& item = game.m_StoreItems[slot];
    item.type = entry.values3to5[1];
    item.typeId = entry.values3to5[2];
    item.durability = entry.value6;
    for (int i = 0; i < 6; ++i) {
        item.lapis[i] = static_cast<int32_t>(entry.values7to12[i]);
    }
    item.count = entry.value13;
    item.values[1] = entry.value14;
    item.values[2] = entry.value15;
    item.value = entry.value16;
    std::copy(std::begin(entry.values17to21), std::end(entry.values17to21), item.values2);
    UnpackItemDye(item.dye, entry.block22);
    CopyItemText(item.text, entry.text23, sizeof entry.text23);
    // Only an item with a record counts, so an entry that describes an empty slot doesn't raise
    // the count. Each call adds to what the count already held.
    if (game.m_DataFile.GetItemInfo(item.type, item.typeId) != nullptr) {
        SetItemFreeSockets(game.m_DataFile, item);
        ++game.m_StoreCount;
    }
}

// 0x0714: a stored item taken out by the server.
void CNetWork::OnPacket_0714(uint8_t storageSlot, uint8_t /*type*/, uint8_t /*typeId*/) {
    CGameData& game = g_GameData;
    if (storageSlot >= kStorageSlots) {
        return;
    }
    game.m_StoreItems[storageSlot] = ITEM_DATA{};
    Lower(game.m_StoreCount);
    // Runs after the slot is emptied, so the quests are checked against the new state.
    RefreshQuestsAfterItemChange(game);
}

// 0x022E: the values that travel with an item.
void CNetWork::OnPacket_022E(uint8_t bagCode, uint8_t slot, CPacketReader& rest) {
    // The three values are read before the bag is looked at, so the reader moves on equally for
    // every bag code. Storage keeps the first two in its values 1 and 2; a bag slot takes three,
    // in 1 to 3. Codes of the box and the warehouse change nothing.
    CGameData& game = g_GameData;
    uint32_t values[3];
    for (uint32_t& value : values) {
        value = rest.ReadU32();
    }
    if (bagCode == kStorageBag) {
        if (slot < kStorageSlots) {
            game.m_StoreItems[slot].values[1] = values[0];
            game.m_StoreItems[slot].values[2] = values[1];
        }
    } else if (bagCode != kBoxBag && bagCode != kWarehouseBag && IsBagSlot(bagCode, slot)) {
        std::copy(std::begin(values), std::end(values), game.m_Bags[bagCode][slot].values + 1);
    }
}

// 0x022F: an item's expiry notice, for the window that shows it.
void CNetWork::OnPacket_022F(uint8_t field1, uint8_t field2, uint8_t field3, uint16_t field4) {
    PushStateNotice(37, 8, field1, field2, field3, field4);
}

// --- The guild warehouse ---

// 0x0D29, once per entry.
void CNetWork::OnPacket_0D29(const GUILD_ITEM& entry) {
    // Only the slot is written; m_GuildWarehouseCount isn't raised for a listed item.
    if (ITEM_DATA* item = WarehouseSlot(g_GameData, entry)) {
        FillFromGuildItem(g_GameData.m_DataFile, *item, entry);
    }
}

// 0x0D31: one slot and its owner.
void CNetWork::OnPacket_0D31(const GUILD_ITEM& entry, uint32_t ownerValue) {
    if (ITEM_DATA* item = WarehouseSlot(g_GameData, entry)) {
        FillFromGuildItem(g_GameData.m_DataFile, *item, entry);
        // Kept in value 0, which the fill above doesn't touch.
        item->values[0] = ownerValue;
    }
}

// 0x0D32: one slot emptied; the count stays.
void CNetWork::OnPacket_0D32(const GUILD_ITEM& entry, uint32_t /*field20*/) {
    if (ITEM_DATA* item = WarehouseSlot(g_GameData, entry)) {
        *item = ITEM_DATA{};
    }
}

// --- The box ---

// 0x2701, once per entry.
void CNetWork::OnPacket_2701(uint8_t slot, uint8_t type, uint8_t typeId, uint8_t count,
                             uint16_t quality, uint32_t lapis1, uint32_t lapis2, uint32_t lapis3,
                             uint32_t lapis4, uint32_t lapis5, uint32_t lapis6,
                             const char* name21) {
    WriteBoxEntry(slot, type, typeId, count, quality,
                  {lapis1, lapis2, lapis3, lapis4, lapis5, lapis6}, name21);
}

// 0x2702.
void CNetWork::OnPacket_2702(uint8_t slot, uint8_t type, uint8_t typeId, uint8_t count,
                             uint16_t quality, uint32_t lapis1, uint32_t lapis2, uint32_t lapis3,
                             uint32_t lapis4, uint32_t lapis5, uint32_t lapis6,
                             const char* name21) {
    // Does the same as 0x2701, so both messages overwrite a box slot by one set of rules.
    WriteBoxEntry(slot, type, typeId, count, quality,
                  {lapis1, lapis2, lapis3, lapis4, lapis5, lapis6}, name21);
}

// 0x2703.
void CNetWork::OnPacket_2703(uint8_t slot) {
    if (slot < kBoxSlots) {
        g_GameData.m_Bag200Items[slot].Clear();
    }
}

// 0x2704: the box opens, or its refusal.
void CNetWork::OnPacket_2704(uint8_t flag) {
    // Only flag 1 opens the box; any other value leaves the mode as it is and shows the message.
    if (flag == 1) {
        g_GameData.m_UIMode = 18;
    } else {
        AddSystemChatLine(10074, 33, 13);
    }
}
