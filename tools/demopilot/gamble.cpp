// The gambling hall: the gambler talked to (another NPC's talk ended first), then its entry,
// which opens the gambler window; the first table is chosen (picture "gambler") and Enter asks
// for a seat. The server seats the player, the scene machine loads the hall and the gamble area
// fades in ("gamble-table"); a click on bet buys a line ("gamble-bet"), deal turns the nine cards
// over and the middle row wins ("gamble-won"); collect counts the win into the money, leave asks
// to go, and the player stands in the zone again ("gamble-left").

#include "ui/trade/gamble.h"

#include "app/program/program_state.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_windows.h"
#include "tools/demopilot/parts.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/trade/gambler.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// The gambler's NPC kind and type, and the slot game's buttons: bet, deal, collect, double-up,
// leave.
constexpr uint8_t kGamblerKind = 5;
constexpr uint16_t kGamblerTypeId = 1;
constexpr int32_t kBet = 0, kDeal = 1, kCollect = 2, kLeave = 4;
// The slot game's states: idle, and the result of a deal.
constexpr int32_t kIdle = 0;

class GamblePart final : public RoadPart {
    enum Steps { kTalk, kTable, kSeat, kBetStep, kDealStep, kCollectStep, kLeaveStep, kBack };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        CNpcDialogue* dialogue = OpenDialogue();
        auto* gambler = DialogueService<CGambler>();
        switch (At()) {
            case kTalk:
                if (Late()) {
                    return PartStatus::Failed(dialogue == nullptr ? "the gambler's dialogue"
                                                                  : "the gambler window");
                }
                if (dialogue == nullptr && !m_facing && !StandBeforeGambler(pilot, me)) {
                    return PartStatus::Running();
                }
                if (!TalkToNpc(pilot, kGamblerKind, kGamblerTypeId)) {
                    return PartStatus::Running();
                }
                if (gambler == nullptr) {
                    pilot.Click(dialogue->m_Buttons[2]);  // the first entry after the quests
                } else {
                    m_frames = 0;
                    GoTo(kTable);
                }
                return PartStatus::Running();
            case kTable:
                if (gambler == nullptr || Late()) {
                    return PartStatus::Failed("the first table chosen in the gambler window");
                }
                if (gambler->SelectedRow() != 0) {
                    pilot.PointThenPress(
                        {gambler->m_nX + 278 + 40, gambler->m_nY + CGambler::RowTop(0) + 7}, false);
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "gambler")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                m_moneyBefore = g_GameData.m_Money;
                SayF("gambler window at %d, %d: table 0 chosen, money %u", gambler->m_nX,
                     gambler->m_nY, g_GameData.m_Money);
                pilot.Click(gambler->EnterButton());
                GoTo(kSeat);
                return PartStatus::Running();
            case kSeat:
                // The seat's answer takes the player to the hall (StepAway plays it there).
                return Late() ? PartStatus::Failed("a seat at the table") : PartStatus::Running();
            default:
                if (At() != kBack) {
                    return Late() ? PartStatus::Failed("the gamble area to go on")
                                  : PartStatus::Running();
                }
                return Back(pilot);
        }
    }

    PartStatus StepAway(Pilot& pilot) override {
        CGamble* table = PilotGambleScene();
        if (table == nullptr) {
            return PartStatus::Running();
        }
        if (At() == kSeat) {
            GoTo(kBetStep);
            m_frames = 0;
        }
        if (Late()) {
            return PartStatus::Failed(At() == kBetStep       ? "a line bought at the table"
                                      : At() == kDealStep    ? "the deal's cards and its win"
                                      : At() == kCollectStep ? "the win collected"
                                                             : "the way back from the table");
        }
        // Nothing is clicked while the scene fades or counts.
        const bool ready = table->FadeState() == -1 && table->UiVisible() &&
                           table->State() == kIdle && !table->CardGameActive();
        switch (At()) {
            case kBetStep:
                if (table->LineCount() >= 1) {
                    if (!pilot.ShootOnceSettled(m_frames, "gamble-bet")) {
                        return PartStatus::Running();
                    }
                    m_frames = 0;
                    SayF("gamble: a line bought, stake %u of unit %u, money %u", table->Stake(),
                         table->BetUnit(), table->Money());
                    GoTo(kDealStep);
                } else if (ready && m_frames == 0) {
                    if (!m_pictured) {
                        m_pictured = pilot.ShootOnceSettled(m_settle, "gamble-table");
                        return PartStatus::Running();
                    }
                    pilot.Click(table->SlotButtonAt(kBet));
                }
                return PartStatus::Running();
            case kDealStep:
                if (table->LineWon(0) && ready) {
                    if (!pilot.ShootOnceSettled(m_frames, "gamble-won")) {
                        return PartStatus::Running();
                    }
                    m_frames = 0;
                    SayF("gamble: the deal won %u on the middle row", table->WinAmount());
                    GoTo(kCollectStep);
                } else if (ready && !m_dealt) {
                    m_dealt = true;
                    pilot.Click(table->SlotButtonAt(kDeal));
                }
                return PartStatus::Running();
            case kCollectStep:
                if (ready && table->Stake() == 0 && !table->LineWon(0)) {
                    SayF("gamble: collected, money %u", table->Money());
                    GoTo(kLeaveStep);
                } else if (ready && !m_collected) {
                    m_collected = true;
                    pilot.Click(table->SlotButtonAt(kCollect));
                }
                return PartStatus::Running();
            case kLeaveStep:
                if (ready && !m_left) {
                    m_left = true;
                    m_moneyAtTable = table->Money();
                    pilot.Click(table->SlotButtonAt(kLeave));
                }
                if (table->Exiting()) {
                    GoTo(kBack);
                }
                return PartStatus::Running();
            default:
                return PartStatus::Running();
        }
    }

