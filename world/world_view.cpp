/*
 * Carries the game state's requests over to the world: calls on the IWorldView interface become
 * calls on g_WorldMgr, the sound manager, the settings and the render device. The view class holds
 * no data of its own, so its answers come from those globals at the moment of the call. Objects
 * enter the world in two steps: a New method makes one, and an Add method takes it back, casts it
 * to its concrete class and gives it to the manager. From then on they are reached by id, and a
 * lookup that finds nothing ends in null, false or no action.
 */
#include "world/world_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>

#include "app/settings/settings.h"
#include "app/render/render_device.h"
#include "app/sound/sound_manager.h"
#include "platform/core/clock.h"
#include "world/world_input.h"
#include "world/world_mgr.h"
#include "state/item_use.h"
#include "state/game_data.h"
#include "world/entity/character.h"
#include "world/entity/item.h"

namespace {

// Effects the handlers start stand upright, face the world's z axis and play at the plain speed
// unless they say otherwise; the short projectile request is one plain shot, fired at once.
constexpr plat::math::Vec3 kFacing{0.0f, 0.0f, 1.0f};
constexpr plat::math::Vec3 kUp{0.0f, 1.0f, 0.0f};
// The speed class sent by the spawn methods that take none; the AtSpeed variants pass on the
// caller's value instead.
constexpr uint8_t kSpeedClassPlain = 5;
constexpr uint8_t kFireNow = 0;

// Pointers from the Find methods are borrowed, because the Add methods pass ownership to the
// manager. Callers must not delete them or hold on to them past an Erase for the same id.
class CWorldManagerView final : public IWorldView {
public:
    std::unique_ptr<IWorldCharacter> NewCharacter() override {
        return std::make_unique<CCharacter>();
    }
    IWorldCharacter* FindCharacter(uint32_t id) override { return g_WorldMgr.FindCharacter(id); }
    IWorldCharacter* OwnPlayer() override { return g_WorldMgr.myCharacter; }
    // A null pointer or an object of another class fails the cast and leaves the world without an
    // own player. The cell is a plain pointer: setting it neither adds the character to the map
    // nor takes ownership, so AddCharacter is still needed for that.
    void SetOwnPlayer(IWorldCharacter* character) override {
        g_WorldMgr.myCharacter = dynamic_cast<CCharacter*>(character);
    }
    void AddCharacter(std::unique_ptr<IWorldCharacter> character) override {
        // The cast is tried while the parameter still owns the object, so on failure the
        // unique_ptr destroys it at the return.
        auto* made = dynamic_cast<CCharacter*>(character.get());
        if (made == nullptr) {
            return;  // not one of ours: dropped
        }
        // Ownership moves from an interface pointer to a CCharacter pointer. The old owner lets go
        // before the new one wraps the same address, so two owners never hold it at once.
        character.release();
        // After a null result, made serves only as an address to compare; the object behind it
        // must not be touched.
        if (g_WorldMgr.AddCharacter(std::unique_ptr<CCharacter>(made)) == nullptr &&
            g_WorldMgr.myCharacter == made) {
            // Its id was taken and the newcomer is gone: no own player points at it.
            g_WorldMgr.myCharacter = nullptr;
        }
    }
    void ForEachCharacter(const std::function<void(IWorldCharacter&)>& visit) override {
        // The walk runs over the live map, so the visitor should not add or erase characters while
        // it is under way. Empty entries are skipped, which lets the visitor take a reference.
        for (auto& [id, character] : g_WorldMgr.characters) {
            if (character != nullptr) {
                visit(*character);
            }
        }
    }
    void SetZoneMovePending(uint8_t pending) override { g_WorldMgr.zoneMovePending = pending; }

    std::unique_ptr<IWorldMonster> NewMonster() override { return std::make_unique<CMonster>(); }
    IWorldMonster* FindMonster(uint32_t id) override { return g_WorldMgr.FindMonster(id); }
    // Returns the manager's answer rather than the pointer that came in. A caller should go on
    // with the returned pointer and check it for null, since ownership of its own object has been
    // given away.
    IWorldMonster* AddMonster(std::unique_ptr<IWorldMonster> monster) override {
        auto* made = dynamic_cast<CMonster*>(monster.get());
        if (made == nullptr) {
            return nullptr;  // not one of ours: dropped
        }
        monster.release();
        return g_WorldMgr.AddMonster(std::unique_ptr<CMonster>(made));
    }
    void ForEachMonster(const std::function<void(IWorldMonster&)>& visit) override {
        for (auto& [id, monster] : g_WorldMgr.monsters) {
            if (monster != nullptr) {
                visit(*monster);
            }
        }
    }

