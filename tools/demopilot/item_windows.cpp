#include "tools/demopilot/item_windows.h"

#include <string>

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/view/ui_view.h"
#include "ui/item/emblem_shop.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"
#include "ui/quest/npc_dialogue.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// Frames an item is carried before it is let go.
constexpr int kCarryFrames = 6;
// While another figure stands in front of the NPC: how often the player is sent round it, and
// how far beside it.
constexpr int kWalkRoundFrames = 90;
constexpr float kWalkRoundMetres = 2.5f;
int g_blockedFrames = 0;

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

int32_t ShowItemInBags(Pilot& pilot, const CSheetItemWindow& sheet, uint8_t type,
                       uint8_t typeId) {
    uint8_t bag = 0, slot = 0;
    if (!FindInBags(type, typeId, bag, slot)) {
        return -2;
    }
    return ShowBag(pilot, sheet, bag) ? slot : -1;
}

plat::PointerPosition ViewMiddle(const CUI_View& view) {
    return {static_cast<int32_t>(view.m_Absolute.x + view.m_Area.width / 2),
            static_cast<int32_t>(view.m_Absolute.y + view.m_Area.height / 2)};
}

bool TalkToNpc(Pilot& pilot, uint8_t kind, uint16_t typeId) {
    CGameData& game = g_GameData;
    if (CNpcDialogue* dialogue = OpenDialogue()) {
        if (game.m_NpcType == kind && game.m_DialogueNpcTypeId == typeId) {
            return true;
        }
        pilot.Click(dialogue->m_Buttons[0]);  // another NPC's talk: it ends first
        return false;
    }
    if (game.m_UIMode != 0) {
        return false;  // the talk is opening
    }
    for (auto& [id, npc] : g_WorldMgr.npcs.Items()) {
        if (npc->type != kind || npc->typeId != typeId) {
            continue;
        }
        const plat::math::Vec3 middle{npc->position.x, npc->position.y + npc->titleHeight * 0.5f,
                                      npc->position.z};
        if (!pilot.TurnToward(middle) || npc->inView == 0) {
            return false;
        }
        // A point of the figure that picks this NPC (the chat window or another figure may
        // cover its middle), the higher ones first.
        const std::string wanted = "NPC " + std::to_string(id);
        for (const float height : {0.85f, 0.7f, 0.5f, 0.3f}) {
            plat::PointerPosition on;
            if (Pilot::ScreenPoint({npc->position.x, npc->position.y + npc->titleHeight * height,
                                    npc->position.z},
                                   on) &&
                !Pilot::WindowAt(on) && Pilot::PickAt(on) == wanted) {
                pilot.ClickScreenPoint(on);
                return false;
            }
        }
        // Another figure stands in front of it: the player walks round to its north side.
        if (++g_blockedFrames % kWalkRoundFrames == 1) {
            pilot.ClickWorldPoint(
                {npc->position.x, npc->position.y, npc->position.z + kWalkRoundMetres});
        }
        return false;
    }
    return false;
}

bool EndTalk(Pilot& pilot) {
    CNpcDialogue* dialogue = OpenDialogue();
    if (dialogue == nullptr) {
        return g_GameData.m_UIMode == 0;
    }
    pilot.Click(dialogue->m_Buttons[0]);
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

bool DragEmblemShopAside(Pilot& pilot, ItemDrag& drag, const CEmblemShop& shop,
                         const CSheetItemWindow& sheet) {
    // Below the shop's close button, above its cloak slot.
    constexpr int32_t kGrabY = 40, kGap = 4;
    const int32_t overlap = shop.m_nX + CEmblemShop::kWidth - sheet.m_nX;
    if (overlap <= 0) {
        return true;
    }
    // Left by the overlap, over the dialogue, so that the whole shop stays on the screen; the
    // shop follows the pointer while it is carried, so a drag may leave a strip, which the next
    // one takes.
    const plat::PointerPosition grab{sheet.m_nX + overlap / 2, shop.m_nY + kGrabY};
    drag.Step(pilot, grab, {grab.x - overlap - kGap, grab.y});
    return false;
}

}  // namespace velmor::demopilot
