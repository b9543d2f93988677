#pragma once
// What the game state needs of the world: the characters in view (the player map), the world's
// own-player cell, and the few values the handlers set on them. The world installs its manager
// here when it exists; without one there is no character in view and nothing is built.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/types.h"
#include "state/skill_stats.h"

struct ITEM_INFO;
struct MONSTER_INFO;
// Items in play (state/item_use.h).
struct GROUND_ITEM_DROP;
struct LOOK_CHANGE;
enum class LOOK_PART : int;

inline constexpr uint8_t kCharacterKindPlayer = 2;
inline constexpr uint32_t kNoTarget = 0xFFFFFFFFu;

// The values of a character that the game state reads and writes directly.
// A character's appearance state once its full appearance is known.
constexpr int32_t kAppearanceKnown = 2;

struct CHARACTER_VALUES {
    uint8_t kind = 0;  // 2: a player
    uint32_t objectId = 0;
    uint8_t ownPlayer = 0;
    uint8_t country = 0;  // the faction
    uint8_t race = 0;
    uint8_t hair = 0, face = 0, size = 0, sex = 0, job = 0;
    uint8_t mode = 0;
    uint32_t recordCount = 0;
    uint8_t equipType[17] = {};    // the item type in each equipment slot, 0 empty
    uint8_t equipTypeId[17] = {};  // the item type id in each slot
    uint8_t emblem[24] = {};       // cloak emblem settings
    uint8_t equipGrade[17] = {};   // the grade byte of each slot; the game state fills 0..6
    float position[3] = {};
    float lastPosition[3] = {};
    float direction[3] = {};
    std::string name;
    uint32_t guildId = 0;
    uint8_t guildRank = 0;      // the guild's cloak rank
    uint32_t topGuildRank = 0;  // the guild's place among the top guilds, at most 3
    std::string guildName;
    uint32_t hp = 0, mp = 0, sp = 0;
    uint32_t maxHp = 0, maxMp = 0, maxSp = 0;
    uint8_t stateBytes[2] = {};
    uint8_t gameMaster = 0;
    uint8_t runState = 0;
    int32_t state = 0;  // the motion state; 9 the skill stance
    uint8_t shapeKind = 0;
    uint8_t stealth = 0;
    // The union party's mark on a member in view; cleared when the union breaks up.
    uint8_t unionMark = 0;
    // 1 while a member of the challenged guild fights in the guild war (the challenge).
    uint8_t warFighter = 0;
    uint8_t hiddenSaved = 0;
    uint8_t reveal = 0;
    uint32_t targetKind = 0;  // attack target: 0 a monster, 2 a player
    uint32_t targetId = kNoTarget;

    // --- Player actions, combat and party (state/handlers/actions*.cpp) ---
    uint8_t auraSource = 0;   // the character spreads an aura (0x0536)
    uint8_t auraOn = 0;       // an aura skill runs on it (0x0537)
    uint8_t auraRadius = 0;   // that skill's range
    uint8_t moving = 0;       // the server's last move was not a stop
    uint8_t revivalState = 0; // 4 revived where it fell, 3 revived elsewhere, 0 none
    uint32_t shownValue = 0;  // the 32-bit value of the details and of 0x0522
    uint32_t lastActionTick = 0;

    // --- Players in view: what their handlers keep ---
    uint8_t speechEnabled = 1;  // 0: its chat shows no balloon and no line
    uint8_t displayByte = 0;
    uint8_t statusKnown = 0;
    uint8_t specialState = 0;  // the special-state message's first byte; 2 while bound
    uint32_t boundTo = 0;
    uint32_t bindingValue2 = 0;

    // --- Players appearing and their details (state/handlers/world_players.cpp) ---
    uint32_t appearValue = 0;    // the 32-bit value of the appear message
    uint8_t detailByte = 0;      // the details' eleventh byte
    uint8_t secondState = 0;     // set by an appear message of state 2
    uint32_t lastUpdateTick = 0;  // the last appear message

