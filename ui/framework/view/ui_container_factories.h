#pragma once
// The view-framework containers of the in-game screen: the root scene and the five scripted
// windows, made once per run at the first world load. Each factory makes one container and names
// its script file (base + the language's country suffix + ".xml"); loading the script and
// registering the container are the UI manager's work. Windows reach the containers later by
// the names their scripts give them.

#include <cstdint>

#include "ui/character/level_and_death_container.h"
#include "ui/item/item_create_effect.h"
#include "ui/framework/view/ui_view_container.h"

class CUI_VelmorUISceneContainer;

// The scripted windows. Their behaviour belongs to the windows' own subsystems; until those
// exist they are plain containers driven by their scripts alone.
class CUI_InfiniteCompContainer : public CUI_ViewContainer {
public:
    // 1 while the player is in the infinite dungeon (the dungeon's message sets it); names
    // then take the dungeon's level colour.
    uint8_t DungeonFlag() const { return m_DungeonFlag; }
    void SetDungeonFlag(uint8_t flag) { m_DungeonFlag = flag; }
    // A revive chosen in the death view while in the dungeon: the dungeon window sends it after
    // its own exit confirmation.
    virtual void SetPendingRevive(int32_t kind) { m_nPendingRevive = kind; }
    int32_t PendingRevive() const { return m_nPendingRevive; }

    static constexpr int kListedMonsters = 15;
    static constexpr int kCompanionSlots = 5;
    struct Companion {
        uint8_t npcType = 0;
        uint16_t typeId = 0;
    };

    // 1 while the player is inside the infinite dungeon; the PvP zone move stays shut then. The
    // dungeon window's behaviour gives it its value; until then the player is never inside.
    virtual uint8_t InsideFlag() const { return 0; }

    // 1 while the dungeon runs; the monsters it lists are drawn at its scale and in its dye.
    uint8_t State() const { return m_State; }
    void SetState(uint8_t state) { m_State = state; }
    bool ListsMonster(uint16_t monsterId) const {
        for (uint16_t id : m_MonsterIds) {
            if (id == monsterId) {
                return true;
            }
        }
        return false;
    }
    void SetMonsterId(int index, uint16_t id) {
        if (index >= 0 && index < kListedMonsters) {
            m_MonsterIds[index] = id;
        }
    }
    float MonsterScale() const { return m_MonsterScale; }
    void SetMonsterScale(float scale) { m_MonsterScale = scale; }
    // The dye of the listed monsters: enable value, 16-bit hue and two bytes.
    uint8_t DyeEnable() const { return m_DyeEnable; }
    uint16_t DyeHue() const { return m_DyeHue; }
    uint8_t DyeSaturation() const { return m_DyeSaturation; }
    uint8_t DyeLight() const { return m_DyeLight; }
    void SetDye(uint8_t enable, uint16_t hue, uint8_t saturation, uint8_t light) {
        m_DyeEnable = enable;
        m_DyeHue = hue;
        m_DyeSaturation = saturation;
        m_DyeLight = light;
    }
    const Companion& CompanionSlot(int slot) const { return m_Companions[slot]; }
    void SetCompanion(int slot, uint8_t npcType, uint16_t typeId) {
        if (slot >= 0 && slot < kCompanionSlots) {
            m_Companions[slot] = Companion{npcType, typeId};
        }
    }

    // The dungeon's goals: the kind (stage byte) each of the three goal indices counts.
    static constexpr int kGoalCount = 3;
    // 0 for an index out of range.
    uint8_t StageAt(int index) const {
        return index >= 0 && index < kGoalCount ? m_Stages[index] : 0;
    }
    void SetStage(int index, uint8_t stage) {
        if (index >= 0 && index < kGoalCount) {
            m_Stages[index] = stage;
        }
    }

    // The server's dungeon messages (0x0234..0x023E) in the order their fields arrive; the
    // dungeon window's behaviour gives them their bodies.
    virtual void Apply0234(uint16_t /*count*/, uint16_t /*value*/, const uint8_t* /*entries74*/) {}
    virtual void Apply0235(uint8_t /*code*/, uint8_t /*goalCount*/, const uint8_t* /*kinds3*/,
                           const uint32_t* /*valuesA3*/, const uint32_t* /*valuesB3*/,
                           const uint32_t* /*valuesC3*/, const uint32_t* /*progress3*/,
                           uint32_t /*elapsed*/) {}
    virtual void Apply0236(uint8_t /*result*/, uint32_t /*value*/, uint32_t /*original*/) {}
    virtual void Apply0237() {}
    virtual void Apply0238(uint16_t /*floor*/, uint8_t /*rewardKind*/, uint8_t /*rewardType*/,
                           uint16_t /*rewardValue*/, uint32_t /*killPoints*/,
                           uint8_t /*dialogKind*/) {}
    virtual void Apply023A(float /*scale*/, const uint16_t* /*values4*/,
                           const uint16_t* /*values15*/) {}
    virtual void Apply023B(uint8_t /*second*/, uint8_t /*first*/, uint16_t /*amount*/) {}
    virtual void Apply023C(uint32_t /*value*/, uint8_t /*stage*/, uint8_t /*index*/) {}
    virtual void Apply023E(uint32_t /*code*/) {}

private:
    uint8_t m_Stages[kGoalCount] = {};
    uint8_t m_DungeonFlag = 0;
    int32_t m_nPendingRevive = 0;
    uint8_t m_State = 0;
    uint16_t m_MonsterIds[kListedMonsters] = {};
    float m_MonsterScale = 0.0f;
    uint8_t m_DyeEnable = 0;
    uint16_t m_DyeHue = 0;
    uint8_t m_DyeSaturation = 0;
    uint8_t m_DyeLight = 0;
    Companion m_Companions[kCompanionSlots];
};

// The registered infinite-dungeon window ("InfiniteDungen_Container"); null without one.
CUI_InfiniteCompContainer* FindInfiniteDungeonContainer();

// Each returns a new container owned by the caller, or null when it cannot be made.
CUI_VelmorUISceneContainer* CreateSceneContainer();
CUI_ViewContainer* CreateInfiniteDungeonContainer();
CUI_ViewContainer* CreateItemCreateEffectContainer();
CUI_ViewContainer* CreateMovePVPZoneContainer();
CUI_ViewContainer* CreateTownMoveContainer();
CUI_ViewContainer* CreateLevelAndDeathContainer();

// Once per run, after the first load into the world: the root scene becomes the UI manager's
// current scene, the five scripted windows are registered under it (each loading its script)
// and the scene's views forget their mouse states.
void CreateUIContainers();
