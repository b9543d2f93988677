// The skill result of a character on a character: points, lines, numbers, the caster's motion
// and sounds, its effects and projectiles; and the two result-line messages.

#include <cstdint>

#include "app/sound/sound_manager.h"
#include "effect/skill_effects.h"
#include "platform/core/clock.h"
#include "state/character_points.h"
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
#include "tables/excelxml/excel_xml_data.h"
#include "tables/text/msg_params.h"

using namespace combat_steps;

namespace {

// Plays out the main skill result between two characters. OnPacket_0511 settles the caster's
// bookkeeping, wear, facing and heading lines, then bundles everything in a SkillResult and hands
// it to one branch: sacrifice, state effect, weapon skill, caster skill or other. Attack branches
// either store the amounts as a pending hit, to be taken off later, or apply them at once.
// StartWeaponSkillMotion and StartCasterSkill are shared with the other result handlers. The last
// two handlers stand apart: one writes a result line, the other does nothing.
constexpr int32_t kMotionDeath = 9;

// ApplyWeaponSkill stores no hit and fires no shot for this kind. For sub-kind 2, OnPacket_0513
// does both when its own packet arrives.
constexpr uint16_t kKindNoPendingHit = 22;
constexpr uint16_t kKindSacrifice = 23;
constexpr uint16_t kKindTargeting = 126;
constexpr uint16_t kSkillSpinA = 637;
constexpr uint16_t kSkillSpinB = 640;
constexpr uint16_t kSkillDash = 625;
constexpr uint16_t kSkillMeteor = 729;
constexpr uint16_t kSkillRaisedCast = 718;
// Its cast plays its own sound in place of the quick cast's.
constexpr uint16_t kSkillOwnCastSound = 747;

// The sound of a weapon skill's cast kind: 39 to 43 for kinds 100, 102, 103, 104, 107; 0 none.
int CastKindSound(int32_t castKind) {
    // Kinds between these, such as 101 or 105, have no sound, although StartWeaponSkillMotion
    // still uses them as motions.
    switch (castKind) {
        case 100:
            return 39;
        case 102:
            return 40;
        case 103:
            return 41;
        case 104:
            return 42;
        case 107:
            return 43;
        default:
            return 0;
    }
}

constexpr COMBAT_LINES kSacrificeLoss{1101, 1301, 1200, kChatPlayer};
constexpr COMBAT_LINES kSacrificeCritical{1102, 1302, 1201, kChatPlayer};

}  // namespace

