// The death and revival: the player attacks the wanderer, which strikes harder than the player
// can bear, and falls; the death view counts down (picture "death-view") and its first button
// asks to revive, which the server answers at the meadow's start ("revived"). Then the game
// master's command sets the character's mode to the highest, in which a revival item in the bags
// raises the player where it fell: the player falls again, the death view offers the item
// ("death-view-feather"), its first button asks for that revival and the server answers in
// place. Last the mode is set back to what it was. The game master's rank for the command is
// asked of the neighbour when the part needs it and given back at the end.

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/death_view.h"
#include "tools/demopilot/game_master.h"
#include "tools/demopilot/parts.h"
#include "ui/character/level_and_death_container.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/social/chat_window.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// The monster kind of the wanderer, whose blows outweigh the player's.
constexpr uint16_t kWandererKind = 2;
// Frames the player stands risen before its picture.
constexpr int kRisenFrames = 45;
// How long a fight may go without a blow before the player goes after the wanderer again.
constexpr uint32_t kNoBlowMs = 4000;
// How often the player may set off after the wanderer again. The wanderer turns every three
// seconds; a chase mostly ends when it turns back toward the player, but the player may trail it
// for several chases first.
constexpr int kChases = 16;
// The mode in which the death view offers a revival item's way back at once.
constexpr uint8_t kHighestMode = 3;
// The death view's countdown.
constexpr int kCountdownSeconds = 180;

class DeathPart final : public RoadPart {
    enum Steps { kFall, kDeathView, kRise, kSetMode, kRestoreMode };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        CUI_LevelAndDeathContatiner* death = DeathContainer();
        CChatWindow* chat = ChatWindow();
        if (death == nullptr || death->RootView() == nullptr || chat == nullptr) {
            return PartStatus::Failed("the death view and the chat window");
        }
        if (m_mode < 0) {
            m_mode = g_GameData.m_Mode;
        }
        switch (At()) {
            case kSetMode:
            case kRestoreMode: {
                const bool restoring = At() == kRestoreMode;
                const int wanted = restoring ? m_mode : kHighestMode;
                if (!m_modeSet) {
                    m_modeSet = m_characterMode.Set(pilot, *chat, me.name, wanted);
                    return Late() ? PartStatus::Failed("the mode " + std::to_string(wanted))
                                  : PartStatus::Running();
                }
                if (restoring) {
                    return m_characterMode.Rank().GiveBack(pilot, *chat) ? PartStatus::Passed()
                           : Late() ? PartStatus::Failed("the rank given back")
                                    : PartStatus::Running();
                }
                m_modeSet = false;
                GoTo(kFall);
                return PartStatus::Running();
            }
            case kFall:
                return Fall(pilot, me);
            case kDeathView:
                m_seen = {me.motionLock, me.state, static_cast<int>(me.motion), me.deathForm};
                return ChooseRevival(pilot, *death);
            default:
                return Rise(pilot, me, *death);
        }
    }

private:
    PartStatus Fall(Pilot& pilot, CCharacter& me) {
        const int chases = m_fall.Chases();
        if (m_fall.Step(pilot, me)) {
            SayF("the player fell to monster %u", m_fall.MonsterId());
            m_frames = 0;
            GoTo(kDeathView);
            return PartStatus::Running();
        }
        if (m_fall.Chases() != chases) {
            // A new chase has the step's time again.
            GoTo(kFall);
        }
        return Late() ? PartStatus::Failed(m_fall.Blocked()) : PartStatus::Running();
    }

    PartStatus ChooseRevival(Pilot& pilot, CUI_LevelAndDeathContatiner& death) {
        CUI_View* root = death.RootView();
        const std::string countdown = DeathViewText(root, "DeathViewTime_Text");
        if (!DeathViewCounting(death, kCountdownSeconds)) {
            if (Late()) {
                char state[160];
                std::snprintf(state, sizeof state,
                              "the death view to count down (shown %d, popup %d, line \"%s\", "
                              "death state %d, state %d, motion %d, form %d)",
                              death.m_bVisible, death.Popup(), countdown.c_str(), m_seen.lock,
                              m_seen.state, m_seen.motion, m_seen.form);
                return PartStatus::Failed(state);
            }
            return PartStatus::Running();
        }
        const bool feather = m_revivals > 0;
        if (m_frames < kSettledFrames * 2 &&
            !pilot.ShootOnceSettled(m_frames, feather ? "death-view-feather" : "death-view")) {
            return PartStatus::Running();
        }
        if (!m_told) {
            m_told = true;
            SayF("death view %d: \"%s\", \"%s\", button \"%s\"", death.DeathKind(),
                 DeathViewText(root, "DeathView_Text").c_str(), countdown.c_str(),
                 ButtonText(root).c_str());
        }
        bool shown = false;
        const bool pressed = PressDeathButton(pilot, root, "DeathView_Btn_1", shown);
        if (!shown) {
            return PartStatus::Failed("the death view's first button");
        }
        if (pressed) {
            m_told = false;
            m_frames = 0;
            GoTo(kRise);
        }
        return PartStatus::Running();
    }

    PartStatus Rise(Pilot& pilot, CCharacter& me, const CUI_LevelAndDeathContatiner& death) {
        if (me.IsDead() || death.m_bVisible != 0) {
            return Late() ? PartStatus::Failed("the revival") : PartStatus::Running();
        }
        const bool feather = m_revivals > 0;
        // The bars take a moment to fill again after the revival; the picture waits for them.
        if (!feather &&
            (++m_risen < kRisenFrames || !pilot.ShootOnceSettled(m_frames, "revived"))) {
            return PartStatus::Running();
        }
        SayF("revived %s at %.1f, %.1f", feather ? "where the player fell" : "at the start",
             me.position[0], me.position[2]);
        m_frames = 0;
        m_fall = WandererFall();
        GoTo(++m_revivals == 1 ? kSetMode : kRestoreMode);
        return PartStatus::Running();
    }

    static std::string ButtonText(CUI_View* root) {
        const auto* button = dynamic_cast<const CUI_Button*>(root->FindView("DeathView_Btn_1"));
        return button != nullptr && button->Caption() != nullptr ? *button->Caption() : "";
    }

    WandererFall m_fall;
    CharacterMode m_characterMode;
    bool m_modeSet = false;
    int m_mode = -1;
    // The player as the death view's wait last saw it (a failure names it).
    struct Seen {
        int lock = 0, state = 0, motion = 0, form = 0;
    } m_seen;
    int m_revivals = 0;
    int m_frames = 0;
    int m_risen = 0;
    bool m_told = false;
};

}  // namespace

