// The character sheets: the straw boar south of the start hunted until the server levels the
// player and the level-up message stands (picture "level-up"), then a few steps away from it (the
// attack ends, so the character leaves the boar alone when it comes back); the status sheet
// opened by its key (the level-up may have opened it already) with the worn ring's bonuses
// beside the stats (picture "status-sheet"), one free point put on the first stat and applied,
// until the server's answer raises it (picture "status-raised"),
// and the sheet closed by its key; then the skill sheet ("skill-sheet") and the behaviour sheet
// ("behaviour-sheet"), each opened and closed by its key.

#include <string>

#include "state/game_data.h"
#include "state/skill_stats.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/character/level_and_death_container.h"
#include "ui/character/sheet_skill.h"
#include "ui/character/sheet_status.h"
#include "ui/character/sheet_sub.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/window/window_manager.h"
#include "world/entity/character.h"

namespace velmor::demopilot {

namespace {

// The behaviour sheet's key binding.
constexpr int kBehaviourBinding = 16;
// The status sheet's buttons: apply, and the plus of the first stat.
constexpr int kApplyButton = 1;
constexpr int kFirstPlusButton = 3;
// Frames before an unanswered apply is clicked again.
constexpr int kApplyRetryFrames = 90;
// How far the player steps away from the fallen boar.
constexpr float kStepAwayMetres = 3.0f;

CUI_LevelAndDeathContatiner* LevelView() {
    UI_Manager* views = UI_Manager::Existing();
    return views != nullptr ? dynamic_cast<CUI_LevelAndDeathContatiner*>(
                                  views->FindContainer("LevelAndDeathContainer"))
                            : nullptr;
}

class CharSheetsPart final : public RoadPart {
    enum Steps {
        kHunt,
        kLevelUp,
        kStepAway,
        kStatus,
        kPlus,
        kRaised,
        kCloseStatus,
        kSkill,
        kCloseSkill,
        kBehaviour,
        kCloseBehaviour
    };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        auto* status = FindWindow<CSheetStatusWindow>(WindowClass::SheetStatus);
        CWindow* skills = FindWindow<CSheetSkill>(WindowClass::SheetSkill);
        CWindow* behaviour = FindWindow<CSheetSub>(WindowClass::SheetSub);
        if (status == nullptr || skills == nullptr || behaviour == nullptr) {
            return PartStatus::Failed("the status, skill and behaviour sheets");
        }
        switch (At()) {
            case kHunt:
                return Hunt(pilot, me);
            case kLevelUp: {
                CUI_LevelAndDeathContatiner* view = LevelView();
                const bool shown = view != nullptr && view->m_bVisible != 0 &&
                                   view->Popup() == CUI_LevelAndDeathContatiner::kPopupLevelUp;
                if (!shown || g_GameData.m_Level <= m_levelBefore) {
                    return Late() ? PartStatus::Failed("the level-up message") : Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "level-up")) {
                    return Running();
                }
                SayF("levelled up: level %u -> %u, %u free points, experience %u of %u..%u",
                     m_levelBefore, g_GameData.m_Level, PlayerProgress().freeStatPoints,
                     g_GameData.m_Exp, g_GameData.m_ExpPrev, g_GameData.m_ExpNext);
                return Next(kStepAway);
            }
            case kStepAway: {
                // A few steps north of where the boar fell: the attack on it ends, so that the
                // character does not go for the boar again when it comes back.
                if (!m_stepped) {
                    m_stepped = true;
                    m_stepFrom[0] = me.position[0];
                    m_stepFrom[1] = me.position[2];
                }
                const plat::math::Vec3 north{m_stepFrom[0], me.position[1],
                                             m_stepFrom[1] + 2 * kStepAwayMetres};
                pilot.WalkToward(north);
                const float dx = me.position[0] - m_stepFrom[0];
                const float dz = me.position[2] - m_stepFrom[1];
                if (dx * dx + dz * dz < 4.0f) {
                    return Late() ? PartStatus::Failed("a step away from the boar") : Running();
                }
                SayF("stepped away from the boar to %.1f, %.1f", me.position[0], me.position[2]);
                return Next(kStatus);
            }
            case kStatus:
                if (!m_toggle.Reach(pilot, status->m_bShown != 0, true, kStatusBinding)) {
                    return Late() ? PartStatus::Failed("the status sheet to open by its key")
                                  : Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "status-sheet")) {
                    return Running();
                }
                SayF("status sheet at %d, %d: level %u, %d free points, STR %u + %d, DEX %u + %d",
                     status->m_nX, status->m_nY, g_GameData.m_Level, status->m_FreePoints,
                     g_GameData.m_Stat[0], g_GameData.m_EquipStatBonus[0], g_GameData.m_Stat[2],
                     g_GameData.m_EquipStatBonus[2]);
                m_statBefore = g_GameData.m_Stat[0];
                return Next(kPlus);
            case kPlus:
                if (status->m_bShown == 0 || Late()) {
                    return PartStatus::Failed("a point pending on the first stat");
                }
                if (status->m_Pending[0] == 0) {
                    pilot.Click(status->m_Buttons[kFirstPlusButton]);
                    return Running();
                }
                pilot.Click(status->m_Buttons[kApplyButton]);
                return Next(kRaised);
            case kRaised:
                if (g_GameData.m_Stat[0] <= m_statBefore || status->m_Pending[0] != 0) {
                    if (Late()) {
                        return PartStatus::Failed("the server to raise the first stat (" +
                                                  std::to_string(status->m_Pending[0]) +
                                                  " pending)");
                    }
                    // Apply again when the first click went unanswered for a while.
                    if (++m_applyFrames % kApplyRetryFrames == 0 && status->m_Pending[0] != 0) {
                        pilot.Click(status->m_Buttons[kApplyButton]);
                    }
                    return Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "status-raised")) {
                    return Running();
                }
                SayF("STR raised %u -> %u, %d free points", m_statBefore, g_GameData.m_Stat[0],
                     status->m_FreePoints);
                return Next(kCloseStatus);
            case kCloseStatus:
                return Toggle(pilot, *status, false, kStatusBinding, kSkill,
                              "the status sheet to close by its key");
            case kSkill:
            case kBehaviour: {
                const bool skill = At() == kSkill;
                CWindow& sheet = skill ? *skills : *behaviour;
                if (!m_toggle.Reach(pilot, sheet.m_bShown != 0, true,
                                    skill ? kSkillBinding : kBehaviourBinding)) {
                    return Late() ? PartStatus::Failed(skill ? "the skill sheet to open"
                                                             : "the behaviour sheet to open")
                                  : Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, skill ? "skill-sheet" : "behaviour-sheet")) {
                    return Running();
                }
                SayF("%s sheet at %d, %d", skill ? "skill" : "behaviour", sheet.m_nX, sheet.m_nY);
                return Next(skill ? kCloseSkill : kCloseBehaviour);
            }
            case kCloseSkill:
                return Toggle(pilot, *skills, false, kSkillBinding, kBehaviour,
                              "the skill sheet to close by its key");
            default:
                if (m_toggle.Reach(pilot, behaviour->m_bShown != 0, false, kBehaviourBinding)) {
                    Pilot::Say("character sheets closed");
                    return PartStatus::Passed();
                }
                return Late() ? PartStatus::Failed("the behaviour sheet to close by its key")
                              : Running();
        }
    }

