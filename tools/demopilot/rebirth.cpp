// The rebirth: the way back the death view offers a party member who does not lead. The player
// leaves a party it leads ("/leave"), asks the neighbour in the chat to ride with its party; the neighbour invites it, the question
// box asks (picture "party-invited") and its OK joins the party the neighbour leads. Then the
// wanderer kills the player; the death view offers the plain way back and the rebirth (picture
// "death-view-rebirth"); the rebirth button asks for it and the view turns to the wait (picture
// "rebirth-waiting") until the server brings the player back at the meadow's start
// ("reborn"). The player stays in the neighbour's party, alive and standing.

#include <string>

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/death_view.h"
#include "tools/demopilot/parts.h"
#include "ui/character/level_and_death_container.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/window_manager.h"
#include "ui/social/chat_window.h"
#include "world/entity/character.h"

namespace velmor::demopilot {

namespace {

// The death view's kinds: a party member's with a revival item, and the wait for a rebirth.
constexpr int32_t kMemberWithItemKind = 5;
constexpr int32_t kRebirthWaitKind = 8;
constexpr int kCountdownSeconds = 180;
constexpr int kWaitSeconds = 30;
// Frames the player stands reborn before its picture (the bars fill again).
constexpr int kRebornFrames = 45;

class RebirthPart final : public RoadPart {
    enum Steps { kJoin, kFall, kDeathView, kWaiting, kReborn };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        CUI_LevelAndDeathContatiner* death = DeathContainer();
        CChatWindow* chat = ChatWindow();
        CWindowManager* windows = WindowManager();
        if (death == nullptr || death->RootView() == nullptr || chat == nullptr ||
            windows == nullptr) {
            return PartStatus::Failed("the death view, the chat and the windows");
        }
        switch (At()) {
            case kJoin:
                if (!m_ride.Reach(pilot, "party-invited")) {
                    return Waiting(m_ride.Waits());
                }
                SayF("joined the party of %u", g_GameData.m_PartyLeaderId);
                return Next(kFall);
            case kFall: {
                const int chases = m_fall.Chases();
                if (m_fall.Step(pilot, me)) {
                    SayF("the player fell to monster %u", m_fall.MonsterId());
                    return Next(kDeathView);
                }
                if (m_fall.Chases() != chases) {
                    GoTo(kFall);
                }
                return Waiting(m_fall.Blocked());
            }
            case kDeathView:
                return ChooseRebirth(pilot, *death);
            case kWaiting:
                return Wait(pilot, *death, me);
            default:
                if (me.IsDead() || death->m_bVisible != 0) {
                    return Waiting("the rebirth");
                }
                if (++m_risen < kRebornFrames || !pilot.ShootOnceSettled(m_frames, "reborn")) {
                    return PartStatus::Running();
                }
                SayF("reborn at %.1f, %.1f", me.position[0], me.position[2]);
                return PartStatus::Passed();
        }
    }

private:
    PartStatus Waiting(const std::string& what) const {
        return Late() ? PartStatus::Failed(what) : PartStatus::Running();
    }

    PartStatus Next(int step) {
        m_frames = 0;
        GoTo(step);
        return PartStatus::Running();
    }

    static void SayView(CUI_LevelAndDeathContatiner& death) {
        CUI_View* root = death.RootView();
        SayF("death view %d: \"%s\", \"%s\"", death.DeathKind(),
             DeathViewText(root, "DeathView_Text").c_str(),
             DeathViewText(root, "DeathViewTime_Text").c_str());
    }

    PartStatus ChooseRebirth(Pilot& pilot, CUI_LevelAndDeathContatiner& death) {
        if (!DeathViewCounting(death, kCountdownSeconds)) {
            return Waiting("the death view to count down");
        }
        if (death.DeathKind() != kMemberWithItemKind) {
            return PartStatus::Failed("a party member's death view (kind " +
                                      std::to_string(death.DeathKind()) + ")");
        }
        if (m_frames < kSettledFrames * 2 &&
            !pilot.ShootOnceSettled(m_frames, "death-view-rebirth")) {
            return PartStatus::Running();
        }
        if (!m_told) {
            m_told = true;
            SayView(death);
        }
        bool shown = false;
        if (PressDeathButton(pilot, death.RootView(), "DeathView_Btn_2", shown)) {
            m_told = false;
            return Next(kWaiting);
        }
        return shown ? PartStatus::Running() : PartStatus::Failed("the rebirth button");
    }

    PartStatus Wait(Pilot& pilot, CUI_LevelAndDeathContatiner& death, const CCharacter& me) {
        if (!me.IsDead()) {
            return PartStatus::Failed("the wait for the rebirth (the player rose at once)");
        }
        if (death.DeathKind() != kRebirthWaitKind || !DeathViewCounting(death, kWaitSeconds)) {
            return Waiting("the rebirth's wait to count down");
        }
        if (!pilot.ShootOnceSettled(m_frames, "rebirth-waiting")) {
            return PartStatus::Running();
        }
        SayView(death);
        return Next(kReborn);
    }

    WandererFall m_fall;
    NeighbourRide m_ride;
    bool m_told = false;
    int m_frames = 0;
    int m_risen = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeRebirthPart() {
    return std::make_unique<RebirthPart>();
}

}  // namespace velmor::demopilot
