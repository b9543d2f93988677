#pragma once
// CCharacter: one player character in the world (the own player, the others in view, a corpse)
// and the preview figures of the lobby and the windows. The values the game state reads and
// writes are CHARACTER_VALUES, which the character is; the members below are the ones the world
// manager reads, each with its default. The appearance, the models, the motion and the effects
// come with the character's own work: until then those operations do nothing.

#include <cstdint>
#include <map>

#include "state/world_link.h"

class CMonster;

class CCharacter : public IWorldCharacter, public CHARACTER_VALUES {
public:
    CCharacter();
    ~CCharacter() override;
    CCharacter(const CCharacter&) = delete;
    CCharacter& operator=(const CCharacter&) = delete;

    CHARACTER_VALUES& Values() override { return *this; }

    void ApplyAppearance() override {}
    void EndTransform() override {}
    void ClearDisguise() override {}
    void DropTransformModel() override {}
    void SetDisguise(int /*kind*/) override {}
    void BeginTransform(const ITEM_INFO& /*item*/, int /*flag*/) override {}
    void BeginMonsterTransform(int /*listIndex*/, uint32_t /*monsterId*/) override {}
    void RemoveEffectsOfRow(int /*row*/) override {}
    void AttachEffect(int /*row*/, int /*effectId*/, float /*height*/) override {}
    // When the last effect of `from` ends, `to` starts; a row keeps its first replacement.
    void MapEffectRow(int from, int to) override { effectChain.try_emplace(from, to); }

    // The action a ride or transformation plays in place of `action`; 0 without one.
    int32_t RideMotionFor(int32_t /*action*/) const { return 0; }

    float moveTarget[3] = {};
    float up[3] = {0.0f, 1.0f, 0.0f};
    int32_t skillMoving = 0;
    float motionTime = 0.0f;
    int32_t motion = 0;
    int32_t nextMotion = 0;
    int32_t motionPending = 0;
    float motionBlend = 0.0f;
    int32_t inWater = 0;  // 1 while standing in water (y at or below -0.4)
    int32_t onLadder = 0;
    float targetPosition[3] = {};
    float moveDirection[3] = {};
    uint32_t autoActionArmed = 0;
    int32_t running = 1;
    uint32_t visible = 0;
    int32_t appearanceState = 0;  // 0 unknown, 1 asked for, 2 known
    int32_t motionLock = 0;       // 0 alive, 1 dying, 2 dead pose or corpse
    uint8_t onObject = 1;
    uint8_t attackSpeed = 3;
    uint8_t moveSpeed = 2;
    uint8_t deathForm = 0;  // 1 a corpse, 2 the ghost left after its corpse was made
    uint8_t killerKind = 255;
    float alpha = 1.0f;
    std::map<int32_t, int32_t> effectChain;
    // Owned: the ride or transformation and the model that replaces the body.
    CMonster* rideModel = nullptr;
    CMonster* shapeModel = nullptr;
};
