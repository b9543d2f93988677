// Drawing a main quick-slot bar: background, buttons, the ten entries with their cool-downs,
// key labels and highlights, the page number, the dragged icon and the tooltip.

#include <string>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "state/game_data.h"
#include "tables/datafile/item_info.h"
#include "ui/character/quick_slot.h"
#include "ui/character/quick_slot_rules.h"
#include "ui/character/slot_effect.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/skill_tooltip.h"
#include "ui/framework/window/slot_overlays.h"
#include "world/world_input.h"

using namespace quick_slot;

namespace {

constexpr int kReuseGroups = 20;
constexpr uint8_t kLapisType = 30;

// The reuse group of a consumable (1..20, larger values count as 20); 0 none.
int ReuseGroup(const ITEM_INFO* info) {
    if (info == nullptr || info->ig == 0) {
        return 0;
    }
    return info->ig > kReuseGroups ? kReuseGroups : info->ig;
}

// The element mark of an item: its own element, else that of its first lapis with one; -1 none.
int ElementMark(const ITEM_DATA& item, const ITEM_INFO* info) {
    if (info != nullptr && info->attrib >= 1 && info->attrib <= 8 && item.type != 100) {
        return info->attrib - 1;
    }
    for (const int32_t code : item.lapis) {
        if (code <= 0) {
            continue;
        }
        const ITEM_INFO* lapis = g_GameData.m_DataFile.GetItemInfo(kLapisType, code);
        if (lapis != nullptr && lapis->attrib >= 1 && lapis->attrib <= 8) {
            return lapis->attrib - 1;
        }
    }
    return -1;
}

}  // namespace

bool CQuickSlotWindow::SlotKeyHeld(int32_t slot) const {
    const int32_t key = KeyOf(slot);
    return key >= 0 && g_bTextInputActive == 0 && !LeftModifierHeld(true) &&
           IsKeyDown(g_Input.m_pKeyboard, key);
}

void CQuickSlotWindow::DrawSlot(int32_t slot) {
    CGameData& game = g_GameData;
    QUICKSLOT_DATA& entry = MainEntry(m_Page, slot);
    int32_t x = 0;
    int32_t y = 0;
    IconPosition(slot, x, y);
    const bool hovered = InSquare(g_Cursor.m_nX, g_Cursor.m_nY, x, y);
    const int32_t labelMode = m_nBar;
    bool label = true;

    if (entry.used != 0 && entry.kind == kSkillKind) {
        const SKILL_DATA* skill =
            entry.reference < game.m_Skills.Size() ? game.m_Skills[entry.reference] : nullptr;
        if (skill == nullptr) {
            ClearEntry(entry);
            return;
        }
        DrawSkillIcon(skill->skillId, skill->level, 0xFFFFFFFFu, x, y);
        if (skill->reuseTime != 0) {
            DrawCooldownOverlay(skill->reuseTime, x, y, skill->reuseLeft);
        }
        label = skill->reuseLeft == 0;
        if (label) {
            DrawQuickSlotKeyLabel(slot, labelMode, x, y);
        }
        if (const CSlotEffect* effects = CurrentSlotEffect()) {
            effects->DrawSkillEffect(skill->skillId, x, y);
        }
        if (hovered) {
            m_ToolTip.m_bShown = 1;
            m_ToolTip.m_wSkillId = skill->skillId;
            m_ToolTip.m_bySkillLevel = skill->level;
            m_HoverItem = false;
        }
    } else if (entry.used != 0 && entry.kind == kBehaviourKind) {
        DrawBehaviorIcon(entry.reference, 0xFFFFFFFFu, x, y);
        DrawQuickSlotKeyLabel(slot, labelMode, x, y);
    } else if (IsItemEntry(entry)) {
        const ITEM_DATA* item = EntryItem(entry);
        if (item == nullptr || item->type == 0) {
            ClearEntry(entry);
            DrawQuickSlotKeyLabel(slot, labelMode, x, y);
            return;
        }
        const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item->type, item->typeId);
        DrawIconWithCount(0xFFFFFFFFu, x, y, item->type, item->typeId, item->count, 0, 1);
        if (IsConsumable(item->type) && ReuseGroup(info) != 0) {
            const int g = ReuseGroup(info) - 1;
            if (game.m_Timings[g] != 0) {
                DrawCooldownOverlay(game.m_Timings[g], x, y, game.m_ItemGroupDelay[g]);
            }
            if (game.m_ItemGroupDelay[g] == 0) {
                DrawQuickSlotKeyLabel(slot, labelMode, x, y);
            }
        } else if (item->type == 42 || item->type == 125) {
            if (game.m_RideReuseDelay != 0) {
                DrawCooldownOverlay(game.m_RideReuseDelay, x, y, game.m_RideReuseRemaining);
            }
            if (game.m_RideReuseRemaining == 0) {
                DrawQuickSlotKeyLabel(slot, labelMode, x, y);
            }
        }
        if (const int mark = ElementMark(*item, info); mark >= 0) {
            DrawSlotOverlay(mark, x, y);
        }
        if (hovered) {
            m_ToolTip.m_bShown = 1;
            m_ToolTip.m_byItemType = item->type;
            m_ToolTip.m_byItemTypeId = item->typeId;
            m_ToolTip.m_nValue1 = static_cast<int32_t>(item->values[1]);
            m_ToolTip.m_nValue2 = static_cast<int32_t>(item->values[2]);
            m_ToolTip.m_nValue3 = static_cast<int32_t>(item->values[3]);
            m_HoverBag = entry.kind;
            m_HoverSlot = static_cast<uint8_t>(entry.reference);
            m_HoverItem = true;
        }
    } else {
        DrawQuickSlotKeyLabel(slot, labelMode, x, y);
        return;
    }

    const bool pressed = hovered && m_fClickTimer > 0.0f &&
                         (g_Input.m_nLButton == kButtonPressed || g_Input.m_nLButton == kButtonHeld);
    if (pressed || SlotKeyHeld(slot)) {
        DrawColorRect(kPressHighlight, x, y, 32, 32);
    }
}

void CQuickSlotWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_ToolTip.m_bShown = 0;
    m_HoverItem = false;
    m_Backgrounds[m_bVertical != 0 ? 1 : 0].Draw(m_nX, m_nY);
    const bool vertical = m_bVertical != 0;
    const bool last = m_nBar == 2;
    const bool shown[kButtonCount] = {
        !vertical, !vertical, !vertical && m_NextBarShown == 0 && !last,
        !vertical && m_NextBarShown != 0 && !last, !vertical, vertical, vertical,
        vertical && m_NextBarShown == 0 && !last, vertical && m_NextBarShown != 0 && !last,
        vertical};
    for (int i = 0; i < kButtonCount; ++i) {
        if (shown[i]) {
            m_Buttons[i].DrawAt(m_nX, m_nY);
        }
    }
    for (int32_t slot = 0; slot < kQuickSlotsPerPage; ++slot) {
        DrawSlot(slot);
    }
    CRenderDevice::Get().DrawTextColor(m_nX + (vertical ? 19 : 8), m_nY + (vertical ? 5 : 17),
                                       0xFFFFFFFFu, "%d", m_Page + 1);

    if (m_DragSlot != kNoSlot) {
        if (SlotAt(g_Cursor.m_nX, g_Cursor.m_nY) != m_DragSlot) {
            m_fClickTimer = 0.0f;
        }
        const QUICKSLOT_DATA& picked = MainEntry(m_DragPage, m_DragSlot);
        if (m_fClickTimer == 0.0f && m_bLocked == 0 && picked.used != 0) {
            const int32_t x = g_Cursor.m_nX - 16;
            const int32_t y = g_Cursor.m_nY - 16;
            if (picked.kind == kSkillKind) {
                const CGameData& game = g_GameData;
                if (const SKILL_DATA* skill = picked.reference < game.m_Skills.Size()
                                                  ? game.m_Skills[picked.reference]
                                                  : nullptr) {
                    DrawSkillIcon(skill->skillId, skill->level, kDraggedIcon, x, y);
                }
            } else if (picked.kind == kBehaviourKind) {
                DrawBehaviorIcon(picked.reference, kDraggedIcon, x, y);
            } else if (const ITEM_DATA* item = EntryItem(picked)) {
                DrawIconWithCount(kDraggedIcon, x, y, item->type, item->typeId, item->count, 0, 1);
            }
        }
        m_bFront = 0;
        return;
    }
    m_bFront = m_ToolTip.m_bShown != 0 ? 1 : 0;
    if (m_ToolTip.m_bShown == 0) {
        return;
    }
    if (m_HoverItem) {
        ShowItemTooltip(&m_ToolTip, 0, m_HoverBag, m_HoverSlot, -1, 0, nullptr);
    } else {
        ShowSkillTooltipAtMouse(m_ToolTip);
    }
}
