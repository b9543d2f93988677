#pragma once
// CNpc: one non-player character standing in the world (merchant, quest giver, guard...). The
// server's messages create it and move it; it walks or runs to its target, turns, plays its
// motions with blending, fidgets when idle, and a guard applies its pending attack half way
// through its attack motion. It carries a title, a quest mark effect and, for some guards, a
// weapon glow.
//
// Ownership: the effects, the bone effects, the title and name textures and the glow are the
// NPC's; the model is the list's and the NPC holds one reference on it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/types.h"
#include "state/containers.h"
#include "state/world_link.h"

class CMonsterModel;
class CParticleSystem;
class CWeaponEffect;
struct TextTexture;

class CNpc : public IWorldNpc, public NPC_VALUES {
public:
    static constexpr int32_t kNoModel = 55;
    static constexpr int32_t kMaxEffects = 1000;
    static constexpr int32_t kQuestMarkRow = 11;
    static constexpr int32_t kEventMarkRow = 296;
    static constexpr uint32_t kTitleColour = 0xFF00FFFFu;

    CNpc();
    ~CNpc() override;
    CNpc(const CNpc&) = delete;
    CNpc& operator=(const CNpc&) = delete;

    NPC_VALUES& Values() override { return *this; }
    // Name, move values and model from the type's table (type and type id set by the creator).
    void LoadType() override;
    // Entry `index` of the gamble area's strip list, loaded on this thread.
    void SetModel(int index);

    void Update();
    void UpdateAnimation();
    void RemoveFinishedEffects();
    // As the monster's motion request, with a loaded model; 1 when a blend started.
    int RequestMotion(unsigned next) override;

    void Render();
    void RenderEffects();
    int RenderShadow();
    // Draws the title (making its texture the first time); the draw's answer, 0 without a title.
    int RenderTitle();

    void ApplyPendingHit() override;
    // The attack sound of its model (group 240); 0 without a loaded model or its sound.
    uint32_t AttackSoundId() const override;
    void AttachEffect(int row, int effectId);
    // Chooses the quest mark over the NPC from the game state's quests.
    void UpdateQuestMark();

    bool ModelLoaded() const;
    // A guard that carries the weapon glow (type 2, type ids 52..57).
    bool IsGlowingGuard() const { return type == 2 && typeId >= 52 && typeId <= 57; }
    // Types 7, 9, 10 and 12 have no title.
    bool HasTitle() const;
    // How far a quest mark of row 11 rises above the title height at a camera distance.
    float QuestMarkLift(float cameraDistance) const;

    char name[100] = {};
    CMonsterModel* model = nullptr;  // one reference held
    float deadTime = 0.0f;
    float frame = 0.0f;
    int32_t motion = 6;
    int32_t nextMotion = 0;
    int32_t blending = 0;
    float blendTime = 0.0f;
    int32_t hp = 0;
    int32_t maxHp = 0;
    int32_t modelIndex = 0;
    int32_t hovered = 0;
    int32_t running = 0;
    int32_t inView = 0;
    int32_t unselectable = 0;
    CList<CParticleSystem> effects;
    std::vector<std::unique_ptr<CWeaponEffect>> boneEffects;
    uint32_t idleTimer = 0;
    int32_t previousAction = 0;
    uint8_t fidgeting = 0;
    int32_t moveDistance = 0;
    int32_t moveTime = 0;  // milliseconds
    float titleHeight = 0.0f;
    float distanceToPlayer = 0.0f;
    float distanceToCamera = 0.0f;
    int32_t questMark = 0;
    std::unique_ptr<TextTexture> titleTexture;
    int32_t titleHalfWidth = 0;
    std::unique_ptr<TextTexture> nameTag;
    int32_t nameTagHalfWidth = 0;
    float viewAlpha = 1.0f;
    float pickHalfWidth = 0.3f;
    int32_t hasModel = 1;
    std::unique_ptr<CWeaponEffect> weaponGlow;

private:
    void DropModel();
};
