// The zone's NPCs: coming into view, leaving it, walking, and their attacks on players and
// monsters.
#include <memory>

#include "state/handlers/entity_steps.h"
#include "state/net_work.h"
#include "state/world_link.h"

namespace {

using entity_steps::TurnToward;

// Brings NPCs into the world view, drops them, and turns server messages into their walking and
// attacks. An arrival is filled in completely before the world takes it over; later messages find
// it by id and change its values in place. Both attack handlers go through StartAttack, which
// stores one pending hit per NPC and requests the motion. When the attacker is not in view, the
// hit is applied to the target at once.
constexpr unsigned kAttackMotion = 2;
constexpr int32_t kActionAttacking = 2;
constexpr float kAttackSoundRange = 10.0f;

// The NPC's earlier hit lands, the new one waits for the attack motion's half way.
void StartAttack(IWorldNpc& npc, uint8_t result, bool onCharacter, uint32_t targetId,
                 uint16_t damage) {
    // Must come before the writes below: there is a single pending hit, so a new one would
    // overwrite the damage and target of a hit still waiting.
    npc.ApplyPendingHit();
    NPC_VALUES& values = npc.Values();
    values.hitPending = 1;
    // Tells whether attackTarget is a character id or a monster id, since the two are looked up
    // separately.
    values.hitOnCharacter = onCharacter ? 1 : 0;
    values.attackTarget = targetId;
    values.pendingDamage = damage;
    values.hitKind = result;
    values.action = kActionAttacking;
    npc.RequestMotion(kAttackMotion);
}

}  // namespace

void CNetWork::OnPacket_0E01(uint32_t npcId, uint8_t npcKind, uint16_t npcTypeId, float x,
                             float y, float z, uint16_t facing) {
    IWorldView* world = GetWorldView();
    // A repeated arrival is ignored, so the NPC already in view keeps its position and any pending
    // hit.
    if (world == nullptr || world->FindNpc(npcId) != nullptr) {
        return;
    }
    std::unique_ptr<IWorldNpc> made = world->NewNpc();
    if (made == nullptr) {
        return;
    }
    NPC_VALUES& values = made->Values();
    values.objectId = npcId;
    values.type = npcKind;
    values.typeId = npcTypeId;
    values.position = {x, y, z};
    // Target equals position, so the NPC starts with nowhere to walk to.
    values.targetPosition = values.position;
    values.facing = entity_steps::FacingOf(facing);
    values.targetFacing = values.facing;
    // Needs type and typeId set above, and runs before ownership moves to the world.
    made->LoadType();
    world->AddNpc(std::move(made));
}

void CNetWork::OnPacket_0E02(uint32_t npcId) {
    if (FindViewNpc(npcId) != nullptr) {
        GetWorldView()->EraseNpc(npcId);
    }
}

void CNetWork::OnPacket_0E03(uint32_t npcId, uint8_t motionFlag, float x, float y, float z) {
    IWorldNpc* npc = FindViewNpc(npcId);
    if (npc == nullptr) {
        return;
    }
    NPC_VALUES& values = npc->Values();
    values.targetPosition = {x, y, z};
    // Only x and z count, as facing is horizontal; a target at the NPC's own spot gives no
    // direction to turn to.
    if (x != values.position.x || z != values.position.z) {
        TurnToward(values, x, z);
    }
    values.moving = motionFlag != 0 ? 1 : 0;
}

void CNetWork::OnPacket_0E05(uint8_t result, uint32_t npcId, uint32_t targetId,
                             uint16_t damage) {
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    IWorldCharacter* target = world->FindCharacter(targetId);
    IWorldNpc* npc = world->FindNpc(npcId);
    // Without an attacker there is no motion to wait for, so the hit lands immediately.
    if (npc == nullptr) {
        if (target != nullptr) {
            entity_steps::ApplyHitNow(*world, *target, result, damage, 0, 0);
        }
        return;
    }
    StartAttack(*npc, result, true, targetId, damage);
    if (target != nullptr) {
        const float* at = target->Values().position;
        TurnToward(npc->Values(), at[0], at[2]);
    }
}

void CNetWork::OnPacket_0E06(uint8_t result, uint32_t npcId, uint32_t monsterId,
                             uint16_t damage) {
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    IWorldMonster* monster = world->FindMonster(monsterId);
    IWorldNpc* npc = world->FindNpc(npcId);
    if (npc == nullptr) {
        if (monster != nullptr) {
            MONSTER_VALUES& m = monster->Values();
            m.hp -= damage;
            world->AddHitRender(0, m.position, m.height, damage, result, 0);
            monster->PlayHitReaction();
        }
        return;
    }
    StartAttack(*npc, result, false, monsterId, damage);
    // Sound id 0 means the NPC has no attack sound.
    if (const uint32_t sound = npc->AttackSoundId(); sound != 0) {
        world->PlaySoundId(npc->Values().position, sound, kAttackSoundRange);
    }
    if (monster != nullptr) {
        const plat::math::Vec3& at = monster->Values().position;
        TurnToward(npc->Values(), at.x, at.z);
    }
}
