/*
 * Runs a mix of three materials and, where needed, catalysts, from laying the items in to showing
 * the result. Drops and right clicks are judged by ClassifyForSlot and carried out by Apply; a
 * catalyst takes a detour through the count dialog, whose answer Update picks up in a later frame.
 * SetSlot and ClearSlot keep the inventory locks, the catalyst need and the mix button in step
 * with the slots. The finished item arrives through the game state's m_MixedSlot, which Update
 * polls.
 */
#include "ui/item/rapis_n_rapisian_mix.h"

#include <algorithm>

#include "net/requests/npc_requests.h"
#include "state/chat_lines.h"
#include "state/item_types.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/window_creators.h"
#include "ui/item/mixing_window.h"

using namespace item_work;

namespace {

constexpr int32_t kLapisSpeech = 5522, kLapisianSpeech = 5523;
constexpr int32_t kMixCaption = 12072;
constexpr int32_t kRefusedLine = 494;
constexpr int32_t kButtonX = 94, kButtonY = 390, kButtonWidth = 65, kButtonHeight = 27;
// In slot order: the three materials in a row, then the catalyst, then the result.
constexpr int32_t kSlotPositions[CRapisNRapisianMix::kSlotCount][2] = {
    {66, 91}, {111, 91}, {156, 91}, {111, 186}, {111, 288}};
constexpr uint8_t kLapisGroup = 30, kLapisianGroup = 95, kLapisianType = 95;
// Lapis of these `ig` values never go into a mix.
constexpr uint8_t kUnmixableIg[] = {30, 99};
// A lapis from this grade on needs a catalyst of its own.
constexpr uint16_t kCatalystGrade = 36;
// The count dialog offers at most this many catalysts.
constexpr int32_t kMaxCatalysts = 3;
constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000;

// What differs between the two mixes: the catalyst to show, the `special` value that a catalyst
// must have, the speech and the sprites.
struct MixKind {
    uint8_t catalystType;
    uint8_t catalystTypeId;
    uint8_t catalystSpecial;
    int32_t speech;
    const char* title;
    const char* text1;
    const char* text2;
};

// Indexed by m_Mode, so the lapis row has to stay at 0 and the lapisian row at 1.
constexpr MixKind kKinds[2] = {
    {100, 247, 85, kLapisSpeech, "RapisNRapisianMix/text/Rapis_MainTitle",
     "RapisNRapisianMix/text/Rapis_01", "RapisNRapisianMix/text/Rapis_02"},
    {100, 248, 92, kLapisianSpeech, "RapisNRapisianMix/text/Rapisian_MainTitle",
     "RapisNRapisianMix/text/Rapisian_01", "RapisNRapisianMix/text/Rapisian_02"},
};

}  // namespace

CRapisNRapisianMix::CRapisNRapisianMix() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
}

// The locks lie in the inventory and would outlive the window, so they are taken off for the slots
// still filled.
CRapisNRapisianMix::~CRapisNRapisianMix() {
    for (const ITEM_WORK_SLOT& s : m_Slots) {
        if (s.filled != 0) {
            UnlockInInventory(s.bag, s.slot);
        }
    }
    m_Sprites.Clear();
}

void CRapisNRapisianMix::Build(int32_t x, int32_t y, char mode) {
    m_nX = x;
    m_nY = y;
    // Any character other than '|' gives the lapisian mix.
    m_Mode = mode == kLapisMode ? kLapisMix : kLapisianMix;
    const MixKind& kind = kKinds[m_Mode];
    m_CatalystType = kind.catalystType;
    m_CatalystTypeId = kind.catalystTypeId;
    m_CatalystSpecial = kind.catalystSpecial;
    m_Sprites.Clear();
    m_Sprites.Add("RapisNRapisianMix/Bg", 0, 0, 0);
    m_Sprites.Add(kind.title, 0, 5, 1);
    m_Sprites.Add(kind.text1, 63, 127, 1);
    m_Sprites.Add(kind.text2, 63, 222, 1);
    // Only the positions are set; what the slots hold stays as it is.
    for (int i = 0; i < kSlotCount; ++i) {
        m_Slots[i].x = kSlotPositions[i][0];
        m_Slots[i].y = kSlotPositions[i][1];
    }
    m_Mix.CreateDesign(kButtonHeight, kButtonX, kButtonY, kButtonWidth, GetMsg(kMixCaption), 2);
    PushSlotNotice(kDialogueWindow, kSpeechNotice, kind.speech, 0, 0, 0);
    // Forgets an earlier mix, which Update would otherwise lay into the result slot of this one.
    g_GameData.m_MixedSlot = {0, -1, -1};
    UpdateButtons();
}

