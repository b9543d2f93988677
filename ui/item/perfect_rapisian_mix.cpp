/*
 * Runs the window that takes a stack of lapisians and asks the server to mix them. Build loads the
 * level table and tells the inventory which item calls the window; OnNotice then opens it or
 * places an item, and HandleInput takes items dragged from the inventory. Both ways in pass
 * through ClassifyLapisian, which leaves the need and the material's type and id in members that
 * the slot, the preview and the request use. The shared UI mode ties it together: Open claims it,
 * and Update closes the window once it has changed.
 */
#include "ui/item/perfect_rapisian_mix.h"

#include <algorithm>

#include "app/render/render_device.h"
#include "net/requests/npc_requests.h"
#include "state/chat_lines.h"
#include "state/combat_rules.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/item_icon.h"
#include "ui/item/mixing_window.h"

using namespace item_work;

namespace {

// Notice kinds: 12 and 2 are received in OnNotice, 14 is sent from Build.
constexpr int32_t kOpenNotice = 12;
constexpr int32_t kPlaceNotice = 2;
constexpr int32_t kCallItemNotice = 14;
constexpr int32_t kRefusedLine = 494, kTooFewLine = 511, kExplanationLine = 510;
constexpr int32_t kCancelCaption = 12005, kMixCaption = 12097;
constexpr int32_t kButtonWidth = 67, kButtonHeight = 28;
constexpr int32_t kCancelX = 337, kMixX = 266, kButtonY = 208;
constexpr int32_t kCloseX = 392, kCloseY = 2, kCloseSize = 22;
constexpr int32_t kSlotPositions[2][2] = {{320, 22}, {320, 129}};
constexpr uint8_t kLapisianType = 95;
constexpr int32_t kNoWindowKind = 63;
constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000;

// A range of MAXLEVEL type ids from `start` of the item type.
int32_t LevelInRange(int32_t rangeType, int32_t start, int32_t maxLevel, uint8_t type,
                     uint8_t typeId) {
    const int64_t id = typeId;
    // Widened to 64 bits because start and maxLevel come from the file and their sum could
    // overflow. With start 10 and maxLevel 5, ids 10 to 14 give levels 1 to 5, and 15 gives 0.
    if (rangeType != type || id < start || id >= int64_t{start} + maxLevel) {
        return 0;
    }
    return static_cast<int32_t>(id - start + 1);
}

// Modes 12..130 whose window takes the item hand-overs keep this window shut (its own included).
bool ModeHasWindow(int32_t mode) {
    return mode - 12 >= 0 && mode - 12 <= 118 && GetSlotNoticeKind(mode) != kNoWindowKind;
}

}  // namespace

CPerfectRapisianMixWindow::CPerfectRapisianMixWindow() {
    Build();
}

CPerfectRapisianMixWindow::~CPerfectRapisianMixWindow() {
    m_Sprites.Clear();
}

void CPerfectRapisianMixWindow::Build() {
    m_nX = g_nScreenWidth / 2 - kWidth / 2;
    m_nY = g_nScreenHeight / 2 - 122;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_Sprites.Clear();
    m_Sprites.Add("PerfectRapisian/Bg", 0, 0, 0);
    m_Sprites.Add("PerfectRapisian/text/MainTitle", 0, 11, 1);
    m_Sprites.Add("PerfectRapisian/text/01", 272, 58, 1);
    m_Sprites.Add("PerfectRapisian/text/02", 272, 164, 1);
    m_Cancel.CreateDesign(kButtonHeight, kCancelX, kButtonY, kButtonWidth, GetMsg(kCancelCaption),
                          0);
    m_Mix.CreateDesign(kButtonHeight, kMixX, kButtonY, kButtonWidth, GetMsg(kMixCaption), 1);
    // Three states side by side in quarters of the image.
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    for (int i = 0; i < CButton::kStateCount; ++i) {
        // States 0, 1 and 2 start at 0, 0.25 and 0.5; any later state reuses the first quarter.
        const float left = 0.25f * static_cast<float>(std::min(i, 2));
        rects[i] = {i < 3 ? left : 0.0f, i < 3 ? left + 0.25f : 0.25f, 0.0f, 1.0f};
    }
    m_Close.CreateFromUV(kCloseSize, m_nX, m_nY, kCloseX, kCloseY, kCloseSize, nullptr,
                         "Common/button/close.tga", kButtonPush, rects);
    m_Explanation.Clear();
    m_Explanation.Create(m_nX, m_nY, 20, 60, 210, CStaticText::kAllLines, 255);
    m_Explanation.m_nLineHeight = 16;
    m_Explanation.SetText(GetMsg(kExplanationLine));

    // When the file cannot be read the notice is not sent, and the empty lists make
    // ClassifyLapisian refuse every lapisian.
    if (LoadPerfectMixData(m_Data)) {
        // From now on the inventory opens this window when the call item is used.
        PushSlotNotice(kInventoryWindow, kCallItemNotice, m_Data.callType, m_Data.callTypeId, 0, 0);
    }
    for (int i = 0; i < 2; ++i) {
        m_Slots[i].x = kSlotPositions[i][0];
        m_Slots[i].y = kSlotPositions[i][1];
    }
    m_bShown = 0;
}

