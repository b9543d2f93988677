// What flies and falls through the world: arrows and projectiles, meteor showers. The world
// makes them from the spawn records, steps and draws them every frame, and answers what they ask
// of it through CWorldEffectLink.

#include <memory>

#include "app/sound/sound_manager.h"
#include "effect/effect_hooks.h"
#include "state/game_data.h"
#include "state/item_data.h"
#include "tables/datafile/item_info.h"
#include "world/world_effect_link.h"
#include "world/world_mgr.h"

namespace {

using plat::math::Vec3;

// Launches arrows and meteor showers, steps and draws them, and gives them access to the rest of
// the world. The spawn calls build an object from its record and hand it to the world's list. The
// update loops pass each object a CWorldEffectLink, through which it can look up entities, hand
// over hits, attach effects and play sounds, and they erase the object once its Update answers 0.
// Players and monsters are named by id and looked up again on each call, so one that has left the
// world is simply not found.
constexpr uint32_t kMillisecondsPerSecond = 1000;

// The parameter is a reference to an array of exactly three floats, so an array of another length
// does not compile.
Vec3 ToVec3(const float (&v)[3]) {
    return {v[0], v[1], v[2]};
}

}  // namespace

// ---- The world's answers ----

bool CWorldEffectLink::FindPlayer(uint32_t id, SEffectEntity& out) {
    // An unknown id answers false and leaves out untouched, so the caller must test the answer
    // before reading it.
    const CCharacter* character = m_world.FindCharacter(id);
    if (character == nullptr) {
        return false;
    }
    out.position = ToVec3(character->position);
    out.direction = ToVec3(character->direction);
    out.up = ToVec3(character->up);
    out.country = character->country;
    return true;
}

bool CWorldEffectLink::FindMonster(uint32_t id, SEffectEntity& out) {
    const CMonster* monster = m_world.FindMonster(id);
    if (monster == nullptr) {
        return false;
    }
    out.position = monster->position;
    out.direction = monster->facing;
    out.up = monster->up;
    // No country is read from a monster; the 0 is written so that out does not keep one from an
    // earlier lookup.
    out.country = 0;
    return true;
}

// The attack speed comes from the character, the weapon speed from the item table entry of the
// weapon worn. Type 0 in the weapon slot counts as no weapon, and like an unknown player or item
// it answers false with both outputs unchanged.
bool CWorldEffectLink::AttackSpeeds(uint32_t playerId, uint8_t& attackSpeed, uint8_t& weaponSpeed) {
    const CCharacter* character = m_world.FindCharacter(playerId);
    if (character == nullptr || character->equipType[kWeaponSlot] == 0) {
        return false;
    }
    const ITEM_INFO* weapon = g_GameData.m_DataFile.GetItemInfo(
        character->equipType[kWeaponSlot], character->equipTypeId[kWeaponSlot]);
    if (weapon == nullptr) {
        return false;
    }
    attackSpeed = character->attackSpeed;
    weaponSpeed = weapon->speed;
    return true;
}

// Copies the carried hit into the attacker's pending fields and applies it at once.
// ApplyPendingHit is not given the hit itself, so all the fields must be written before the call.
// If the attacker is gone, the hit is dropped, even when the victim is still there.
void CWorldEffectLink::HandPlayerHit(uint32_t attackerId, const SCarriedHit& hit) {
    CCharacter* attacker = m_world.FindCharacter(attackerId);
    if (attacker == nullptr) {
        return;
    }
    attacker->hitPending = 1;
    attacker->arrowOnCharacter = hit.targetType;
    attacker->arrowTargetId = hit.victimId;
    attacker->arrowDamageHp = hit.values[0];
    attacker->arrowDamageSp = hit.values[1];
    attacker->arrowDamageMp = hit.values[2];
    attacker->arrowHitKind = hit.result;
    attacker->ApplyPendingHit(1);
}

// Works as HandPlayerHit does, except that the monster is given only the victim's id and not the
// target type.
void CWorldEffectLink::HandMonsterHit(uint32_t attackerId, const SCarriedHit& hit) {
    CMonster* attacker = m_world.FindMonster(attackerId);
    if (attacker == nullptr) {
        return;
    }
    attacker->hitPending = 1;
    attacker->attackTarget = hit.victimId;
    attacker->pendingHp = hit.values[0];
    attacker->pendingSp = hit.values[1];
    attacker->pendingMp = hit.values[2];
    attacker->hitKind = hit.result;
    attacker->ApplyPendingHit();
}

// An effect for an id that is no longer found is dropped without a word to the caller; the same
// holds for the three attach calls after this one.
void CWorldEffectLink::AttachToPlayer(uint32_t id, int row, int effectId) {
    if (CCharacter* character = m_world.FindCharacter(id)) {
        character->AttachEffect(row, effectId, 0.0f);
    }
}

void CWorldEffectLink::AttachToPlayerByName(uint32_t id, const char* name, int effectId) {
    if (CCharacter* character = m_world.FindCharacter(id)) {
        character->AttachEffectByName(name, effectId, 0.0f);
    }
}

void CWorldEffectLink::AttachToMonster(uint32_t id, int row, int effectId) {
    if (CMonster* monster = m_world.FindMonster(id)) {
        monster->AttachEffect(row, effectId, 0);
    }
}

