#pragma once
// CMonster: one animated instance of a model of a monster model list. The world keeps the
// monsters the server reports and steps, animates and draws them each frame; the same class is a
// character's ride, transformation, shape, pet and wings.
//
// A world monster follows the server: it walks toward its target position, turns toward its
// target facing, picks and blends its motions, applies the pending attack result when its attack
// motion passes half way, dies, sinks, fades and draws with its effects and projected shadow.
//
// Ownership: the attached particle systems and the bone effects are the monster's; the model is
// the list's and the monster holds one reference on it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/types.h"
#include "state/containers.h"
#include "state/world_link.h"
#include "world/entity/character.h"

class CAniData;
class CEffectData;
class CMonsterModel;
class CParticleSystem;
class CWeaponEffect;
struct TextTexture;
struct MONSTER_INFO;

// Motion slots of a monster model.
enum MonsterMotion : int32_t {
    kMonsterWalk = 0,
    kMonsterRun = 1,
    kMonsterAttack1 = 2,
    kMonsterAttack2 = 3,
    kMonsterAttack3 = 4,
    kMonsterDying = 5,
    kMonsterIdle = 6,
    kMonsterHitReaction = 7,
    kMonsterFidget = 8,
};

enum MonsterAction : int32_t {
    kMonsterActionIdle = 0,
    kMonsterActionMoving = 1,
    kMonsterActionAttacking = 2,
    kMonsterActionDead = 4,
};

// The scale of a size class byte: 0 0.6, 1 1.0, 2 1.3, 3 1.6, 4 2.0, 5 5.0, 6 0.4, 7 2.5, 8 3.0,
// 9 3.5, 10 4.0, 11 4.5, 12..100 1.0, above 100 (byte - 100) x 0.01.
float GetMonsterSizeScale(uint8_t sizeClass);

// Fills a matrix with a scaling.
void SetScaleMatrix(plat::math::Matrix& matrix, float x, float y, float z);

// A monster's list and entry: the monster list (0), the NPC list (1), the gamble area's strip
// list, the four vehicle lists by race and the wing list. Filled by the preloads.
class CMonsterData;
CMonsterData& MonsterModelList();
CMonsterData& NpcModelList();
CMonsterData& StripModelList();
CMonsterData& WingModelList();
// Row 0..3; null above.
CMonsterData* VehicleModelList(uint32_t row);
// Every list emptied (tests).
void ResetModelListsForTests();

class CMonster : public IWorldMonster, public MONSTER_VALUES {
public:
    static constexpr int32_t kMaxEffects = 1000;
    static constexpr float kDrawThreshold = 0.01f;

    CMonster();
    ~CMonster() override;
    MONSTER_VALUES& Values() override { return *this; }
    CMonster(const CMonster&) = delete;
    CMonster& operator=(const CMonster&) = delete;

    // Asks for a motion on behalf of an owner: blends toward it unless it is already playing or
    // a blend runs.
    void RequestMotion(int32_t next) override {
        if (motion == next || blending != 0) {
            return;
        }
        nextMotion = next;
        blendTime = 0.0f;
        blending = 1;
    }

    // Becomes that monster: its info row, its model from the monster or wing list, its dye and
    // bone effects. Without a row only the id is kept.
    void LoadType(uint16_t id) override;
    // A model by index, of the NPC list (1) or the monster list; no monster id, width 1.0.
    void SetModelByIndex(int list, int index);
    // A model of vehicle list `row` (0..3; rows above do nothing) at a given scale.
    void SetModelFromList(int index, unsigned row, float scale);

    // The three per-frame steps, in this order.
    void Update();
    void UpdateAnimation();
    void RemoveFinishedEffects();

    // Draws the model; a non-zero asPart skips the shake and the world matrix (the owner set it).
    void Render(int asPart);
    void RenderEffects();
    // The projected shadow; 1 when drawn.
    unsigned RenderShadow();

    void AttachEffect(int row, int effectId, int forever) override;
    void AttachEffectByName(const char* name, int effectId);
    // Effect 0 of the model's effect file of slot 0..4.
    void PlayModelEffect(int slot);

