// The ways back to life the death view offers a party member who does not lead, and the highest
// mode's. The player leaves a party it leads ("/leave"), asks the neighbour in the chat to ride
// with its party; the neighbour invites it, the question box asks (picture "party-invited") and
// its OK joins the party the neighbour leads. Then the wanderer kills the player three times:
//   - with the last Phoenix Feather in the bags, the death view offers the plain way back, the
//     feather and the rebirth (picture "death-view-member"); its first button asks whether to
//     use the feather (picture "death-view-feather-confirm"), whose OK asks for the item's
//     revival: the server raises the player where it fell and uses up the feather;
//   - with no revival item left, the view offers the plain way back and the rebirth (picture
//     "death-view-rebirth"); the rebirth button asks for it and the view turns to the wait
//     (picture "rebirth-waiting") until the server brings the player back at the meadow's start
//     ("reborn");
//   - with the character's mode set to the highest by the game master's command (the rank asked
//     of the neighbour), and still no revival item, the view offers only the plain way back
//     (picture "death-view-highest"), which the server answers at the meadow's start.
// Last the mode is set back and the rank given back. The player stays in the neighbour's party,
// alive and standing near the start.

#include <set>
#include <string>

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/death_view.h"
#include "tools/demopilot/game_master.h"
#include "tools/demopilot/parts.h"
#include "ui/character/level_and_death_container.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/window_manager.h"
#include "ui/social/chat_window.h"
#include "world/entity/character.h"

namespace velmor::demopilot {

namespace {

// The death view's kinds: a party member's with a revival item and without one, the highest
// mode's without one, the item's confirmation and the wait for a rebirth.
constexpr int32_t kMemberWithItemKind = 5;
constexpr int32_t kMemberKind = 6;
constexpr int32_t kHighestKind = 2;
constexpr int32_t kConfirmKind = 7;
constexpr int32_t kRebirthWaitKind = 8;
constexpr int kCountdownSeconds = 180;
constexpr int kWaitSeconds = 30;
// The mode in which the death view offers no rebirth.
constexpr int kHighestMode = 3;
// Frames the player stands risen before its picture (the bars fill again).
constexpr int kRebornFrames = 45;
// The revival item.
constexpr uint8_t kFeatherType = 25;
constexpr uint8_t kFeatherTypeId = 247;

std::string ButtonCaption(CUI_View* root, const char* name) {
    const auto* button = dynamic_cast<const CUI_Button*>(root->FindView(name));
    return button != nullptr && button->m_bVisible != 0 && button->Caption() != nullptr
               ? *button->Caption()
               : "-";
}

class RebirthPart final : public RoadPart {
    enum Steps {
        kJoin,
        kFallWithFeather,
        kMemberView,
        kConfirm,
        kFeatherRise,
        kFallWithout,
        kDeathView,
        kWaiting,
        kReborn,
        kSetMode,
        kFallHighest,
        kHighestView,
        kHighestRise,
        kRestoreMode,
        kGiveBack,
    };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        CUI_LevelAndDeathContatiner* death = DeathContainer();
        CChatWindow* chat = ChatWindow();
        CWindowManager* windows = WindowManager();
        if (death == nullptr || death->RootView() == nullptr || chat == nullptr ||
            windows == nullptr) {
            return PartStatus::Failed("the death view, the chat and the windows");
        }
        if (m_mode < 0) {
            m_mode = g_GameData.m_Mode;
        }
        switch (At()) {
            case kJoin:
                if (!m_ride.Reach(pilot, "party-invited")) {
                    return Waiting(m_ride.Waits());
                }
                SayF("joined the party of %u; %d Phoenix Feather in the bags",
                     g_GameData.m_PartyLeaderId, CountInBags(kFeatherType, kFeatherTypeId));
                return Next(kFallWithFeather);
            case kFallWithFeather:
            case kFallWithout:
            case kFallHighest:
                return Fall(pilot, me);
            case kMemberView:
                return ChooseOnView(pilot, *death, kMemberWithItemKind, "death-view-member",
                                    "DeathView_Btn_1", kConfirm);
            case kConfirm:
                return Confirm(pilot, *death);
            case kFeatherRise:
                if (me.IsDead() || death->m_bVisible != 0) {
                    return Waiting("the feather's revival");
                }
                {
                    const int left = CountInBags(kFeatherType, kFeatherTypeId);
                    SayF(
                        "revived by the feather where the player fell at %.1f, %.1f; %d Phoenix "
                        "Feather left",
                        me.position[0], me.position[2], left);
                    // Feathers left over (the death part was not played first) are used up the same
                    // way, so that the next death finds none.
                    return Next(left > 0 ? kFallWithFeather : kFallWithout);
                }
            case kDeathView:
                return ChooseOnView(pilot, *death, kMemberKind, "death-view-rebirth",
                                    "DeathView_Btn_2", kWaiting);
            case kWaiting:
                return Wait(pilot, *death, me);
            case kReborn:
                if (!Risen(pilot, me, *death, "reborn")) {
                    return Waiting("the rebirth");
                }
                SayF("reborn at %.1f, %.1f", me.position[0], me.position[2]);
                return Next(kSetMode);
            case kSetMode:
            case kRestoreMode: {
                const bool restoring = At() == kRestoreMode;
                const int wanted = restoring ? m_mode : kHighestMode;
                if (!m_characterMode.Set(pilot, *chat, me.name, wanted)) {
                    return Waiting("the mode " + std::to_string(wanted));
                }
                return Next(restoring ? kGiveBack : kFallHighest);
            }
            case kHighestView:
                return ChooseOnView(pilot, *death, kHighestKind, "death-view-highest",
                                    "DeathView_Btn_1", kHighestRise);
            case kHighestRise:
                if (me.IsDead() || death->m_bVisible != 0) {
                    return Waiting("the revival at the start");
                }
                SayF("revived at the start at %.1f, %.1f", me.position[0], me.position[2]);
                return Next(kRestoreMode);
            default:
                return m_characterMode.Rank().GiveBack(pilot, *chat)
                           ? PartStatus::Passed()
                           : Waiting("the rank given back");
        }
    }

private:
    PartStatus Waiting(const std::string& what) const {
        return Late() ? PartStatus::Failed(what) : PartStatus::Running();
    }

