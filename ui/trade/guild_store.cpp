/*
 * Handles the guild store's side of dragging items between store and inventory, on top of the
 * paging and cell logic of CStoreBase. HandleInput first looks up the player's guild record, then
 * sends a release to a withdrawal, a move inside the store or a deposit, and a press to the base
 * class. Moves go out as item move requests that carry an NPC's object id; the item arrays
 * themselves are not changed here.
 */
#include "ui/trade/guild_store.h"

#include "net/requests/world_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "ui/framework/window/window_creators.h"
#include "world/entity/character.h"
#include "world/world_input.h"
#include "world/world_mgr.h"

namespace {

constexpr int32_t kNoticeType = 5;
constexpr int32_t kRefusalType = 13;
constexpr int32_t kMsgStoreFull = 230;
constexpr int32_t kMsgRefused = 8024;
// The click action of walking up to an NPC.
constexpr int32_t kApproachNpc = 4;

const ITEM_INFO* InfoOf(const ITEM_DATA& item) {
    return g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId);
}

// Items bound to their owner, timed or of restricted use stay out of the guild store.
bool IsRestricted(const ITEM_INFO* info) {
    return info != nullptr && (info->og != 0 || info->duration != 0 || info->usecontype != 0);
}

void Refuse() {
    AddSystemChatLine(kMsgRefused, kSystemLineColour, kRefusalType);
}

}  // namespace

// The item count starts again at 0 with each new window; Deposit reads it to tell whether the
// store is full.
CGuildStore::CGuildStore() : CStoreBase("GuildStore") {
    m_nGridRight = 320;
    m_nGridBottom = 334;
    g_GameData.m_GuildWarehouseCount = 0;
}

CGuildStore::~CGuildStore() = default;

ITEM_DATA* CGuildStore::Items() const {
    return g_GameData.m_GuildWarehouseItems;
}

// Level 0 opens the first page, level 2 the first three: entries below 3 * kPerPage.
bool CGuildStore::IsSlotAllowed(int32_t entry) const {
    GUILD_NPC_DATA npc;
    g_GameData.FindGuildNpcData(npc, kStoreNpcKind);
    return entry < (npc.level + 1) * kPerPage;
}

void CGuildStore::Move(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag, uint8_t toSlot) {
    const uint32_t npc = g_GameData.m_TalkNpcObjectId;
    if (npc != 0) {
        SendItem_Move(fromBag, fromSlot, toBag, toSlot, npc, 0);
    }
}

void CGuildStore::DropOnInventory(CSheetItem& inventory) {
    const CGameData& game = g_GameData;
    const int32_t slot = inventory.SlotAtMouse();
    const uint8_t bag = inventory.m_DragBag;
    // Checked before the pair is used as an index into m_Bags. A release between slots ends here
    // without a message.
    if (slot < 0 || slot >= kBagSlots || bag >= kBagCount) {
        return;
    }
    if (IsRestricted(InfoOf(Items()[m_DragEntry])) ||
        [&] {
            // The item already in the target slot counts too: one with og set refuses the drop.
            // Its duration and use condition are not looked at.
            const ITEM_INFO* there = InfoOf(game.m_Bags[bag][slot]);
            return there != nullptr && there->og != 0;
        }()) {
        Refuse();
        return;
    }
    Withdraw(m_DragEntry, bag, static_cast<uint8_t>(slot));
}

void CGuildStore::Deposit(CSheetItem& inventory) {
    CGameData& game = g_GameData;
    if (game.m_GuildWarehouseCount >= kEntries) {
        AddSystemChatLine(kMsgStoreFull, kSystemLineColour, kNoticeType);
        return;
    }
    const int32_t entry = CellAtMouse();
    if (entry == kNoEntry || !CheckUsable(entry)) {
        return;
    }
    // An equipped item is addressed as bag 0 with its equipment slot, whatever m_DragBag holds.
    const bool equipped = inventory.m_DragKind != 0;
    const uint8_t bag = equipped ? 0 : inventory.m_DragBag;
    const uint8_t slot = inventory.m_DragSlot;
    if (bag >= kBagCount || slot >= kBagSlots) {
        return;
    }
    if (IsRestricted(InfoOf(game.m_Bags[bag][slot]))) {
        Refuse();
        return;
    }
    if (!equipped) {
        // Equipped items bypass Move: the request names the character's current target instead of
        // the talked-to NPC, and goes out only while the click action is walking up to an NPC.
        Move(bag, slot, kGuildStoreBag, static_cast<uint8_t>(entry));
    } else if (g_nAutoAction == kApproachNpc && g_WorldMgr.myCharacter != nullptr) {
        SendItem_Move(0, slot, kGuildStoreBag, static_cast<uint8_t>(entry),
                      g_WorldMgr.myCharacter->targetId, 0);
    }
}

// A player without a guild record gets 0 before any input is looked at. Lower positions are higher
// ranks, so positions up to kTakeOutRank may take items out.
int CGuildStore::HandleInput(CSheetItem* inventory) {
    const CCharacter* own = g_WorldMgr.myCharacter;
    const GUILDUSER_DATA* member =
        own != nullptr ? g_GameData.FindGuildUser(own->objectId) : nullptr;
    if (member == nullptr) {
        return 0;
    }
    const bool mayTakeOut = member->position <= kTakeOutRank;
    if (StorageReleased()) {
        if (m_bDragging != 0) {
            // The drag ends on release whatever the rank; without the right to take out, nothing
            // is moved.
            m_bDragging = 0;
            if (mayTakeOut) {
                if (inventory != nullptr && inventory->IsMouseOverSlots()) {
                    DropOnInventory(*inventory);
                    // Cleared only after the drop, which still reads m_DragEntry.
                    m_DragEntry = kNone;
                    return 1;
                }
                DropDraggedInStore();
            }
            m_DragEntry = kNone;
        } else if (inventory != nullptr && inventory->m_DragSlot != 255 && MouseInGrid()) {
            Deposit(*inventory);
            // The inventory's drag ends even when Deposit refused the item, so it does not stay on
            // the cursor.
            EndInventoryDrag(inventory);
            return 1;
        }
    }
    if (StorageFreshLeft()) {
        return PressInStore(mayTakeOut);
    }
    return 0;
}
