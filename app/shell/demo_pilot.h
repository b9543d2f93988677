#pragma once
// The demo's pilot, off unless the environment asks for it (scripts/demo and tests/e2e do):
//
//   VELMOR_SCENE_SHOTS=<folder>   one picture of each screen the program shows (the login, the
//                                 server list, the faction select, ...), written as
//                                 <folder>/<n>-<screen>.bmp once the screen has stood for two
//                                 frames, and named on standard output ("scene shot <path>").
//                                 The loading screen stands only while the world loads, between
//                                 the main loop's frames: the pilot holds the world's resource
//                                 step, reports kDemoLoadingProgress to the screen meanwhile (as
//                                 the world's loader reports its stages) and takes the picture
//                                 of the first frame the screen presents with its bar there and
//                                 its tip fully shown (giving up after ten seconds).
//   VELMOR_DEMO_PILOT=1           presses the keys and clicks a player would on the road's
//                                 screens: on the server list Down (when no row is chosen yet),
//                                 then Enter; on the character select a click on the first slot
//                                 with a character, then on Start.
//   VELMOR_DEMO_PILOT=leave       the same, and closes the window once a screen has stood
//                                 unchanged for three seconds after its picture.
//   VELMOR_DEMO_CREATE=1          with the pilot, the character select's first stop is the
//                                 character creation (Create, when a slot is free), which it
//                                 leaves again by Back.
//   VELMOR_DEMO_WORLD=1           with the pilot, in the world: holds the forward key until the
//                                 character has walked ten metres, then clicks the nearest
//                                 monster twice (choosing it, then attacking it) and waits for
//                                 its death; then opens the inventory by its key (picture
//                                 "inventory"), right-clicks the first weapon of the shown bag
//                                 that the hand does not hold and waits until the hand holds it
//                                 (picture "equipped"), and closes the inventory by its key;
//                                 then presses the first potion slot's key and waits until the
//                                 HP has risen and the slot holds one fewer (picture "potion").
//                                 Each step gives up after thirty seconds. It says what it does
//                                 on standard output ("demo pilot: walked 10.0 m", "demo pilot:
//                                 attacking monster 7001", "demo pilot: monster 7001 died",
//                                 "demo pilot: inventory at 748, 0", "demo pilot: equipped
//                                 Practice Axe, weapon model 1", "demo pilot: potion slot at 548,
//                                 81", "demo pilot: drank a potion: HP 400 -> 430 of 450, 4 left
//                                 in the slot"), prints each new system line of the chat log's
//                                 first tab ("demo pilot: chat <text>") and names each sound file
//                                 the program opens, once ("demo pilot: sound file
//                                 data/sound/music/amb_light.wav"). The window stays open while
//                                 it works.
//   VELMOR_DEMO_WORLD=<parts>     the same road, but only the parts named in the comma-separated
//                                 list (talk, walk, fight, inventory, potion, quest), in the
//                                 road's order; "1" plays them all. The quest part talks to the
//                                 hunter (the second NPC), accepts its quest in the quest window
//                                 (picture "quest-offer"), waits for the tracker ("quest-tracker"),
//                                 kills the quest's monsters (turning toward each with the turn
//                                 keys) until the quest is ready ("quest-ready"), hands it in at
//                                 the hunter ("quest-reward") and opens the inventory on the
//                                 reward ("quest-bags").
//
// It watches the frames through the shell's per-frame services and lays its keys over the real
// keyboard and its clicks over the real mouse and pointer; nothing else of the program changes.

#include <cstdint>
#include <string>

// The progress the loading screen's picture shows: its fill is (int)((width - 40) x this),
// reached from below to within a pixel.
inline constexpr float kDemoLoadingProgress = 0.25f;

// Reads the environment and, when asked, installs the pilot over the shell's services and the
// input system. Call after InstallDefaultShellServices.
void InstallDemoPilot();

// The screen's name in the pictures' file names: "login", "server-list", "faction-select", ...
// The second view is the login's server list and the character select's chosen character.
std::string DemoScreenName(uint8_t scene, bool secondView);

// A 24-bit BMP of RGB rows (top down); false when the file cannot be written.
bool WriteBmp(const std::string& path, const uint8_t* rgb, uint32_t width, uint32_t height);