    // The quests.
    bool FindNpcByType(uint8_t type, uint16_t typeId, uint32_t& objectId) override {
        // objectId is written only on a match; after false the caller's variable still holds its
        // earlier value.
        const CNpc* npc = g_WorldMgr.FindNpcByType(type, typeId);
        if (npc == nullptr) {
            return false;
        }
        objectId = npc->objectId;
        return true;
    }
    void RefreshNpcQuestMarks() override { g_WorldMgr.RefreshNpcQuestMarks(); }
    void PlayOwnLevelUp() override {
        // There may be no own player, for instance after EraseCharacter has removed it; then
        // nothing is played.
        if (g_WorldMgr.myCharacter != nullptr) {
            g_WorldMgr.myCharacter->PlayLevelUp();
        }
    }

    // Combat: the numbers, effects and projectiles of combat results.
    void AddHitRender(uint32_t characterId, const plat::math::Vec3& position, float heightOffset,
                      uint16_t value, uint8_t kind, uint8_t colour) override {
        g_WorldMgr.AddHitRender(characterId, position, heightOffset, value, kind, colour);
    }
    bool EffectsOn() const override { return g_Settings.ADVANCED.EFFECTS != 0; }
    void SpawnEffectAt(int row, int effectId, const plat::math::Vec3& position) override {
        g_WorldMgr.SpawnEffectAt(row, effectId, position, kFacing, kUp, kSpeedClassPlain);
    }
    void SpawnEffectByNameAt(const char* name, const plat::math::Vec3& position) override {
        g_WorldMgr.SpawnEffectByNameAt(name, 0, position, kFacing, kUp, kSpeedClassPlain);
    }
    void SpawnAreaEffect(uint8_t ownCountry, const plat::math::Vec3& point, uint8_t sizeClass,
                         int row, int effectId) override {
        // Only x and z go on; the point's height is dropped. The size class is passed as a float,
        // so class 3 becomes 3.0.
        g_WorldMgr.SpawnAreaEffect(ownCountry, point.x, point.z, static_cast<float>(sizeClass),
                                   row, effectId);
    }
    void AddMeteorSystem(const plat::math::Vec3& from, const plat::math::Vec3& to, int32_t row,
                         int32_t spread) override {
        g_WorldMgr.AddMeteorSystem(from, to, row, spread);
    }

    // --- Player actions, combat and party (state/handlers/actions*.cpp, party*.cpp) ---
    float GroundHeight(float x, float z) override { return g_WorldMgr.GetGroundHeight(x, z); }
    bool LineOfSightClear(const plat::math::Vec3& from, const plat::math::Vec3& to) override {
        return g_WorldMgr.CheckLineOfSight(from.x, from.y, from.z, to.x, to.y, to.z) != 0;
    }
    void SendMoveStop() override { g_WorldMgr.SendMoveStop(); }
    // The manager fills kind through a reference, and it counts only when the call returns
    // nonzero. A result of 0 therefore covers both a point outside the zones and a zone whose kind
    // is 0.
    uint8_t TacticsZoneKindAt(const plat::math::Vec3& point) override {
        uint8_t kind = 0;
        uint8_t extra = 0;
        return g_WorldMgr.GetTacticsZoneAt(point, kind, extra) != 0 ? kind : 0;
    }
    // The auto action a second click starts, and the own player's armed flag.
    void ClearClickAction() override {
        // The action is a global and is cleared even without an own player; the armed flag lives
        // on the character and needs one.
        g_nAutoAction = 0;
        if (g_WorldMgr.myCharacter != nullptr) {
            g_WorldMgr.myCharacter->autoActionArmed = 0;
        }
    }
    int32_t WorldMode() override { return g_WorldMgr.worldMode; }
    bool ReviveSkillFlag() override { return g_WorldMgr.reviveSkillFlag != 0; }
    void StartBattleMusic() override { g_SoundManager.PlayBattleBgm(); }

