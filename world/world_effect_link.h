#pragma once
// The world manager as the world of its arrows and meteor showers: players and monsters by object
// id, their pending hits and attached effects, the area and point effects, the ground, the camera
// shake and the sound.

#include "effect/effect_world.h"

class CWorldMgr;

class CWorldEffectLink final : public IEffectWorld {
public:
    explicit CWorldEffectLink(CWorldMgr& world) : m_world(world) {}

    bool FindPlayer(uint32_t id, SEffectEntity& out) override;
    bool FindMonster(uint32_t id, SEffectEntity& out) override;
    bool AttackSpeeds(uint32_t playerId, uint8_t& attackSpeed, uint8_t& weaponSpeed) override;
    void HandPlayerHit(uint32_t attackerId, const SCarriedHit& hit) override;
    void HandMonsterHit(uint32_t attackerId, const SCarriedHit& hit) override;
    void AttachToPlayer(uint32_t id, int row, int effectId) override;
    void AttachToPlayerByName(uint32_t id, const char* name, int effectId) override;
    void AttachToMonster(uint32_t id, int row, int effectId) override;
    void AttachToMonsterByName(uint32_t id, const char* name, int effectId) override;
    void SpawnAreaEffect(uint8_t ownCountry, const plat::math::Vec3& point, float radius, int row,
                         int effectId) override;
    void SpawnAreaEffectByName(uint8_t ownCountry, const plat::math::Vec3& point, float radius,
                               const char* name, int effectId) override;
    void SpawnEffectAt(int row, int effectId, const plat::math::Vec3& position,
                       const plat::math::Vec3& direction, const plat::math::Vec3& up,
                       uint8_t speedClass) override;
    float GroundHeight(float x, float z) override;
    void RaiseCameraShake(float seconds) override;
    void PlaySound(uint32_t group, uint32_t index, const plat::math::Vec3& at,
                   float range) override;

private:
    CWorldMgr& m_world;
};
