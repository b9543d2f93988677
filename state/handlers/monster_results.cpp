// Attacks and skills of characters on monsters: the skill result, the double hit, the result
// with a projectile, the damage without kind, the plain attack, and the effect tick on a
// monster. They run the steps of the results between characters with a monster as the target.

#include <cstdint>

#include "effect/skill_effects.h"
#include "platform/core/clock.h"
#include "state/chat_lines.h"
#include "state/combat_rules.h"
#include "state/combat_sounds.h"
#include "state/game_data.h"
#include "state/handlers/skill_result_steps.h"
#include "state/item_types.h"
#include "state/motion_state.h"
#include "state/net_work.h"
#include "state/skill_bonus.h"
#include "state/world_link.h"
#include "tables/datafile/monster_info.h"

using namespace combat_steps;

namespace {

constexpr int32_t kMotionDeath = 9;
constexpr uint8_t kNoBattleMusicZone = 3;
constexpr uint8_t kResultSpecial = 12;
constexpr uint8_t kResultSpecialOther = 13;
constexpr int32_t kSpecialLine = 10119;
constexpr int32_t kSpecialLineColour = 36;
constexpr int32_t kSpecialLineType = 54;
constexpr int kSpecialEffectRow = 294;
constexpr int32_t kOtherSpecialLine = 1012;
constexpr uint16_t kKindNoPendingHit = 22;
constexpr uint16_t kKindSacrifice = 23;
constexpr uint8_t kNoAmountKind = 100;
constexpr int kAttributeEffectRow = 103;
constexpr uint16_t kSkillDash = 625;
constexpr uint16_t kSkillSpinA = 637;
constexpr uint16_t kSkillSpinB = 640;
constexpr uint16_t kSkillFlashA = 627;
constexpr COMBAT_LINES kNoKindLines{1105, 1105, 1202};

bool IsMonsterResultKind(uint8_t kind) {
    return kind <= kResultNoHit || kind == kResultSpecial || kind == kResultSpecialOther;
}

// Who a result on a monster concerns: only the character's side.
COMBAT_ROLES CasterRoles(const CGameData& game, uint32_t casterId) {
    return GetCombatRoles(game, casterId, kNoObject);
}

MSG_0511 AsCharacterResult(uint8_t kind, uint32_t casterId, uint32_t monsterId, uint16_t skillId,
                           uint8_t level, uint16_t hp, uint16_t sp, uint16_t mp) {
    MSG_0511 r;
    r.value1 = kind;
    r.value2 = casterId;
    r.value3 = monsterId;
    r.value4 = skillId;
    r.value5 = level;
    r.value6 = hp;
    r.value7 = sp;
    r.value8 = mp;
    return r;
}

// The player's own results on monsters keep the battle music going (not in a kind-3 tactics
// zone) and move the revolver bar on.
void PlayerAttackStarts(CGameData& game, IWorldView& world, uint32_t casterId, uint16_t skillId,
                        uint8_t kind) {
    if (casterId != game.m_CharId) {
        return;
    }
    IWorldCharacter* own = world.OwnPlayer();
    if (own == nullptr ||
        world.TacticsZoneKindAt(At(own->Values().position)) != kNoBattleMusicZone) {
        world.StartBattleMusic();
    }
    if (game.m_RevolverSkillId == skillId && kind < kResultFailed) {
        game.m_RevolverSkillId = 0;
        AdvanceRevolverSlot(game);
    }
}

// An NPC skill's lines on a monster: the heading, then the hit or miss line.
void ShowNpcLinesOnMonster(CGameData& game, IWorldView& world, uint32_t casterId,
                           uint32_t monsterId, uint16_t skillId, uint8_t kind) {
    const COMBAT_ROLES roles = CasterRoles(game, casterId);
    IWorldCharacter* caster = world.FindCharacter(casterId);
    IWorldMonster* monster = world.FindMonster(monsterId);
    const SKILL_INFO* skill = game.m_NpcSkillDataFile.GetSkillInfo(skillId, 1);
    SetCombatNames(skill != nullptr ? skill->name : nullptr,
                   caster != nullptr ? caster->Values().name.c_str() : nullptr,
                   MonsterName(monster != nullptr ? monster->GetInfo() : nullptr));
    AddCombatLine(roles, kHeadingLines);
    ShowNpcSkillLines(roles, kind, nullptr);
}

void FaceMonster(IWorldCharacter& caster, IWorldMonster& monster) {
    plat::math::Vec3 facing;
    CHARACTER_VALUES& c = caster.Values();
    const plat::math::Vec3& m = monster.Values().position;
    const float to[3] = {m.x, m.y, m.z};
    if (HorizontalDirection(c.position, to, facing)) {
        c.direction[0] = facing.x;
        c.direction[1] = facing.y;
        c.direction[2] = facing.z;
    }
}

// Kind 12: the player hears of it, everyone sees the effect.
void ShowSpecialResult(const CGameData& game, uint32_t casterId, IWorldMonster& monster) {
    if (casterId == game.m_CharId) {
        AddSystemChatLine(kSpecialLine, kSpecialLineColour, kSpecialLineType);
    }
    monster.AttachEffect(kSpecialEffectRow, 0, 0);
}

// A sacrifice on a monster: the caster gives its life, the monster loses the HP amount.
void ApplySacrificeOnMonster(const SkillResult& s) {
    CHARACTER_VALUES& caster = s.caster.Values();
    caster.hp = 0;
    caster.state = motion_state::kDead;
    s.caster.RequestMotion(kMotionDeath);
    if (const uint16_t amount = s.r.value6; amount != 0) {
        ChangeMonsterHp(*s.monster, amount, false);
        SetCombatAmount(amount, kPointHp);
        AddCombatLine(s.roles, s.Kind() == kResultCritical ? kCriticalLossLines : kLossLines);
        ShowMonsterNumber(*s.monster, amount, s.Kind(), kNumberLossColour);
    }
    s.monster->Die();
    s.caster.PlayLevelUp();
}

// Attack skills from the weapon (sub-kinds 1 and 2) on a monster.
void ApplyWeaponSkillOnMonster(const SkillResult& s) {
    const uint16_t skillId = s.r.value4;
    const uint32_t monsterId = s.r.value3;
    s.SpawnCastEffects();
    if (skillId == kSkillSpinA || skillId == kSkillSpinB) {
        s.caster.StartSkillStance();
        return;
    }
    s.caster.ApplyPendingHit(0);
    if (SkillKind(s.skill) != kKindNoPendingHit) {
        s.caster.StorePendingHit(0, monsterId, s.r.value6, s.r.value7, s.r.value8, s.Kind());
    }
    if (skillId == kSkillDash) {
        const plat::math::Vec3& m = s.monster->Values().position;
        const float to[3] = {m.x, m.y, m.z};
        s.caster.StartSkillMove(to);
        return;
    }
    int32_t rangedMotion = 0;
    if (skillId == 728 || skillId == 729) {
        const uint8_t group = GetItemTypeGroup(s.caster.Values().equipType[kWeaponSlot]);
        rangedMotion = group == 13 ? 106 : 107;
    }
    const bool ranged = StartWeaponSkillMotion(s, rangedMotion);
    if (ranged) {
        PlayEffectSound(46, s.CasterAt(), kCombatSoundRange);
        if (SkillKind(s.skill) != kKindNoPendingHit) {
            IWorldView::PROJECTILE_SHOT shot;
            shot.start = s.CasterAt();
            shot.row = GetSkillMissileEffect(skillId);
            shot.hitRow = GetSkillHitEffect(skillId);
            shot.skillId = skillId;
            shot.level = s.r.value5;
            shot.attackerId = s.r.value2;
            shot.targetId = monsterId;
            shot.hp = s.r.value6;
            shot.sp = s.r.value7;
            shot.mp = s.r.value8;
            s.world.FireShot(shot);
        }
        return;
    }
    s.caster.SetAttackTarget(2, monsterId);
    s.ShowPlacedHit(1);
}

// Attack skills whose effect leaves the caster (sub-kind 0) on a monster.
void ApplyCasterSkillOnMonster(const SkillResult& s) {
    const uint16_t skillId = s.r.value4;
    StartCasterSkill(s);
    if (s.Kind() == kResultNoHit) {
        s.ShowPlacedHit(1);
        return;
    }
    if (!IsHitResult(s.Kind())) {
        return;
    }
    if (HasSkillProjectile(skillId)) {
        s.caster.ApplyPendingHit(0);
        s.caster.StorePendingHit(0, s.r.value3, s.r.value6, s.r.value7, s.r.value8, s.Kind());
        FireSkillProjectile(skillId, s.r.value5, s.CasterAt(), 0, s.r.value2, 0, s.r.value3,
                            {s.r.value6, s.r.value7, s.r.value8});
        return;
    }
    s.caster.Values().state = 0;
    s.game.ApplyMonsterSkillHit(skillId, s.Kind(), s.r.value2, s.r.value3, s.r.value5, s.r.value6,
                                s.r.value7, s.r.value8);
    const int32_t hitRow = GetSkillHitEffect(skillId);
    if (hitRow >= 0) {
        s.monster->AttachEffect(hitRow, s.HitEffectId(), 0);
    }
    PlaySkillOrHitSound(skillId, hitRow, 1, s.TargetAt());
}

// Every other skill on a monster: buffs, heals, effects.
void ApplyOtherSkillOnMonster(const SkillResult& s) {
    s.SpawnCastEffects();
    s.ShowPlacedHit(1);
    s.caster.StartActionMotion(motion_state::kSkill, 93);
    PlayEffectSound(38, s.CasterAt(), kCombatSoundRangeEverywhere);
    if (IsHealingSkill(s.skill) && IsHitResult(s.Kind())) {
        PlayEffectSound(47, s.TargetAt(), kCombatSoundRange);
        s.game.ApplyMonsterSkillHit(s.r.value4, s.Kind(), s.r.value2, s.r.value3, s.r.value5,
                                    s.r.value6, s.r.value7, s.r.value8);
    }
}

}  // namespace

