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
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "state/world_link.h"
#include "tables/datafile/item_info.h"

namespace velmor::test {

class FakeCharacter : public IWorldCharacter {
public:
    CHARACTER_VALUES& Values() override { return m_values; }
    const CHARACTER_VALUES& Values() const { return m_values; }

    void ApplyAppearance() override { Log("ApplyAppearance"); }
    void EndTransform() override { Log("EndTransform"); }
    void ClearDisguise() override { Log("ClearDisguise"); }
    void DropTransformModel() override { Log("DropTransformModel"); }
    void SetDisguise(int kind) override { Log("SetDisguise " + std::to_string(kind)); }
    void BeginTransform(const ITEM_INFO& item, int flag) override {
        Log("BeginTransform " + std::to_string(item.itemtype) + ":" +
            std::to_string(item.itemtypeid) + " " + std::to_string(flag));
    }
    void BeginMonsterTransform(int listIndex, uint32_t monsterId) override {
        Log("BeginMonsterTransform " + std::to_string(listIndex) + " " + std::to_string(monsterId));
    }
    void RemoveEffectsOfRow(int row) override { Log("RemoveEffectsOfRow " + std::to_string(row)); }
    void AttachEffect(int row, int effectId, float /*height*/) override {
        Log("AttachEffect " + std::to_string(row) + " " + std::to_string(effectId));
    }
    void MapEffectRow(int from, int to) override {
        m_rowMap.try_emplace(from, to);
        Log("MapEffectRow " + std::to_string(from) + " " + std::to_string(to));
    }

    // --- World, monster and chat handlers ---
    void SayText(const char16_t* text) override {
        std::string narrow;
        for (const char16_t* c = text; *c != 0; ++c) {
            narrow += *c < 0x80 ? static_cast<char>(*c) : '?';
        }
        Log("Say " + narrow);
    }
    bool BeginReportedDeath() override {
        Log("StartDeath");
        return false;
    }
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

    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    const std::map<int, int>& RowMap() const { return m_rowMap; }

private:
    void Log(std::string call) { m_calls.push_back(std::move(call)); }

    CHARACTER_VALUES m_values;
    std::vector<std::string> m_calls;
    std::map<int, int> m_rowMap;
};

// A monster of the monster map that records what is asked of it.
class FakeMonster : public IWorldMonster {
public:
    MONSTER_VALUES& Values() override { return m_values; }
    const MONSTER_VALUES& Values() const { return m_values; }

    void LoadType(uint16_t id) override {
        m_values.monsterId = id;
        Log("LoadType " + std::to_string(id));
    }
    void RequestMotion(int32_t next) override { Log("RequestMotion " + std::to_string(next)); }
    void AttachEffect(int row, int effectId, int forever) override {
        Log("AttachEffect " + std::to_string(row) + " " + std::to_string(effectId) + " " +
            std::to_string(forever));
    }
    void ApplyPendingHit() override {
        if (m_values.hitPending != 0) {
            m_values.hitPending = 0;
            Log("ApplyPendingHit");
        }
    }
    void StartDeathMotion() override {
        m_values.action = 4;
        Log("StartDeathMotion");
    }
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
        return m_soundBase != 0 ? m_soundBase + static_cast<uint32_t>(variant) : 0;
    }
    void PlayAttackEffect(int variant) override {
        Log("PlayAttackEffect " + std::to_string(variant));
    }
    uint32_t m_soundBase = 0;  // 0: a model without sounds

    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    const MONSTER_INFO* m_info = nullptr;  // borrowed; null: no table row

private:
    void Log(std::string call) { m_calls.push_back(std::move(call)); }

    MONSTER_VALUES m_values;
    std::vector<std::string> m_calls;
};

class FakeWorld : public IWorldView {
public:
    FakeWorld() { SetWorldView(this); }
    ~FakeWorld() override {
        if (GetWorldView() == this) {
            SetWorldView(nullptr);
        }
    }
    FakeWorld(const FakeWorld&) = delete;
    FakeWorld& operator=(const FakeWorld&) = delete;

