/*
 * Holds characters, monsters, NPCs and corpses in owning lists and answers the game state's world
 * calls from them and from public fields that a test sets beforehand. FakeWorld registers itself
 * with SetWorldView when constructed, so code under test finds it without being handed it. Many
 * requests become text lines: those to one object in that object's Calls(), those to the world in
 * the world's Calls(), and combat effects mostly in m_effects. Some fakes also carry out a small
 * part of a request, such as setting hp to 0 on a death, because later answers depend on it. Tests
 * compare the lines as text, so a changed format string changes what they must expect.
 */
#pragma once
// A world for the game state's tests: characters in view that record what is asked of them, an
// own-player cell and the zone-move byte. Installs itself while it lives.
//
//   FakeWorld world;
//   FakeCharacter& other = world.Add(77);
//   g_GameData.ApplyShapeChange(...);
//   EXPECT_EQ(other.Calls(), (std::vector<std::string>{"SetDisguise 2"}));
//
// Header only: the game library is linked by the suites that use it, not by the support library.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "state/item_use.h"
#include "state/world_link.h"
#include "tables/datafile/item_info.h"

namespace velmor::test {

// Records requests in the order they come, one line each. Several lines carry another name than
// the method that writes them: ApplyPendingAttack logs "ApplyPendingHit", TakeShapeModel logs
// "SetShapeModel", EndRide logs "EndTransform" and SetSlotDye logs "SetPartDye". Take the expected
// text from the method's body, not from its name. Public fields hold the answers a test can set
// and the state that some requests leave behind.
class FakeCharacter : public IWorldCharacter {
public:
    // Gives out the stored values themselves, so a write through the reference takes effect at
    // once and leaves no line in Calls(); such changes are checked by reading the values.
    CHARACTER_VALUES& Values() override { return m_values; }
    const CHARACTER_VALUES& Values() const { return m_values; }

    void ApplyAppearance() override { Log("ApplyAppearance"); }
    void EndTransform() override { Log("EndTransform"); }
    void ClearDisguise() override { Log("ClearDisguise"); }
    void DropTransformModel() override { Log("DropTransformModel"); }
    void SetDisguise(int kind) override { Log("SetDisguise " + std::to_string(kind)); }
    // An item of type 1 and type id 2 with flag 0 gives "BeginTransform 1:2 0".
    void BeginTransform(const ITEM_INFO& item, int flag) override {
        Log("BeginTransform " + std::to_string(item.itemtype) + ":" +
            std::to_string(item.itemtypeid) + " " + std::to_string(flag));
    }
    void BeginMonsterTransform(int listIndex, uint32_t monsterId) override {
        Log("BeginMonsterTransform " + std::to_string(listIndex) + " " + std::to_string(monsterId));
    }
    void RemoveEffectsOfRow(int row) override { Log("RemoveEffectsOfRow " + std::to_string(row)); }
    // The height is not in the line, so a test cannot see it through Calls().
    void AttachEffect(int row, int effectId, float /*height*/) override {
        Log("AttachEffect " + std::to_string(row) + " " + std::to_string(effectId));
    }
    void MapEffectRow(int from, int to) override {
        // Keeps the first target of a row: mapping 5 to 8 and then 5 to 9 leaves 8 in RowMap(),
        // though both calls are logged.
        m_rowMap.try_emplace(from, to);
        Log("MapEffectRow " + std::to_string(from) + " " + std::to_string(to));
    }

    // --- Player actions, combat and party ---
    bool ShowsShopSign() const override { return m_shopSign; }
    // The id is kept because HasAppearanceOverride looks at it; an id of 0 counts as no override.
    void SetAppearanceOverride(int id) override {
        m_override = id;
        Log("SetAppearanceOverride " + std::to_string(id));
    }
    void ClearAppearanceOverride() override {
        m_override = 0;
        Log("ClearAppearanceOverride");
    }
    int ModelKind() const override { return m_modelKind; }
    bool HasRangedShape() const override { return m_rangedShape; }
    // Without a model (m_modelKind 0) the request is refused and leaves no line, so an empty log
    // can mean either no call or a refused one.
    bool SetModelMotion(int motion) override {
        if (m_modelKind == 0) {
            return false;
        }
        Log("ModelMotion " + std::to_string(motion));
        return true;
    }
    // Returns 1 only when the motion changes. m_motion starts at 0, so a first request for motion
    // 0 already counts as playing and is not logged.
    int RequestBodyMotion(int motion) override {
        if (m_motion == motion) {
            return 0;  // already playing
        }
        m_motion = motion;
        Log("Motion " + std::to_string(motion));
        return 1;
    }
    int32_t BodyMotion() const override { return m_motion; }
    // Points at three floats inside this object; the caller writes them directly and nothing is
    // logged.
    float* MoveTarget() override { return m_moveTarget; }
    int32_t& FollowKind() override { return m_followKind; }
    uint32_t& FollowId() override { return m_followId; }
    int32_t& RunState() override { return m_running; }
    uint8_t& MoveFlag() override { return m_moveFlag; }
    // Makes IsDead() true and sets hp and state to match, so code that looks at either sees the
    // same death. It does not touch m_deathReported, which only a test sets.
    void ReportDeath(uint8_t kind, uint32_t killer) override {
        m_dead = true;
        m_values.hp = 0;
        m_values.state = 4;
        Log("ReportDeath " + std::to_string(kind) + " " + std::to_string(killer));
    }
    bool IsDead() const override { return m_dead; }
    // Takes back the dead mark alone; hp stays 0 and state stays 4 until someone writes new
    // values.
    void ClearDeath() override {
        m_dead = false;
        Log("ClearDeath");
    }
    void ReleaseDeathEffects() override { Log("ReleaseDeathEffects"); }
    void ReloadWeapons() override { Log("ReloadWeapons"); }
    void MarkLevelUp() override { Log("MarkLevelUp"); }
    void PlayVoiceSound() override { Log("PlayVoiceSound"); }
    // A hit with result 1 on character 77 with 10 hp gives "PendingHit 1 c77 10/0/0"; any other
    // target gets an m instead of the c. This does not arm ApplyPendingHit, which waits for
    // StorePendingHit.
    void StoreAttackHit(uint8_t result, bool onCharacter, uint32_t targetId, uint16_t hp,
                         uint16_t sp, uint16_t mp) override {
        Log("PendingHit " + std::to_string(result) + " " + (onCharacter ? "c" : "m") +
            std::to_string(targetId) + " " + std::to_string(hp) + "/" + std::to_string(sp) +
            "/" + std::to_string(mp));
    }
    void ClearPendingHit() override { Log("ClearPendingHit"); }
    // The value is cut to a whole number, so 1.9 is logged as 1, and the line stays free of the
    // six decimals std::to_string would add.
    void AttachEffectWithValue(float value, int row) override {
        Log("AttachEffectWithValue " + std::to_string(static_cast<int>(value)) + " " +
            std::to_string(row));
    }
    void StartFall() override {
        m_values.state = 3;
        Log("StartFall");
    }
    // A fixed answer, so a test can name the expected attack motion without a weapon table.
    int32_t WeaponAttackMotion() const override { return 40; }

