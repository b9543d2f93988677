// The other results where a character acts on a character: the double hit, the result with a
// projectile, the damage without kind, the plain attack, the untargeted skill and the effect
// tick. They follow the skill result on a character and share its steps.

#include <cstdint>
#include <cstdlib>

#include "effect/skill_effects.h"
#include "platform/core/clock.h"
#include "state/chat_lines.h"
#include "state/combat_rules.h"
#include "state/combat_sounds.h"
#include "state/game_data.h"
#include "state/handlers/skill_result_steps.h"
#include "state/motion_state.h"
#include "state/net_work.h"
#include "state/skill_bonus.h"
#include "state/world_link.h"

using namespace combat_steps;

namespace {

// Applies results that one character causes on another, apart from the main skill result. A
// handler looks up the ids in the world view, treats kNpcSkillLevel apart where that can occur,
// then finds the skill record and the roles that choose the chat lines. Points come off at once,
// or wait as a pending hit on the caster until its motion or projectile is done. When the attacker
// is not in view, the target still loses its points, but no line is written. Names for the lines
// are set through SetCombatNames before any line is added.
constexpr uint16_t kKindNoPendingHit = 22;
constexpr uint8_t kKilledByEffect = 100;
// Stored in place of a result kind with the volley's pending hit, whose three amounts are zero.
constexpr uint8_t kNoAmountKind = 100;
constexpr uint16_t kSkillShotWithoutHit = 778;
constexpr int kAttributeEffectRow = 103;

// The effect tick: the lines are the same whoever cast it.
constexpr COMBAT_LINES kTickGainLines{1103, 1103, 1206};
constexpr COMBAT_LINES kTickLossLines{1308, 1308, 1211, kChatDamage};
// A skill result without kind; 1310 when the player hits itself.
constexpr COMBAT_LINES kNoKindLossLines{1105, 1304, 1202, kChatDamage};
// Takes the place of the target entry in kNoKindLossLines for that case.
constexpr int32_t kNoKindSelfLine = 1310;

// The order is HP, SP, MP, as in the packets. All three have the same type, so swapped arguments
// compile without a word.
COMBAT_POINTS Points(uint16_t hp, uint16_t sp, uint16_t mp) {
    return {hp, sp, mp};
}

// Who a result on a character concerns when no attacker is known.
COMBAT_ROLES TargetRoles(const CGameData& game, uint32_t targetId) {
    // kNoObject stands in for the attacker's id, which leaves the target to decide the roles.
    return GetCombatRoles(game, kNoObject, targetId);
}

void TurnToward(IWorldCharacter& caster, const IWorldCharacter& target) {
    plat::math::Vec3 facing;
    CHARACTER_VALUES& c = caster.Values();
    // The direction stays as it was for a self-cast and when HorizontalDirection finds none. The
    // const_cast is there because Values() is called on a non-const character; the target's
    // position is only read.
    if (&caster != &target &&
        HorizontalDirection(c.position, const_cast<IWorldCharacter&>(target).Values().position,
                            facing)) {
        c.direction[0] = facing.x;
        c.direction[1] = facing.y;
        c.direction[2] = facing.z;
    }
}

// The skill's hit effect on the target for types 2 to 4 when it is meant for the target, else
// the attribute row.
void ShowProjectileSkillHit(const SKILL_INFO& skill, uint16_t skillId, IWorldCharacter& target) {
    const uint8_t type = SkillTypeByte(skill);
    if (type >= 2 && type <= 4) {
        const uint8_t placement = SkillEffectPlacement(skill);
        const int32_t hitRow = GetSkillHitEffect(skillId);
        // Placements 1, 2, 6 and 7 attach nothing here, and a negative row means that the skill
        // has no hit effect. Either way the return below keeps types 2 to 4 from falling back to
        // the attribute row: type 3 with placement 2 shows nothing, type 1 shows row 103.
        if (placement != 1 && placement != 2 && placement != 6 && placement != 7 && hitRow >= 0) {
            target.AttachEffect(hitRow, g_GameData.GetSkillAttributeEffectId(skill), 0.0f);
        }
        return;
    }
    target.AttachEffect(kAttributeEffectRow, g_GameData.GetSkillAttributeEffectId(skill), 0.0f);
}

}  // namespace

