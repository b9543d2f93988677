// The community window's and the union party windows' pictures, drawn in code: the friend,
// block and party-find backgrounds with their list panes, the title and the tab labels, the tab
// strip, the column buttons, the memo icon; the union settings window's background, group
// headings and labels, its member cells and HP bars, the group window's tabs and leader marks,
// the overview's cells and bars, the slider's thumb.

#include <string>

#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_social_layout.h"

namespace velmor::demo {
namespace {

constexpr uint32_t kRimColor = 0xFFB8C8D8;
constexpr uint32_t kLabelColor = kCommunityLabelColor;

// A tab label standing upright along the tab strip is more than the demo needs: the labels lie
// across the tab's band, short enough for its 30 pixels.
Canvas TabLabel(plat::gfx::FontFace& face, std::u32string_view text) {
    Canvas c(32, 16);
    c.Text(face, (32 - TextWidth(face, text)) / 2, 12, text, kLabelColor);
    return c;
}

// The tab strip: four 128-high quarters (normal, mouse over, selected, unused), each a tab.
Canvas TabStrip() {
    Canvas c(32, 512);
    const uint32_t faces[4] = {0xFF2A3A4C, 0xFF3A5068, kDemoCommunityTabColor, 0xFF202020};
    for (int32_t s = 0; s < 4; ++s) {
        c.Fill(0, 128 * s, 30, 128 * s + 62, faces[s]);
        c.Frame(0, 128 * s, 30, 128 * s + 62, 1, kRimColor);
    }
    return c;
}

// The memo icon: a note with lines (a memo) above, an empty note below.
Canvas MemoIcon() {
    Canvas c(16, 32);
    c.Fill(2, 2, 14, 14, 0xFFF0E8C0);
    c.Fill(4, 5, 12, 6, 0xFF606060);
    c.Fill(4, 8, 12, 9, 0xFF606060);
    c.Fill(2, 18, 14, 30, 0xFF807860);
    return c;
}

// The union settings window: its face, the five group columns' band, the option band.
Canvas UnionBackground() {
    Canvas c(1024, 512);
    c.Fill(0, 0, kDemoUnionSetWidth, kDemoUnionSetHeight, kDemoUnionSetColor);
    c.Frame(0, 0, kDemoUnionSetWidth, kDemoUnionSetHeight, 2, kRimColor);
    c.Blend(8, 6, kDemoUnionSetWidth - 8, 34, 0x30000000);
    c.Blend(16, 40, kDemoUnionSetWidth - 16, 300, 0x30000000);
    c.Blend(16, 302, kDemoUnionSetWidth - 16, 390, 0x20FFFFFF);
    return c;
}

// A member cell in four 32-row quarters of a 128 x 128 texture (normal, selected, picked, picked
// and selected), each face as wide and high as the cell's place in its window's grid.
Canvas MemberCell(int32_t width, int32_t height) {
    Canvas c(128, 128);
    const uint32_t faces[4] = {0xFF1A2430, 0xFF2E4A66, 0xFF5A4A20, 0xFF6A5A30};
    for (int32_t s = 0; s < 4; ++s) {
        c.Fill(0, 32 * s, width, 32 * s + height, faces[s]);
        c.Frame(0, 32 * s, width, 32 * s + height, 1, 0xFF5A6A7A);
    }
    return c;
}

// The group window's tabs: five 32-high rows (groups), each with the normal and the selected
// face in its second and third quarter across, and the group's number.
Canvas GroupTabs(plat::gfx::FontFace& face) {
    Canvas c(128, 256);
    for (int32_t row = 0; row < 5; ++row) {
        const std::u32string number(1, static_cast<char32_t>(U'1' + row));
        for (int32_t s = 0; s < 4; ++s) {
            const int32_t x = 32 * s;
            c.Fill(x, 32 * row, x + 32, 32 * row + 32,
                   s == 2 ? kDemoCommunityTabColor : 0xFF2A3A4C);
            c.Frame(x, 32 * row, x + 32, 32 * row + 32, 1, kRimColor);
            c.Text(face, x + 12, 32 * row + 22, number, kLabelColor);
        }
    }
    return c;
}

// The leader marks: a crown (leader) and a star (sub-leader) in 16-wide cells.
Canvas LeaderMarks(int32_t size) {
    Canvas c(64, 32);
    c.Fill(2, 2, size, size, 0xFFF0C040);
    c.Fill(18, 2, 16 + size, size, 0xFFC0C0D0);
    return c;
}

}  // namespace

// A community tab's background: the window's face, the name field's box (the friend and block
// tabs) and the list pane.
Canvas CommunityBackground(uint32_t face, bool nameField) {
    Canvas c(512, 512);
    c.Fill(0, 0, kDemoCommunityWidth, kDemoCommunityHeight, face);
    c.Frame(0, 0, kDemoCommunityWidth, kDemoCommunityHeight, 2, kRimColor);
    c.Blend(8, 6, kDemoCommunityWidth - 8, 34, 0x30000000);
    if (nameField) {
        c.Fill(62, 46, 224, 66, 0xFF10161E);
        c.Frame(62, 46, 224, 66, 1, 0xFF5A6A7A);
    }
    c.Fill(kDemoCommunityListLeft, kDemoCommunityListTop, kDemoCommunityListRight,
           kDemoCommunityListBottom, kDemoCommunityListColor);
    c.Frame(kDemoCommunityListLeft, kDemoCommunityListTop, kDemoCommunityListRight,
            kDemoCommunityListBottom, 1, 0xFF5A6A7A);
    return c;
}

// A label: the text centred across the picture, its baseline three quarters down.
Canvas CentredLabel(plat::gfx::FontFace& face, int32_t width, int32_t height,
                    std::u32string_view text) {
    Canvas c(width, height);
    c.Text(face, (width - TextWidth(face, text)) / 2, height * 3 / 4, text, kCommunityLabelColor);
    return c;
}

// A column button: four states in quarters from the top, each a header cell with its name in
// the part of the texture the button shows (its width and 29 rows of the quarter's 32).
Canvas ColumnButton(plat::gfx::FontFace& face, int32_t texture, int32_t width,
                    std::u32string_view text) {
    Canvas c(texture, 128);
    const uint32_t faces[4] = {0xFF34465A, 0xFF46607A, 0xFF243240, 0xFF303030};
    for (int32_t s = 0; s < 4; ++s) {
        c.Fill(0, 32 * s, width, 32 * s + 29, faces[s]);
        c.Frame(0, 32 * s, width, 32 * s + 29, 1, 0xFF7A8A9A);
        c.Text(face, (width - TextWidth(face, text)) / 2, 32 * s + 19, text, kCommunityLabelColor);
    }
    return c;
}

void AddCommunityPictures(DemoData& data) {
    const auto title = OpenDemoFont(18, 700);
    const auto small = OpenDemoFont(11, 700);
    const auto column = OpenDemoFont(12, 400);
    AddPicture(data, "Comunity/friend.tga", CommunityBackground(kDemoCommunityFriendColor, true));
    AddPicture(data, "Comunity/friend_cut.tga",
               CommunityBackground(kDemoCommunityBlockColor, true));
    AddPicture(data, "Comunity/party_find.tga",
               CommunityBackground(kDemoCommunityFindColor, false));
    AddPicture(data, "Comunity/text/MainTitle_USA.tga",
               CentredLabel(*title, 128, 32, U"Community"));
    AddPicture(data, "Comunity/text/guild_tab_guild_USA.tga", TabLabel(*small, U"Gld"));
    AddPicture(data, "Comunity/text/guild_tab_Friend_USA.tga", TabLabel(*small, U"Frd"));
    AddPicture(data, "Comunity/text/guild_tab_Block_USA.tga", TabLabel(*small, U"Blk"));
    AddPicture(data, "Comunity/text/guild_tab_Party_USA.tga", TabLabel(*small, U"Pty"));
    AddPicture(data, "Comunity/button/friend_left_nav.tga", TabStrip());
    AddPicture(data, "Comunity/button/guild_sort_no_USA.tga", ColumnButton(*column, 32, 25, U"#"));
    AddPicture(data, "Comunity/button/guild_sort_lv_USA.tga", ColumnButton(*column, 32, 25, U"Lv"));
    AddPicture(data, "Comunity/button/guild_sort_name_USA.tga",
               ColumnButton(*column, 128, 121, U"Name"));
    AddPicture(data, "Comunity/button/guild_sort_job_USA.tga",
               ColumnButton(*column, 64, 61, U"Job"));
    AddPicture(data, "Comunity/button/friend_sort_memo_USA.tga",
               ColumnButton(*column, 32, 27, U"M"));
    AddPicture(data, "Comunity/button/guild_sort_on_USA.tga", ColumnButton(*column, 64, 37, U"On"));
    AddPicture(data, "Comunity/button/party_find_sort_level_USA.tga",
               ColumnButton(*column, 128, 66, U"Diff"));
    AddPicture(data, "Comunity/friend_memo.tga", MemoIcon());

    AddPicture(data, "UnionParty/Bg.tga", UnionBackground());
    AddPicture(data, "UnionParty/text/Maintitle_USA.tga",
               CentredLabel(*title, 256, 32, U"Union Party"));
    for (int32_t group = 1; group <= 5; ++group) {
        AddPicture(data, "UnionParty/text/0" + std::to_string(group) + "_USA.tga",
                   CentredLabel(*column, 64, 16, U"Group " + std::u32string(1, U'0' + group)));
    }
    AddPicture(data, "UnionParty/text/06_USA.tga",
               CentredLabel(*column, 128, 16, U"Item division"));
    AddPicture(data, "UnionParty/text/07_USA.tga", CentredLabel(*column, 128, 16, U"View"));
    AddPicture(data, "Statusminibar/party3.tga", MemberCell(110, 34));
    AddPicture(data, "Statusminibar/partyHP3.tga", Canvas(128, 32, kDemoUnionHpColor));
    AddPicture(data, "Statusminibar/party2.tga", MemberCell(98, 22));
    AddPicture(data, "Statusminibar/partyHP2.tga", Canvas(128, 32, kDemoUnionHpColor));
    AddPicture(data, "Statusminibar/union_select.tga", GroupTabs(*column));
    AddPicture(data, "Statusminibar/union_party_mark.tga", LeaderMarks(14));
    AddPicture(data, "Statusminibar/union_party_mark_small.tga", LeaderMarks(10));
    Canvas thumb(16, 32, 0xFFD8C890);
    thumb.Frame(0, 0, 16, 32, 2, 0xFF5A4A20);
    AddPicture(data, "Option/option_graphic_slider.tga", thumb);
    // The union info panel's face is the question box's (Message/message2.tga, demo_trade.cpp).
}

}  // namespace velmor::demo