    PartStatus Next(int step) {
        m_frames = 0;
        m_risen = 0;
        m_typed = false;
        m_told = false;
        m_typer.Reset();
        GoTo(step);
        return PartStatus::Running();
    }

    static void SayView(CUI_LevelAndDeathContatiner& death) {
        CUI_View* root = death.RootView();
        const CUI_View* countdown = root->FindView("DeathViewTime_Text");
        SayF("death view %d: \"%s\", \"%s\", buttons \"%s\", \"%s\"", death.DeathKind(),
             DeathViewText(root, "DeathView_Text").c_str(),
             countdown != nullptr && countdown->m_bVisible != 0
                 ? DeathViewText(root, "DeathViewTime_Text").c_str()
                 : "-",
             ButtonCaption(root, "DeathView_Btn_1").c_str(),
             ButtonCaption(root, "DeathView_Btn_2").c_str());
    }

    // The wanderer fought until the player falls; the death view follows.
    PartStatus Fall(Pilot& pilot, CCharacter& me) {
        const int chases = m_fall.Chases();
        if (m_fall.Step(pilot, me)) {
            SayF("the player fell to monster %u", m_fall.MonsterId());
            m_fall = WandererFall();
            return Next(At() + 1);
        }
        if (m_fall.Chases() != chases) {
            // A new chase has the step's time again.
            GoTo(At());
        }
        return Waiting(m_fall.Blocked());
    }

    // The death view of that kind once it counts down, pictured, then one of its buttons.
    PartStatus ChooseOnView(Pilot& pilot, CUI_LevelAndDeathContatiner& death, int32_t kind,
                            const char* picture, const char* button, int next) {
        if (!DeathViewCounting(death, kCountdownSeconds)) {
            return Waiting(std::string("the death view to count down for ") + picture);
        }
        if (death.DeathKind() != kind) {
            return PartStatus::Failed("the death view of kind " + std::to_string(kind) + " (kind " +
                                      std::to_string(death.DeathKind()) + ")");
        }
        if (!Pictured(pilot, picture)) {
            return PartStatus::Running();
        }
        if (!m_told) {
            m_told = true;
            SayView(death);
        }
        bool shown = false;
        if (PressDeathButton(pilot, death.RootView(), button, shown)) {
            return Next(next);
        }
        return shown ? PartStatus::Running()
                     : PartStatus::Failed(std::string("the death view's ") + button);
    }

    // The feather's confirmation: no countdown, the feather's button first.
    PartStatus Confirm(Pilot& pilot, CUI_LevelAndDeathContatiner& death) {
        if (death.m_bVisible == 0 || death.DeathKind() != kConfirmKind) {
            return Waiting("the feather's confirmation");
        }
        if (!Pictured(pilot, "death-view-feather-confirm")) {
            return PartStatus::Running();
        }
        if (!m_told) {
            m_told = true;
            SayView(death);
        }
        bool shown = false;
        if (PressDeathButton(pilot, death.RootView(), "DeathView_Btn_1", shown)) {
            return Next(kFeatherRise);
        }
        return shown ? PartStatus::Running()
                     : PartStatus::Failed("the confirmation's first button");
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

    // The view settled and pictured, the first time only (a feather left over is used up by the
    // same views again).
    bool Pictured(Pilot& pilot, const std::string& picture) {
        if (m_frames >= kSettledFrames * 2) {
            return true;
        }
        if (m_pictured.count(picture) != 0) {
            return ++m_frames >= kSettledFrames * 2;
        }
        if (!pilot.ShootOnceSettled(m_frames, picture.c_str())) {
            return false;
        }
        m_pictured.insert(picture);
        return true;
    }

    // The player alive again with the death view gone, pictured once its bars have filled.
    bool Risen(Pilot& pilot, const CCharacter& me, const CUI_LevelAndDeathContatiner& death,
               const char* picture) {
        if (me.IsDead() || death.m_bVisible != 0) {
            return false;
        }
        return ++m_risen >= kRebornFrames && pilot.ShootOnceSettled(m_frames, picture);
    }

    NeighbourRide m_ride;
    WandererFall m_fall;
    ChatTyper m_typer;
    CharacterMode m_characterMode;
    int m_mode = -1;
    bool m_typed = false;
    bool m_told = false;
    int m_frames = 0;
    int m_risen = 0;
    std::set<std::string> m_pictured;
};

}  // namespace

std::unique_ptr<RoadPart> MakeRebirthPart() {
    return std::make_unique<RebirthPart>();
}

}  // namespace velmor::demopilot