    // --- World, monster, NPC, corpse, weather and chat handlers ---
    void EraseCharacter(uint32_t id) override {
        CCharacter* character = g_WorldMgr.FindCharacter(id);
        if (character == nullptr) {
            return;
        }
        // The own-player cell is cleared before the map entry goes, so it can't be left pointing
        // at a destroyed character.
        if (g_WorldMgr.myCharacter == character) {
            g_WorldMgr.myCharacter = nullptr;
        }
        g_WorldMgr.characters.Erase(id);
    }
    void EraseMonster(uint32_t id) override { g_WorldMgr.monsters.Erase(id); }
    void ClearMonsters() override { g_WorldMgr.monsters.RemoveAll(); }
    void PlaySound(const plat::math::Vec3& position, const std::string& name,
                   float range) override {
        g_SoundManager.PlaySound(plat::SoundVector{position.x, position.y, position.z}, name,
                                 range);
    }
    // The id packs two numbers: the upper 16 bits go first and the lower 16 bits last. For example
    // 0x00030012 is passed as 3 and 18.
    void PlaySoundId(const plat::math::Vec3& position, uint32_t id, float range) override {
        g_SoundManager.PlaySoundById(plat::SoundVector{position.x, position.y, position.z},
                                     id >> 16, range, id & 0xFFFFu);
    }
    void AnnounceWeather(int32_t intensity) override {
        // There is one announcement record, so a new call overwrites the one before it and starts
        // it over, with state 0 and the present time.
        CWorldMgr::SWeatherAnnouncement& announcement = g_WorldMgr.weatherAnnouncement;
        announcement.flag = 1;
        announcement.time = plat::Milliseconds();
        announcement.intensity = intensity;
        announcement.state = 0;
    }
    void SetWeatherFlags(bool rain, bool snow) override {
        // The sky can be absent, and then the two flags are not stored anywhere. The rain sound
        // does not depend on it and is started either way.
        if (g_WorldMgr.sky) {
            g_WorldMgr.sky->m_Rain.m_bActive = rain ? 1 : 0;
            g_WorldMgr.sky->m_Snow.m_bActive = snow ? 1 : 0;
        }
        if (rain) {
            g_SoundManager.PlayRain();
        }
    }
    void SetWeatherEffect(int index, bool on) override {
        // The index must lie in 0 to kWeatherEffects - 1; others are ignored. The leading :: is
        // needed because this method hides the free function of the same name.
        if (index >= 0 && index < CWorldMgr::kWeatherEffects) {
            ::SetWeatherEffect(g_WorldMgr, index, on);
        }
    }
    void FadeOutSkyEffect(uint32_t milliseconds) override {
        g_WorldMgr.FadeOutSkyEffect(milliseconds);
    }
    bool FindNpcPlace(uint32_t id, plat::math::Vec3& position, std::string& name) override {
        // On a miss, position and name keep what the caller had in them.
        const CNpc* npc = g_WorldMgr.FindNpc(id);
        if (npc == nullptr) {
            return false;
        }
        position = npc->position;
        // The name is a fixed char array that may be filled to its last byte. strnlen stops at the
        // array's size, so the copy does not depend on a terminating zero.
        name.assign(npc->name, strnlen(npc->name, sizeof npc->name));
        return true;
    }

    // --- Players appearing ---
    bool InDungeon() override { return g_WorldMgr.isDungeon != 0; }

