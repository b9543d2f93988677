#pragma once
// The steps of a skill result of a character that the character results share: the skill
// result on a character, the double hit and the untargeted result, on characters and monsters.

#include <cstdint>

#include "effect/skill_effects.h"
#include "net/combat_records.h"
#include "state/combat_rules.h"
#include "state/combat_sounds.h"
#include "state/game_data.h"
#include "state/world_link.h"
#include "tables/excelxml/excel_xml_data.h"

namespace combat_steps {

// The 16-bit skill kind whose placement-1 hit shows nothing.
inline constexpr uint16_t kKindNoPlacedHit = 101;
// The speed class that plays an effect as it was made.
inline constexpr uint8_t kSpeedClassPlain = 5;

inline plat::math::Vec3 At(const float p[3]) {
    return {p[0], p[1], p[2]};
}

// The caster's weapon group decides ranged attacks.
inline bool IsRangedGroup(uint8_t group) {
    return group == 11 || group == 13 || group == 14;
}

struct SkillResult {
    IWorldView& world;
    CGameData& game;
    const MSG_0511& r;
    IWorldCharacter& caster;
    IWorldCharacter& target;
    const SKILL_INFO& skill;
    COMBAT_ROLES roles;
    // Set when the target is a monster: the hit effects and the target's place are its.
    IWorldMonster* monster = nullptr;

    uint8_t Kind() const { return r.value1; }
    COMBAT_POINTS Points() const { return {r.value6, r.value7, r.value8}; }
    plat::math::Vec3 CasterAt() const { return At(caster.Values().position); }
    plat::math::Vec3 TargetAt() const {
        return monster != nullptr ? monster->Values().position : At(target.Values().position);
    }
    int32_t HitEffectId() const { return g_GameData.GetSkillAttributeEffectId(skill); }
    const SkillEffectInfo* Workbook() const { return g_ExcelXmlData.GetSkillEffect(r.value4); }

    // The cast effects at the caster: the workbook's, else the built-in cast row, played at the
    // speed class.
    void SpawnCastEffects(float raise = 0.0f, uint8_t speedClass = kSpeedClassPlain) const {
        if (!world.EffectsOn()) {
            return;
        }
        plat::math::Vec3 at = CasterAt();
        at.y += raise;
        const SkillEffectInfo* workbook = Workbook();
        if (workbook != nullptr && !workbook->CA_EffectName.empty()) {
            world.SpawnEffectByNameAtSpeed(workbook->CA_EffectName.c_str(), at, speedClass);
        } else if (const int32_t row = GetSkillCastEffect(r.value4); row >= 0) {
            world.SpawnEffectAtSpeed(row, 0, at, speedClass);
        }
    }

    // The skill's projectiles from the caster to the target, carrying the result.
    void FireSkillShot(int32_t missileRow) const {
        const SKILL_SHOT how = GetSkillShot(skill, missileRow);
        IWorldView::PROJECTILE_SHOT shot;
        shot.start = CasterAt();
        shot.row = missileRow;
        shot.hitRow = GetSkillHitEffect(r.value4);
        shot.skillId = r.value4;
        shot.level = r.value5;
        shot.type = how.type;
        shot.count = how.count;
        shot.result = Kind();
        shot.attackerId = r.value2;
        shot.onCharacter = monster != nullptr ? 0 : 1;
        shot.targetId = r.value3;
        shot.hp = r.value6;
        shot.sp = r.value7;
        shot.mp = r.value8;
        world.FireShot(shot);
    }

    // The hit effect by the skill's placement, with its sound (`selector` for the placements
    // that are not an area). Placement 1 shows the hit at the caster's feet, unless
    // `placementOneOnTarget` (a sub-kind 0 skill that took effect without a hit) puts it on the
    // target as every other placement.
    void ShowPlacedHit(int selector, bool placementOneOnTarget = false) const {
        const int32_t hitRow = GetSkillHitEffect(r.value4);
        const int32_t effectId = HitEffectId();
        switch (SkillEffectPlacement(skill)) {
            case 2:
            case 6:
                if (const int32_t extra = GetSkillExtraHitEffect(r.value4); extra >= 0) {
                    caster.AttachEffect(extra, effectId, 0.0f);
                }
                if (hitRow >= 0) {
                    caster.AttachEffect(hitRow, effectId, 0.0f);
                }
                break;
            case 7:
                world.SpawnAreaEffect(caster.Values().country, TargetAt(), SkillSizeClass(skill),
                                      hitRow, effectId);
                PlaySkillOrHitSound(r.value4, hitRow, 0, TargetAt());
                return;
            case 1:
                if (!placementOneOnTarget) {
                    if (SkillKind(skill) != kKindNoPlacedHit && hitRow >= 0) {
                        world.SpawnEffectAt(hitRow, effectId, CasterAt());
                    }
                    break;
                }
                [[fallthrough]];
            default:
                if (hitRow < 0) {
                    break;
                }
                if (monster != nullptr) {
                    monster->AttachEffect(hitRow, effectId, 0);
                } else {
                    target.AttachEffect(hitRow, effectId, 0.0f);
                }
                break;
        }
        PlaySkillOrHitSound(r.value4, hitRow, selector, TargetAt());
    }
};

// The attack motion of a weapon skill with its sounds (39 to 43 by cast kind, or the ride's
// 39), the ranged weapons' own motions (`rangedMotion` in their place when nonzero); the
// caster's state becomes 2. True for a ranged weapon.
bool StartWeaponSkillMotion(const SkillResult& s, int32_t rangedMotion = 0);
// The start of a skill whose effect leaves the caster: the cast effects, the effect at the
// caster for placement 1, the skill stance with motion 90 (sound 36) or 87 (sound 34).
void StartCasterSkill(const SkillResult& s);

// A double-hit skill's step: skills of sub-kind 1 store the two triples as one pending hit and
// play the weapon's attack motion (the shape model one of its two attacks); the others take the
// skill stance (motion 90 for the slow cast, else 87).
void StartDoubleHit(const SkillResult& s, const DOUBLE_PENDING_HIT& hit);

}  // namespace combat_steps