// Judges the item by the slot it is meant for, so the same item can be refused in a material slot
// and taken as a catalyst. It changes nothing; Apply acts on the answer.
CRapisNRapisianMix::Placement CRapisNRapisianMix::ClassifyForSlot(uint8_t bag, uint8_t slot,
                                                                  int32_t index) const {
    const ITEM_INFO* info = ItemInfoAtPlace(bag, slot);
    if (info == nullptr) {
        return kNoInfo;
    }
    const uint8_t type = ItemAtPlace(bag, slot)->type;
    const uint8_t group = GetItemTypeGroup(type);
    if (index == kCatalystSlot) {
        // The `special` value decides here, not the type and type id that the window draws for the
        // catalyst.
        if (info->special == m_CatalystSpecial) {
            return kCatalyst;
        }
        // A lapis or lapisian on the catalyst slot is passed over in silence, while other items
        // bring the refusal line.
        return group == kLapisGroup || group == kLapisianGroup ? kIgnore : kRefuse;
    }
    if (index < 0 || index >= kMaterials) {
        return kRefuse;
    }
    if (m_Mode == kLapisMix && group == kLapisGroup &&
        std::find(std::begin(kUnmixableIg), std::end(kUnmixableIg), info->ig) ==
            std::end(kUnmixableIg)) {
        return kAcceptLapis;
    }
    if (m_Mode == kLapisianMix && type == kLapisianType) {
        return kAcceptLapisian;
    }
    return kRefuse;
}

// The lapisian mix needs one catalyst as soon as one material lies there. The lapis mix needs one
// for each lapis of grade 36 or more: grades 40, 36 and 20 give a need of 2. With no materials the
// need is 0.
void CRapisNRapisianMix::RecomputeNeed() {
    int32_t need = 0;
    for (int i = 0; i < kMaterials; ++i) {
        if (m_Slots[i].filled == 0) {
            continue;
        }
        if (m_Mode == kLapisianMix) {
            need = 1;
            break;
        }
        const ITEM_INFO* info = ItemInfoAtPlace(m_Slots[i].bag, m_Slots[i].slot);
        if (info != nullptr && info->grade >= kCatalystGrade) {
            ++need;
        }
    }
    m_CatalystNeed = need;
}

void CRapisNRapisianMix::UpdateButtons() {
    bool full = true;
    for (int i = 0; i < kMaterials; ++i) {
        full = full && m_Slots[i].filled != 0;
    }
    // With a need of 0 the catalyst slot may stay empty.
    m_Mix.m_bEnabled =
        full && (m_CatalystNeed == 0 || m_Slots[kCatalystSlot].count >= m_CatalystNeed) ? 1 : 0;
}

// Fill overwrites the slot without unlocking what it held, so a caller that replaces an item
// clears the slot first, as Apply and the count dialog's answer do.
void CRapisNRapisianMix::SetSlot(int32_t index, uint8_t bag, uint8_t slot, int32_t count) {
    if (index != kResultSlot) {
        ClearSlot(kResultSlot);
        g_GameData.m_MixedSlot.flag = 0;
    }
    ITEM_WORK_SLOT& s = m_Slots[index];
    s.Fill(bag, slot);
    s.count = count;
    LockInInventory(bag, slot);
    RecomputeNeed();
    UpdateButtons();
}

void CRapisNRapisianMix::ClearSlot(int32_t index) {
    ITEM_WORK_SLOT& s = m_Slots[index];
    // Unlocked while the slot still names its place; after Clear the place could no longer be
    // found.
    if (s.filled != 0) {
        UnlockInInventory(s.bag, s.slot);
    }
    if (index == kResultSlot) {
        g_GameData.m_MixedSlot.flag = 0;
    }
    s.Clear();
    RecomputeNeed();
    UpdateButtons();
}

// Compares the stack with the need and leaves the slot alone until the dialog is answered. With a
// need of 2, a stack of 1 does nothing, and a stack of 7 opens the dialog with a maximum of 3.
void CRapisNRapisianMix::OfferCatalyst(uint8_t bag, uint8_t slot) {
    const int32_t stack = ItemAtPlace(bag, slot)->count;
    if (stack < m_CatalystNeed) {
        return;
    }
    m_pCount = std::make_unique<CGetCount>(std::min(stack, kMaxCatalysts), 0);
    // The answer comes in a later frame, so the place is kept until then.
    m_PendingBag = bag;
    m_PendingSlot = slot;
}