    bool m_shopSign = false;
    int m_override = 0;
    int m_modelKind = 0;  // 1 shape, 2 ride
    bool m_rangedShape = false;
    int32_t m_motion = 0;
    float m_moveTarget[3] = {};
    int32_t m_followKind = 0;
    uint32_t m_followId = kNoTarget;
    int32_t m_running = 1;
    uint8_t m_moveFlag = 1;
    bool m_dead = false;
    // --- end of player actions

    // --- World, monster and chat handlers ---
    void SayText(const char16_t* text) override {
        // Each UTF-16 unit outside ASCII becomes one question mark, so a character stored as a
        // surrogate pair shows up as two. The text must be non-null and end with a zero unit.
        std::string narrow;
        for (const char16_t* c = text; *c != 0; ++c) {
            narrow += *c < 0x80 ? static_cast<char>(*c) : '?';
        }
        Log("Say " + narrow);
    }
    // Answers false in every state and changes nothing. StartDeath writes the same line, so the
    // log alone does not show which of the two was called.
    bool BeginReportedDeath() override {
        Log("StartDeath");
        return false;
    }
    // Logs on every call, whether or not a hit is stored; ApplyPendingHit with a slot logs only
    // for a stored hit and adds the slot number.
    void ApplyPendingAttack() override { Log("ApplyPendingHit"); }
    float* TargetPosition() override { return m_target; }
    void TakeShapeModel(uint32_t model, int ranged) override {
        Log("SetShapeModel " + std::to_string(model) + " " + std::to_string(ranged));
    }
    void DropShapeModel() override { Log("ClearShapeModel"); }
    void EndRide(uint32_t characterId, int itemType) override {
        Log("EndTransform " + std::to_string(characterId) + " " + std::to_string(itemType));
    }
    void StopInPlace() override { Log("StopInPlace"); }
    void DropFromBinding() override { Log("DropFromBinding"); }
    float m_target[3] = {};

    // --- Players appearing, their details and special states ---
    int32_t& AppearanceState() override { return m_appearanceState; }
    // Copies 27 bytes, so the caller's buffer must hold at least that many and may go away
    // afterwards. A second dye for the same slot replaces the first.
    void SetSlotDye(int slot, const uint8_t* packed) override {
        m_dyes[slot].assign(packed, packed + 27);
        Log("SetPartDye " + std::to_string(slot));
    }
    // The line holds on, flags, the four values and then the text. The text is read up to its zero
    // byte or 32 bytes, whichever comes first, so a full field without a terminator is not read
    // past its end.
    void ShowSpecialState(uint8_t on, uint8_t flags, const uint32_t (&values)[4],
                          const uint8_t* text) override {
        std::string call = "SetSpecialState " + std::to_string(on) + " " + std::to_string(flags);
        for (uint32_t v : values) {
            call += " " + std::to_string(v);
        }
        call += " " + std::string(reinterpret_cast<const char*>(text),
                                  strnlen(reinterpret_cast<const char*>(text), 32));
        Log(call);
    }
    // Leaves no line; a test reads m_deathState instead.
    void SetDeathState(int32_t state) override { m_deathState = state; }
    int32_t m_appearanceState = 0;
    int32_t m_deathState = 0;
    std::map<int, std::vector<uint8_t>> m_dyes;  // by equipment position, as packed

    const std::vector<std::string>& Calls() const { return m_calls; }
    // Lets a test drop the lines of its setup before the step it checks. Values, fields and the
    // row map keep what they have.
    void ClearCalls() { m_calls.clear(); }
    const std::map<int, int>& RowMap() const { return m_rowMap; }

