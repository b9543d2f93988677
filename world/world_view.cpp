#include "world/world_view.h"

#include <memory>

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

    // The quests.
    bool FindNpcByType(uint8_t type, uint16_t typeId, uint32_t& objectId) override {
        const CNpc* npc = g_WorldMgr.FindNpcByType(type, typeId);
        if (npc == nullptr) {
            return false;
        }
        objectId = npc->objectId;
        return true;
    }
    void RefreshNpcQuestMarks() override { g_WorldMgr.RefreshNpcQuestMarks(); }
    void PlayOwnLevelUp() override {
        if (g_WorldMgr.myCharacter != nullptr) {
            g_WorldMgr.myCharacter->PlayLevelUp();
        }
    }
};

}  // namespace

IWorldView& WorldManagerView() {
    static CWorldManagerView view;
    return view;
}