// Besides returning the level, this remembers the material in m_ResultType and m_ResultTypeId.
// They hold the lapisian put in, not the outcome; Draw adds 1 to the id for the preview. Ranges
// are tried in file order, weapon before armor, and no match sets both to 255 and returns 0.
int32_t CPerfectRapisianMixWindow::FindMaterialLevel(uint8_t type, uint8_t typeId) {
    for (const PRU_MATERIAL_RANGE& range : m_Data.ranges) {
        int32_t level =
            LevelInRange(range.weaponType, range.weaponStart, m_Data.maxLevel, type, typeId);
        if (level == 0) {
            level = LevelInRange(range.armorType, range.armorStart, m_Data.maxLevel, type, typeId);
        }
        if (level != 0) {
            m_ResultType = type;
            m_ResultTypeId = typeId;
            return level;
        }
    }
    m_ResultType = m_ResultTypeId = 255;
    return 0;
}

CPerfectRapisianMixWindow::Classification CPerfectRapisianMixWindow::ClassifyLapisian(
    uint8_t bag, uint8_t slot, int32_t index) {
    // Has to come first, as the item at this place is dereferenced below without a check.
    if (ItemInfoAtPlace(bag, slot) == nullptr) {
        return kNoInfo;
    }
    if (index != kMaterialSlot) {
        return kIgnored;
    }
    const ITEM_DATA& item = *ItemAtPlace(bag, slot);
    if (item.type != kLapisianType) {
        return kRefused;
    }
    const int32_t level = FindMaterialLevel(kLapisianType, item.typeId);
    if (level == 0 || level > m_Data.maxLevel) {
        return kRefused;
    }
    // Takes the first group in file order that the level reaches, so the file has to list the
    // highest group first. With lowest levels 7, 4 and 1, level 5 takes the group of 4; in rising
    // order the group of 1 would catch it.
    const auto group =
        std::find_if(m_Data.groups.begin(), m_Data.groups.end(),
                     [level](const PRU_LEVEL_GROUP& g) { return g.lowestLevel <= level; });
    if (group == m_Data.groups.end() || group->need == 0) {
        return kRefused;
    }
    // The game state counts up to 255 at once; a larger need is compared with the whole total.
    uint16_t total = 0;
    // Clamped before narrowing, since 300 would wrap to 44. A need of 300 asks for 255 and is then
    // checked against the total.
    const auto asked = static_cast<uint8_t>(std::clamp(group->need, 1, 255));
    const bool held = g_GameData.HasItemCount(total, kLapisianType, item.typeId, asked);
    if (!held || (group->need > 255 && total < group->need)) {
        return kTooFew;
    }
    // Written only on acceptance, so a refused item does not disturb the need of one already
    // placed.
    m_Need = group->need;
    return kAccept;
}

void CPerfectRapisianMixWindow::Refuse(Classification result) {
    if (result == kTooFew) {
        AddSystemChatLine(kTooFewLine, 13, 54);
    } else if (result != kIgnored && result != kAccept) {
        // An item without information gets the same line as an unsuitable one; ignored and
        // accepted results stay silent.
        AddSystemChatLine(kRefusedLine, 13, 54);
    }
}

void CPerfectRapisianMixWindow::PlaceItem(uint8_t bag, uint8_t slot) {
    // Emptied before the check, so a refused item leaves the slot empty. A drop in HandleMouse
    // checks first and keeps the old material on refusal.
    ClearSlot(kMaterialSlot);
    const Classification result = ClassifyLapisian(bag, slot, kMaterialSlot);
    if (result != kAccept) {
        Refuse(result);
        return;
    }
    ITEM_WORK_SLOT& s = m_Slots[kMaterialSlot];
    s.Fill(bag, slot);
    s.count = m_Need;
}

void CPerfectRapisianMixWindow::SetSlot(int32_t index, uint8_t bag, uint8_t slot, int32_t count) {
    // A new material makes the shown result outdated, so it is cleared too. The target slot itself
    // is not released here: callers clear it first, or the lock on its former item would remain.
    if (index != kResultSlot) {
        ClearSlot(kResultSlot);
    }
    ITEM_WORK_SLOT& s = m_Slots[index];
    s.Fill(bag, slot);
    s.count = count;
    LockInInventory(bag, slot);
}

