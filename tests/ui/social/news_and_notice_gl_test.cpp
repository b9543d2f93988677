// The news ticker's band and the notice window drawn by the OpenGL backend on the render
// fixture's 1000 x 800 screen and checked by pixel probes.

#include <gtest/gtest.h>

#include <string>

#include "app/program/program_state.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "tests/ui/framework/ui_sound.h"
#include "ui/social/news_ticker.h"
#include "ui/social/notice_window.h"

namespace render_test {
namespace {

using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteTga;

// Draws single frames with the OpenGL backend and compares chosen pixels with the colours expected
// there. The ticker tests put a style row into the global table, queue a notice of that type, step
// the global clock through UpdateNewsTicker and only then draw, because a notice of a type without
// a row is not queued and its alpha grows only in the update. Positions are computed from the
// measured text or the screen size and then go to Check as probes or bound a scan of the picture.
// The ticker, the style table and the clock are globals, so the fixture resets them around the
// tests.
struct Probe {
    int32_t x, y;
    Color want;
};

class NewsAndNoticeGlTest : public UiGlTest {
protected:
    // The band image is plain blue and the window's background red, so a probe's colour tells
    // which of them covers a pixel. The 330 x 508 given for the red corner are the sizes the
    // notice window's probes count on.
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/band.tga", WriteTga(64, 64, SolidTexels(64, 64, kBlue)));
        writer.AddFile("interface/Notice/Bg.tga", CornerImage(512, 512, 330, 508, kRed));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        sound_.Install({});
        ResetNewsTicker();
        g_fAppTime = 0.0f;
    }
    // Queued notices, style rows and the clock outlive the fixture object, so they are cleared
    // here or the next test would start with them.
    void TearDown() override {
        ResetNewsTicker();
        g_ExcelXmlData.m_NoticeStyles.clear();
        g_fAppTime = 0.0f;
        sound_.Remove();
        UiGlTest::TearDown();
    }
    void Check(const Picture& picture, const std::vector<Probe>& probes) {
        // The size is asserted first because the probes index into the picture. A failed assertion
        // leaves only Check, not the test that called it.
        ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth * kHeight));
        for (const Probe& p : probes) {
            EXPECT_EQ(At(picture, p.x, p.y), p.want)
                << p.x << "," << p.y << " " << std::hex << At(picture, p.x, p.y);
        }
    }

    ui_test::UiSound sound_;
};

TEST_F(NewsAndNoticeGlTest, TheTickersBackgroundStandsAroundItsTextInTheBand) {
    GmNoticeStyle row;
    row.type = 1;
    row.backgroundImagePath = "band.tga";
    row.yMargin = 100;
    row.widthScreenRate = 50;
    row.rollingStartDelay = 1.0f;
    row.rollingEndDelay = 1.0f;
    g_ExcelXmlData.m_NoticeStyles[1] = row;
    AddNewsNotice(u"ten glyphs", 1);
    // The alpha grows by 2 a second: the frame at 0.0 starts the fade, 0.3 is partway and 0.6 is
    // past its end. At full alpha the band's blue reaches the picture unmixed, which the exact
    // colour comparison needs.
    for (const float clock : {0.0f, 0.3f, 0.6f}) {
        g_fAppTime = clock;
        UpdateNewsTicker();
    }
    ASSERT_EQ(NewsTicker().serverQueue.size(), 1u);
    const NewsNotice& notice = NewsTicker().serverQueue.front();
    ASSERT_FLOAT_EQ(notice.alpha, 1.0f);
    const int32_t w = notice.width, h = notice.height;
    ASSERT_GT(w, 0);
    const Picture picture = Frame([] { RenderNewsTicker(); }, kClear);
    // The box: 50 pixels beyond the text on either side, 8 below it, centred on the screen.
    const int32_t left = kWidth / 2 - (w + 10) / 2 - 50;
    // The box is the text's height plus 8, starting at the row's yMargin of 100. A text 12 high
    // gives 100 + 20 / 2 = 110.
    const int32_t middle = 100 + (h + 8) / 2;
    // The box is w + 110 wide: the text, 10 pixels and 50 on either side. With w = 60 it runs from
    // 500 - 35 - 50 = 415 to 585, and the probes stand 2 or 3 pixels to each side of its edges.
    Check(picture, {
                       {left + 2, middle, kBlue},
                       {left + w + 110 - 3, middle, kBlue},
                       {left - 3, middle, kClear},
                       {left + w + 110 + 3, middle, kClear},
                       {left + 2, 100 - 3, kClear},
                       {left + 2, 100 + h + 8 + 3, kClear},
                   });
}

TEST_F(NewsAndNoticeGlTest, AScrollingTextShowsOnlyInsideItsBand) {
    // A band of 30 % (300 pixels, 350 to 650) without a background image; white text.
    GmNoticeStyle row;
    row.type = 2;
    row.textColorR = row.textColorG = row.textColorB = 255;
    row.yMargin = 100;
    row.widthScreenRate = 30;
    row.rollingStartDelay = 1.0f;
    g_ExcelXmlData.m_NoticeStyles[2] = row;
    AddNewsNotice(u"a notice far wider than its band, so that it has to scroll sideways", 2);
    // The clock stops at 0.6, inside the start delay of 1 second, so the text is fully visible and
    // has not begun to scroll.
    for (const float clock : {0.0f, 0.3f, 0.6f}) {
        g_fAppTime = clock;
        UpdateNewsTicker();
    }
    ASSERT_EQ(NewsTicker().serverQueue.size(), 1u);
    const NewsNotice& notice = NewsTicker().serverQueue.front();
    // Without a text wider than the band nothing would need clipping and the scan below would
    // prove nothing.
    ASSERT_GT(notice.width, 300) << "the text is wider than the band";
    const Picture picture = Frame([] { RenderNewsTicker(); }, kClear);
    // Outside the inner band (355 to 645) nothing of the text; inside, the text.
    int32_t inside = 0;
    for (int32_t y = 100; y < 100 + notice.height + 8; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // Whatever differs from the clear colour counts as text, half-covered glyph edges
            // included.
            const bool text = At(picture, x, y) != kClear;
            if (x < 355 || x >= 645) {
                ASSERT_FALSE(text) << x << "," << y;
            } else {
                inside += text ? 1 : 0;
            }
        }
    }
    // Keeps an empty picture from passing, since the scan alone would accept a ticker that draws
    // nothing.
    EXPECT_GT(inside, 100);
}

TEST_F(NewsAndNoticeGlTest, TheNoticeWindowStandsInTheScreensMiddle) {
    Picture picture;
    {
        // The window lives only for this one frame; the probes need just the picture.
        CNoticeWindow window;
        picture = Frame([&] { window.Draw(); }, kClear);
    }
    // Gives 335 and 144. 165 is half of the 330 width, but 256 is more than half of the 508
    // height, so the window covers rows 144 to 651 and sits 2 pixels above the exact middle.
    const int32_t x = kWidth / 2 - 165, y = kHeight / 2 - 256;
    Check(picture, {
                       {x + 10, y + 10, kRed},
                       {x + 320, y + 250, kRed},
                       {x - 5, y + 10, kClear},
                       {x + 10, y - 5, kClear},
                       {x + 10, y + 508 + 5, kClear},
                       {x + 330 + 5, y + 250, kClear},
                   });
}

}  // namespace
}  // namespace render_test
