/*
 * Runs a window with three slots that turns two picked inventory places into a mix request. Items
 * come in as a right-click notice or as a drag that HandleMouse sees released over a slot; both
 * ways pass CanPlace and end in SetSlot, which locks the place in the inventory until ClearSlot
 * unlocks it. The slots hold places, not items, so Draw drops a slot whose item is gone. The
 * result travels separately through g_GameData.m_MixedSlot, which Build resets and Update polls
 * each frame to fill the result slot.
 */
#include "ui/item/rune_mix.h"

#include "net/requests/npc_requests.h"
#include "state/chat_lines.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/window_creators.h"
#include "ui/item/mixing_window.h"

using namespace item_work;

namespace {

constexpr int32_t kRuneSpeech = 5521;
constexpr int32_t kMixCaption = 12072;
constexpr int32_t kRefusedLine = 494;
constexpr int32_t kButtonX = 94, kButtonY = 390, kButtonWidth = 67, kButtonHeight = 28;
// Indexed by kRuneSlot, kAdditiveSlot and kResultSlot in that order, relative to the window's
// corner.
constexpr int32_t kSlotPositions[CRuneMix::kSlotCount][2] = {{55, 138}, {167, 138}, {111, 234}};
constexpr uint8_t kRuneSpecial = 62;
constexpr uint8_t kFirstAdditiveSpecial = 93, kLastAdditiveSpecial = 98;
// What the empty additive slot shows, in red.
constexpr uint8_t kAdditiveHintType = 101, kAdditiveHintTypeId = 8;
constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000;

bool IsRune(const ITEM_INFO& info) {
    return info.special == kRuneSpecial;
}

bool IsAdditive(const ITEM_INFO& info) {
    return info.special >= kFirstAdditiveSpecial && info.special <= kLastAdditiveSpecial;
}

}  // namespace

CRuneMix::CRuneMix() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_bShown = 1;
}

// Unlocks the places directly, since ClearSlot would also reset the shared mix result and the
// button.
CRuneMix::~CRuneMix() {
    for (const ITEM_WORK_SLOT& s : m_Slots) {
        if (s.filled != 0) {
            UnlockInInventory(s.bag, s.slot);
        }
    }
    m_Sprites.Clear();
}

void CRuneMix::Build(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    for (int i = 0; i < kSlotCount; ++i) {
        m_Slots[i].x = kSlotPositions[i][0];
        m_Slots[i].y = kSlotPositions[i][1];
    }
    m_Sprites.Clear();
    m_Sprites.Add("RuneMix/Bg", 0, 0, 0);
    m_Sprites.Add("RuneMix/text/MainTitle", 0, 5, 1);
    m_Sprites.Add("RuneMix/text/01", 7, 173, 1);
    m_Sprites.Add("RuneMix/text/02", 120, 173, 1);
    m_Mix.CreateDesign(kButtonHeight, kButtonX, kButtonY, kButtonWidth, GetMsg(kMixCaption), 0);
    PushSlotNotice(kDialogueWindow, kSpeechNotice, kRuneSpeech, 0, 0, 0);
    // Drops the result of an earlier mix, which Update would otherwise put straight into the
    // result slot.
    g_GameData.m_MixedSlot = {0, -1, -1};
    UpdateMixButton();
}

// SetSlot and ClearSlot both end here, so the button follows the slots and RequestMix finds both
// places filled.
void CRuneMix::UpdateMixButton() {
    m_Mix.m_bEnabled = m_Slots[kRuneSlot].filled != 0 && m_Slots[kAdditiveSlot].filled != 0;
}

void CRuneMix::Refuse() const {
    AddSystemChatLine(kRefusedLine, 33, 13);
}

// The pick exists twice, in the inventory and as this window's copy; both are set to 255, or the
// next release would drop the item again.
void CRuneMix::ClearPicks(CSheetItem* inventory) {
    if (inventory != nullptr) {
        inventory->m_DragSlot = 255;
    }
    m_PickedSlot = 255;
}

bool CRuneMix::CanPlace(uint8_t bag, uint8_t slot, int32_t index) const {
    const ITEM_INFO* info = ItemInfoAtPlace(bag, slot);
    if (info == nullptr) {
        return false;
    }
    // A rune stack of 1 is refused, one of 2 or more fits. The result slot falls through to false,
    // as Update fills it without asking here.
    if (index == kRuneSlot) {
        return IsRune(*info) && ItemAtPlace(bag, slot)->count >= 2;
    }
    if (index == kAdditiveSlot) {
        return m_Slots[kRuneSlot].filled != 0 && IsAdditive(*info);
    }
    return false;
}

