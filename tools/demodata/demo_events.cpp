// The events window's and the event tracker's pictures, drawn in code (the window's background
// with its two lists, its detail and reward panes, the selection mark, the tracker's fold
// buttons and state icons), the level-up guide's two buttons, and the texts of the second
// message table that the events window, the tracker and the event notices show.

#include <string>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/system_message_writer.h"

namespace velmor::demo {
namespace {

constexpr int32_t kWindowSize = 505;
constexpr uint32_t kFaceColor = 0xF0263040;
constexpr uint32_t kPaneColor = kDemoEventPaneColor;
constexpr uint32_t kRimColor = 0xFFC8A868;
constexpr uint32_t kHeadingColor = 0xFFE8D8A8;

// The window: a title band, the open events (left) and the joined ones (right) each under a
// heading, the picked event's detail pane (left) and its reward pane (right) below.
Canvas EventsBackground(plat::gfx::FontFace& title, plat::gfx::FontFace& heading) {
    Canvas c(512, 512);
    c.Fill(0, 0, kWindowSize, kWindowSize, kFaceColor);
    c.Frame(0, 0, kWindowSize, kWindowSize, 2, kRimColor);
    c.Blend(8, 6, kWindowSize - 8, 36, 0x30000000);
    c.Text(title, (kWindowSize - TextWidth(title, U"Events")) / 2, 28, U"Events", 0xFFF0E0B0);
    // The lists: open rows from (14, 68), joined rows from (265, 68), four of 50 each.
    c.Fill(12, 64, 240, 262, kPaneColor);
    c.Frame(12, 64, 240, 262, 1, kRimColor);
    c.Fill(262, 64, 480, 262, kPaneColor);
    c.Frame(262, 64, 480, 262, 1, kRimColor);
    c.Text(heading, 18, 58, U"Open events", kHeadingColor);
    c.Text(heading, 268, 58, U"Joined events", kHeadingColor);
    // The detail pane under the picked event's title (58, 299), the rewards at (280, 300).
    c.Fill(12, 290, 240, 460, kPaneColor);
    c.Frame(12, 290, 240, 460, 1, kRimColor);
    c.Fill(270, 290, 400, 390, kPaneColor);
    c.Frame(270, 290, 400, 390, 1, kRimColor);
    c.Text(heading, 274, 285, U"Reward", kHeadingColor);
    return c;
}

// The picked row's mark: a band round a row's name and values. The window stretches the whole
// picture over 412 x 57 pixels, 10 above a row's name; the values' line stands 10 below the
// name, so the two 13-pixel lines end 33 below the mark's top. The band is 172 x 40 of those
// pixels, in the left part (a list is narrower than 412).
Canvas SelectionMark() {
    constexpr int32_t kWidth = 512, kHeight = 64;
    const auto texels = [](int32_t pixels, int32_t drawn, int32_t size) {
        return (pixels * size + drawn - 1) / drawn;
    };
    const int32_t right = texels(172, 412, kWidth), bottom = texels(40, 57, kHeight);
    Canvas c(kWidth, kHeight);
    c.Fill(0, 0, right, bottom, (kDemoEventMarkColor & 0x00FFFFFF) | 0x40000000);
    c.Frame(0, 0, right, bottom, 2, kDemoEventMarkColor);
    return c;
}

Canvas Icon(int32_t size, uint32_t colour) {
    Canvas c(size, size, colour);
    c.Frame(0, 0, size, size, 1, 0xFF000000);
    return c;
}

// A guide button: its four states (normal, pointed at, pressed, off) 64 rows apart, each a
// 151 x 42 plate with its caption.
Canvas GuideButton(plat::gfx::FontFace& face, std::u32string_view caption, uint32_t colour) {
    static constexpr uint32_t kShade[4] = {0x00000000, 0x30FFFFFF, 0x40000000, 0x80303030};
    Canvas c(256, 256);
    const int32_t x = (151 - TextWidth(face, caption)) / 2;
    for (int32_t state = 0; state < 4; ++state) {
        const int32_t top = 64 * state;
        c.Fill(0, top, 151, top + 42, colour);
        c.Blend(0, top, 151, top + 42, kShade[state]);
        c.Frame(0, top, 151, top + 42, 2, 0xFFF0E0B0);
        c.Text(face, x, top + 27, caption, 0xFFFFFFFF);
    }
    return c;
}

}  // namespace

void AddEventPictures(DemoData& data) {
    const auto title = OpenDemoFont(18, 700);
    const auto heading = OpenDemoFont(13, 700);
    AddPicture(data, "EventSystem/Window/Events_USA.tga", EventsBackground(*title, *heading));
    AddPicture(data, "EventSystem/Mark.tga", SelectionMark());
    AddPicture(data, "EventSystem/Button/btn_down.tga", Icon(16, 0xFF6A7A8A));
    AddPicture(data, "EventSystem/Button/btn_up.tga", Icon(16, 0xFF8A7A6A));
    AddPicture(data, "EventSystem/complete_icon2.tga",
               Icon(kDemoQuestIconSize, kDemoQuestReadyIconColor));
    AddPicture(data, "EventSystem/intended_icon2.tga",
               Icon(kDemoQuestIconSize, kDemoQuestProgressIconColor));
    const auto caption = OpenDemoFont(15, 700);
    AddPicture(data, "Etc/button/levelup_statusup_USA.tga",
               GuideButton(*caption, U"Raise your stats", kDemoGuideStatusColor));
    AddPicture(data, "Etc/button/levelup_skillup_USA.tga",
               GuideButton(*caption, U"Learn a skill", kDemoGuideSkillColor));
}

void AddEventMessages(test::SystemMessageFile& second) {
    second.Message(1, "The %s has ended.")
        .Message(2, "The %s has begun!")
        .Message(9, "gathered")
        .Message(10, "slain")
        .Message(11, "Count")
        .Message(13, "Events")
        .Message(17, "You joined the event.")
        .Message(18, "You left the event.")
        .Message(20, "The reward of the %s is yours.")
        .Message(21, "Event goal reached: %d reward waits to be claimed.")
        .Message(22, "Join")
        .Message(23, "Leave")
        .Message(24, "Claim")
        .Message(25, "Join this event?")
        .Message(26, "You have joined this event already.")
        .Message(27, "Leave this event? Its progress is lost.")
        .Message(28, "You have not joined this event.")
        .Message(29, "Claim the event's reward?")
        .Message(33, "%s")
        .Message(34, "That event is no longer held.")
        .Message(36, " days left")
        .Message(37, " hours left")
        .Message(38, " minutes left")
        .Message(41, "Reach a count of %d.")
        .Message(42, "Slay %d %s anywhere in the world.")
        .Message(43, "Bring %d %s.")
        .Message(44, " seconds left")
        .Message(47, "Levels %d to %d");
}

}  // namespace velmor::demo
