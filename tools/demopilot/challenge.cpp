// The guild challenge: with the chat's first tab shown, the player, master of its guild, forms
// a party it leads (a party the neighbour leads is left first by "/leave", then "/party
// Neighbour"), walks up to Tamsin, the master of Oakshield, at the trade corner, and right-clicks
// her; the player menu offers the challenge (picture "challenge-menu"), whose entry sends it.
// The client waits for her answer (picture "challenge-asked"); she takes the challenge up, the
// server marks the ground between the two and the client counts down (picture
// "challenge-countdown"); the fight begins, Tamsin falls out of it and the player's guild wins
// (picture "challenge-won", the chat's lines). The player then returns to the party it stood in
// before (the neighbour's, asked for in the chat) and walks back to the meadow's start.

#include <cmath>
#include <string>

#include "state/game_data.h"
#include "tools/demopilot/chat_tabs.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "tools/demopilot/trade_corner.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/window_manager.h"
#include "ui/social/chat_window.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// The player menu's challenge entry.
constexpr int32_t kChallengeEntry = 7;
// The window manager's mode while the client waits for the challenged side's answer.
constexpr int32_t kChallengeWaitMode = 9;
// Near enough for the player menu (it opens within ten metres).
constexpr float kTalkingDistance = 5.0f;
// The countdown's picture halfway through its six seconds.
constexpr float kCountdownShotSeconds = 3.0f;
// The challenge's stages (the fight is the third).
constexpr int32_t kFightStage = 3;
// Where the road's parts begin: the meadow's start.
constexpr float kStartX = 100.0f, kStartZ = 100.0f, kHomeWithin = 3.0f;
// Frames the chat's outcome line has stood before its picture.
constexpr int kOutcomeFrames = 20;

const DUEL_STATE& Fight() {
    return g_GameData.m_Duel;
}

class ChallengePart final : public CornerPlayerPart {
    enum Steps {
        kAsked = kMenuStepsEnd,
        kCountdown,
        kFight,
        kWon,
        kRejoin,
        kHome,
        kLeave,
        kForm,
        kAllTab,
    };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        if (!m_begun) {
            // The party the player stood in when the part began is the one it returns to.
            m_begun = true;
            m_wasLed = PartyLedByAnother();
            m_hadParty = g_GameData.m_InParty != 0;
            GoTo(kAllTab);
            return PartStatus::Running();
        }
        CCharacter* tamsin = CornerCharacter(kTamsinId);
        const DUEL_STATE& fight = Fight();
        switch (At()) {
            case kAllTab: {
                // The chat's first tab, which shows the challenge's lines.
                CChatWindow* chat = ChatWindow();
                if (chat != nullptr && ShowChatTab(pilot, *chat, 0)) {
                    if (PlayerLeadsParty() && NeighbourInParty()) {
                        SayLeader();
                        GoTo(kWalk);
                    } else {
                        GoTo(kLeave);
                    }
                }
                return Waiting("the chat's first tab");
            }
            case kLeave:
                if (PlayerLeadsParty() || m_leave.Reach(pilot)) {
                    GoTo(kForm);
                }
                return Waiting("the party left");
            case kForm:
                if (m_invite.Reach(pilot) && PlayerLeadsParty()) {
                    SayLeader();
                    GoTo(kWalk);
                }
                return Waiting("a party the player leads with the neighbour");
            case kWalk:
            case kTarget:
            case kMenu:
            case kEntry:
                return ReachMenuEntry(pilot, me,
                                      {kTamsinId, "Tamsin", kTamsinX, kTamsinZ, kTalkingDistance,
                                       kChallengeEntry, "challenge-menu"},
                                      g_GameData.m_UIMode == kChallengeWaitMode ||
                                          fight.challengeStage != 0,
                                      "the challenge asked of Tamsin");
            case kAsked: {
                if (fight.challengeStage != 0) {
                    GoTo(kCountdown);
                    return PartStatus::Running();
                }
                CWindowManager* windows = WindowManager();
                const bool waiting = windows != nullptr &&
                                     windows->m_pPrompts[CWindowManager::kPromptDuel] != nullptr;
                if (waiting && !m_said && pilot.ShootOnceSettled(m_frames, "challenge-asked")) {
                    m_said = true;
                    SayF("challenge asked of %s of %s: waiting for the answer",
                         tamsin != nullptr ? tamsin->name.c_str() : "?",
                         tamsin != nullptr ? tamsin->guildName.c_str() : "?");
                }
                return Waiting("Tamsin's answer to the challenge");
            }
            case kCountdown:
                if (tamsin != nullptr) {
                    pilot.TurnToward({tamsin->position[0], tamsin->position[1],
                                      tamsin->position[2]});
                }
                if (!m_counted && fight.challengeState == 1 &&
                    fight.duelCountdown <= kCountdownShotSeconds) {
                    pilot.Shoot("challenge-countdown");
                    SayF("challenge: counting down at %.1f, %.1f against guild %u",
                         fight.duelCentre[0], fight.duelCentre[2], fight.challengeGuildId);
                    m_counted = true;
                }
                if (m_counted && fight.challengeStage == kFightStage) {
                    Pilot::Say("challenge: the fight begins");
                    GoTo(kFight);
                }
                return Waiting("the challenge's countdown and fight");
            case kFight:
                if (fight.challengeStage == 0 && ChatLogShows("wins the guild challenge")) {
                    m_frames = 0;
                    GoTo(kWon);
                }
                return Waiting("the challenge's outcome");
            case kWon:
                if (++m_frames < kOutcomeFrames) {
                    return PartStatus::Running();
                }
                pilot.Shoot("challenge-won");
                m_leave.Reset();
                SayF("challenge won: Tamsin out %s, %s wins",
                     ChatLogShows("Tamsin is out of the guild challenge") ? "told" : "untold",
                     g_GameData.m_GuildName.c_str());
                GoTo(kRejoin);
                return PartStatus::Running();
            case kRejoin:
                // Back in the party the player stood in before.
                if (m_wasLed ? m_ride.Reach(pilot, nullptr)
                             : (m_hadParty || m_leave.Reach(pilot))) {
                    if (m_wasLed) {
                        SayF("back in the party of %u", g_GameData.m_PartyLeaderId);
                    }
                    GoTo(kHome);
                }
                return Waiting(m_wasLed ? m_ride.Waits() : "the party left");
            default:
                if (WalkNear(pilot, me, kStartX, kStartZ, kHomeWithin)) {
                    SayF("back at the start, %.1f, %.1f", me.position[0], me.position[2]);
                    return PartStatus::Passed();
                }
                return Waiting("the walk back to the start");
        }
    }

private:
    static void SayLeader() {
        const CCharacter* own = g_WorldMgr.myCharacter;
        SayF("leads a party with the neighbour, of %s (guild %u, rank %u)",
             g_GameData.m_GuildName.c_str(), own != nullptr ? own->guildId : 0u,
             g_GameData.m_GuildPosition);
    }

    PartStatus Waiting(const char* what) const {
        return Late() ? PartStatus::Failed(what) : PartStatus::Running();
    }

    PartyLeave m_leave;
    NeighbourInvite m_invite;
    NeighbourRide m_ride;
    int m_frames = 0;
    bool m_begun = false;
    bool m_wasLed = false;
    bool m_hadParty = false;
    bool m_said = false;
    bool m_counted = false;
};

}  // namespace

std::unique_ptr<RoadPart> MakeChallengePart() {
    return std::make_unique<ChallengePart>();
}

}  // namespace velmor::demopilot
