#pragma once
// The scene state machine: the client is always in one scene (start screen, login, faction
// select, character select, character creation, loading into the world, the game, zone change,
// gamble-area loading, gamble area). RunFrame calls the current scene's function once a frame;
// a scene change plays a fade in a loop of its own, deletes the old screen, sets the next state
// and returns. Screens and the world's loads are reached through SceneHooks, so each screen plugs
// in without touching the shell.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/program/program_state.h"
#include "app/program/scene_hooks.h"
#include "app/program/scene_screens.h"

// Where "Loading..." goes on a screen of this size.
inline int LoadingTextX(int screenWidth) {
    return screenWidth - 100;
}
inline int LoadingTextY(int screenHeight) {
    return screenHeight - 50;
}

// Plays a fade: the fade's own loop, one more frame after it, the music around it.
void PlaySceneFade(const FadeRequest& fade);

// The real subsystems, as far as they exist.
void InstallDefaultSceneHooks();
// The scene machine's reading of the account from the game state (part of the program's hook
// installation; the lobby's tests install just these).
void InstallAccountSceneHooks();

enum class SceneResult { Continue, SkipEndOfFrame, End };
// The current scene's function, with RunFrame's reading of its result.
SceneResult RunScene();

// Deletes every lobby screen, the window manager and the view manager (shutdown).
void TeardownGameUI();
// The ambient loop of a zone.
const char* ZoneAmbience(uint16_t zone);
// A double click on the character select.
void OnCharacterSelectDoubleClick();

// Which screens exist (tests and the handler's hooks).
bool LoginScreenExists();
bool FactionSelectScreenExists();
bool CharacterSelectScreenExists();
bool CharacterMakeScreenExists();
bool LoadingScreenExists();
// The loading screen while a load runs, for what reports the load's progress; null otherwise.
ILoadingScreen* CurrentLoadingScreen();
bool GambleScreenExists();

// Back to the state at program load: scene 0, no screens, flags clear (tests).
void ResetScenesForTests();
