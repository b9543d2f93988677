// The war: the war mode window opened by H ("war-mode"), its row of a mode the player's level
// does not allow clicked (nothing is chosen), and closed by its close button; the war manager
// talked to and its board asked for by the dialogue's war entry: at the player's level only its
// notice shows ("war-manager"), whose OK ends the talk; then the neighbour chosen and
// right-clicked, the target menu pictured ("duel-menu") and its duel entry clicked, and the duel
// followed from the neighbour's acceptance through the countdown ("duel-countdown") and the
// fight ("duel-fight") to the neighbour's yielding ("duel-won").

#include <cmath>
#include <cstdio>

#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_windows.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/target_popup_menu.h"
#include "ui/social/war_manager.h"
#include "ui/social/war_mode.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// The war mode window's key (H) and the place of its rows: x + 24 .. x + 170, 39 pixels each
// from y + 62.
constexpr uint8_t kWarModeKey = 0x23;
constexpr int32_t kModeRowLeft = 24, kModeRowWidth = 146, kModeRowTop = 62, kModeRowHeight = 39;
constexpr uint8_t kWarManagerKind = 4;
constexpr uint16_t kWarManagerTypeId = 1;
// The dialogue's war entry (the button after the quest entry), the target menu's duel entry and
// the place of its rows.
constexpr int kWarEntry = 2;
constexpr int kDuelEntry = 6;
constexpr int32_t kMenuRowInset = 10;
constexpr int32_t kMenuCorner = 4;
constexpr int kRowFrames = 20;
// How long a click on the neighbour (its choice, its menu) has to come about before the next.
constexpr uint32_t kMenuPatienceMs = 1500;
constexpr int kRightPressEvery = 6;
// How near the player walks to the neighbour before choosing it.
constexpr float kNearEnough = 5.0f;
constexpr float kTooNear = 2.0f;
// The countdown's picture halfway through its six seconds.
constexpr float kCountdownShotSeconds = 3.0f;

CWarMode* WarModeWindow() {
    return FindWindow<CWarMode>(WindowClass::WarMode);
}

CWarManager* WarBoard() {
    CNpcDialogue* dialogue = CNpcDialogue::Current();
    return dialogue != nullptr ? dynamic_cast<CWarManager*>(dialogue->ServiceWindow()) : nullptr;
}

CTargetMenu* TargetMenu() {
    return FindWindow<CTargetMenu>(WindowClass::TargetPopupMenu);
}

// The other player nearest to the player, or null.
CCharacter* Neighbour(const CCharacter& me) {
    CCharacter* nearest = nullptr;
    float best = 0.0f;
    for (auto& [id, entry] : g_WorldMgr.characters.Items()) {
        if (entry == &me || entry->name.empty()) {
            continue;
        }
        const float d =
            std::hypot(entry->position[0] - me.position[0], entry->position[2] - me.position[2]);
        if (nearest == nullptr || d < best) {
            nearest = entry;
            best = d;
        }
    }
    return nearest;
}

const DUEL_STATE& Duel() {
    return g_GameData.m_Duel;
}

class WarPart final : public RoadPart {
    enum Steps {
        kModeOpen,
        kModeShown,
        kModeRow,
        kModeClose,
        kTalk,
        kNotice,
        kNoticeClosed,
        kChoose,
        kMenu,
        kAsked,
        kCountdown,
        kFight,
        kEnded,
    };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        switch (At()) {
            case kModeOpen:
            case kModeShown:
            case kModeRow:
            case kModeClose:
                return WarMode(pilot);
            case kTalk:
                if (TalkToWarManager(pilot)) {
                    m_frames = 0;
                    GoTo(kNotice);
                } else if (Late()) {
                    return PartStatus::Failed("the war manager's dialogue and its war entry");
                }
                return PartStatus::Running();
            case kNotice: {
                CWarManager* board = WarBoard();
                if (board == nullptr || !board->m_pNotice) {
                    return Late() ? PartStatus::Failed("the war manager's board or notice")
                                  : PartStatus::Running();
                }
                if (Pictured(pilot, m_frames, "war-manager")) {
                    if (!m_noticeSaid) {
                        SayF("war manager: kill grade %d, death grade %d, level %u: the notice",
                             board->m_nKillGrade, board->m_nDeathGrade, g_GameData.m_Level);
                        m_noticeSaid = true;
                    }
                    pilot.Click(board->m_pNotice->m_First);
                    GoTo(kNoticeClosed);
                }
                return PartStatus::Running();
            }
            case kNoticeClosed:
                if (WarBoard() != nullptr || g_GameData.m_UIMode != 0) {
                    return Late() ? PartStatus::Failed("the war manager's notice to end the talk")
                                  : PartStatus::Running();
                }
                Pilot::Say("war manager: the talk ended with the notice");
                m_clicks = 0;
                m_clickedAt = 0;
                GoTo(kChoose);
                return PartStatus::Running();
            default:
                return DuelSteps(pilot, me);
        }
    }

