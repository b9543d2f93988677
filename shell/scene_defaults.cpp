// The scene hooks on the subsystems that exist; the lobby screens, the world and the windows
// install theirs when they come.

#include <algorithm>
#include <iterator>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/settings/global_define.h"
#include "app/sound/sound_manager.h"
#include "app/sound/world_sounds.h"
#include "effect/effect_list.h"
#include "net/requests/world_requests.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_box.h"
#include "shell/common_preload.h"
#include "shell/in_game_scene.h"
#include "shell/scenes.h"
#include "shell/world_preload.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/window_manager.h"
#include "ui/lobby/char_make.h"
#include "ui/lobby/char_select.h"
#include "ui/lobby/country_select.h"
#include "ui/lobby/loading.h"
#include "ui/lobby/login.h"
#include "world/game_scene_step.h"
#include "world/world_mgr.h"

namespace {

// In a zone change the new own character stands at the game state's arrival point, kept inside
// the world and put on the ground (its centre 0.9 above it, never below the water line).
void PlaceArrivingPlayer(CCharacter& own) {
    const auto size = static_cast<float>(g_WorldMgr.worldSize);
    const float x = std::clamp(g_GameData.m_PosX, 0.0f, std::max(size, 0.0f));
    const float z = std::clamp(g_GameData.m_PosZ, 0.0f, std::max(size, 0.0f));
    own.position[0] = x;
    own.position[1] = std::max(g_WorldMgr.GetGroundHeight(x, z) + 0.9f, CWorldMgr::kLowestHeight);
    own.position[2] = z;
    std::copy(std::begin(own.position), std::end(own.position), std::begin(own.lastPosition));
}

// The server's map move (0x0110) locks the world's mouse input and holds the game scene's step
// until the new zone is there; every load that ends in a world or the gamble area lets go.
void ClearZoneMoveFlag() {
    if (g_pNetWork != nullptr) {
        g_pNetWork->m_ZoneMoveFlag = 0;
    }
}

// The own character exists in the new zone: what the loading (state 5) and the zone change
// (state 7, still the scene state here) do next.
void EnterWorld() {
    const bool zoneChange = g_SceneState == kSceneZoneChange;
    if (!zoneChange) {
        // Boxes counted before the load belong to screens that are gone; the world's mouse
        // would otherwise stay off behind a box nobody can close.
        g_nOpenModalBoxes = 0;
    }
    CCharacter* own = g_WorldMgr.myCharacter;
    if (zoneChange && own != nullptr) {
        PlaceArrivingPlayer(*own);
    }
    g_GameData.m_Obelisks.RemoveAll();
    g_GameData.m_ObeliskWarState = 0;
    SendChar_RequestSelf();
    if (zoneChange) {
        ClearZoneMoveFlag();
    }
    if (own != nullptr) {
        g_WorldMgr.SetCameraFromPlayer(own, true);
    }
    if (zoneChange) {
        CRenderDevice::Get().InitRenderStates();
    }
    g_WorldMgr.zoneMovePending = 0;
    // The beginner guide's next step once the world has loaded.
    g_GameData.RunQuestGuide();
}

// The gamble area is loaded: it has no own character and no obelisks.
void EnterGambleArea() {
    g_WorldMgr.myCharacter = nullptr;
    g_GameData.m_Obelisks.RemoveAll();
    g_GameData.m_ObeliskWarState = 0;
    ClearZoneMoveFlag();
    CRenderDevice::Get().InitRenderStates();
}

}  // namespace