void CPerfectRapisianMixWindow::ClearSlot(int32_t index) {
    ITEM_WORK_SLOT& s = m_Slots[index];
    // The unlock needs the stored bag and slot, so it precedes s.Clear(). An already empty slot
    // unlocks nothing.
    if (s.filled != 0) {
        UnlockInInventory(s.bag, s.slot);
    }
    if (index == kResultSlot) {
        g_GameData.m_MixedSlot.flag = 0;
    }
    s.Clear();
}

void CPerfectRapisianMixWindow::Open(int32_t bag, int32_t slot) {
    m_bShown = 1;
    // Update closes the window whenever this mode is not set.
    g_GameData.m_UIMode = kMode;
    // Kept because both the closing notice and the mix request name the call item's place.
    m_CallBag = bag;
    m_CallSlot = slot;
    PushSlotNotice(kInventoryWindow, 0, bag, slot, 0, 0);
}

void CPerfectRapisianMixWindow::Close() {
    PushSlotNotice(kInventoryWindow, 1, m_CallBag, m_CallSlot, 0, 0);
    ClearSlot(kMaterialSlot);
    ClearSlot(kResultSlot);
    g_GameData.m_UIMode = 0;
    m_bShown = 0;
    g_GameData.m_MixedSlot.flag = 0;
}

void CPerfectRapisianMixWindow::OnNotice(SLOT_NOTICE notice) {
    if (notice.kind == kPlaceNotice) {
        // Tested with the full values before they are narrowed to bytes; an empty place is ignored
        // and the slot keeps its content.
        if (ItemAtPlace(notice.value1, notice.value2) != nullptr) {
            PlaceItem(static_cast<uint8_t>(notice.value1), static_cast<uint8_t>(notice.value2));
        }
        return;
    }
    if (notice.kind != kOpenNotice || ModeHasWindow(g_GameData.m_UIMode)) {
        return;
    }
    if (notice.value1 == 1) {
        Open(notice.value2, notice.value3);
        return;
    }
    // Closed from outside (the mix failed): the slots keep what they show.
    m_bShown = notice.value1;
    g_GameData.m_UIMode = 0;
    PushSlotNotice(kInventoryWindow, 1, m_CallBag, m_CallSlot, 0, 0);
    // The inventory gets its items back although the slots stay filled.
    for (const ITEM_WORK_SLOT& s : m_Slots) {
        if (s.filled != 0) {
            UnlockInInventory(s.bag, s.slot);
        }
    }
}

void CPerfectRapisianMixWindow::ClearPicks(CSheetItem* inventory) {
    // Both sides forget the pick; if the inventory kept its drag slot, HandleMouse would copy it
    // back on the next call.
    inventory->m_DragSlot = 255;
    m_PickedSlot = 255;
}

// Returns 0 while hidden, 1 when the input was used or the mouse is over the window, and -1 when
// the window is shown but has no use for it.
int32_t CPerfectRapisianMixWindow::HandleInput(CSheetItem* inventory) {
    if (m_bShown == 0) {
        return 0;
    }
    if (inventory == nullptr) {
        return -1;
    }
    // The slots come before ProcessDrag, so a press on a slot starts an item drag and does not
    // move the window.
    if (HandleMouse(inventory) == 1 || ProcessDrag() != 0 || MouseInWindowRect(*this)) {
        return 1;
    }
    return -1;
}

