// Monsters attacking characters: the skill result with its attack slot (and its double-hit
// form), the result with a projectile, the damage without kind and the plain attack. Monster
// skills always come from the NPC skill table at level 1.

#include <cstdint>

#include "effect/skill_effects.h"
#include "state/chat_lines.h"
#include "state/combat_rules.h"
#include "state/combat_sounds.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/skill_bonus.h"
#include "state/world_link.h"
#include "tables/datafile/monster_info.h"
#include "tables/excelxml/excel_xml_data.h"

namespace {

using plat::math::Vec3;

constexpr int32_t kActionAttacking = 2;
// Attack slots are added to this motion: slot 0 plays motion 2, slot 1 motion 3.
constexpr int32_t kFirstAttackMotion = 2;
constexpr uint32_t kAttackSoundGroupBase = 255;
constexpr int kHitEffectId = 2;
constexpr int kAttributeEffectRow = 103;
constexpr uint16_t kKindSacrifice = 23;
constexpr uint16_t kKindPush = 76;
constexpr uint16_t kSkillSpecialFlag = 88;
constexpr uint16_t kSkillProjectile = 415;
constexpr uint16_t kSkillLateProjectile = 448;
constexpr uint16_t kSkillLateA = 449;
constexpr uint16_t kSkillLateB = 450;
constexpr uint32_t kLateHitExtraMs = 200;
constexpr uint32_t kLateProjectileExtraMs = 500;

constexpr COMBAT_LINES kMonsterHeadingLines{1300, 1300, 1213};
constexpr COMBAT_LINES kNoKindLossLines{1304, 1304, 1202, kChatDamage};

Vec3 At(const float p[3]) {
    return {p[0], p[1], p[2]};
}

// ShowSelfSkill gives these skills a falling meteor at placement 7, and OnPacket_060D shows no hit
// row for them when they are of type 3 and have no workbook effect.
bool IsMeteorSkill(uint16_t skillId) {
    return skillId == 53 || skillId == 68 || skillId == 71;
}

COMBAT_ROLES TargetRoles(const CGameData& game, uint32_t targetId) {
    // No attacking character is passed, so the roles follow from the target alone.
    return GetCombatRoles(game, kNoObject, targetId);
}

void TurnMonsterToward(IWorldMonster& monster, const IWorldCharacter& target) {
    MONSTER_VALUES& m = monster.Values();
    const float from[3] = {m.position.x, m.position.y, m.position.z};
    Vec3 facing;
    // Without a horizontal direction the monster keeps its facing. Otherwise both facings are set
    // together, so no turn is left to play. The cast is there because Values() is not const; the
    // target is only read.
    if (HorizontalDirection(from, const_cast<IWorldCharacter&>(target).Values().position, facing)) {
        m.facing = facing;
        m.targetFacing = facing;
    }
}

// The skill's hit effect on a character with effect id 2: the workbook's named effect with the
// skill's sound, else the hit row with its fixed sound of `selector`.
void ShowHitOnCharacter(IWorldView& world, uint16_t skillId, IWorldCharacter& target,
                        int selector) {
    const Vec3 at = At(target.Values().position);
    const SkillEffectInfo* workbook = g_ExcelXmlData.GetSkillEffect(skillId);
    if (workbook != nullptr && !workbook->DA_EffectName.empty()) {
        world.SpawnEffectByNameAt(workbook->DA_EffectName.c_str(), at);
        PlaySkillEffectSound(skillId, at);
        return;
    }
    // A negative row attaches nothing, yet the sound function is still called with it.
    const int32_t hitRow = GetSkillHitEffect(skillId);
    if (hitRow >= 0) {
        target.AttachEffect(hitRow, kHitEffectId, 0.0f);
    }
    PlayElementHitSound(hitRow, selector, at);
}

// The same on the monster itself.
void ShowHitOnMonster(IWorldView& world, uint16_t skillId, IWorldMonster& monster) {
    const MONSTER_VALUES& m = monster.Values();
    const SkillEffectInfo* workbook = g_ExcelXmlData.GetSkillEffect(skillId);
    if (workbook != nullptr && !workbook->DA_EffectName.empty()) {
        // The effect is tied to the monster by its object id, whereas the character version spawns
        // the named effect at a fixed position.
        world.AttachMonsterEffectByName(m.objectId, workbook->DA_EffectName.c_str(), kHitEffectId);
        PlaySkillEffectSound(skillId, m.position);
        return;
    }
    const int32_t hitRow = GetSkillHitEffect(skillId);
    if (hitRow >= 0) {
        monster.AttachEffect(hitRow, kHitEffectId, 0);
    }
    PlayElementHitSound(hitRow, 1, m.position);
}

// A healing skill on the monster itself: its HP grows, a number for each nonzero amount.
void HealMonster(IWorldMonster& monster, const COMBAT_POINTS& points, uint8_t kind) {
    // Only the HP amount changes the monster. SP and MP are merely shown: points of 50, 0 and 20
    // add 50 HP and show the numbers 50 and 20, each in the gain colour moved on by its point
    // index.
    ChangeMonsterHp(monster, points.hp, true);
    for (int point = kPointHp; point <= kPointMp; ++point) {
        if (const uint16_t amount = points.At(point); amount != 0) {
            ShowMonsterNumber(monster, amount, kind,
                              static_cast<uint8_t>(kNumberGainColour + point));
        }
    }
}

// The result the monster's attack motion (melee) or its projectile applies later; an earlier
// one is applied first.
void StorePendingHit(IWorldMonster& monster, uint32_t targetId, uint8_t kind,
                     const COMBAT_POINTS& first, const COMBAT_POINTS* second, bool melee) {
    // There is room for one pending result, so writing the new one first would lose the points of
    // the earlier one.
    monster.ApplyPendingHit();
    MONSTER_VALUES& m = monster.Values();
    m.hitPending = 1;
    m.hitKind = kind;
    m.attackTarget = targetId;
    m.pendingHp = first.hp;
    m.pendingSp = first.sp;
    m.pendingMp = first.mp;
    // Zeros are written when there is no second hit; otherwise the second amounts of an earlier
    // double hit would remain and count again.
    m.pendingSecond[0] = second != nullptr ? second->hp : 0;
    m.pendingSecond[1] = second != nullptr ? second->sp : 0;
    m.pendingSecond[2] = second != nullptr ? second->mp : 0;
    m.pendingMelee = melee ? 1 : 0;
}

void FireMonsterProjectile(IWorldMonster& monster, const SKILL_INFO& skill, uint16_t skillId,
                           uint32_t targetId, uint8_t kind, const COMBAT_POINTS& first,
                           const COMBAT_POINTS* second, int mode) {
    // The result is stored before the launch, so it is in place whenever the projectile lands.
    StorePendingHit(monster, targetId, kind, first, second, false);
    FireSkillProjectile(skillId, skill.skilllevel, monster.Values().position, mode,
                        monster.Values().objectId, 1, targetId, first);
}

// The push of a monster skill on the own character: away from the monster.
void ApplyPushOnOwn(CGameData& game, IWorldView& world, IWorldMonster& monster,
                    IWorldCharacter& target, const SKILL_INFO& skill) {
    // Other players' characters are left alone here; only a skill of kind 76 on the own character
    // pushes.
    if (SkillKind(skill) != kKindPush || &target != world.OwnPlayer()) {
        return;
    }
    const Vec3& m = monster.Values().position;
    const float from[3] = {m.x, m.y, m.z};
    Vec3 away;
    if (!HorizontalDirection(from, target.Values().position, away)) {
        // With no horizontal direction between the two, the control skill is still applied, but
        // with a zero direction.
        away = {};
    }
    ApplyControlSkill(game, kKindPush, monster.Values().objectId, away);
}

// The attack pose of the chosen slot: its sound, its model effect and its motion.
void StartAttackSlot(IWorldView& world, IWorldMonster& monster, const MONSTER_INFO& info,
                     uint8_t attackIndex) {
    MONSTER_VALUES& m = monster.Values();
    int32_t slot = MonsterAttackSlot(info, attackIndex);
    // A model without the motion of this slot falls back to slot 0, for the sound and the effect
    // as well.
    if (!world.MonsterHasMotion(m.objectId, kFirstAttackMotion + slot)) {
        slot = 0;
    }
    // Until the model is loaded nothing is started, and the monster's action and motion stay as
    // they were.
    if (!world.MonsterModelLoaded(m.objectId)) {
        return;
    }
    // The sound id holds the group in its upper half and the slot in its lower: model index 10
    // gives group 265, and slot 1 then gives 265 * 65536 + 1 = 17367041.
    const uint32_t group = static_cast<uint32_t>(m.modelIndex) + kAttackSoundGroupBase;
    world.PlaySoundId(m.position, group << 16 | static_cast<uint32_t>(slot), kCombatSoundRange);
    monster.PlayAttackEffect(slot);
    m.action = kActionAttacking;
    m.motion = kFirstAttackMotion + slot;
    // The attack starts at once from its first frame, with no blend from the motion before it and
    // none queued after it.
    m.nextMotion = 0;
    m.blending = 0;
    m.frame = 0.0f;
}

// A skill that acts on the monster itself (result kind 4).
void ShowSelfSkill(IWorldView& world, IWorldMonster& monster, const SKILL_INFO& skill,
                   uint16_t skillId, IWorldCharacter* target) {
    MONSTER_VALUES& m = monster.Values();
    // The monster dies by its own skill. The effect below is still shown, since nothing returns
    // here.
    if (SkillKind(skill) == kKindSacrifice) {
        m.hp = 0;
        monster.StartDeathMotion();
        m.dying = 1;
    }
    const uint8_t placement = SkillEffectPlacement(skill);
    // Placements 2 and 6 show on the monster itself and need no target; the others end below when
    // the target is not in view.
    if (placement == 2 || placement == 6) {
        const SkillEffectInfo* workbook = g_ExcelXmlData.GetSkillEffect(skillId);
        if (workbook != nullptr && !workbook->DA_EffectName.empty()) {
            world.AttachMonsterEffectByName(m.objectId, workbook->DA_EffectName.c_str(),
                                            kHitEffectId);
            PlaySkillEffectSound(skillId, m.position);
            return;
        }
        const int32_t extra = GetSkillExtraHitEffect(skillId);
        const int32_t hitRow = GetSkillHitEffect(skillId);
        // The extra effect and the hit row are independent, so a skill may show both, one or
        // neither, while the sound follows the hit row.
        if (extra >= 0) {
            monster.AttachEffect(extra, kHitEffectId, 0);
        }
        if (hitRow >= 0) {
            monster.AttachEffect(hitRow, kHitEffectId, 0);
        }
        PlayElementHitSound(hitRow, 1, m.position);
        return;
    }
    if (target == nullptr) {
        return;
    }
    const Vec3 at = At(target->Values().position);
    if (placement == 7) {
        const int32_t hitRow = GetSkillHitEffect(skillId);
        if (IsMeteorSkill(skillId)) {
            Vec3 to = at;
            // The meteor aims below the target's position: a height of 5.0 becomes 4.1.
            to.y -= 0.9f;
            world.AddMeteorSystem(m.position, to, hitRow, SkillSizeClass(skill));
        } else if (SkillTypeByte(skill) == 1 && hitRow >= 0) {
            world.SpawnEffectAt(hitRow, kHitEffectId, at);
        }
        return;
    }
    ShowHitOnCharacter(world, skillId, *target, 1);
}

// The common path of the single and the double hit; `second` is null for a single one. The attack
// pose starts first, then the result kind, the projectile and the skill type decide whether the
// points are applied now, stored for later or not at all. Each branch that hands the points on
// returns, so they are not applied twice.
void MonsterSkillAttack(uint8_t kind, uint32_t monsterId, uint32_t targetId, uint8_t attackIndex,
                        uint16_t skillId, uint8_t level, const COMBAT_POINTS& first,
                        const COMBAT_POINTS* second) {
    CGameData& game = g_GameData;
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    IWorldMonster* monster = world->FindMonster(monsterId);
    IWorldCharacter* target = world->FindCharacter(targetId);
    if (monster == nullptr) {
        // With the monster out of view there is nothing to animate, but the target still takes its
        // losses, without chat lines.
        if (target != nullptr) {
            ApplyLossesWithoutLines(*target, first, kind, false);
            if (second != nullptr) {
                ApplyLossesWithoutLines(*target, *second, kind, false);
            }
        }
        return;
    }
    // This comes before the skill lookup, so the reaction plays even for a skill the table does
    // not know. The level decides nothing else in this function.
    if (level == kNpcSkillLevel && IsHitResult(kind) && target != nullptr &&
        !target->IsDeathReported()) {
        target->PlayHitReaction();
    }
    const SKILL_INFO* skill = game.m_NpcSkillDataFile.GetSkillInfo(skillId, 1);
    if (skill == nullptr) {
        return;
    }
    if (SkillTypeByte(*skill) == 1 || SkillTypeByte(*skill) == 3) {
        game.WearArmour(kind, targetId);
    }
    const MONSTER_INFO* info = monster->GetInfo();
    if (info == nullptr) {
        return;
    }
    // The pose comes before any test of the result, so a missed attack is animated too.
    StartAttackSlot(*world, *monster, *info, attackIndex);
    // This kind does not end here: the heading line and the turn toward the target follow, and the
    // branch for kResultNoHit and above may still fire a projectile.
    if (kind == kResultNoHit) {
        ShowSelfSkill(*world, *monster, *skill, skillId, target);
    }
    if (target == nullptr) {
        return;
    }
    const COMBAT_ROLES roles = TargetRoles(game, targetId);
    // The names must be set before the first combat line, and they serve the later lines of this
    // attack as well.
    SetCombatNames(skill->name, MonsterName(info), target->Values().name.c_str());
    if (kind <= kResultNoHit) {
        AddCombatLine(roles, kMonsterHeadingLines);
    }
    TurnMonsterToward(*monster, *target);
    const uint8_t type = SkillTypeByte(*skill);
    if (IsMissResult(kind)) {
        // Types 2 to 4 use the healing wording of a miss, the rest the other one.
        AddCombatLine(roles, type >= 2 && type <= 4 ? kMissLinesHealing : kMissLinesOther);
        // These two skills show their effect on the target even when they miss.
        if (skillId == kSkillLateA || skillId == kSkillLateB) {
            ShowHitOnCharacter(*world, skillId, *target, 1);
        }
        return;
    }
    // From this kind on no points are applied directly; at most a projectile leaves with them.
    if (kind >= kResultNoHit) {
        if (HasSkillProjectile(skillId)) {
            FireMonsterProjectile(*monster, *skill, skillId, targetId, kind, first, second,
                                  MonsterProjectileMode(*skill));
        }
        return;
    }
    MONSTER_VALUES& m = monster->Values();
    // The monster gives its life for the hit. Of the points only the first HP amount counts, and
    // with 0 there is neither a line nor a number.
    if (SkillKind(*skill) == kKindSacrifice) {
        m.hp = 0;
        monster->StartDeathMotion();
        if (first.hp != 0) {
            SubtractPoints(*target, kPointHp, first.hp);
            SetCombatAmount(first.hp, kPointHp);
            AddCombatLine(roles, kind == kResultCritical ? kCriticalLossLines : kLossLines);
            ShowCombatNumber(targetId, At(target->Values().position), kNumberDefaultHeight,
                             first.hp, kind, kNumberLossColour);
        }
        target->StartDeath();
        return;
    }
    if (skillId == kSkillSpecialFlag) {
        m.specialFlag = 1;
        m.specialTimer = 0.0f;
    }
    // The push stands before the projectile branch, so it takes effect at the launch and not at
    // the landing.
    ApplyPushOnOwn(game, *world, *monster, *target, *skill);
    if (HasSkillProjectile(skillId)) {
        FireMonsterProjectile(*monster, *skill, skillId, targetId, kind, first, second,
                              MonsterProjectileMode(*skill));
        return;
    }
    // Types 2 and 4 both show their effect on the monster, but only type 2 heals it below; type 4
    // goes on to the target's losses.
    const bool healing = type == 2 || type == 4;
    if (healing) {
        ShowHitOnMonster(*world, skillId, *monster);
    } else {
        ShowHitOnCharacter(*world, skillId, *target, 1);
    }
    // The effect is already visible, and the loss follows from the queue after the skill's delay
    // with 200 ms passed as the extra.
    if (skillId == kSkillLateA || skillId == kSkillLateB) {
        world->QueueDelayedHit(kind, monsterId, targetId, skillId, first.hp, first.sp, first.mp,
                               DelayedHitMs(skillId, kLateHitExtraMs));
        return;
    }
    const uint8_t subKind = SkillSubKind(*skill);
    // Close attacks leave their points with the monster, to be applied by its attack motion rather
    // than on arrival of the packet.
    if ((type == 1 || type == 3) && (subKind == 1 || subKind == 2)) {
        StorePendingHit(*monster, targetId, kind, first, second, true);
        return;
    }
    if (type == 2) {
        HealMonster(*monster, first, kind);
        return;
    }
    ApplyCharacterLosses(roles, *target, first, kind);
    // The second hit is applied as a loss of its own after the first; StartDeath waits until both
    // are done.
    if (second != nullptr) {
        ApplyCharacterLosses(roles, *target, *second, kind);
    }
    target->StartDeath();
}

}  // namespace