void InstallDefaultSceneHooks() {
    SceneHooks& h = GetSceneHooks();
    InstallLoginScreenHooks();
    h.createFactionSelect = [] { return std::make_unique<CCountrySelect>(); };
    h.createCharacterSelect = [] { return std::make_unique<CCharacterSelect>(); };
    h.createCharacterMake = [](int slot) { return std::make_unique<CCharacterMake>(slot); };
    h.createLoading = [] { return std::make_unique<CLoading>(); };
    h.globalDefineExists = [] { return g_pGlobalDefine != nullptr; };
    h.preloadCommonResources = [] { return PreloadCommonResources(); };
    // Row 7: the weather's snow and rain (the start scene asks only with MAPEFFECTS on).
    h.loadWeatherEffect = [] { return EffectList[7].LoadFile("Weather.EFT", kEffectFolder) == 1; };
    // A zone change forgets the previous own character first; either way the scene goes on
    // only when the new one exists.
    h.initWorld = [] { return g_WorldMgr.Init(); };
    h.createPlayerCharacter = [] {
        if (g_SceneState == kSceneZoneChange) {
            g_WorldMgr.myCharacter = nullptr;
        }
        g_GameData.CreatePlayerCharacter();
        return g_WorldMgr.myCharacter != nullptr;
    };
    h.enterWorld = [] { EnterWorld(); };
    h.enterGambleArea = [] { EnterGambleArea(); };
    h.createUiContainers = [] { CreateUIContainers(); };
    h.deleteUiManager = [] { UI_Manager::DestroyInstance(); };
    h.showModalMessage = [](const std::string& text) {
        // The game's box needs the device; before it the system's box says it.
        if (CRenderDevice::Get().GetDevice() != nullptr) {
            ShowModalMessage(text.c_str());
            return;
        }
        plat::ShowMessageBox(MainWindowHandle(), text, "", plat::message_box::Ok);
    };
    h.playBgm = [](const std::string& name, bool loop) { g_SoundManager.PlayBgm(name, loop); };
    h.stopFieldStreams = [] {
        for (SoundChannel c :
             {kChannelField, kChannelBgm, kChannelVersus, kChannelAmbient, kChannelRain}) {
            g_SoundManager.StopFadingStream(c);
        }
        g_SoundManager.SetLastFightTime(0);
    };
    h.stopBackgroundMusic = [] { g_SoundManager.StopBackgroundMusic(); };
    h.playAmbientLoop = [](const std::string& name) { g_SoundManager.PlayAmbientLoop(name); };
    h.setMoney = [](uint32_t money) { g_GameData.m_Money = money; };
    // The game itself and what its loads share.
    h.preloadWorldResources = [] { return PreloadWorldResources() != 0; };
    // The window manager: every load makes a new one in the cell, and the world's input asks it.
    InstallWindowManager();
    h.rebuildWindowManager = [] { RebuildGameWindowManager(); };
    h.deleteWindowManager = [] { DeleteGameWindowManager(); };
    h.updateMapWindows = [](uint16_t zone) {
        if (CWindowManager* windows = WindowManager()) {
            windows->UpdateMapWindowsForZone(zone);
        }
    };
    h.inGameScene = [] { return SceneInGame(); };
    h.drawGameFrame = [] {
        if (IGameWindowManager* windows = GameWindowManager()) {
            windows->UpdateTimers();
        }
        StepGameScene();
        RenderGameScene();
    };
    h.clearWorldSounds = [] { ClearWorldSounds(); };
    h.drawStartFrame = [] {
        // The start screen clears to white itself and presents directly.
        plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
        if (device == nullptr) {
            return;
        }
        device->Clear({}, plat::gfx::clear::Target | plat::gfx::clear::ZBuffer, 0xFFFFFFFF, 1.0f,
                      0);
    };
}

void InstallAccountSceneHooks() {
    // The scene machine's reading of the account: the faction value the server's 0x0109 set
    // (2 before one was chosen) and the five character slots of the handler object.
    SceneHooks& scene = GetSceneHooks();
    scene.factionValue = [] { return static_cast<int32_t>(g_GameData.m_Country); };
    scene.zoneId = [] { return g_GameData.m_MapId; };
    // The zone loads empty the world with its characters first. The gamble area keeps the own
    // character's position as the arrival point, so that the way back puts it there again.
    scene.changeMap = [](uint16_t zone) {
        g_WorldMgr.ClearWorld(true);
        return g_WorldMgr.ChangeMap(zone);
    };
    scene.pollGambleInput = [] { g_Input.Update(); };
    scene.loadGambleWorld = [] {
        if (const CCharacter* own = g_WorldMgr.myCharacter) {
            g_GameData.m_PosX = own->position[0];
            g_GameData.m_PosY = own->position[1];
            g_GameData.m_PosZ = own->position[2];
        }
        g_WorldMgr.ClearWorld(true);
        return g_WorldMgr.LoadWorldFile("strip.wld", CurrentLoadingScreen());
    };
    scene.allCharacterSlotsEmpty = [] {
        if (g_pNetWork == nullptr) {
            return true;
        }
        return std::all_of(std::begin(g_pNetWork->m_CharSlots), std::end(g_pNetWork->m_CharSlots),
                           [](const CHARSELECT_SLOT& slot) { return slot.charId == 0; });
    };
}
