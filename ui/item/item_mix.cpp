/*
 * Lets the player lay three items of one type and type id into input slots and asks the server to
 * mix them. The slots refer to places in the bags, and an inventory cell is locked while an input
 * refers to it, so filling and clearing must keep lock and slot in step. Update handles moves, the
 * button, clicks and drags in that order and returns at the first one that applies. The answer
 * arrives through the shared m_MixedSlot, which Draw picks up to fill the result slot and start
 * the flare.
 */
#include "ui/item/item_mix.h"

#include "net/requests/npc_requests.h"
#include "state/item_types.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/window_creators.h"

using namespace item_work;

namespace {

constexpr int32_t kMixSpeech = 5507;
constexpr int32_t kMixCaption = 12072;
constexpr int32_t kButtonX = 94, kButtonY = 390, kButtonWidth = 65, kButtonHeight = 27;
constexpr int32_t kSlotPositions[4][2] = {{63, 150}, {108, 150}, {153, 150}, {108, 232}};
constexpr uint32_t kDraggedColour = 0x7FFFFFFF;

}  // namespace

CItemMix::CItemMix() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    SetCurrentLayout();
    CGameData& game = g_GameData;
    // These globals outlive the window; resetting them keeps an answer or item move left from
    // earlier from acting on the new slots.
    game.m_MixedSlot = {0, -1, -1};
    game.m_TextFlash = {};
    game.m_LastItemMove.set = 0;
}

CItemMix::~CItemMix() {
    for (int i = 0; i < kInputs; ++i) {
        // Bag 255 marks an empty slot. Inputs still laid in are unlocked, or their inventory cells
        // would stay locked after the window is gone.
        if (m_Slots[i].bag != 255) {
            UnlockInInventory(m_Slots[i].bag, m_Slots[i].slot);
        }
    }
    m_Sprites.Clear();
    m_Flare.Release();
}

void CItemMix::SetCurrentLayout() {
    for (int i = 0; i < 4; ++i) {
        m_Slots[i].x = kSlotPositions[i][0];
        m_Slots[i].y = kSlotPositions[i][1];
    }
}

void CItemMix::Build(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    SetCurrentLayout();
    m_Flare.Load();
    // Cleared first so that a second Build does not add the same sprites twice.
    m_Sprites.Clear();
    m_Sprites.Add("ItemMix/Bg", 0, 0, 0);
    m_Sprites.Add("ItemMix/text/MainTitle", 0, 6, 1);
    m_Mix.CreateDesign(kButtonHeight, kButtonX, kButtonY, kButtonWidth, GetMsg(kMixCaption), 2);
    PushSlotNotice(kDialogueWindow, kSpeechNotice, kMixSpeech, 0, 0, 0);
    m_Mix.m_bEnabled = 0;
}

// Tests only that the slots are filled; whether the three items match is checked by AreInputsAlike
// when the button is pressed.
bool CItemMix::InputsFull() const {
    return m_Slots[0].filled != 0 && m_Slots[1].filled != 0 && m_Slots[2].filled != 0;
}

void CItemMix::UpdateMixButton() {
    m_Mix.m_bEnabled = InputsFull() ? 1 : 0;
}

void CItemMix::ClearSlot(int32_t index, bool unlock) {
    ITEM_WORK_SLOT& s = m_Slots[index];
    // The unlock needs the bag and slot, so it comes before Clear. The result slot is left out
    // because filling it locks nothing.
    if (unlock && index < kInputs && s.filled != 0) {
        UnlockInInventory(s.bag, s.slot);
    }
    s.Clear();
    UpdateMixButton();
}

// Both copies of the pick are emptied: Update reloads m_PickedSlot from the inventory, so clearing
// only this window's copy would bring the pick back on the next pass.
void CItemMix::ClearPick(CSheetItem* inventory) {
    if (inventory != nullptr) {
        inventory->m_DragSlot = 255;
    }
    m_PickedSlot = 255;
}

bool CItemMix::CanPlaceItem(uint8_t bag, uint8_t slot, int32_t index) const {
    if (index < 0 || index >= kInputs || bag >= kBagCount || slot >= kBagSlots) {
        return false;
    }
    const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
    if (item.type == 0 || item_work::IsWorkExcludedGroup(GetItemTypeGroup(item.type))) {
        return false;
    }
    // The first occupied input sets the type and type id for the others. The target slot's own
    // item counts too, so with a single input filled, only a like item can replace it.
    for (int i = 0; i < kInputs; ++i) {
        if (const ITEM_DATA* first = m_Slots[i].Item()) {
            return first->type == item.type && first->typeId == item.typeId;
        }
    }
    return true;
}