void CNetWork::OnPacket_060B(uint8_t kind, uint32_t monsterId, uint32_t targetId,
                             uint8_t attackIndex, uint16_t skillId, uint8_t level, uint16_t hp,
                             uint16_t sp, uint16_t mp) {
    MonsterSkillAttack(kind, monsterId, targetId, attackIndex, skillId, level, {hp, sp, mp},
                       nullptr);
}

void CNetWork::OnPacket_060C(uint8_t kind, uint32_t monsterId, uint32_t targetId,
                             uint8_t attackIndex, uint16_t skillId, uint8_t level, uint16_t firstHp,
                             uint16_t firstSp, uint16_t firstMp, uint16_t secondHp,
                             uint16_t secondSp, uint16_t secondMp) {
    // This may live on the stack because StorePendingHit copies the three amounts, so no pointer
    // to it outlasts the call.
    const COMBAT_POINTS second{secondHp, secondSp, secondMp};
    MonsterSkillAttack(kind, monsterId, targetId, attackIndex, skillId, level,
                       {firstHp, firstSp, firstMp}, &second);
}

// Here the effects and the points belong to a result without an attack pose. Healing, the queued
// hit and the projectile each return early; what remains ends in ApplyMonsterHitOnCharacter, which
// is reached even when the target is not in view.
void CNetWork::OnPacket_060D(uint8_t kind, uint32_t monsterId, uint32_t targetId, uint16_t skillId,
                             uint8_t level, uint16_t hp, uint16_t sp, uint16_t mp) {
    CGameData& game = g_GameData;
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    IWorldMonster* monster = world->FindMonster(monsterId);
    IWorldCharacter* target = world->FindCharacter(targetId);
    const COMBAT_POINTS points{hp, sp, mp};
    if (monster == nullptr) {
        if (target != nullptr) {
            ApplyLossesWithoutLines(*target, points, kind, false);
        }
        return;
    }
    // Unlike MonsterSkillAttack, the armour wears by the result kind alone, before the skill is
    // known.
    if (kind < kResultFailed) {
        game.WearArmour(kind, targetId);
    }
    if (level == kNpcSkillLevel && IsHitResult(kind) && target != nullptr &&
        !target->IsDeathReported()) {
        target->PlayHitReaction();
    }
    const SKILL_INFO* skill = game.m_NpcSkillDataFile.GetSkillInfo(skillId, 1);
    if (monster->GetInfo() == nullptr || skill == nullptr) {
        return;
    }
    const uint8_t type = SkillTypeByte(*skill);
    // Both healing types raise the monster's HP here, and no target is needed.
    if (type == 2 || type == 4) {
        HealMonster(*monster, points, kind);
        ShowHitOnMonster(*world, skillId, *monster);
        return;
    }
    // Queued before the target is checked, so a target out of view does not stop it; the ids and
    // amounts go along.
    if (skillId == kSkillLateProjectile) {
        world->QueueDelayedHit(kind, monsterId, targetId, skillId, hp, sp, mp,
                               DelayedHitMs(skillId, kLateProjectileExtraMs));
        return;
    }
    if (target != nullptr) {
        ApplyPushOnOwn(game, *world, *monster, *target, *skill);
        if (skillId == kSkillProjectile && HasSkillProjectile(skillId)) {
            // The projectile carries the result; it is applied when it lands, not twice.
            FireMonsterProjectile(*monster, *skill, skillId, targetId, kind, points, nullptr, 0);
            return;
        }
        if (type == 3) {
            const SkillEffectInfo* workbook = g_ExcelXmlData.GetSkillEffect(skillId);
            const Vec3 at = At(target->Values().position);
            // A workbook effect comes first even for the meteor skills; without one they get
            // neither hit row nor hit sound here, while other skills use sound selector 0 instead
            // of 1.
            if (workbook != nullptr && !workbook->DA_EffectName.empty()) {
                world->SpawnEffectByNameAt(workbook->DA_EffectName.c_str(), at);
                PlaySkillEffectSound(skillId, at);
            } else if (!IsMeteorSkill(skillId)) {
                const int32_t hitRow = GetSkillHitEffect(skillId);
                if (hitRow >= 0) {
                    target->AttachEffect(hitRow, kHitEffectId, 0.0f);
                }
                PlayElementHitSound(hitRow, 0, at);
            }
        } else {
            const int32_t hitRow = GetSkillHitEffect(skillId);
            if (hitRow >= 0) {
                target->AttachEffect(hitRow, kHitEffectId, 0.0f);
            }
            PlayElementHitSound(hitRow, 1, At(target->Values().position));
        }
        // Attached in addition to the hit effect; the attribute is expressed by the effect id,
        // while the row stays 103.
        target->AttachEffect(kAttributeEffectRow, game.GetSkillAttributeEffectId(*skill), 0.0f);
    }
    game.ApplyMonsterHitOnCharacter(skillId, kind, monsterId, targetId, level, hp, sp, mp);
}