    // A character in view.
    FakeCharacter& Add(uint32_t id, uint8_t faction = 0) {
        auto character = std::make_unique<FakeCharacter>();
        character->Values().kind = kCharacterKindPlayer;
        character->Values().objectId = id;
        character->Values().country = faction;
        FakeCharacter& added = *character;
        m_characters.push_back(std::move(character));
        return added;
    }
    // A character in view that is also the own player.
    FakeCharacter& AddOwn(uint32_t id, uint8_t faction = 0) {
        FakeCharacter& own = Add(id, faction);
        own.Values().ownPlayer = 1;
        m_own = &own;
        return own;
    }
    FakeCharacter* Character(uint32_t id) {
        return dynamic_cast<FakeCharacter*>(FindCharacter(id));
    }
    FakeCharacter* Own() { return dynamic_cast<FakeCharacter*>(m_own); }
    size_t Count() const { return m_characters.size(); }

    bool m_failNew = false;
    CHARACTER_VALUES m_newValues;  // what a new character starts with
    int m_made = 0;
    uint8_t m_zoneMovePending = 0;

    std::unique_ptr<IWorldCharacter> NewCharacter() override {
        if (m_failNew) {
            return nullptr;
        }
        ++m_made;
        auto made = std::make_unique<FakeCharacter>();
        made->Values() = m_newValues;
        return made;
    }
    IWorldCharacter* FindCharacter(uint32_t id) override {
        const auto it = std::find_if(m_characters.begin(), m_characters.end(),
                                     [id](const auto& c) { return c->Values().objectId == id; });
        return it != m_characters.end() ? it->get() : nullptr;
    }
    IWorldCharacter* OwnPlayer() override { return m_own; }
    void SetOwnPlayer(IWorldCharacter* character) override { m_own = character; }
    void AddCharacter(std::unique_ptr<IWorldCharacter> character) override {
        m_characters.push_back(std::move(character));
    }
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

    // --- World, monster, weather and chat handlers: recorded in Calls() ---
    void EraseCharacter(uint32_t id) override {
        std::erase_if(m_characters, [id](const auto& c) { return c->Values().objectId == id; });
        if (m_own != nullptr && FindCharacter(id) == nullptr && m_own->Values().objectId == id) {
            m_own = nullptr;
        }
        Log("EraseCharacter " + std::to_string(id));
    }
    void EraseMonster(uint32_t id) override {
        std::erase_if(m_monsters, [id](const auto& m) { return m->Values().objectId == id; });
        Log("EraseMonster " + std::to_string(id));
    }
    void ClearMonsters() override {
        m_monsters.clear();
        Log("ClearMonsters");
    }
    float GroundHeight(float /*x*/, float /*z*/) override { return m_groundHeight; }
    void AddHitNumber(uint32_t characterId, const plat::math::Vec3& /*position*/, float /*height*/,
                      uint16_t value, uint8_t kind, uint8_t colour) override {
        Log("Number " + std::to_string(characterId) + " " + std::to_string(value) + " " +
            std::to_string(kind) + " " + std::to_string(colour));
    }
    void PlaySound(const plat::math::Vec3& position, const std::string& name,
                   float range) override {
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
        Log(std::string("WeatherFlags rain ") + (rain ? "1" : "0") + " snow " + (snow ? "1" : "0"));
    }
    void SetWeatherEffect(int index, bool on) override {
        Log("WeatherEffect " + std::to_string(index) + (on ? " on" : " off"));
    }
    void FadeOutSkyEffect(uint32_t milliseconds) override {
        Log("FadeOutSky " + std::to_string(milliseconds));
    }
    void SendMoveStop() override { Log("SendMoveStop"); }
    bool FindNpcPlace(uint32_t id, plat::math::Vec3& position, std::string& name) override {
        const auto it = m_npcs.find(id);
        if (it == m_npcs.end()) {
            return false;
        }
        position = it->second.first;
        name = it->second.second;
        return true;
    }
    // NPCs in view: position and table name by id.
    std::map<uint32_t, std::pair<plat::math::Vec3, std::string>> m_npcs;

    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    float m_groundHeight = 0.0f;
    std::vector<plat::math::Vec3> m_soundPositions;

private:
    void Log(std::string call) { m_calls.push_back(std::move(call)); }
    std::vector<std::string> m_calls;
    std::vector<std::unique_ptr<IWorldCharacter>> m_characters;
    std::vector<std::unique_ptr<IWorldMonster>> m_monsters;
    IWorldCharacter* m_own = nullptr;
};

}  // namespace velmor::test