int32_t CPerfectRapisianMixWindow::HandleMouse(CSheetItem* inventory) {
    // Mirrors the inventory's drag until one of this window's own slots is being dragged, so the
    // release below knows which item was carried.
    if (m_DragIndex == kNoDrag) {
        m_PickedBag = inventory->m_DragBag;
        m_PickedSlot = inventory->m_DragSlot;
    }
    if (g_Input.m_nLButton == kButtonPressed) {
        // Only the first frame of a press picks a slot; holding the button changes nothing.
        if (g_Input.m_nPrevLButton != kButtonUp) {
            return 0;
        }
        const int32_t under = SlotUnderMouse(m_Slots, m_nX, m_nY);
        m_DragIndex = under >= 0 ? under : kNoDrag;
        return under >= 0 ? 1 : 0;
    }
    if (!LeftReleased()) {
        return 0;
    }
    // A slot dragged off its own square is emptied, which also unlocks the item in the inventory.
    if (m_DragIndex != kNoDrag && !m_Slots[m_DragIndex].MouseInDropSquare(m_nX, m_nY)) {
        ClearSlot(m_DragIndex);
        ClearPicks(inventory);
        m_DragIndex = kNoDrag;
        return 1;
    }
    if (m_PickedSlot != 255 && m_Slots[kMaterialSlot].MouseInDropSquare(m_nX, m_nY)) {
        const uint8_t bag = m_PickedBag, slot = m_PickedSlot;
        const Classification result = ClassifyLapisian(bag, slot, kMaterialSlot);
        if (result == kAccept) {
            // The old material is released only now that the new one is accepted, and before
            // SetSlot overwrites its place.
            ClearSlot(kMaterialSlot);
            SetSlot(kMaterialSlot, bag, slot, m_Need);
        } else {
            Refuse(result);
        }
        ClearPicks(inventory);
        m_DragIndex = kNoDrag;
        return 1;
    }
    m_DragIndex = kNoDrag;
    // A release elsewhere on the window cancels the inventory's drag. Outside it only this
    // window's copy is forgotten, leaving the inventory's drag to be handled there.
    if (MouseInWindowRect(*this)) {
        ClearPicks(inventory);
        return 1;
    }
    m_PickedSlot = 255;
    return 0;
}

int CPerfectRapisianMixWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    if (g_GameData.m_UIMode != kMode) {
        Close();
        return 1;
    }
    // Set before the button's own update, so a click cannot count while the material slot is
    // empty.
    m_Mix.m_bEnabled = m_Slots[kMaterialSlot].filled != 0 ? 1 : 0;
    if (m_Cancel.Update(m_nX, m_nY) != 0) {
        Close();
        return 1;
    }
    if (m_Mix.Update(m_nX, m_nY) != 0) {
        // The request names the call item's place and the lapisian's type and id; neither the
        // lapisian's place nor the needed count is sent.
        const uint8_t values[4] = {static_cast<uint8_t>(m_CallBag),
                                   static_cast<uint8_t>(m_CallSlot), m_ResultType, m_ResultTypeId};
        SendLapisMix_Op080E(values);
        Close();
        return 1;
    }
    if (m_Close.Update(m_nX, m_nY) != 0) {
        Close();
        return 1;
    }
    for (const CButton* button : {&m_Cancel, &m_Mix, &m_Close}) {
        // A button under the mouse counts as handled even without a click.
        if (button->HitTest(1) != 0) {
            return 1;
        }
    }
    return 0;
}

void CPerfectRapisianMixWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    m_Cancel.DrawAt(m_nX, m_nY);
    m_Mix.DrawAt(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    m_ToolTip.m_bShown = 0;

    for (int32_t i = 0; i < 2; ++i) {
        ITEM_WORK_SLOT& s = m_Slots[i];
        const ITEM_DATA* item = s.Item();
        if (s.filled == 0) {
            continue;
        }
        if (item == nullptr || ItemInfoAtPlace(s.bag, s.slot) == nullptr) {
            // The item is gone: the slot lets it go without a word to the inventory.
            s.Clear();
            return;
        }
        // The material shows the number the mix needs, not the size of the stack.
        DrawIconWithCount(kWhite, m_nX + s.x, m_nY + s.y, item->type, item->typeId,
                          i == kMaterialSlot ? s.count : 1, 0, 1);
    }
    const ITEM_WORK_SLOT& material = m_Slots[kMaterialSlot];
    const ITEM_WORK_SLOT& result = m_Slots[kResultSlot];
    // Until a result exists, its cell previews the next id in red: a material with id 20 shows 21.
    if (material.filled != 0 && result.filled == 0) {
        DrawIconWithCount(kRed, m_nX + result.x, m_nY + result.y, m_ResultType,
                          static_cast<uint8_t>(m_ResultTypeId + 1), 1, 0, 1);
    }
    m_Explanation.Draw(m_nX, m_nY, 0);

    if (m_DragIndex != kNoDrag) {
        DrawDraggedSlot(m_Slots[m_DragIndex]);
    }

    for (int32_t i = 0; i < 2; ++i) {
        const ITEM_WORK_SLOT& s = m_Slots[i];
        if (!s.MouseInCell(m_nX, m_nY)) {
            continue;
        }
        // A real item takes precedence; an empty result cell describes the previewed id instead,
        // and an empty material cell shows nothing.
        if (const ITEM_DATA* item = s.Item()) {
            ShowSlotTooltip(m_ToolTip, item->type, item->typeId, 255, 255);
        } else if (const ITEM_DATA* lapisian = material.Item(); i == kResultSlot && lapisian) {
            ShowSlotTooltip(m_ToolTip, lapisian->type, static_cast<uint8_t>(lapisian->typeId + 1),
                            255, 255);
        }
    }
}
