// The events: the events window opened from the bottom bar with the event the server announced
// at the world entry, the event picked in the open list (picture "events-window") and joined
// after the window's question ("events-join"; the server's answer puts it into the joined list,
// "events-joined"); the event left by the leave button after its question ("events-leave"; the
// server's answer takes it out of the joined list, "events-left") and joined again after the
// question, the window closed and the event tracker seen following the event
// ("event-tracker"); the event's straw boar hunted until the server counts the kill and levels
// the player, which opens the status sheet (closed by its key) and brings up the level-up
// guide's buttons ("guide-buttons"); the status-up button used (the status sheet opens,
// "guide-status", and is closed) and the skill-up button too (the skill sheet opens and is
// closed); then the window opened again and the joined event picked, which reports the reached
// goal (the server answers, the claim button comes on, "events-goal"), and the reward claimed
// after the question ("events-claim"; the server puts it into the bags and ends the player's
// part in the event, "events-claimed"); the window closed.

#include <string>

#include "state/event_store.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/character/exp_bar.h"
#include "ui/character/sheet_skill.h"
#include "ui/character/sheet_status.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/event_view.h"
#include "ui/quest/events_window.h"
#include "ui/quest/guide_ui.h"
#include "world/entity/character.h"

namespace velmor::demopilot {

namespace {

// The bottom bar's events button.
constexpr int kEventsButton = 9;
// The guide's kinds.
constexpr int32_t kStatusUp = 0;
constexpr int32_t kSkillUp = 1;
// Where a list's first row is clicked, from the window's corner: inside its hit box.
constexpr int32_t kOpenRowX = 100, kJoinedRowX = 330, kRowY = 90;
// How far the player steps away from the fallen boar.
constexpr float kStepAwayMetres = 6.0f;

EventSystem::CSheetEvent* EventsWindow() {
    return FindWindow<EventSystem::CSheetEvent>(WindowClass::SheetEvent);
}

CGuideUI* GuideButtons() {
    return FindWindow<CGuideUI>(WindowClass::GuideUI);
}

// The first guide entry of a kind in the column, or null.
const CGuideUI::GuideEntry* GuideEntry(const CGuideUI& guide, int32_t kind) {
    for (const CGuideUI::GuideEntry& entry : guide.m_Column) {
        if (entry.kind == kind) {
            return &entry;
        }
    }
    return nullptr;
}

// The announced event the road joins: the first one.
const EVENT_INFO* RoadEvent() {
    const auto& events = g_GameData.m_EventMap;
    return events.empty() ? nullptr : &events.begin()->second;
}

// How far the joined event's objectives stand, as "<value>/<target>, ..."; empty when it is not
// joined.
std::string Progress(const EVENT_INFO& info) {
    const EventSystem::EventRecord* record = EventSystem::FindJoinedEvent(info.eventId);
    if (record == nullptr) {
        return {};
    }
    std::string text;
    for (const EventSystem::EventObjective& objective : EventSystem::Objectives(info)) {
        text += (text.empty() ? "" : ", ") +
                std::to_string(GetEventEntryValue(g_GameData, record->eventId, record->entryId,
                                                  objective.key)) +
                "/" + std::to_string(objective.target);
    }
    return text;
}

class EventsPart final : public RoadPart {
    enum Steps {
        kOpen,
        kPick,
        kAsk,
        kJoined,
        kLeave,
        kLeft,
        kClose,
        kTracker,
        kHunt,
        kStepAway,
        kLevelSheet,
        kGuide,
        kStatus,
        kCloseStatus,
        kSkill,
        kCloseSkill,
        kReopen,
        kGoal,
        kClaim,
        kClaimed,
        kCloseWindow
    };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        EventSystem::CSheetEvent* window = EventsWindow();
        CGuideUI* guide = GuideButtons();
        CWindowManager* windows = WindowManager();
        const EVENT_INFO* event = RoadEvent();
        if (window == nullptr || guide == nullptr || windows == nullptr) {
            return PartStatus::Failed("the events window and the guide's buttons");
        }
        if (event == nullptr) {
            return Late() ? PartStatus::Failed("an event announced by the server") : Running();
        }
        const uint32_t id = event->eventId;
        switch (At()) {
            case kOpen:
            case kReopen:
                if (window->m_bShown == 0) {
                    ClickEventsButton(pilot);
                    return Late() ? PartStatus::Failed("the events window to open") : Running();
                }
                return Next(At() == kOpen ? kPick : kGoal);
            case kPick:
                if (window->m_SelectedEvent != id) {
                    pilot.PointThenPress({window->m_nX + kOpenRowX, window->m_nY + kRowY}, false);
                    return Late() ? PartStatus::Failed("the event picked in the open list")
                                  : Running();
                }
                pilot.Aim(Beside());
                if (m_rejoining) {
                    return Next(kAsk);
                }
                if (!pilot.ShootOnceSettled(m_frames, "events-window")) {
                    return Running();
                }
                SayF("events window at %d, %d: %s picked, %zu events, %zu joined", window->m_nX,
                     window->m_nY, event->name.c_str(), g_GameData.m_EventMap.size(),
                     g_GameData.m_EventEntries.size());
                return Next(kAsk);
            case kAsk:
                return Ask(pilot, *window, window->m_JoinButton,
                           m_rejoining ? nullptr : "events-join", kJoined,
                           "the question before joining");
            case kJoined:
                if (!EventSystem::IsEventJoined(id) || window->m_pMessageBox != nullptr) {
                    return Late() ? PartStatus::Failed(
                                        "the server to take the player into the "
                                        "event")
                                  : Running();
                }
                pilot.Aim(Beside());
                if (m_rejoining) {
                    SayF("event joined again: %s, %s", event->name.c_str(),
                         Progress(*event).c_str());
                    return Next(kClose);
                }
                if (!pilot.ShootOnceSettled(m_frames, "events-joined")) {
                    return Running();
                }
                SayF("event joined: %s, %s", event->name.c_str(), Progress(*event).c_str());
                return Next(kLeave);
            case kLeave:
                return Ask(pilot, *window, window->m_LeaveButton, "events-leave", kLeft,
                           "the question before leaving");
            case kLeft:
                if (EventSystem::IsEventJoined(id) || window->m_pMessageBox != nullptr) {
                    return Late() ? PartStatus::Failed(
                                        "the server to let the player leave the "
                                        "event")
                                  : Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "events-left")) {
                    return Running();
                }
                SayF("event left: %s, %zu joined", event->name.c_str(),
                     g_GameData.m_EventEntries.size());
                // Joined again: the road's hunt counts for it.
                m_rejoining = true;
                return Next(kPick);
            case kClose:
            case kCloseWindow:
                if (window->m_bShown != 0) {
                    ClickEventsButton(pilot);
                    return Late() ? PartStatus::Failed("the events window to close") : Running();
                }
                if (At() == kCloseWindow) {
                    Pilot::Say("events window closed");
                    return PartStatus::Passed();
                }
                return Next(kTracker);
            case kTracker: {
                const EventSystem::CEventMini* tracker = window->Tracker();
                if (tracker == nullptr || tracker->m_bShown == 0 || tracker->m_nRows == 0) {
                    return Late() ? PartStatus::Failed("the event tracker") : Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "event-tracker")) {
                    return Running();
                }
                SayF("event tracker at %d, %d: %d rows", tracker->m_nX, tracker->m_nY,
                     tracker->m_nRows);
                m_levelBefore = g_GameData.m_Level;
                return Next(kHunt);
            }
            case kHunt:
                return Hunt(pilot, me, *event);
            case kStepAway: {
                if (!m_stepped) {
                    m_stepped = true;
                    m_stepFrom[0] = me.position[0];
                    m_stepFrom[1] = me.position[2];
                }
                pilot.WalkToward(
                    {m_stepFrom[0], me.position[1], m_stepFrom[1] + 2 * kStepAwayMetres});
                const float dx = me.position[0] - m_stepFrom[0];
                const float dz = me.position[2] - m_stepFrom[1];
                if (dx * dx + dz * dz < kStepAwayMetres * kStepAwayMetres) {
                    return Late() ? PartStatus::Failed("a step away from the boar") : Running();
                }
                return Next(kLevelSheet);
            }
            case kLevelSheet: {
                // The level-up opened the status sheet; closed by its key, it leaves the guide's
                // buttons in view (its own button stays: only opening it by its key or button
                // takes that away).
                CWindow* sheet = windows->Find<CSheetStatus>(WindowClass::SheetStatus);
                if (sheet != nullptr &&
                    !m_toggle.Reach(pilot, sheet->m_bShown != 0, false, kStatusBinding)) {
                    return Late() ? PartStatus::Failed(
                                        "the status sheet the level-up opened to "
                                        "close")
                                  : Running();
                }
                return Next(kGuide);
            }
            case kGuide:
                if (g_GameData.m_Level <= m_levelBefore ||
                    GuideEntry(*guide, kStatusUp) == nullptr ||
                    GuideEntry(*guide, kSkillUp) == nullptr) {
                    return Late() ? PartStatus::Failed("the level-up guide's two buttons")
                                  : Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "guide-buttons")) {
                    return Running();
                }
                SayF("guide buttons: level %u -> %u, %zu buttons, event %s", m_levelBefore,
                     g_GameData.m_Level, guide->m_Column.size(), Progress(*event).c_str());
                return Next(kStatus);
            case kStatus:
            case kSkill: {
                const bool status = At() == kStatus;
                CWindow* sheet = status ? static_cast<CWindow*>(
                                              windows->Find<CSheetStatus>(WindowClass::SheetStatus))
                                        : windows->Find<CSheetSkill>(WindowClass::SheetSkill);
                if (sheet == nullptr) {
                    return PartStatus::Failed("the status and skill sheets");
                }
                const CGuideUI::GuideEntry* entry =
                    GuideEntry(*guide, status ? kStatusUp : kSkillUp);
                if (sheet->m_bShown == 0) {
                    if (entry != nullptr && ++m_waited % 40 == 1) {
                        pilot.Click(*entry->button);
                    } else {
                        pilot.AimAtWorld();
                    }
                    return Late() ? PartStatus::Failed(status ? "the status sheet by its guide "
                                                                "button"
                                                              : "the skill sheet by its guide "
                                                                "button")
                                  : Running();
                }
                if (entry != nullptr) {
                    return Late() ? PartStatus::Failed("the used guide button to go") : Running();
                }
                pilot.Aim(Beside());
                if (status && !pilot.ShootOnceSettled(m_frames, "guide-status")) {
                    return Running();
                }
                SayF("%s sheet opened by its guide button, %zu guide buttons left",
                     status ? "status" : "skill", guide->m_Column.size());
                return Next(status ? kCloseStatus : kCloseSkill);
            }
            case kCloseStatus:
            case kCloseSkill: {
                const bool status = At() == kCloseStatus;
                CWindow* sheet = status ? static_cast<CWindow*>(
                                              windows->Find<CSheetStatus>(WindowClass::SheetStatus))
                                        : windows->Find<CSheetSkill>(WindowClass::SheetSkill);
                if (m_toggle.Reach(pilot, sheet->m_bShown != 0, false,
                                   status ? kStatusBinding : kSkillBinding)) {
                    return Next(status ? kSkill : kReopen);
                }
                return Late() ? PartStatus::Failed("the sheet to close by its key") : Running();
            }
            case kGoal:
                if (window->m_ClaimButton.m_bEnabled == 0) {
                    if (window->m_SelectedEvent != id ||
                        window->m_SelectedList != EventSystem::CSheetEvent::kJoinedList ||
                        ++m_waited % 120 == 0) {
                        // The pick reports the reached goal; picked again when unanswered.
                        pilot.PointThenPress({window->m_nX + kJoinedRowX, window->m_nY + kRowY},
                                             false);
                    } else {
                        pilot.Aim(Beside());
                    }
                    return Late() ? PartStatus::Failed("the server to confirm the event's goal")
                                  : Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "events-goal")) {
                    return Running();
                }
                SayF("event goal confirmed: %s, %s", event->name.c_str(), Progress(*event).c_str());
                m_rewardsBefore = CountInBags(kRewardType, kRewardTypeId);
                return Next(kClaim);
            case kClaim:
                return Ask(pilot, *window, window->m_ClaimButton, "events-claim", kClaimed,
                           "the question before claiming");
            case kClaimed: {
                const int rewards = CountInBags(kRewardType, kRewardTypeId);
                if (EventSystem::IsEventJoined(id) || rewards <= m_rewardsBefore ||
                    window->m_pMessageBox != nullptr) {
                    return Late() ? PartStatus::Failed("the server to hand out the reward")
                                  : Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "events-claimed")) {
                    return Running();
                }
                SayF("event reward claimed: %d -> %d %s in the bags", m_rewardsBefore, rewards,
                     "honey cakes");
                return Next(kCloseWindow);
            }
            default:
                return PartStatus::Failed("a step of the events part");
        }
    }