    // Combat: recorded as calls; the answers are the members below.
    void StartActionMotion(int32_t state, int32_t motion) override {
        m_values.state = state;
        m_motion = motion;
        Log("StartActionMotion " + std::to_string(state) + " " + std::to_string(motion));
    }
    // Unlike RequestBodyMotion, this accepts and logs a motion that is already playing and returns
    // 1 each time.
    int RequestMotion(unsigned next) override {
        m_motion = static_cast<int32_t>(next);
        Log("RequestMotion " + std::to_string(next));
        return 1;
    }
    void SetLoopEffect(int row) override { Log("SetLoopEffect " + std::to_string(row)); }
    void SetLoopEffectByName(const char* name) override {
        Log(std::string("SetLoopEffectByName ") + name);
    }
    // True means the death was reported or had happened before this call. The call itself marks
    // nothing, so repeating it gives the same answer until a field changes.
    bool StartDeath() override {
        Log("StartDeath");
        return m_deathReported || m_dead;
    }
    void PlayLevelUp() override { Log("PlayLevelUp"); }
    void PlayHitReaction() override { Log("PlayHitReaction"); }
    void StartSkillStance() override { Log("StartSkillStance"); }
    // Only x and z are logged, cut to whole numbers: the point (3.7, 9, 5.2) gives "StartSkillMove
    // 3 5".
    void StartSkillMove(const float point[3]) override {
        Log("StartSkillMove " + std::to_string(static_cast<int>(point[0])) + " " +
            std::to_string(static_cast<int>(point[2])));
    }
    // Uses up the stored hit, so one StorePendingHit leads to at most one line here, however often
    // this is called.
    void ApplyPendingHit(int slot) override {
        if (m_pendingHit) {
            m_pendingHit = false;
            Log("ApplyPendingHit " + std::to_string(slot));
        }
    }
    // Arms ApplyPendingHit. The hit's numbers survive only in this line, and a second hit stored
    // before the first is applied does not add another one to apply.
    void StorePendingHit(uint8_t onCharacter, uint32_t targetId, uint16_t hp, uint16_t sp,
                         uint16_t mp, uint8_t kind) override {
        m_pendingHit = true;
        Log("StorePendingHit " + std::to_string(onCharacter) + " " + std::to_string(targetId) +
            " " + std::to_string(hp) + " " + std::to_string(sp) + " " + std::to_string(mp) + " " +
            std::to_string(kind));
    }
    void SetAttackTarget(int32_t kind, uint32_t id) override {
        Log("SetAttackTarget " + std::to_string(kind) + " " + std::to_string(id));
    }
    bool IsDeathReported() const override { return m_deathReported; }
    // True either because a test set the flag or because SetAppearanceOverride stored an id.
    // ClearAppearanceOverride resets only the id, so a flag set by the test keeps the answer true.
    bool HasAppearanceOverride() const override {
        return m_appearanceOverride || m_override != 0;
    }
    bool KeepsCombatFlags() const override { return m_keepsCombatFlags; }
    bool HasRideModel() const override { return m_rideModel; }
    bool m_pendingHit = false;
    bool m_deathReported = false;
    bool m_appearanceOverride = false;
    bool m_keepsCombatFlags = false;
    bool m_rideModel = false;

    // --- Corpses and the teleport stop ---
    void BecomeCorpse() override { Log("BecomeCorpse"); }
    void ClearStopMotionStates() override { Log("ClearStopMotionStates"); }

    // --- Combat: ranged shots and cast effects ---
    uint8_t AttackSpeed() const override { return m_attackSpeed; }
    uint8_t m_attackSpeed = 3;

private:
    void Log(std::string call) { m_calls.push_back(std::move(call)); }

    CHARACTER_VALUES m_values;
    std::vector<std::string> m_calls;
    std::map<int, int> m_rowMap;

public:
    // --- Players' looks from the appear and details messages: recorded as calls ---
    void SetCostumeDyeLayer(int layer, uint8_t on, uint32_t value, uint32_t extra) override {
        Log("SetCostumeDyeLayer " + std::to_string(layer) + " " + std::to_string(on) + " " +
            std::to_string(value) + " " + std::to_string(extra));
    }
    void SetBaseLooks(uint8_t race, uint8_t sex, uint8_t job, uint8_t hair,
                      uint8_t face) override {
        Log("SetBaseLooks " + std::to_string(race) + " " + std::to_string(sex) + " " +
            std::to_string(job) + " " + std::to_string(hair) + " " + std::to_string(face));
    }
    // Works once per set flag: the first call clears m_pendingTransform and returns true, the next
    // returns false without a line.
    bool ShowPendingTransform() override {
        if (!m_pendingTransform) {
            return false;
        }
        m_pendingTransform = false;
        Log("ShowPendingTransform");
        return true;
    }
    // Unlike ShowPendingTransform, this leaves its flag set, so every call succeeds while
    // m_disguised holds. SetDisguise and ClearDisguise do not change that flag; the test does.
    bool ReapplyDisguise() override {
        if (!m_disguised) {
            return false;
        }
        Log("ReapplyDisguise");
        return true;
    }
    void ReleaseNameTexture() override { Log("ReleaseNameTexture"); }
    bool m_pendingTransform = false;  // a ride waits for the looks
    bool m_disguised = false;
};

// A monster of the monster map that records what is asked of it.
class FakeMonster : public IWorldMonster {
public:
    MONSTER_VALUES& Values() override { return m_values; }
    const MONSTER_VALUES& Values() const { return m_values; }