void CNetWork::OnPacket_0517(uint8_t kind, uint32_t casterId, uint32_t monsterId, uint16_t skillId,
                             uint8_t level, uint16_t hp, uint16_t sp, uint16_t mp) {
    CGameData& game = g_GameData;
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    PlayerAttackStarts(game, *world, casterId, skillId, kind);
    if (level == kNpcSkillLevel) {
        ShowNpcLinesOnMonster(game, *world, casterId, monsterId, skillId, kind);
        return;
    }
    IWorldCharacter* caster = world->FindCharacter(casterId);
    const bool playerCaster = casterId == game.m_CharId;
    if (!IsMonsterResultKind(kind)) {
        if (playerCaster) {
            ClearRequestFlags(game, caster != nullptr && caster->KeepsCombatFlags());
        }
        ShowSkillFailure(skillId, level, kind);
        return;
    }
    game.WearWeapon(kind, casterId);
    const SKILL_INFO* skill = game.m_DataFile.GetSkillInfo(skillId, level);
    if (skill == nullptr) {
        return;
    }
    if (playerCaster) {
        ClearRequestFlags(game, caster != nullptr && caster->KeepsCombatFlags());
        StartSkillReuseDelay(game, skillId, level, plat::Milliseconds());
    }
    IWorldMonster* monster = world->FindMonster(monsterId);
    if (caster == nullptr || monster == nullptr) {
        return;
    }
    caster->Values().targetKind = 0;
    caster->Values().targetId = monsterId;
    const MONSTER_INFO* info = monster->GetInfo();
    if (info == nullptr) {
        return;
    }
    if (kind == kResultSpecial) {
        ShowSpecialResult(game, casterId, *monster);
    }
    FaceMonster(*caster, *monster);
    if (skillId == kSkillFlashA || skillId == kSkillSpinB) {
        world->LightFlash(monster->Values().position);
    }
    const COMBAT_ROLES roles = CasterRoles(game, casterId);
    SetCombatNames(skill->name, caster->Values().name.c_str(), MonsterName(info));
    if (roles.playerAttacker) {
        AddSystemChatLine(kHeadingLines.attacker, kCombatLineColour, kChatPlayer);
    } else if (roles.partyAttacker) {
        AddSystemChatLine(kHeadingLines.party, kCombatLineColour, kChatParty);
    }
    if (IsMissResult(kind)) {
        const uint8_t type = SkillTypeByte(*skill);
        AddCombatLine(roles, type >= 2 && type <= 4 ? kMissLinesHealing : kMissLinesOther);
    }
    if (kind == kResultSpecialOther && playerCaster) {
        AddSystemChatLine(kOtherSpecialLine, kCombatLineColour, kChatPlayer);
    }
    ShowSkillFailure(skillId, level, kind);

    const MSG_0511 r = AsCharacterResult(kind, casterId, monsterId, skillId, level, hp, sp, mp);
    SkillResult s{*world, game, r, *caster, *caster, *skill, roles};
    s.monster = monster;
    if (SkillKind(*skill) == kKindSacrifice) {
        ApplySacrificeOnMonster(s);
        return;
    }
    if (IsAttackSkill(*skill)) {
        const uint8_t subKind = SkillSubKind(*skill);
        if (subKind == 1 || subKind == 2) {
            ApplyWeaponSkillOnMonster(s);
        } else if (subKind == 0) {
            ApplyCasterSkillOnMonster(s);
        }
        return;
    }
    ApplyOtherSkillOnMonster(s);
}