namespace combat_steps {

// Only sub-kind 1 stores the double hit and swings the weapon. Other sub-kinds play the cast
// motion, 90 for cast kind 1 and 87 for the rest, and leave hit unused.
void StartDoubleHit(const SkillResult& s, const DOUBLE_PENDING_HIT& hit) {
    if (SkillSubKind(s.skill) != 1) {
        s.caster.StartActionMotion(motion_state::kSkill, SkillCastKind(s.skill) == 1 ? 90 : 87);
        return;
    }
    // A hit still waiting from the caster's earlier action is applied before the new one is
    // stored, so the results keep their order.
    s.caster.ApplyPendingHit(0);
    s.world.StoreDoublePendingHit(s.caster.Values().objectId, hit);
    StartWeaponSkillMotion(s);
    if (s.caster.ModelKind() == 1 && !s.caster.HasRideModel()) {
        // Gives motion 2 or 3. It comes after StartWeaponSkillMotion so that the shape's own
        // attack is the last motion set.
        s.caster.SetModelMotion(2 + std::rand() % 2);  // either of the shape's two attacks
    }
}

}  // namespace combat_steps

void CNetWork::OnPacket_0512(uint8_t kind, uint32_t casterId, uint32_t targetId, uint16_t skillId,
                             uint8_t level, uint16_t firstHp, uint16_t firstSp, uint16_t firstMp,
                             uint16_t secondHp, uint16_t secondSp, uint16_t secondMp) {
    CGameData& game = g_GameData;
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    IWorldCharacter* caster = world->FindCharacter(casterId);
    IWorldCharacter* target = world->FindCharacter(targetId);
    if (caster == nullptr) {
        if (target != nullptr) {
            // Without a caster there is no motion to wait for, so both hits are taken off at once,
            // the first before the second.
            ApplyLossesWithoutLines(*target, Points(firstHp, firstSp, firstMp), kind, false);
            ApplyLossesWithoutLines(*target, Points(secondHp, secondSp, secondMp), kind, false);
        }
        return;
    }
    CHARACTER_VALUES& casterValues = caster->Values();
    casterValues.targetKind = 2;
    // Keeps the id from the packet even when that target is not in view.
    casterValues.targetId = targetId;
    if (target == nullptr) {
        // From here on the caster stands in for a missing target, so references, roles and names
        // are valid. The hit below still carries the packet's targetId.
        target = caster;
    }
    const CHARACTER_VALUES& targetValues = target->Values();
    const COMBAT_ROLES roles = GetCombatRoles(game, casterId, targetValues.objectId);
    if (level == kNpcSkillLevel) {
        ShowNpcSkillResult(game, skillId, roles, kind, *caster, *target);
        return;
    }
    // Wear is counted before the skill lookup, so an unknown skill still wears the weapon; a
    // failed result does not.
    if (!IsFailedResult(kind)) {
        game.WearWeapon(kind, casterId);
    }
    const SKILL_INFO* skill = game.m_DataFile.GetSkillInfo(skillId, level);
    if (skill == nullptr) {
        return;
    }
    if (!IsFailedResult(kind) && (SkillTypeByte(*skill) == 1 || SkillTypeByte(*skill) == 3)) {
        game.WearArmour(kind, targetId);
    }
    const bool playerCaster = casterId == game.m_CharId;
    // Runs for failed kinds too, so the player's request flags are released whatever the outcome.
    if (playerCaster) {
        ClearRequestFlags(game, false);
        StartFullSkillReuseDelay(game, skillId, level, plat::Milliseconds());
    }
    TurnToward(*caster, *target);
    SetCombatNames(skill->name, casterValues.name.c_str(), targetValues.name.c_str());
    // A skill with removal kind 1 gets no heading line. For the rest, a party member's cast on
    // itself gets none either, unless the player is involved.
    if (!IsFailedResult(kind) && SkillRemovalKind(*skill) != 1) {
        if (roles.playerAttacker || roles.playerTarget) {
            AddCombatLine(roles, kHeadingLines);
        } else if (roles.partyAttacker && target != caster) {
            AddSystemChatLine(kHeadingLines.party, kCombatLineColour, kChatParty);
        }
    }
    ShowSkillFailure(skillId, level, kind);

    // SkillResult is built around the 0511 record, so this packet is recast into one. Its amounts
    // are those of the first hit; the second travels only in the DOUBLE_PENDING_HIT.
    MSG_0511 r;
    r.value1 = kind;
    r.value2 = casterId;
    r.value3 = targetId;
    r.value4 = skillId;
    r.value5 = level;
    r.value6 = firstHp;
    r.value7 = firstSp;
    r.value8 = firstMp;
    const SkillResult s{*world, game, r, *caster, *target, *skill, roles};
    DOUBLE_PENDING_HIT hit;
    hit.onCharacter = 1;
    hit.targetId = targetId;
    hit.first[0] = firstHp;
    hit.first[1] = firstSp;
    hit.first[2] = firstMp;
    hit.second[0] = secondHp;
    hit.second[1] = secondSp;
    hit.second[2] = secondMp;
    hit.kind = kind;
    // A std::string must not be assigned a null pointer, so a skill without a name stores an empty
    // one.
    hit.skillName = skill->name != nullptr ? skill->name : "";
    StartDoubleHit(s, hit);
}

