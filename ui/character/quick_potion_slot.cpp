// The potion quick slots: settings, input, use, drops and drawing.

#include "ui/character/quick_potion_slot.h"

#include <algorithm>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tables/datafile/item_info.h"
#include "tables/text/system_message.h"
#include "ui/character/quick_slot_rules.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/slot_overlays.h"
#include "world/world_input.h"

using namespace quick_slot;

namespace {

constexpr int kKeys[kPotionSlots] = {44, 45, 46};
constexpr int kReuseGroups = 20;

bool KeyPressed(int key) {
    return IsKeyPressed(g_Input.m_pKeyboard, key);
}

void Record(QUICKSLOT_DATA& entry) {
    if (const ITEM_DATA* item = EntryItem(entry)) {
        entry.itemType = item->type;
        entry.itemTypeId = item->typeId;
    }
}

}  // namespace

CQuickPotionSlotWindow::CQuickPotionSlotWindow() {
    m_strName = "QuickPotionSlot";
    ApplyLayout();
    m_nX = 548;
    m_nY = 81;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_Background.Load("data/interface", "Slot/QuickPotion.tga", 128, 64);
    m_DragSlot = kNoSlot;
    LoadSettings();
    ClampToScreen();
}

CQuickPotionSlotWindow::~CQuickPotionSlotWindow() {
    m_Background.Release();
    SaveSettings();
}

void CQuickPotionSlotWindow::SetCurrentLayout() {
    m_SlotOrigin[0] = 8.0f;
    m_SlotOrigin[1] = 7.0f;
}

void CQuickPotionSlotWindow::LoadSettings() {
    LoadPositionFromIni("QUICKSLOTPOTION_POS_X", "QUICKSLOTPOTION_POS_Y", 1);
}

void CQuickPotionSlotWindow::SaveSettings() {
    SavePositionToIni("QUICKSLOTPOTION_POS_X", "QUICKSLOTPOTION_POS_Y");
}

const char* CQuickPotionSlotWindow::FirstKeyLetter() {
    switch (g_Settings.LOGIN.LANGUAGE) {
        case 1:
            return "Y";
        case 2:
            return "W";
        default:
            return "Z";
    }
}

int32_t CQuickPotionSlotWindow::SlotAt(int32_t x, int32_t y) const {
    for (int32_t i = 0; i < kPotionSlots; ++i) {
        const auto sx = static_cast<int32_t>(static_cast<float>(m_nX) + m_SlotOrigin[0]) + 40 * i;
        const auto sy = static_cast<int32_t>(static_cast<float>(m_nY) + m_SlotOrigin[1]);
        if (InSquare(x, y, sx, sy)) {
            return i;
        }
    }
    return -1;
}

bool CQuickPotionSlotWindow::FindItem(QUICKSLOT_DATA& entry, int32_t type, int32_t typeId) {
    for (int bag = 1; bag <= kLastBagKind; ++bag) {
        for (int slot = 0; slot < kBagSlots; ++slot) {
            const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
            if (item.type != 0 && item.type == type && item.typeId == typeId) {
                entry.used = 1;
                entry.kind = static_cast<uint8_t>(bag);
                entry.reference = static_cast<uint16_t>(slot);
                entry.itemType = item.type;
                entry.itemTypeId = item.typeId;
                return true;
            }
        }
    }
    return false;
}

int CQuickPotionSlotWindow::UseSlot(int32_t slot) {
    if (g_GameData.IsMovementLocked()) {
        Say(487, kRefusalChat);
        return kRefuse;
    }
    if (slot < 0 || slot >= kPotionSlots) {
        return kRefuse;
    }
    QUICKSLOT_DATA& entry = g_GameData.m_PotionSlots[slot];
    const ITEM_DATA* item = EntryItem(entry);
    if (item == nullptr) {
        return kRefuse;
    }
    m_LastUsedType = item->type;
    m_LastUsedTypeId = item->typeId;
    if (RefusedInDungeon(*item)) {
        return kRefuse;
    }
    if (!IsConsumable(item->type)) {
        return kDone;
    }
    return UseConsumable(entry.kind, static_cast<uint8_t>(entry.reference), *item);
}

int CQuickPotionSlotWindow::TryUse(int32_t slot) {
    const uint32_t now = plat::Milliseconds();
    if (now < m_NextUseTick || UseSlot(slot) == 0) {
        return 0;
    }
    m_NextUseTick = now + kUsePauseMs;
    return 1;
}

int CQuickPotionSlotWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    m_bLocked = g_Settings.VIDEO.SKILLWNDLOCK != 0 ? 1 : 0;
    if (OwnCharacterDown()) {
        return ProcessDrag();
    }
    if (m_fClickTimer != 0.0f) {
        m_fClickTimer = std::max(0.0f, m_fClickTimer - g_fFrameElapsedTime);
    }
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    if (m_DragSlot != kNoSlot && SlotAt(mx, my) != m_DragSlot) {
        m_fClickTimer = 0.0f;
    }
    // Alt is no modifier for these keys.
    if (g_bTextInputActive == 0 && !LeftModifierHeld(false)) {
        int32_t fired = -1;
        for (int32_t i = 0; i < kPotionSlots; ++i) {
            if (KeyPressed(kKeys[i])) {
                fired = i;
            }
        }
        if (fired >= 0 && TryUse(fired) != 0) {
            return 1;
        }
    }
    const bool inside = MouseInWindow(m_nX, m_nY, m_nWidth, m_nHeight);
    if (FreshRightPress()) {
        if (const int32_t slot = SlotAt(mx, my); slot >= 0 && TryUse(slot) != 0) {
            return 1;
        }
    }
    if (m_DragSlot == kNoSlot) {
        if (FreshLeftPress()) {
            const int32_t slot = SlotAt(mx, my);
            if (slot >= 0 && g_GameData.m_PotionSlots[slot].used != 0) {
                m_DragSlot = static_cast<uint8_t>(slot);
                m_fClickTimer = kClickTime;
                return 1;
            }
        }
        return ProcessDrag();
    }
    if (!LeftReleased()) {
        return ProcessDrag();
    }
    const uint8_t pickedSlot = m_DragSlot;
    m_DragSlot = kNoSlot;
    QUICKSLOT_DATA& picked = g_GameData.m_PotionSlots[pickedSlot];
    if (!inside) {
        // Dropped onto nothing, lock or not.
        ClearEntry(picked);
        return 1;
    }
    const int32_t slot = SlotAt(mx, my);
    if (slot == pickedSlot) {
        if (m_fClickTimer > 0.0f) {
            UseSlot(slot);
        }
    } else if (slot >= 0) {
        QUICKSLOT_DATA& target = g_GameData.m_PotionSlots[slot];
        TakeEntry(target, picked);
        target.itemType = picked.itemType;
        target.itemTypeId = picked.itemTypeId;
        ClearEntry(picked);
    }
    return 1;
}

bool CQuickPotionSlotWindow::DropSlotEntry(int32_t page, int32_t slot) {
    if (slot == kNoSlot || !LeftReleased()) {
        return false;
    }
    m_fClickTimer = 0.0f;
    m_DragSlot = kNoSlot;
    if (!MouseInWindow(m_nX, m_nY, m_nWidth, m_nHeight)) {
        return false;
    }
    const int32_t target = SlotAt(g_Cursor.m_nX, g_Cursor.m_nY);
    if (target < 0 || page < 0 || page >= kQuickSlotPages || slot < 0 ||
        slot >= kQuickSlotsPerPage) {
        return true;
    }
    QUICKSLOT_DATA& source = MainEntry(page, slot);
    const ITEM_DATA* item = EntryItem(source);
    if (item == nullptr || !IsConsumable(item->type)) {
        return true;
    }
    QUICKSLOT_DATA& entry = g_GameData.m_PotionSlots[target];
    entry.used = source.used;
    entry.kind = source.kind;
    entry.reference = source.reference;
    Record(entry);
    ClearEntry(source);
    return true;
}

bool CQuickPotionSlotWindow::DropSheetEntry(int32_t bag, int32_t slot) {
    if (bag < 0 || bag > kLastBagKind || !AcceptsSheetEntry(bag, slot) || !LeftReleased()) {
        return false;
    }
    m_fClickTimer = 0.0f;
    m_DragSlot = kNoSlot;
    if (!MouseInWindow(m_nX, m_nY, m_nWidth, m_nHeight)) {
        return false;
    }
    const int32_t target = SlotAt(g_Cursor.m_nX, g_Cursor.m_nY);
    if (target < 0 || !IsConsumable(g_GameData.m_Bags[bag][slot].type)) {
        return true;
    }
    QUICKSLOT_DATA& entry = g_GameData.m_PotionSlots[target];
    entry.used = 1;
    entry.kind = static_cast<uint8_t>(bag);
    entry.reference = static_cast<uint16_t>(slot);
    Record(entry);
    return true;
}