void CNetWork::OnPacket_060E(uint32_t monsterId, uint32_t targetId, uint16_t skillId, uint8_t level,
                             uint16_t hp, uint16_t sp, uint16_t mp) {
    CGameData& game = g_GameData;
    IWorldView* world = GetWorldView();
    // A missing world also yields a null target, so one test covers both, and past it the world
    // can be used for the monster lookup.
    IWorldCharacter* target = world != nullptr ? world->FindCharacter(targetId) : nullptr;
    if (target == nullptr) {
        return;
    }
    const COMBAT_POINTS points{hp, sp, mp};
    IWorldMonster* monster = world->FindMonster(monsterId);
    if (monster == nullptr) {
        // The packet carries no result kind, so the losses count as a plain hit.
        ApplyLossesWithoutLines(*target, points, kResultHit, false);
        return;
    }
    if (level == kNpcSkillLevel && !target->IsDeathReported()) {
        target->PlayHitReaction();
    }
    const SKILL_INFO* skill = game.m_NpcSkillDataFile.GetSkillInfo(skillId, 1);
    if (skill == nullptr) {
        return;
    }
    SetCombatNames(skill->name, MonsterName(monster->GetInfo()), target->Values().name.c_str());
    // The losses use this packet's own set of lines, and StartDeath follows once they are applied.
    ApplyCharacterLossesWith(TargetRoles(game, targetId), *target, points, kResultHit,
                             kNoKindLossLines);
    target->StartDeath();
}

void CNetWork::OnPacket_060F(uint32_t /*monsterId*/, uint32_t targetId, uint16_t hp, uint16_t sp,
                             uint16_t mp) {
    if (IWorldCharacter* target = FindViewCharacter(targetId)) {
        // The monster's id is ignored because neither lines nor effects depend on it. The last
        // argument is true here, while the calls for a monster out of view pass false.
        ApplyLossesWithoutLines(*target, {hp, sp, mp}, kResultHit, true);
    }
}
