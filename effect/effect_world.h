#pragma once
// IEffectWorld: what the things that fly and fall through the world (arrows, thrown javelins,
// skill projectiles, meteor showers) ask of the world they are in. The world manager answers it
// over its players and monsters; tests give a recording fake.

#include <cstdint>

#include "platform/math/types.h"

// Where an entity stands: its position (a monster's at its feet), facing and up vector.
struct SEffectEntity {
    plat::math::Vec3 position;
    plat::math::Vec3 direction{0.0f, 0.0f, 1.0f};
    plat::math::Vec3 up{0.0f, 1.0f, 0.0f};
    uint8_t country = 0;  // a player's
};

// An attack's result that a projectile carries to its victim.
struct SCarriedHit {
    // 0 the victim is a monster; 2 the attacker is a monster (the victim a character);
    // otherwise the victim is a character.
    uint8_t targetType = 0;
    uint32_t victimId = 0;
    uint16_t values[3] = {};  // HP, SP, MP
    uint8_t result = 0;       // hit kind
};

class IEffectWorld {
public:
    virtual ~IEffectWorld() = default;

    // ---- Entities by object id: false when it is not in the world.
    virtual bool FindPlayer(uint32_t id, SEffectEntity& out) = 0;
    virtual bool FindMonster(uint32_t id, SEffectEntity& out) = 0;
    // A player's attack speed and the attack-speed byte of its main weapon's item information;
    // false when the player or that information is missing.
    virtual bool AttackSpeeds(uint32_t playerId, uint8_t& attackSpeed, uint8_t& weaponSpeed) = 0;

    // ---- Pending hits.
    // The attacking player's arrow slot takes the hit and the player applies it.
    virtual void HandPlayerHit(uint32_t attackerId, const SCarriedHit& hit) = 0;
    // The attacking monster's pending hit takes it and is applied at once.
    virtual void HandMonsterHit(uint32_t attackerId, const SCarriedHit& hit) = 0;

    // ---- Effects attached to an entity, by effect-list row or by named record.
    virtual void AttachToPlayer(uint32_t id, int row, int effectId) = 0;
    virtual void AttachToPlayerByName(uint32_t id, const char* name, int effectId) = 0;
    virtual void AttachToMonster(uint32_t id, int row, int effectId) = 0;
    virtual void AttachToMonsterByName(uint32_t id, const char* name, int effectId) = 0;

    // ---- Effects in the world: on everything of another country within a radius of a point,
    // and at a point.
    virtual void SpawnAreaEffect(uint8_t ownCountry, const plat::math::Vec3& point, float radius,
                                 int row, int effectId) = 0;
    virtual void SpawnAreaEffectByName(uint8_t ownCountry, const plat::math::Vec3& point,
                                       float radius, const char* name, int effectId) = 0;
    virtual void SpawnEffectAt(int row, int effectId, const plat::math::Vec3& position,
                               const plat::math::Vec3& direction, const plat::math::Vec3& up,
                               uint8_t speedClass) = 0;

    // ---- The ground, the camera and the sound.
    // The ground under (x, z): the dungeon's floor in a dungeon, else the terrain.
    virtual float GroundHeight(float x, float z) = 0;
    // The camera shakes for at least that many seconds.
    virtual void RaiseCameraShake(float seconds) = 0;
    // A preloaded sound (group << 16 | index) at a point, heard within the range.
    virtual void PlaySound(uint32_t group, uint32_t index, const plat::math::Vec3& at,
                           float range) = 0;
};