void CQuickPotionSlotWindow::DrawSlot(int32_t slot) {
    CGameData& game = g_GameData;
    QUICKSLOT_DATA& entry = game.m_PotionSlots[slot];
    if (entry.used == 0) {
        return;
    }
    const ITEM_DATA* item = EntryItem(entry);
    // Restock: a stack used up from here is replaced by the next stack of the same item.
    if (item == nullptr || item->type == 0) {
        ClearEntry(entry);
        if (m_LastUsedType >= 0) {
            FindItem(entry, m_LastUsedType, m_LastUsedTypeId);
        }
        m_LastUsedType = -1;
        m_LastUsedTypeId = -1;
        item = EntryItem(entry);
    }
    // Follow the item when it was moved to another place.
    if (item == nullptr || item->type != entry.itemType || item->typeId != entry.itemTypeId) {
        const uint32_t type = entry.itemType;
        const uint32_t typeId = entry.itemTypeId;
        ClearEntry(entry);
        if (!FindItem(entry, static_cast<int32_t>(type), static_cast<int32_t>(typeId))) {
            return;
        }
        item = EntryItem(entry);
    }
    const int32_t x = static_cast<int32_t>(static_cast<float>(m_nX) + m_SlotOrigin[0]) + 40 * slot;
    const int32_t y = static_cast<int32_t>(static_cast<float>(m_nY) + m_SlotOrigin[1]);
    DrawIconWithCount(0xFFFFFFFFu, x, y, item->type, item->typeId, item->count, 0, 1);
    const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item->type, item->typeId);
    if (info != nullptr && info->ig != 0 && IsConsumable(item->type)) {
        const int g = std::min<int>(info->ig, kReuseGroups) - 1;
        if (game.m_Timings[g] != 0) {
            DrawCooldownOverlay(game.m_Timings[g], x, y, game.m_ItemGroupDelay[g]);
        }
    }
    const bool hovered = InSquare(g_Cursor.m_nX, g_Cursor.m_nY, x, y);
    if (hovered) {
        m_ToolTip.m_bShown = 1;
        m_ToolTip.m_byItemType = item->type;
        m_ToolTip.m_byItemTypeId = item->typeId;
        m_ToolTip.m_nValue1 = static_cast<int32_t>(item->values[1]);
        m_ToolTip.m_nValue2 = static_cast<int32_t>(item->values[2]);
        m_ToolTip.m_nValue3 = static_cast<int32_t>(item->values[3]);
        m_HoverBag = entry.kind;
        m_HoverSlot = static_cast<uint8_t>(entry.reference);
    }
    const bool pressed = hovered && m_fClickTimer > 0.0f &&
                         (g_Input.m_nLButton == kButtonPressed || g_Input.m_nLButton == kButtonHeld);
    const bool keyHeld = g_bTextInputActive == 0 && !LeftModifierHeld(false) &&
                         IsKeyDown(g_Input.m_pKeyboard, kKeys[slot]);
    if (pressed || keyHeld) {
        DrawColorRect(kPressHighlight, x, y, 32, 32);
    }
}

void CQuickPotionSlotWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_ToolTip.m_bShown = 0;
    m_Background.Draw(m_nX, m_nY);
    CRenderDevice& device = CRenderDevice::Get();
    const char* letters[kPotionSlots] = {FirstKeyLetter(), "X", "C"};
    for (int32_t i = 0; i < kPotionSlots; ++i) {
        device.DrawTextColor(m_nX + 30 + 40 * i, m_nY + 28, 0xFFFFFFFFu, "%s", letters[i]);
    }
    for (int32_t i = 0; i < kPotionSlots; ++i) {
        DrawSlot(i);
    }
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    if (m_DragSlot != kNoSlot) {
        if (SlotAt(mx, my) != m_DragSlot) {
            m_fClickTimer = 0.0f;
        }
        const ITEM_DATA* item = EntryItem(g_GameData.m_PotionSlots[m_DragSlot]);
        if (m_fClickTimer == 0.0f && item != nullptr && item->type != 0) {
            DrawIconWithCount(kDraggedIcon, mx - 16, my - 16, item->type, item->typeId,
                              item->count, 0, 1);
        }
        return;
    }
    if (m_ToolTip.m_bShown != 0) {
        ShowItemTooltip(&m_ToolTip, 0, m_HoverBag, m_HoverSlot, -1, 0, nullptr);
        return;
    }
    if (MouseInWindow(m_nX, m_nY, m_nWidth, m_nHeight)) {
        DrawFrameBox(0, 40, mx - 10, my - 10, 80, 0xFFFFFFFFu);
        m_Hint.Create(mx - 5, my - 5, 0, 0, 80, CStaticText::kAllLines, 255);
        m_Hint.SetText(GetMsg(4995));
        m_Hint.Draw(mx - 5, my - 5, 0);
    }
}
