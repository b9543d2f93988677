#pragma once
// CCharacter: one player character in the world (the own player, the others in view, a corpse)
// and the preview figures of the lobby and the windows. The values the game state reads and
// writes are CHARACTER_VALUES, which the character is; the members below carry the rest of the
// character with their defaults.
//
// Ownership: the weapon models, the cloth, the emblem set, the ride, transformation and shape
// models, the pet and the wings belong to the character. The part meshes, textures and masks,
// the cloak mesh and texture and the action list are shared: the character holds one use of each
// and gives it back when it lets go of it or goes.
//
// The appearance: ApplyAppearance builds the body from race, sex, job, hair, face and the
// equipment (body kind, attachment bones, action list, the six parts, costume, pet and wings),
// SetPartModel loads one part from the part lists, the costume and the appearance override
// replace the part ids, a disguise swaps the race. Race 0..3, sex and body kind 0..1 and job
// 0..5 name the lists; a character outside them gets no list, no action list and no cloak.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effect/particle_system.h"
#include "platform/math/types.h"
#include "state/containers.h"
#include "state/world_link.h"

class CMonster;
class CItem;
struct TextTexture;
struct ITEM_INFO;
class CCharacterChat;
struct SWeaponAttach;
class C3DCMesh;
class CTexture;
class CAniListData;
class CCloth;
class CCharListData;
class CAniData;
struct CEmblemSet;
struct SCloakRow;
struct TextTexture;

// The dye of one slot: three entries of an on flag and two words. The first word holds, from its
// low byte up, the scale step, the shift step and the 16-bit hue angle in degrees.
struct DYE_DATA {
    struct Entry {
        uint8_t on = 0;
        uint32_t value = 0;
        uint32_t extra = 0;
    };
    Entry entries[3];
};

// The packed dye record of the appearance messages: three times a byte and two unaligned words.
inline constexpr int kPackedDyeBytes = 27;

// Copies one dye record member by member.
void CopyDyeRecord(DYE_DATA& dst, const DYE_DATA& src);

class CCharacter : public IWorldCharacter, public CHARACTER_VALUES {
public:
    static constexpr int kPartCount = 6;
    static constexpr int kEquipSlots = 17;
    static constexpr int kNameBytes = 21;
    static constexpr int kExtraNameBytes = 31;
    static constexpr int kTitleBytes = 32;
    static constexpr int kShopTitleUnits = 128;
    // A corpse keeps this many bytes of the dying character's name.
    static constexpr int kCorpseNameBytes = 20;

    CCharacter();
    ~CCharacter() override;
    CCharacter(const CCharacter&) = delete;
    CCharacter& operator=(const CCharacter&) = delete;

    CHARACTER_VALUES& Values() override { return *this; }

    // Rebuilds the whole body from the identity bytes and the equipment.
    void ApplyAppearance() override;
    // The own player's dismount (EndTransform with its own id and item type 0).
    void EndTransform() override;
    // Gives back the identity bytes a disguise replaced and rebuilds; nothing when not disguised.
    void ClearDisguise() override;
    void DropTransformModel() override;
    // Disguises the character as kind (1..10): the race changes by race and job, hair, face and
    // body kind become 0. Nothing while already disguised; only a fully known character changes.
    void SetDisguise(int kind) override;
    // The ride of a ride item's fields; flag plays the call sounds and the change effect.
    void BeginTransform(const ITEM_INFO& item, int flag) override;
    void BeginMonsterTransform(int listIndex, uint32_t monsterId) override;

    // ---- What combat results ask of the character (the game state's side) ----
    void StartActionMotion(int32_t newState, int32_t newMotion) override;
    void StorePendingHit(uint8_t onCharacter, uint32_t targetId, uint16_t hp, uint16_t sp,
                         uint16_t mp, uint8_t kind) override;
    void SetAttackTarget(int32_t kind, uint32_t id) override {
        attackTargetKind = kind;
        attackTargetId = id;
    }
    bool IsDeathReported() const override { return motionLock == 1; }
    bool HasAppearanceOverride() const override { return overrideOn != 0; }
    bool KeepsCombatFlags() const override {
        return overrideOn != 0 && job == 5 && motionLock != 1;
    }
    bool HasRideModel() const override { return rideModel != nullptr; }