    // --- Active effects on the player (state/handlers/effects.cpp) ---
    uint8_t effectMarker = 0;  // set while the own character carries skill 741's effect
};

// A character of the world. The looks, models and effects are the world's own; the game state
// only asks for them.
class IWorldCharacter : public IMarkedCharacter {
public:
    virtual CHARACTER_VALUES& Values() = 0;
    // Loads the models that the appearance values name.
    virtual void ApplyAppearance() = 0;
    virtual void EndTransform() = 0;
    virtual void ClearDisguise() = 0;
    virtual void DropTransformModel() = 0;
    virtual void SetDisguise(int kind) = 0;
    // A transformation into the model that an item names; the world reads its transform values.
    virtual void BeginTransform(const ITEM_INFO& item, int flag) = 0;
    // By monster list index when it is not 0, else by monster id.
    virtual void BeginMonsterTransform(int listIndex, uint32_t monsterId) = 0;

    // Combat: what casting starts and skill results ask of a character
    // (state/handlers/casting.cpp, state/handlers/combat_results.cpp, state/skill_hits.cpp).
    // Enters a state (8 casting, 9 skill, 2 attacking) with a motion played from its start.
    virtual void StartActionMotion(int32_t state, int32_t motion) = 0;
    // Asks for a motion; 1 when it was taken.
    virtual int RequestMotion(unsigned next) = 0;
    // The looping cast effect: effect-list row, or a named effect record.
    virtual void SetLoopEffect(int row) = 0;
    virtual void SetLoopEffectByName(const char* name) = 0;
    // Starts the death once the server reported it; false otherwise.
    virtual bool StartDeath() = 0;
    // Plays a pending level-up.
    virtual void PlayLevelUp() = 0;
    virtual void PlayHitReaction() = 0;
    virtual void StartSkillStance() = 0;
    // A dash toward the point that ends in the pending hit.
    virtual void StartSkillMove(const float point[3]) = 0;
    // Applies the pending result of the attack (slot 0) or arrow (slot 1), if any.
    virtual void ApplyPendingHit(int slot) = 0;
    // The result the attack motion applies when it lands.
    virtual void StorePendingHit(uint8_t onCharacter, uint32_t targetId, uint16_t hp, uint16_t sp,
                                 uint16_t mp, uint8_t kind) = 0;
    // What the attack faces: 1 a character, 2 a monster.
    virtual void SetAttackTarget(int32_t kind, uint32_t id) = 0;
    // The server reported this character's death.
    virtual bool IsDeathReported() const = 0;
    // Wears the transform model's parts in place of its own.
    virtual bool HasAppearanceOverride() const = 0;
    // Keeps its attack stance and casting through its own requests (a job-5 form still alive).
    virtual bool KeepsCombatFlags() const = 0;
    // Rides a model that takes its motions.
    virtual bool HasRideModel() const = 0;

