// The trade corner's shared ways: walking up to someone, clicking an NPC, showing a bag.

#include "tools/demopilot/trade_corner.h"

#include <cmath>
#include <string>

#include "app/render/render_device.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// How near the character walks to another that something stands in front of.
constexpr float kNearestStep = 1.2f;
// How near the character walks to an NPC that something stands in front of.
constexpr float kNpcReach = 2.5f;

// The picking takes a character's box as centred on its position.
constexpr float kFigureMiddle = 0.0f;

void ClickNpcWhere(Pilot& pilot,
                   bool (*wanted)(uint8_t kind, uint16_t typeId, uint8_t wantKind,
                                  uint16_t wantTypeId),
                   uint8_t kind, uint16_t typeId) {
    const CCharacter* me = g_WorldMgr.myCharacter;
    for (auto& [id, entry] : g_WorldMgr.npcs.Items()) {
        if (entry->inView == 0 || entry->unselectable != 0 ||
            !wanted(static_cast<uint8_t>(entry->type), entry->typeId, kind, typeId)) {
            continue;
        }
        const plat::math::Vec3 middle{
            entry->position.x, entry->position.y + entry->titleHeight * 0.5f, entry->position.z};
        plat::PointerPosition on;
        if (!Pilot::ScreenPoint(middle, on) || Pilot::WindowAt(on)) {
            continue;
        }
        // Another NPC or a monster in front would take the click: the character walks up to
        // this one first.
        if (Pilot::PickAt(on) != "NPC " + std::to_string(id) && me != nullptr) {
            pilot.AimAtWorld();
            // Near it (an NPC's body keeps the character a step away), the click goes to it
            // whatever else stands in the picture.
            if (!WalkNear(pilot, *me, middle.x, middle.z, kNpcReach)) {
                return;
            }
        }
        pilot.PointThenPress(on, false);
        return;
    }
    pilot.AimAtWorld();
    pilot.HoldBound(kTurnLeftBinding);
}

}  // namespace

CCharacter* CornerCharacter(uint32_t id) {
    return g_WorldMgr.FindCharacter(id);
}

bool WalkNear(Pilot& pilot, const CCharacter& me, float x, float z, float within) {
    if (std::hypot(me.position[0] - x, me.position[2] - z) <= within) {
        return true;
    }
    pilot.AimAtWorld();
    pilot.WalkToward({x, me.position[1], z});
    return false;
}

void ClickNpcOf(Pilot& pilot, uint8_t kind, uint16_t typeId) {
    ClickNpcWhere(
        pilot,
        [](uint8_t k, uint16_t t, uint8_t wantKind, uint16_t wantTypeId) {
            return k == wantKind && t == wantTypeId;
        },
        kind, typeId);
}

void ClickMerchantNpc(Pilot& pilot) {
    ClickNpcWhere(
        pilot,
        [](uint8_t k, uint16_t t, uint8_t, uint16_t) {
            const NPC_TYPE1* record = k == 1 ? g_GameData.m_NpcFile.GetNpcType1(t) : nullptr;
            return record != nullptr && !record->pairs.empty();
        },
        0, 0);
}

void ClickNpcWithFunction(Pilot& pilot, uint8_t functionType) {
    ClickNpcWhere(
        pilot,
        [](uint8_t k, uint16_t t, uint8_t function, uint16_t) {
            const NPC_TYPE1* record = k == 1 ? g_GameData.m_NpcFile.GetNpcType1(t) : nullptr;
            return record != nullptr && record->functionType == function;
        },
        functionType, 0);
}

bool ShowBagHolding(Pilot& pilot, CSheetItemWindow& sheet, uint8_t type, uint8_t typeId) {
    for (int bag = 1; bag <= sheet_item::kMaxBags && bag < kBagCount; ++bag) {
        for (const ITEM_DATA& item : g_GameData.m_Bags[bag]) {
            if (item.type != type || item.typeId != typeId) {
                continue;
            }
            if (sheet.m_DragBag == bag) {
                return true;
            }
            const sheet_item::Rect tab = sheet_item::TabRect(bag - 1);
            pilot.PointThenPress(
                {sheet.m_nX + (tab.left + tab.right) / 2, sheet.m_nY + (tab.top + tab.bottom) / 2},
                false);
            return false;
        }
    }
    return false;
}

void ClickPlayerFigure(Pilot& pilot, const CCharacter& me, const CCharacter& who) {
    // Turned toward the character, its figure stands in the middle of the view, clear of the
    // chat and the bars at the screen's edges. The click waits for the figure to stand still
    // on the screen (the press follows a frame with the pointer on the same point).
    plat::PointerPosition on;
    if (!FigurePoint(who, on)) {
        pilot.AimAtWorld();
        pilot.TurnToward({who.position[0], who.position[1], who.position[2]});
        return;
    }
    if (Pilot::WindowAt(on)) {
        // Under a window (the chat, low on the left): turned until the figure stands clear.
        pilot.AimAtWorld();
        pilot.HoldBound(on.x < g_nScreenWidth / 2 ? kTurnLeftBinding : kTurnRightBinding);
        return;
    }
    if (Pilot::PickAt(on) != "nothing") {
        // Walked up to it, and something still stands between the camera and the figure: the
        // camera, behind the character, swings round until the line is clear.
        pilot.AimAtWorld();
        if (WalkNear(pilot, me, who.position[0], who.position[2], kNearestStep)) {
            pilot.HoldBound(kTurnLeftBinding);
        }
        return;
    }
    pilot.PointThenPress(on, false);
}

bool FigurePoint(const CCharacter& character, plat::PointerPosition& on) {
    return Pilot::ScreenPoint(
        {character.position[0], character.position[1] + kFigureMiddle, character.position[2]}, on);
}

}  // namespace velmor::demopilot
