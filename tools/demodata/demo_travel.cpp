// The travel's data: the gate keeper by the meadow's west path (a kind-2 NPC record with its
// destinations), the waypoint stone (an item of use kind 39 that keeps a place), their texts and
// the two windows' pictures: the gate keeper's board and the waypoint window.

#include <memory>
#include <string>

#include "platform/gfx/font_face.h"
#include "tests/support/battlefield_ini_writer.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/npc_file_writer.h"
#include "tools/writers/system_message_writer.h"
#include "tools/writers/table_columns.h"
#include "tools/writers/ui_script_writer.h"

namespace velmor::demo {

namespace {

constexpr uint16_t kGateKeeperTypeId = 1;
constexpr uint8_t kStoneType = 100;
constexpr uint8_t kStoneTypeId = 238;
// The item's use kind that opens the waypoint window.
constexpr uint8_t kSavedPositionKind = 39;
// The stone's cell in its group's icon atlas (1-based).
constexpr uint64_t kStoneIcon = 1;

constexpr uint32_t kTravelPanel = 0xFF303A48;
constexpr uint32_t kTravelFrame = 0xFFB8A878;
constexpr uint32_t kTravelBand = 0x50000000;
constexpr uint32_t kTravelInk = 0xFFF4E6B8;

std::shared_ptr<plat::gfx::FontFace> TravelFont(int32_t height) {
    return OpenDemoFont(height, 700);
}

// A window's board: the panel in a frame with a band under the title and a darker box for each
// row (`rows` boxes from `firstRow`, `rowStep` apart, `rowHeight` high).
Canvas Board(int32_t width, int32_t height, int32_t rows, int32_t firstRow, int32_t rowStep,
             int32_t rowHeight) {
    Canvas c(256, 512);
    c.Fill(0, 0, width, height, kTravelPanel);
    c.Blend(6, 6, width - 6, 34, kTravelBand);
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t top = firstRow + rowStep * i;
        c.Blend(12, top, width - 12, top + rowHeight, kTravelBand);
        c.Frame(12, top, width - 12, top + rowHeight, 1, 0x80B8A878);
    }
    c.Frame(0, 0, width, height, 2, kTravelFrame);
    return c;
}

// A word as a picture of its own, as the windows' labels are.
Canvas Label(const std::u32string& text, int32_t height) {
    const std::shared_ptr<plat::gfx::FontFace> face = TravelFont(height);
    Canvas c(TextWidth(*face, text) + 4, height + 6);
    c.Text(*face, 2, face->Ascent() + 2, text, kTravelInk);
    return c;
}

// The icon atlas of the stone's group: the stone in the first cell, a grey-blue block with a
// lighter gem in its middle.
Canvas StoneIcons() {
    constexpr int32_t kCell = 32;
    Canvas c(128, 512);
    c.Fill(0, 0, kCell, kCell, 0xFF6E8AA8);
    c.Frame(0, 0, kCell, kCell, 1, 0xFF000000);
    c.Fill(10, 10, 22, 22, 0xFFD8E8F8);
    return c;
}

// The PvP zone move window: its board (the script's background) with the list's frame, and its
// two buttons, each a picture with its word.
constexpr int32_t kPvpWidth = 260, kPvpHeight = 360;
constexpr int32_t kPvpListX = 16, kPvpListY = 48, kPvpListWidth = 228, kPvpListHeight = 266;
constexpr int32_t kPvpButtonWidth = 96, kPvpButtonHeight = 28, kPvpButtonY = 322;

Canvas PvpBoard() {
    Canvas c(kPvpWidth, kPvpHeight, kTravelPanel);
    c.Blend(6, 6, kPvpWidth - 6, 34, kTravelBand);
    c.Blend(kPvpListX, kPvpListY, kPvpListX + kPvpListWidth, kPvpListY + kPvpListHeight,
            kTravelBand);
    c.Frame(kPvpListX, kPvpListY, kPvpListX + kPvpListWidth, kPvpListY + kPvpListHeight, 1,
            0x80B8A878);
    c.Frame(0, 0, kPvpWidth, kPvpHeight, 2, kTravelFrame);
    const std::shared_ptr<plat::gfx::FontFace> face = TravelFont(16);
    const std::u32string title = U"PvP Zones";
    c.Text(*face, (kPvpWidth - TextWidth(*face, title)) / 2, 6 + face->Ascent(), title, kTravelInk);
    return c;
}

Canvas WordButton(const std::u32string& word) {
    Canvas c(kPvpButtonWidth, kPvpButtonHeight, 0xFF5A4A32);
    c.Frame(0, 0, kPvpButtonWidth, kPvpButtonHeight, 2, kTravelFrame);
    const std::shared_ptr<plat::gfx::FontFace> face = TravelFont(14);
    c.Text(*face, (kPvpButtonWidth - TextWidth(*face, word)) / 2,
           (kPvpButtonHeight - face->Ascent()) / 2 + face->Ascent() - 1, word, kTravelInk);
    return c;
}

std::string Area(int32_t x, int32_t y, int32_t w, int32_t h) {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
           std::to_string(h);
}

test::UiScript PvpZoneScript() {
    const auto image = [](test::ScriptNode& view, const char* file) {
        view.Option("Image", file).children.back().Attr("path", "data/interface/MovePVPZone");
    };
    // The window centres its background itself; the root only holds it, at the screen's corner
    // and a pixel wide, so that it holds the pointer nowhere else. (The window hides itself when
    // it binds its views.)
    test::ScriptNode root = test::ScriptView("VIEW", "PvpZoneRoot", Area(0, 0, 1, 1));
    root.Option("EmptyView", "TRUE");
    test::ScriptNode board =
        test::ScriptView("VIEW", "Background", Area(0, 0, kPvpWidth, kPvpHeight));
    image(board, "board.tga");
    board.Add(test::ScriptView("VIEW", "ContentsRect",
                               Area(kPvpListX, kPvpListY, kPvpListWidth, kPvpListHeight))
                  .Option("EmptyView", "TRUE"));
    test::ScriptNode ok = test::ScriptView(
        "BUTTON", "OK_Btn", Area(24, kPvpButtonY, kPvpButtonWidth, kPvpButtonHeight));
    image(ok, "move.tga");
    test::ScriptNode close = test::ScriptView(
        "BUTTON", "Close_Btn",
        Area(kPvpWidth - 24 - kPvpButtonWidth, kPvpButtonY, kPvpButtonWidth, kPvpButtonHeight));
    image(close, "close.tga");
    board.Add(ok).Add(close);
    root.Add(board);
    test::UiScript script;
    script.containerId = "MovePVPZone_Container";
    script.containerType = "UI";
    script.views.push_back(root);
    return script;
}

}  // namespace