    // Stores the new id but leaves m_info alone, so GetInfo keeps returning the row the test
    // chose, whichever type was loaded.
    void LoadType(uint16_t id) override {
        m_values.monsterId = id;
        Log("LoadType " + std::to_string(id));
    }
    void RequestMotion(int32_t next) override { Log("RequestMotion " + std::to_string(next)); }
    void AttachEffect(int row, int effectId, int forever) override {
        Log("AttachEffect " + std::to_string(row) + " " + std::to_string(effectId) + " " +
            std::to_string(forever));
    }
    // The pending mark lives in the values, where handlers can set it through Values(). It is
    // cleared here, so each pending hit gives one line.
    void ApplyPendingHit() override {
        if (m_values.hitPending != 0) {
            m_values.hitPending = 0;
            Log("ApplyPendingHit");
        }
    }
    // Action 4 is what Die checks to see that the death motion has already started.
    void StartDeathMotion() override {
        m_values.action = 4;
        Log("StartDeathMotion");
    }
    // Returns 0 for a monster that is not dying, 2 when this call starts the death motion and 1
    // when it was already running. With dying at 1 and action at 0, the first call returns 2 and
    // the next returns 1. The pending hit goes first, so its line comes before "StartDeathMotion".
    int Die() override {
        if (m_values.dying == 0) {
            return 0;
        }
        ApplyPendingHit();
        if (m_values.action == 4) {
            return 1;
        }
        StartDeathMotion();
        return 2;
    }
    const MONSTER_INFO* GetInfo() const override { return m_info; }
    // --- Monster handlers ---
    uint32_t AttackSoundId(int variant) const override {
        // A base of 100 and variant 2 give 102. A base of 0 gives 0 for every variant instead of
        // the bare variant number.
        return m_soundBase != 0 ? m_soundBase + static_cast<uint32_t>(variant) : 0;
    }
    void PlayAttackEffect(int variant) override {
        Log("PlayAttackEffect " + std::to_string(variant));
    }
    uint32_t m_soundBase = 0;  // 0: a model without sounds
    // --- NPC attacks ---
    void PlayHitReaction() override { Log("PlayHitReaction"); }

    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    const MONSTER_INFO* m_info = nullptr;  // borrowed; null: no table row

private:
    void Log(std::string call) { m_calls.push_back(std::move(call)); }

    MONSTER_VALUES m_values;
    std::vector<std::string> m_calls;
};

// An NPC of the NPC map that records what is asked of it.
class FakeNpc : public IWorldNpc {
public:
    NPC_VALUES& Values() override { return m_values; }
    const NPC_VALUES& Values() const { return m_values; }
    // Reads the type and type id from the values, so they must be filled in before the call to
    // appear in the line.
    void LoadType() override {
        Log("LoadType " + std::to_string(m_values.type) + " " + std::to_string(m_values.typeId));
    }
    int RequestMotion(unsigned next) override {
        Log("RequestMotion " + std::to_string(next));
        return 1;
    }
    // Clears the mark in the values before logging, so a second call for the same hit leaves no
    // line.
    void ApplyPendingHit() override {
        if (m_values.hitPending != 0) {
            m_values.hitPending = 0;
            Log("ApplyPendingHit");
        }
    }
    uint32_t AttackSoundId() const override { return m_sound; }
    uint32_t m_sound = 0;  // 0: a model without sounds

    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

private:
    void Log(std::string call) { m_calls.push_back(std::move(call)); }

    NPC_VALUES m_values;
    std::vector<std::string> m_calls;
};

// Owns its objects through unique_ptr. References from Add and its siblings therefore stay valid
// while the lists grow, and end when the object is erased or this world is destroyed. Adding
// through the test helpers skips the checks that AddMonster, AddNpc and AddCorpse make for ids
// already in use.
class FakeWorld : public IWorldView {
public:
    // Replaces whatever view was installed before; the destructor does not bring that one back.
    FakeWorld() { SetWorldView(this); }
    ~FakeWorld() override {
        // If another view has been installed since, it stays. Otherwise the pointer is cleared so
        // that nobody reaches a destroyed world.
        if (GetWorldView() == this) {
            SetWorldView(nullptr);
        }
    }
    // The installed view is this object's address, so a copy would be a second world that no
    // caller reaches.
    FakeWorld(const FakeWorld&) = delete;
    FakeWorld& operator=(const FakeWorld&) = delete;

    // A character in view.
    FakeCharacter& Add(uint32_t id, uint8_t faction = 0) {
        // An id that is already present is not refused; FindCharacter then returns the character
        // added first.
        auto character = std::make_unique<FakeCharacter>();
        character->Values().kind = kCharacterKindPlayer;
        character->Values().objectId = id;
        character->Values().country = faction;
        // Taken before the move below empties the pointer. The character itself does not move,
        // only the pointer to it.
        FakeCharacter& added = *character;
        m_characters.push_back(std::move(character));
        return added;
    }
    // A character in view that is also the own player.
    FakeCharacter& AddOwn(uint32_t id, uint8_t faction = 0) {
        FakeCharacter& own = Add(id, faction);
        // The own player is marked twice, in its values and through m_own, because code can ask
        // either way.
        own.Values().ownPlayer = 1;
        m_own = &own;
        return own;
    }
    FakeCharacter* Character(uint32_t id) {
        // Gives null both for an unknown id and for a character that is not a FakeCharacter.
        return dynamic_cast<FakeCharacter*>(FindCharacter(id));
    }
    FakeCharacter* Own() { return dynamic_cast<FakeCharacter*>(m_own); }
    size_t Count() const { return m_characters.size(); }

    // Makes NewCharacter, NewMonster and NewNpc return null, to play out a failed creation.
    bool m_failNew = false;
    CHARACTER_VALUES m_newValues;  // what a new character starts with
    // Counts the characters NewCharacter handed out; those from Add are not included, nor are
    // failed attempts.
    int m_made = 0;
    uint8_t m_zoneMovePending = 0;

