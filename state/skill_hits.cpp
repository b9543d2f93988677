// Skill results applied at once: by the handlers, and late by the world when a projectile or a
// delayed hit arrives. The losses, gains, numbers and lines follow the combat rules.

#include "state/skill_hits.h"

#include <algorithm>
#include <cstdint>

#include "state/combat_rules.h"
#include "state/game_data.h"
#include "state/world_link.h"
#include "tables/datafile/monster_info.h"
#include "tables/datafile/skill_info.h"

namespace {

// A result for this skill id is never treated as a hit, whatever its result kind says, so it
// changes no points.
constexpr uint16_t kSkillNoHit = 778;
// The monster's lines for its skills on a monster: the player's or a party member's cast.
constexpr COMBAT_LINES kMonsterGainLines{1104, 1104, 1205};

// Runs before the lookups in each operation, so the watch also sees calls that then return because
// an object or the skill is not found.
void Report(SSkillHitCall::Kind operation, uint8_t kind, uint32_t attackerId, uint32_t targetId,
            uint16_t skillId, uint8_t level, uint16_t hp, uint16_t sp, uint16_t mp) {
    const auto& watch = SkillHitWatch();
    if (watch) {
        watch(SSkillHitCall{operation, kind, attackerId, targetId, skillId, level, {hp, sp, mp}});
    }
}

bool HitOrCritical(uint8_t kind, uint16_t skillId) {
    return IsHitResult(kind) && skillId != kSkillNoHit;
}

}  // namespace

std::function<void(const SSkillHitCall&)>& SkillHitWatch() {
    static std::function<void(const SSkillHitCall&)> watch;
    return watch;
}

// Healing and harm part ways here. A heal only adds points and ends; any other hit goes through
// control effect, losses, death and level-up in that order. The amounts come in ready-made and are
// not computed from the skill.
void CGameData::ApplyCharacterSkillHit(uint16_t skillId, uint8_t kind, uint32_t attackerId,
                                       uint32_t targetId, uint8_t level, uint16_t hp, uint16_t sp,
                                       uint16_t mp) {
    Report(SSkillHitCall::Kind::kCharacterOnCharacter, kind, attackerId, targetId, skillId, level,
           hp, sp, mp);
    IWorldView* world = GetWorldView();
    IWorldCharacter* caster = world != nullptr ? world->FindCharacter(attackerId) : nullptr;
    IWorldCharacter* target = world != nullptr ? world->FindCharacter(targetId) : nullptr;
    const SKILL_INFO* skill = m_DataFile.GetSkillInfo(skillId, level);
    // A found caster also proves that the world is not null, which the OwnPlayer call further down
    // relies on.
    if (caster == nullptr || target == nullptr || skill == nullptr) {
        return;
    }
    // Tested before the healing branch, so a heal that did not succeed shows the failure as well
    // and gives no points.
    if (!HitOrCritical(kind, skillId)) {
        ShowSkillFailure(skillId, level, kind);
        return;
    }
    const COMBAT_ROLES roles = GetCombatRoles(*this, attackerId, targetId);
    const COMBAT_POINTS points{hp, sp, mp};
    SetCombatNames(skill->name, caster->Values().name.c_str(), target->Values().name.c_str());
    if (IsHealingSkill(*skill)) {
        // The last argument is true only when the player is both the caster and the target.
        ApplyCharacterGains(roles, *target, points, kind,
                            roles.playerAttacker && roles.playerTarget);
        return;
    }
    // Control effects are applied only when the own player character is hit; for other characters
    // just the losses and the death call follow.
    if (target == world->OwnPlayer()) {
        plat::math::Vec3 away;
        if (!HorizontalDirection(caster->Values().position, target->Values().position, away)) {
            // Without a usable direction the vector is set to zero, so nothing a failed call left
            // in it reaches ApplyControlSkill.
            away = {};
        }
        ApplyControlSkill(*this, SkillKind(*skill), attackerId, away);
    }
    ApplyCharacterLosses(roles, *target, points, kind);
    // Comes after the losses so that it meets the reduced points. It is called for every hit that
    // does not heal; no points are tested here.
    target->StartDeath();
    caster->PlayLevelUp();
}