    // --- Stalls and saved-position moves ---
    void SetStallSign(uint32_t characterId, bool open, const char16_t* title) override {
        CCharacter* character = g_WorldMgr.FindCharacter(characterId);
        if (character == nullptr) {
            return;
        }
        character->shopOpen = open ? 1 : 0;
        // A null title means no change: the sign opens or closes and the earlier title stays.
        // ClearStallTitle is the way to empty it.
        if (title != nullptr) {
            character->SetShopTitle(title);
        }
    }
    void ClearStallTitle(uint32_t characterId) override {
        if (CCharacter* character = g_WorldMgr.FindCharacter(characterId)) {
            // The whole array is zeroed, not just its first character, so no part of the old title
            // remains. shopOpen is left as it is.
            std::fill(std::begin(character->shopTitle), std::end(character->shopTitle), u'\0');
        }
    }
    void IdleAfterMove(uint32_t characterId) override {
        constexpr int32_t kRideIdle = 6;
        CCharacter* character = g_WorldMgr.FindCharacter(characterId);
        if (character == nullptr) {
            return;
        }
        // A rider's own motion is left alone: the request goes to the ride, with the ride's idle
        // motion number 6 rather than the character's 0.
        if (CMonster* ride = character->rideModel) {
            ride->RequestMotion(kRideIdle);  // not while it idles already or a blend waits
            return;
        }
        // Motion 0 is the character's idle. If it already runs, or another change is waiting,
        // nothing is written, so a pending motion is not replaced by idle.
        if (character->motion == 0 || character->motionPending != 0) {
            return;
        }
        // These three fields together form the request: the target motion, a blend starting from
        // 0, and the pending flag that marks them as waiting.
        character->nextMotion = 0;
        character->motionBlend = 0.0f;
        character->motionPending = 1;
    }

    // --- NPCs and corpses ---
    std::unique_ptr<IWorldNpc> NewNpc() override { return std::make_unique<CNpc>(); }
    IWorldNpc* FindNpc(uint32_t id) override { return g_WorldMgr.FindNpc(id); }
    IWorldNpc* AddNpc(std::unique_ptr<IWorldNpc> npc) override {
        auto* made = dynamic_cast<CNpc*>(npc.get());
        if (made == nullptr) {
            return nullptr;  // not one of ours: dropped
        }
        npc.release();
        return g_WorldMgr.AddNpc(std::unique_ptr<CNpc>(made));
    }
    void EraseNpc(uint32_t id) override { g_WorldMgr.npcs.Erase(id); }
    IWorldCharacter* FindCorpse(uint32_t id) override { return g_WorldMgr.FindCorpse(id); }
    // A corpse is a CCharacter as well, but it is kept in a map of its own. EraseCharacter and
    // EraseCorpse therefore act on different entries even when given the same id.
    IWorldCharacter* AddCorpse(std::unique_ptr<IWorldCharacter> corpse) override {
        auto* made = dynamic_cast<CCharacter*>(corpse.get());
        if (made == nullptr) {
            return nullptr;  // not one of ours: dropped
        }
        corpse.release();
        return g_WorldMgr.AddCorpse(std::unique_ptr<CCharacter>(made));
    }
    void EraseCorpse(uint32_t id) override { g_WorldMgr.corpses.Erase(id); }

    // --- Combat: ranged shots and cast effects ---
    void FireShot(const PROJECTILE_SHOT& shot) override {
        // The effect's name decides the route. With a name the shot goes out as a single named
        // projectile and row and hitRow are not used; without one those two rows describe the
        // volley. Both routes carry the same hit values, target and count.
        if (shot.effectName != nullptr) {
            g_WorldMgr.FireProjectile("", shot.effectName, shot.skillId, shot.level, shot.start,
                                      shot.type, shot.result, shot.attackerId, shot.onCharacter,
                                      shot.targetId, shot.hp, shot.sp, shot.mp, kFireNow,
                                      shot.count, 0);
            return;
        }
        g_WorldMgr.FireProjectileVolley(shot.start, shot.row, shot.hitRow, shot.skillId, shot.level,
                                        shot.type, shot.result, shot.attackerId, shot.onCharacter,
                                        shot.targetId, shot.hp, shot.sp, shot.mp, kFireNow,
                                        shot.count);
    }
    // Uses the same facing and up axis as SpawnEffectAt and differs only in the speed class;
    // passing 5 makes the identical request.
    void SpawnEffectAtSpeed(int row, int effectId, const plat::math::Vec3& position,
                            uint8_t speedClass) override {
        g_WorldMgr.SpawnEffectAt(row, effectId, position, kFacing, kUp, speedClass);
    }
    void SpawnEffectByNameAtSpeed(const char* name, const plat::math::Vec3& position,
                                  uint8_t speedClass) override {
        g_WorldMgr.SpawnEffectByNameAt(name, 0, position, kFacing, kUp, speedClass);
    }

    // --- The revive option ---
    void SetReviveSkillFlag() override { g_WorldMgr.reviveSkillFlag = 1; }

