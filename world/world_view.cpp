#include "world/world_view.h"

#include <memory>

#include "app/sound/sound_manager.h"
#include "world/world_mgr.h"

namespace {

class CWorldManagerView final : public IWorldView {
public:
    std::unique_ptr<IWorldCharacter> NewCharacter() override {
        return std::make_unique<CCharacter>();
    }
    IWorldCharacter* FindCharacter(uint32_t id) override { return g_WorldMgr.FindCharacter(id); }
    IWorldCharacter* OwnPlayer() override { return g_WorldMgr.myCharacter; }
    void SetOwnPlayer(IWorldCharacter* character) override {
        g_WorldMgr.myCharacter = dynamic_cast<CCharacter*>(character);
    }
    void AddCharacter(std::unique_ptr<IWorldCharacter> character) override {
        auto* made = dynamic_cast<CCharacter*>(character.get());
        if (made == nullptr) {
            return;  // not one of ours: dropped
        }
        character.release();
        if (g_WorldMgr.AddCharacter(std::unique_ptr<CCharacter>(made)) == nullptr &&
            g_WorldMgr.myCharacter == made) {
            // Its id was taken and the newcomer is gone: no own player points at it.
            g_WorldMgr.myCharacter = nullptr;
        }
    }
    void ForEachCharacter(const std::function<void(IWorldCharacter&)>& visit) override {
        for (auto& [id, character] : g_WorldMgr.characters) {
            if (character != nullptr) {
                visit(*character);
            }
        }
    }
    void SetZoneMovePending(uint8_t pending) override { g_WorldMgr.zoneMovePending = pending; }

    std::unique_ptr<IWorldMonster> NewMonster() override { return std::make_unique<CMonster>(); }
    IWorldMonster* FindMonster(uint32_t id) override { return g_WorldMgr.FindMonster(id); }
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

    // --- Player actions, combat and party (state/handlers/actions*.cpp, party*.cpp) ---
    float GroundHeight(float x, float z) override { return g_WorldMgr.GetGroundHeight(x, z); }
    bool LineOfSightClear(const plat::math::Vec3& from, const plat::math::Vec3& to) override {
        return g_WorldMgr.CheckLineOfSight(from.x, from.y, from.z, to.x, to.y, to.z) != 0;
    }
    void SendMoveStop() override { g_WorldMgr.SendMoveStop(); }
    uint8_t TacticsZoneKindAt(const plat::math::Vec3& point) override {
        uint8_t kind = 0;
        uint8_t extra = 0;
        return g_WorldMgr.GetTacticsZoneAt(point, kind, extra) != 0 ? kind : 0;
    }
    void AddHitRender(uint32_t characterId, const plat::math::Vec3& position, uint16_t value,
                      uint8_t kind) override {
        g_WorldMgr.AddHitRender(characterId, position, 0.0f, value, kind, 0);
    }
    // The world keeps no click action, world mode or revive-skill flag of its own yet.
    void ClearClickAction() override {}
    int32_t WorldMode() override { return 0; }
    bool ReviveSkillFlag() override { return false; }
    void StartBattleMusic() override { g_SoundManager.PlayBattleBgm(); }
};

}  // namespace

IWorldView& WorldManagerView() {
    static CWorldManagerView view;
    return view;
}
