// The option window's pictures: the small menu, the system page's five tab backgrounds with their
// headings (the keys tabs' with what each key slot does), the tab buttons, the check box, the
// slider's thumb and the list arrow, and the help page with its topics' pictures. The pages'
// other texts (their buttons' captions, the key names) are the client's own.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"

namespace velmor::demo {
namespace {

constexpr int32_t kWindowWidth = 234, kWindowHeight = 334;
constexpr int32_t kPageWidth = 504, kPageHeight = 508;
constexpr int32_t kHelpWidth = 456, kHelpHeight = 450;
constexpr uint32_t kFrameColor = 0xFF9AB4D0;
constexpr uint32_t kLabelColor = 0xFFE8EEF4;

// A heading of the page. The tab buttons cover the page's left 142 columns from row 57 to 210; a
// heading placed over them ends at its picture's right edge, clear of them.
Canvas Label(plat::gfx::FontFace& face, int32_t x, int32_t y, std::u32string_view text) {
    constexpr int32_t kWidth = 128, kTabsRight = 142, kTabsBottom = 211;
    Canvas c(kWidth, 16);
    const bool overTabs = x < kTabsRight && y < kTabsBottom;
    const int32_t pen = overTabs ? kWidth - 2 - TextWidth(face, text) : 1;
    c.Text(face, pen, face.Ascent(), text, kLabelColor);
    return c;
}

// What each key slot does, in slot order: the command keys of the keys tab and the quick slots
// of the additional keys tab.
constexpr std::u32string_view kKeyActions[20] = {
    U"Turn left", U"Forward",  U"Step left",  U"Target",    U"Sit / stand",
    U"Turn right", U"Back",    U"Step right", U"Run on",    U"Jump",
    U"Status",    U"Skills",   U"Quests",     U"Options",   U"Radar",
    U"Inventory", U"Actions",  U"Community",  U"Map",       U"Close",
};
constexpr std::u32string_view kQuickSlotActions[10] = {
    U"Quick slot 1", U"Quick slot 2", U"Quick slot 3", U"Quick slot 4", U"Quick slot 5",
    U"Quick slot 6", U"Quick slot 7", U"Quick slot 8", U"Quick slot 9", U"Quick slot 10",
};

// A tab's background; the keys tabs frame their slots (50 x 17 each), as the client places
// them, with what each slot does written on its left, ending kDemoKeyActionGap texels before it
// (the client writes the key's name inside the slot).
Canvas PageBackground(int tab, plat::gfx::FontFace& face) {
    Canvas c(512, 512);
    c.Fill(0, 0, kPageWidth, kPageHeight, kDemoOptionTabColors[static_cast<size_t>(tab)]);
    c.Frame(0, 0, kPageWidth, kPageHeight, 2, kFrameColor);
    const int32_t slots = tab == 3 ? 20 : tab == 4 ? 10 : 0;
    for (int32_t i = 0; i < slots; ++i) {
        const int32_t left = tab == 3 ? 228 + 170 * ((i / 5) % 2) : 228 + 170 * (i % 2);
        const int32_t top = tab == 3 ? 72 + 145 * (i / 10) + 29 * (i % 5) : 72 + 29 * (i / 2);
        c.Fill(left, top, left + 50, top + 17, kDemoKeySlotColor);
        const std::u32string_view action =
            tab == 3 ? kKeyActions[static_cast<size_t>(i)] : kQuickSlotActions[static_cast<size_t>(i)];
        // Level with the key's name, which the client centres in the slot's 17 rows.
        const int32_t pen = left - kDemoKeyActionGap - TextWidth(face, action);
        c.Text(face, pen, top + 2 + face.Ascent(), action, kDemoKeyActionColor);
    }
    return c;
}

// Four rows of states (normal, under the mouse, pressed, selected), each a quarter of the
// picture's height.
Canvas StateRows(int32_t width, int32_t height, const uint32_t (&faces)[4]) {
    Canvas c(width, height);
    const int32_t row = height / 4;
    for (int32_t s = 0; s < 4; ++s) {
        c.Fill(0, row * s, width, row * (s + 1), faces[s]);
        c.Frame(0, row * s, width, row * (s + 1), 1, kFrameColor);
    }
    return c;
}

struct LabelPicture {
    const char* path;
    int32_t x, y;  // where the page draws it
    std::u32string_view text;
};
constexpr LabelPicture kLabels[] = {
    {"Option/text/graphic01", 121, 50, U"Picture"},
    {"Option/text/graphic02", 121, 356, U"Details"},
    {"Option/text/graphic03", 337, 369, U"Scenery"},
    {"Option/text/graphic04", 134, 524, U"Effects"},
    {"Option/text/sound01", 121, 51, U"Volume"},
    {"Option/text/sound02", 145, 84, U"Music, effects, world"},
    {"Option/text/sound03", 121, 265, U"Voices"},
    {"Option/text/sound04", 164, 303, U"Characters"},
    {"Option/text/sound05", 336, 303, U"NPCs"},
    {"Option/text/sound06", 164, 328, U"Danger"},
    {"Option/text/user01", 121, 51, U"Mouse"},
    {"Option/text/user02", 163, 84, U"Use"},
    {"Option/text/user03", 276, 84, U"Swap"},
    {"Option/text/user04", 389, 84, U"Invert"},
    {"Option/text/user05", 143, 114, U"Sensitivity"},
    {"Option/text/user06", 121, 182, U"Names"},
    {"Option/text/user07", 163, 207, U"Own, players, monsters"},
    {"Option/text/user08", 121, 281, U"Game"},
    {"Option/text/user09", 163, 318, U"Interface"},
    {"Option/text/user10", 276, 318, U"No fights"},
    {"Option/text/user11", 389, 318, U"No parties"},
    {"Option/text/plus_key01", 64, 50, U"Quick slots"},
    {"Option/text/plus_key02", 257, 50, U"More"},
};

// The help page's pictures. A sub-page's picture is drawn 512 wide at (19, 156) of the 456-wide
// page, under the scroll bar at x 427: its words stay in its left kHelpTextWidth texels and the
// rest is clear.
constexpr int32_t kHelpTextWidth = 400;

struct HelpTopic {
    const char* file;
    int32_t height;                         // 512 for the basics, which scroll; else 256
    std::u32string_view title;
    std::initializer_list<std::u32string_view> lines;
};

const HelpTopic kHelpTopics[] = {
    {"1_1_move.tga", 512, U"Moving",
     {U"Click the ground to walk there.", U"W and S walk forward and back;",
      U"A and D turn, Q and E step aside.", U"Space jumps. Press W twice to run on."}},
    {"1_2_combat.tga", 512, U"Fighting",
     {U"Click a monster to attack it.", U"Tab picks the nearest foe.",
      U"Watch your HP at the top left."}},
    {"1_3_pickup.tga", 512, U"Picking up", {U"Click what a monster leaves", U"to put it in your bags."}},
    {"1_4_chat_01.tga", 512, U"Chatting",
     {U"Press Enter, type, press Enter again.", U"The tabs sort the lines: All, Party."}},
    {"1_5_skill.tga", 512, U"Skills", {U"K opens your skills.", U"Drag one to a quick slot."}},
    {"1_6_quest.tga", 512, U"Quests",
     {U"Townsfolk with a task offer quests.", U"U opens your quest journal."}},
    {"1_7_party.tga", 512, U"Parties", {U"Type /party and a name to invite", U"a friend to your party."}},
    {"2_1_levelup.tga", 256, U"Levels", {U"Monsters slain bring experience;", U"each level makes you stronger."}},
    {"2_2_useitem.tga", 256, U"Using items", {U"Right-click an item in your bags", U"to use or wear it."}},
    {"2_3_rapis.tga", 256, U"Lapis", {U"Set lapis into the sockets", U"of your weapons and armour."}},
    {"2_4_trade.tga", 256, U"Trading", {U"Talk to a merchant and choose", U"Trade to buy and sell."}},
    {"3_1_mouse.tga", 256, U"The mouse", {U"Left click walks and attacks;", U"right click uses."}},
    {"3_2_keyboard.tga", 256, U"The keyboard", {U"Every key can be changed", U"in the system options."}},
    {"3_3_hotkey.tga", 256, U"Quick slots", {U"The number keys use", U"what lies in the quick slots."}},
    {"3_4_minimap.tga", 256, U"The map", {U"M shows the zone's map", U"with your place on it."}},
    {"3_5_rader.tga", 256, U"The radar", {U"The radar at the top right", U"marks who is near."}},
    {"3_6_stats.tga", 256, U"Your status", {U"T shows your points", U"and your equipment's values."}},
    {"3_7_inventory.tga", 256, U"Your bags", {U"I opens your bags", U"and what you wear."}},
    {"3_8_skill.tga", 256, U"Your skills", {U"K shows what you can learn."}},
    {"3_9_quest.tga", 256, U"Your quests", {U"U lists your quests", U"and how far you are."}},
    {"4_1_bless.tga", 256, U"Blessings", {U"A blessing strengthens", U"everyone of your side for a time."}},
    {"5_1_subskill.tga", 256, U"Sub-skills", {U"Crafts beside the fight:", U"gathering and making."}},
    {"6_1_playmode.tga", 256, U"Play modes", {U"Each mode asks more of you", U"and gives more back."}},
};

Canvas HelpPicture(const HelpTopic& topic, plat::gfx::FontFace& heading, plat::gfx::FontFace& body,
                   int32_t height) {
    Canvas c(512, height);
    c.Fill(0, 0, kHelpTextWidth, height, kDemoHelpPictureColor);
    int32_t y = 10 + heading.Ascent();
    if (!topic.title.empty()) {
        c.Text(heading, 10, y, topic.title, 0xFFFFE8A0);
        y += 28;
    }
    for (const std::u32string_view line : topic.lines) {
        c.Text(body, 10, y, line, kLabelColor);
        y += 20;
    }
    return c;
}

// A sub-page button strip: in each band of a button, a framed face that the page's stretch
// brings to kDemoHelpTabFaceWidth px, and the page's number drawn narrow enough to stand upright
// once stretched.
Canvas HelpStrip(const DemoHelpStrip& strip, plat::gfx::FontFace& face) {
    Canvas c(kDemoHelpStripWidth, strip.bands * 16);
    for (int32_t band = 0; band < strip.bands && band < static_cast<int32_t>(strip.widths.size());
         ++band) {
        const int32_t width = strip.widths[static_cast<size_t>(band)];
        if (width <= 0) {
            break;
        }
        // Texels of the band per pixel of its button.
        const float stretch = static_cast<float>(kDemoHelpStripWidth) / static_cast<float>(width);
        const auto faceTexels =
            static_cast<int32_t>(std::lround(stretch * kDemoHelpTabFaceWidth));
        const int32_t left = (kDemoHelpStripWidth - faceTexels) / 2, right = left + faceTexels;
        // A side at least as wide as the page's step between two pixels' texels, so that a
        // pixel's centre lands on it whatever the button's width.
        const auto side = std::max<int32_t>(1, static_cast<int32_t>(std::ceil(stretch)));
        const int32_t top = band * 16;
        c.Fill(left, top, right, top + 16, kDemoHelpTabColor);
        c.Blend(left, top, right, top + 1, kFrameColor);
        c.Blend(left, top + 15, right, top + 16, kFrameColor);
        c.Blend(left, top + 1, left + side, top + 15, kFrameColor);
        c.Blend(right - side, top + 1, right, top + 15, kFrameColor);
        std::u32string number;
        for (const char ch : std::to_string(1 + strip.numberStep * band)) {
            number += static_cast<char32_t>(ch);
        }
        const float numberTexels = stretch * static_cast<float>(TextWidth(face, number));
        c.TextStretched(face, static_cast<float>(kDemoHelpStripWidth) / 2 - numberTexels / 2,
                        top + face.Ascent(), number, kLabelColor, stretch);
    }
    return c;
}

void AddHelpPictures(DemoData& data, plat::gfx::FontFace& title, plat::gfx::FontFace& heading,
                     plat::gfx::FontFace& body) {
    Canvas page(512, 512);
    page.Fill(0, 0, kHelpWidth, kHelpHeight, kDemoHelpColor);
    page.Frame(0, 0, kHelpWidth, kHelpHeight, 2, kFrameColor);
    // The picture's frame: the part of the viewport inside the page.
    page.Fill(17, 154, 425, 358, 0xFF10161E);
    AddPicture(data, "Option/help.tga", page);
    Canvas pageTitle(256, 32);
    pageTitle.Text(title, 2, title.Ascent(), U"Help", 0xFFFFFFFF);
    AddPicture(data, "Option/text/helpMainTitle.tga", pageTitle);
    Canvas hint(256, 32);
    hint.Text(body, 2, body.Ascent() + 8, U"Choose a topic, then a page.", kLabelColor);
    AddPicture(data, "Option/text/help01.tga", hint);
    AddPicture(data, "help/button/option_help_button.tga",
               StateRows(128, 32, {0xFF34506E, 0xFF4A6E94, 0xFF6A8EB4, 0xFF6A8EB4}));
    for (const DemoHelpStrip& strip : kDemoHelpStrips) {
        AddPicture(data, strip.path, HelpStrip(strip, body));
    }
    for (const HelpTopic& topic : kHelpTopics) {
        AddPicture(data, std::string("help/image/USA/") + topic.file,
                   HelpPicture(topic, heading, body, topic.height));
    }
    // The chat page goes on in a second picture below the first.
    const HelpTopic more{"1_4_chat_02.tga", 512, U"",
                         {U"Whispers, party and guild lines", U"each have their own colour."}};
    AddPicture(data, more.file, HelpPicture(more, heading, body, more.height));
}

}  // namespace

void AddOptionPictures(DemoData& data) {
    const auto heading = OpenDemoFont(14, 700);
    const auto title = OpenDemoFont(24, 700);
    Canvas menu(256, 512);
    menu.Fill(0, 0, kWindowWidth, kWindowHeight, kDemoOptionColor);
    menu.Frame(0, 0, kWindowWidth, kWindowHeight, 2, kFrameColor);
    AddPicture(data, "Option/main.tga", menu);
    Canvas menuTitle(128, 32);
    menuTitle.Text(*title, 2, title->Ascent(), U"Options", 0xFFFFFFFF);
    AddPicture(data, "Option/text/mainMainTitle.tga", menuTitle);
    Canvas pageTitle(256, 32);
    pageTitle.Text(*title, 2, title->Ascent(), U"System options", 0xFFFFFFFF);
    AddPicture(data, "Option/text/MainTitle.tga", pageTitle);

    static constexpr const char* kTabs[] = {"graphic", "sound", "user", "key", "plus_key"};
    const auto actions = OpenDemoFont(13, 400);
    for (int tab = 0; tab < 5; ++tab) {
        AddPicture(data, std::string("Option/") + kTabs[tab] + ".tga",
                   PageBackground(tab, *actions));
    }
    for (const LabelPicture& label : kLabels) {
        AddPicture(data, std::string(label.path) + ".tga",
                   Label(*heading, label.x, label.y, label.text));
    }
    AddHelpPictures(data, *title, *heading, *actions);
    // The keys tab's four label pictures stand where its slots' rows are (the first row and the
    // lower group's last): the actions beside the slots say it all, so they are clear.
    for (const char* clear : {"Option/text/key01", "Option/text/key02", "Option/text/key03",
                              "Option/text/key04"}) {
        AddPicture(data, std::string(clear) + ".tga", Canvas(128, 16));
    }

    AddPicture(data, "option/tab_button.tga",
               StateRows(128, 32, {0xFF34506E, 0xFF4A6E94, 0xFF6A8EB4, 0xFF6A8EB4}));
    AddPicture(data, "Common/button/downarrow.tga",
               StateRows(32, 32, {0xFF34506E, 0xFF4A6E94, 0xFF233A52, 0xFF233A52}));
    // The slider's thumb, drawn 16 x 16 wherever the value stands.
    Canvas thumb(16, 16, 0xFFD0D8E0);
    thumb.Frame(0, 0, 16, 16, 1, 0xFF34506E);
    AddPicture(data, "option/graphic_slider.tga", thumb);
    Canvas check(32, 16, 0xFF1A2430);
    check.Frame(0, 0, 16, 16, 1, kFrameColor);
    check.Frame(16, 0, 32, 16, 1, kFrameColor);
    check.Fill(20, 4, 28, 12, kDemoCheckMarkColor);
    AddPicture(data, "Chat/chat_check.tga", check);
}

}  // namespace velmor::demo