    // --- Items in play: ground items, equipment looks, town items and flare bombs ---
    bool HasGroundItem(uint32_t id) override { return g_WorldMgr.FindItem(id) != nullptr; }
    void AddGroundItem(const GROUND_ITEM_DROP& drop) override {
        // The one item with a model of its own on the ground.
        auto item = drop.type == 44 && drop.typeId == 246
                        ? std::make_unique<CItem>(drop.type, drop.typeId)
                        : std::make_unique<CItem>();
        // type and typeId are set here for both constructors, since the default one was not given
        // them.
        item->objectId = drop.objectId;
        item->ownerId = drop.ownerId;
        item->expireTime = drop.expireTime;
        item->type = drop.type;
        item->typeId = drop.typeId;
        item->position = {drop.position[0], drop.position[1], drop.position[2]};
        item->fromEffect = drop.dropKind == 4 ? 1 : 0;
        // item is empty after the move, so later changes have to go through the returned pointer,
        // which is null if the manager did not keep the item.
        CItem* added = g_WorldMgr.AddItem(std::move(item), drop.dropKind);
        // Indexed by dropKind, so the order matters: kind 1 gives 0.1 and kind 4, the one that
        // also sets fromEffect, gives 1.5. A kind of 5 or more is outside the table and leaves
        // dropDelay as AddItem left it.
        static constexpr float kDropHeights[] = {0.0f, 0.1f, 1.0f, 2.0f, 1.5f};
        if (added != nullptr && drop.dropKind < std::size(kDropHeights)) {
            added->dropDelay = kDropHeights[drop.dropKind];
        }
    }
    void RemoveGroundItem(uint32_t id) override {
        // An item can have entries under its id in three maps. All three are cleared together, so
        // that no effect or focus entry outlives the item.
        g_WorldMgr.keyedEffects.Erase(id);
        g_WorldMgr.epicFocus.Erase(id);
        g_WorldMgr.items.Erase(id);
    }
    bool TownFlag() override { return g_WorldMgr.townFlag != 0; }
    void SpawnFileEffectAt(const char* /*file*/, int row, IWorldCharacter& at) override {
        // Unlike the other spawns, this one faces the character's own direction. Position and
        // direction are copied at the call, so the request holds where the character stood at that
        // moment.
        const CHARACTER_VALUES& v = at.Values();
        const plat::math::Vec3 position{v.position[0], v.position[1], v.position[2]};
        const plat::math::Vec3 facing{v.direction[0], v.direction[1], v.direction[2]};
        g_WorldMgr.SpawnEffectAt(row, 0, position, facing, kUp, kSpeedClassPlain);
    }
    void ChangeLook(IWorldCharacter& character, const LOOK_CHANGE& change) override {
        auto* c = dynamic_cast<CCharacter*>(&character);
        if (c != nullptr) {
            ApplyLookChange(*c, change);
        }
    }
    // Gives the model number now shown for a part, or -1 for an object that is not a CCharacter or
    // for an empty hand. It reads the same partIds and weapons that ApplyLookChange writes, so it
    // reflects earlier changes.
    int32_t LookModel(IWorldCharacter& character, LOOK_PART part) override {
        const auto* c = dynamic_cast<const CCharacter*>(&character);
        if (c == nullptr) {
            return -1;
        }
        switch (part) {
            case LOOK_PART::Head:
                return c->partIds[5];
            case LOOK_PART::Weapon1:
            case LOOK_PART::Weapon2: {
                const CItem* weapon = c->weapons[part == LOOK_PART::Weapon1 ? 0 : 1];
                return weapon != nullptr ? weapon->modelIndex : -1;
            }
            default:
                // Body parts are counted from Body0, so Body0 reads partIds[0] and the part after
                // it partIds[1]. This relies on the body values being consecutive in the enum, and
                // a new LOOK_PART that is no body part needs a case of its own.
                return c->partIds[static_cast<int>(part) - static_cast<int>(LOOK_PART::Body0)];
        }
    }

private:
    // The character owns its weapons through raw pointers, so the old item has to be deleted when
    // a new one takes its place. hand is 0 or 1. Deleting null does nothing, so an empty hand is
    // filled in the same way.
    static void ReplaceWeapon(CCharacter& c, int hand, const LOOK_CHANGE& change) {
        delete c.weapons[hand];
        c.weapons[hand] = new CItem(change.type, change.model, change.typeId,
                                    c.GetWeaponModelFlags());
    }
    // Carries out one step of a look change; which fields of change are read depends on the step.
    // A full change of equipment can take several calls, and their order is up to the caller.
    static void ApplyLookChange(CCharacter& c, const LOOK_CHANGE& change) {
        constexpr int kHeadPart = 5;
        switch (change.step) {
            case LOOK_STEP::DeleteWeapon1:
            case LOOK_STEP::DeleteWeapon2: {
                const int hand = change.step == LOOK_STEP::DeleteWeapon1 ? 0 : 1;
                delete c.weapons[hand];
                // The null marks the hand as empty: LookModel then answers -1, and a later delete
                // of this hand has no effect.
                c.weapons[hand] = nullptr;
                break;
            }
            case LOOK_STEP::HeadToHair:
                // SetPartModel is given only the part number, so the new id must be in partIds
                // before the call. Here the bare head takes the hair's id.
                c.partIds[kHeadPart] = c.hair;
                c.SetPartModel(kHeadPart);
                break;
            case LOOK_STEP::SetHead:
                c.partIds[kHeadPart] = change.model;
                c.SetPartModel(kHeadPart);
                break;
            case LOOK_STEP::SetBodyPart:
                // Body parts are 0 to 3. The check keeps a bad value from writing over the head's
                // entry at 5 or outside the array.
                if (change.value >= 0 && change.value < 4) {
                    c.partIds[change.value] = change.model;
                    c.SetPartModel(change.value);
                }
                break;
            case LOOK_STEP::ReleaseCloak:
                c.ReleaseCloak(1);
                break;
            case LOOK_STEP::LoadCloak:
                c.LoadCloak();
                break;
            // The step names and the character's methods are shifted against each other: the
            // companion steps work on what the character calls its pet, and the pet steps below
            // work on its wings.
            case LOOK_STEP::DeleteCompanion:
                c.ReleasePet();
                break;
            case LOOK_STEP::SetCompanion:
                c.SetPet(g_GameData.m_DataFile.GetItemInfo(change.type, change.typeId));
                break;
            case LOOK_STEP::DeletePet:
                c.ReleaseWings();
                break;
            case LOOK_STEP::SetPet:
                // SetWings takes no arguments, so the item is first written to its equipment slot,
                // 0 to 16. With a slot outside that range nothing is written, but SetWings still
                // runs on the slots as they are.
                if (change.value >= 0 && change.value < 17) {
                    c.equipType[change.value] = change.type;
                    c.equipTypeId[change.value] = change.typeId;
                }
                c.SetWings();
                break;
            case LOOK_STEP::ClearCostume:
                c.ClearCostume();
                break;
            case LOOK_STEP::SetCostume:
                c.SetCostume(change.model);
                // The dye goes on after the costume it belongs to. A null dye means that no dye
                // call is made.
                if (change.dye != nullptr) {
                    c.SetCostumeDye(change.dye);
                }
                break;
            case LOOK_STEP::ReplaceWeapon1:
                ReplaceWeapon(c, 0, change);
                break;
            case LOOK_STEP::ReplaceWeapon2:
                ReplaceWeapon(c, 1, change);
                break;
        }
    }