void CNetWork::OnPacket_0513(uint8_t kind, uint32_t attackerId, uint32_t targetId, uint16_t skillId,
                             uint8_t level, uint16_t hp, uint16_t sp, uint16_t mp) {
    CGameData& game = g_GameData;
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    IWorldCharacter* attacker = world->FindCharacter(attackerId);
    IWorldCharacter* target = world->FindCharacter(targetId);
    const COMBAT_POINTS points = Points(hp, sp, mp);
    // Handled before the target check, because the volley needs only its attacker: without a
    // target in view it still fires, merely without turning first. The packet's points are not
    // used on this path.
    if (skillId == kSkillVolley && attacker != nullptr) {
        if (target != nullptr) {
            TurnToward(*attacker, *target);
        }
        attacker->StartActionMotion(motion_state::kAttacking, attacker->WeaponAttackMotion());
        attacker->ApplyPendingHit(0);
        attacker->StorePendingHit(1, targetId, 0, 0, 0, kNoAmountKind);
        FireVolleySkillShot(*world, At(attacker->Values().position), level, attackerId, 1,
                            targetId);
        ClearRequestFlags(game, false);
        return;
    }
    if (target == nullptr) {
        return;
    }
    if (attacker == nullptr) {
        ApplyLossesWithoutLines(*target, points, kind, false);
        return;
    }
    // Here no skill record is looked up. The reaction is left out once the target's death has been
    // reported, but the points still come off.
    if (level == kNpcSkillLevel) {
        if (IsHitResult(kind) && !target->IsDeathReported()) {
            target->PlayHitReaction();
        }
        ApplyLossesWithoutLines(*target, points, kind, true);
        return;
    }
    const SKILL_INFO* skill = game.m_DataFile.GetSkillInfo(skillId, level);
    if (skill != nullptr && SkillTypeByte(*skill) == 1 && !IsFailedResult(kind)) {
        game.WearArmour(kind, targetId);
    }
    // Skill 778 counts even when its record is missing; otherwise the record must have sub-kind 2
    // and kind 22.
    const bool projectile =
        skillId == kSkillShotWithoutHit ||
        (skill != nullptr && SkillSubKind(*skill) == 2 && SkillKind(*skill) == kKindNoPendingHit);
    if (projectile) {
        attacker->ApplyPendingHit(0);
        // The amounts wait with the attacker and go along with the projectile. The return below
        // skips ApplyCharacterSkillHit, which would otherwise take them off a second time.
        attacker->StorePendingHit(1, targetId, hp, sp, mp, kind);
        FireSkillProjectile(skillId, level, At(attacker->Values().position), 0, attackerId, 1,
                            targetId, points);
        return;
    }
    // The effect needs the record, but the hit after it is applied with or without one.
    if (skill != nullptr) {
        ShowProjectileSkillHit(*skill, skillId, *target);
    }
    game.ApplyCharacterSkillHit(skillId, kind, attackerId, targetId, level, hp, sp, mp);
}

void CNetWork::OnPacket_0514(uint32_t attackerId, uint32_t targetId, uint16_t skillId,
                             uint8_t level, uint16_t hp, uint16_t sp, uint16_t mp) {
    CGameData& game = g_GameData;
    // Counted before any lookup, so armour wears even when the target is not in view.
    game.WearArmour(0, targetId);
    IWorldView* world = GetWorldView();
    IWorldCharacter* target = world != nullptr ? world->FindCharacter(targetId) : nullptr;
    if (target == nullptr) {
        return;
    }
    // At this level the packet only triggers the reaction; its points are not applied here.
    if (level == kNpcSkillLevel) {
        if (!target->IsDeathReported()) {
            target->PlayHitReaction();
        }
        return;
    }
    IWorldCharacter* attacker = world->FindCharacter(attackerId);
    const COMBAT_POINTS points = Points(hp, sp, mp);
    if (attacker == nullptr) {
        ApplyLossesWithoutLines(*target, points, kResultHit, true);
        return;
    }
    const SKILL_INFO* skill = game.m_DataFile.GetSkillInfo(skillId, level);
    SetCombatNames(skill != nullptr ? skill->name : nullptr, attacker->Values().name.c_str(),
                   target->Values().name.c_str());
    COMBAT_ROLES roles = GetCombatRoles(game, attackerId, targetId);
    COMBAT_LINES lines = kNoKindLossLines;
    if (roles.playerAttacker && roles.playerTarget) {
        // When the player hits itself both roles are set. Clearing the attacker role leaves the
        // target's line to be chosen, and that line is swapped for 1310 in the local copy.
        roles.playerAttacker = false;  // the target's line, in its own words
        lines.target = kNoKindSelfLine;
    }
    ApplyCharacterLossesWith(roles, *target, points, kResultHit, lines);
    target->StartDeath();
    attacker->PlayLevelUp();
}