    // --- Player actions, combat and party (state/handlers/actions*.cpp, party*.cpp) ---
    virtual bool ShowsShopSign() const = 0;
    virtual void SetAppearanceOverride(int id) = 0;
    virtual void ClearAppearanceOverride() = 0;
    // 0 none, 1 a shape model, 2 a ride or transformation model.
    virtual int ModelKind() const = 0;
    // Either of the shape model's two ranged flags is set.
    virtual bool HasRangedShape() const = 0;
    // The motion handed to the shape model, else to the ride or transformation model; false
    // without either.
    virtual bool SetModelMotion(int motion) = 0;
    // Asks the body for a motion; 1 when it was taken.
    virtual int RequestBodyMotion(int motion) = 0;
    virtual int32_t BodyMotion() const = 0;
    // Where the server puts it, what it follows (0 nothing, 1 a player, 2 a monster), how it
    // runs, and its move flag (standing on a scene object).
    virtual float* MoveTarget() = 0;
    virtual int32_t& FollowKind() = 0;
    virtual uint32_t& FollowId() = 0;
    virtual int32_t& RunState() = 0;
    virtual uint8_t& MoveFlag() = 0;
    // The death the server reports: the transformation left, the dead flag, the killer, HP 0,
    // motion state 4 with the death motion (or its model's), the pending hit, the death message
    // and no attached effects.
    virtual void ReportDeath(uint8_t kind, uint32_t killer) = 0;
    // The dead flag of the reported death.
    virtual bool IsDead() const = 0;
    // The death state and its timers cleared (revival).
    virtual void ClearDeath() = 0;
    // The two effects a death leaves behind.
    virtual void ReleaseDeathEffects() = 0;
    virtual void ReloadWeapons() = 0;
    // The level-up effect waits for the next PlayLevelUp.
    virtual void MarkLevelUp() = 0;
    virtual void PlayVoiceSound() = 0;
    // The pending hit of the character's basic attack: result, target (on a character or a
    // monster), damage; ApplyPendingHit applies it later. The attack restarts the idle timer.
    virtual void StoreAttackHit(uint8_t result, bool onCharacter, uint32_t targetId,
                                 uint16_t hp, uint16_t sp, uint16_t mp) = 0;
    virtual void ClearPendingHit() = 0;
    // The row's first effect with its first size key set to `value`.
    virtual void AttachEffectWithValue(float value, int row) = 0;
    // The start of a fall: motion state 3, the fall speed and flag.
    virtual void StartFall() = 0;
    // The weapon's attack motion.
    virtual int32_t WeaponAttackMotion() const = 0;

    // --- Players in view: what their handlers ask of the world ---
    // The speech balloon over the head for a while.
    virtual void SayText(const char16_t* text) = 0;
    // Starts the death once the server reported it; false otherwise.
    virtual bool BeginReportedDeath() = 0;
    // The stored result of its own attack, applied now.
    virtual void ApplyPendingAttack() = 0;
    // The position the character walks to; writable.
    virtual float* TargetPosition() = 0;
    // The shape model that replaces the body (ranged: its first ranged flag), and its end.
    virtual void TakeShapeModel(uint32_t model, int ranged) = 0;
    virtual void DropShapeModel() = 0;
    // The ride or transformation of that item type ends.
    virtual void EndRide(uint32_t characterId, int itemType) = 0;
    // Stops where it stands: idle (motion 91) pending unless dead, its shape or ride model takes
    // that motion, it already plays it or another motion waits.
    virtual void StopInPlace() = 0;
    // Falls from where it stands after a binding ended: vertical speed -2.98, not falling yet,
    // the motion values back to rest.
    virtual void DropFromBinding() = 0;

    // --- Players appearing, their details and special states (state/handlers/world_players.cpp) ---
    // 0 unknown, 1 asked for, 2 known (kAppearanceKnown): whether the details message arrived;
    // the own player's are known from its creation.
    virtual int32_t& AppearanceState() = 0;
    // One equipment position's dye: three packed layers of a byte and two words (27 bytes).
    virtual void SetSlotDye(int slot, const uint8_t* packed) = 0;
    // The special-state title: on/off, its flags, colour, second colour, pulse length and effect
    // row, and a 32-byte text that need not be terminated.
    virtual void ShowSpecialState(uint8_t on, uint8_t flags, const uint32_t (&values)[4],
                                  const uint8_t* text) = 0;
    // 0 alive; nonzero dead (1 while the death is being played, 2 lying dead).
    virtual void SetDeathState(int32_t state) = 0;

    // --- Corpses and the teleport stop (state/handlers/corpses.cpp, world_own.cpp) ---
    // A corpse (death form 1) lying in the dead pose, at the end of the dying motion.
    virtual void BecomeCorpse() = 0;
    // The attack, skill-stance, ladder and hit motion states (156, 96, 94, 91) cleared.
    virtual void ClearStopMotionStates() = 0;

    // --- Combat: ranged shots and cast effects (state/handlers/combat_results.cpp,
    // actions_combat.cpp) ---
    // The attack speed rating (3 plain; 255 cannot attack) that sets how fast its attacks play.
    virtual uint8_t AttackSpeed() const = 0;

