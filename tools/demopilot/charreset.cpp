// The skill reset west of the start: Master Edda walked up to and talked to, her reset entry
// chosen; her first
// question pictured ("skill-reset-ask") and cancelled (nothing is sent), the talk closed by the
// dialogue's close button, Edda talked to again and the entry chosen again, the first question
// answered OK and the second pictured ("skill-reset-confirm") and answered OK,
// until the server's reset arrives (its chat line pictured, "skill-reset-done"); then the talk
// closed by the dialogue's close button.

#include <cmath>
#include <string>

#include "state/game_data.h"
#include "state/skill_stats.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_windows.h"
#include "tools/demopilot/parts.h"
#include "tools/testserver/world_char.h"
#include "ui/character/skill_stat_reset.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/quest/npc_dialogue.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

using velmor::practice::kCharSkillTrainerType;
using velmor::practice::kCharTrainerKind;

// The reset entry after the quest entry.
constexpr int kResetEntry = 2;
// The player walks this near to Edda before clicking her, so that the click opens the talk
// without a walk of its own (a click repeated while the player walks up would arrive after the
// talk had opened, which the game refuses with a chat line).
constexpr float kNearEdda = 1.8f;

// Walks up to Edda, then clicks her until her dialogue opens; true once it is open.
bool TalkToEdda(Pilot& pilot, const CCharacter& me) {
    for (auto& [id, npc] : g_WorldMgr.npcs.Items()) {
        if (npc->type != kCharTrainerKind || npc->typeId != kCharSkillTrainerType) {
            continue;
        }
        const float dx = npc->position.x - me.position[0], dz = npc->position.z - me.position[2];
        if (OpenDialogue() == nullptr && g_GameData.m_UIMode == 0 &&
            std::sqrt(dx * dx + dz * dz) > kNearEdda) {
            pilot.WalkToward({npc->position.x, npc->position.y, npc->position.z});
            return false;
        }
        break;
    }
    return TalkToNpc(pilot, kCharTrainerKind, kCharSkillTrainerType);
}

class CharResetPart final : public RoadPart {
    enum Steps { kTalk, kAsked, kCancelled, kConfirm, kDone, kEnd };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        CNpcDialogue* dialogue = OpenDialogue();
        auto* reset = DialogueService<CSkillStatReset>();
        ModalMessageBox* box = reset != nullptr ? reset->Box() : nullptr;
        switch (At()) {
            case kTalk:
                if (box != nullptr && reset->Step() == CSkillStatReset::kSkillAsked) {
                    m_resetsBefore = PlayerProgress().skillResetCount;
                    m_pointsBefore = PlayerProgress().skillPoints;
                    return Next(kAsked);
                }
                if (Late()) {
                    return PartStatus::Failed(dialogue == nullptr
                                                  ? "Master Edda's dialogue"
                                                  : "the skill reset's first question");
                }
                if (TalkToEdda(pilot, me)) {
                    ChooseEntry(pilot, *dialogue);
                }
                return Running();
            case kAsked:
                if (box == nullptr || reset->Step() != CSkillStatReset::kSkillAsked) {
                    return PartStatus::Failed("the skill reset's first question to stay");
                }
                if (!pilot.ShootOnceSettled(m_frames, "skill-reset-ask")) {
                    return Running();
                }
                SayF("Master Edda asks, %u resets left", PlayerProgress().skillResetCount);
                pilot.Click(box->m_Second);
                return Next(kCancelled);
            case kCancelled:
                // The cancelled service stands idle until the talk ends; talked to again, the
                // trainer asks anew.
                if (box != nullptr && reset->Step() == CSkillStatReset::kSkillAsked &&
                    m_cancelSaid) {
                    pilot.Click(box->m_First);
                    return Next(kConfirm);
                }
                if (Late()) {
                    return PartStatus::Failed("the skill reset's question after a cancel");
                }
                if (reset != nullptr && box == nullptr) {
                    if (!m_cancelSaid) {
                        m_cancelSaid = true;
                        SayF("the question cancelled: %u resets left, %u skill points",
                             PlayerProgress().skillResetCount, PlayerProgress().skillPoints);
                    }
                    pilot.Click(dialogue->m_Buttons[0]);
                } else if (m_cancelSaid && reset == nullptr && TalkToEdda(pilot, me)) {
                    ChooseEntry(pilot, *dialogue);
                }
                return Running();
            case kConfirm:
                if (box == nullptr || reset->Step() != CSkillStatReset::kSkillConfirmed) {
                    return Late() ? PartStatus::Failed("the skill reset's second question")
                                  : Running();
                }
                if (!pilot.ShootOnceSettled(m_frames, "skill-reset-confirm")) {
                    return Running();
                }
                pilot.Click(box->m_First);
                return Next(kDone);
            case kDone:
                if (PlayerProgress().skillResetCount >= m_resetsBefore) {
                    return Late() ? PartStatus::Failed("the server's skill reset") : Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "skill-reset-done")) {
                    return Running();
                }
                SayF("skills reset: %u resets left, skill points %u -> %u",
                     PlayerProgress().skillResetCount, m_pointsBefore,
                     PlayerProgress().skillPoints);
                return Next(kEnd);
            default:
                if (dialogue == nullptr && g_GameData.m_UIMode == 0) {
                    Pilot::Say("talk ended");
                    return PartStatus::Passed();
                }
                if (Late()) {
                    return PartStatus::Failed("the talk to end by its close button");
                }
                if (dialogue != nullptr) {
                    pilot.Click(dialogue->m_Buttons[0]);
                }
                return Running();
        }
    }

private:
    static PartStatus Running() { return PartStatus::Running(); }

    PartStatus Next(int step) {
        m_frames = 0;
        GoTo(step);
        return Running();
    }

    static void ChooseEntry(Pilot& pilot, CNpcDialogue& dialogue) {
        if (dialogue.m_nEntryCount >= kResetEntry &&
            dialogue.m_Buttons[kResetEntry].m_fAlpha >= 1.0f) {
            pilot.Click(dialogue.m_Buttons[kResetEntry]);
        }
    }

    int m_frames = 0;
    uint8_t m_resetsBefore = 0;
    uint16_t m_pointsBefore = 0;
    bool m_cancelSaid = false;
};

}  // namespace

std::unique_ptr<RoadPart> MakeCharResetPart() {
    return std::make_unique<CharResetPart>();
}

}  // namespace velmor::demopilot