namespace combat_steps {

// Returns whether the weapon in hand is ranged, which tells the caller to fire a shot. A nonzero
// rangedMotion overrides the motion, but for ranged weapons only.
bool StartWeaponSkillMotion(const SkillResult& s, int32_t rangedMotion) {
    const CHARACTER_VALUES& c = s.caster.Values();
    const uint8_t group = GetItemTypeGroup(c.equipType[kWeaponSlot]);
    const bool ranged = IsRangedGroup(group);
    int32_t motion = SkillCastKind(s.skill);
    if (!s.caster.HasRideModel()) {
        if (const int sound = CastKindSound(motion); sound != 0) {
            PlayEffectSound(sound, s.CasterAt(), kCombatSoundRange);
        }
        // On foot, cast kinds 100 to 110 are motion numbers themselves, and others give way to the
        // weapon's attack. Kind 103 plays sound 41 and motion 103; kind 105 plays motion 105
        // silently; kind 0 takes the weapon's motion.
        if (motion < 100 || motion > 110) {
            motion = GetWeaponAttackMotion(c.equipType[kWeaponSlot]);
        }
    } else {
        PlayEffectSound(39, s.CasterAt(), kCombatSoundRange);
    }
    if (ranged && rangedMotion != 0) {
        motion = rangedMotion;
    } else if (ranged && SkillCastKind(s.skill) == 0) {
        // Cast kind 0 names no motion of its own, so a ranged weapon gets a fixed one: 31 for
        // group 13, 56 for the others.
        motion = group == 13 ? 31 : 56;
    }
    s.caster.StartActionMotion(motion_state::kAttacking, motion);
    return ranged;
}

void StartCasterSkill(const SkillResult& s) {
    const uint16_t skillId = s.r.value4;
    s.SpawnCastEffects();
    const SkillEffectInfo* workbook = s.Workbook();
    // Only placement 1 puts the hit effect at the caster. A workbook effect name wins over the
    // numbered row, and each of the two has its own sound call.
    if (SkillEffectPlacement(s.skill) == 1) {
        if (workbook != nullptr && !workbook->DA_EffectName.empty()) {
            s.world.SpawnEffectByNameAt(workbook->DA_EffectName.c_str(), s.CasterAt());
            PlaySkillEffectSound(skillId, s.CasterAt());
        } else {
            const int32_t hitRow = GetSkillHitEffect(skillId);
            if (hitRow >= 0) {
                s.world.SpawnEffectAt(hitRow, s.HitEffectId(), s.CasterAt());
            }
            PlayElementHitSound(hitRow, 1, s.CasterAt());
        }
    }
    // Cast kind 1 takes motion 90 and sound 36, the rest motion 87 and sound 34. Skill 747 keeps
    // motion 87 but swaps the sound.
    const bool slowCast = SkillCastKind(s.skill) == 1;
    s.caster.StartActionMotion(motion_state::kSkill, slowCast ? 90 : 87);
    if (slowCast) {
        PlayEffectSound(36, s.CasterAt(), kCombatSoundRangeEverywhere);
    } else if (skillId == kSkillOwnCastSound) {
        PlaySkillOrHitSound(skillId, GetSkillHitEffect(skillId), 0, s.CasterAt());
    } else {
        PlayEffectSound(34, s.CasterAt(), kCombatSoundRangeEverywhere);
    }
}

}  // namespace combat_steps