    // --- Players' looks from the appear and details messages (state/handlers/world_players.cpp) ---
    // One layer (0..2) of the costume's dye: its on flag and its two words.
    virtual void SetCostumeDyeLayer(int layer, uint8_t on, uint32_t value, uint32_t extra) = 0;
    // The looks a disguise gives back when it ends.
    virtual void SetBaseLooks(uint8_t race, uint8_t sex, uint8_t job, uint8_t hair,
                              uint8_t face) = 0;
    // A ride or transformation that came before the looks were known takes its model now; false
    // when none waits.
    virtual bool ShowPendingTransform() = 0;
    // The disguise laid over the current looks again; false when it wears none.
    virtual bool ReapplyDisguise() = 0;
    // The name tag's text texture goes; the next frame makes it anew.
    virtual void ReleaseNameTexture() = 0;
};

// The values of a monster that the game state reads and writes directly (the world's monster is
// them, with its model and effects besides).
struct MONSTER_VALUES {
    plat::math::Vec3 position;
    plat::math::Vec3 facing{0.0f, 0.0f, 1.0f};
    plat::math::Vec3 up{0.0f, 1.0f, 0.0f};
    uint32_t objectId = 0;
    int32_t monsterId = -1;
    float deadTime = 0.0f;
    float frame = 0.0f;
    int32_t motion = 6;  // idle
    int32_t nextMotion = 0;
    int32_t blending = 0;
    float blendTime = 0.0f;
    int32_t action = 0;  // 0 idle, 1 moving, 2 attacking, 4 dead
    int32_t maxHp = 0;
    int32_t hp = 0;
    plat::math::Vec3 targetPosition;
    plat::math::Vec3 targetFacing;
    int32_t modelIndex = 0;
    int32_t modelList = 0;  // 0 monster list, 1 NPC list
    uint8_t extraRotation = 0;
    float extraRotationAngle = 0.0f;  // radians
    int32_t running = 1;
    float width = 0.0f;
    float height = 0.0f;
    float scale = 1.0f;
    int32_t inView = 0;
    int32_t moving = 0;
    uint8_t hitPending = 0;
    uint32_t attackTarget = 0;
    uint16_t pendingHp = 0;
    uint16_t pendingSp = 0;
    uint16_t pendingMp = 0;
    uint16_t pendingHeal = 0;
    uint8_t hitKind = 0;
    int32_t dying = 0;
    uint8_t speedClass = 3;  // 0..6
    uint8_t moveClass = 2;   // 0..4
    float shakeTime = 0.0f;
    uint8_t shakeDirection = 0;
    uint8_t killerKind = 255;  // 1: a character killed it; 255 none
    uint32_t killerId = 0;

    // --- Monster handlers: what the server's messages keep ---
    uint8_t stateBytes[2] = {};
    uint8_t statusKnown = 0;
    uint32_t accumulated = 0;
    uint8_t deathCause = 0;
    uint32_t deathValue = 0;

    // --- Monster attacks (state/handlers/monster_attacks.cpp) ---
    // The second triple of a double-hit attack, applied with the first; whether the attack
    // motion (1) or a projectile (0) carries the pending hit.
    uint16_t pendingSecond[3] = {};
    uint8_t pendingMelee = 0;
    // Skill 88's special state and how long it has run.
    uint8_t specialFlag = 0;
    float specialTimer = 0.0f;
};

// A monster of the world's monster map.
class IWorldMonster {
public:
    virtual ~IWorldMonster() = default;
    virtual MONSTER_VALUES& Values() = 0;
    // Becomes that monster: its info row and model. Without a row only the id is kept.
    virtual void LoadType(uint16_t id) = 0;
    // Blends toward a motion unless it is already playing or a blend runs.
    virtual void RequestMotion(int32_t next) = 0;
    virtual void AttachEffect(int row, int effectId, int forever) = 0;
    // Applies the stored pending hit to its target (nothing when none is pending).
    virtual void ApplyPendingHit() = 0;
    virtual void StartDeathMotion() = 0;
    // 0 not dying, 1 already dead, 2 died now.
    virtual int Die() = 0;
    // The monster table's row, or null.
    virtual const MONSTER_INFO* GetInfo() const = 0;