void AddTravelNpcs(test::NpcFileSpec& spec) {
    test::NpcSpec keeper = test::MakeNpc(2, kGateKeeperTypeId, "Gatekeeper Ione");
    keeper.value0 = kDemoElderModel;
    keeper.text = "The paths of the meadow are mine to open. Where shall it be?";
    keeper.destinationTexts = {"Meadow Gate", "Old Well", ""};
    spec.type2.push_back(keeper);
}

void AddTravelItemRows(std::vector<test::NamedRow>& rows) {
    rows.push_back(EveryJobItemRow(kStoneType, kStoneTypeId, kStoneIcon,
                                   {{"special", kSavedPositionKind}, {"count", 1}}));
}

void AddTravelItemTexts(std::vector<test::SDataTextRow>& texts) {
    texts.push_back(
        {{kStoneType, kStoneTypeId},
         {"Waypoint Stone", "Keeps a place of the meadow and carries you back to it."}});
}

void AddTravelMessages(test::SystemMessageFile& file) {
    file.Message(5160, "Gate keeper");
    file.Message(12082, "Travel");
    file.Message(12024, "Go");
    file.Message(5177, "Choose a destination. The fare is paid at the gate.");
    file.Message(5226, "gold");
    file.Message(5238, "The gate keeper cannot take you there.");
    // The gate keeper's question, above the destination's name.
    file.Message(10000, "Travel for the fare to");
    file.Message(12015, "Keep place");
    file.Message(441, "That place cannot be kept.");
    file.Message(227, "The waypoint stone cannot be used now.");
    file.Message(821, "You return to <t>.");
    // The PvP zones and their refusals.
    file.Message(5070, "Ember Fields");
    file.Message(5071, "Border Marsh");
    file.Message(5426, "Obelisk Field");
    file.Message(6602, "You are in that zone already.");
    file.Message(6603, "The way to that zone is closed for now.");
    file.Message(6604, "That zone cannot be entered.");
}

void AddTravelPictures(DemoData& data) {
    // The gate keeper's board: three destinations, each a name row and a fare row.
    AddPicture(data, "Gatekeeper/Bg.tga", Board(250, 340, 3, 44, 98, 88));
    AddPicture(data, "Gatekeeper/text/MainTitle_USA.tga", Label(U"Gate Keeper", 16));
    AddPicture(data, "Gatekeeper/text/01_USA.tga", Label(U"Destination", 10));
    AddPicture(data, "Gatekeeper/text/02_USA.tga", Label(U"Fare", 10));
    // The gate keeper asks with the in-game question box (Message/message2.tga, demo_trade.cpp).
    // The waypoint window (its second layout, 243 x 424): four rows of 92 pixels.
    AddPicture(data, "Waypoint/Bg.tga", Board(243, 424, 4, 38, 92, 84));
    AddPicture(data, "Waypoint/text/MainTitle_USA.tga", Label(U"   Waypoints", 16));
    AddPicture(data, "Waypoint/text/01_USA.tga", Label(U"Place", 10));
    // The PvP zone move: the zones (the meadow itself, one for higher levels, three more for the
    // player's: the marsh, the obelisk field and the auction square), the window's script and
    // pictures.
    const std::string zones = test::WriteBattleFieldIni(
        {{1, 1, 80}, {2, 30, 80}, {3, 1, 20}, {kDemoObeliskZone, 1, 80}, {kDemoMarketZone, 1, 80}});
    data.archiveFiles.push_back({"BattleFieldMoveInfo_Client.ini", {zones.begin(), zones.end()}});
    AddUiScript(data, "MovePVPZone", PvpZoneScript());
    AddPicture(data, "MovePVPZone/board.tga", PvpBoard());
    AddPicture(data, "MovePVPZone/move.tga", WordButton(U"Move"));
    AddPicture(data, "MovePVPZone/close.tga", WordButton(U"Close"));
    Canvas cover(64, 64, 0x60F0D890);
    cover.Frame(0, 0, 64, 64, 3, 0xFFF0D890);
    AddPicture(data, "pvp_list_cover.tga", cover);
    data.archiveFiles.push_back(
        {"interface/icon/100.dds",
         test::WriteDds(test::DdsKind::A8R8G8B8, 128, 512,
                        {test::DdsTexelBytes(test::DdsKind::A8R8G8B8, StoneIcons().Texels())})});
}

}  // namespace velmor::demo