private:
    // The reward the road's event gives.
    static constexpr uint8_t kRewardType = 25;
    static constexpr uint8_t kRewardTypeId = 220;

    static PartStatus Running() { return PartStatus::Running(); }

    PartStatus Next(int step) {
        m_frames = 0;
        m_waited = 0;
        GoTo(step);
        return Running();
    }

    void ClickEventsButton(Pilot& pilot) {
        auto* bar = FindWindow<CExpWindow>(WindowClass::Exp);
        if (bar == nullptr || ++m_waited % 40 != 1) {
            pilot.AimAtWorld();
            return;
        }
        pilot.Click(bar->m_Buttons[kEventsButton]);
    }

    // A button of the window that asks first: clicked until its question stands, the question
    // pictured (when a picture is named) and answered with its first button.
    PartStatus Ask(Pilot& pilot, EventSystem::CSheetEvent& window, const CButton& button,
                   const char* picture, int next, const char* waitedFor) {
        if (window.m_pMessageBox == nullptr) {
            if (++m_waited % 40 == 1) {
                pilot.Click(button);
            } else {
                pilot.Aim(Beside());
            }
            return Late() ? PartStatus::Failed(waitedFor) : Running();
        }
        pilot.Aim(Beside());
        if (picture != nullptr ? !pilot.ShootOnceSettled(m_frames, picture)
                               : ++m_frames < kSettledFrames * 2) {
            return Running();
        }
        pilot.Click(window.m_pMessageBox->m_First);
        return Next(next);
    }

    // The event's monster hunted until the server has counted the kill and levelled the player.
    PartStatus Hunt(Pilot& pilot, const CCharacter& me, const EVENT_INFO& event) {
        const EventSystem::EventRecord* record = EventSystem::FindJoinedEvent(event.eventId);
        if (record == nullptr) {
            return PartStatus::Failed("the event among the joined ones");
        }
        if (EventSystem::IsEventReached(*record, event) && g_GameData.m_Level > m_levelBefore) {
            SayF("event's monster slain: %s, level %u", Progress(event).c_str(),
                 g_GameData.m_Level);
            return Next(kStepAway);
        }
        const MonsterHunt::State state = m_hunt.Step(pilot, me, kStrawBoar);
        if (state == MonsterHunt::State::kKilled) {
            SayF("straw boar %u died", m_hunt.MonsterId());
            m_hunt.Next();
            GoTo(kHunt);
        } else if (state == MonsterHunt::State::kFighting && !m_fighting) {
            m_fighting = true;
            GoTo(kHunt);
        }
        if (state != MonsterHunt::State::kFighting) {
            m_fighting = false;
        }
        if (Late()) {
            return PartStatus::Failed(
                m_hunt.Waits(state, "the straw boar's death", "a straw boar") + " (event " +
                Progress(event) + ", level " + std::to_string(g_GameData.m_Level) + ")");
        }
        return Running();
    }

    MonsterHunt m_hunt;
    KeyToggle m_toggle;
    bool m_fighting = false;
    bool m_rejoining = false;
    bool m_stepped = false;
    float m_stepFrom[2] = {};
    int m_frames = 0;
    int m_waited = 0;
    int m_rewardsBefore = 0;
    uint32_t m_levelBefore = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeEventsPart() {
    return std::make_unique<EventsPart>();
}

}  // namespace velmor::demopilot
