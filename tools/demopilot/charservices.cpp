// The character services south of the start: the trainer talked to and its reset entry chosen,
// whose first question is pictured ("stat-reset-ask") and both questions answered OK, until the
// server's reset arrives and the talk is closed; then Ysolde, a player
// standing by them, walked up to and right-clicked, and the menu's inspect row chosen until her
// equipment shows (picture "inspect"), closed by its close button. The inventory the services
// opened beside the dialogue is closed by its key.

#include <algorithm>
#include <cmath>
#include <string>

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/character/inspect_window.h"
#include "ui/character/skill_stat_reset.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/target_popup_menu.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// The trainer: NPC kind 13, type id 1 of the demo's NPC file.
constexpr uint8_t kTrainerKind = 13;
constexpr uint16_t kServiceNpcType = 1;
// Ysolde's object id, and how near the player must stand to inspect her (the window manager
// asks for at most 3.0).
constexpr uint32_t kPartnerId = 910;
constexpr float kInspectReach = 2.5f;
// The inspect row of the target menu.
constexpr int kInspectEntry = 9;

CNpc* ServiceNpc(uint8_t kind) {
    for (auto& [id, entry] : g_WorldMgr.npcs.Items()) {
        if (entry->type == kind && entry->typeId == kServiceNpcType) {
            return entry;
        }
    }
    return nullptr;
}