    // --- Monster handlers: what they ask of the world ---
    // The sound id of attack sound `variant` of its model; 0 when the model has none.
    virtual uint32_t AttackSoundId(int variant) const = 0;
    // The model's effect of that attack.
    virtual void PlayAttackEffect(int variant) = 0;

    // --- NPC attacks: what they ask of the monster hit ---
    // Shakes and, unless it is attacking, plays the hit motion.
    virtual void PlayHitReaction() = 0;
};

// --- NPCs (state/handlers/npcs.cpp) ---
// The values of an NPC that the game state reads and writes directly.
struct NPC_VALUES {
    plat::math::Vec3 position;
    plat::math::Vec3 facing{0.0f, 0.0f, 1.0f};
    plat::math::Vec3 up{0.0f, 1.0f, 0.0f};
    uint32_t objectId = 0;
    uint8_t type = 0;  // the NPC kind, 1..13
    uint16_t typeId = 0;
    int32_t action = 0;  // 0 idle, 1 moving, 2 attacking, 4 dead
    plat::math::Vec3 targetPosition;
    plat::math::Vec3 targetFacing;
    uint8_t moving = 0;
    // The pending hit the attack motion applies half way through.
    uint8_t hitOnCharacter = 0;
    uint8_t hitPending = 0;
    uint32_t attackTarget = 0;
    uint16_t pendingDamage = 0;
    uint8_t hitKind = 0;
};

// An NPC of the world's NPC map.
class IWorldNpc {
public:
    virtual ~IWorldNpc() = default;
    virtual NPC_VALUES& Values() = 0;
    // Name, move values and model from the NPC tables by its kind and type id.
    virtual void LoadType() = 0;
    // Blends toward a motion; 1 when a blend started.
    virtual int RequestMotion(unsigned next) = 0;
    // Applies the stored pending hit to its target (nothing when none is pending).
    virtual void ApplyPendingHit() = 0;
    // The sound id of its model's attack sound; 0 when the model has none.
    virtual uint32_t AttackSoundId() const = 0;
};

// A double-hit skill's pending hit on a character (1) or a monster (0).
struct DOUBLE_PENDING_HIT {
    uint8_t onCharacter = 1;
    uint32_t targetId = 0;
    uint16_t first[3] = {};   // HP, SP, MP
    uint16_t second[3] = {};  // HP, SP, MP
    uint8_t kind = 0;
    // The skill table's name, borrowed for the call (the table outlives it).
    std::string_view skillName;
};

// What lifts a character's status-icon pop-up above its feet.
struct POPUP_BODY {
    float position[3] = {};
    int32_t state = 0;  // 4 dead, 7 lying
    uint8_t race = 0;
    uint8_t mountState = 0;
    bool hasRide = false;
    float rideHeight = 0.0f;  // the ride model's height value
    bool hasShape = false;
    float shapeHeight = 0.0f;
    bool linkedShape = false;  // its linked character is in view and has a shape model
    float linkedY = 0.0f;
    float linkedShapeHeight = 0.0f;
    bool raised = false;
};

// The world manager as the game state sees it.
class IWorldView {
public:
    virtual ~IWorldView() = default;
    // A new character, not yet in the world; null when it cannot be made.
    virtual std::unique_ptr<IWorldCharacter> NewCharacter() = 0;
    // The player map: the character in view with that id, or null.
    virtual IWorldCharacter* FindCharacter(uint32_t id) = 0;
    // The own-player cell; a new own character is built only while it is empty.
    virtual IWorldCharacter* OwnPlayer() = 0;
    virtual void SetOwnPlayer(IWorldCharacter* character) = 0;
    // Hands a character to the player map, which owns it from then on.
    virtual void AddCharacter(std::unique_ptr<IWorldCharacter> character) = 0;
    // Every character of the player map, the own one included.
    virtual void ForEachCharacter(const std::function<void(IWorldCharacter&)>& visit) = 0;
    // Set while a zone move waits for the new zone.
    virtual void SetZoneMovePending(uint8_t pending) = 0;