namespace {

void SubtractCharacterPointsOf(IWorldCharacter& character, uint16_t hp) {
    SubtractPoints(character, kPointHp, hp);
}

// Sacrifice: the caster gives its life, the target loses the HP amount.
void ApplySacrifice(const SkillResult& s) {
    // This switch covers effects and their sounds only. The deaths and the point loss below happen
    // either way.
    if (s.world.EffectsOn()) {
        s.SpawnCastEffects();
        const SkillEffectInfo* workbook = s.Workbook();
        if (workbook != nullptr && !workbook->DA_EffectName.empty()) {
            s.world.SpawnEffectByNameAt(workbook->DA_EffectName.c_str(), s.CasterAt());
            PlaySkillEffectSound(s.r.value4, s.CasterAt());
        } else {
            const int32_t hitRow = GetSkillHitEffect(s.r.value4);
            if (hitRow >= 0) {
                s.world.SpawnEffectAt(hitRow, s.HitEffectId(), s.CasterAt());
            }
            PlayElementHitSound(hitRow, 1, s.CasterAt());
        }
    }
    CHARACTER_VALUES& caster = s.caster.Values();
    // The caster's HP is set to zero directly, not through a loss, so no line or number appears
    // for it.
    caster.hp = 0;
    caster.state = motion_state::kDead;
    s.caster.RequestMotion(kMotionDeath);
    const uint16_t amount = s.r.value6;
    // Only the HP amount counts here; SP and MP are not read. A zero amount skips the line and the
    // number, but StartDeath still follows.
    if (amount != 0) {
        SubtractCharacterPointsOf(s.target, amount);
        // The amount goes into the message parameters before the line that shows it is added.
        SetCombatAmount(amount, kPointHp);
        const bool critical = s.Kind() == kResultCritical;
        if (s.roles.playerAttacker && s.roles.playerTarget) {
            AddSystemChatLine(critical ? 1309 : 1308, kCombatLineColour, kChatDamage);
        } else {
            AddCombatLine(s.roles, critical ? kSacrificeCritical : kSacrificeLoss);
        }
        ShowCombatNumber(s.target.Values().objectId, s.TargetAt(), kNumberDefaultHeight, amount,
                         s.Kind(), kNumberLossColour);
    }
    s.target.StartDeath();
    s.caster.PlayLevelUp();
}

// Attack skills that fly or strike from the caster's weapon (sub-kinds 1 and 2).
void ApplyWeaponSkill(const SkillResult& s) {
    const uint16_t skillId = s.r.value4;
    const CHARACTER_VALUES& c = s.caster.Values();
    // Wider than the ranged value further down: a character with a ranged shape but no ranged
    // weapon is a shooter, yet fires no shot. It sets no attack target and ends at ShowPlacedHit.
    const bool shooter =
        IsRangedGroup(GetItemTypeGroup(c.equipType[kWeaponSlot])) || s.caster.HasRangedShape();
    s.SpawnCastEffects(skillId == kSkillRaisedCast ? 1.0f : 0.0f,
                       GetCastSpeedClass(s.caster, shooter));
    // The two spin skills take a stance instead of a swing and leave before the pending-hit steps,
    // so this packet's amounts are not stored.
    if (skillId == kSkillSpinA || skillId == kSkillSpinB) {
        g_SoundManager.PlaySound(plat::SoundVector{s.CasterAt().x, s.CasterAt().y, s.CasterAt().z},
                                 "ef_in_spin01.wav", kCombatSoundRange);
        s.caster.StartSkillStance();
        return;
    }
    // The earlier pending hit is settled before StorePendingHit records the new one.
    s.caster.ApplyPendingHit(0);
    if (SkillKind(s.skill) != kKindNoPendingHit) {
        s.caster.StorePendingHit(1, s.r.value3, s.r.value6, s.r.value7, s.r.value8, s.Kind());
    }
    // The dash moves the caster to the target instead of starting a weapon motion. The hit is
    // already stored by now, so it is not lost.
    if (skillId == kSkillDash) {
        s.caster.StartSkillMove(s.target.Values().position);
        return;
    }
    const bool ranged = StartWeaponSkillMotion(s);
    if (!shooter) {
        s.caster.SetAttackTarget(1, s.r.value3);
    }
    const int32_t hitRow = GetSkillHitEffect(skillId);
    if (skillId == kSkillMeteor) {
        plat::math::Vec3 to = s.TargetAt();
        // Aims 0.9 below the target's position: a y of 10.0 becomes 9.1.
        to.y -= 0.9f;
        s.world.AddMeteorSystem(s.CasterAt(), to, hitRow, SkillSizeClass(s.skill));
        PlaySkillOrHitSound(skillId, hitRow, 0, s.TargetAt());
        return;
    }
    if (ranged) {
        PlayEffectSound(46, s.CasterAt(), kCombatSoundRange);
        // The shot sound plays for every ranged skill, but kind 22 fires nothing here.
        if (SkillKind(s.skill) != kKindNoPendingHit) {
            s.FireSkillShot(GetSkillMissileEffect(skillId));
        }
        return;
    }
    s.ShowPlacedHit(1);
}

// Attack skills whose effect starts at the caster (sub-kind 0).
void ApplyCasterSkill(const SkillResult& s) {
    const uint16_t skillId = s.r.value4;
    StartCasterSkill(s);
    // With this result the effects are shown but no points are taken. Skills 748, 779 and 783 with
    // placement 7 drop a meteor; the others show their placed hit.
    if (s.Kind() == kResultNoHit) {
        if (SkillEffectPlacement(s.skill) == 7 &&
            (skillId == 748 || skillId == 779 || skillId == 783)) {
            plat::math::Vec3 to = s.TargetAt();
            to.y -= 0.9f;
            s.world.AddMeteorSystem(s.CasterAt(), to, GetSkillHitEffect(skillId),
                                    SkillSizeClass(s.skill));
            return;
        }
        s.ShowPlacedHit(1, true);
        return;
    }
    // Other results that are not hits, a miss for instance, end with the cast motion alone.
    if (!IsHitResult(s.Kind())) {
        return;
    }
    const int32_t missileRow = GetSkillMissileEffect(skillId);
    // With a missile, the amounts wait in the pending hit while it flies. Without one, a negative
    // row, they are applied right below, so a skill takes one path or the other and its points
    // come off once.
    if (missileRow >= 0) {
        s.caster.ApplyPendingHit(0);
        s.caster.StorePendingHit(1, s.r.value3, s.r.value6, s.r.value7, s.r.value8, s.Kind());
        s.FireSkillShot(missileRow);
        return;
    }
    s.caster.Values().state = motion_state::kIdle;
    ApplyCharacterLosses(s.roles, s.target, s.Points(), s.Kind());
    s.target.StartDeath();
    s.caster.PlayLevelUp();
    const int32_t hitRow = GetSkillHitEffect(skillId);
    if (hitRow >= 0) {
        s.target.AttachEffect(hitRow, s.HitEffectId(), 0.0f);
    }
    PlaySkillOrHitSound(skillId, hitRow, 1, s.TargetAt());
}

// Every other skill: buffs, heals, effects.
void ApplyOtherSkill(const SkillResult& s) {
    s.SpawnCastEffects();
    s.ShowPlacedHit(1);
    s.caster.StartActionMotion(motion_state::kSkill, 93);
    PlayEffectSound(38, s.CasterAt(), kCombatSoundRangeEverywhere);
    // Points are given only by a healing skill with a hit result. Any other skill ends with its
    // effects, motion and sound.
    if (IsHealingSkill(s.skill) && IsHitResult(s.Kind())) {
        PlayEffectSound(47, s.TargetAt(), kCombatSoundRange);
        const bool selfHeal = s.roles.playerAttacker && s.roles.playerTarget;
        ApplyCharacterGains(s.roles, s.target, s.Points(), s.Kind(), selfHeal);
    }
}

// The state effect's line: 1107 on, 1111 removed, 1112 ended.
int32_t StateEffectLine(uint8_t stateKind) {
    // Kinds 0, 2, 4 and those above 9 give 0, which the caller takes as no line.
    if (stateKind == 1) {
        return 1107;
    }
    if (stateKind == 3) {
        return 1111;
    }
    if (stateKind >= 5 && stateKind <= 9) {
        return 1112;
    }
    return 0;
}

}  // namespace