    std::unique_ptr<IWorldCharacter> NewCharacter() override {
        if (m_failNew) {
            return nullptr;
        }
        ++m_made;
        auto made = std::make_unique<FakeCharacter>();
        // Copies the test's starting values. The character is not in view until the caller passes
        // it to AddCharacter.
        made->Values() = m_newValues;
        return made;
    }
    IWorldCharacter* FindCharacter(uint32_t id) override {
        // Compares the ids held in the values at this moment, so a changed objectId is found under
        // its new number at once.
        const auto it = std::find_if(m_characters.begin(), m_characters.end(),
                                     [id](const auto& c) { return c->Values().objectId == id; });
        return it != m_characters.end() ? it->get() : nullptr;
    }
    IWorldCharacter* OwnPlayer() override { return m_own; }
    // Borrows the pointer: the character is neither added to the list nor marked in its ownPlayer
    // value here.
    void SetOwnPlayer(IWorldCharacter* character) override { m_own = character; }
    void AddCharacter(std::unique_ptr<IWorldCharacter> character) override {
        m_characters.push_back(std::move(character));
    }
    // The visitor must not add or erase characters, because that can invalidate the loop over the
    // list.
    void ForEachCharacter(const std::function<void(IWorldCharacter&)>& visit) override {
        for (auto& character : m_characters) {
            visit(*character);
        }
    }
    void SetZoneMovePending(uint8_t pending) override { m_zoneMovePending = pending; }

    // The monster map.
    FakeMonster& AddMonsterWithId(uint32_t id) {
        auto monster = std::make_unique<FakeMonster>();
        monster->Values().objectId = id;
        FakeMonster& added = *monster;
        m_monsters.push_back(std::move(monster));
        return added;
    }
    FakeMonster* Monster(uint32_t id) { return dynamic_cast<FakeMonster*>(FindMonster(id)); }
    size_t MonsterCount() const { return m_monsters.size(); }
    std::unique_ptr<IWorldMonster> NewMonster() override {
        if (m_failNew) {
            return nullptr;
        }
        return std::make_unique<FakeMonster>();
    }
    IWorldMonster* FindMonster(uint32_t id) override {
        const auto it = std::find_if(m_monsters.begin(), m_monsters.end(),
                                     [id](const auto& m) { return m->Values().objectId == id; });
        return it != m_monsters.end() ? it->get() : nullptr;
    }
    // Returns null for a null monster or an id already in the map, and the refused monster is
    // destroyed with the parameter. The id is read here, so it must be set before the call. The
    // returned pointer is borrowed; the world keeps the monster.
    IWorldMonster* AddMonster(std::unique_ptr<IWorldMonster> monster) override {
        if (monster == nullptr || FindMonster(monster->Values().objectId) != nullptr) {
            return nullptr;
        }
        m_monsters.push_back(std::move(monster));
        return m_monsters.back().get();
    }
    void ForEachMonster(const std::function<void(IWorldMonster&)>& visit) override {
        for (auto& monster : m_monsters) {
            visit(*monster);
        }
    }

    // The quests: NPCs in view by (type, type id), and the calls counted.
    std::map<std::pair<uint8_t, uint16_t>, uint32_t> m_npcs;
    int m_questMarkRefreshes = 0;
    int m_levelUps = 0;
    // Looks in m_npcs alone. An NPC made with AddNpcWithId lives in m_npcMap and is not found here
    // unless the test enters it in both. On a miss objectId keeps its old value.
    bool FindNpcByType(uint8_t type, uint16_t typeId, uint32_t& objectId) override {
        const auto it = m_npcs.find({type, typeId});
        if (it == m_npcs.end()) {
            return false;
        }
        objectId = it->second;
        return true;
    }
    void RefreshNpcQuestMarks() override { ++m_questMarkRefreshes; }
    void PlayOwnLevelUp() override { ++m_levelUps; }

    // Combat: what the results show in the world, one line each.
    void AddHitRender(uint32_t characterId, const plat::math::Vec3& position, float heightOffset,
                      uint16_t value, uint8_t kind, uint8_t colour) override {
        // Kept twice: the full entry for tests that check position and height, and a short line
        // without them that shows the order among other calls.
        m_numbers.push_back({characterId, position, heightOffset, value, kind, colour});
        m_calls.push_back("Number " + std::to_string(characterId) + " " + std::to_string(value) +
                          " " + std::to_string(kind) + " " + std::to_string(colour));
    }
    // Only an answer for the caller. The spawn methods record even when it is false, so lines in
    // m_effects then show that the caller went ahead regardless.
    bool EffectsOn() const override { return m_effectsOn; }
    // The position is left out of the line, so only row and effect id can be compared.
    void SpawnEffectAt(int row, int effectId, const plat::math::Vec3&) override {
        m_effects.push_back("SpawnEffectAt " + std::to_string(row) + " " + std::to_string(effectId));
    }
    void SpawnEffectByNameAt(const char* name, const plat::math::Vec3&) override {
        m_effects.push_back(std::string("SpawnEffectByNameAt ") + name);
    }
    // The first argument and the position are not recorded; the line holds size class, row and
    // effect id.
    void SpawnAreaEffect(uint8_t, const plat::math::Vec3&, uint8_t sizeClass, int row,
                         int effectId) override {
        m_effects.push_back("SpawnAreaEffect " + std::to_string(sizeClass) + " " +
                            std::to_string(row) + " " + std::to_string(effectId));
    }
    void AddMeteorSystem(const plat::math::Vec3&, const plat::math::Vec3&, int32_t row,
                         int32_t spread) override {
        m_effects.push_back("AddMeteorSystem " + std::to_string(row) + " " +
                            std::to_string(spread));
    }
    struct Number {
        uint32_t id;
        plat::math::Vec3 position;
        float height;
        uint16_t value;
        uint8_t kind;
        uint8_t colour;
    };
    std::vector<Number> m_numbers;
    std::vector<std::string> m_effects;
    bool m_effectsOn = true;

