// The trade corner's shared ways: walking up to someone, clicking an NPC, showing a bag.

#include "tools/demopilot/trade_corner.h"

#include <cmath>
#include <string>

#include "app/render/render_device.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"
#include "ui/quest/target_popup_menu.h"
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

PartStatus CornerPlayerPart::ReachMenuEntry(Pilot& pilot, CCharacter& me, const CornerPlayer& who,
                                            bool opened, const char* openedWhat) {
    CWindowManager* windows = WindowManager();
    CCharacter* player = CornerCharacter(who.id);
    switch (At()) {
        case kWalk:
            if (Late()) {
                return PartStatus::Failed(std::string("the walk up to ") + who.name);
            }
            // Toward where the server shows them, then toward them.
            if (player == nullptr) {
                WalkNear(pilot, me, who.x, who.z, who.within);
            } else if (WalkNear(pilot, me, player->position[0], player->position[2], who.within)) {
                // The character and the camera come to rest before the clicks.
                if (++m_rest > kRestFrames) {
                    GoTo(kTarget);
                }
            }
            return PartStatus::Running();
        case kTarget: {
            if (player == nullptr || Late()) {
                return PartStatus::Failed(std::string(who.name) + " chosen as the target");
            }
            if (me.targetId == who.id) {
                GoTo(kMenu);
            } else {
                ClickPlayerFigure(pilot, me, *player);
            }
            return PartStatus::Running();
        }
        case kMenu: {
            if (player == nullptr || windows == nullptr || Late()) {
                return PartStatus::Failed(std::string("the player menu on ") + who.name);
            }
            // The menu opens at the pointer and closes once the pointer leaves it: after
            // the press the pointer stays put until the menu is there (or a while has gone
            // by, and the press is made again).
            plat::PointerPosition on;
            if (windows->Find(WindowClass::TargetPopupMenu) != nullptr) {
                GoTo(kEntry);
            } else if (me.targetId != who.id) {
                // The choice was lost: chosen again, a few times at most.
                if (++m_chosenAgain > kChosenAgainMost) {
                    return PartStatus::Failed(std::string(who.name) + " to stay chosen");
                }
                m_menuWait = 0;
                GoTo(kTarget);
            } else if (m_menuWait > 0) {
                --m_menuWait;
                pilot.Aim(m_menuAt);
            } else if (FigurePoint(*player, on) && pilot.PointThenPress(on, true)) {
                m_menuAt = on;
                m_menuWait = kMenuWaitFrames;
            }
            return PartStatus::Running();
        }
        default: {
            if (opened) {
                GoTo(kMenuStepsEnd);
                return PartStatus::Running();
            }
            auto* menu = FindWindow<CTargetMenu>(WindowClass::TargetPopupMenu);
            if (Late()) {
                return PartStatus::Failed(openedWhat);
            }
            if (menu != nullptr && menu->m_Entries[who.entry] != 0 && !m_asked) {
                if (who.menuPicture != nullptr && !m_menuShot) {
                    m_menuShot = pilot.ShootOnceSettled(m_menuFrames, who.menuPicture);
                    if (m_menuShot) {
                        SayF("%s's menu at %d, %d: entry %d on row %d", who.name, menu->m_nX,
                             menu->m_nY, who.entry, menu->m_Rows[who.entry]);
                    }
                    return PartStatus::Running();
                }
                m_asked = pilot.PointThenPress(
                    {menu->m_nX + 10 + 35, menu->m_nY + 10 +
                                               CTargetMenu::kRowHeight * menu->m_Rows[who.entry] +
                                               CTargetMenu::kRowHeight / 2},
                    false);
            }
            return PartStatus::Running();
        }
    }
}

}  // namespace velmor::demopilot
