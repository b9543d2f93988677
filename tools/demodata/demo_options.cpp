// The option window's pictures: the small menu, the system page's five tab backgrounds with their
// headings, the tab buttons, the check box, the slider's thumb and the list arrow. The page's
// texts (its buttons' captions, the key names) are the client's own.

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"

namespace velmor::demo {
namespace {

constexpr int32_t kWindowWidth = 234, kWindowHeight = 334;
constexpr int32_t kPageWidth = 504, kPageHeight = 508;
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

// A tab's background; the keys tabs frame their slots (50 x 17 each), as the client places them.
Canvas PageBackground(int tab) {
    Canvas c(512, 512);
    c.Fill(0, 0, kPageWidth, kPageHeight, kDemoOptionTabColors[static_cast<size_t>(tab)]);
    c.Frame(0, 0, kPageWidth, kPageHeight, 2, kFrameColor);
    const int32_t slots = tab == 3 ? 20 : tab == 4 ? 10 : 0;
    for (int32_t i = 0; i < slots; ++i) {
        const int32_t left = tab == 3 ? 228 + 170 * ((i / 5) % 2) : 228 + 170 * (i % 2);
        const int32_t top = tab == 3 ? 72 + 145 * (i / 10) + 29 * (i % 5) : 72 + 29 * (i / 2);
        c.Fill(left, top, left + 50, top + 17, kDemoKeySlotColor);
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
    {"Option/text/key01", 94, 69, U"Movement"},
    {"Option/text/key02", 267, 69, U"More"},
    {"Option/text/key03", 94, 325, U"Windows"},
    {"Option/text/key04", 267, 325, U"More"},
    {"Option/text/plus_key01", 64, 50, U"Quick slots"},
    {"Option/text/plus_key02", 257, 50, U"More"},
};

}  // namespace

void AddOptionPictures(DemoData& data) {
    const auto heading = OpenDemoFont(14, 700);
    const auto title = OpenDemoFont(24, 700);
    if (!heading || !title) {
        throw std::runtime_error(
            "Liberation Sans is not installed (scripts/setup installs fonts-liberation2)");
    }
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
    for (int tab = 0; tab < 5; ++tab) {
        AddPicture(data, std::string("Option/") + kTabs[tab] + ".tga", PageBackground(tab));
    }
    for (const LabelPicture& label : kLabels) {
        AddPicture(data, std::string(label.path) + ".tga",
                   Label(*heading, label.x, label.y, label.text));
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
