// The first-use tips, as a new player meets them: the demo's CONFIG.INI marks them seen, so the
// part first puts the six [TUTORIAL] switches back to what a fresh installation reads (on) for
// itself. The mouse's tip opens at once ("tip-mouse"); its close button asks first
// ("tip-confirm") and OK closes it, which writes FALSE under its key in CONFIG.INI; the moving
// tip follows ("tip-move"). The skill sheet opened by its key brings the skill tip
// ("tip-skill"), the inventory the item tip ("tip-item"), the quest journal the quest tip
// ("tip-quest"), each closed the same way before its window closes by its key. Last the straw
// boar hunted until the server levels the player, who walks back to the start: the level-up tip
// opened with the status sheet ("tip-level-up") is closed, then the sheet by its key. Each closed tip stays off: every switch ends off and every key reads FALSE, as the
// parts after this one expect. A part that fails on the way turns the switches off again.

#include <string>

#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/tutorial_tip.h"
#include "world/entity/character.h"

namespace velmor::demopilot {

namespace {

// The tip kinds of the six first-use tips, in the order the part shows them.
constexpr int32_t kMouseTip = 0, kMoveTip = 1, kSkillTip = 2, kQuestTip = 3, kLevelUpTip = 4,
                  kItemTip = 5;
// Frames between clicks that the tip has not answered yet.
constexpr int kClickRetryFrames = 40;
// The player is back at the start within this many metres.
constexpr float kNearStart = 3.0f;

int32_t* Switch(int32_t kind) {
    TutorialSettings& tips = g_Settings.TUTORIAL;
    int32_t* switches[] = {&tips.MOUSE, &tips.MOVE,    &tips.SKILL,
                           &tips.QUEST, &tips.LEVELUP, &tips.ITEM};
    return switches[kind];
}

void SetAllSwitches(int32_t value) {
    for (int32_t kind = 0; kind < 6; ++kind) {
        *Switch(kind) = value;
    }
}

class TipsPart final : public RoadPart {
    enum Steps { kClear, kMouse, kMove, kSkill, kItem, kQuest, kHunt, kLevelUp, kEnd };

    // What each step shows: its tip kind, its picture, the window whose key brings it (none:
    // the tip comes by itself) and that key's binding.
    struct TipStep {
        int32_t kind;
        const char* picture;
        WindowClass window;
        int binding;
    };

public:
    ~TipsPart() override {
        if (!m_passed) {
            SetAllSwitches(0);
        }
    }

    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        switch (At()) {
            case kClear:
                SetAllSwitches(1);
                Pilot::Say("tutorial switches on, as a fresh installation reads them");
                return Next(kMouse);
            case kMouse:
                return ShowTip(pilot, {kMouseTip, "tip-mouse", WindowClass::Tutorial, -1}, kMove);
            case kMove:
                return ShowTip(pilot, {kMoveTip, "tip-move", WindowClass::Tutorial, -1}, kSkill);
            case kSkill:
                return ShowTip(
                    pilot, {kSkillTip, "tip-skill", WindowClass::SheetSkill, kSkillBinding},
                    kItem);
            case kItem:
                return ShowTip(
                    pilot, {kItemTip, "tip-item", WindowClass::SheetItem, kInventoryBinding},
                    kQuest);
            case kQuest:
                return ShowTip(
                    pilot, {kQuestTip, "tip-quest", WindowClass::SheetQuest, kJournalBinding},
                    kHunt);
            case kHunt:
                return Hunt(pilot, me);
            case kLevelUp:
                return ShowTip(
                    pilot,
                    {kLevelUpTip, "tip-level-up", WindowClass::SheetStatus, kStatusBinding},
                    kEnd);
            default: {
                std::string keys;
                for (const char* key : {"MOUSE", "MOVE", "SKILL", "QUEST", "LEVELUP", "ITEM"}) {
                    keys += std::string(keys.empty() ? "" : ", ") + key + " " +
                            plat::IniReadString(g_Settings.ConfigIniPath, "TUTORIAL", key, "");
                }
                SayF("tutorial keys in CONFIG.INI: %s", keys.c_str());
                m_passed = true;
                return PartStatus::Passed();
            }
        }
    }

private:
    static PartStatus Running() { return PartStatus::Running(); }

    PartStatus Next(int step) {
        m_frames = 0;
        m_waited = 0;
        m_phase = 0;
        GoTo(step);
        return Running();
    }

