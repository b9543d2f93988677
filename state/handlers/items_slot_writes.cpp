/*
 * Turns server item blocks into changes of the player's slots, with the checks and follow-up steps
 * that go with them. A bag code and slot are first resolved to an entry or refused, then the
 * writers copy the fields across through the shared text and dye unpackers. WriteObtainedItem
 * recomputes the free sockets from the finished slot, while WriteMovedItem leaves them alone. The
 * quest refresh reads the game state, so callers run it after their slot writes.
 */
#include "state/handlers/items_slot_writes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "corelibs/qzcommon/byte_reader.h"
#include "net/world_records.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/world_link.h"
#include "tables/text/msg_params.h"

bool IsBagSlot(int bag, int slot) {
    return bag >= 0 && bag < kBagCount && slot >= 0 && slot < kBagSlots;
}

// Each list has its own length, so the slot is checked against that length before the address is
// taken: storage slot 239 resolves, 240 gives null.
ITEM_DATA* FindCodedSlot(CGameData& game, uint8_t bagCode, uint8_t slot) {
    switch (bagCode) {
        case kStorageBag:
            return slot < kStorageSlots ? &game.m_StoreItems[slot] : nullptr;
        case kWarehouseBag:
            return slot < kWarehouseSlots ? &game.m_GuildWarehouseItems[slot] : nullptr;
        case kBoxBag:
            return slot < kBoxSlots ? &game.m_Bag200Items[slot] : nullptr;
        default:
            return IsBagSlot(bagCode, slot) ? &game.m_Bags[bagCode][slot] : nullptr;
    }
}

void CopyItemText(char (&destination)[21], const char* source, size_t capacity) {
    size_t length = 0;
    // The source may fill its whole field without a NUL, so the scan stops at the capacity or at
    // 20 bytes. Zeroing the destination first ends the text and clears what a longer one left
    // behind.
    const size_t limit = std::min(capacity, sizeof destination - 1);
    while (length < limit && source[length] != '\0') {
        ++length;
    }
    std::memset(destination, 0, sizeof destination);
    std::memcpy(destination, source, length);
}

void UnpackItemDye(ITEM_DYE (&dye)[3], const uint8_t* packed27) {
    for (int i = 0; i < 3; ++i) {
        // A layer takes 9 bytes: layer 1 has its byte at offset 9 and its two values at 10 and 14.
        const uint8_t* layer = packed27 + 9 * i;
        dye[i] = {layer[0], LoadLE32(layer + 1), LoadLE32(layer + 5)};
    }
}

void UnpackLapisCodes(int32_t (&lapis)[6], const uint8_t* packed24) {
    for (int i = 0; i < 6; ++i) {
        lapis[i] = static_cast<int32_t>(LoadLE32(packed24 + 4 * i));
    }
}

void SetItemFreeSockets(const CDataFile& items, ITEM_DATA& item) {
    const ITEM_INFO* info = items.GetItemInfo(item.type, item.typeId);
    if (info == nullptr) {
        return;
    }
    // A record with 5 sockets holding one lapis of size 3 and one of size 1 gives 5 - 2 = 3, as
    // the size 1 lapis takes nothing here.
    int free = info->slot;
    for (int32_t code : item.lapis) {
        const ITEM_INFO* lapis = code != 0 ? items.GetItemInfo(30, code) : nullptr;
        if (lapis != nullptr && lapis->slot > 1) {
            free -= lapis->slot - 1;
        }
    }
    item.slot = static_cast<uint8_t>(free);
}

void WriteMovedItem(ITEM_DATA& item, const ITEM_RECORD& block) {
    if (block.values1to5[4] == 0) {
        item = ITEM_DATA{};
        return;
    }
    item.type = block.values1to5[2];
    item.typeId = block.values1to5[3];
    item.count = block.values1to5[4];
    item.durability = block.value6;
    item.itemByte = block.value7;
    item.value = block.value8;
    std::copy(std::begin(block.values9to13), std::end(block.values9to13), item.values2);
    UnpackItemDye(item.dye, reinterpret_cast<const uint8_t*>(block.text14));
    for (int i = 0; i < 6; ++i) {
        item.lapis[i] = static_cast<int32_t>(block.values15[i]);
    }
    CopyItemText(item.text, block.text16, sizeof block.text16);
}

bool WriteObtainedItem(CGameData& game, const ITEM_SLOT_MSG& record) {
    if (!IsBagSlot(record.bag, record.slot)) {
        return false;
    }
    ITEM_DATA& item = game.m_Bags[record.bag][record.slot];
    // The fields not named here, itemByte among them, keep what the slot held before.
    item.type = record.values3to5[0];
    item.typeId = record.values3to5[1];
    item.count = record.values3to5[2];
    item.durability = record.value6;
    // values7to13: the amount, then the six lapis codes.
    for (int i = 0; i < 6; ++i) {
        item.lapis[i] = static_cast<int32_t>(record.values7to13[1 + i]);
    }
    item.value = record.value15;
    std::copy(std::begin(record.values16to20), std::end(record.values16to20), item.values2);
    UnpackItemDye(item.dye, record.block21);
    CopyItemText(item.text, record.text22, sizeof record.text22);
    // Runs after the type, type id and lapis codes are in place, since the count is worked out
    // from them.
    SetItemFreeSockets(game.m_DataFile, item);
    return true;
}

void RefreshQuestsAfterItemChange(CGameData& game) {
    for (QUEST_DATA* quest : game.m_Quests) {
        if (quest != nullptr) {
            game.UpdateQuestCompletion(*quest);
        }
    }
    RefreshNpcQuestMarksOnly();
}

void RefreshNpcQuestMarksOnly() {
    if (IWorldView* world = GetWorldView()) {
        world->RefreshNpcQuestMarks();
    }
}

void SetItemNameParam(const ITEM_INFO& info) {
    std::snprintf(g_MsgParams.ParamI, sizeof g_MsgParams.ParamI, "%s",
                  info.name != nullptr ? info.name : "");
}

void PlayItemErrorSound() {
    actions::PlayInterfaceSound(actions::kErrorSound);
}