    // The monster map.
    // A new monster, not yet in the world; null when it cannot be made.
    virtual std::unique_ptr<IWorldMonster> NewMonster() = 0;
    virtual IWorldMonster* FindMonster(uint32_t id) = 0;
    // Hands a monster to the monster map, which owns it from then on; null when its id is taken
    // (the newcomer is then dropped).
    virtual IWorldMonster* AddMonster(std::unique_ptr<IWorldMonster> monster) = 0;
    virtual void ForEachMonster(const std::function<void(IWorldMonster&)>& visit) = 0;

    // The quests: the NPC of a type and type id in view (its object id), the quest marks of
    // every NPC worked out anew, and the own character's pending level-up played.
    virtual bool FindNpcByType(uint8_t type, uint16_t typeId, uint32_t& objectId) = 0;
    virtual void RefreshNpcQuestMarks() = 0;
    virtual void PlayOwnLevelUp() = 0;

    // Combat: the numbers, effects and projectiles of combat results
    // (state/handlers/combat_results.cpp, state/skill_hits.cpp, state/combat_sounds.cpp).
    // A floating number over a character (or over anything for id 0).
    virtual void AddHitRender(uint32_t characterId, const plat::math::Vec3& position,
                              float heightOffset, uint16_t value, uint8_t kind,
                              uint8_t colour) = 0;
    // Whether effects are shown at all ([ADVANCED] EFFECTS).
    virtual bool EffectsOn() const = 0;
    // An effect-list row's effect, or a named effect record, standing at a point.
    virtual void SpawnEffectAt(int row, int effectId, const plat::math::Vec3& position) = 0;
    virtual void SpawnEffectByNameAt(const char* name, const plat::math::Vec3& position) = 0;
    // The effect on everyone of another country within the size class's reach of the point.
    virtual void SpawnAreaEffect(uint8_t ownCountry, const plat::math::Vec3& point,
                                 uint8_t sizeClass, int row, int effectId) = 0;
    virtual void AddMeteorSystem(const plat::math::Vec3& from, const plat::math::Vec3& to,
                                 int32_t row, int32_t spread) = 0;

    // --- Player actions, combat and party (state/handlers/actions*.cpp, party*.cpp) ---
    virtual float GroundHeight(float x, float z) = 0;
    // True when nothing blocks the line between the two points.
    virtual bool LineOfSightClear(const plat::math::Vec3& from, const plat::math::Vec3& to) = 0;
    // The own player's move stops (the standing packet goes out).
    virtual void SendMoveStop() = 0;
    // The kind of the first tactics zone holding the point; 0 none.
    virtual uint8_t TacticsZoneKindAt(const plat::math::Vec3& point) = 0;
    // The click-action state and its flag cleared.
    virtual void ClearClickAction() = 0;
    // The world mode (2 keeps skills above 200 through death) and the revive-skill flag.
    virtual int32_t WorldMode() = 0;
    virtual bool ReviveSkillFlag() = 0;
    virtual void StartBattleMusic() = 0;