    // One tip: its window opened by its key when it has one, the tip shown and pictured, its
    // close asked and confirmed, the switch off and FALSE in CONFIG.INI, its window closed.
    PartStatus ShowTip(Pilot& pilot, const TipStep& step, int next) {
        CWindow* window = step.binding >= 0 ? FindWindow<CWindow>(step.window) : nullptr;
        if (step.binding >= 0 && window == nullptr) {
            return PartStatus::Failed("the window of the tip");
        }
        CTutorialTip* tip = FindWindow<CTutorialTip>(WindowClass::Tutorial);
        const TutorialKind* kind = FindTutorialKind(step.kind);
        switch (m_phase) {
            case 0:  // the window opens (a level-up opened the status sheet itself)
                if (window != nullptr && step.kind != kLevelUpTip &&
                    !m_toggle.Reach(pilot, window->m_bShown != 0, true, step.binding)) {
                    return Late() ? PartStatus::Failed("the tip's window to open by its key")
                                  : Running();
                }
                ++m_phase;
                return Running();
            case 1:  // the tip stands
                if (tip == nullptr || tip->m_nKind != step.kind) {
                    return Late() ? PartStatus::Failed(std::string("the ") + kind->key + " tip")
                                  : Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, step.picture)) {
                    return Running();
                }
                SayF("tutorial tip %d (%s) at %d, %d: page %d of %d", tip->m_nKind, kind->key,
                     tip->m_nX, tip->m_nY, tip->m_nPage + 1, tip->m_nPageCount);
                m_frames = 0;
                ++m_phase;
                return Running();
            case 2:  // its close button asks first
                if (tip == nullptr) {
                    return PartStatus::Failed("the tip open");
                }
                if (tip->m_pConfirmBox == nullptr) {
                    if (++m_waited % kClickRetryFrames == 1) {
                        pilot.Click(tip->m_CloseButton);
                    } else {
                        pilot.Aim(Beside());
                    }
                    return Late() ? PartStatus::Failed("the tip's question before closing")
                                  : Running();
                }
                pilot.Aim(Beside());
                if (step.kind == kMouseTip && !pilot.ShootOnceSettled(m_frames, "tip-confirm")) {
                    return Running();
                }
                pilot.Click(tip->m_pConfirmBox->m_First);
                ++m_phase;
                return Running();
            case 3: {  // OK: the tip goes, seen for good
                const std::string stored =
                    plat::IniReadString(g_Settings.ConfigIniPath, "TUTORIAL", kind->key, "");
                if ((tip != nullptr && tip->m_nKind == step.kind) || *Switch(step.kind) != 0 ||
                    stored != "FALSE") {
                    pilot.Aim(Beside());
                    return Late() ? PartStatus::Failed(std::string("the ") + kind->key +
                                                       " tip closed and FALSE in CONFIG.INI")
                                  : Running();
                }
                SayF("tutorial tip %d closed: [TUTORIAL] %s = %s", step.kind, kind->key,
                     stored.c_str());
                ++m_phase;
                return Running();
            }
            default:  // its window closes by its key
                if (window != nullptr &&
                    !m_toggle.Reach(pilot, window->m_bShown != 0, false, step.binding)) {
                    return Late() ? PartStatus::Failed("the tip's window to close by its key")
                                  : Running();
                }
                return Next(next);
        }
    }

    // The straw boar hunted until the server levels the player: the level-up tip follows.
    PartStatus Hunt(Pilot& pilot, const CCharacter& me) {
        if (m_levelBefore == 0) {
            m_levelBefore = g_GameData.m_Level;
        }
        if (g_GameData.m_Level > m_levelBefore) {
            if (!m_levelSaid) {
                SayF("levelled up: level %u -> %u", m_levelBefore, g_GameData.m_Level);
                m_levelSaid = true;
            }
            // Back to the start first: the attack on the boar ends, so that the character leaves
            // it alone when it comes back.
            if (!WalkUpTo(pilot, me, kStartX, kStartZ, kNearStart)) {
                return Late() ? PartStatus::Failed("the walk back to the start") : Running();
            }
            return Next(kLevelUp);
        }
        const MonsterHunt::State state = m_hunt.Step(pilot, me, kStrawBoar);
        if (state == MonsterHunt::State::kKilled) {
            // The level follows the kill's experience; another boar when it does not come.
            if (++m_waited > kClickRetryFrames * 3) {
                SayF("straw boar %u died, level still %u", m_hunt.MonsterId(),
                     g_GameData.m_Level);
                m_hunt.Next();
                m_waited = 0;
                GoTo(kHunt);
            }
            return Running();
        }
        if (Late()) {
            return PartStatus::Failed(m_hunt.Waits(state, "the straw boar's death", "a straw boar"));
        }
        return Running();
    }

    MonsterHunt m_hunt;
    KeyToggle m_toggle;
    int m_phase = 0;
    int m_frames = 0;
    int m_waited = 0;
    uint32_t m_levelBefore = 0;
    bool m_passed = false;
    bool m_levelSaid = false;
};

}  // namespace

std::unique_ptr<RoadPart> MakeTipsPart() {
    return std::make_unique<TipsPart>();
}

}  // namespace velmor::demopilot
