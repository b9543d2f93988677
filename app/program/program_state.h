#pragma once
// What every layer of the game may read of the program's own state: the scene it is in, the
// in-game transition the handlers request, and the frame timer with this frame's time. The
// shell (shell/) drives all three; the layers below it only read them or, for the transition,
// set a request.

#include <cstdint>
#include <string>
#include <vector>

// The scene the program is in (the shell's scene state machine, shell/scenes.h).
enum SceneState : uint8_t {
    kSceneStart = 0,
    kSceneLogin = 1,
    kSceneFactionSelect = 2,
    kSceneCharacterSelect = 3,
    kSceneCharacterCreate = 4,
    kSceneLoading = 5,
    kSceneInGame = 6,
    kSceneZoneChange = 7,
    kSceneGambleLoading = 8,
    kSceneGamble = 9,
};

extern uint8_t g_SceneState;

// The in-game transition request: the in-game scene reads it every frame, acts on it and resets
// it. 2 move inside the current map, 3 move to another map, 4 back to character select, 5 leave,
// 6 server change; handlers only set it (0 cancels).
extern int32_t InGameTransition;

// The program's frame timer: application time since the first start and the time elapsed since
// the last reading, both in seconds, on the clock's high-resolution counter. The fade, the
// device's frame counter and the modal waits read it too.
class FrameTimer {
public:
    // (Re)starts the elapsed-time measurement; the first start also fixes the time origin.
    static void Start();
    static double GetAppTime();
    // Seconds since the last reading or start; the reading becomes the new start.
    static double GetElapsedTime();
    // The floor every caller applies: below the float epsilon becomes 0.01 s, so no frame
    // ever runs with a zero step.
    static float Floor(double seconds);
    // Back to the state at program load (tests).
    static void Reset();
};

// This frame's application time in seconds (the frame's elapsed time is g_fFrameElapsedTime).
extern float g_fAppTime;

// The start-up values that live for the whole run.
struct StartupState {
    int32_t language = 0;
    uint8_t requestLanguage = 0;
    std::vector<std::string> commandWords;
    int32_t clientWidth = 0, clientHeight = 0;            // follows the window's size messages
    int32_t startClientWidth = 0, startClientHeight = 0;  // as configured
};
extern StartupState g_Startup;

// 1 once a game server has accepted the client: set by the server list's connect and by the
// in-game server change.
extern int32_t g_bGameServer;