void CWorldEffectLink::AttachToMonsterByName(uint32_t id, const char* name, int effectId) {
    if (CMonster* monster = m_world.FindMonster(id)) {
        monster->AttachEffectByName(name, effectId);
    }
}

// Only x and z go on to the world, so the point's height has no say here, while the by-name
// variant passes the whole point.
void CWorldEffectLink::SpawnAreaEffect(uint8_t ownCountry, const Vec3& point, float radius, int row,
                                       int effectId) {
    m_world.SpawnAreaEffect(ownCountry, point.x, point.z, radius, row, effectId);
}

void CWorldEffectLink::SpawnAreaEffectByName(uint8_t ownCountry, const Vec3& point, float radius,
                                             const char* name, int effectId) {
    m_world.SpawnAreaEffectByName(ownCountry, point, radius, name, effectId);
}

void CWorldEffectLink::SpawnEffectAt(int row, int effectId, const Vec3& position,
                                     const Vec3& direction, const Vec3& up, uint8_t speedClass) {
    m_world.SpawnEffectAt(row, effectId, position, direction, up, speedClass);
}

float CWorldEffectLink::GroundHeight(float x, float z) {
    return m_world.GetGroundHeight(x, z);
}

void CWorldEffectLink::RaiseCameraShake(float seconds) {
    // The hook may be empty, and the shake is then skipped.
    if (const auto& raise = GetEffectHooks().raiseCameraShake) {
        raise(seconds);
    }
}

// PlaySoundById takes the range between group and index, so the arguments change order here; a
// mix-up would still compile, since numbers convert silently.
void CWorldEffectLink::PlaySound(uint32_t group, uint32_t index, const Vec3& at, float range) {
    g_SoundManager.PlaySoundById(plat::SoundVector{at.x, at.y, at.z}, group, range, index);
}

// ---- Making them ----

void CWorldMgr::SpawnArrow(const SArrowSpawn& spawn) {
    // The unique_ptr owns the arrow until the list takes it, so an exception during the setup does
    // not leak it.
    auto arrow = std::make_unique<CArrow>();
    const SProjectileLaunch& launch = spawn.launch;
    arrow->position = launch.start;
    arrow->kind = launch.kind;
    arrow->attackerId = launch.attackerId;
    arrow->targetType = launch.targetIsCharacter;
    arrow->victimId = launch.targetId;
    for (int i = 0; i < 3; ++i) {
        arrow->hitValues[i] = launch.damage[i];
    }
    arrow->hitResult = launch.shotKind;
    // The hit effect: the row the caller gave as effect id, or (row 0) the named record it
    // handed over as text.
    arrow->hitRow = launch.effectId;
    arrow->hitEffectName = launch.text;
    arrow->hitEffectId = launch.skillLevel;
    arrow->skill = launch.skillId;
    arrow->aimPoint = launch.aimPoint;
    arrow->aimAtPoint = launch.aimAtPoint;
    // The division is done in float, so a wait of 250 ms becomes 0.25 s and not 0.
    arrow->wait = static_cast<float>(spawn.waitMs) / static_cast<float>(kMillisecondsPerSecond);
    // An item's model wins over the plain model number; with no item and a negative number, no
    // model is set.
    if (spawn.modelItem != nullptr) {
        arrow->SetModel(spawn.modelItem->image);
    } else if (spawn.arrowModel >= 0) {
        arrow->SetModel(spawn.arrowModel);
    }
    // Row 0 is a real row here and only a negative one turns to the name, unlike the hit effect
    // above, where row 0 does. With a negative row and an empty name nothing is attached.
    if (spawn.attachRow >= 0) {
        arrow->AttachEffect(spawn.attachRow, spawn.attachEffectId);
    } else if (!spawn.attachName.empty()) {
        arrow->AttachEffectByName(spawn.attachName.c_str(), spawn.attachEffectId);
    }
    arrows.Add(arrow.release());
}

// The shower is set up before it joins the list, so the frame loops meet it ready to step.
void CWorldMgr::SpawnMeteorSystem(const SMeteorSpawn& spawn) {
    auto shower = std::make_unique<CMeteorSystem>();
    shower->Setup(spawn.effectRow, spawn.from, spawn.to, spawn.spread);
    meteors.Add(shower.release());
}

// ---- Each frame ----

void CWorldMgr::UpdateArrows() {
    CWorldEffectLink link(*this);
    auto& list = arrows.Items();
    for (auto it = list.begin(); it != list.end();) {
        // Erase answers the element after the removed one, so the iterator is advanced by hand
        // only for an arrow that stays; advancing it in both cases would skip an arrow.
        if ((*it)->Update(link) == 0) {
            it = arrows.Erase(it);
        } else {
            ++it;
        }
    }
}

// Follows the same erase-while-walking rule as UpdateArrows.
void CWorldMgr::UpdateMeteors() {
    CWorldEffectLink link(*this);
    auto& list = meteors.Items();
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->Update(link) == 0) {
            it = meteors.Erase(it);
        } else {
            ++it;
        }
    }
}

// Any nonzero value of models reaches the arrows as exactly 1.
void CWorldMgr::RenderArrows(int models) {
    for (CArrow* arrow : arrows) {
        arrow->Render(models != 0 ? 1 : 0);
    }
}

void CWorldMgr::RenderMeteors() {
    for (CMeteorSystem* shower : meteors) {
        shower->Render();
    }
}