    // --- Further combat results, monster attacks and active effects ---
    void SetKillerKind(uint32_t characterId, uint8_t kind) override {
        if (CCharacter* character = g_WorldMgr.FindCharacter(characterId)) {
            character->killerKind = kind;
        }
    }
    // The character keeps one pending triple: both hits land together at the attack's hit.
    void StoreDoublePendingHit(uint32_t casterId, const DOUBLE_PENDING_HIT& hit) override {
        CCharacter* caster = g_WorldMgr.FindCharacter(casterId);
        if (caster == nullptr) {
            return;
        }
        uint16_t sum[3];
        for (int i = 0; i < 3; ++i) {
            // The sum is formed in 32 bits and capped at 65535. Hits of 40000 and 30000 add up to
            // 70000 and are stored as 65535; cut to 16 bits without the cap they would become
            // 4464.
            const uint32_t both = uint32_t{hit.first[i]} + hit.second[i];
            sum[i] = static_cast<uint16_t>(both > 0xFFFFu ? 0xFFFFu : both);
        }
        caster->StorePendingHit(hit.onCharacter, hit.targetId, sum[0], sum[1], sum[2], hit.kind);
    }
    void LightFlash(const plat::math::Vec3& point) override { g_WorldMgr.LightFlash(point); }
    void QueueDelayedHit(uint8_t kind, uint32_t attackerId, uint32_t targetId, uint16_t skillId,
                         uint16_t hp, uint16_t sp, uint16_t mp, uint32_t delayMs) override {
        g_WorldMgr.QueueDelayedHit(kind, attackerId, targetId, skillId, hp, sp, mp, delayMs);
    }
    void AttachMonsterEffectByName(uint32_t monsterId, const char* name, int effectId) override {
        if (CMonster* monster = g_WorldMgr.FindMonster(monsterId)) {
            monster->AttachEffectByName(name, effectId);
        }
    }
    // False covers both an unknown monster and one whose model is not loaded, so the caller can't
    // tell the two apart.
    bool MonsterModelLoaded(uint32_t monsterId) override {
        const CMonster* monster = g_WorldMgr.FindMonster(monsterId);
        return monster != nullptr && monster->ModelLoaded();
    }
    bool MonsterHasMotion(uint32_t monsterId, int32_t slot) override {
        const CMonster* monster = g_WorldMgr.FindMonster(monsterId);
        return monster != nullptr && monster->HasMotion(slot);
    }
    // Collects what is needed to place something above a character. On false the body is
    // untouched.
    bool GetPopUpBody(uint32_t characterId, POPUP_BODY& body) override {
        CCharacter* character = g_WorldMgr.FindCharacter(characterId);
        if (character == nullptr) {
            return false;
        }
        const CHARACTER_VALUES& v = character->Values();
        std::memcpy(body.position, v.position, sizeof body.position);
        body.state = v.state;
        body.race = v.race;
        body.mountState = character->mountStyle;
        // The ride and shape heights are read only if the model exists; otherwise they are 0, and
        // the has flags tell a missing model from one of height 0.
        body.hasRide = character->rideModel != nullptr;
        body.rideHeight = body.hasRide ? character->rideModel->height : 0.0f;
        body.hasShape = character->shapeModel != nullptr;
        body.shapeHeight = body.hasShape ? character->shapeModel->height : 0.0f;
        // The linked fields are written only if the passenger is found and has a shape model. In
        // the other cases they keep the caller's values, so the body should come in with its
        // defaults.
        if (character->passengerId != 0) {
            CCharacter* linked = g_WorldMgr.FindCharacter(character->passengerId);
            if (linked != nullptr && linked->shapeModel != nullptr) {
                body.linkedShape = true;
                body.linkedY = linked->Values().position[1];
                body.linkedShapeHeight = linked->shapeModel->height;
            }
        }
        body.raised = false;  // the character keeps no raised flag of its own yet
        return true;
    }
    // Moves the point 2 units toward the camera before projecting it. With the eye at (0, 0, 10)
    // and the point at the origin, the length is 10 and (0, 0, 2) is projected.
    plat::math::Vec3 ProjectTowardEye(const plat::math::Vec3& point) override {
        const CRenderDevice& device = CRenderDevice::Get();
        plat::math::Vec3 toEye{device.m_vEyePt.x - point.x, device.m_vEyePt.y - point.y,
                               device.m_vEyePt.z - point.z};
        const float length =
            std::sqrt(toEye.x * toEye.x + toEye.y * toEye.y + toEye.z * toEye.z);
        plat::math::Vec3 moved = point;
        // A point exactly at the eye has length 0 and no direction. It is projected unmoved, which
        // avoids a division by zero.
        if (length > 0.0f) {
            moved = {point.x + toEye.x / length * 2.0f, point.y + toEye.y / length * 2.0f,
                     point.z + toEye.z / length * 2.0f};
        }
        return device.ProjectToScreen(moved);
    }

    // --- Players in view: the world's town flag ---
    void SetTownFlag() override { g_WorldMgr.townFlag = 1; }
};

}  // namespace

IWorldView& WorldManagerView() {
    // Built on the first call and shared by all callers. The returned reference stays valid until
    // the program's statics are destroyed.
    static CWorldManagerView view;
    return view;
}
