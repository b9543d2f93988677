// Using a skill by a click on its icon in the skill sheet.

#include "net/requests/action_requests.h"
#include "platform/math/types.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "tables/datafile/skill_info.h"
#include "ui/character/quick_slot_rules.h"
#include "ui/character/sheet_skill.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace {

// Decides what a click on a skill icon does. UseDraggedSkill takes the skill in m_DragSkill
// through a chain of checks: running drag timer, character state, cooldown, table record, tactics
// zone, use type, learned or not. What passes is either sent to the server at once or armed in the
// game state to wait for a target. The order matters, since the first matching case returns, and
// the return code tells the caller how it ended.
constexpr uint32_t kTargetMonster = 0;
constexpr uint32_t kTargetPlayer = 2;

// Use types a tactics zone of kind 1 lets through.
bool ZoneAllows(uint8_t useType) {
    return useType == 2 || useType == 4 || useType == 6;
}

}  // namespace

int CSheetSkillWindow::UseDraggedSkill() {
    CGameData& game = g_GameData;
    CWorldMgr& world = g_WorldMgr;
    // A timer that has run out means the press became a drag, so there is no click to handle.
    if (m_fDragTimer <= 0.0f) {
        return kUseDone;
    }
    CCharacter* own = world.myCharacter;
    if (own != nullptr && own->state >= 5 && own->state <= 8) {
        EndDrag();
        return kUseRefused;
    }
    const uint8_t index = m_DragSkill;
    const SKILL_DATA* skill = index < game.m_Skills.Size() ? game.m_Skills[index] : nullptr;
    if (skill == nullptr) {
        return kUseDone;
    }
    // A skill still cooling down is refused with a chat line and the error sound, before any table
    // lookup.
    if (skill->reuseLeft != 0) {
        EndDrag();
        quick_slot::Say(215, quick_slot::kSkillChat);
        actions::PlayInterfaceSound(quick_slot::kErrorSound);
        return kUseRefused;
    }
    const SKILL_INFO* info = game.m_DataFile.GetSkillInfo(skill->skillId, skill->level);
    if (info == nullptr) {
        return kUseDone;
    }
    const uint8_t useType = info->typeeffect;

    if (own != nullptr) {
        plat::math::Vec3 target;
        // Stays null unless the selected target is found in the world, so the zone query gets the
        // target's position only when there is one.
        const plat::math::Vec3* targetAt = nullptr;
        if (game.m_TargetKind == kTargetPlayer) {
            if (const CCharacter* c = world.FindCharacter(own->targetId)) {
                target = {c->position[0], c->position[1], c->position[2]};
                targetAt = &target;
            }
        } else if (game.m_TargetKind == kTargetMonster) {
            if (const CMonster* m = world.FindMonster(own->targetId)) {
                target = m->position;
                targetAt = &target;
            }
        }
        const plat::math::Vec3 from{own->position[0], own->position[1], own->position[2]};
        const bool strict = info->tacticzonebound == 1;
        uint8_t kind = 0;
        uint8_t extra = 0;
        if (world.GetTacticsZoneAt(from, targetAt, kind, extra, strict ? 1 : 0) != 0) {
            // In a zone of kind 1, use type 4 passes and use type 3 is refused. A skill bound to
            // tactics zones is also refused where the kind is 0.
            const bool refusedKindOne = kind == 1 && !ZoneAllows(useType);
            if (strict && (kind == 0 || refusedKindOne)) {
                quick_slot::Say(216, quick_slot::kSkillChat);
                return kUseKeepDrag;
            }
            if (!strict && refusedKindOne) {
                quick_slot::Say(216, quick_slot::kSkillChat);
                EndDrag();
                return kUseKeepDrag;
            }
        }
    }
    if (useType == 0) {
        EndDrag();
        return kUseRefused;
    }
    // Number 255 means not learned, so there is no skill number that could be sent.
    if (skill->number == 255) {
        EndDrag();
        return kUseKeepDrag;
    }
    if (world.UseSkillOnTarget(skill)) {
        return kUseKeepDrag;
    }
    const uint8_t targetKind = info->targettype;
    // With a player already selected, these skills go out at once. Otherwise target type 3 falls
    // through and is armed further down.
    if (targetKind == 3 && (useType == 2 || useType == 4) && game.m_TargetKind == kTargetPlayer &&
        own != nullptr) {
        SendSkill_Use(skill->number, own->targetId);
        EndDrag();
        return kUseKeepDrag;
    }
    // Stored one higher than the index, so the first skill is 1 and stays distinct from 0.
    const auto armed = static_cast<uint8_t>(index + 1);
    // Tested before the target type: a skill of use type 5 is armed as a ground skill even if its
    // target type is 3 or 7.
    if (useType == 5) {
        game.m_GroundSkill = armed;
        return kUseDone;
    }
    if (targetKind == 3 || targetKind == 7) {
        game.m_QuickSlotSkill = armed;
        return kUseDone;
    }
    const uint32_t targetId = own != nullptr ? own->targetId : 0;
    // These skills choose their request by changetype: 100 takes the normal one, 101 and 102 the
    // alternative, and other values send nothing.
    if (info->type == 90 && targetKind == 2) {
        if (info->changetype == 100) {
            SendSkill_Use(skill->number, targetId);
        } else if (info->changetype == 101 || info->changetype == 102) {
            SendSkill_UseAlt(skill->number, targetId);
        }
        return kUseDone;
    }
    // What is left needs no selected target and is sent with target 0.
    SendSkill_Use(skill->number, 0);
    return kUseDone;
}