    // --- Player actions, combat and party ---
    float GroundHeight(float /*x*/, float /*z*/) override { return m_ground; }
    bool LineOfSightClear(const plat::math::Vec3& /*from*/,
                          const plat::math::Vec3& /*to*/) override {
        return m_sightClear;
    }
    void SendMoveStop() override { m_calls.push_back("SendMoveStop"); }
    uint8_t TacticsZoneKindAt(const plat::math::Vec3& /*point*/) override { return m_zoneKind; }
    void ClearClickAction() override { m_calls.push_back("ClearClickAction"); }
    int32_t WorldMode() override { return m_worldMode; }
    bool ReviveSkillFlag() override { return m_reviveFlag; }
    void StartBattleMusic() override { m_calls.push_back("BattleMusic"); }

    // The same height for every x and z, which makes the ground flat.
    float m_ground = 0.0f;
    // One answer for every pair of points; setting it false blocks every line of sight at once.
    bool m_sightClear = true;
    uint8_t m_zoneKind = 0;
    int32_t m_worldMode = 0;
    bool m_reviveFlag = false;
    // --- end of player actions

    // --- World, monster, weather and chat handlers: recorded in Calls() ---
    void EraseCharacter(uint32_t id) override {
        std::erase_if(m_characters, [id](const auto& c) { return c->Values().objectId == id; });
        if (m_own != nullptr && FindCharacter(id) == nullptr && m_own->Values().objectId == id) {
            m_own = nullptr;
        }
        Log("EraseCharacter " + std::to_string(id));
    }
    void EraseMonster(uint32_t id) override {
        // Destroys the monster, so references to it from AddMonsterWithId or Monster end here. The
        // line below is written even when no monster had the id.
        std::erase_if(m_monsters, [id](const auto& m) { return m->Values().objectId == id; });
        Log("EraseMonster " + std::to_string(id));
    }
    void ClearMonsters() override {
        m_monsters.clear();
        Log("ClearMonsters");
    }
    void PlaySound(const plat::math::Vec3& position, const std::string& name,
                   float range) override {
        // Positions go into one list for named and numbered sounds alike, so the first position
        // belongs to the first "Sound" or "SoundId" line. ClearCalls empties the lines but not
        // this list.
        m_soundPositions.push_back(position);
        Log("Sound " + name + " " + std::to_string(static_cast<int>(range)));
    }
    void PlaySoundId(const plat::math::Vec3& position, uint32_t id, float range) override {
        m_soundPositions.push_back(position);
        Log("SoundId " + std::to_string(id) + " " + std::to_string(static_cast<int>(range)));
    }
    void AnnounceWeather(int32_t intensity) override {
        Log("AnnounceWeather " + std::to_string(intensity));
    }
    void SetWeatherFlags(bool rain, bool snow) override {
        // Rain without snow gives "WeatherFlags rain 1 snow 0".
        Log(std::string("WeatherFlags rain ") + (rain ? "1" : "0") + " snow " + (snow ? "1" : "0"));
    }
    void SetWeatherEffect(int index, bool on) override {
        Log("WeatherEffect " + std::to_string(index) + (on ? " on" : " off"));
    }
    void FadeOutSkyEffect(uint32_t milliseconds) override {
        Log("FadeOutSky " + std::to_string(milliseconds));
    }
    bool FindNpcPlace(uint32_t id, plat::math::Vec3& position, std::string& name) override {
        // On an unknown id both output arguments keep what the caller had in them.
        const auto it = m_npcPlaces.find(id);
        if (it == m_npcPlaces.end()) {
            return false;
        }
        position = it->second.first;
        name = it->second.second;
        return true;
    }
    // NPCs in view: position and table name by id.
    std::map<uint32_t, std::pair<plat::math::Vec3, std::string>> m_npcPlaces;

    const std::vector<std::string>& Calls() const { return m_calls; }
    // Empties the world's own lines only; m_effects, m_numbers, m_shots and the calls of each
    // object stay.
    void ClearCalls() { m_calls.clear(); }
    std::vector<plat::math::Vec3> m_soundPositions;

    std::vector<std::string> m_calls;  // what the world itself was asked, in order

    // --- Players appearing ---
    bool InDungeon() override { return m_dungeon; }
    bool m_dungeon = false;
    // --- Stalls and saved-position moves ---
    void SetStallSign(uint32_t characterId, bool open, const char16_t* title) override {
        // Creates an empty title for a character that had none. A null title keeps the earlier
        // one, so a stall can close without losing its name, while an empty title overwrites it.
        std::u16string& kept = m_stallTitles[characterId];
        if (title != nullptr) {
            kept = title;
        }
        Log("StallSign " + std::to_string(characterId) + (open ? " open" : " closed"));
    }
    void ClearStallTitle(uint32_t characterId) override {
        // Leaves an empty entry behind rather than removing it, so the character still has a key
        // in m_stallTitles.
        m_stallTitles[characterId].clear();
        Log("ClearStallTitle " + std::to_string(characterId));
    }
    void IdleAfterMove(uint32_t characterId) override {
        Log("IdleAfterMove " + std::to_string(characterId));
    }
    // The stall titles the handlers set, by character id.
    std::map<uint32_t, std::u16string> m_stallTitles;

    // --- NPCs and corpses ---
    FakeNpc& AddNpcWithId(uint32_t id) {
        auto npc = std::make_unique<FakeNpc>();
        npc->Values().objectId = id;
        FakeNpc& added = *npc;
        m_npcMap.push_back(std::move(npc));
        return added;
    }
    FakeNpc* Npc(uint32_t id) { return dynamic_cast<FakeNpc*>(FindNpc(id)); }
    size_t NpcCount() const { return m_npcMap.size(); }
    // Corpses have a list of their own, so the same id can name a character in view and a corpse
    // without either hiding the other.
    FakeCharacter* Corpse(uint32_t id) { return dynamic_cast<FakeCharacter*>(FindCorpse(id)); }
    size_t CorpseCount() const { return m_corpses.size(); }