    // ---- What the action handlers ask (character_actions.cpp) ----
    bool ShowsShopSign() const override { return shopOpen != 0; }
    int ModelKind() const override;
    bool HasRangedShape() const override;
    bool SetModelMotion(int motion) override;
    int RequestBodyMotion(int motion) override;
    int32_t BodyMotion() const override { return motion; }
    float* MoveTarget() override { return targetPosition; }
    int32_t& FollowKind() override { return attackTargetKind; }
    uint32_t& FollowId() override { return attackTargetId; }
    int32_t& RunState() override { return running; }
    uint8_t& MoveFlag() override { return onObject; }
    void ReportDeath(uint8_t kind, uint32_t killer) override;
    bool IsDead() const override { return motionLock != 0; }
    void ClearDeath() override;
    void ReleaseDeathEffects() override;
    void ReloadWeapons() override { LoadWeapons(); }
    void MarkLevelUp() override { levelUpPending = 1; }
    void StoreAttackHit(uint8_t result, bool onCharacter, uint32_t targetId, uint16_t hp,
                        uint16_t sp, uint16_t mp) override;
    void ClearPendingHit() override { hitPending = 0; }
    void StartFall() override;
    int32_t WeaponAttackMotion() const override;
    uint8_t AttackSpeed() const override { return attackSpeed; }

    // ---- What the world and chat handlers ask (the operations below, forwarded) ----
    void SayText(const char16_t* text) override { Say(text); }
    bool BeginReportedDeath() override { return StartDeath(); }
    void ApplyPendingAttack() override { ApplyPendingHit(0); }
    float* TargetPosition() override { return targetPosition; }
    void TakeShapeModel(uint32_t model, int ranged) override { SetShapeModel(model, ranged); }
    void DropShapeModel() override { ClearShapeModel(); }
    void EndRide(uint32_t characterId, int itemType) override {
        EndTransform(characterId, itemType);
    }
    void StopInPlace() override;
    void DropFromBinding() override;
    int32_t& AppearanceState() override { return appearanceState; }
    void SetSlotDye(int slot, const uint8_t* packed) override { SetPartDye(packed, slot); }
    void ShowSpecialState(uint8_t on, uint8_t flags, const uint32_t (&values)[4],
                          const uint8_t* text) override;
    void SetDeathState(int32_t state) override { motionLock = state; }
    // The teleport's stop: no skill dash, no server move and no armed auto action left.
    void ClearStopMotionStates() override;
    void BecomeCorpse() override {
        deathForm = 1;
        SetDeadPose();
    }
    // ---- What the appear and details messages ask (character.cpp, character_ride.cpp) ----
    void SetCostumeDyeLayer(int layer, uint8_t on, uint32_t value, uint32_t extra) override;
    // Race, sex, job, hair and face into disguiseBackup, the looks ClearDisguise gives back.
    void SetBaseLooks(uint8_t race, uint8_t sex, uint8_t job, uint8_t hair, uint8_t face) override;
    // The ride BeginTransform kept while the appearance was unknown, mounted with its stored
    // values (quietly: it only comes into view).
    bool ShowPendingTransform() override;
    // The disguise kind taken off and put on again over the current looks.
    bool ReapplyDisguise() override;
    void ReleaseNameTexture() override;