private:
    static PartStatus Running() { return PartStatus::Running(); }

    PartStatus Next(int step) {
        m_frames = 0;
        GoTo(step);
        return Running();
    }

    PartStatus Toggle(Pilot& pilot, const CWindow& sheet, bool wanted, int binding, int next,
                      const char* waitedFor) {
        if (m_toggle.Reach(pilot, sheet.m_bShown != 0, wanted, binding)) {
            return Next(next);
        }
        return Late() ? PartStatus::Failed(waitedFor) : Running();
    }

    // The straw boar hunted to its death; the server's level follows the kill.
    PartStatus Hunt(Pilot& pilot, const CCharacter& me) {
        if (m_levelBefore == 0) {
            m_levelBefore = g_GameData.m_Level;
        }
        const MonsterHunt::State state = m_hunt.Step(pilot, me, kStrawBoar);
        if (state == MonsterHunt::State::kKilled) {
            SayF("straw boar %u died", m_hunt.MonsterId());
            return Next(kLevelUp);
        }
        if (state == MonsterHunt::State::kFighting && !m_fighting) {
            m_fighting = true;
            GoTo(kHunt);
        }
        if (Late()) {
            return PartStatus::Failed(m_hunt.Waits(state, "the straw boar's death", "a straw boar"));
        }
        return Running();
    }

    MonsterHunt m_hunt;
    KeyToggle m_toggle;
    bool m_fighting = false;
    bool m_stepped = false;
    int m_applyFrames = 0;
    float m_stepFrom[2] = {};
    int m_frames = 0;
    uint32_t m_levelBefore = 0;
    uint16_t m_statBefore = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeCharSheetsPart() {
    return std::make_unique<CharSheetsPart>();
}

}  // namespace velmor::demopilot