    void ApplyPendingHit() override;
    void StartDeathMotion() override;
    // 0 not dying, 1 already dead, 2 died now.
    int Die() override;
    void ShowKillMessage();
    // The debug block in the chat.
    void DumpInfo();

    // The bone's current matrix in the current animation; null without one or out of range.
    const plat::math::Matrix* GetBoneMatrix(int bone) const;
    bool IsFadedOut() const { return alpha < kDrawThreshold; }
    // The animation of motion slot 0..8 of the loaded model, or null.
    CAniData* MotionAnimationOf(int32_t slot) const { return MotionAnimation(slot); }
    bool HasMotion(int32_t slot) const { return MotionAnimation(slot) != nullptr; }
    // Worn as a character's wings: placed on the owner's wing bone (attachment) under the
    // device's current world, lit as the world's entities, drawn whatever its alpha.
    void RenderAsWings(const plat::math::Matrix& attachment);
    const MONSTER_INFO* GetInfo() const override;
    // ---- What the monster handlers ask (forwarded) ----
    uint32_t AttackSoundId(int variant) const override;
    void PlayAttackEffect(int variant) override { PlayModelEffect(variant); }
    // A hit shakes it for 0.3 s; unless it is attacking it breaks off into the hit motion.
    void PlayHitReaction() override;
    bool ModelLoaded() const;
    // The scale the model is drawn at (size class, the infinite dungeon's or the scale field).
    float DrawScale() const;
    // The effect scale: the row's explicit one when its flag is set, else its size scale.
    float EffectScale() const;

    CMonsterModel* model = nullptr;  // one reference held
    CList<CParticleSystem> effects;
    // One glow per attachment point of the current model (null where none was made); rebuilt
    // whenever the model changes.
    std::vector<std::unique_ptr<CWeaponEffect>> boneEffects;
    uint32_t idleTimer = 0;
    int32_t previousAction = 0;
    uint8_t fidgeting = 0;
    int32_t infoRequested = 0;
    float distanceToPlayer = 0.0f;
    float distanceToCamera = 0.0f;
    std::unique_ptr<TextTexture> nameTag;
    int32_t nameTagHalfWidth = 0;
    float viewAlpha = 1.0f;
    CAniData* currentAnimation = nullptr;
    float alpha = 1.0f;
    float alphaTarget = 1.0f;
    int32_t fading = 0;
    int32_t speedOverrideOn = 0;
    float speedOverride = 0.0f;
    int32_t spawnEffectDone = 0;
    DYE_DATA::Entry dye;
    uint8_t ownerRace = 0, ownerJob = 0, ownerSex = 0;
    int32_t secondDyeOn = 0;
    DYE_DATA::Entry secondDye;
    // The world matrix of the last Render (for owners and the bone effects).
    plat::math::Matrix worldMatrix;

private:
    // A motion request of the monster's own steps: only with a loaded model.
    void AskMotion(int32_t next);
    void TakeModel(CMonsterModel* next);
    void DropModel();
    void CreateBoneEffects();
    // The animation of the current motion (0..8) of the loaded model, or null.
    CAniData* MotionAnimation(int32_t slot) const;
    // Where a new effect stands and how big it is.
    void PlaceEffect(CParticleSystem& system, int row) const;
    // The systems of effect `effectId` of `file` started on the monster under `row`: each entry
    // made ready by `adjust`, each system by `finish`, then placed; none past kMaxEffects.
    template <typename AdjustEntry, typename FinishSystem>
    void StartEffect(CEffectData& file, int effectId, int row, AdjustEntry adjust,
                     FinishSystem finish);
    void DrawMeshes(const CAniData* animation);
    // The glows on the model's attachment bones, stepped and drawn under the world matrix.
    void StepBoneGlows(const CAniData& animation);
    void SelectModelEffectTexture(const CParticleSystem& system) const;
};

// The projected shadow of a model in the animation's sampled pose at a place, facing; with
// textures each part's texture is set before it is drawn into the shadow target. 1 when drawn.
unsigned DrawModelShadow(CMonsterModel& model, CAniData& animation,
                         const plat::math::Vec3& position, const plat::math::Vec3& facing,
                         const plat::math::Vec3& up, bool withTextures);

// The monster's name for the messages: its row's, else message 5009.
const char* MonsterName(const CMonster& monster);
