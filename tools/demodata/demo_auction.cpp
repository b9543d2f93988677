// The auction house's pictures: the window's three backgrounds (the search tab, the progress and
// completion tabs, the interest tab) with their column titles, its tab and category buttons,
// and the bid, register and detail windows with their labels. The labels are the language's
// pictures (the client asks for them with its suffix).

#include <array>
#include <string>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"

namespace velmor::demo {
namespace {

constexpr int32_t kWindowWidth = 740, kWindowHeight = 600;
constexpr uint32_t kEdge = 0xFF8C96A8;
constexpr uint32_t kLabel = 0xFFE8E0C8;

// A line of text alone on a clear picture.
Canvas Label(plat::gfx::FontFace& face, int32_t width, int32_t height, std::u32string_view text,
             uint32_t colour = kLabel) {
    Canvas c(width, height);
    c.Text(face, 2, face.Ascent() + 2, text, colour);
    return c;
}

// Lines of text at given heights, each ending at `right` (for labels before their values).
Canvas RightLabels(plat::gfx::FontFace& face, int32_t width, int32_t height, int32_t right,
                   std::initializer_list<std::pair<int32_t, std::u32string_view>> lines) {
    Canvas c(width, height);
    for (const auto& [top, text] : lines) {
        c.Text(face, right - TextWidth(face, text), top + face.Ascent(), text, kLabel);
    }
    return c;
}

// The house's window: its face, a frame and a darker band where the lists stand.
Canvas HouseBackground(std::initializer_list<std::array<int32_t, 4>> bands) {
    Canvas c(1024, 1024);
    c.Fill(0, 0, kWindowWidth, kWindowHeight, kDemoAuctionColor);
    c.Frame(0, 0, kWindowWidth, kWindowHeight, 2, kEdge);
    c.Fill(2, 2, kWindowWidth - 2, 26, 0xFF2A3440);
    for (const auto& band : bands) {
        c.Fill(band[0], band[1], band[2], band[3], kDemoAuctionListColor);
        c.Frame(band[0], band[1], band[2], band[3], 1, 0xFF5A6470);
    }
    return c;
}

// The search tab: the form's strip, the category column and the lots' band.
Canvas SearchBackground() {
    Canvas c = HouseBackground({{151, 122, 718, 482}, {14, 122, 148, 545}});
    c.Fill(14, 56, 718, 92, 0xFF2C3642);
    c.Fill(455, 66, 570, 88, 0xFF101418);  // the name field
    return c;
}

// A small window of 256 x height: its face, frame and title bar.
Canvas SmallWindow(int32_t height) {
    Canvas c(256, height == 256 ? 256 : 512);
    c.Fill(0, 0, 256, height, kDemoAuctionSmallColor);
    c.Frame(0, 0, 256, height, 2, kEdge);
    c.Fill(2, 2, 254, 24, 0xFF2A2838);
    return c;
}

// Buttons of four faces stacked (normal, over, pressed, selected), each `rowHeight` high.
Canvas StackedButton(int32_t width, int32_t rowHeight, uint32_t face) {
    Canvas c(width, rowHeight * 4);
    const uint32_t shades[4] = {0, 0x30FFFFFF, 0x50000000, 0x60FFE080};
    for (int32_t state = 0; state < 4; ++state) {
        const int32_t top = state * rowHeight;
        c.Fill(0, top, width, top + rowHeight, face);
        c.Blend(0, top, width, top + rowHeight, shades[state]);
        c.Frame(0, top, width, top + rowHeight, 1, 0xFFD8E0EC);
    }
    return c;
}

}  // namespace

void AddAuctionPictures(DemoData& data) {
    const auto title = OpenDemoFont(16, 700);
    const auto label = OpenDemoFont(12, 700);
    AddPicture(data, "Auction/objectsearch.tga", SearchBackground());
    AddPicture(data, "Auction/completio.tga",
               HouseBackground({{14, 122, 360, 545}, {373, 122, 720, 545}}));
    AddPicture(data, "Auction/interest_list.tga", HouseBackground({{151, 122, 718, 553}}));
    AddPicture(data, "Auction/text/MainTitle_USA.tga",
               Label(*title, 256, 32, U"Auction House", 0xFFFFFFFF));
    struct Text {
        const char* name;
        int32_t width;
        std::u32string_view text;
    };
    constexpr Text kTexts[] = {
        {"objectsearch_01", 32, U"Use"},      {"objectsearch_02", 16, U""},
        {"objectsearch_03", 64, U"Item"},     {"objectsearch_04", 64, U"Level"},
        {"objectsearch_05", 64, U"Ends"},     {"interest_list_01", 64, U"Item"},
        {"interest_list_02", 128, U"Name"},   {"interest_list_03", 64, U"Level"},
        {"interest_list_04", 64, U"Ends"},    {"interest_list_05", 64, U"Price"},
        {"completio_01", 128, U"Your items"}, {"completio_02", 128, U"Your money"},
        {"completio_03", 128, U"State"},      {"completio_04", 128, U"State"},
        {"progress_01", 128, U"On sale"},     {"progress_02", 128, U"Your bids"},
        {"progress_03", 64, U"Item"},         {"progress_04", 64, U"Ends"},
    };
    for (const Text& text : kTexts) {
        AddPicture(data, std::string("Auction/text/") + text.name + "_USA.tga",
                   Label(*label, text.width, 16, text.text));
    }
    // The money's label, drawn 9 pixels left of the search tab's edge: its word ends left of
    // the money, which every tab right-aligns to about 230 pixels past the label's corner.
    Canvas money(256, 16);
    money.Text(*label, 130, label->Ascent() + 2, U"Money", kLabel);
    AddPicture(data, "Auction/text/completio_05_USA.tga", money);
    AddPicture(data, "Auction/Button/top_manual.tga", StackedButton(128, 32, kDemoAuctionTabColor));
    AddPicture(data, "Auction/Button/completion.tga", StackedButton(128, 32, 0xFF4A5666));

    // The bid window: the labels end left of the values at x 100 (the label picture stands 50
    // pixels left of the window, 83 down).
    AddPicture(data, "Auction/tender.tga", SmallWindow(256));
    AddPicture(data, "Auction/text/tender_MainTitle_USA.tga",
               Label(*title, 128, 24, U"Place a bid", 0xFFFFFFFF));
    AddPicture(
        data, "Auction/text/tender_01_USA.tga",
        RightLabels(*label, 256, 128, 140, {{7, U"Price"}, {33, U"Buy now"}, {61, U"Your bid"}}));
    // The register window: starting price, buy-now price, duration and fee.
    AddPicture(data, "Auction/commission.tga", SmallWindow(256));
    AddPicture(data, "Auction/text/commission_MainTitle_USA.tga",
               Label(*title, 256, 24, U"  Put up for sale", 0xFFFFFFFF));
    AddPicture(data, "Auction/text/commission_01_USA.tga",
               RightLabels(*label, 256, 128, 140,
                           {{7, U"Start"}, {37, U"Buy now"}, {61, U"Duration"}, {89, U"Fee"}}));
    // The money box the bid and register windows ask their amounts in: its 200 x 110 face, the
    // amount's field and its title.
    Canvas moneyBox(256, 128);
    moneyBox.Fill(0, 0, 200, 110, kDemoAuctionSmallColor);
    moneyBox.Frame(0, 0, 200, 110, 2, kEdge);
    moneyBox.Fill(25, 33, 170, 52, 0xFF101418);
    AddPicture(data, "Trade/change_money.tga", moneyBox);
    AddPicture(data, "Trade/text/money_01_USA.tga", Label(*label, 128, 24, U" How much?"));
    // The detail window, 256 x 512: the text's area and the values below it.
    Canvas detail = SmallWindow(500);
    detail.Fill(12, 66, 245, 366, 0xFF2A2838);
    AddPicture(data, "Auction/detailview.tga", detail);
    AddPicture(data, "Auction/text/detailview_MainTitle_USA.tga",
               Label(*title, 128, 24, U"Lot details", 0xFFFFFFFF));
}

}  // namespace velmor::demo
