#pragma once
// The scene machine's seams: what the shell's scenes ask of the screens, the world's loads, the
// account and the sound, reached through SceneHooks, so that each screen plugs in without the
// shell knowing it. The shell installs the defaults and the screens add their factories; an
// empty hook is described at its member.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/program/scene_screens.h"
#include "platform/core/hook_check.h"

// What a scene asks of one fade: the fade itself (direction 1 to black, 0 from black; the
// alpha's rate per second), the music and sound around it and what each frame draws.
struct FadeRequest {
    int direction = 1;
    float rate = 3.0f;
    bool musicOut = false;           // fade all music out before, release the fading streams after
    bool withSound = false;          // update the sound in each frame of the loop
    bool loadingText = false;        // the last frame shows "Loading..."
    std::function<void()> draw;      // each frame of the loop
    std::function<void()> lastDraw;  // the frame after the loop (draw when empty)
};

struct SceneHooks {
    // Screens. An empty factory, or one that gives null, is a screen that could not be made.
    std::function<std::unique_ptr<ILoginScreen>()> createLogin;
    std::function<std::unique_ptr<IFactionSelectScreen>()> createFactionSelect;
    std::function<std::unique_ptr<ICharacterSelectScreen>()> createCharacterSelect;
    std::function<std::unique_ptr<ICharacterMakeScreen>(int slot)> createCharacterMake;
    std::function<std::unique_ptr<ILoadingScreen>()> createLoading;
    std::function<std::unique_ptr<IGambleScreen>()> createGamble;

    // Replaces PlaySceneFade (tests watch the fades here).
    std::function<void(const FadeRequest&)> fade;
    // The start screen's white frames around its fade out.
    std::function<void()> drawStartFrame;
    std::function<void(const std::string& text)> showModalMessage;
    // The start scene's wait; a real sleep unless replaced.
    std::function<void(uint32_t ms)> busyWait;

    // The game's side of the seams. Empty: the step succeeds and does nothing, except the common
    // preload, without which the program does not start (a scene that reaches it fails).
    std::function<bool()> loadWeatherEffect;
    std::function<bool()> initWorld;
    std::function<bool()> preloadCommonResources;  // PreloadCommonResources (common_preload.h)
    std::function<bool()> preloadWorldResources;   // creates the window manager
    std::function<void()> rebuildWindowManager;
    std::function<void()> deleteWindowManager;
    std::function<bool(uint16_t zone)> changeMap;
    std::function<bool()> loadGambleWorld;
    // The gamble area's frame reads the keys and the mouse itself: it has no in-game frame that
    // polls them.
    std::function<void()> pollGambleInput;
    std::function<void(uint16_t zone)> updateMapWindows;
    std::function<bool()> createPlayerCharacter;  // true when the character exists afterwards
    // After the own character was made (states 5 and 7; the scene state tells which): the obelisks
    // start over, the own values are asked of the server and the world takes the player's input
    // again (the server's map move locked it); the first loading also forgets the modal boxes
    // counted before it, a zone change clears the handler's zone-move flag and sets the device's
    // render states again.
    std::function<void()> enterWorld;
    // After the gamble area loaded (state 8): no own character, the obelisks start over, the
    // handler's zone-move flag is cleared and the device's render states set again.
    std::function<void()> enterGambleArea;
    std::function<void()> createUiContainers;
    std::function<void()> drawGameFrame;
    std::function<bool()> inGameScene;  // the game itself; false skips the end-of-frame work
    std::function<void()> deleteUiManager;

    // The account.
    std::function<bool()> globalDefineExists;
    std::function<int32_t()> factionValue;
    std::function<bool()> allCharacterSlotsEmpty;
    std::function<uint16_t()> zoneId;
    std::function<void(uint32_t money)> setMoney;

    // Sound.
    std::function<void(const std::string& name, bool loop)> playBgm;
    std::function<void()> stopFieldStreams;
    std::function<void()> stopBackgroundMusic;
    std::function<void(const std::string& name)> playAmbientLoop;
    std::function<void()> clearWorldSounds;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("createLogin", &SceneHooks::createLogin);
        visit("createFactionSelect", &SceneHooks::createFactionSelect);
        visit("createCharacterSelect", &SceneHooks::createCharacterSelect);
        visit("createCharacterMake", &SceneHooks::createCharacterMake);
        visit("createLoading", &SceneHooks::createLoading);
        visit("createGamble", &SceneHooks::createGamble);
        visit("fade", &SceneHooks::fade, plat::kOptionalHook);
        visit("drawStartFrame", &SceneHooks::drawStartFrame);
        visit("showModalMessage", &SceneHooks::showModalMessage);
        visit("busyWait", &SceneHooks::busyWait, plat::kOptionalHook);
        visit("loadWeatherEffect", &SceneHooks::loadWeatherEffect);
        visit("initWorld", &SceneHooks::initWorld);
        visit("preloadCommonResources", &SceneHooks::preloadCommonResources);
        visit("preloadWorldResources", &SceneHooks::preloadWorldResources);
        visit("rebuildWindowManager", &SceneHooks::rebuildWindowManager);
        visit("deleteWindowManager", &SceneHooks::deleteWindowManager);
        visit("changeMap", &SceneHooks::changeMap);
        visit("loadGambleWorld", &SceneHooks::loadGambleWorld);
        visit("pollGambleInput", &SceneHooks::pollGambleInput);
        visit("updateMapWindows", &SceneHooks::updateMapWindows);
        visit("createPlayerCharacter", &SceneHooks::createPlayerCharacter);
        visit("enterWorld", &SceneHooks::enterWorld);
        visit("enterGambleArea", &SceneHooks::enterGambleArea);
        visit("createUiContainers", &SceneHooks::createUiContainers);
        visit("drawGameFrame", &SceneHooks::drawGameFrame);
        visit("inGameScene", &SceneHooks::inGameScene);
        visit("deleteUiManager", &SceneHooks::deleteUiManager);
        visit("globalDefineExists", &SceneHooks::globalDefineExists);
        visit("factionValue", &SceneHooks::factionValue);
        visit("allCharacterSlotsEmpty", &SceneHooks::allCharacterSlotsEmpty);
        visit("zoneId", &SceneHooks::zoneId);
        visit("setMoney", &SceneHooks::setMoney);
        visit("playBgm", &SceneHooks::playBgm);
        visit("stopFieldStreams", &SceneHooks::stopFieldStreams);
        visit("stopBackgroundMusic", &SceneHooks::stopBackgroundMusic);
        visit("playAmbientLoop", &SceneHooks::playAmbientLoop);
        visit("clearWorldSounds", &SceneHooks::clearWorldSounds);
    }
};

SceneHooks& GetSceneHooks();
void ResetSceneHooks();