    // --- World, monster, NPC, corpse, weather and chat handlers ---
    virtual void EraseCharacter(uint32_t id) = 0;
    virtual void EraseMonster(uint32_t id) = 0;
    virtual void ClearMonsters() = 0;
    // Sounds at a place (range 1000: at the listener), by name or by sound id.
    virtual void PlaySound(const plat::math::Vec3& position, const std::string& name,
                           float range) = 0;
    virtual void PlaySoundId(const plat::math::Vec3& position, uint32_t id, float range) = 0;
    // Weather: the announcement the environment applies ([ADVANCED] MAPEFFECTS), the sky's rain
    // and snow flags with their sounds, one of the seven weather effects (0..2 snow, 3..5 rain,
    // 6 ground) on or finishing, and the fade-out of the current sky effect.
    virtual void AnnounceWeather(int32_t intensity) = 0;
    virtual void SetWeatherFlags(bool rain, bool snow) = 0;
    virtual void SetWeatherEffect(int index, bool on) = 0;
    virtual void FadeOutSkyEffect(uint32_t milliseconds) = 0;
    // An NPC in view: its position and the name its table row gives (empty without a row);
    // false when the NPC is not in view.
    virtual bool FindNpcPlace(uint32_t id, plat::math::Vec3& position, std::string& name) = 0;

    // --- Players appearing (state/handlers/world_players.cpp) ---
    // Inside a dungeon: heights come from its floor.
    virtual bool InDungeon() = 0;

    // --- Stalls and saved-position moves (state/handlers/stalls.cpp, point_shop.cpp) ---
    // The stall sign of a character in view; a null title keeps the title it has.
    virtual void SetStallSign(uint32_t characterId, bool open, const char16_t* title) = 0;
    // Every character of a character's stall title emptied.
    virtual void ClearStallTitle(uint32_t characterId) = 0;
    // A character in view comes to rest after a move to a saved position: its ride model idles
    // (motion 6), or its body (motion 0), unless that motion plays or another one waits.
    virtual void IdleAfterMove(uint32_t characterId) = 0;

    // --- NPCs and corpses (state/handlers/npcs.cpp, corpses.cpp) ---
    // The NPC map. A new NPC, not yet in the world; null when it cannot be made.
    virtual std::unique_ptr<IWorldNpc> NewNpc() = 0;
    virtual IWorldNpc* FindNpc(uint32_t id) = 0;
    // Hands an NPC to the NPC map, which owns it from then on; null when its id is taken (the
    // newcomer is then dropped).
    virtual IWorldNpc* AddNpc(std::unique_ptr<IWorldNpc> npc) = 0;
    virtual void EraseNpc(uint32_t id) = 0;
    // The corpse map: dead players' bodies, made as characters (NewCharacter).
    virtual IWorldCharacter* FindCorpse(uint32_t id) = 0;
    // Hands a corpse to the corpse map, which owns it from then on; null when its id is taken.
    virtual IWorldCharacter* AddCorpse(std::unique_ptr<IWorldCharacter> corpse) = 0;
    virtual void EraseCorpse(uint32_t id) = 0;

    // --- Combat: ranged shots and cast effects (state/handlers/combat_results.cpp,
    // actions_combat.cpp) ---
    // One shot of the world's projectiles: `type` 5 to 7 a volley of `count` (aimed from beside
    // the attacker, stacked, a rain around the target), 2 to 4 one skill projectile carrying
    // effect row `row`, 1 a javelin of arrow model `row`, a weapon type of the javelin group the
    // javelin of that item (type, `row`), anything else a plain arrow. `hitRow` lands on the
    // target; `result` is the result kind the shot carries with the damage. With `effectName`
    // the projectile is that named effect record instead, `type` its launch pattern (5, 6, 7
    // volleys; 0 one shot).
    struct PROJECTILE_SHOT {
        plat::math::Vec3 start;
        int row = -1;
        int hitRow = -1;
        uint16_t skillId = 0;
        uint8_t level = 0;
        int type = 0;
        uint8_t result = 0;
        uint32_t attackerId = 0;
        uint8_t onCharacter = 0;
        uint32_t targetId = 0;
        uint16_t hp = 0, sp = 0, mp = 0;
        int count = 1;
        const char* effectName = nullptr;
    };
    virtual void FireShot(const PROJECTILE_SHOT& shot) = 0;
    // An effect-list row's effect, or a named effect record, at a point, its timing scaled by
    // the speed class (0..9; 5 and anything outside play it as made).
    virtual void SpawnEffectAtSpeed(int row, int effectId, const plat::math::Vec3& position,
                                    uint8_t speedClass) = 0;
    virtual void SpawnEffectByNameAtSpeed(const char* name, const plat::math::Vec3& position,
                                          uint8_t speedClass) = 0;