// Emptying happens before CanPlace is asked: right-clicking a single rune while the rune slot is
// full empties that slot and then prints the refusal.
int32_t CRuneMix::Classify(uint8_t bag, uint8_t slot) {
    const ITEM_INFO* info = ItemInfoAtPlace(bag, slot);
    if (info == nullptr) {
        return kNoSlot;
    }
    const int32_t index = IsRune(*info) ? kRuneSlot : IsAdditive(*info) ? kAdditiveSlot : kNoSlot;
    if (index != kNoSlot && m_Slots[index].filled != 0) {
        ClearSlot(index);
    }
    return index;
}

// The result slot is left out, so a right-click on the item shown there places it as a new
// ingredient instead of just removing it.
int32_t CRuneMix::FindSlot(uint8_t bag, uint8_t slot) const {
    for (int32_t i : {kRuneSlot, kAdditiveSlot}) {
        if (m_Slots[i].Holds(bag, slot)) {
            return i;
        }
    }
    return kNoSlot;
}

void CRuneMix::SetSlot(int32_t index, uint8_t bag, uint8_t slot) {
    if (index != kResultSlot) {
        // Must come before the lock below: clearing the result unlocks its place, and that may be
        // the very place now being put in, for example a fresh rune used for the next mix.
        ClearSlot(kResultSlot);
        g_GameData.m_MixedSlot.flag = 0;
    }
    ITEM_WORK_SLOT& s = m_Slots[index];
    s.Fill(bag, slot);
    s.count = 1;
    LockInInventory(bag, slot);
    UpdateMixButton();
}

void CRuneMix::ClearSlot(int32_t index) {
    ITEM_WORK_SLOT& s = m_Slots[index];
    if (s.filled != 0) {
        UnlockInInventory(s.bag, s.slot);
    }
    if (index == kResultSlot) {
        g_GameData.m_MixedSlot.flag = 0;
    }
    s.Clear();
    UpdateMixButton();
}

void CRuneMix::PlaceItem(uint8_t bag, uint8_t slot) {
    const int32_t held = FindSlot(bag, slot);
    if (held != kNoSlot) {
        ClearSlot(held);
        return;
    }
    const int32_t index = Classify(bag, slot);
    if (index == kNoSlot) {
        return;
    }
    if (CanPlace(bag, slot, index)) {
        SetSlot(index, bag, slot);
    } else {
        Refuse();
    }
}

void CRuneMix::OnNotice(SLOT_NOTICE notice) {
    // Other notice kinds and places without an item are ignored.
    if (notice.kind == 2 && ItemAtPlace(notice.value1, notice.value2) != nullptr) {
        PlaceItem(static_cast<uint8_t>(notice.value1), static_cast<uint8_t>(notice.value2));
    }
}

void CRuneMix::RequestMix() {
    const CGameData& game = g_GameData;
    // The places are copied out before the slots are cleared below. Clearing also unlocks both
    // items as soon as the request has gone out, without waiting for the answer.
    const uint8_t places[4] = {m_Slots[kRuneSlot].bag, m_Slots[kRuneSlot].slot,
                               m_Slots[kAdditiveSlot].bag, m_Slots[kAdditiveSlot].slot};
    SendRuneMix_Op080D(places, game.m_TalkNpcObjectId, game.m_DialogueNpcTypeId);
    ClearSlot(kRuneSlot);
    ClearSlot(kAdditiveSlot);
}

// The result is taken in first, then the button gets the input, then the slots. Each stage that
// uses the input returns 1, so one click does not act twice.
int CRuneMix::Update(CSheetItem* inventory) {
    if (m_bShown == 0) {
        return 0;
    }
    if (inventory == nullptr) {
        return -1;
    }
    const CGameData::MIXED_SLOT& mixed = g_GameData.m_MixedSlot;
    if (mixed.flag != 0 && ItemAtPlace(mixed.bag, mixed.slot) != nullptr) {
        // The lock goes out every frame while the result stands, as the inventory expects.
        SetSlot(kResultSlot, static_cast<uint8_t>(mixed.bag), static_cast<uint8_t>(mixed.slot));
    }
    if (m_Mix.Update(m_nX, m_nY) != 0) {
        RequestMix();
        return 1;
    }
    // A mouse resting on the button is kept from the slot and drag handling.
    if (m_Mix.HitTest(1) != 0) {
        return 1;
    }
    if (HandleMouse(inventory) == 1) {
        return 1;
    }
    return ProcessDrag() != 0 ? 1 : -1;
}