void CNetWork::OnPacket_0515(uint32_t attackerId, uint32_t targetId, uint16_t hp, uint16_t sp,
                             uint16_t mp) {
    g_GameData.WearArmour(0, targetId);
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    // The two characters are looked up independently, so either step happens without the other.
    if (IWorldCharacter* target = world->FindCharacter(targetId)) {
        ApplyLossesWithoutLines(*target, Points(hp, sp, mp), kResultHit, true);
    }
    if (IWorldCharacter* attacker = world->FindCharacter(attackerId)) {
        attacker->PlayLevelUp();
    }
}

void CNetWork::OnPacket_0541(const MSG_0541& record) {
    CGameData& game = g_GameData;
    const uint8_t kind = record.value1;
    const uint32_t casterId = record.value2;
    const uint16_t skillId = record.value4;
    const uint8_t level = record.value5;
    // Results up to kResultNoHit, and 12 and 13, go on to the cast. Any other kind shows its
    // failure and stops.
    if (!(kind <= kResultNoHit || kind == 12 || kind == 13)) {
        ShowSkillFailure(skillId, level, kind);
        return;
    }
    IWorldView* world = GetWorldView();
    IWorldCharacter* caster = world != nullptr ? world->FindCharacter(casterId) : nullptr;
    const SKILL_INFO* skill = game.m_DataFile.GetSkillInfo(skillId, level);
    if (caster == nullptr || skill == nullptr) {
        return;
    }
    const COMBAT_ROLES roles = GetCombatRoles(game, casterId, kNoObject);
    if (roles.playerAttacker) {
        ClearRequestFlags(game, caster->KeepsCombatFlags());
        StartSkillReuseDelay(game, skillId, level, plat::Milliseconds());
    }
    SetCombatNames(skill->name, caster->Values().name.c_str(), nullptr);
    if (roles.playerAttacker) {
        AddSystemChatLine(kHeadingLines.attacker, kCombatLineColour, kChatPlayer);
    } else if (roles.partyAttacker) {
        AddSystemChatLine(kHeadingLines.party, kCombatLineColour, kChatParty);
    }
    // With no target, the caster fills that place too, since SkillResult needs a character there.
    // StartCasterSkill shows effects, motion and sound and takes no points, so the caster is not
    // harmed.
    const SkillResult s{*world, game, record, *caster, *caster, *skill, roles};
    StartCasterSkill(s);
}

void CNetWork::OnPacket_050F(uint32_t targetId, uint16_t skillId, uint8_t level, uint16_t hp,
                             uint16_t sp, uint16_t mp) {
    CGameData& game = g_GameData;
    IWorldView* world = GetWorldView();
    IWorldCharacter* target = world != nullptr ? world->FindCharacter(targetId) : nullptr;
    if (target == nullptr) {
        return;
    }
    if (level == kNpcSkillLevel && !target->IsDeathReported()) {
        target->PlayHitReaction();
    }
    // LookUpSkill takes the level before the skill id, the reverse of GetSkillInfo. The reaction
    // above has already played, so it does not depend on a known skill.
    const SKILL_INFO* skill = LookUpSkill(game, level, skillId);
    if (skill == nullptr) {
        return;
    }
    const COMBAT_ROLES roles = TargetRoles(game, targetId);
    SetCombatNames(skill->name, nullptr, target->Values().name.c_str());
    const COMBAT_POINTS points = Points(hp, sp, mp);
    // Type 4 gives points instead of taking them, and returns before the killer and death steps.
    if (SkillTypeByte(*skill) == 4) {
        ApplyCharacterGainsWith(roles, *target, points, kResultHit, kTickGainLines);
        return;
    }
    ApplyCharacterLossesWith(roles, *target, points, kResultHit, kTickLossLines);
    // The killer kind is set before StartDeath, so it is in place when the death begins.
    world->SetKillerKind(targetId, kKilledByEffect);
    target->StartDeath();
}