void CNetWork::OnPacket_0511(const MSG_0511& r) {
    CGameData& game = g_GameData;
    const uint8_t kind = r.value1;
    const uint32_t casterId = r.value2;
    const uint32_t targetId = r.value3;
    const uint16_t skillId = r.value4;
    const uint8_t level = r.value5;
    const COMBAT_POINTS points{r.value6, r.value7, r.value8};

    // Comes before the world check, so the slot advances even with no view. Clearing the
    // remembered skill first keeps a repeated result from advancing it again.
    if (casterId == game.m_CharId && game.m_RevolverSkillId == skillId && kind < kResultFailed) {
        game.m_RevolverSkillId = 0;
        AdvanceRevolverSlot(game);
    }
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    IWorldCharacter* caster = world->FindCharacter(casterId);
    IWorldCharacter* target = world->FindCharacter(targetId);
    if (caster == nullptr) {
        if (target != nullptr) {
            // Every number in the loss colour, no line: nothing is known of the caster.
            ApplyLossesWithoutLines(*target, points, kind, false);
        }
        return;
    }
    caster->Values().targetKind = 2;
    caster->Values().targetId = targetId;
    // Later steps need a target, so the caster takes its place. Roles and names then describe the
    // caster, while wear and the pending hit keep the packet's targetId.
    if (target == nullptr) {
        target = caster;
    }
    const COMBAT_ROLES roles = GetCombatRoles(game, casterId, target->Values().objectId);

    if (level == kNpcSkillLevel) {
        ShowNpcSkillResult(game, skillId, roles, kind, *caster, *target);
        return;
    }
    const bool playerCaster = casterId == game.m_CharId;
    // The player's request flags must be released here too, or they would stay set after a
    // refusal. No wear is counted and no reuse delay starts.
    if (IsFailedResult(kind)) {
        if (playerCaster) {
            ClearRequestFlags(game, *caster);
        }
        ShowSkillFailure(skillId, level, kind);
        return;
    }
    game.WearWeapon(kind, casterId);
    const SKILL_INFO* skill = game.m_DataFile.GetSkillInfo(skillId, level);
    if (skill == nullptr) {
        return;
    }
    if (SkillTypeByte(*skill) == 1 || SkillTypeByte(*skill) == 3) {
        game.WearArmour(kind, targetId);
    }
    if (playerCaster) {
        ClearRequestFlags(game, *caster);
        StartSkillReuseDelay(game, skillId, level, plat::Milliseconds());
    }
    plat::math::Vec3 facing;
    // Keeps the old facing for a self-cast or when both stand at the same spot and no direction
    // exists.
    if (target != caster &&
        HorizontalDirection(caster->Values().position, target->Values().position, facing)) {
        caster->Values().direction[0] = facing.x;
        caster->Values().direction[1] = facing.y;
        caster->Values().direction[2] = facing.z;
    }
    SetCombatNames(skill->name, caster->Values().name.c_str(), target->Values().name.c_str());
    const bool stateSkill = SkillRemovalKind(*skill) == 1;
    if (!stateSkill) {
        if (roles.playerAttacker || roles.playerTarget) {
            AddCombatLine(roles, kHeadingLines);
        } else if (roles.partyAttacker && target != caster) {
            AddSystemChatLine(kHeadingLines.party, kCombatLineColour, kChatParty);
        }
    }
    if (IsMissResult(kind)) {
        const uint8_t type = SkillTypeByte(*skill);
        // The miss wording follows the skill type: 2 to 4 use the healing lines, all others the
        // second set.
        AddCombatLine(roles, type >= 2 && type <= 4 ? kMissLinesHealing : kMissLinesOther);
    }
    ShowSkillFailure(skillId, level, kind);

    SkillResult s{*world, game, r, *caster, *target, *skill, roles};
    const uint16_t skillKind = SkillKind(*skill);
    if (skillKind == kKindSacrifice) {
        ApplySacrifice(s);
        return;
    }
    // Control effects act only on the player's own character; for other targets nothing is applied
    // here.
    if (target == world->OwnPlayer()) {
        plat::math::Vec3 away;
        if (!HorizontalDirection(caster->Values().position, target->Values().position, away)) {
            // Without a direction, as in a self-cast, the push direction is set to zero instead of
            // what the failed call left.
            away = {};
        }
        ApplyControlSkill(game, skillKind, casterId, away);
        if (skillKind == kKindTargeting) {
            game.m_TargetingValue = 2;
            target->Values().targetId = targetId;
        }
    }
    const uint8_t stateKind = r.value9;
    // A state skill with state kind 0 is not finished here and goes on to the branches below.
    if (stateSkill && stateKind != 0) {
        const uint32_t shownId = target->Values().objectId;
        // Only the player and party members get the line and the effect; for others the packet
        // ends silently. A kind without a line, such as 2, still shows its effect.
        if (shownId == game.m_CharId || game.IsPartyMember(shownId)) {
            if (const int32_t line = StateEffectLine(stateKind); line != 0) {
                AddSystemChatLine(line, kCombatLineColour, kChatPlayer);
            }
            ShowSkillStateEffect(shownId, int32_t{stateKind}, skillId, level);
        }
        return;
    }
    if (IsAttackSkill(*skill)) {
        const uint8_t subKind = SkillSubKind(*skill);
        // Sub-kinds other than 0, 1 and 2 do nothing more, as the return below also keeps them out
        // of ApplyOtherSkill.
        if (subKind == 1 || subKind == 2) {
            ApplyWeaponSkill(s);
        } else if (subKind == 0) {
            ApplyCasterSkill(s);
        }
        return;
    }
    ApplyOtherSkill(s);
}

void CNetWork::OnPacket_0531(uint8_t result, uint32_t value) {
    int32_t message = 0;
    if (result == 0) {
        return;
    }
    if (result <= 5) {
        // Results 1 to 5 give messages 10410 to 10414. Result 6 gives 10415, after its value is
        // put in ParamV, and anything higher gives 10416.
        message = 10409 + result;
    } else if (result == 6) {
        g_MsgParams.ParamV = static_cast<int32_t>(value);
        message = 10415;
    } else {
        message = 10416;
    }
    AddSystemChatLine(message, kFailureLineColour, 13);
}

void CNetWork::OnPacket_0532(uint8_t /*value1*/, uint16_t /*value2*/, uint16_t /*value3*/) {
    // Accepted; it changes nothing.
}
