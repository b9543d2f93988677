// The mail box's and the news band's pictures, drawn in code: the mail box's background with its
// list and detail panes, its title, the selection frame, the mail icons (unread, read, no
// expiry), the design buttons of its delete and take buttons, and the news band's face; the
// notice window's pictures and the operator's notice.txt beside the program.

#include <string>

#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_social_layout.h"

namespace velmor::demo {
namespace {

constexpr uint32_t kRimColor = 0xFFC8A868;

Canvas MailBackground() {
    Canvas c(512, 512);
    c.Fill(0, 0, kDemoMailWidth, kDemoMailHeight, kDemoMailFaceColor);
    c.Frame(0, 0, kDemoMailWidth, kDemoMailHeight, 2, kRimColor);
    // The title band, the list's header row and pane, the detail pane, the attachment grid.
    c.Blend(8, 6, kDemoMailWidth - 8, 34, 0x30000000);
    c.Fill(kDemoMailListLeft, 48, kDemoMailListRight, 68, 0xFF4A3C2A);
    c.Fill(kDemoMailListLeft, kDemoMailListTop, kDemoMailListRight, kDemoMailListBottom,
           kDemoMailListColor);
    c.Frame(kDemoMailListLeft, 48, kDemoMailListRight, kDemoMailListBottom, 1, kRimColor);
    c.Fill(kDemoMailDetailLeft, kDemoMailDetailTop, kDemoMailDetailRight, kDemoMailDetailBottom,
           kDemoMailDetailColor);
    c.Frame(kDemoMailDetailLeft, kDemoMailDetailTop, kDemoMailDetailRight, kDemoMailDetailBottom, 1,
            kRimColor);
    for (int32_t row = 0; row < 2; ++row) {
        for (int32_t col = 0; col < 5; ++col) {
            const int32_t x = 261 + 42 * col, y = 175 + 42 * row;
            c.Fill(x - 2, y - 2, x + 34, y + 34, 0xFF181410);
            c.Frame(x - 2, y - 2, x + 34, y + 34, 1, 0xFF6A5A40);
        }
    }
    return c;
}

Canvas Title(plat::gfx::FontFace& face, std::u32string_view text) {
    Canvas c(128, 32);
    c.Text(face, (128 - TextWidth(face, text)) / 2, 22, text, 0xFFF0E0B0);
    return c;
}

// The selected row's frame, drawn stretched by its edges.
Canvas Selection() {
    Canvas c(32, 32, 0x40F0C060);
    c.Frame(0, 0, 32, 32, 3, 0xFFF0C060);
    return c;
}

// An envelope in its face colour, in the icon's upper left: the row shows the icon beside its
// text, within the row's 24 pixels.
Canvas Envelope(uint32_t face) {
    Canvas c(32, 32);
    c.Fill(1, 3, 19, 16, face);
    c.Frame(1, 3, 19, 16, 1, 0xFF202020);
    c.Triangle(1.0f, 3.0f, 19.0f, 3.0f, 10.0f, 10.0f, 0x60000000);
    return c;
}

// The mark of a mail that does not expire: a bar with two rings.
Canvas NoExpiry() {
    Canvas c(32, 16);
    c.Glow(11.0f, 8.0f, 3.0f, 3.0f, 6.0f, 6.0f, 0xFF90D0F0);
    c.Glow(21.0f, 8.0f, 3.0f, 3.0f, 6.0f, 6.0f, 0xFF90D0F0);
    return c;
}

// A design button's four 32-wide states: normal, mouse over, pressed, disabled.
Canvas DesignFour() {
    Canvas c(128, 32);
    const uint32_t faces[4] = {0xFF5A4630, 0xFF74603E, 0xFF3E3020, 0xFF4A4A4A};
    const uint32_t rims[4] = {kRimColor, 0xFFFFE8A0, kRimColor, 0xFF7A7A7A};
    for (int32_t s = 0; s < 4; ++s) {
        const int32_t x = 32 * s;
        c.Fill(x, 0, x + 32, 32, faces[s]);
        c.Blend(x + 3, 3, x + 29, 16, 0x20FFFFFF);
        c.Frame(x, 0, x + 32, 32, 2, rims[s]);
    }
    return c;
}

// The news band: a deep blue face with a light rim, stretched by its edges around the text.
Canvas NewsBand() {
    Canvas c(64, 64, kDemoNewsBandColor);
    c.Frame(0, 0, 64, 64, 3, 0xFF8CA8E0);
    return c;
}

// The notice window: a green-grey face with a darker text pane and a rim; the scroll bar runs
// down the pane's right edge, the close button sits in its upper right corner.
Canvas NoticeBackground() {
    Canvas c(512, 512);
    c.Fill(0, 0, kDemoNoticeWidth, kDemoNoticeHeight, kDemoNoticeFaceColor);
    c.Frame(0, 0, kDemoNoticeWidth, kDemoNoticeHeight, 2, kRimColor);
    c.Blend(8, 6, kDemoNoticeWidth - 8, 34, 0x30000000);
    c.Fill(kDemoNoticePaneLeft, kDemoNoticePaneTop, kDemoNoticePaneRight, kDemoNoticePaneBottom,
           kDemoNoticePaneColor);
    c.Frame(kDemoNoticePaneLeft, kDemoNoticePaneTop, kDemoNoticePaneRight, kDemoNoticePaneBottom, 1,
            kRimColor);
    return c;
}

// The label beside the "do not show again" box.
Canvas NoticeHideLabel(plat::gfx::FontFace& face) {
    Canvas c(256, 32);
    c.Text(face, 2, 20, U"Do not show this notice again", 0xFFE8E0C8);
    return c;
}

// The operator's notice, with the line ends of the system it was written on.
std::string NoticeText() {
    return std::string(kDemoNoticeFirstLine) +
           "\r\n"
           "\r\n"
           "This server is for practice: the characters, the mails and the coins you find here "
           "are kept only until the server restarts.\r\n"
           "\r\n"
           "The evening market opens at the east waystone at dusk. Trader Maren sells supplies "
           "by the road, and Hunter Bram has work for a good hunter.\r\n"
           "\r\n"
           "Be kind to the other players, and have a good journey!\r\n";
}

}  // namespace

void AddMailboxPictures(DemoData& data) {
    const auto title = OpenDemoFont(18, 700);
    AddPicture(data, "Post/Bg.tga", MailBackground());
    AddPicture(data, "Post/text/MainTitle_USA.tga", Title(*title, U"Mail Box"));
    AddPicture(data, "Post/ReadMail.tga", Selection());
    AddPicture(data, "Post/NewPostIcon.tga", Envelope(kDemoMailUnreadColor));
    AddPicture(data, "Post/PostIcon.tga", Envelope(kDemoMailReadColor));
    AddPicture(data, "Post/SineDieIcon.tga", NoExpiry());
    AddPicture(data, "Button/Design4.tga", DesignFour());
    AddPicture(data, "News/NewsBand.tga", NewsBand());
    AddPicture(data, "Notice/Bg.tga", NoticeBackground());
    AddPicture(data, "Notice/text/MainTitle_USA.tga", Title(*title, U"Notice"));
    const auto label = OpenDemoFont(13, 400);
    AddPicture(data, "Notice/text/01_USA.tga", NoticeHideLabel(*label));
    const std::string notice = NoticeText();
    data.folderFiles.push_back({"notice.txt", std::vector<uint8_t>(notice.begin(), notice.end())});
}

}  // namespace velmor::demo