    // --- The revive option (state/revive_option.cpp) ---
    // Raises the revive-skill flag ReviveSkillFlag reads.
    virtual void SetReviveSkillFlag() = 0;

    // --- Items in play: ground items, equipment looks, town items and flare bombs
    // (state/handlers/ground_items.cpp, items_slots.cpp, state/item_use.cpp) ---
    // The dropped items by object id: whether one is there, a new one (its drop kind sets the
    // height factor, kind 4 the high-drop flag), and one leaving with its particle systems and
    // epic focus.
    virtual bool HasGroundItem(uint32_t id) = 0;
    virtual void AddGroundItem(const GROUND_ITEM_DROP& drop) = 0;
    virtual void RemoveGroundItem(uint32_t id) = 0;
    // The world manager's town flag (town items work there).
    virtual bool TownFlag() = 0;
    // An effect row of an effect file of data/Effect (loaded once and kept) at the character's
    // place and facing, size class 5.
    virtual void SpawnFileEffectAt(const char* file, int row, IWorldCharacter& at) = 0;
    // One step of a character's visible equipment, and the model it wears in a part (-1 none).
    virtual void ChangeLook(IWorldCharacter& character, const LOOK_CHANGE& change) = 0;
    virtual int32_t LookModel(IWorldCharacter& character, LOOK_PART part) = 0;

    // --- Further combat results, monster attacks and active effects (state/handlers/
    // combat_more.cpp, monster_results.cpp, monster_attacks.cpp, effects.cpp) ---
    // What killed a character (100: an effect); its death message reads it.
    virtual void SetKillerKind(uint32_t characterId, uint8_t kind) = 0;
    // The pending hit of a double-hit skill: two triples the attack motion applies together.
    virtual void StoreDoublePendingHit(uint32_t casterId, const DOUBLE_PENDING_HIT& hit) = 0;
    // Three seconds of bluish light at the point.
    virtual void LightFlash(const plat::math::Vec3& point) = 0;
    // A skill result on a character applied `delayMs` from now.
    virtual void QueueDelayedHit(uint8_t kind, uint32_t attackerId, uint32_t targetId,
                                 uint16_t skillId, uint16_t hp, uint16_t sp, uint16_t mp,
                                 uint32_t delayMs) = 0;
    virtual void AttachMonsterEffectByName(uint32_t monsterId, const char* name,
                                           int effectId) = 0;
    // The monster's model is loaded; it has an animation for motion slot `slot`.
    virtual bool MonsterModelLoaded(uint32_t monsterId) = 0;
    virtual bool MonsterHasMotion(uint32_t monsterId, int32_t slot) = 0;
    // What the status-icon pop-up's height reads of a character; false when it is not in view.
    virtual bool GetPopUpBody(uint32_t characterId, POPUP_BODY& body) = 0;
    // The point moved 2.0 toward the camera's eye and projected to the screen.
    virtual plat::math::Vec3 ProjectTowardEye(const plat::math::Vec3& point) = 0;

    // --- Players in view: the world's town flag (state/handlers/world_players.cpp) ---
    // Raised by a player whose appear value is not 0; it stays raised (TownFlag reads it).
    virtual void SetTownFlag() = 0;
};

// The installed world; null while there is none.
IWorldView* GetWorldView();
// Through the installed world: the character in view with that id, the own player, the monster
// with that id; null without a world or without one.
IWorldCharacter* FindViewCharacter(uint32_t id);
IWorldCharacter* OwnViewCharacter();
IWorldMonster* FindViewMonster(uint32_t id);
// The NPC in view with that id; null without a world or without one.
IWorldNpc* FindViewNpc(uint32_t id);
// Installs the world (borrowed), or removes it with null.
void SetWorldView(IWorldView* world);