void CRapisNRapisianMix::Apply(Placement placement, int32_t index, uint8_t bag, uint8_t slot) {
    switch (placement) {
        case kAcceptLapis:
        case kAcceptLapisian:
            // The old item leaves first, then the new one leaves any other slot that holds it, so
            // that one inventory place never counts as two materials.
            ClearSlot(index);
            for (int i = 0; i <= kCatalystSlot; ++i) {
                if (m_Slots[i].Holds(bag, slot)) {
                    ClearSlot(i);
                }
            }
            SetSlot(index, bag, slot, 1);
            break;
        case kCatalyst:
            OfferCatalyst(bag, slot);
            break;
        case kRefuse:
        case kNoInfo:
            AddSystemChatLine(kRefusedLine, 33, 13);
            break;
        case kIgnore:
            break;
    }
}

// Just the first empty slot is tried, in index order. A catalyst therefore gets in by right click
// once all three materials are laid, and before that it is refused. With all four slots full
// nothing happens.
void CRapisNRapisianMix::PlaceItem(uint8_t bag, uint8_t slot) {
    for (int i = 0; i <= kCatalystSlot; ++i) {
        if (m_Slots[i].Holds(bag, slot)) {
            ClearSlot(i);
            return;
        }
    }
    for (int i = 0; i <= kCatalystSlot; ++i) {
        if (m_Slots[i].filled == 0) {
            Apply(ClassifyForSlot(bag, slot, i), i, bag, slot);
            return;
        }
    }
}

void CRapisNRapisianMix::OnNotice(SLOT_NOTICE notice) {
    if (notice.kind == 2 && ItemAtPlace(notice.value1, notice.value2) != nullptr) {
        PlaceItem(static_cast<uint8_t>(notice.value1), static_cast<uint8_t>(notice.value2));
    }
}

// Checks nothing itself; the conditions for a mix are those by which UpdateButtons enables the
// button.
void CRapisNRapisianMix::RequestMix() {
    const CGameData& game = g_GameData;
    uint8_t bags[kMaterials], slots[kMaterials];
    for (int i = 0; i < kMaterials; ++i) {
        bags[i] = m_Slots[i].bag;
        slots[i] = m_Slots[i].slot;
    }
    const ITEM_WORK_SLOT& catalyst = m_Slots[kCatalystSlot];
    // The sender's mode 1 is the lapis mix (0x080B), anything else the lapisian mix (0x080C).
    SendLapis_Op080B(m_Mode == kLapisMix ? 1 : 2, bags, slots, catalyst.bag, catalyst.slot,
                     static_cast<uint8_t>(catalyst.count), game.m_TalkNpcObjectId,
                     game.m_DialogueNpcTypeId);
    // The items are unlocked right after sending, without waiting for the answer. The places were
    // copied out above, before the slots lose them.
    for (int i = 0; i <= kCatalystSlot; ++i) {
        ClearSlot(i);
    }
}

// 255 means nothing is picked. Both the inventory's pick and the window's copy of it have to go,
// or the next frame would copy it back.
void CRapisNRapisianMix::ClearPicks(CSheetItem* inventory) {
    inventory->m_DragSlot = 255;
    m_PickedSlot = 255;
}

