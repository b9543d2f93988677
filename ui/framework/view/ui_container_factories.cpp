/*
 * Builds the scene container and the scripted containers, hands them to the UI manager, and gives
 * game state code access to them through hooks. CreateUIContainers does the building in one pass;
 * the hooks look containers up by name at each call instead of keeping pointers, so they can be
 * installed before any container exists.
 */
#include "ui/framework/view/ui_container_factories.h"

#include <new>
#include <string>

#include "app/settings/country.h"
#include "state/state_hooks.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_scene_container.h"
#include "ui/map/pvp_zone_move.h"
#include "ui/map/town_move_container.h"

namespace {

// Container must derive from CUI_ViewContainer and have a default constructor. A failed allocation
// gives null rather than an exception, and the script path is set before the container is handed
// out.
template <typename Container>
CUI_ViewContainer* MakeScripted(const char* base) {
    auto* container = new (std::nothrow) Container();
    if (container != nullptr) {
        container->SetScriptPath(AppendCountrySuffix(base, ".xml").c_str());
    }
    return container;
}

}  // namespace

// Unlike the containers below, this one gets no script path here.
CUI_VelmorUISceneContainer* CreateSceneContainer() {
    return new (std::nothrow) CUI_VelmorUISceneContainer();
}

CUI_ViewContainer* CreateInfiniteDungeonContainer() {
    return MakeScripted<CUI_InfiniteCompContainer>("data/Script/InfiniteDungeon/InfiniteDungeon");
}

CUI_ViewContainer* CreateItemCreateEffectContainer() {
    return MakeScripted<CUI_ItemCreateEffectContainer>(
        "data/Script/ItemCreateEffect/ItemCreateEffect");
}

CUI_ViewContainer* CreateMovePVPZoneContainer() {
    return MakeScripted<CUI_MovePVPZone>("data/Script/MovePVPZone/MovePVPZone");
}

CUI_ViewContainer* CreateTownMoveContainer() {
    return MakeScripted<CUI_TownMoveScroll>("data/Script/GeneralTownMove/GeneralTownMove");
}

CUI_ViewContainer* CreateLevelAndDeathContainer() {
    return MakeScripted<CUI_LevelAndDeathContatiner>("data/Script/LevelAndDeath/LevelAndDeath");
}

void CreateUIContainers() {
    UI_Manager* manager = UI_Manager::GetInstance();
    if (manager == nullptr) {
        return;
    }
    // The scene is put in place before the other containers are added, and these follow in the
    // order of the list.
    manager->ChangeScene(CreateSceneContainer());
    for (CUI_ViewContainer* (*make)() :
         {&CreateInfiniteDungeonContainer, &CreateItemCreateEffectContainer,
          &CreateMovePVPZoneContainer, &CreateTownMoveContainer, &CreateLevelAndDeathContainer}) {
        manager->AddContainer(make());
    }
    // Read back from the manager instead of reusing the created pointer, which also covers having
    // no current scene. The scene gets one input pass with reset set to 1 before this function
    // returns.
    if (CUI_ViewContainer* scene = manager->CurrentScene()) {
        scene->ProcessInput(1);
    }
}

// Uses Existing, not GetInstance, and gives null when there is no manager. A missing container or
// one of another type also ends as null through the cast. The name is a lookup key, so its
// spelling must stay in step with the container's.
CUI_InfiniteCompContainer* FindInfiniteDungeonContainer() {
    UI_Manager* manager = UI_Manager::Existing();
    if (manager == nullptr) {
        return nullptr;
    }
    return dynamic_cast<CUI_InfiniteCompContainer*>(
        manager->FindContainer("InfiniteDungen_Container"));
}

void InstallViewContainerHooks() {
    StateHooks& state = GetStateHooks();
    state.infiniteDungeonWindow = []() -> IInfiniteDungeonWindow* {
        return FindInfiniteDungeonContainer();
    };
    // A missing manager and an unknown name both count as not shown, so callers need no check of
    // their own.
    state.viewContainerShown = [](const char* name) {
        UI_Manager* manager = UI_Manager::Existing();
        const CUI_ViewContainer* view = manager != nullptr ? manager->FindContainer(name) : nullptr;
        return view != nullptr && view->m_bVisible != 0;
    };
    // Does nothing when the manager or the named container is missing; otherwise it hides the
    // container and leaves it registered.
    state.hideViewContainer = [](const char* name) {
        UI_Manager* manager = UI_Manager::Existing();
        if (CUI_ViewContainer* view = manager != nullptr ? manager->FindContainer(name) : nullptr) {
            view->SetVisible(0);
        }
    };
}
