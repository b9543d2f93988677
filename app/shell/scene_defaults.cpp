// The scene hooks on the subsystems that exist; the lobby screens, the world and the windows
// install theirs when they come.

#include "app/render/render_device.h"
#include "app/settings/global_define.h"
#include "app/shell/common_preload.h"
#include "app/shell/main_loop.h"
#include "app/shell/scenes.h"
#include "app/sound/sound_manager.h"
#include "effect/effect_list.h"
#include "net/requests/world_requests.h"
#include "platform/window/message_box.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/lobby/char_make.h"
#include "ui/lobby/char_select.h"
#include "ui/lobby/country_select.h"
#include "ui/lobby/loading.h"
#include "ui/lobby/login.h"

namespace {

// The own character exists in the new zone: what the loading (state 5) and the zone change
// (state 7, still the scene state here) do next, as far as the game has it. The rest comes with
// the world manager ([W1]): the camera set from the player (in both states after the request, in
// a zone change before the render states) and, in a zone change, clearing the world's input lock
// after the render states.
void EnterWorld() {
    g_GameData.m_Obelisks.RemoveAll();
    g_GameData.m_ObeliskWarState = 0;
    SendChar_RequestSelf();
    if (g_SceneState != kSceneZoneChange) {
        return;
    }
    if (g_pNetWork != nullptr) {
        g_pNetWork->m_ZoneMoveFlag = 0;
    }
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
    h.enterWorld = [] { EnterWorld(); };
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
    };
    h.stopBackgroundMusic = [] { g_SoundManager.StopBackgroundMusic(); };
    h.playAmbientLoop = [](const std::string& name) { g_SoundManager.PlayAmbientLoop(name); };
    h.setMoney = [](uint32_t money) { g_GameData.m_Money = money; };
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