bool CItemMix::AreInputsAlike() const {
    const ITEM_DATA* a = m_Slots[0].Item();
    const ITEM_DATA* b = m_Slots[1].Item();
    const ITEM_DATA* c = m_Slots[2].Item();
    return a != nullptr && b != nullptr && c != nullptr && a->type != 0 && a->type == b->type &&
           a->type == c->type && a->typeId == b->typeId && a->typeId == c->typeId;
}

void CItemMix::PlaceItem(uint8_t bag, uint8_t slot) {
    m_DragState = -1;
    // Naming an item that already lies in a slot takes it out again, so the same notice works as a
    // toggle.
    for (int i = 0; i < kInputs; ++i) {
        if (m_Slots[i].Holds(bag, slot)) {
            ClearSlot(i, true);
            return;
        }
    }
    for (int i = 0; i < kInputs; ++i) {
        if (m_Slots[i].filled == 0) {
            if (CanPlaceItem(bag, slot, i)) {
                m_Slots[i].Clear();
                m_Slots[i].Fill(bag, slot);
                LockInInventory(bag, slot);
            }
            // Only the first empty slot is tried; CanPlaceItem judges the item alike for each
            // input, so a later slot would refuse it as well.
            break;
        }
    }
    UpdateMixButton();
}

void CItemMix::OnNotice(SLOT_NOTICE notice) {
    // The range is checked before the cast to a byte, which would turn 258 into 2 and name another
    // place.
    if (notice.kind == 2 && notice.value1 >= 0 && notice.value1 < 256 && notice.value2 >= 0 &&
        notice.value2 < 256) {
        PlaceItem(static_cast<uint8_t>(notice.value1), static_cast<uint8_t>(notice.value2));
    }
}

int CItemMix::Update(CSheetItem* inventory) {
    if (m_bShown == 0) {
        return 0;
    }
    CGameData& game = g_GameData;
    // While an item is being dragged out of one of this window's slots, the inventory's pick is
    // not taken over.
    if (m_DragState == -1 && inventory != nullptr) {
        m_PickedBag = inventory->m_DragBag;
        m_PickedSlot = inventory->m_DragSlot;
    }

    // An item moved away by the last confirmed move leaves its slot (one slot per pass).
    for (int i = 0; i < 4; ++i) {
        // Returning here leaves the move's mark set, so the next pass checks the remaining slots;
        // it is cleared only once no slot matches.
        if (NamedByLastMove(m_Slots[i])) {
            ClearSlot(i, true);
            ClearPick(inventory);
            return 1;
        }
    }
    game.m_LastItemMove.set = 0;

    if (m_Mix.Update(m_nX, m_nY) != 0) {
        if (AreInputsAlike()) {
            // The places are copied out before the slots are cleared below. Clearing happens even
            // when the items don't match and nothing was sent.
            const uint8_t bags[3] = {m_Slots[0].bag, m_Slots[1].bag, m_Slots[2].bag};
            const uint8_t slots[3] = {m_Slots[0].slot, m_Slots[1].slot, m_Slots[2].slot};
            SendItemMix_Op0807(bags, slots, game.m_TalkNpcObjectId, game.m_DialogueNpcTypeId);
        }
        for (int i = 0; i < kInputs; ++i) {
            ClearSlot(i, true);
        }
        return 0;
    }

    if (FreshRight()) {
        for (int i = 0; i < 4; ++i) {
            if (m_Slots[i].MouseInCell(m_nX, m_nY)) {
                ClearSlot(i, true);
                return 1;
            }
        }
    }

    if (FreshLeft()) {
        m_DragState = -1;
        for (int i = 0; i < 4; ++i) {
            if (m_Slots[i].MouseInCell(m_nX, m_nY)) {
                // Pressing on an empty cell starts no drag but still counts as handled.
                if (m_Slots[i].filled != 0) {
                    m_DragState = i;
                }
                return 1;
            }
        }
    }

    if (LeftReleased()) {
        if (m_DragState >= 0) {
            const int32_t index = m_DragState;
            m_DragState = -1;
            // Dropping the item outside its own widened cell takes it out of the mix; dropping it
            // back inside changes nothing.
            if (!m_Slots[index].MouseInWidened(m_nX, m_nY)) {
                ClearSlot(index, true);
                ClearPick(inventory);
                return 1;
            }
        } else if (m_PickedSlot != 255) {
            for (int i = 0; i < kInputs; ++i) {
                if (!m_Slots[i].MouseInWidened(m_nX, m_nY)) {
                    continue;
                }
                const uint8_t bag = m_PickedBag, slot = m_PickedSlot;
                if (CanPlaceItem(bag, slot, i)) {
                    // The target's old item is unlocked before the new one is locked. If the new
                    // item already lies in another input, that slot is cleared without an unlock,
                    // since the same inventory cell is locked again just below.
                    ClearSlot(i, true);
                    // One item never lies in two slots; a new input ends the shown result.
                    m_Slots[kResult].Clear();
                    for (int j = 0; j < kInputs; ++j) {
                        if (m_Slots[j].Holds(bag, slot)) {
                            m_Slots[j].Clear();
                        }
                    }
                    m_Slots[i].Fill(bag, slot);
                    LockInInventory(bag, slot);
                    UpdateMixButton();
                }
                // The pick ends here even when the item was refused.
                ClearPick(inventory);
                return 1;
            }
            // Released away from the inputs, the pick is forgotten only by this window; the
            // inventory's own drag slot stays set unless the release over the window, handled
            // below, clears it.
            m_PickedSlot = 255;
        }
    }

    if (ProcessDrag() != 0) {
        return 1;
    }
    if (LeftReleased() && g_Cursor.m_nX >= m_nX && g_Cursor.m_nX <= m_nX + m_nWidth &&
        g_Cursor.m_nY >= m_nY && g_Cursor.m_nY <= m_nY + m_nHeight) {
        ClearPick(inventory);
        return 1;
    }
    return 0;
}

