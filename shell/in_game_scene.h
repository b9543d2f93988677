#pragma once
// Scene state 6, the game itself. Each frame the input goes to the view framework first, then to
// the window manager and the world; then InGameTransition decides the frame: play (step and draw
// the game), a respawn or teleport inside the zone with fades, a zone change (three seconds of
// game with the portal effect, then scene 7), a return to the character select, a fade and stop,
// or a move of the connection to another game server.

#include <cstdint>
#include <functional>
#include <string>

// The world takes the mouse (1, the start) or only the keyboard (0).
extern int32_t g_bWorldMouseInput;

// True when the frame ran normally or a change completed; false when the scene idles (no
// request), the input step left the game, or a server change failed or still waits for the new
// server.
bool SceneInGame();
// The window manager's and the world's input step after the view framework: 0 when the world
// asked to leave the game.
int ProcessGameInput();
// One game frame, between a BeginScene and EndScene the caller provides.
void RenderGameScene();

// What the scene drives. The defaults are the program's own; tests put recorders in their place
// (ResetInGamePartsForTests brings the defaults back).
struct InGameParts {
    std::function<void()> updateInput;     // the input devices' snapshot
    std::function<bool()> viewsTakeInput;  // the view framework first
    std::function<int(bool windowTookInput)> worldMouseInput;
    std::function<int()> worldKeyboardInput;
    std::function<void()> stepGameScene;
    std::function<void()> renderGameScene;
    std::function<void()> updateCameraInput;  // during the zone change's pause
    std::function<void(int row)> attachEffectToPlayer;
    std::function<void(bool withCharacters)> clearWorld;
    // The server change.
    std::function<void()> closeSocket;
    std::function<void()> pumpMessage;  // at most one window message
    std::function<int(const std::string& address, uint16_t port)> connect;
    std::function<void(uint32_t entryValue, const uint8_t session[16])> enterGameServer;
    std::function<void()> resetForServerChange;
};
InGameParts& GetInGameParts();
void ResetInGamePartsForTests();
