/*
 * Turns mouse input on the personal store into item move requests. Drops and right clicks in the
 * store window arrive through HandleInput, and items handed over by the inventory arrive through
 * OnNotice. Deposits pass the slot check before Move, withdrawals go through the base class with
 * its fee, and Move adds the NPC's values to each request. The entries are read from the game
 * state and not changed here.
 */
#include "ui/trade/store.h"

#include "net/requests/world_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/window_creators.h"
#include "ui/item/sheet_item.h"

namespace {

constexpr int32_t kNoticeType = 5;
constexpr int32_t kMsgStoreFull = 230;
constexpr int32_t kMsgNoInventoryRoom = 875;
constexpr int32_t kNoticeHandOver = 2;

}  // namespace

CStore::CStore() : CStoreBase("Store") {}

CStore::~CStore() = default;

ITEM_DATA* CStore::Items() const {
    return g_GameData.m_StoreItems;
}

// With 40 entries a page, entry 120 is the first of page 4, so pages 1 to 3 are free.
bool CStore::IsSlotAllowed(int32_t entry) const {
    const uint8_t service = g_GameData.m_ServiceState;
    return entry < kFreeEntries || service == 2 || service == 4;
}

void CStore::Move(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag, uint8_t toSlot) {
    const CGameData& game = g_GameData;
    SendItem_Move(fromBag, fromSlot, toBag, toSlot, game.m_TalkNpcObjectId,
                  game.m_DialogueNpcTypeId);
}

void CStore::Deposit(uint8_t bag, uint8_t slot, int32_t entry) {
    // The test for kNoEntry comes first, so a missing target ends quietly without the refusal
    // sound and message.
    if (entry != kNoEntry && CheckUsable(entry)) {
        Move(bag, slot, kStoreBag, static_cast<uint8_t>(entry));
    }
}

void CStore::OnNotice(SLOT_NOTICE notice) {
    // Both values must be 0 to 254 because they are narrowed to bytes below, and 255 stands for no
    // place.
    if (notice.kind != kNoticeHandOver || notice.value1 == 255 || notice.value2 == 255 ||
        notice.value1 < 0 || notice.value1 > 255 || notice.value2 < 0 || notice.value2 > 255) {
        return;
    }
    if (g_GameData.m_StoreCount >= kEntries) {
        AddSystemChatLine(kMsgStoreFull, kSystemLineColour, kNoticeType);
        return;
    }
    // The search covers the six pages, not just the shown one. When entries 0 to 119 are filled it
    // gives 120 or higher, which Deposit refuses without the paid service.
    Deposit(static_cast<uint8_t>(notice.value1), static_cast<uint8_t>(notice.value2),
            FirstEmptyEntry(0, kEntries));
}

int CStore::HandleInput(CSheetItem* inventory) {
    const CGameData& game = g_GameData;
    if (StorageReleased()) {
        if (m_bDragging != 0) {
            m_bDragging = 0;
            if (inventory != nullptr && inventory->IsMouseOverSlots()) {
                const int32_t slot = inventory->SlotAtMouse();
                const uint8_t bag = inventory->m_DragBag;
                // An occupied or invalid inventory cell gets no request, but the drag still ends
                // below.
                if (slot >= 0 && slot < kBagSlots && bag < kBagCount &&
                    game.m_Bags[bag][slot].type == 0) {
                    Withdraw(m_DragEntry, bag, static_cast<uint8_t>(slot));
                }
                m_DragEntry = kNone;
                return 1;
            }
            DropDraggedInStore();
            EndInventoryDrag(inventory);
            m_DragEntry = kNone;
        } else if (inventory != nullptr && inventory->m_DragSlot != 255 && MouseInGrid()) {
            if (game.m_StoreCount >= kEntries) {
                // This message replaces the search for a target; the inventory's drag ends either
                // way.
                AddSystemChatLine(kMsgStoreFull, kSystemLineColour, kNoticeType);
            } else if (const int32_t entry = CellAtMouse();
                       entry != kNoEntry && Items()[entry].type == 0) {
                // A drag of nonzero kind is sent as coming from bag 0, whatever m_DragBag holds.
                const uint8_t bag = inventory->m_DragKind != 0 ? 0 : inventory->m_DragBag;
                Deposit(bag, inventory->m_DragSlot, entry);
            }
            EndInventoryDrag(inventory);
            return 1;
        }
    }
    if (StorageFreshRight()) {
        if (const int32_t entry = EntryAtMouse(); entry != kNoEntry) {
            // The cast gives null for a null inventory too, which then ends in the message about
            // missing room.
            auto* sheet = dynamic_cast<CSheetItemWindow*>(inventory);
            uint8_t bag = 0, slot = 0;
            if (sheet != nullptr && sheet->FindEmptySlot(bag, slot)) {
                Withdraw(static_cast<uint8_t>(entry), bag, slot);
            } else {
                AddSystemChatLine(kMsgNoInventoryRoom, kSystemLineColour, kNoticeType);
            }
        }
    }
    if (StorageFreshLeft()) {
        return PressInStore(true);
    }
    return 0;
}
