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
//                                 character has walked ten metres, then turns toward the
//                                 nearest monster and clicks it twice (choosing it, then
//                                 attacking it) and waits for its death; then opens the
//                                 inventory by its key (picture
//                                 "inventory"), right-clicks the first weapon of the shown bag
//                                 that the hand does not hold and waits until the hand holds it
//                                 (picture "equipped"), and closes the inventory by its key;
//                                 then presses the first potion slot's key and waits until the
//                                 HP has risen and the slot holds one fewer (picture "potion");
//                                 then clicks the NPC whose record sells goods and its shop entry
//                                 (picture "shop"), right-clicks the first stackable goods the
//                                 bags lack, brings the count dialog down to three (picture
//                                 "count"), clicks OK, waits until the goods stand in the bags
//                                 and the money is down (picture "bought") and closes the shop;
//                                 then types a line in the chat window (Enter, the characters,
//                                 Enter) and waits until the line and an answer after it stand
//                                 in the first tab (picture "chat"), shows the second tab
//                                 (picture "chat-tab-2") and the first again ("chat-tab-1"),
//                                 invites the nearest other player by the chat's "/party <name>"
//                                 and waits until the party lists them ("party"), then shows
//                                 the second tab until a line stands in it ("party-chat");
//                                 then opens the map board by its key (picture "map-board"),
//                                 closes it by the key again, holds the radar's zoom-in button
//                                 down to the least zoom and pictures the radar ("radar"); then
//                                 right-clicks the town-move scroll in the inventory, clicks the
//                                 scroll's town's region on the town-move window's world map
//                                 ("town-move-world"), the town on the local map
//                                 ("town-move-local"), OK on the question ("town-move-confirm"),
//                                 and waits until the server has carried the player
//                                 ("town-moved");
//                                 then opens the option window by its key (picture "options")
//                                 and its system options by their button, switches the
//                                 reflective water's box over on the graphics tab, binds the
//                                 inventory to J on the keys tab (picture "key-bindings"),
//                                 presses OK (CONFIG.INI is written) and closes the window by
//                                 its close button; then presses the inventory's old key I
//                                 (picture "old-key": it stays closed) and the new key J
//                                 (picture "new-key": it opens), which closes it again.
//                                 Each step gives up after thirty seconds. It says what it does
//                                 on standard output ("demo pilot: walked 10.0 m", "demo pilot:
//                                 attacking monster 7001", "demo pilot: monster 7001 died",
//                                 "demo pilot: inventory at 748, 0", "demo pilot: equipped
//                                 Practice Axe, weapon model 1", "demo pilot: potion slot at 548,
//                                 81", "demo pilot: drank a potion: HP 400 -> 430 of 450, 4 left
//                                 in the slot", "demo pilot: shop at 414, 94 with 10 goods
//                                 from Trader Maren, inventory at 670, 94", "demo pilot: count
//                                 dialog at 480, 170 shows 3", "demo pilot: bought 3 Trail
//                                 Ration: money 7777 -> 7741", "demo pilot: shop closed", "demo
//                                 pilot: chat tab 2 "Party" shows 0 chat lines", "demo pilot: in
//                                 a party with Neighbour (HP 300 of 400), 2 members, party
//                                 minibar at 100, 100", "demo pilot: map board at 242, 94: zone 1
//                                 picture at 258, 137, player at 100.0, 100.0 marked at 308,
//                                 599", "demo pilot: radar marks monster 7001 at 921, 93 (world
//                                 101.0, 118.0)"), prints each new line of the chat log's first
//                                 tab ("demo pilot: chat <text>" for its system lines, "demo
//                                 pilot: chat line <text>" for its chat lines) and names each
//                                 sound file the program opens, once ("demo pilot: sound file
//                                 data/sound/music/amb_light.wav"). The window stays open while
//                                 it works.
//   VELMOR_DEMO_WORLD=<parts>     the same road, but only the parts named in the comma-separated
//                                 list (talk, walk, fight, inventory, potion, shop, quest,
//                                 chat, party, map, options, bindings), in the road's order; "1"
//                                 plays them all. The quest part talks to the hunter (the third
//                                 NPC), accepts its quest in the quest window (picture
//                                 "quest-offer"), waits for the tracker ("quest-tracker"), kills
//                                 the quest's monsters (turning toward each with the turn keys)
//                                 until the quest is ready ("quest-ready"), hands it in at the
//                                 hunter ("quest-reward") and opens the inventory on the reward
//                                 ("quest-bags"). A second start with "bindings" alone tries the
//                                 keys read back from CONFIG.INI ("demo pilot: settings in force:
//                                 reflective water off, inventory key J (36)").
//
// It watches the frames through the shell's per-frame services and lays its keys over the real
// keyboard and its clicks over the real mouse and pointer; nothing else of the program changes.

#include <cstdint>
#include <string>

// The progress the loading screen's picture shows: its fill is (int)((width - 40) x this),
// reached from below to within a pixel.
inline constexpr float kDemoLoadingProgress = 0.25f;

// The key the options part binds the inventory to (J; its default is I).
inline constexpr uint8_t kDemoReboundInventoryKey = 36;

// Reads the environment and, when asked, installs the pilot over the shell's services and the
// input system. Call after InstallDefaultShellServices.
void InstallDemoPilot();

// The screen's name in the pictures' file names: "login", "server-list", "faction-select", ...
// The second view is the login's server list and the character select's chosen character.
std::string DemoScreenName(uint8_t scene, bool secondView);

// A 24-bit BMP of RGB rows (top down); false when the file cannot be written.
bool WriteBmp(const std::string& path, const uint8_t* rgb, uint32_t width, uint32_t height);