    // ---- Attached effects (character_effects.cpp) ----
    // The effects stand at the feet and follow the character until they end. Rows outside the
    // effect list start nothing.
    static constexpr int kNoChainedRow = 350;
    static constexpr size_t kMaxAttachedEffects = 1000;
    // The systems of effect `effectId` of the row, each started extraDelay seconds later than
    // its own delay; nothing past 1000 systems.
    void AttachEffect(int row, int effectId, float extraDelay) override;
    // The same from a named effect record, moved by the record's offset (row 0, the name kept).
    virtual void AttachEffectByName(const char* name, int effectId, float extraDelay);
    // The row's first system with its first size key set to value; whatever the count.
    void AttachEffectWithValue(float value, int row) override;
    // The row's first system, whatever the count.
    void AttachEffectHere(int row);
    // Deletes the row's systems and forgets its follow-up.
    void RemoveEffectsOfRow(int row) override;
    // Deletes every system; the follow-ups stay.
    void ClearAttachedEffects();
    bool HasEffectOfRow(int row) const;
    // When the last effect of `row` ends, `nextRow` starts; a row keeps its first follow-up.
    void SetEffectChain(int row, int nextRow);
    // The follow-up of the row, removed; kNoChainedRow without one.
    int TakeEffectChain(int row);
    void MapEffectRow(int from, int to) override { SetEffectChain(from, to); }
    // Once a frame: steps (and starts the follow-ups of) the systems, then the pet; draws them
    // at the feet, then the pet. Nothing while [ADVANCED] EFFECTS is off.
    void UpdateAttachedEffects();
    void RenderAttachedEffects();
    CList<CParticleSystem> attachedEffects;
    std::vector<int> endedEffectRows;  // the rows whose systems ended this frame (scratch)

