// The map area's windows: the map board, the radar and the war minimap, and the travel windows,
// with the hooks through which the quests and handlers reach them.

#include "ui/map/map_install.h"

#include <memory>

#include "state/handlers/action_window_hooks.h"
#include "state/handlers/world_hooks.h"
#include "state/quest_guide.h"
#include "ui/framework/window/window_manager.h"
#include "ui/map/gate_keeper.h"
#include "ui/map/map_board.h"
#include "ui/map/pvp_zone_move.h"
#include "ui/map/radar.h"
#include "ui/map/saved_positions.h"
#include "ui/map/town_move_container.h"
#include "ui/map/town_move_scroll.h"
#include "ui/map/war_minimap.h"
#include "ui/quest/npc_service_table.h"

namespace {

// The map board: the window the manager makes, and the quest guide's step that shows it.
void InstallMapWindows() {
    CWindowCreators::Get().Register(WindowClass::MapBoard, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CMapBoardWindow>());
    });
    GetQuestWindowHooks().showMapBoard = [] {
        CWindowManager* windows = WindowManager();
        CMapBoardWindow* board = ActiveMapBoard();
        if (windows == nullptr || board == nullptr) {
            return;
        }
        board->Open();
        windows->BringToFront(board);
    };
}

// The radar and the war minimap the window manager makes; the party handlers hand the war
// minimap its leaders' pings.
void InstallRadarWindows() {
    CWindowCreators::Get().Register(WindowClass::Rader, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CRaderWindow>());
    });
    CWindowCreators::Get().Register(WindowClass::WarMiniMap, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CWarMiniMapWindow>());
    });
    // The server's echo of a leader's ping: x, y and its kind.
    GetActionWindowHooks().warMapFocusMark = [](uint32_t x, uint32_t y, uint32_t kind) {
        if (CWarMiniMapWindow* map = ActiveWarMiniMap()) {
            map->AddPing(static_cast<int32_t>(x), static_cast<int32_t>(y),
                         static_cast<int32_t>(kind));
        }
    };
}

// The travel windows: the gate keeper the NPC dialogue hosts as service 17, the saved positions
// and the town-move scroll the item use opens (special-window modes 17 and 32), and the
// scripted town-move and PvP zone windows the handlers reach.
void InstallTravelWindows() {
    CNpcServiceTable::Get().Register(kServiceGateKeeper, PlacedServiceCreator<CGateKeeper>());
    CWindowCreators::Get().Register(WindowClass::SavePos, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSavePosWindow>());
    });
    CWindowCreators::Get().Register(WindowClass::TownMoveScroll, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CTownMoveScrollWindow>());
    });
    WorldHandlerHooks& world = GetWorldHandlerHooks();
    // The answer to a town move: the town-move window closes or says why not.
    world.townMoveScrollByte = [](uint8_t result) {
        if (CUI_TownMoveScroll* window = FindTownMoveContainer()) {
            window->OnMoveAnswer(result);
        }
    };
    world.closePvpZoneSecondStage = [] {
        if (CUI_MovePVPZone* window = FindMovePvpZoneContainer()) {
            window->OnClose();
        }
    };
}

}  // namespace

void InstallMapArea() {
    InstallMapWindows();
    InstallRadarWindows();
    InstallTravelWindows();
}