    std::unique_ptr<IWorldNpc> NewNpc() override {
        if (m_failNew) {
            return nullptr;
        }
        return std::make_unique<FakeNpc>();
    }
    IWorldNpc* FindNpc(uint32_t id) override {
        const auto it = std::find_if(m_npcMap.begin(), m_npcMap.end(),
                                     [id](const auto& n) { return n->Values().objectId == id; });
        return it != m_npcMap.end() ? it->get() : nullptr;
    }
    // Follows the rule of AddMonster: null or an id already in use is refused with null, and the
    // NPC passed in is then destroyed.
    IWorldNpc* AddNpc(std::unique_ptr<IWorldNpc> npc) override {
        if (npc == nullptr || FindNpc(npc->Values().objectId) != nullptr) {
            return nullptr;
        }
        m_npcMap.push_back(std::move(npc));
        return m_npcMap.back().get();
    }
    void EraseNpc(uint32_t id) override {
        std::erase_if(m_npcMap, [id](const auto& n) { return n->Values().objectId == id; });
        Log("EraseNpc " + std::to_string(id));
    }
    IWorldCharacter* FindCorpse(uint32_t id) override {
        const auto it = std::find_if(m_corpses.begin(), m_corpses.end(),
                                     [id](const auto& c) { return c->Values().objectId == id; });
        return it != m_corpses.end() ? it->get() : nullptr;
    }
    // The id is compared with other corpses only, so a character in view with the same id does not
    // prevent the add.
    IWorldCharacter* AddCorpse(std::unique_ptr<IWorldCharacter> corpse) override {
        if (corpse == nullptr || FindCorpse(corpse->Values().objectId) != nullptr) {
            return nullptr;
        }
        m_corpses.push_back(std::move(corpse));
        return m_corpses.back().get();
    }
    void EraseCorpse(uint32_t id) override {
        // Ends every reference to the corpse. The line is written even if nothing matched.
        std::erase_if(m_corpses, [id](const auto& c) { return c->Values().objectId == id; });
        Log("EraseCorpse " + std::to_string(id));
    }
    std::vector<std::unique_ptr<IWorldNpc>> m_npcMap;
    std::vector<std::unique_ptr<IWorldCharacter>> m_corpses;

    // --- Combat: ranged shots and cast effects ---
    void FireShot(const PROJECTILE_SHOT& shot) override {
        // The whole shot is kept for checks the line does not cover. Its effectName is still the
        // caller's pointer; only the line holds a copy of the text.
        m_shots.push_back(shot);
        // Type 1, row 20, hit row 21 and count 3 give "FireShot 1 20 21 x3", with the effect name
        // at the end when there is one.
        m_effects.push_back("FireShot " + std::to_string(shot.type) + " " +
                            std::to_string(shot.row) + " " + std::to_string(shot.hitRow) + " x" +
                            std::to_string(shot.count) +
                            (shot.effectName != nullptr ? std::string(" ") + shot.effectName : ""));
    }
    void SpawnEffectAtSpeed(int row, int effectId, const plat::math::Vec3&,
                            uint8_t speedClass) override {
        // Starts like the line of SpawnEffectAt and adds the speed class, as in "SpawnEffectAt 5 2
        // speed 3", so a test can tell the two requests apart.
        m_effects.push_back("SpawnEffectAt " + std::to_string(row) + " " +
                            std::to_string(effectId) + " speed " + std::to_string(speedClass));
    }
    void SpawnEffectByNameAtSpeed(const char* name, const plat::math::Vec3&,
                                  uint8_t speedClass) override {
        m_effects.push_back(std::string("SpawnEffectByNameAt ") + name + " speed " +
                            std::to_string(speedClass));
    }
    std::vector<PROJECTILE_SHOT> m_shots;

    // --- The revive option ---
    void SetReviveSkillFlag() override { m_reviveFlag = true; }