float Distance(const CCharacter& a, const CCharacter& b) {
    const float dx = a.position[0] - b.position[0];
    const float dy = a.position[1] - b.position[1];
    const float dz = a.position[2] - b.position[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class CharServicesPart final : public RoadPart {
    enum Steps {
        kTrainer,
        kResetAsk,
        kResetConfirm,
        kResetDone,
        kWalkToPartner,
        kPartnerMenu,
        kInspectShown,
        kInspectClose,
        kCloseBag
    };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        CNpcDialogue* dialogue = OpenDialogue();
        CWindow* service = dialogue != nullptr ? dialogue->ServiceWindow() : nullptr;
        auto* reset = dynamic_cast<CSkillStatReset*>(service);
        switch (At()) {
            case kTrainer:
                if (reset != nullptr) {
                    m_resetsBefore = g_GameData.m_StatResetCount;
                    return Next(kResetAsk);
                }
                if (Late()) {
                    return PartStatus::Failed("the trainer's reset");
                }
                Talk(pilot, dialogue, kTrainerKind);
                return Running();
            case kResetAsk:
            case kResetConfirm: {
                const bool ask = At() == kResetAsk;
                ModalMessageBox* box = reset != nullptr ? reset->Box() : nullptr;
                const int32_t wanted = ask ? CSkillStatReset::kStatAsked : CSkillStatReset::kStatConfirmed;
                if (box == nullptr || reset->Step() != wanted) {
                    return Late() ? PartStatus::Failed(ask ? "the reset's question"
                                                           : "the reset's second question")
                                  : Running();
                }
                if (ask && !pilot.ShootOnceSettled(m_frames, "stat-reset-ask")) {
                    return Running();
                }
                if (ask) {
                    SayF("the trainer asks, %u resets left", g_GameData.m_StatResetCount);
                }
                pilot.Click(box->m_First);
                return Next(ask ? kResetConfirm : kResetDone);
            }
            case kResetDone:
                if (g_GameData.m_StatResetCount >= m_resetsBefore) {
                    return Late() ? PartStatus::Failed("the server's stat reset") : Running();
                }
                if (!m_resetSaid) {
                    m_resetSaid = true;
                    SayF("stats reset: %u resets left, STR %u", g_GameData.m_StatResetCount,
                         g_GameData.m_Stat[0]);
                }
                if (dialogue != nullptr) {
                    pilot.Click(dialogue->m_Buttons[0]);
                    return Running();
                }
                return Next(kWalkToPartner);
            case kWalkToPartner:
            case kPartnerMenu:
                return Inspect(pilot, me);
            case kInspectShown: {
                const CCharItemInfo* inspect = InspectWindow();
                if (inspect == nullptr || g_GameData.m_InspectItemCount <= 0) {
                    return Late() ? PartStatus::Failed("Ysolde's equipment") : Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "inspect")) {
                    return Running();
                }
                SayF("inspect window at %d, %d with %d items", inspect->m_nX, inspect->m_nY,
                     g_GameData.m_InspectItemCount);
                return Next(kInspectClose);
            }
            case kInspectClose: {
                auto* inspect = dynamic_cast<CCharItemInfoWindow*>(InspectWindow());
                if (inspect == nullptr) {
                    Pilot::Say("inspect window closed");
                    return Next(kCloseBag);
                }
                if (Late()) {
                    return PartStatus::Failed("the inspect window to close by its button");
                }
                pilot.Click(inspect->CloseButton());
                return Running();
            }
            default:
                return CloseInventoryToPass(pilot, m_toggle, Late());
        }
    }

private:
    static PartStatus Running() { return PartStatus::Running(); }

    PartStatus Next(int step) {
        m_frames = 0;
        GoTo(step);
        return Running();
    }

    static CCharItemInfo* InspectWindow() {
        CWindowManager* windows = WindowManager();
        return windows != nullptr && g_GameData.m_UIMode == 26 ? windows->m_pInspect.get()
                                                                : nullptr;
    }

    // Clicks the NPC until its dialogue opens, then the dialogue's first service entry.
    void Talk(Pilot& pilot, CNpcDialogue* dialogue, uint8_t kind) {
        if (dialogue != nullptr) {
            if (dialogue->m_nEntryCount >= 2 && dialogue->m_Buttons[2].m_fAlpha >= 1.0f) {
                pilot.Click(dialogue->m_Buttons[2]);
            }
            return;
        }
        if (g_GameData.m_UIMode != 0) {
            return;  // the talk is opening
        }
        CNpc* npc = ServiceNpc(kind);
        if (npc == nullptr) {
            return;
        }
        const plat::math::Vec3 middle{npc->position.x, npc->position.y + npc->titleHeight * 0.5f,
                                      npc->position.z};
        if (pilot.TurnToward(middle) && npc->inView != 0) {
            pilot.ClickWorldPoint(middle);
        }
    }

    // Walks up to Ysolde (a click on the ground just north of her), then right-clicks her and
    // chooses the menu's inspect row.
    PartStatus Inspect(Pilot& pilot, const CCharacter& me) {
        CCharacter* partner = g_WorldMgr.FindCharacter(kPartnerId);
        if (Late()) {
            return PartStatus::Failed(
                partner == nullptr ? std::string("Ysolde in view")
                                   : "the inspect row of Ysolde's menu (" +
                                         std::to_string(Distance(me, *partner)) + " m from her, " +
                                         (me.targetId == kPartnerId ? "chosen" : "not chosen") +
                                         ")");
        }
        if (partner == nullptr || partner->name.empty()) {
            pilot.AimAtWorld();
            return Running();
        }
        const plat::math::Vec3 middle{partner->position[0], partner->position[1],
                                      partner->position[2]};
        if (Distance(me, *partner) > kInspectReach) {
            // The ground a step and a half short of her, on the player's side.
            const float away = std::max(Distance(me, *partner), 0.01f);
            const plat::math::Vec3 beside{
                middle.x + (me.position[0] - middle.x) / away * 1.5f, middle.y - 0.9f,
                middle.z + (me.position[2] - middle.z) / away * 1.5f};
            if (pilot.TurnToward(middle) && (++m_walkFrames % 30) == 1) {
                pilot.ClickWorldPoint(beside);
            }
            return Running();
        }
        CWindowManager* windows = WindowManager();
        auto* menu = windows != nullptr ? dynamic_cast<CTargetMenu*>(windows->m_pTargetMenu.get())
                                        : nullptr;
        if (menu != nullptr && menu->m_Entries[kInspectEntry] != 0) {
            // The menu takes the row the left button is released on.
            const plat::PointerPosition row{
                menu->m_nX + 30,
                menu->m_nY + 10 + CTargetMenu::kRowHeight * menu->m_Rows[kInspectEntry] + 7};
            if (pilot.PointThenPress(row, false)) {
                Pilot::Say("inspecting Ysolde");
                return Next(kInspectShown);
            }
            return Running();
        }
        // A left click chooses her as the target; the menu opens only for the target.
        plat::PointerPosition on;
        if (pilot.TurnToward(middle) && Pilot::ScreenPoint(middle, on)) {
            pilot.PointThenPress(on, me.targetId == kPartnerId);
        }
        return Running();
    }

    KeyToggle m_toggle;
    int m_frames = 0;
    int m_walkFrames = 0;
    uint8_t m_resetsBefore = 0;
    bool m_resetSaid = false;
};

}  // namespace

std::unique_ptr<RoadPart> MakeCharServicesPart() {
    return std::make_unique<CharServicesPart>();
}

}  // namespace velmor::demopilot
