/*
 * Moves one inventory item through a slot to a server request. Update copies the inventory's
 * current drag into m_PickedBag and m_PickedSlot, a left release over the slot turns that pick
 * into the slot's content and enables the button, and pressing the button sends the slot's bag and
 * slot numbers. Because only the place is kept, Update empties the slot when the last item move
 * names it, and Draw empties it when the item has no table entry. ClearPick ends a drag on both
 * sides, here and in the inventory.
 */
#include "ui/item/item_compensation.h"

#include "net/requests/npc_requests.h"
#include "state/item_types.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/window_creators.h"

using namespace item_work;

namespace {

constexpr int32_t kSpeech = 5508;
constexpr int32_t kCaption = 12074;
constexpr int32_t kButtonX = 94, kButtonY = 390, kButtonWidth = 67, kButtonHeight = 28;
constexpr int32_t kSlotX = 111, kSlotY = 184;
constexpr uint32_t kDraggedColour = 0x7FFFFFFF;

}  // namespace

// The range test has to come before the bags are indexed: a pick of slot 255 means nothing is
// held, and it ends here with false.
bool CanCompensateItem(uint8_t bag, uint8_t slot) {
    if (bag >= kBagCount || slot >= kBagSlots) {
        return false;
    }
    const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
    if (item.type == 0) {
        return false;
    }
    return !item_work::IsWorkExcludedGroup(GetItemTypeGroup(item.type));
}

CItemCompensation::CItemCompensation() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_Slot.x = kSlotX;
    m_Slot.y = kSlotY;
    CGameData& game = g_GameData;
    game.m_TextFlash = {};
    // Without this, a move recorded before the window opened could empty the slot in a later
    // Update.
    game.m_LastItemMove.set = 0;
}

CItemCompensation::~CItemCompensation() {
    m_Sprites.Clear();
    m_Flare.Release();
}

void CItemCompensation::Build(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_Slot.x = kSlotX;
    m_Slot.y = kSlotY;
    m_Flare.Load();
    m_Sprites.Clear();
    m_Sprites.Add("ItemCompansation/Bg", 0, 0, 0);
    m_Sprites.Add("ItemCompansation/text/MainTitle", 0, 6, 1);
    m_Sprites.Add("ItemCompansation/text/01", 63, 221, 1);
    m_Action.CreateDesign(kButtonHeight, kButtonX, kButtonY, kButtonWidth, GetMsg(kCaption), 1);
    PushSlotNotice(kDialogueWindow, kSpeechNotice, kSpeech, 0, 0, 0);
    m_Action.m_bEnabled = 0;
}

void CItemCompensation::ClearSlot() {
    m_Slot.Clear();
    m_Action.m_bEnabled = 0;
}

// Only the slot number is reset, since 255 there already means no pick whatever the bag says. A
// null inventory is accepted because the plain Update() passes one.
void CItemCompensation::ClearPick(CSheetItem* inventory) {
    if (inventory != nullptr) {
        inventory->m_DragSlot = 255;
    }
    m_PickedSlot = 255;
}

int CItemCompensation::Update(CSheetItem* inventory) {
    if (m_bShown == 0) {
        return 0;
    }
    CGameData& game = g_GameData;
    // The inventory's drag is followed only while the slot's own item is not held; in state 0 the
    // pick stays as it was.
    if (m_DragState != 0 && inventory != nullptr) {
        m_PickedBag = inventory->m_DragBag;
        m_PickedSlot = inventory->m_DragSlot;
    }
    // This test has to run before the move record is marked as used below, or the slot would go on
    // naming a place whose item has moved.
    if (NamedByLastMove(m_Slot)) {
        ClearSlot();
        ClearPick(inventory);
        return 1;
    }
    game.m_LastItemMove.set = 0;

    if (m_Action.Update(m_nX, m_nY) != 0) {
        if (game.m_TalkNpcObjectId != 0 && m_Slot.filled != 0) {
            SendItemCompensation_Op0808(m_Slot.bag, m_Slot.slot);
        }
        return 0;
    }

    if (FreshLeft()) {
        // The old state is dropped first, so a fresh press beside the slot cannot leave state 0
        // behind.
        m_DragState = -1;
        if (m_Slot.MouseInCell(m_nX, m_nY)) {
            m_DragState = 0;
            return 1;
        }
    }

    // In state 0 a release off the slot empties it and a release on it changes nothing. Otherwise
    // a pick released on the slot fills it if CanCompensateItem agrees; a refused pick is cleared
    // too.
    if (LeftReleased()) {
        const bool onSlot = m_Slot.MouseInWidened(m_nX, m_nY);
        if (m_DragState == 0) {
            if (!onSlot) {
                // The item leaves the window.
                m_DragState = -1;
                ClearSlot();
                ClearPick(inventory);
                return 1;
            }
            m_DragState = -1;
            m_PickedSlot = 255;
        } else if (m_PickedSlot != 255 && onSlot) {
            if (CanCompensateItem(m_PickedBag, m_PickedSlot)) {
                m_Slot.Fill(m_PickedBag, m_PickedSlot);
                m_Action.m_bEnabled = 1;
            }
            ClearPick(inventory);
            return 1;
        } else {
            m_PickedSlot = 255;
            m_DragState = -1;
        }
    }

    if (ProcessDrag() != 0) {
        return 1;
    }
    // A pick released elsewhere inside the window is cancelled in the inventory as well. Outside
    // the window the inventory's own drag is left as it is.
    if (LeftReleased() && g_Cursor.m_nX >= m_nX && g_Cursor.m_nX <= m_nX + m_nWidth &&
        g_Cursor.m_nY >= m_nY && g_Cursor.m_nY <= m_nY + m_nHeight) {
        ClearPick(inventory);
        return 1;
    }
    return 0;
}

void CItemCompensation::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    m_Action.DrawAt(m_nX, m_nY);
    m_ToolTip.m_bShown = 0;

    const int32_t cx = m_nX + m_Slot.x, cy = m_nY + m_Slot.y;
    const ITEM_DATA* item = m_Slot.Item();
    if (item != nullptr && g_GameData.m_DataFile.GetItemInfo(item->type, item->typeId) == nullptr) {
        ClearSlot();
        item = nullptr;
    }
    if (item != nullptr) {
        DrawIconWithCount(0xFFFFFFFF, cx + 3, cy + 3, item->type, item->typeId, 1, 0, 1);
        m_Flare.Draw(cx, cy);
    }

    if (item != nullptr && m_DragState == 0) {
        DrawIconWithCount(kDraggedColour, g_Cursor.m_nX - 16, g_Cursor.m_nY - 16, item->type,
                          item->typeId, 1, 0, 1);
    }
    if (item != nullptr && m_Slot.MouseInCell(m_nX, m_nY)) {
        m_ToolTip.m_bShown = 1;
        m_ToolTip.m_byItemType = item->type;
        m_ToolTip.m_byItemTypeId = item->typeId;
        ShowItemTooltip(m_ToolTip, 0, m_Slot.bag, m_Slot.slot, -1, 0, nullptr);
    }
}
