#include "tools/demopilot/item_windows.h"

#include <string>

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/view/ui_view.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"
#include "ui/quest/npc_dialogue.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// Frames an item is carried before it is let go.
constexpr int kCarryFrames = 6;

}  // namespace

bool ShowBag(Pilot& pilot, const CSheetItemWindow& sheet, uint8_t bag) {
    if (sheet.m_DragBag == bag) {
        return true;
    }
    const sheet_item::Rect tab = sheet_item::TabRect(bag - 1);
    pilot.PointThenPress({sheet.m_nX + (tab.left + tab.right) / 2,
                          sheet.m_nY + (tab.top + tab.bottom) / 2},
                         false);
    return false;
}

bool FindInBags(uint8_t type, uint8_t typeId, uint8_t& bag, uint8_t& slot) {
    for (int b = 1; b < kBagCount; ++b) {
        for (int s = 0; s < kBagSlots; ++s) {
            const ITEM_DATA& item = g_GameData.m_Bags[b][s];
            if (item.type == type && item.typeId == typeId && type != 0) {
                bag = static_cast<uint8_t>(b);
                slot = static_cast<uint8_t>(s);
                return true;
            }
        }
    }
    return false;
}

plat::PointerPosition ViewMiddle(const CUI_View& view) {
    return {static_cast<int32_t>(view.m_Absolute.x + view.m_Area.width / 2),
            static_cast<int32_t>(view.m_Absolute.y + view.m_Area.height / 2)};
}

bool TalkToNpc(Pilot& pilot, uint8_t kind, uint16_t typeId) {
    if (OpenDialogue() != nullptr) {
        return true;
    }
    if (g_GameData.m_UIMode != 0) {
        return false;  // the talk is opening
    }
    for (auto& [id, npc] : g_WorldMgr.npcs.Items()) {
        if (npc->type != kind || npc->typeId != typeId) {
            continue;
        }
        const plat::math::Vec3 middle{npc->position.x, npc->position.y + npc->titleHeight * 0.5f,
                                      npc->position.z};
        if (pilot.TurnToward(middle) && npc->inView != 0) {
            pilot.ClickWorldPoint(middle);
        }
        return false;
    }
    return false;
}

void SayEntries() {
    const CNpcDialogue* dialogue = OpenDialogue();
    if (dialogue == nullptr) {
        return;
    }
    std::string line = std::string("talking to ") + dialogue->m_Name + ", entries:";
    for (int32_t i = 1; i <= dialogue->m_nEntryCount; ++i) {
        line += i > 1 ? ", " : " ";
        for (const char16_t unit : dialogue->m_Buttons[i].m_Caption) {
            line += unit < 0x80 ? static_cast<char>(unit) : '?';
        }
    }
    Pilot::Say(line);
}

bool ItemDrag::Step(Pilot& pilot, plat::PointerPosition from, plat::PointerPosition to) {
    ++m_frame;
    if (m_frame == 1) {
        pilot.Aim(from);
        return false;
    }
    if (m_frame == 2) {
        pilot.Aim(from);
        pilot.HoldLeft();
        return false;
    }
    if (m_frame < 3 + kCarryFrames) {
        // Half way first, then at the target, so that the window under it sees the item come.
        pilot.Aim(m_frame < 3 + kCarryFrames / 2
                      ? plat::PointerPosition{(from.x + to.x) / 2, (from.y + to.y) / 2}
                      : to);
        pilot.HoldLeft();
        return false;
    }
    pilot.Aim(to);
    m_frame = 0;
    return true;
}

}  // namespace velmor::demopilot
