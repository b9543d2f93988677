#pragma once
// The view-framework containers of the in-game screen: the root scene and the five scripted
// windows, made once per run at the first world load. Each factory makes one container and names
// its script file (base + the language's country suffix + ".xml"); loading the script and
// registering the container are the UI manager's work. Windows reach the containers later by
// the names their scripts give them.

#include <cstdint>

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

private:
    uint8_t m_DungeonFlag = 0;
};
class CUI_ItemCreateEffectContainer : public CUI_ViewContainer {};
class CUI_MovePVPZone : public CUI_ViewContainer {};
class CUI_TownMoveScroll : public CUI_ViewContainer {};
class CUI_LevelAndDeathContatiner : public CUI_ViewContainer {};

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