    // --- Items in play: ground items by id, look changes and file effects recorded ---
    bool HasGroundItem(uint32_t id) override { return m_groundItems.count(id) != 0; }
    void AddGroundItem(const GROUND_ITEM_DROP& drop) override {
        // A second drop with the same id replaces the first, though both are logged.
        m_groundItems[drop.objectId] = drop;
        Log("AddGroundItem " + std::to_string(drop.objectId));
    }
    void RemoveGroundItem(uint32_t id) override {
        m_groundItems.erase(id);
        Log("RemoveGroundItem " + std::to_string(id));
    }
    bool TownFlag() override { return m_townFlag; }
    void SpawnFileEffectAt(const char* file, int row, IWorldCharacter& at) override {
        // Names the character by its id, which is read now; the line does not follow later
        // changes.
        m_effects.push_back(std::string("SpawnFileEffectAt ") + file + " " +
                            std::to_string(row) + " " + std::to_string(at.Values().objectId));
    }
    // "Look <id> <step> <value> <model> <type>:<typeId>"; LookModel answers from m_lookModels.
    void ChangeLook(IWorldCharacter& character, const LOOK_CHANGE& change) override {
        const uint32_t id = character.Values().objectId;
        Log("Look " + std::to_string(id) + " " + std::to_string(static_cast<int>(change.step)) +
            " " + std::to_string(change.value) + " " + std::to_string(change.model) + " " +
            std::to_string(change.type) + ":" + std::to_string(change.typeId));
        // Creates an entry for the character even when the step below changes no weapon. LookModel
        // still answers -1 then, as the part itself is missing.
        auto& models = m_lookModels[id];
        // Only the four weapon steps change what LookModel answers. Replacing weapon 1 with model
        // 12 makes it return 12 for that part, and deleting the weapon brings it back to -1. Other
        // steps are visible in the log line alone.
        switch (change.step) {
            case LOOK_STEP::DeleteWeapon1:
                models[static_cast<int>(LOOK_PART::Weapon1)] = -1;
                break;
            case LOOK_STEP::DeleteWeapon2:
                models[static_cast<int>(LOOK_PART::Weapon2)] = -1;
                break;
            case LOOK_STEP::ReplaceWeapon1:
                models[static_cast<int>(LOOK_PART::Weapon1)] = change.model;
                break;
            case LOOK_STEP::ReplaceWeapon2:
                models[static_cast<int>(LOOK_PART::Weapon2)] = change.model;
                break;
            default:
                break;
        }
    }
    // Answers -1 for a character without changes, for a part never set and for a deleted weapon,
    // so a test cannot tell these apart here. It uses find, so asking creates no entry.
    int32_t LookModel(IWorldCharacter& character, LOOK_PART part) override {
        const auto it = m_lookModels.find(character.Values().objectId);
        if (it == m_lookModels.end()) {
            return -1;
        }
        const auto model = it->second.find(static_cast<int>(part));
        return model != it->second.end() ? model->second : -1;
    }
    std::map<uint32_t, GROUND_ITEM_DROP> m_groundItems;
    std::map<uint32_t, std::map<int, int32_t>> m_lookModels;
    // Can be set by a test before the run or raised by SetTownFlag; no method here lowers it
    // again.
    bool m_townFlag = false;

private:
    void Log(std::string call) { m_calls.push_back(std::move(call)); }
    std::vector<std::unique_ptr<IWorldCharacter>> m_characters;
    std::vector<std::unique_ptr<IWorldMonster>> m_monsters;
    IWorldCharacter* m_own = nullptr;

public:
    // --- Further combat results, monster attacks and active effects: recorded in m_effects ---
    void SetKillerKind(uint32_t characterId, uint8_t kind) override {
        // Leaves no line; the map holds the last kind given for each character.
        m_killerKinds[characterId] = kind;
    }
    void StoreDoublePendingHit(uint32_t casterId, const DOUBLE_PENDING_HIT& hit) override {
        // Kept in order and without a line, so several hits of the same caster all remain.
        m_doubleHits.emplace_back(casterId, hit);
    }
    void LightFlash(const plat::math::Vec3&) override { m_effects.push_back("LightFlash"); }
    void QueueDelayedHit(uint8_t kind, uint32_t attackerId, uint32_t targetId, uint16_t skillId,
                         uint16_t hp, uint16_t sp, uint16_t mp, uint32_t delayMs) override {
        // Recorded at once and never carried out; the delay is just the last number of the line.
        // Hp, sp and mp are joined by slashes as in "10/0/0".
        m_effects.push_back("QueueDelayedHit " + std::to_string(kind) + " " +
                            std::to_string(attackerId) + " " + std::to_string(targetId) + " " +
                            std::to_string(skillId) + " " + std::to_string(hp) + "/" +
                            std::to_string(sp) + "/" + std::to_string(mp) + " " +
                            std::to_string(delayMs));
    }
    void AttachMonsterEffectByName(uint32_t monsterId, const char* name, int effectId) override {
        m_effects.push_back("AttachMonsterEffectByName " + std::to_string(monsterId) + " " + name +
                            " " + std::to_string(effectId));
    }
    bool MonsterModelLoaded(uint32_t monsterId) override {
        // Every id counts as loaded unless the test lists it in m_unloadedModels, even an id no
        // monster has.
        return m_unloadedModels.count(monsterId) == 0;
    }
    bool MonsterHasMotion(uint32_t monsterId, int32_t slot) override {
        const auto it = m_motionSlots.find(monsterId);
        // The stored number is a count of slots: 3 allows slots 0 to 2 and refuses 3. A monster
        // without an entry has every slot.
        return it == m_motionSlots.end() || slot < it->second;
    }
    bool GetPopUpBody(uint32_t characterId, POPUP_BODY& body) override {
        // Succeeds only for characters the test gave a body; otherwise the caller's body is left
        // unchanged.
        const auto it = m_popUpBodies.find(characterId);
        if (it == m_popUpBodies.end()) {
            return false;
        }
        body = it->second;
        return true;
    }
    // The fake screen: x and y of the point as they are, plus the offset.
    plat::math::Vec3 ProjectTowardEye(const plat::math::Vec3& point) override {
        m_projected.push_back(point);
        // With the default offset the point (10, 20, 30) becomes (110, 220, 0.5). The point's z
        // and the offset's z are not used, so depth is the same for everything.
        return {point.x + m_screenOffset.x, point.y + m_screenOffset.y, 0.5f};
    }
    std::map<uint32_t, uint8_t> m_killerKinds;
    std::vector<std::pair<uint32_t, DOUBLE_PENDING_HIT>> m_doubleHits;
    std::set<uint32_t> m_unloadedModels;
    std::map<uint32_t, int32_t> m_motionSlots;  // monsters with fewer motion slots than all
    std::map<uint32_t, POPUP_BODY> m_popUpBodies;
    std::vector<plat::math::Vec3> m_projected;
    plat::math::Vec3 m_screenOffset{100.0f, 200.0f, 0.0f};

    // --- Players in view: the town flag a nonzero appear value raises ---
    void SetTownFlag() override { m_townFlag = true; }
};

}  // namespace velmor::test