int CRapisNRapisianMix::Update(CSheetItem* inventory) {
    if (m_bShown == 0) {
        return 0;
    }
    if (inventory == nullptr) {
        return -1;
    }
    if (RunCountDialog(m_pCount, [this](uint8_t count) {
            // Checked again when the count comes in: the player may choose fewer than needed, and
            // the stack may have left its place while the dialog was open.
            if (count >= m_CatalystNeed && ItemAtPlace(m_PendingBag, m_PendingSlot) != nullptr) {
                ClearSlot(kCatalystSlot);
                SetSlot(kCatalystSlot, m_PendingBag, m_PendingSlot, count);
            }
        })) {
        return 1;
    }
    CGameData& game = g_GameData;
    const CGameData::MIXED_SLOT& mixed = game.m_MixedSlot;
    // The flag stays set until a slot is changed or the result is cleared, so the result is laid
    // in again on the frames between.
    if (mixed.flag != 0 && ItemAtPlace(mixed.bag, mixed.slot) != nullptr) {
        SetSlot(kResultSlot, static_cast<uint8_t>(mixed.bag), static_cast<uint8_t>(mixed.slot), 1);
    }
    if (m_Mix.Update(m_nX, m_nY) != 0) {
        RequestMix();
        return 1;
    }
    // While an item of the window's own is dragged, the inventory's pick is not followed.
    if (m_DragIndex == kNoDrag) {
        m_PickedBag = inventory->m_DragBag;
        m_PickedSlot = inventory->m_DragSlot;
    }
    // An item that was moved in the inventory no longer lies where its slot says. One slot is
    // cleared per frame and the record stays set, so the next frame looks at the others; it is
    // dropped when no slot matches.
    if (game.m_LastItemMove.set != 0) {
        for (int i = 0; i < kSlotCount; ++i) {
            if (NamedByLastMove(m_Slots[i])) {
                ClearSlot(i);
                ClearPicks(inventory);
                return 1;
            }
        }
        game.m_LastItemMove.set = 0;
    }

    if (FreshLeft()) {
        const int32_t under = SlotUnderMouse(m_Slots, m_nX, m_nY);
        m_DragIndex = under >= 0 ? under : kNoDrag;
        if (under >= 0) {
            return 1;
        }
    } else if (LeftReleased()) {
        // Letting go outside the slot's own square takes the item out; letting go inside leaves
        // it.
        if (m_DragIndex != kNoDrag && !m_Slots[m_DragIndex].MouseInDropSquare(m_nX, m_nY)) {
            ClearSlot(m_DragIndex);
            ClearPicks(inventory);
            m_DragIndex = kNoDrag;
            return 1;
        }
        if (m_PickedSlot != 255) {
            // The loop ends at the catalyst, so nothing can be dropped on the result slot.
            for (int i = 0; i <= kCatalystSlot; ++i) {
                if (m_Slots[i].MouseInDropSquare(m_nX, m_nY)) {
                    Apply(ClassifyForSlot(m_PickedBag, m_PickedSlot, i), i, m_PickedBag,
                          m_PickedSlot);
                    ClearPicks(inventory);
                    m_DragIndex = kNoDrag;
                    return 1;
                }
            }
        }
        m_DragIndex = kNoDrag;
        // A drop that hits the window but no slot ends the pick here as well. Outside the window
        // only the window's own copy is forgotten, and the inventory keeps its drag.
        if (MouseInWindowRect(*this)) {
            ClearPicks(inventory);
            return 1;
        }
        m_PickedSlot = 255;
    }
    return ProcessDrag() != 0 ? 1 : -1;
}

void CRapisNRapisianMix::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    m_Mix.DrawAt(m_nX, m_nY);
    m_ToolTip.m_bShown = 0;

    for (int i = 0; i < kSlotCount; ++i) {
        ITEM_WORK_SLOT& s = m_Slots[i];
        const int32_t cx = m_nX + s.x, cy = m_nY + s.y;
        // The item may have gone from its place since the last frame; clearing the slot also
        // updates the need and the button.
        if (s.filled != 0 && ItemInfoAtPlace(s.bag, s.slot) == nullptr) {
            ClearSlot(i);
        }
        if (const ITEM_DATA* item = s.Item()) {
            DrawIconWithCount(kWhite, cx, cy, item->type, item->typeId,
                              i == kCatalystSlot ? s.count : 1, 0, 1);
        } else if (i == kCatalystSlot && m_Mode != kNoMode) {
            // An empty catalyst slot shows the wanted catalyst in red with the number needed.
            DrawIconWithCount(kRed, cx, cy, m_CatalystType, m_CatalystTypeId, m_CatalystNeed, 0, 1);
        }
    }

    if (m_pCount) {
        m_pCount->Draw();
    }
    if (m_DragIndex != kNoDrag) {
        DrawDraggedSlot(m_Slots[m_DragIndex]);
    }

    for (int i = 0; i < kSlotCount; ++i) {
        const ITEM_WORK_SLOT& s = m_Slots[i];
        if (!s.MouseInCell(m_nX, m_nY)) {
            continue;
        }
        // The catalyst's tooltip comes from the kind of mix, with 255 for both place values,
        // whether the slot is filled or not.
        if (i == kCatalystSlot && m_Mode != kNoMode) {
            ShowSlotTooltip(m_ToolTip, m_CatalystType, m_CatalystTypeId, 255, 255);
        } else if (const ITEM_DATA* item = s.Item()) {
            ShowSlotTooltip(m_ToolTip, item->type, item->typeId, s.bag, s.slot);
        }
        break;
    }
}
