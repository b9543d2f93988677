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
#include "ui/quest/infinite_dungeon_container.h"

class CUI_VelmorUISceneContainer;

// The registered infinite-dungeon window ("InfiniteDungen_Container"); null without one.
CUI_InfiniteCompContainer* FindInfiniteDungeonContainer();
// The game state's reach into the containers: the dungeon window and any container's
// visibility by name.
void InstallViewContainerHooks();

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
