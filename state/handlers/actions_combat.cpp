// Players' basic attacks on players (0x0502) and on monsters (0x0503): the refusals of the
// player's own attacks, the attack motion and pending hit, the hit of an unseen attacker, the
// weapon's wear and the battle music.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/crt_rand.h"
#include "state/character_points.h"
#include "state/chat_lines.h"
#include "state/combat_rules.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/item_types.h"
#include "state/motion_state.h"
#include "state/net_work.h"
#include "state/world_link.h"

namespace {

constexpr float kStandHeight = 0.9f;
constexpr uint8_t kResultHit = 1;
constexpr uint8_t kResultBlocked = 12;
constexpr uint8_t kRefusedForWeapon = 5;
constexpr uint8_t kTacticsKindNoMusic = 3;
constexpr int kBlockedEffectRow = 294;
constexpr uint8_t kJavelinGroup = 11;
constexpr int kPlainArrow = 0;
// A character of sex 1 shoots from lower down.
constexpr float kShortBuildDrop = 0.3f;

bool HasRangedWeapon(const CHARACTER_VALUES& v) {
    const uint8_t group = GetItemTypeGroup(v.equipType[kWeaponSlot]);
    return group == 11 || group == 13 || group == 14;
}

// A ride or transformation model never shoots; a shape model with a ranged flag always does.
bool AttacksFromRange(IWorldCharacter& c) {
    if (c.ModelKind() == 2) {
        return false;
    }
    return HasRangedWeapon(c.Values()) || c.HasRangedShape();
}

// The refusal of the player's own basic attack (results 5 to 11, and every result above);
// true when the handler stops. Shared combat rule: the refusal lines of the result table.
bool RefusesOwnAttack(uint8_t result, IWorldCharacter& own) {
    if (result < 5) {
        return false;
    }
    CGameData& game = g_GameData;
    bool sound = true;
    switch (result) {
        case 5: {
            const bool ranged = HasRangedWeapon(own.Values());
            if (ranged) {
                AddSystemChatLine(312, 1, 1);
            }
            if (game.m_Job != 4 && game.m_Job != 5) {
                game.m_AttackRefusal = kRefusedForWeapon;
            }
            sound = ranged;
            break;
        }
        case 6:
            AddSystemChatLine(313, 1, 1);
            break;
        case 7:
            AddSystemChatLine(314, 5, 5);
            break;
        case 8:
            AddSystemChatLine(315, 1, 1);
            break;
        case 9:
            AddSystemChatLine(215, 1, 1);
            break;
        case 10:
            AddSystemChatLine(316, 1, 1);
            break;
        case 11:
            AddSystemChatLine(317, 1, 1);
            break;
        default:
            break;
    }
    if (sound) {
        actions::PlayInterfaceSound(actions::kErrorSound);
    }
    return true;
}

// Shared combat rule: a hit whose attacker is not in view lands at once, each nonzero loss shown
// as a floating number (HP, SP, MP), then the death check.
void LandUnseenHit(IWorldView& world, IWorldCharacter& target, uint16_t hp, uint16_t sp,
                   uint16_t mp) {
    CHARACTER_VALUES& v = target.Values();
    SubtractCharacterPoints(0, v.objectId, hp);
    v.sp = v.sp > sp ? v.sp - sp : 0;
    v.mp = v.mp > mp ? v.mp - mp : 0;
    const plat::math::Vec3 at{v.position[0], v.position[1], v.position[2]};
    const uint16_t values[3] = {hp, sp, mp};
    for (uint8_t kind = 0; kind < 3; ++kind) {
        if (values[kind] != 0) {
            world.AddHitRender(v.objectId, at, kNumberDefaultHeight, values[kind], kind, 0);
        }
    }
    target.StartDeath();
}

// A ranged attack's projectile: the javelin of the weapon in hand for the javelin group, else a
// plain arrow; it carries the result and the damage to the target.
void LaunchBasicShot(IWorldView& world, const CHARACTER_VALUES& a, bool onMonster, uint8_t result,
                     uint32_t targetId, uint16_t hp, uint16_t sp, uint16_t mp) {
    IWorldView::PROJECTILE_SHOT shot;
    shot.start = {a.position[0], a.position[1], a.position[2]};
    const uint8_t weaponType = a.equipType[kWeaponSlot];
    if (GetItemTypeGroup(weaponType) == kJavelinGroup) {
        shot.type = weaponType;
        shot.row = a.equipTypeId[kWeaponSlot];
    } else {
        shot.type = kPlainArrow;
        if (a.sex == 1) {
            shot.start.y -= kShortBuildDrop;
        }
    }
    shot.result = result;
    shot.attackerId = a.objectId;
    shot.onCharacter = onMonster ? 0 : 1;
    shot.targetId = targetId;
    shot.hp = hp;
    shot.sp = sp;
    shot.mp = mp;
    world.FireShot(shot);
}

void BasicAttack(bool onMonster, uint8_t result, uint32_t attackerId, uint32_t targetId,
                 uint16_t hp, uint16_t sp, uint16_t mp) {
    CGameData& game = g_GameData;
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    const bool own = attackerId == game.m_CharId;
    if (onMonster && own) {
        const plat::math::Vec3 at{game.m_PosX, game.m_PosY, game.m_PosZ};
        if (world->TacticsZoneKindAt(at) != kTacticsKindNoMusic) {
            world->StartBattleMusic();
        }
    }
    game.WearWeapon(result, attackerId);
    if (!onMonster) {
        game.WearArmour(result, targetId);
    }

    IWorldCharacter* attacker = world->FindCharacter(attackerId);
    IWorldCharacter* targetCharacter = onMonster ? nullptr : world->FindCharacter(targetId);
    IWorldMonster* targetMonster = onMonster ? world->FindMonster(targetId) : nullptr;
    const bool targetFound = targetCharacter != nullptr || targetMonster != nullptr;

    if (attacker == nullptr) {
        if (targetCharacter != nullptr) {
            LandUnseenHit(*world, *targetCharacter, hp, sp, mp);
        }
        return;
    }
    CHARACTER_VALUES& a = attacker->Values();
    a.targetKind = onMonster ? 0 : kCharacterKindPlayer;
    a.targetId = targetId;
    const bool ranged = AttacksFromRange(*attacker);
    plat::math::Vec3 targetAt;
    if (targetMonster != nullptr) {
        MONSTER_VALUES& m = targetMonster->Values();
        if (own) {
            // The bound the monster's own update keeps.
            m.position.y = std::max(world->GroundHeight(m.position.x, m.position.z) + kStandHeight,
                                    -m.height * 0.5f);
        }
        targetAt = m.position;
    } else if (targetCharacter != nullptr) {
        const CHARACTER_VALUES& t = targetCharacter->Values();
        targetAt = {t.position[0], t.position[1], t.position[2]};
    }
    if (own) {
        if (targetFound) {
            const plat::math::Vec3 from{a.position[0], a.position[1], a.position[2]};
            if (!world->LineOfSightClear(from, targetAt)) {
                world->SendMoveStop();
            }
        }
        game.m_AttackStance = 0;
        if (!(onMonster && result == kResultBlocked) && RefusesOwnAttack(result, *attacker)) {
            return;
        }
    } else {
        attacker->FollowKind() = 0;
        attacker->FollowId() = kNoTarget;
        if (!ranged && targetFound) {
            attacker->FollowKind() = onMonster ? 2 : 1;
            attacker->FollowId() = targetId;
        }
    }

    const bool blocked = onMonster && result == kResultBlocked && targetMonster != nullptr;
    // A ranged attack's damage flies with its shot and lands when the shot arrives; the attack
    // itself keeps none pending, or its hit (a shape's or a ride's half-way hit, a death or a
    // leave of the attacker before the arrival) would show the same damage a second time.
    const bool shotCarriesHit = ranged && targetFound && !blocked;

    a.state = motion_state::kAttacking;
    if (attacker->ModelKind() == 0 || !attacker->SetModelMotion(2 + plat::Rand() % 2)) {
        // A blend under way (to the idle pose after a run or after the last swing, say) or the
        // same swing still showing refuses the request; the attack state would then keep the
        // looping motion the blend ends in for good, and the character could neither walk nor
        // talk again. The swing starts afresh at once instead.
        const int attack = attacker->WeaponAttackMotion();
        if (attacker->RequestBodyMotion(attack) == 0) {
            attacker->StartActionMotion(motion_state::kAttacking, attack);
        }
    }
    attacker->StoreAttackHit(result, !onMonster, targetId, hp, sp, mp);
    if (shotCarriesHit) {
        attacker->ClearPendingHit();
    }
    if (result == kResultHit || plat::Rand() % 10 < 3) {
        attacker->PlayVoiceSound();
    }

    if (blocked) {
        if (own) {
            AddSystemChatLine(10119, 36, 36);
        }
        targetMonster->AttachEffect(kBlockedEffectRow, 0, 0);
        return;
    }
    if (!targetFound) {
        return;
    }
    // The attacker turns toward its target.
    const float dx = targetAt.x - a.position[0];
    const float dz = targetAt.z - a.position[2];
    const float length = std::hypot(dx, dz);
    if (length > 0.0f) {
        a.direction[0] = dx / length;
        a.direction[1] = 0.0f;
        a.direction[2] = dz / length;
    }
    if (shotCarriesHit) {
        LaunchBasicShot(*world, a, onMonster, result, targetId, hp, sp, mp);
    }
}

}  // namespace

void CNetWork::OnPacket_0502(const MSG_0502& record) {
    BasicAttack(false, record.value1, record.value2, record.value3, record.value4, record.value5,
                record.value6);
}

void CNetWork::OnPacket_0503(uint8_t result, uint32_t attackerId, uint32_t monsterId,
                             uint16_t hpDamage, uint16_t spDamage, uint16_t mpDamage) {
    BasicAttack(true, result, attackerId, monsterId, hpDamage, spDamage, mpDamage);
}