void CNetWork::OnPacket_0518(const MSG_0518& record) {
    CGameData& game = g_GameData;
    const uint8_t kind = record.value1;
    const uint32_t casterId = record.value2;
    const uint32_t monsterId = record.value3;
    const uint16_t skillId = record.value4;
    const uint8_t level = record.value5;
    const uint16_t* amounts = record.values6to11;
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    PlayerAttackStarts(game, *world, casterId, skillId, kind);
    if (level == kNpcSkillLevel) {
        ShowNpcLinesOnMonster(game, *world, casterId, monsterId, skillId, kind);
        return;
    }
    IWorldCharacter* caster = world->FindCharacter(casterId);
    IWorldMonster* monster = world->FindMonster(monsterId);
    if (caster == nullptr || monster == nullptr) {
        return;
    }
    if (!IsFailedResult(kind)) {
        game.WearWeapon(kind, casterId);
    }
    const SKILL_INFO* skill = game.m_DataFile.GetSkillInfo(skillId, level);
    if (skill == nullptr) {
        return;
    }
    const COMBAT_ROLES roles = CasterRoles(game, casterId);
    if (roles.playerAttacker) {
        ClearRequestFlags(game, false);
        StartFullSkillReuseDelay(game, skillId, level, plat::Milliseconds());
    }
    caster->Values().targetKind = 0;
    caster->Values().targetId = monsterId;
    FaceMonster(*caster, *monster);
    SetCombatNames(skill->name, caster->Values().name.c_str(), MonsterName(monster->GetInfo()));
    if (!IsFailedResult(kind)) {
        AddCombatLine(roles, kHeadingLines);
    }
    ShowSkillFailure(skillId, level, kind);

    const MSG_0511 r = AsCharacterResult(kind, casterId, monsterId, skillId, level, amounts[0],
                                         amounts[1], amounts[2]);
    SkillResult s{*world, game, r, *caster, *caster, *skill, roles};
    s.monster = monster;
    DOUBLE_PENDING_HIT hit;
    hit.onCharacter = 0;
    hit.targetId = monsterId;
    for (int i = 0; i < 3; ++i) {
        hit.first[i] = amounts[i];
        hit.second[i] = amounts[3 + i];
    }
    hit.kind = kind;
    hit.skillName = skill->name != nullptr ? skill->name : "";
    s.SpawnCastEffects();
    StartDoubleHit(s, hit);
}