// Works on the monster's values directly, point kind by point kind, instead of through the gain
// and loss functions used for characters. Only the hit points are changed; sp and mp amounts just
// produce a line and a number.
void CGameData::ApplyMonsterSkillHit(uint16_t skillId, uint8_t kind, uint32_t attackerId,
                                     uint32_t targetId, uint8_t level, uint16_t hp, uint16_t sp,
                                     uint16_t mp) {
    Report(SSkillHitCall::Kind::kCharacterOnMonster, kind, attackerId, targetId, skillId, level, hp,
           sp, mp);
    IWorldView* world = GetWorldView();
    IWorldCharacter* caster = world != nullptr ? world->FindCharacter(attackerId) : nullptr;
    IWorldMonster* monster = world != nullptr ? world->FindMonster(targetId) : nullptr;
    const SKILL_INFO* skill = m_DataFile.GetSkillInfo(skillId, level);
    if (caster == nullptr || monster == nullptr || skill == nullptr) {
        return;
    }
    if (!HitOrCritical(kind, skillId)) {
        ShowSkillFailure(skillId, level, kind);
        return;
    }
    // Only the caster's side can be the player or the party.
    COMBAT_ROLES roles = GetCombatRoles(*this, attackerId, kNoObject);
    roles.playerTarget = false;
    roles.partyTarget = false;
    MONSTER_VALUES& m = monster->Values();
    const MONSTER_INFO* info = monster->GetInfo();
    SetCombatNames(skill->name, caster->Values().name.c_str(), MonsterName(info));
    const bool healing = IsHealingSkill(*skill);
    const COMBAT_POINTS points{hp, sp, mp};
    // A copy, so the monster's own position stays untouched. It lives outside the loop, so if
    // ShowCombatNumber alters it, the next number starts from the altered place.
    plat::math::Vec3 at = m.position;
    for (int point = kPointHp; point <= kPointMp; ++point) {
        const uint16_t amount = points.At(point);
        // A zero amount gives neither a line nor a number. With amounts 40, 0, 5 the loop reports
        // the first and the last only.
        if (amount == 0) {
            continue;
        }
        if (point == kPointHp) {
            // Monster points have no floor here: the server reports the death.
            const int64_t hpNow = int64_t{m.hp} + (healing ? amount : -int64_t{amount});
            // The sum is formed in 64 bits and then clamped, so it cannot overflow the 32-bit
            // field. With 50 points left, a loss of 80 stores -30.
            m.hp = static_cast<int32_t>(std::clamp<int64_t>(hpNow, INT32_MIN, INT32_MAX));
        }
        // Must precede AddCombatLine, which is not handed the amount itself.
        SetCombatAmount(amount, point);
        if (healing) {
            AddCombatLine(roles, kMonsterGainLines);
        } else {
            AddCombatLine(roles, kind == kResultCritical ? kCriticalLossLines : kLossLines);
        }
        // The point kind is added to a base colour, so hp, sp and mp get neighbouring colours
        // within the gain or the loss group.
        const uint8_t colour =
            static_cast<uint8_t>((healing ? kNumberGainColour : kNumberLossColour) + point);
        ShowCombatNumber(0, at, m.height, amount, kind, colour);
    }
    if (!healing) {
        // Called for every hit that does not heal, even if all amounts were zero; m.hp is not
        // consulted here.
        monster->Die();
        caster->PlayLevelUp();
    }
}

// The skill comes from the table of non-player skills and is read at level 1 whatever level was
// passed; that argument only reaches the watch.
void CGameData::ApplyMonsterHitOnCharacter(uint16_t skillId, uint8_t kind, uint32_t attackerId,
                                           uint32_t targetId, uint8_t level, uint16_t hp,
                                           uint16_t sp, uint16_t mp) {
    Report(SSkillHitCall::Kind::kMonsterOnCharacter, kind, attackerId, targetId, skillId, level, hp,
           sp, mp);
    IWorldView* world = GetWorldView();
    IWorldMonster* monster = world != nullptr ? world->FindMonster(attackerId) : nullptr;
    const MONSTER_INFO* info = monster != nullptr ? monster->GetInfo() : nullptr;
    const SKILL_INFO* skill = m_NpcSkillDataFile.GetSkillInfo(skillId, 1);
    IWorldCharacter* target = world != nullptr ? world->FindCharacter(targetId) : nullptr;
    // A missing monster leaves info null too, so this one test covers both the monster and its
    // record.
    if (info == nullptr || skill == nullptr || target == nullptr) {
        return;
    }
    // Only the target's side can be the player or the party.
    COMBAT_ROLES roles = GetCombatRoles(*this, kNoObject, targetId);
    roles.playerAttacker = false;
    roles.partyAttacker = false;
    if (!HitOrCritical(kind, skillId)) {
        // Only miss results write a line; other results that are not hits end silently, and no
        // failure is shown as it is for a character's cast.
        if (IsMissResult(kind)) {
            AddCombatLine(roles, kNpcMissLines);
        }
        return;
    }
    // A monster's healing skill changes nothing on a character. Leaving before SetCombatNames also
    // keeps the current combat names.
    if (IsHealingSkill(*skill)) {
        return;
    }
    SetCombatNames(skill->name, MonsterName(info), target->Values().name.c_str());
    ApplyCharacterLosses(roles, *target, COMBAT_POINTS{hp, sp, mp}, kind);
    target->StartDeath();
}

// Types 1 to 4 map one to one onto ids 2, 0, 3 and 1; any other type, 0 included, shares id 4.
int32_t CGameData::GetSkillAttributeEffectId(const SKILL_INFO& skill) const {
    switch (skill.attribtype) {
        case 1:
            return 2;
        case 2:
            return 0;
        case 3:
            return 3;
        case 4:
            return 1;
        default:
            return 4;
    }
}
