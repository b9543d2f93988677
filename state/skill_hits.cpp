// Skill results applied late by the world. The losses, gains, numbers and messages come with the
// game state's combat results; until then each operation only reports its call.

#include "state/skill_hits.h"

#include "state/game_data.h"
#include "tables/datafile/skill_info.h"

namespace {

void Report(SSkillHitCall::Kind operation, uint8_t kind, uint32_t attackerId, uint32_t targetId,
            uint16_t skillId, uint8_t level, uint16_t hp, uint16_t sp, uint16_t mp) {
    const auto& watch = SkillHitWatch();
    if (watch) {
        watch(SSkillHitCall{operation, kind, attackerId, targetId, skillId, level, {hp, sp, mp}});
    }
}

}  // namespace

std::function<void(const SSkillHitCall&)>& SkillHitWatch() {
    static std::function<void(const SSkillHitCall&)> watch;
    return watch;
}

void CGameData::ApplyCharacterSkillHit(uint8_t kind, uint32_t attackerId, uint32_t targetId,
                                       uint16_t skillId, uint8_t level, uint16_t hp, uint16_t sp,
                                       uint16_t mp) {
    Report(SSkillHitCall::Kind::kCharacterOnCharacter, kind, attackerId, targetId, skillId, level,
           hp, sp, mp);
}

void CGameData::ApplyMonsterSkillHit(uint8_t kind, uint32_t attackerId, uint32_t targetId,
                                     uint16_t skillId, uint8_t level, uint16_t hp, uint16_t sp,
                                     uint16_t mp) {
    Report(SSkillHitCall::Kind::kCharacterOnMonster, kind, attackerId, targetId, skillId, level, hp,
           sp, mp);
}

void CGameData::ApplyMonsterHitOnCharacter(uint8_t kind, uint32_t attackerId, uint32_t targetId,
                                           uint16_t skillId, uint8_t level, uint16_t hp,
                                           uint16_t sp, uint16_t mp) {
    Report(SSkillHitCall::Kind::kMonsterOnCharacter, kind, attackerId, targetId, skillId, level, hp,
           sp, mp);
}

int32_t CGameData::GetSkillEffectId(const SKILL_INFO& skill) const {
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