void CNetWork::OnPacket_0519(uint8_t kind, uint32_t attackerId, uint32_t monsterId,
                             uint16_t skillId, uint8_t level, uint16_t hp, uint16_t sp,
                             uint16_t mp) {
    CGameData& game = g_GameData;
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    IWorldCharacter* attacker = world->FindCharacter(attackerId);
    IWorldMonster* monster = world->FindMonster(monsterId);
    if (attacker == nullptr || monster == nullptr) {
        return;
    }
    if (kind == kResultSpecial) {
        ShowSpecialResult(game, attackerId, *monster);
    }
    const plat::math::Vec3 from = At(attacker->Values().position);
    if (skillId == kSkillVolley) {
        FaceMonster(*attacker, *monster);
        attacker->StartActionMotion(motion_state::kAttacking, attacker->WeaponAttackMotion());
        attacker->ApplyPendingHit(0);
        attacker->StorePendingHit(0, monsterId, 0, 0, 0, kNoAmountKind);
        FireVolleySkillShot(*world, from, level, attackerId, 0, monsterId);
        return;
    }
    const SKILL_INFO* skill = game.m_DataFile.GetSkillInfo(skillId, level);
    if (skill == nullptr) {
        return;
    }
    const bool projectile = (SkillSubKind(*skill) == 2 && SkillKind(*skill) == kKindNoPendingHit) ||
                            HasSkillProjectile(skillId);
    if (projectile) {
        attacker->ApplyPendingHit(0);
        attacker->StorePendingHit(0, monsterId, hp, sp, mp, kind);
        FireSkillProjectile(skillId, level, from, 0, attackerId, 0, monsterId, {hp, sp, mp});
        return;
    }
    const uint8_t type = SkillTypeByte(*skill);
    const int32_t hitRow = GetSkillHitEffect(skillId);
    if (type >= 2 && type <= 4) {
        const uint8_t placement = SkillEffectPlacement(*skill);
        if (placement != 1 && placement != 2 && placement != 6 && placement != 7 && hitRow >= 0) {
            monster->AttachEffect(hitRow, game.GetSkillAttributeEffectId(*skill), 0);
        }
    } else {
        monster->AttachEffect(kAttributeEffectRow, game.GetSkillAttributeEffectId(*skill), 0);
    }
    game.ApplyMonsterSkillHit(skillId, kind, attackerId, monsterId, level, hp, sp, mp);
}