void CItemMix::Draw() {
    if (m_bShown == 0) {
        return;
    }
    CGameData& game = g_GameData;
    m_Sprites.Draw(m_nX, m_nY);
    m_Mix.DrawAt(m_nX, m_nY);
    m_ToolTip.m_bShown = 0;

    // Each answer is used once: the flag is reset even if the place is out of range, so the flare
    // does not restart on every frame.
    if (game.m_MixedSlot.flag != 0) {
        const int32_t bag = game.m_MixedSlot.bag, slot = game.m_MixedSlot.slot;
        if (bag >= 0 && bag < kBagCount && slot >= 0 && slot < kBagSlots) {
            m_Slots[kResult].Fill(static_cast<uint8_t>(bag), static_cast<uint8_t>(slot));
            m_Flare.Reset();
            StartSuccessFlare();
        }
        game.m_MixedSlot = {0, -1, -1};
    }

    const CDataFile& items = game.m_DataFile;
    for (int i = 0; i < 4; ++i) {
        const ITEM_DATA* item = m_Slots[i].Item();
        if (item == nullptr) {
            continue;
        }
        // An item without a table entry is not drawn; it leaves its slot, and an input's inventory
        // cell is unlocked.
        if (items.GetItemInfo(item->type, item->typeId) == nullptr) {
            ClearSlot(i, true);
            continue;
        }
        // The icon sits 3 pixels inside its cell: with the window at x 100, slot 0 at 63 puts it
        // at 166.
        const int32_t cx = m_nX + m_Slots[i].x, cy = m_nY + m_Slots[i].y;
        DrawIconWithCount(0xFFFFFFFF, cx + 3, cy + 3, item->type, item->typeId, item->count, 0, 1);
        if (i == kResult) {
            m_Flare.Draw(cx, cy);
        }
    }

    // Drawn after the slots so the dragged icon lies over them; the item also stays visible in its
    // own slot until it is dropped.
    if (m_DragState >= 0) {
        if (const ITEM_DATA* item = m_Slots[m_DragState].Item()) {
            DrawIconWithCount(kDraggedColour, g_Cursor.m_nX - 16, g_Cursor.m_nY - 16, item->type,
                              item->typeId, item->count, 0, 1);
        }
    }

    // The tooltip was switched off at the start of the frame, so it shows only while the mouse is
    // over a filled cell, and the first such cell wins.
    for (int i = 0; i < 4; ++i) {
        const ITEM_DATA* item = m_Slots[i].Item();
        if (item != nullptr && m_Slots[i].MouseInCell(m_nX, m_nY)) {
            m_ToolTip.m_bShown = 1;
            m_ToolTip.m_byItemType = item->type;
            m_ToolTip.m_byItemTypeId = item->typeId;
            ShowItemTooltip(m_ToolTip, 0, m_Slots[i].bag, m_Slots[i].slot, -1, 0, nullptr);
            break;
        }
    }
}
