// The scene machine's reading of the account, installed by InstallProgramHooks. Apart from
// program_hooks.cpp because the game state's header and the tables' hooks header both declare
// the notice record.

#include <algorithm>
#include <iterator>

#include "app/shell/program_hooks.h"
#include "app/shell/scenes.h"
#include "state/game_data.h"
#include "state/net_work.h"

void InstallAccountSceneHooks() {
    // The scene machine's reading of the account: the faction value the server's 0x0109 set
    // (2 before one was chosen) and the five character slots of the handler object.
    SceneHooks& scene = GetSceneHooks();
    scene.factionValue = [] { return static_cast<int32_t>(g_GameData.m_Country); };
    scene.allCharacterSlotsEmpty = [] {
        if (g_pNetWork == nullptr) {
            return true;
        }
        return std::all_of(std::begin(g_pNetWork->m_CharSlots), std::end(g_pNetWork->m_CharSlots),
                           [](const CHARSELECT_SLOT& slot) { return slot.charId == 0; });
    };
}