    // ---- Rides and transformations (character_ride.cpp) ----
    // Mounts ride modelId; a character whose appearance is not known yet keeps the values only.
    void BeginTransform(int kind, int modelId, int seat, const int32_t* boneTable, int playSounds,
                        int style, int value, uint32_t param, float scale);
    // Dismounts; the own player's ride reuse delay starts with the item of itemType.
    void EndTransform(uint32_t id, int itemType);
    // Hands the ride or transformation model the motion of `action`; false without one.
    bool RideMotionFor(int32_t action);
    // A passenger takes its place on the owner's ride; false when it is none or no owner.
    bool FollowRide(CCharacter* owner);
    // The seat bones of the ride item by race (mountBoneTable points here).
    int32_t rideBones[4] = {};
    // When the fast ride's run effect last started.
    uint32_t rideEffectTime = 0;
    // Where the rider is drawn on its ride: the last seat computed.
    float riderWorld[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Loads the mesh, texture and mask of one part (0..5) from the part lists.
    void SetPartModel(int part);
    // A costume set of the dual-layer clothes table; 0 takes the costume off. An unknown set
    // changes nothing.
    void SetCostume(int id);
    void ClearCostume();
    // The parts of the transform model table (0: the character's own parts) in place of the
    // character's; an unknown id changes nothing.
    void SetAppearanceOverride(int id) override;
    void ClearAppearanceOverride() override;

    // The cloak of slot 7 or of the guild: cloak list row, cloth, static mesh, texture and
    // emblem set. Nothing while [VIDEO] CLOAK is off; a row, mesh or texture the lists lack is
    // left out.
    void LoadCloak();
    // Frees the cloak; clearEmblems also zeroes the six emblem settings.
    void ReleaseCloak(int clearEmblems);

    // The two weapon models from slots 5 and 6 (a dual-wield weapon in both hands), then the
    // transform's weapons while an appearance override is on.
    void LoadWeapons();
    // The transform weapon models of slot 5's type group in place of the weapons' own.
    void ApplyWeaponOverride();
    // A preview figure's weapons straight from item types (type 0: none).
    void SetPreviewWeapons(uint8_t type1, uint8_t typeId1, uint8_t grade1, uint8_t type2,
                           uint8_t typeId2, uint8_t grade2);
    void ReleaseWeapons();
    // The glow grade a weapon model gets: slot 5's grade with [VIDEO] WEAPONEFF on, else 0.
    uint8_t GetWeaponModelFlags() const;

    // Draws one part (0..5) with its dye over the skeleton's bones; ghost draws it translucent.
    // The opacity goes to the dye shader.
    void DrawPart(int part, float opacity, int ghost, const CAniData* skeleton);

    // 0..15 from race, sex and body kind; -1 for a race outside 0..3.
    int32_t GetClothKind() const;
    // Dyeing-window slot to equipment slot and equipment slot to dye index; both return their
    // input while dyeSlotsDirect is set.
    void DyeSlotToEquipSlot(int slot, int& out) const;
    void EquipSlotToDyeIndex(int slot, int& out) const;
    // A packed 27-byte dye record into the dye of an equipment slot, or the costume's.
    void SetPartDye(const uint8_t* packed, int slot);
    void SetCostumeDye(const uint8_t* packed);

    // The texts that come from the server: each keeps at most its field less one unit.
    void SetName(const char* text);
    void SetExtraName(const char* text);
    void SetTitleText(const char* text);
    void SetShopTitle(const char16_t* text);

    // Makes this fresh character the corpse of `dying`: identity, place, equipment and dyes,
    // the first 20 bytes of the name, no hit points, deathForm 1.
    void TakeCorpseOf(const CCharacter& dying);

    // True when race, sex and body kind name the lists and the job is a known one.
    bool HasKnownBody() const;

    // ---- Motion, other players' movement and drawing (character_update.cpp,
    // character_other.cpp, character_render.cpp).
    // The per-frame step of every character in the world; the own player may be null.
    void Update(CCharacter* ownPlayer);
    // The per-frame movement of a character that is not the own player, toward the server's
    // position.
    void UpdateOther(CCharacter* ownPlayer);
    // Asks for a motion; 1 when it was taken.
    int RequestMotion(unsigned next) override;
    // Straight into the dead pose: state 4, motion 9, locked, at the end of the dying motion.
    void SetDeadPose();
    // The pet follows the character (stands beside it on the character select).
    void UpdatePet();
    void PlayFootstep();
    virtual void PlayRideStepSound();
    void PlaySwingSound();
    void PlayWeaponHitSound(const float point[3]);
    // Steps the current animation on a ladder, wrapping at either end; null without one.
    CAniData* StepLadderAnimation(int forward);
    // ---- Shape, pet and wings (character_shape.cpp) ----
    // The shape of monster monsterId replaces the body; false when it cannot be made.
    bool SetShapeModel(uint32_t monsterId, int flag);
    void ClearShapeModel();
    // Hands the shape the motion of `action`; false without a shape.
    bool ShapeMotionFor(int32_t action);
    void SetPet(const ITEM_INFO* item);
    void ReleasePet() { ReleasePetModel(); }
    void AttachPetEffect(const ITEM_INFO& item);
    // The wings of slot 16's item.
    void SetWings();
    void ReleaseWings() { ReleaseWingsModel(); }
    // The wing bone of the skeleton; false when the skeleton lacks it.
    bool GetWingMatrix(plat::math::Matrix& out, const CAniData* skeleton) const;

    // ---- Speech balloon (character_chat.cpp) ----
    static constexpr float kBalloonSeconds = 5.0f;
    // The text over the head for five seconds; an empty text changes nothing.
    void Say(const char16_t* text);
    std::unique_ptr<CCharacterChat> chat;

    // Draws the character; stepCloth 1 also advances the cloak's cloth.
    void Render(int stepCloth);
    // Draws the character into the projected shadow; 1 when drawn.
    int RenderShadow();
    // Draws the character as a window figure, its animation advanced by frame time x speed.
    void RenderPreview(float speed);
    // True when every part's mesh, texture and mask is done with its background read.
    bool IsPartsLoaded() const;
    // The body size scale of the size byte.
    static float SizeScale(uint8_t size);
    // The attach bone of weapon 0 (main hand) or 1 (off hand).
    int32_t WeaponAttachBone(int weapon) const;
    // True when the weapons are drawn this frame.
    bool WeaponsShown() const;
    // Drawn see-through: a ghost, in stealth or made translucent.
    bool IsTranslucent() const { return deathForm >= 2 || stealth != 0 || translucent != 0; }

    // ---- Combat: skill moves, hit reactions, voices, title and glow (character_skills.cpp);
    // the pending hit, death messages, level-up and the bone-bound effects (character_hits.cpp).
    // The pending result of this character's attack (slot 0) or arrow (slot 1) applied to its
    // target: points, chat lines, numbers, reactions, deaths and kill messages.
    void ApplyPendingHit(int slot) override;
    void StartSkillStance() override;
    // A dash toward `point` that ends in the pending hit.
    void StartSkillMove(const float point[3]) override;
    // The reaction to a hit: the stance of the weapon and, when forced or one time in three, the
    // voice. Nothing while dying, blocked or casting in a job-5 form.
    void ReactToHit(int forceVoice);
    void PlayHitReaction() override;
    // Starts the death once it is reported (motionLock 1); false otherwise. Also when already
    // dead the pending hit and the death messages follow.
    bool StartDeath() override;
    void PlayVoiceSound() override;
    // The title of the special-state message: on/off, the colours, flags (1 fixed colour, 2
    // pulse, 4 text shown, 8 effect), the pulse length, the effect row and a 32-byte text that
    // need not be terminated.
    void SetSpecialState(int on, uint32_t colour1, uint8_t flags, uint32_t colour2,
                         uint32_t pulseMs, int32_t effectRow, const char* text);
    void UpdateTitleColour();
    // The chat lines of this character's death by killerKind; then the duel check.
    void ShowDeathMessage();
    void PlayLevelUp() override;
    // The aura lists of a casting character: effect 1 of a row's file (or of a named record).
    void SetLoopEffect(int row) override;
    void SetLoopEffectByName(const char* name) override;
    void StopLoopEffects();
    void UpdateLoopEffects(const CAniData* animation, const plat::math::Matrix& world);
    void RenderLoopEffects();
    // The effects that follow bone 5.
    void UpdateBoneEffects(const plat::math::Matrix& world, const CAniData* animation);
    void RenderBoneEffects();

    CList<CParticleSystem> auraEffects;   // follow attachBones[1], turned half around
    CList<CParticleSystem> auraEffects2;  // follow attachBones[0]
    CList<CParticleSystem> boneEffects;   // follow bone 5
    plat::math::Matrix boneEffectMatrix;  // bone 5 x world of the last step
    plat::math::Vec3 boneEffectPosition;
    // ---- end of combat

    // What the attack aims at: 0 none, 1 a character, 2 a monster; its id, -1 once gone.
    int32_t attackTargetKind = 0;
    uint32_t attackTargetId = 0xFFFFFFFFu;
    float stanceBlend = 0.0f;  // seconds standing since the last step, at most 1
    uint8_t stanceWait = 0;    // 1: the stance waits for stanceBlend to reach 1
    // Frames in which the server position stood more than 10 above open ground; never reset.
    uint32_t highGroundCount = 0;
    // The costume index the drawing applied last.
    uint8_t costumeApplied = 0;
    float previewTime = 0.0f;
    uint8_t petRunning = 0;
    // The armour glow level whose effect is attached (0 none).
    int32_t armourGlowShown = 0;

protected:
    // Steps whose work comes with other parts of the character: the spark and ripple effects,
    // the attached effects, the ride, shape, pet, wings and weapon models.
    virtual void SpawnHitSpark(const float point[3]);
    virtual void SpawnRipples(const float point[3]);
    virtual void SpawnRunDust();
    // The width of a monster that the attack sparks and the melee range stand off by.
    virtual float MonsterWidth(const CMonster& monster) const;
    // The motion of a ride, transformation or shape model for an action code.
    static int32_t ModelMotionFor(int32_t action, const CMonster& model);
    // The mapped motion requested of a ride or shape model; false without one.
    static bool RequestModelMotion(CMonster* model, int32_t action);
    // The idle motion requested once, unless the character is idle or a request waits.
    void RequestIdleOnce();
    // A model's attack frames a second by its speed class.
    static float ModelAttackRate(uint8_t speedClass);
    // The hit of a ride's or shape's attack at half its motion: the spark and swing sound,
    // then the pending result.
    void LandModelHit(const CMonster& model);
    // The idle variants of a character on a ride or in a shape.
    void StepModelIdle();
    // The ride's tilt along the ground ahead (radians, negative downhill).
    float RideGroundTilt() const;
    // The rider's place on the ride's seat bones; false when the skeleton lacks them.
    bool ComputeSeat(const CMonster& model, const plat::math::Matrix& rideWorld);
    virtual bool UpdateShape();
    virtual bool UpdateRide();
    virtual void UpdateWings();
    // The skill stance's end and the skill move's dash (character_skills.cpp); the move answers
    // true when it took the frame.
    virtual void UpdateSkillStance();
    virtual bool UpdateSkillMove();
    // The grade of the armour's glow (armourGlow) from the equipment's grades.
    virtual void UpdateArmourGlow();
    virtual void StepPetModel();
    virtual void DropWeaponModels();
    virtual void RenderWeapons(const CAniData* animation, const float world[16]);
    virtual void RenderWeaponShadows(const CAniData* animation, const float feet[3]);
    // Where a held weapon goes this frame: hand 0 the main weapon, 1 the off-hand one.
    SWeaponAttach WeaponPlacement(const CAniData* animation, int hand,
                                  const plat::math::Matrix& world) const;
    // The drawing of the shape, ride and transformation models and their shadows (1 when
    // drawn; a ride that answers 1 without a mount replaces the body), the wings, the loop and
    // bone effects, the carried passenger and the pet model.
    virtual bool RenderShape();
    virtual int RenderRide();
    virtual int RenderShapeShadow();
    virtual int RenderRideShadow();
    virtual void RenderWingsModel(const CAniData* skeleton);
    virtual void ReleaseWingsModel();
    // The own player's move stop after its skill move (the world's move request).
    virtual void SendOwnMoveStop();
    // The aura and bone-5 effects of a drawn body (character_hits.cpp).
    virtual void StepDrawnEffects(const CAniData* animation, const float world[16]);
    virtual void RenderPassenger();
    virtual void RenderPetModel();
    virtual void DrawPetShadow(bool round);
    virtual void ReleasePetModel();

public:
    float moveTarget[3] = {};
    float up[3] = {0.0f, 1.0f, 0.0f};

    // Body parts: 0 upper body, 1 hands, 2 lower body, 3 feet, 4 face, 5 hair or helmet.
    int32_t partIds[kPartCount] = {-1, -1, -1, -1, -1, -1};
    int32_t partKinds[kPartCount] = {1, 1, 1, 1, 1, 1};  // 0: drawn without its dye mask
    int32_t skillMoving = 0;
    CItem* weapons[2] = {};  // owned: main hand, off hand
    C3DCMesh* partMeshes[kPartCount] = {};
    CTexture* partTextures[kPartCount] = {};
    CTexture* partMasks[kPartCount] = {};
    int32_t costumeOn = 0;
    int32_t costumePartIds[kPartCount] = {-1, -1, -1, -1, -1, -1};
    int32_t overrideOn = 0;
    int32_t overridePartIds[kPartCount] = {-1, -1, -1, -1, -1, -1};
    uint32_t hitBlock = 0;
    uint8_t hitReactionStop = 0;

    // The cloak.
    CTexture* cloakTexture = nullptr;
    const SCloakRow* cloakRecord = nullptr;
    CCloth* cloth = nullptr;  // owned
    C3DCMesh* cloakMesh = nullptr;
    CEmblemSet* emblemSet = nullptr;  // owned; CHARACTER_VALUES::emblem holds the settings

    // Motion.
    CAniListData* actionList = nullptr;
    float motionTime = 0.0f;
    int32_t motion = 0;
    int32_t nextMotion = 0;
    int32_t motionPending = 0;
    float motionBlend = 0.0f;
    int32_t inWater = 0;  // 1 while standing in water (y at or below -0.4)
    int32_t onLadder = 0;

    // Names and figures (the name itself is CHARACTER_VALUES::name).
    char extraName[kExtraNameBytes] = {};
    float targetPosition[3] = {};
    float moveDirection[3] = {};
    uint32_t autoActionArmed = 0;
    int32_t running = 1;
    uint32_t visible = 0;
    uint32_t fullBright = 0;
    uint32_t hovered = 0;  // a corpse under the mouse

    int32_t appearanceState = 0;  // 0 unknown, 1 asked for, 2 known
    uint32_t lastStanceTime = 0;
    uint32_t lastActionTime = 0;  // the idle timer; the time of construction
    int32_t lastState = 0;
    uint8_t idleVariant = 0;

    // The pending attack result.
    uint8_t hitPending = 0;
    uint8_t hitOnCharacter = 0;
    uint32_t hitTargetId = 0;
    uint16_t hitDamageHp = 0, hitDamageSp = 0, hitDamageMp = 0;
    uint32_t arrowTargetId = 0;
    uint8_t arrowOnCharacter = 0;
    uint16_t arrowDamageHp = 0, arrowDamageSp = 0, arrowDamageMp = 0;
    uint8_t arrowHitKind = 0;
    uint16_t hitGainHp = 0, hitGainSp = 0, hitGainMp = 0;
    uint8_t hitEffectKind = 0;
    uint8_t levelUpPending = 0;

    float verticalSpeed = -2.98f;
    uint8_t jumpState = 0;
    int32_t motionLock = 0;  // 0 alive, 1 dying, 2 dead pose or corpse
    float chatTime = 0.0f;
    uint8_t onObject = 1;
    uint8_t markStarted = 0;
    std::map<int32_t, int32_t> effectChain;

    uint8_t attackSpeed = 3;  // 255: cannot attack
    uint8_t moveSpeed = 2;    // 255: cannot move
    int32_t dyeSlotsDirect = 0;
    uint8_t deathForm = 0;  // 1 a corpse, 2 the ghost left after its corpse was made
    uint32_t translucent = 0;
    uint8_t disguise = 0;            // the kind plus 10 while disguised
    uint8_t disguiseBackup[6] = {};  // race, sex, job, hair, face, body kind
    uint8_t invisible = 0;
    uint8_t bodyKind = 0;
    uint8_t attachBones[4] = {};  // main hand, second hand, off hand, second-weapon code
    uint32_t lastDustTime = 0;
    uint8_t nameReplace = 0;
    // The own player's name tag is drawn only while this and the MY_NAME option are set (the
    // game master's "/hideme" clears both).
    uint8_t ownNameShown = 1;
    // The item level a game master gives the looks ("/itemlv"); the appearance is rebuilt after.
    uint8_t itemLevel = 0;
    int32_t appearanceReady = 0;
    uint8_t killerKind = 255;
    uint32_t killerId = 0;
    uint8_t markKind = 0;
    float alpha = 1.0f;
    int32_t guildEmblem = 0;
    int32_t shopOpen = 0;
    char16_t shopTitle[kShopTitleUnits] = {};
    float dyingTime = 0.0f;

    // Ride.
    uint8_t mountKind = 0;
    uint8_t mountModelId = 0;
    const int32_t* mountBoneTable = nullptr;
    uint8_t mountSeat = 0;
    int32_t mountValue = 0;
    uint8_t mountStyle = 0;
    uint32_t mountParam = 0;
    float mountScale = 0.0f;
    // warFighter, the guild war's mark, is one of the CHARACTER_VALUES the handlers write.

    // The cloak emblem: texture ids and colour numbers, each in the order mark, background, front.
    int32_t emblemIds[3] = {};
    int32_t emblemColours[3] = {};
    float riderMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t passenger = 0;
    uint32_t passengerId = 0;
    int32_t nameListed = 0;
    uint8_t loadNow = 0;  // previews: every mesh and texture loads at once
    float stepLength = 0.0f;
    DYE_DATA dyes[kEquipSlots] = {};
    DYE_DATA costumeDye = {};
    uint8_t shapeFlag = 0;
    uint8_t shapeState = 0;
    uint8_t previewHelmet = 0;  // character creation: part 5 from the helmet list

    // Title.
    int32_t titleOn = 1;
    uint8_t titleFlags = 4;
    uint32_t titleColour1 = 0, titleColour2 = 0;
    uint32_t titleColour = 0xFFFFFFFF;
    uint32_t titlePulseMs = 0;
    uint32_t titlePulseStart = 0;
    uint8_t titlePulseDir = 0;
    char titleText[kTitleBytes] = {};
    int32_t titleHalfWidth = 0;
    int32_t titleEffectRow = 0;
    int32_t titleEffectActive = -1;
    int32_t armourGlow = 0;
    // The title's text texture, made by the name-tag drawing and freed when the title changes.
    std::unique_ptr<TextTexture> titleTexture;

    // Owned: the ride or transformation, the model that replaces the body, the pet and wings.
    CMonster* rideModel = nullptr;
    CMonster* shapeModel = nullptr;
    CMonster* pet = nullptr;
    CMonster* wings = nullptr;

    // ---- Name tags (world_name_tags.cpp) ----
    // The tag's text textures, each with its half width and the text it was made from: the name
    // (or its replacement text), the guild name and the shop sign.
    std::unique_ptr<TextTexture> nameTag;
    int32_t nameTagHalfWidth = 0;
    std::string nameTagText;
    std::unique_ptr<TextTexture> guildTag;
    int32_t guildTagHalfWidth = 0;
    std::string guildTagText;
    std::unique_ptr<TextTexture> signTag;
    int32_t signTagHalfWidth = 0;
    // Draws the balloon and counts its time down, once a frame from the name tags.
    void UpdateBalloon();
    // ---- end of name tags ----

    // What the world's frame writes while the character is in view: its distances to the own
    // character and to the camera's target eye, and whether its hit points were asked for.
    float distanceToPlayer = 0.0f;
    float distanceToCamera = 0.0f;
    uint8_t statusRequested = 0;

private:
    // Parts of the per-frame step.
    void StepAttack(const CAniData& animation, float step);
    void LeaveCorpse(const CAniData& dying);
    // A corpse of this character at `at` in the world's corpse map.
    void AddCorpseCopy(const float at[3]);
    void StepAmbience();
    void StepArmourGlow();
    void StepMeleeApproach();
    void StepHighGround();
    void StepArrival();
    void StepVertical();
    // A ranged weapon's hits come with its arrow, not at the attack's hit frames.
    bool IsRangedAttacker() const;
    // The body's current animation sampled (blended toward the next motion while one is
    // pending); null without one.
    CAniData* SampleBody(float time);
    void BodyWorldMatrix(float out[16]) const;
    void RenderCloth(const CAniData& body, const plat::math::Matrix& world, int stepCloth);

    // The part lists this character's body uses; null outside the lists.
    CCharListData* BodyList(int part) const;
    CCharListData* HelmetList() const;
    // Gives back one use of a part's mesh, texture and mask and clears them.
    void DropPart(int part);
    void DropActionList();

    // What the parts drawn so far in one pass over the body (Render) left on the
    // device, so a part that needs the same sends it no second time: the bone rows of a
    // palette over the skeleton, the dye shader with its two constants, the stage-0 texture and
    // the mesh's buffers. Nothing else touches these between the parts of one pass; outside a
    // pass (armed false) every part sends everything.
    struct SentPartState {
        bool armed = false;
        const C3DCMesh* bones = nullptr;  // the mesh whose palette rows were sent
        const CAniData* skeleton = nullptr;
        bool dye = false;  // the dye shader, its colour and opacity constants were set
        int dyeVariant = 0;
        uint8_t dyePacked[8] = {};
        float dyeOpacity = 0.0f;
        bool texture = false;  // stage 0 holds `stageTexture`
        const void* stageTexture = nullptr;
        const C3DCMesh* buffers = nullptr;  // the mesh whose buffers are bound
    };
    // Arms the state for one pass over the parts and disarms it after.
    class PartPass {
    public:
        explicit PartPass(SentPartState& sent) : sent_(sent) { sent_ = SentPartState{true}; }
        ~PartPass() { sent_ = SentPartState{}; }
        PartPass(const PartPass&) = delete;
        PartPass& operator=(const PartPass&) = delete;

    private:
        SentPartState& sent_;
    };
    SentPartState sentPart_;
};