int32_t CRuneMix::HandleMouse(CSheetItem* inventory) {
    // The inventory's pick is copied while no slot of this window is being dragged; during such a
    // drag the copy stays as it was.
    if (m_DragIndex == kNoSlot) {
        m_PickedBag = inventory->m_DragBag;
        m_PickedSlot = inventory->m_DragSlot;
    }

    CGameData& game = g_GameData;
    // An item that was moved no longer lies where its slot says, so the slot lets go. Returning
    // here leaves the flag set; it is cleared on a pass in which no slot matches, so a move that
    // names two slots empties both over two frames.
    if (game.m_LastItemMove.set != 0) {
        for (int32_t i = 0; i < kSlotCount; ++i) {
            if (NamedByLastMove(m_Slots[i])) {
                ClearSlot(i);
                ClearPicks(inventory);
                return 1;
            }
        }
        game.m_LastItemMove.set = 0;
    }

    if (FreshRight()) {
        for (int32_t i = 0; i < kSlotCount; ++i) {
            if (m_Slots[i].MouseInCell(m_nX, m_nY)) {
                ClearSlot(i);
                m_DragIndex = kNoSlot;
                return 1;
            }
        }
    }

    if (g_Input.m_nLButton == kButtonPressed) {
        if (g_Input.m_nPrevLButton != kButtonUp) {
            return 0;
        }
        const int32_t under = SlotUnderMouse(m_Slots, m_nX, m_nY);
        // A negative answer becomes kNoSlot, which is 3 and one past the last slot; m_DragIndex
        // must be compared with it before it indexes m_Slots.
        m_DragIndex = under >= 0 ? under : kNoSlot;
        return under >= 0 ? 1 : 0;
    }
    if (!LeftReleased()) {
        return 0;
    }

    // Letting go outside the slot's own drop square takes the item out. A release inside it falls
    // through and leaves the slot filled.
    if (m_DragIndex != kNoSlot && !m_Slots[m_DragIndex].MouseInDropSquare(m_nX, m_nY)) {
        ClearSlot(m_DragIndex);
        ClearPicks(inventory);
        m_DragIndex = kNoSlot;
        return 1;
    }
    if (m_PickedSlot != 255) {
        for (int32_t i : {kRuneSlot, kAdditiveSlot}) {
            if (!m_Slots[i].MouseInDropSquare(m_nX, m_nY)) {
                continue;
            }
            const uint8_t bag = m_PickedBag, slot = m_PickedSlot;
            if (CanPlace(bag, slot, i)) {
                // Both unlocks come before SetSlot, so dropping an item on the slot that already
                // holds it ends with the place locked.
                ClearSlot(i);
                const int32_t held = FindSlot(bag, slot);
                if (held != kNoSlot) {
                    ClearSlot(held);
                }
                SetSlot(i, bag, slot);
            } else {
                Refuse();
            }
            ClearPicks(inventory);
            m_DragIndex = kNoSlot;
            return 1;
        }
    }
    m_DragIndex = kNoSlot;
    // A release elsewhere on the window cancels the pick. Outside the window just the local copy
    // is forgotten, and the inventory keeps its own pick.
    if (MouseInWindowRect(*this)) {
        ClearPicks(inventory);
        return 1;
    }
    m_PickedSlot = 255;
    return 0;
}

void CRuneMix::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    m_Mix.DrawAt(m_nX, m_nY);
    m_ToolTip.m_bShown = 0;

    for (int32_t i = 0; i < kSlotCount; ++i) {
        ITEM_WORK_SLOT& s = m_Slots[i];
        const int32_t cx = m_nX + s.x, cy = m_nY + s.y;
        // The item may have left its place since it was put in; clearing the slot here also
        // disables the mix button.
        if (s.filled != 0 && ItemInfoAtPlace(s.bag, s.slot) == nullptr) {
            ClearSlot(i);
        }
        if (const ITEM_DATA* item = s.Item()) {
            // The rune slot shows 2 whatever the size of the stack, the other slots 1.
            DrawIconWithCount(kWhite, cx, cy, item->type, item->typeId, i == kRuneSlot ? 2 : 1, 0,
                              1);
        } else if (i == kAdditiveSlot) {
            DrawIconWithCount(kRed, cx, cy, kAdditiveHintType, kAdditiveHintTypeId, 0, 0, 1);
        }
    }

    // Drawn after the slots so that the dragged icon lies over them.
    if (m_DragIndex != kNoSlot) {
        DrawDraggedSlot(m_Slots[m_DragIndex]);
    }

    for (const ITEM_WORK_SLOT& s : m_Slots) {
        const ITEM_DATA* item = s.Item();
        if (item != nullptr && s.MouseInCell(m_nX, m_nY)) {
            ShowSlotTooltip(m_ToolTip, item->type, item->typeId, s.bag, s.slot);
        }
    }
}
