// The Endless Delve's data: its warden (a kind-12 NPC record), its keys and its reward (items of
// type 102 with their icon atlas), the texts of the dungeon window, and the window's script with
// its pictures: the entry dialog, the reward choice, the leave confirmation, the stage tracker
// with its floor and clock digits, and the floor's banners.

#include <memory>
#include <string>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_dungeon_layout.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/npc_file_writer.h"
#include "tools/writers/system_message_writer.h"
#include "tools/writers/table_columns.h"
#include "tools/writers/ui_script_writer.h"

namespace velmor::demo {

namespace {

// The folder name goes to AddUiScript and prefixes the picture paths in AddDungeonPictures. Image
// writes the same folder out in its own path attribute, so a rename has to change both places.
constexpr const char* kFolder = "InfiniteDungeon";
constexpr uint32_t kFrame = 0xFFC8B478;
// Black with alpha 0x50, or 80 of 255: blended over a face it darkens it by about a third and
// keeps its hue.
constexpr uint32_t kBand = 0x50000000;
constexpr uint32_t kInk = 0xFFF4E6B8;
constexpr uint32_t kButtonFace = 0xFF4A3A60;
// Both the button pictures and the script's button areas take their size from here, so picture and
// clickable area stay equal.
constexpr int32_t kButtonWidth = 110, kButtonHeight = 30;
// The digit strips: sixteen cells across, the digits in the upper part the window shows of them
// (0.53 of the height for the floor digits, 0.5 for the clock's).
constexpr int32_t kFloorDigitWidth = 22, kFloorDigitHeight = 32;
// The strips are drawn with these cell sizes and the tracker's digit views are laid out with them.
// A view thus covers exactly one cell's width.
constexpr int32_t kClockDigitWidth = 16, kClockDigitHeight = 24;

// Opens a face at the one weight used for the lettering here. Callers keep the returned pointer in
// a local for as long as they draw with it.
std::shared_ptr<plat::gfx::FontFace> Font(int32_t height) {
    return OpenDemoFont(height, 700);
}

// Joins the numbers with commas and no spaces, as the script's area text: the root's area becomes
// "-10,-10,1,1". The last two are a width and a height, not a right and bottom edge.
std::string Area(int32_t x, int32_t y, int32_t w, int32_t h) {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
           std::to_string(h);
}

test::ScriptNode& Image(test::ScriptNode& view, const std::string& file) {
    // The path attribute belongs on the Image option, not on the view. children.back() reaches
    // that option only because it was appended just before, so nothing may be added between the
    // two calls.
    view.Option("Image", file).children.back().Attr("path", "data/interface/InfiniteDungeon");
    return view;
}

void Centred(Canvas& c, plat::gfx::FontFace& face, int32_t width, int32_t baseline,
             std::u32string_view text, uint32_t ink) {
    // A text wider than `width` gives a negative offset here, so it would begin left of the
    // picture instead of being shortened.
    c.Text(face, (width - TextWidth(face, text)) / 2, baseline, text, ink);
}

// A panel: its face in a frame, a band under its title, and a darker box for its list or text.
Canvas Panel(int32_t width, int32_t height, uint32_t face, std::u32string_view title,
             int32_t boxTop, int32_t boxBottom) {
    Canvas c(width, height, face);
    c.Blend(6, 6, width - 6, 36, kBand);
    // Equal bounds mean no box: the leave confirmation passes 0 and 0 and keeps a plain face under
    // its text.
    if (boxBottom > boxTop) {
        c.Blend(14, boxTop, width - 14, boxBottom, kBand);
        c.Frame(14, boxTop, width - 14, boxBottom, 1, 0x80C8B478);
    }
    c.Frame(0, 0, width, height, 2, kFrame);
    const std::shared_ptr<plat::gfx::FontFace> font = Font(17);
    // The baseline lies one ascent below y = 10, which puts the top of the title 4 pixels inside
    // the band that starts at 6.
    Centred(c, *font, width, 6 + font->Ascent() + 4, title, kInk);
    return c;
}

Canvas Button(std::u32string_view word) {
    Canvas c(kButtonWidth, kButtonHeight, kButtonFace);
    c.Frame(0, 0, kButtonWidth, kButtonHeight, 2, kFrame);
    const std::shared_ptr<plat::gfx::FontFace> face = Font(15);
    // Centres the ascent, not the full line height, then lifts the word by one pixel. With an
    // ascent of 14 the baseline is (30 - 14) / 2 + 14 - 1 = 21.
    Centred(c, *face, kButtonWidth, (kButtonHeight - face->Ascent()) / 2 + face->Ascent() - 1, word,
            kInk);
    return c;
}

// A strip of sixteen cells with the digits 0 to 9 in the first ten, in the strip's upper part
// (`shown` of its height).
Canvas DigitStrip(int32_t cellWidth, int32_t digitHeight, float shown, uint32_t ink) {
    // The strip is made taller than its digits so that the shown fraction of it equals the digit
    // height, rounded to the nearest pixel. Floor digits: 32 / 0.53 = 60.4, so 60 rows; clock
    // digits: 24 / 0.5 = 48 rows.
    const auto height = static_cast<int32_t>(static_cast<float>(digitHeight) / shown + 0.5f);
    Canvas c(16 * cellWidth, height);
    const std::shared_ptr<plat::gfx::FontFace> face = Font(digitHeight - 4);
    // Digit d goes into cell d, so a digit's value gives its place in the strip: a floor digit 7
    // starts at 7 * 22 = 154. Cells 10 to 15 get no drawing.
    for (int32_t d = 0; d < 10; ++d) {
        const std::u32string digit(1, static_cast<char32_t>(U'0' + d));
        c.Text(*face, d * cellWidth + (cellWidth - TextWidth(*face, digit)) / 2,
               (digitHeight + face->Ascent()) / 2 - 1, digit, ink);
    }
    return c;
}

// `textWidth` is the part of the width, counted from the left edge, in which the words are
// centred. It is smaller than `width` when room must stay for digits on the right.
Canvas Banner(uint32_t face, std::u32string_view words, int32_t width, int32_t height,
              int32_t textWidth) {
    Canvas c(width, height, face);
    c.Frame(0, 0, width, height, 3, kFrame);
    c.Frame(6, 6, width - 6, height - 6, 1, 0x80C8B478);
    const std::shared_ptr<plat::gfx::FontFace> font = Font(34);
    c.Text(*font, (textWidth - TextWidth(*font, words)) / 2, 18 + font->Ascent(), words, kInk);
    return c;
}

// Draws only what stays fixed on the tracker. The changing digits and goal lines are views that
// DungeonScript lays over this picture, so the positions here and there must be moved together.
Canvas Tracker() {
    Canvas c(kDemoDelveTrackerWidth, kDemoDelveTrackerHeight, kDemoDelveTrackerColor);
    c.Blend(6, 6, kDemoDelveTrackerWidth - 6, 56, kBand);
    c.Frame(0, 0, kDemoDelveTrackerWidth, kDemoDelveTrackerHeight, 2, kFrame);
    const std::shared_ptr<plat::gfx::FontFace> font = Font(15);
    // The word has the space from 14 up to 64, where the first floor digit's view begins.
    c.Text(*font, 14, 16 + font->Ascent(), U"Floor", kInk);
    // The clock's colon between its minutes and its seconds.
    c.Text(*font, 180, 16 + font->Ascent(), U":", kInk);
    return c;
}

// The window's script: a root of one pixel off the screen's corner (it may hold the pointer
// nowhere: the world takes the keys and the clicks around the tracker during a floor, and a
// pointer resting at the corner would be inside a root standing there) holding every panel at
// its place on the screen.
constexpr int32_t kRootAt = -10;

// Builds the panels one by one, gives them their lists, buttons and texts, and hangs them under
// the root last. Panel positions are relative to the root, hence the subtraction of kRootAt: 330 -
// (-10) = 340, which lands on screen x 330 again.
test::UiScript DungeonScript() {
    using test::ScriptView;
    test::ScriptNode root = ScriptView("VIEW", "DelveRoot", Area(kRootAt, kRootAt, 1, 1));
    root.Option("EmptyView", "TRUE");
    const auto button = [](const char* id, int32_t x, int32_t y, const char* file) {
        test::ScriptNode b = ScriptView("BUTTON", id, Area(x, y, kButtonWidth, kButtonHeight));
        Image(b, file);
        return b;
    };
    const auto text = [](const char* id, int32_t x, int32_t y, int32_t w, int32_t h) {
        test::ScriptNode t = ScriptView("TEXTVIEW", id, Area(x, y, w, h));
        // This is kInk (F4, E6, B8) written in decimal with its alpha last, so the window's live
        // texts match the lettering drawn into the pictures.
        t.Option("TextColor", "[244, 230, 184, 255]").Option("StateEnable", "FALSE");
        return t;
    };
    const auto list = [](const char* id, int32_t x, int32_t y, int32_t w, int32_t h) {
        test::ScriptNode l = ScriptView("LISTBOX", id, Area(x, y, w, h));
        // The list gets no background of its own, because the panel's picture already has the
        // darker box behind it.
        l.Add(test::ScriptNode("ListBoxBackgroundOption").Option("EmptyView", "TRUE"));
        test::ScriptNode selected("SelectViewOption");
        // The selected row's tint is about three times as strong as the one for the row under the
        // pointer, so the two can be told apart.
        selected.Option("Color", "[216, 176, 64, 255]").Option("Opacity", "0.35");
        test::ScriptNode over("OverViewOption");
        over.Option("Color", "[255, 255, 255, 255]").Option("Opacity", "0.12");
        l.Add(selected).Add(over);
        // Three rows at most: no scroll bar, no scroll buttons.
        for (const char* part : {"ScrollBarOption", "UpButtonOption", "DownButtonOption"}) {
            l.Add(test::ScriptNode(part).Option("Visible", "FALSE"));
        }
        return l;
    };

    test::ScriptNode enter = ScriptView("VIEW", "Enter_Group_Background",
                                        Area(kDemoDelveEnterX - kRootAt, kDemoDelveEnterY - kRootAt,
                                             kDemoDelveEnterWidth, kDemoDelveEnterHeight));
    Image(enter, "enter.tga");
    // Rows 50 to 320 are the box that AddDungeonPictures has drawn into enter.tga; the list must
    // move with it.
    enter.Add(list("Enter_Listbox_2", 16, 50, 300, 270));
    // The buttons start 14 pixels below the box. They span 40 to 150 and 190 to 300, which leaves
    // 40 pixels at both sides of the 340-wide panel.
    enter.Add(button("Enter_Ok_Btn", 40, 334, "enter_ok.tga"));
    enter.Add(button("Enter_Cancel_Btn", 190, 334, "cancel.tga"));

    test::ScriptNode comp = ScriptView("VIEW", "Comp_Group_Background",
                                       Area(kDemoDelveCompX - kRootAt, kDemoDelveCompY - kRootAt,
                                            kDemoDelveCompWidth, kDemoDelveCompHeight));
    Image(comp, "rewards.tga");
    // Covers rows 48 to 198, the box bounds given for rewards.tga.
    comp.Add(list("Comp_Listbox", 16, 48, 280, 150));
    comp.Add(button("Comp_Ok_Btn", 40, 208, "accept.tga"));
    comp.Add(button("Comp_Cancel_Btn", 170, 208, "decline.tga"));

    test::ScriptNode confirm =
        ScriptView("VIEW", "Confirm_Group_Background",
                   Area(kDemoDelveConfirmX - kRootAt, kDemoDelveConfirmY - kRootAt,
                        kDemoDelveConfirmWidth, kDemoDelveConfirmHeight));
    Image(confirm, "confirm.tga");
    // The 50-pixel height and MultiLine leave room for a question that wraps, and the text ends at
    // 96, above the buttons at 108.
    confirm.Add(text("Confirm_Text", 22, 46, 256, 50).Option("MultiLine", "TRUE"));
    confirm.Add(button("Out_Ok_Btn", 30, 108, "leave.tga"));
    confirm.Add(button("Confirm_Cancel_Btn", 160, 108, "stay.tga"));

    test::ScriptNode tracker =
        ScriptView("VIEW", "Clear_Group_Background",
                   Area(kDemoDelveTrackerX - kRootAt, kDemoDelveTrackerY - kRootAt,
                        kDemoDelveTrackerWidth, kDemoDelveTrackerHeight));
    Image(tracker, "tracker.tga");
    for (int digit = 0; digit < 2; ++digit) {
        // Digit 0 is the left one, at x 64, and digit 1 follows without a gap at 86. Both views
        // name the whole strip as their image, not a single digit.
        test::ScriptNode view = ScriptView(
            "VIEW", "Clear_Stage_Num" + std::to_string(digit),
            Area(64 + kFloorDigitWidth * digit, 14, kFloorDigitWidth, kFloorDigitHeight));
        Image(view, "floor_digits.tga");
        tracker.Add(view);
    }
    // The pairs touch, 16 pixels apart, but the minutes end at 178 and the seconds begin at 190.
    // The colon painted into tracker.tga at x 180 stands in that gap.
    constexpr int32_t kClockX[4] = {146, 162, 190, 206};
    for (int digit = 0; digit < 4; ++digit) {
        test::ScriptNode view =
            ScriptView("VIEW", "Clear_Stage_Time" + std::to_string(digit),
                       Area(kClockX[digit], 18, kClockDigitWidth, kClockDigitHeight));
        Image(view, "clock_digits.tga");
        tracker.Add(view);
    }
    for (int line = 0; line < 3; ++line) {
        // The joined name is a temporary that lives until the whole Add statement ends, so passing
        // its c_str() is valid here. The lines start at 64, 90 and 116 and end at 136, inside the
        // tracker's 150 rows.
        tracker.Add(
            text(("Clear_Goal_Text_" + std::to_string(line)).c_str(), 14, 64 + 26 * line, 216, 20));
    }

    // 312 centres the 400-wide view on the 1024-wide screen: (1024 - 400) / 2.
    test::ScriptNode clearText = ScriptView("VIEW", "ClearText_Group_Background",
                                            Area(312 - kRootAt, 520 - kRootAt, 400, 80));
    // Shares the leave confirmation's picture, so redrawing confirm.tga changes this panel too.
    Image(clearText, "confirm.tga");
    clearText.Add(text("ClearText_Main_Text", 16, 12, 368, 20));
    clearText.Add(text("ClearText_Info_Text", 16, 40, 368, 20));

    // The start, cleared and failed banners take exactly the same place. The all-cleared banner
    // shares their corner but is taller, so it builds its own area.
    const std::string bannerArea = Area(kDemoDelveBannerX - kRootAt, kDemoDelveBannerY - kRootAt,
                                        kDemoDelveBannerWidth, kDemoDelveBannerHeight);
    test::ScriptNode start = ScriptView("VIEW", "Stage_Start", bannerArea);
    Image(start, "banner_start.tga");
    for (int digit = 0; digit < 2; ++digit) {
        // Doubled cells of 44 x 64, at x 264 and 308. The start banner's word is centred in the
        // 264 pixels before them, so the two never overlap.
        test::ScriptNode view = ScriptView("VIEW", "Start_Stage_Num" + std::to_string(digit),
                                           Area(264 + 2 * kFloorDigitWidth * digit, 16,
                                                2 * kFloorDigitWidth, 2 * kFloorDigitHeight));
        Image(view, "floor_digits_big.tga");
        start.Add(view);
    }
    test::ScriptNode cleared = ScriptView("VIEW", "Clear_Success", bannerArea);
    Image(cleared, "banner_cleared.tga");
    test::ScriptNode failed = ScriptView("VIEW", "Clear_Failed", bannerArea);
    Image(failed, "banner_failed.tga");
    test::ScriptNode allClear = ScriptView(
        "VIEW", "AllClear_Success",
        Area(kDemoDelveBannerX - kRootAt, kDemoDelveBannerY - kRootAt, kDemoDelveBannerWidth, 130));
    Image(allClear, "banner_all.tga");
    // The line takes rows 92 to 116, which would run past the ordinary 96-row banner; this is why
    // the banner is 130 high here and in its picture.
    allClear.Add(
        text("AllClear_Success_Text", 20, 92, 360, 24).Option("TextHorizontalAlign", "CENTER"));

    root.Add(enter).Add(comp).Add(confirm).Add(tracker).Add(clearText);
    root.Add(start).Add(cleared).Add(failed).Add(allClear);
    test::UiScript script;
    script.containerId = "InfiniteDungen_Container";
    script.containerType = "UI";
    script.views.push_back(root);
    return script;
}

// The atlas of the items of type 102: sixteen cells of 32 pixels to a row.
Canvas DelveIcons() {
    // At 32 pixels a cell, the 512-wide sheet has 16 cells to a row. Only the first three cells of
    // the top row are painted.
    constexpr int32_t kCell = 32;
    Canvas c(512, 512);
    // Paints one key into a cell counted from 0, with offsets from the cell's left edge: in cell 1
    // the bow spans x 38 to 48. The outline comes last so that the background does not cover it.
    const auto key = [&c](int32_t cell, uint32_t colour) {
        const int32_t x = cell * kCell;
        c.Fill(x, 0, x + kCell, kCell, 0xFF1A1620);
        c.Fill(x + 6, 8, x + 16, 18, colour);    // the bow
        c.Fill(x + 16, 11, x + 28, 15, colour);  // the shaft
        c.Fill(x + 22, 15, x + 25, 21, colour);  // the bit
        c.Frame(x, 0, x + kCell, kCell, 1, 0xFF000000);
    };
    key(0, kDemoDelveKeyIconColor);
    key(1, kDemoDeepKeyIconColor);
    const int32_t x = 2 * kCell;
    c.Fill(x, 0, x + kCell, kCell, 0xFF1A1620);
    // The charm is a plain block of 14 x 20 pixels in the third cell, x 73 to 87.
    c.Fill(x + 9, 6, x + 23, 26, kDemoDelveCharmIconColor);
    c.Frame(x, 0, x + kCell, kCell, 1, 0xFF000000);
    return c;
}

}  // namespace

void AddDungeonNpcs(test::NpcFileSpec& spec) {
    test::NpcSpec warden =
        test::MakeNpc(kDemoDelveWardenKind, kDemoDelveWardenTypeId, "Delve Warden Corra");
    warden.value0 = kDemoHunterModel;
    warden.text = "Below the meadow the Endless Delve goes down floor after floor.";
    // The lists start at kind 3, so kind 12 goes into list 9. A kind below 3 would give a negative
    // index.
    spec.typed[kDemoDelveWardenKind - 3].push_back(warden);
}

void AddDungeonItemRows(std::vector<test::NamedRow>& rows) {
    // Icon numbers count from 1 while DelveIcons counts cells from 0: icon 1 is cell 0, the first
    // key. The braced list needs pairs of one type, so a new item needs a uint8_t id and an int
    // icon here.
    for (const auto& [typeId, icon] :
         {std::pair{kDemoDelveKeyTypeId, 1}, std::pair{kDemoDeepKeyTypeId, 2},
          std::pair{kDemoDelveCharmTypeId, 3}}) {
        rows.push_back(EveryJobItemRow(kDemoDelveItemType, typeId, static_cast<uint64_t>(icon),
                                       {{"count", 1}}));
    }
}

// Type and id together form the key, and must equal those in AddDungeonItemRows for a text to meet
// its item. The name comes first, then the description.
void AddDungeonItemTexts(std::vector<test::SDataTextRow>& texts) {
    texts.push_back({{kDemoDelveItemType, kDemoDelveKeyTypeId},
                     {"Delve Key", "Opens the first floors of the Endless Delve."}});
    texts.push_back({{kDemoDelveItemType, kDemoDeepKeyTypeId},
                     {"Deep Delve Key", "Opens the Endless Delve's deeper floors."}});
    texts.push_back({{kDemoDelveItemType, kDemoDelveCharmTypeId},
                     {"Delver's Charm", "A charm from the delve's first floor."}});
}

// The numbers are identifiers, not positions, and have gaps such as 10305 and 10314. The order and
// kind of the % placeholders are part of a message: changing them would mismatch the values filled
// in.
void AddDungeonMessages(test::SystemMessageFile& file) {
    file.Message(10303, "Floors %d to %d are cleared!");
    file.Message(10304, "Floors %d to %d");
    file.Message(10306, "The floor's reward was given.");
    // The doubled backslash stores a backslash and the letter n in the message, not a line break
    // character.
    file.Message(10307, "Floors %d to %d\\nReward: this item");
    file.Message(10308, "The run is over. Leave the Endless Delve?");
    file.Message(10309, "The Endless Delve is closing.");
    file.Message(10310, "You cannot enter the Endless Delve now.");
    file.Message(10311, "You need the entry's key in your bags.");
    file.Message(10312, "The Endless Delve is full. Try again later.");
    file.Message(10313, "You enter the Endless Delve.");
    file.Message(10315, "You left the Endless Delve.");
    // Goal progress comes in three forms: a bare count over a target, and two that put a name
    // before it, for slain and for gathered.
    file.Message(10316, "Monsters slain %d / %d");
    file.Message(10317, "%s slain %d / %d");
    file.Message(10318, "%s gathered %d / %d");
    file.Message(10319, "Time limit");
    file.Message(10320, "Hold out until the time is up.");
    file.Message(10321, "Your level does not open these floors.");
    file.Message(10322, "That item cannot be used in the Endless Delve.");
    file.Message(10323, "Leave the reward behind?\\nTake the experience only.");
    // Three wordings for one reward line: an item with points, an item alone, or points alone.
    file.Message(10324, "%s and %d kill points");
    file.Message(10325, "%s alone");
    file.Message(10326, "%d kill points alone");
    file.Message(10327, "The Endless Delve was closed.");
    file.Message(10337, "You received %d gold.");
    // The gold counterpart of 10307, with the amount as a third number after the two floors.
    file.Message(10338, "Floors %d to %d\\nReward: %d gold");
    file.Message(10339, "%d gold");
}

// Adds the script first, then the pictures it names. A file name here must match the one given to
// Image in DungeonScript, and the sizes must match the areas there.
void AddDungeonPictures(DemoData& data) {
    AddUiScript(data, kFolder, DungeonScript());
    const std::string folder = std::string(kFolder) + "/";
    AddPicture(data, folder + "enter.tga",
               Panel(kDemoDelveEnterWidth, kDemoDelveEnterHeight, kDemoDelvePanelColor,
                     U"The Endless Delve", 50, 320));
    AddPicture(data, folder + "rewards.tga",
               Panel(kDemoDelveCompWidth, kDemoDelveCompHeight, kDemoDelvePanelColor,
                     U"Floor Rewards", 48, 198));
    AddPicture(data, folder + "confirm.tga",
               Panel(kDemoDelveConfirmWidth, kDemoDelveConfirmHeight, kDemoDelvePanelColor,
                     U"The Endless Delve", 0, 0));
    AddPicture(data, folder + "tracker.tga", Tracker());
    // std::pair turns the literals into plain pointers, so words of different lengths still give
    // pairs of one type, as the braced list requires.
    for (const auto& [file, word] :
         {std::pair{"enter_ok.tga", U"Enter"}, std::pair{"cancel.tga", U"Cancel"},
          std::pair{"accept.tga", U"Accept"}, std::pair{"decline.tga", U"Decline"},
          std::pair{"leave.tga", U"Leave"}, std::pair{"stay.tga", U"Stay"}}) {
        AddPicture(data, folder + file, Button(word));
    }
    AddPicture(data, folder + "floor_digits.tga",
               DigitStrip(kFloorDigitWidth, kFloorDigitHeight, 0.53f, kInk));
    // The big digits are drawn anew from a larger font instead of being stretched: cells of 44
    // pixels in a strip of 704 x 121.
    AddPicture(data, folder + "floor_digits_big.tga",
               DigitStrip(2 * kFloorDigitWidth, 2 * kFloorDigitHeight, 0.53f, kInk));
    AddPicture(data, folder + "clock_digits.tga",
               DigitStrip(kClockDigitWidth, kClockDigitHeight, 0.5f, kInk));
    // Passes 264 as the text width, the x where the start banner's first digit view begins.
    AddPicture(
        data, folder + "banner_start.tga",
        Banner(kDemoDelveStartColor, U"FLOOR", kDemoDelveBannerWidth, kDemoDelveBannerHeight, 264));
    AddPicture(data, folder + "banner_cleared.tga",
               Banner(kDemoDelveClearedColor, U"FLOOR CLEARED", kDemoDelveBannerWidth,
                      kDemoDelveBannerHeight, kDemoDelveBannerWidth));
    AddPicture(data, folder + "banner_failed.tga",
               Banner(kDemoDelveFailedColor, U"FLOOR FAILED", kDemoDelveBannerWidth,
                      kDemoDelveBannerHeight, kDemoDelveBannerWidth));
    // The height of 130 repeats the one in the AllClear_Success area and has to change with it.
    AddPicture(data, folder + "banner_all.tga",
               Banner(kDemoDelveClearedColor, U"ALL CLEARED", kDemoDelveBannerWidth, 130,
                      kDemoDelveBannerWidth));
    const Canvas icons = DelveIcons();
    // The atlas skips AddPicture because it belongs in the shared icon folder, as a DDS file with
    // its own path. The 512 x 512 given here must equal the canvas size in DelveIcons.
    data.archiveFiles.push_back(
        {"interface/icon/icon_somo3.dds",
         test::WriteDds(test::DdsKind::A8R8G8B8, 512, 512,
                        {test::DdsTexelBytes(test::DdsKind::A8R8G8B8, icons.Texels())})});
}

}  // namespace velmor::demo
