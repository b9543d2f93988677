#pragma once
// The demo's pilot: a test robot linked only into the demo build of the client (velmor-demo),
// never into velmor. It is off unless the environment asks for it (scripts/demo and tests/e2e
// do):
//
//   VELMOR_SCENE_SHOTS=<folder>   one picture of each screen the program shows (the login, the
//                                 server list, the faction select, ...), written as
//                                 <folder>/<n>-<screen>.bmp once the screen has stood for two
//                                 frames, and named on standard output ("scene shot <path>").
//                                 The loading screen stands only while the world loads: the
//                                 pilot holds the world's resource step, reports kLoadingProgress
//                                 to the screen meanwhile and takes the picture of the first frame
//                                 the screen presents with its bar there and its tip fully shown
//                                 (giving up after ten seconds).
//   VELMOR_DEMO_PILOT=1           presses the keys and clicks a player would on the lobby's
//                                 screens: on the server list Down (when no row is chosen yet),
//                                 then Enter; on the character select a click on the first slot
//                                 with a character, then on Start.
//   VELMOR_DEMO_PILOT=leave       the same, and closes the window once the road is played and a
//                                 screen has stood unchanged for three seconds.
//   VELMOR_DEMO_CREATE=1          with the pilot, the character select's first stop is the
//                                 character creation (Create, when a slot is free), which it
//                                 leaves again by Back; the select as it stands again is
//                                 pictured as character-select-back.
//   VELMOR_DEMO_WORLD=<parts>     with the pilot, in the world: the road's parts named in the
//                                 comma-separated list, in the road's order (RoadParts()); "1"
//                                 plays them all. Each part starts from where the part before left
//                                 the player (or from the arrival).
//
// The pilot keeps a record of the parts: each prints "demo pilot: playing <part>", then
// "demo pilot: passed <part>" or one line "demo pilot: FAILED <part>: <what it waited for>", and
// the road goes on to the next part. Once the road is played it prints one summary line
// ("demo pilot: road played: <n> of <n> parts passed, <m> pictures written") and hands the
// controls over: from then on the keyboard, the mouse and the pointer are the player's alone
// (also before, the player's keys and clicks mix with the pilot's). Its other output: what each
// step did ("demo pilot: walked 10.0 m ..."), each new line of the chat log's first tab ("demo
// pilot: chat <text>", "demo pilot: chat line <text>") and each sound file the program opens,
// once ("demo pilot: sound file <path>"). After the hand-over it names when the player's input
// opens or closes the inventory in the zone ("demo pilot: player: inventory opened").

#include <cstdint>
#include <string>

namespace velmor::demopilot {

// The progress the loading screen's picture shows: its fill is (int)((width - 40) x this),
// reached from below to within a pixel.
inline constexpr float kLoadingProgress = 0.25f;

// The key the options part binds the inventory to (J; its default is I).
inline constexpr uint8_t kReboundInventoryKey = 36;

// Reads the environment and, when asked, installs the pilot over the shell's services, the scene
// hooks and the input system. Call after the program's own installation
// (InstallDefaultShellServices, InstallDefaultSceneHooks).
void Install();

// The program ended with `programStatus`: names the parts of the road that were not played, prints
// the summary when it is not printed yet, and gives the demo's exit status: the program's, or 1
// when the program ended well but a part of the road failed or was not played.
int Finish(int programStatus);

// The screen's name in the pictures' file names: "login", "server-list", "faction-select", ...
// The second view is the login's server list and the character select's chosen character.
std::string ScreenName(uint8_t scene, bool secondView);

// A 24-bit BMP of RGB rows (top down); false when the file cannot be written.
bool WriteBmp(const std::string& path, const uint8_t* rgb, uint32_t width, uint32_t height);

}  // namespace velmor::demopilot