private:
    // Back in the zone: the player stands there again with the table's money.
    PartStatus Back(Pilot& pilot) {
        if (Late()) {
            return PartStatus::Failed("the player back in the zone");
        }
        if (InGameTransition != 1 || g_WorldMgr.myCharacter == nullptr) {
            return PartStatus::Running();
        }
        pilot.Aim(Beside());
        if (!pilot.ShootOnceSettled(m_frames, "gamble-left")) {
            return PartStatus::Running();
        }
        SayF("gamble: back in the zone, money %u -> %u", m_moneyBefore, g_GameData.m_Money);
        return PartStatus::Passed();
    }

    // Clicks the gambler in view; while none stands on the screen, the turn-left key stays
    // held.
    // Walks to a spot a few metres in front of the gambler (it faces east), where no other figure
    // stands between it and the camera; true once there, or when the gambler is not in the world
    // (the talk then fails with its own reason).
    bool StandBeforeGambler(Pilot& pilot, const CCharacter& me) {
        for (auto& [id, npc] : g_WorldMgr.npcs.Items()) {
            if (npc->type == kGamblerKind && npc->typeId == kGamblerTypeId) {
                m_facing = WalkUpTo(pilot, me, npc->position.x + kStandEastMetres, npc->position.z,
                                    kStandNearMetres);
                return m_facing;
            }
        }
        return true;
    }

    static constexpr float kStandEastMetres = 4.0f;
    static constexpr float kStandNearMetres = 2.0f;

    bool m_facing = false;
    uint32_t m_moneyBefore = 0;
    uint32_t m_moneyAtTable = 0;
    int m_frames = 0;
    int m_settle = 0;
    bool m_pictured = false;
    bool m_dealt = false;
    bool m_collected = false;
    bool m_left = false;
};

}  // namespace

std::unique_ptr<RoadPart> MakeGamblePart() {
    return std::make_unique<GamblePart>();
}

}  // namespace velmor::demopilot