void CNetWork::OnPacket_051A(uint32_t attackerId, uint32_t monsterId, uint16_t skillId,
                             uint8_t level, uint16_t hp, uint16_t sp, uint16_t mp) {
    CGameData& game = g_GameData;
    IWorldView* world = GetWorldView();
    if (world == nullptr || level == kNpcSkillLevel) {
        return;
    }
    IWorldCharacter* attacker = world->FindCharacter(attackerId);
    IWorldMonster* monster = world->FindMonster(monsterId);
    if (attacker == nullptr || monster == nullptr) {
        return;
    }
    ChangeMonsterHp(*monster, hp, false);
    const SKILL_INFO* skill = game.m_DataFile.GetSkillInfo(skillId, level);
    SetCombatNames(skill != nullptr ? skill->name : nullptr, attacker->Values().name.c_str(),
                   MonsterName(monster->GetInfo()));
    const COMBAT_POINTS points{hp, sp, mp};
    for (int point = kPointHp; point <= kPointMp; ++point) {
        const uint16_t amount = points.At(point);
        if (amount == 0) {
            continue;
        }
        if (point == kPointHp) {
            SetCombatAmount(amount, point);
            AddCombatLine(CasterRoles(game, attackerId), kNoKindLines);
        }
        ShowMonsterNumber(*monster, amount, kResultHit,
                          static_cast<uint8_t>(kNumberLossColour + point));
    }
    monster->Die();
    attacker->PlayLevelUp();
}

void CNetWork::OnPacket_051B(uint32_t attackerId, uint32_t monsterId, uint16_t hp, uint16_t sp,
                             uint16_t mp) {
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    if (IWorldMonster* monster = world->FindMonster(monsterId)) {
        ChangeMonsterHp(*monster, hp, false);
        const COMBAT_POINTS points{hp, sp, mp};
        for (int point = kPointHp; point <= kPointMp; ++point) {
            if (const uint16_t amount = points.At(point); amount != 0) {
                ShowMonsterNumber(*monster, amount, kResultHit,
                                  static_cast<uint8_t>(kNumberLossColour + point));
            }
        }
        monster->Die();
    }
    if (IWorldCharacter* attacker = world->FindCharacter(attackerId)) {
        attacker->PlayLevelUp();
    }
}

void CNetWork::OnPacket_0607(uint32_t monsterId, uint16_t skillId, uint8_t level, uint16_t hp,
                             uint16_t sp, uint16_t mp) {
    CGameData& game = g_GameData;
    IWorldMonster* monster = FindViewMonster(monsterId);
    const SKILL_INFO* skill = LookUpSkill(game, level, skillId);
    if (monster == nullptr || skill == nullptr) {
        return;
    }
    if (SkillTypeByte(*skill) == 4) {
        ChangeMonsterHp(*monster, hp, true);
        ShowMonsterNumber(*monster, hp, kResultHit, kNumberGainColour + kPointHp);
        ShowMonsterNumber(*monster, sp, kResultHit, kNumberGainColour + kPointSp);
        if (mp != 0) {
            ShowMonsterNumber(*monster, mp, kResultHit, kNumberGainColour + kPointMp);
        }
        return;
    }
    ChangeMonsterHp(*monster, hp, false);
    const COMBAT_POINTS points{hp, sp, mp};
    for (int point = kPointHp; point <= kPointMp; ++point) {
        if (const uint16_t amount = points.At(point); amount != 0) {
            ShowMonsterNumber(*monster, amount, kResultHit,
                              static_cast<uint8_t>(kNumberLossColour + point));
        }
    }
    monster->Die();
}
