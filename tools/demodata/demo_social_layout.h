#pragma once
// What the demo's mail box, news band, community window and union party windows look like, for
// the generator that draws them and the probes that check a running client against them.
// Colours are 0xAARRGGBB.

#include <cstdint>

namespace velmor::demo {

// The mail box (interface/Post/Bg.tga): the window's face, its list pane and detail pane.
inline constexpr int32_t kDemoMailWidth = 505;
inline constexpr int32_t kDemoMailHeight = 389;
inline constexpr uint32_t kDemoMailFaceColor = 0xFF3A3024;
inline constexpr uint32_t kDemoMailListColor = 0xFF241C14;
inline constexpr uint32_t kDemoMailDetailColor = 0xFF2C2418;
// The list pane (window coordinates), the detail pane.
inline constexpr int32_t kDemoMailListLeft = 16, kDemoMailListTop = 68;
inline constexpr int32_t kDemoMailListRight = 216, kDemoMailListBottom = 312;
inline constexpr int32_t kDemoMailDetailLeft = 230, kDemoMailDetailTop = 44;
inline constexpr int32_t kDemoMailDetailRight = 492, kDemoMailDetailBottom = 330;
// The unread and read mail icons' faces.
inline constexpr uint32_t kDemoMailUnreadColor = 0xFFF0C040;
inline constexpr uint32_t kDemoMailReadColor = 0xFF8C8C8C;

// The news band (interface/News/NewsBand.tga) of notice type 1: its row of the notice-type
// table, its face.
inline constexpr int32_t kDemoNewsType = 1;
inline constexpr int32_t kDemoNewsTop = 150;
inline constexpr int32_t kDemoNewsWidthRate = 50;
inline constexpr uint32_t kDemoNewsTextColor = 0xFFFFE6A0;
inline constexpr uint32_t kDemoNewsBandColor = 0xFF20305A;

// The notice window of the world entry (interface/Notice/Bg.tga): its face and its text pane
// (window coordinates), and the text's first line as notice.txt gives it.
inline constexpr int32_t kDemoNoticeWidth = 344;
inline constexpr int32_t kDemoNoticeHeight = 500;
inline constexpr uint32_t kDemoNoticeFaceColor = 0xFF2A3A30;
inline constexpr uint32_t kDemoNoticePaneColor = 0xFF14201A;
inline constexpr int32_t kDemoNoticePaneLeft = 20, kDemoNoticePaneTop = 50;
inline constexpr int32_t kDemoNoticePaneRight = 332, kDemoNoticePaneBottom = 446;
inline constexpr char kDemoNoticeFirstLine[] = "Welcome to the practice realm of Velmor!";

// The community window (interface/Comunity/friend.tga, friend_cut.tga, party_find.tga), 330 x
// 466: each tab's face, its list pane (window coordinates), the selected tab's face.
inline constexpr int32_t kDemoCommunityWidth = 330;
inline constexpr int32_t kDemoCommunityHeight = 466;
inline constexpr uint32_t kDemoCommunityFriendColor = 0xFF24384C;
inline constexpr uint32_t kDemoCommunityBlockColor = 0xFF4C2A2A;
inline constexpr uint32_t kDemoCommunityFindColor = 0xFF2A4430;
inline constexpr uint32_t kDemoCommunityListColor = 0xFF101820;
inline constexpr uint32_t kDemoCommunityTabColor = 0xFF6A8AAA;
inline constexpr int32_t kDemoCommunityListLeft = 34, kDemoCommunityListTop = 100;
inline constexpr int32_t kDemoCommunityListRight = 306, kDemoCommunityListBottom = 440;

// The union settings window (interface/UnionParty/Bg.tga), 575 x 440, and the members' HP bars
// of the settings window and the overview.
inline constexpr int32_t kDemoUnionSetWidth = 575;
inline constexpr int32_t kDemoUnionSetHeight = 440;
inline constexpr uint32_t kDemoUnionSetColor = 0xFF2E2A40;
inline constexpr uint32_t kDemoUnionHpColor = 0xFFC83C3C;

// The guild windows. The guild master (an NPC of the guild kind, 11) and the guild house keeper
// (a kind-1 NPC of function type 100, at its place in the kind-1 records).
inline constexpr uint8_t kDemoGuildMasterKind = 11;
inline constexpr uint16_t kDemoGuildMasterTypeId = 1;
inline constexpr uint16_t kDemoGuildHouseTypeId = 40;
inline constexpr uint8_t kDemoGuildHouseFunction = 100;
// The guild list (interface/Guild/guild_manager_list.tga, the guild window and the guild house
// window's ranking page), 330 x 510: its face and its list pane (window coordinates).
inline constexpr int32_t kDemoGuildListWidth = 330;
inline constexpr int32_t kDemoGuildListHeight = 510;
inline constexpr uint32_t kDemoGuildListColor = 0xFF3A3020;
inline constexpr uint32_t kDemoGuildPaneColor = 0xFF1C160E;
inline constexpr int32_t kDemoGuildPaneLeft = 14, kDemoGuildPaneTop = 86;
inline constexpr int32_t kDemoGuildPaneRight = 310, kDemoGuildPaneBottom = 446;
// The creation form (Guild/guild_create_message.tga) and the message view
// (Guild/guild_message_input.tga), both at (160, 140) of their window: faces and field boxes
// (form coordinates).
inline constexpr int32_t kDemoGuildFormSize = 256;
inline constexpr uint32_t kDemoGuildFormColor = 0xFF4A3A24;
inline constexpr uint32_t kDemoGuildFieldColor = 0xFF120E08;
inline constexpr int32_t kDemoGuildNameFieldTop = 61, kDemoGuildNameFieldBottom = 91;
inline constexpr int32_t kDemoGuildMessageFieldTop = 129, kDemoGuildMessageFieldBottom = 193;
inline constexpr int32_t kDemoGuildFieldLeft = 30, kDemoGuildFieldRight = 248;
inline constexpr int32_t kDemoGuildViewHeight = 156;
// The community window's guild tab (Comunity/guild.tga, guild_wait.tga).
inline constexpr uint32_t kDemoCommunityGuildColor = 0xFF3A3424;
inline constexpr uint32_t kDemoCommunityGuildWaitColor = 0xFF2C3A3A;
// The guild house window's service information page (Guild/guild_manager_service_info.tga),
// 340 x 500.
inline constexpr int32_t kDemoGuildHouseWidth = 340;
inline constexpr int32_t kDemoGuildHouseHeight = 500;
inline constexpr uint32_t kDemoGuildHouseColor = 0xFF263A2E;
// The guild field's point alarm: 244 x 131, its face (drawn at 60 % by the window) and its title
// at (59, 3). The window draws no picture for its close button, so the face paints one where the
// button lies: 22 x 22 at (216, 2), in the colour of the other windows' close buttons.
inline constexpr int32_t kDemoGuildAlarmWidth = 244, kDemoGuildAlarmHeight = 131;
inline constexpr int32_t kDemoGuildAlarmCloseX = 216, kDemoGuildAlarmCloseY = 2;
inline constexpr int32_t kDemoGuildAlarmCloseSize = 22;
inline constexpr uint32_t kDemoGuildAlarmColor = 0xFF3A2A18;

}  // namespace velmor::demo
