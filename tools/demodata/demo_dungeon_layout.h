#pragma once
// The Endless Delve of the practice road (demo_dungeon.cpp): its warden, its keys and its
// reward, its floors' monster, and where the dungeon window's script puts its panels on the
// 1024 x 768 screen, with their colours for the road's pixel probes.

#include <cstdint>

namespace velmor::demo {

// The warden: an NPC of kind 12 (a figure that does not turn to the player), the only one of
// its kind on the road. The practice server lists it as the delve's gate.
inline constexpr uint8_t kDemoDelveWardenKind = 12;
inline constexpr uint16_t kDemoDelveWardenTypeId = 1;

// The keys of the delve's two entries and the first entry's reward, items of type 102 with
// their icons (1-based cells) in that type's atlas.
inline constexpr uint8_t kDemoDelveItemType = 102;
inline constexpr uint8_t kDemoDelveKeyTypeId = 200;
inline constexpr uint8_t kDemoDeepKeyTypeId = 201;
inline constexpr uint8_t kDemoDelveCharmTypeId = 202;
inline constexpr uint32_t kDemoDelveKeyIconColor = 0xFFD8B040;
inline constexpr uint32_t kDemoDeepKeyIconColor = 0xFF7048C0;
inline constexpr uint32_t kDemoDelveCharmIconColor = 0xFF40C8B8;

// The floors' monster (the monster table's row 4, the beetle's model).
inline constexpr uint16_t kDemoDelveCrawlerType = 4;

// The window's panels: the entry dialog, the reward choice, the leave confirmation, the stage
// tracker and the banners (floor start, cleared, failed, all cleared), each at its place on the
// screen and in its face colour.
inline constexpr int32_t kDemoDelveEnterX = 330, kDemoDelveEnterY = 150;
inline constexpr int32_t kDemoDelveEnterWidth = 340, kDemoDelveEnterHeight = 380;
inline constexpr int32_t kDemoDelveCompX = 352, kDemoDelveCompY = 270;
inline constexpr int32_t kDemoDelveCompWidth = 320, kDemoDelveCompHeight = 250;
inline constexpr int32_t kDemoDelveConfirmX = 362, kDemoDelveConfirmY = 300;
inline constexpr int32_t kDemoDelveConfirmWidth = 300, kDemoDelveConfirmHeight = 150;
// The tracker ends 8 pixels short of the war map's tab at the right edge (28 wide, halfway down),
// which shows while the player is in a party.
inline constexpr int32_t kDemoDelveTrackerX = 744, kDemoDelveTrackerY = 250;
inline constexpr int32_t kDemoDelveTrackerWidth = 244, kDemoDelveTrackerHeight = 150;
inline constexpr int32_t kDemoDelveBannerX = 312, kDemoDelveBannerY = 110;
inline constexpr int32_t kDemoDelveBannerWidth = 400, kDemoDelveBannerHeight = 96;
inline constexpr uint32_t kDemoDelvePanelColor = 0xFF2A2438;
inline constexpr uint32_t kDemoDelveTrackerColor = 0xFF20303A;
inline constexpr uint32_t kDemoDelveStartColor = 0xFF3A2A60;
inline constexpr uint32_t kDemoDelveClearedColor = 0xFF2A5A30;
inline constexpr uint32_t kDemoDelveFailedColor = 0xFF6A2424;

}  // namespace velmor::demo