CUI_LevelAndDeathContatiner* DeathContainer() {
    UI_Manager* views = UI_Manager::Existing();
    return views != nullptr ? dynamic_cast<CUI_LevelAndDeathContatiner*>(
                                  views->FindContainer("LevelAndDeathContainer"))
                            : nullptr;
}

std::string DeathViewText(CUI_View* root, const char* name) {
    const auto* text =
        root != nullptr ? dynamic_cast<const CUI_TextView*>(root->FindView(name)) : nullptr;
    return text != nullptr ? text->GetText() : "";
}

bool PressDeathButton(Pilot& pilot, CUI_View* root, const char* name, bool& shown) {
    const auto* button =
        root != nullptr ? dynamic_cast<const CUI_Button*>(root->FindView(name)) : nullptr;
    shown = button != nullptr && button->m_bVisible != 0;
    return shown && pilot.PointThenPress(
                        {static_cast<int32_t>(button->m_Absolute.x + button->m_Area.width / 2),
                         static_cast<int32_t>(button->m_Absolute.y + button->m_Area.height / 2)},
                        false);
}

bool DeathViewCounting(CUI_LevelAndDeathContatiner& death, int fullSeconds) {
    const std::string countdown = DeathViewText(death.RootView(), "DeathViewTime_Text");
    int seconds = 0;
    return death.m_bVisible != 0 && death.Popup() == CUI_LevelAndDeathContatiner::kPopupDeath &&
           std::sscanf(countdown.c_str(), "%d", &seconds) == 1 && seconds < fullSeconds;
}

bool WandererFall::Step(Pilot& pilot, CCharacter& me) {
    if (me.IsDead()) {
        return true;
    }
    const MonsterHunt::State state = m_hunt.Step(pilot, me, kWandererKind);
    const uint32_t now = plat::Clock().Milliseconds();
    if (state != MonsterHunt::State::kFighting || me.hp != m_hpSeen) {
        m_hpSeen = me.hp;
        m_blowAwaited = now;
    }
    if (state == MonsterHunt::State::kKilled) {
        // Struck down before the player fell (it may have been wounded): the next one.
        m_hunt.Next();
    } else if (state == MonsterHunt::State::kFighting && now - m_blowAwaited > kNoBlowMs &&
               m_chases < kChases) {
        // No blow for a while: the wanderer walks its round faster than the player runs after
        // where it was; chosen and attacked again where it is now.
        const CMonster* wanderer = g_WorldMgr.FindMonster(m_hunt.MonsterId());
        SayF("the wanderer got away (%.1f m off, the player's state %d); after it again",
             wanderer != nullptr ? std::hypot(wanderer->position.x - me.position[0],
                                              wanderer->position.z - me.position[2])
                                 : -1.0f,
             me.state);
        m_hunt.Next();
        m_blowAwaited = now;
        ++m_chases;
    }
    return false;
}

std::string WandererFall::Blocked() const {
    return m_hunt.Blocked().empty() ? "the player to fall" : m_hunt.Blocked();
}

std::unique_ptr<RoadPart> MakeDeathPart() {
    return std::make_unique<DeathPart>();
}

}  // namespace velmor::demopilot