private:
    PartStatus WarMode(Pilot& pilot) {
        CWarMode* mode = WarModeWindow();
        if (mode == nullptr) {
            return PartStatus::Failed("a war mode window");
        }
        const bool shown = mode->m_bShown != 0;
        switch (At()) {
            case kModeOpen:
                if (m_toggle.ReachByCode(pilot, shown, true, kWarModeKey)) {
                    m_frames = 0;
                    GoTo(kModeShown);
                    return PartStatus::Running();
                }
                return Late() ? PartStatus::Failed("the war mode window to open by H")
                              : PartStatus::Running();
            case kModeShown:
                if (!shown) {
                    return PartStatus::Failed("the war mode window to stay open");
                }
                if (Pictured(pilot, m_frames, "war-mode")) {
                    SayF("war mode %d, real level %u: mode 1 %s, mode 2 %s", g_GameData.m_WarMode,
                         CWarMode::RealLevel(), CWarMode::ModeAllowed(1) ? "open" : "closed",
                         CWarMode::ModeAllowed(2) ? "open" : "closed");
                    m_frames = 0;
                    GoTo(kModeRow);
                }
                return PartStatus::Running();
            case kModeRow:
                // Mode 1's row: a click chooses it only when the level allows it.
                if (m_frames < kRowFrames) {
                    if (m_frames == 0 &&
                        !pilot.PointThenPress(
                            {mode->m_nX + kModeRowLeft + kModeRowWidth / 2,
                             mode->m_nY + kModeRowTop + kModeRowHeight + kModeRowHeight / 2},
                            false)) {
                        return PartStatus::Running();
                    }
                    ++m_frames;
                    return PartStatus::Running();
                }
                SayF("war mode: mode 1's row clicked, chosen %d", mode->m_nSelected);
                GoTo(kModeClose);
                return PartStatus::Running();
            default:
                if (!shown) {
                    Pilot::Say("war mode window closed");
                    GoTo(kTalk);
                    return PartStatus::Running();
                }
                pilot.Click(mode->m_CloseButton);
                return Late() ? PartStatus::Failed("the war mode window to close")
                              : PartStatus::Running();
        }
    }

    PartStatus DuelSteps(Pilot& pilot, CCharacter& me) {
        CCharacter* other = Neighbour(me);
        if (other == nullptr) {
            return PartStatus::Failed("another player in the zone");
        }
        // A character's position is the middle of its body, where the world picks it.
        const plat::math::Vec3 middle{other->position[0], other->position[1], other->position[2]};
        switch (At()) {
            case kChoose: {
                if (CTargetMenu* menu = TargetMenu()) {
                    // The menu closes once the pointer leaves it: from now on the pointer stays
                    // inside its corner until the duel entry is pointed at.
                    pilot.Aim({menu->m_nX + kMenuCorner, menu->m_nY + kMenuCorner});
                    m_frames = 0;
                    GoTo(kMenu);
                    return PartStatus::Running();
                }
                if (Late()) {
                    char why[160];
                    std::snprintf(why, sizeof why,
                                  "the target menu on %s (%d clicks, chosen %u, countries %u/%u, "
                                  "%.1f m away)",
                                  other->name.c_str(), m_clicks, me.targetId, me.country,
                                  other->country,
                                  std::hypot(other->position[0] - me.position[0],
                                             other->position[2] - me.position[2]));
                    return PartStatus::Failed(why);
                }
                if (m_clickedAt != 0 &&
                    plat::Clock().Milliseconds() - m_clickedAt < kMenuPatienceMs) {
                    return PartStatus::Running();
                }
                // The menu opens only within ten metres: the player walks up to a few metres
                // first.
                const float apart = std::hypot(other->position[0] - me.position[0],
                                               other->position[2] - me.position[2]);
                if (apart > kNearEnough) {
                    pilot.WalkToward(middle);
                    return PartStatus::Running();
                }
                // Too near, the neighbour stands in the camera's way; it walks on.
                if (apart < kTooNear || !pilot.TurnToward(middle)) {
                    return PartStatus::Running();
                }
                plat::PointerPosition on;
                if (!Pilot::ScreenPoint(middle, on) || Pilot::WindowAt(on)) {
                    return PartStatus::Running();
                }
                if (me.targetId != other->objectId) {
                    // A left click chooses the other player.
                    m_clicks += pilot.ClickWorldPoint(middle) ? 1 : 0;
                    m_clickedAt = plat::Clock().Milliseconds();
                    return PartStatus::Running();
                }
                // A right click on the chosen one opens the menu (at the pointer, a frame
                // or two later). The neighbour walks on: the pointer follows it and the button
                // goes down again every few frames until the menu stands.
                pilot.Aim(on);
                if (m_rightFrames++ % kRightPressEvery == 0) {
                    pilot.input->hands.rightDown = true;
                    ++m_clicks;
                }
                return PartStatus::Running();
            }
            case kMenu: {
                CTargetMenu* menu = TargetMenu();
                if (Duel().duelStage != 0 || g_GameData.m_UIMode == 7) {
                    m_frames = 0;
                    GoTo(kAsked);
                    return PartStatus::Running();
                }
                if (menu == nullptr) {
                    // The menu went before its entry was clicked (the pointer left it on a slow
                    // frame): the neighbour is right-clicked again.
                    if (Late()) {
                        return PartStatus::Failed("the target menu to stay open");
                    }
                    GoTo(kChoose);
                    return PartStatus::Running();
                }
                if (menu->m_Entries[kDuelEntry] == 0) {
                    return PartStatus::Failed("the target menu's duel entry");
                }
                pilot.Aim({menu->m_nX + kMenuCorner, menu->m_nY + kMenuCorner});
                if (Pictured(pilot, m_frames, "duel-menu")) {
                    const int32_t row = menu->m_Rows[kDuelEntry];
                    if (pilot.PointThenPress(
                            {menu->m_nX + kMenuRowInset + 30, menu->m_nY + kMenuRowInset +
                                                                  CTargetMenu::kRowHeight * row +
                                                                  CTargetMenu::kRowHeight / 2},
                            false)) {
                        SayF("duel asked of %s", other->name.c_str());
                    }
                }
                return Late() ? PartStatus::Failed("the duel to be asked for")
                              : PartStatus::Running();
            }
            case kAsked:
                if (Duel().duelState == 1) {
                    m_frames = 0;
                    GoTo(kCountdown);
                    return PartStatus::Running();
                }
                return Late() ? PartStatus::Failed("the neighbour to accept the duel")
                              : PartStatus::Running();
            case kCountdown:
                // The player faces the neighbour through the countdown and the fight.
                pilot.TurnToward(middle);
                if (!m_said && Duel().duelCountdown <= kCountdownShotSeconds) {
                    pilot.Shoot("duel-countdown");
                    SayF("duel: counting down beside %s", other->name.c_str());
                    m_said = true;
                }
                if (m_said && Duel().duelState == 2) {
                    m_frames = 0;
                    GoTo(kFight);
                }
                return Late() ? PartStatus::Failed("the duel's fight to start")
                              : PartStatus::Running();
            case kFight:
                pilot.TurnToward(middle);
                if (m_frames < kSettledFrames * 2) {
                    Pictured(pilot, m_frames, "duel-fight");
                }
                if (Duel().duelStage == 0 && Duel().duelState == 0) {
                    m_frames = 0;
                    GoTo(kEnded);
                }
                return Late() ? PartStatus::Failed("the duel to end") : PartStatus::Running();
            default:
                if (!Pictured(pilot, m_frames, "duel-won")) {
                    return PartStatus::Running();
                }
                SayF("duel over: %u won, %u lost", g_GameData.m_RecordCounts[3],
                     g_GameData.m_RecordCounts[2]);
                return PartStatus::Passed();
        }
    }

    // True once the step's screen has stood long enough and its picture was taken (once).
    static bool Pictured(Pilot& pilot, int& frames, const char* name) {
        return frames >= kSettledFrames * 2 || pilot.ShootOnceSettled(frames, name);
    }

    // Talks to the war manager (the character walks up to it and the dialogue opens), then
    // clicks the dialogue's war entry. True once the entry is clicked.
    bool TalkToWarManager(Pilot& pilot) {
        if (!TalkToNpc(pilot, kWarManagerKind, kWarManagerTypeId)) {
            return false;
        }
        CNpcDialogue* dialogue = OpenDialogue();
        if (dialogue != nullptr && dialogue->m_nEntryCount >= kWarEntry &&
            dialogue->m_Buttons[kWarEntry].m_bEnabled != 0 &&
            dialogue->m_Buttons[kWarEntry].m_fAlpha >= 1.0f) {
            pilot.Click(dialogue->m_Buttons[kWarEntry]);
            return true;
        }
        return false;
    }

    KeyToggle m_toggle;
    int m_frames = 0;
    int m_clicks = 0;
    // When the last click on a person went out (0: none waits).
    uint32_t m_clickedAt = 0;
    bool m_said = false;
    bool m_noticeSaid = false;
    int m_rightFrames = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeWarPart() {
    return std::make_unique<WarPart>();
}

}  // namespace velmor::demopilot
