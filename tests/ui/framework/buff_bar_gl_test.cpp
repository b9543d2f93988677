// The buff bar and a centre notice drawn by the OpenGL backend, checked by pixel probes: the
// icons sit in their cells from the right, the filler row stays empty, and the notice's shaded
// box lies in the upper middle of the screen.
#include <gtest/gtest.h>

#include <algorithm>

#include <iterator>
#include <string>
#include <utility>

#include "platform/gfx/gl/gl_backend.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/support/colours.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/picture_compare.h"
#include "tests/ui/framework/window_manager_frame_fixture.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/item_icon.h"

namespace ui_test {
namespace {

using velmor::test::ChannelDistance;
using velmor::test::GameStateBuilder;
using velmor::test::kBlack;
using velmor::test::kGreen;
using velmor::test::kGrey;
using velmor::test::Picture;
using velmor::test::ReadSurface;
using velmor::test::SolidTexels;
using velmor::test::WriteTga;

class BuffBarGlTest : public WindowManagerFrameTest {
protected:
    static constexpr uint32_t kWidth = 1000;  // the test window

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        WindowManagerFrameTest::AddArchiveFiles(writer);
        writer.AddFile("interface/icon/icon_skill.tga",
                       WriteTga(512, 512, SolidTexels(512, 512, kGreen)));
    }
    void SetUp() override {
        WindowManagerFrameTest::SetUp();
        UseGlBackend();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(g_IconImages.skills[0].IsLoaded());
        GameStateBuilder(g_GameData)
            .SkillRows({{{"id", 1}, {"skilllevel", 1}, {"typeshow", 0}},
                        {{"id", 2}, {"skilllevel", 1}, {"typeshow", 4}}});
    }
    void TearDown() override {
        ReleaseIconImages();
        WindowManagerFrameTest::TearDown();
    }

    Picture DrawFrame(Color background) {
        CWindowManager& manager = Manager();
        EXPECT_EQ(Device()->BeginScene(), Result::Ok);
        Device()->Clear({}, clear::Target, background, 1.0f, 0);
        Rd().SetRenderStates2D();
        manager.RebuildBuffIcons();
        manager.DrawBuffIcons();
        manager.DrawOverlays();
        EXPECT_EQ(Device()->EndScene(), Result::Ok);
        return ReadSurface(*Device(), *Device()->GetBackBuffer(0, 0));
    }
};

TEST_F(BuffBarGlTest, TwoBuffsFillTheRightmostCellsOfTheFirstRow) {
    for (uint32_t key : {1u, 2u}) {
        g_GameData.m_SetSkills.Set(
            key, new SETSKILL_DATA{key, static_cast<uint16_t>(key), 1, 9000,
                                   m_clock.Milliseconds(), 0});
    }
    const Picture picture = DrawFrame(kBlack);
    ASSERT_EQ(picture.size(), kWidth * 800);
    const auto at = [&](uint32_t x, uint32_t y) { return picture[y * kWidth + x]; };
    // Cells of 32 pixels, 40 apart, from x = screen width - 300 leftwards, from y = 60.
    const uint32_t first = static_cast<uint32_t>(g_nScreenWidth) - 300;
    ASSERT_EQ(first, 700u);
    EXPECT_EQ(at(first, 60), kGreen) << std::hex << at(first, 60);
    EXPECT_EQ(at(first + 31, 91), kGreen) << std::hex << at(first + 31, 91);
    EXPECT_EQ(at(first - 40, 75), kGreen) << std::hex << at(first - 40, 75);
    EXPECT_EQ(at(first - 4, 75), kBlack) << "the gap between the cells";
    EXPECT_EQ(at(first + 32, 75), kBlack) << "right of the first cell";
    EXPECT_EQ(at(first - 80 + 16, 75), kBlack) << "the third cell is a filler";
    EXPECT_EQ(at(first + 16, 59), kBlack) << "above the row";
    EXPECT_EQ(at(first + 16, 100 + 16), kBlack) << "the filler row";
}

TEST_F(BuffBarGlTest, ACentreNoticeShadesItsBoxInTheUpperMiddle) {
    g_GameData.m_Notices.DeleteAll();
    auto* notice = new NOTICE_DATA{};
    std::u16string(u"ABCD").copy(notice->text, std::size(notice->text) - 1);
    notice->time = m_clock.Milliseconds();
    g_GameData.m_Notices.Add(notice);
    const Picture picture = DrawFrame(kGrey);
    const auto at = [&](uint32_t x, uint32_t y) { return picture[y * kWidth + x]; };
    // Four characters of 7 pixels centred, a quarter down the screen; the box 6 pixels out,
    // 42 wide and 18 high.
    const uint32_t middle = static_cast<uint32_t>(g_nScreenWidth) / 2;
    const uint32_t left = middle - 14 - 6;
    const uint32_t top = static_cast<uint32_t>(g_nScreenHeight) / 4 - 6;
    ASSERT_EQ(top, 194u);
    for (const auto& [x, y] : {std::pair{left, top}, std::pair{left + 41, top + 17},
                               std::pair{left + 1, top + 16}}) {
        EXPECT_GT(ChannelDistance(at(x, y), kGrey), 60u) << x << "," << y << " " << std::hex
                                                          << at(x, y);
    }
    EXPECT_EQ(at(left - 1, top + 8), kGrey) << "left of the box";
    EXPECT_EQ(at(left + 42, top + 8), kGrey) << "right of the box";
    EXPECT_EQ(at(middle, top - 1), kGrey) << "above the box";
    EXPECT_EQ(at(middle, top + 18), kGrey) << "below the box";
    EXPECT_EQ(at(middle, 400), kGrey) << "the middle of the screen is left alone";
    g_GameData.m_Notices.DeleteAll();
}

// The box takes the background colour of the GM notice workbook's first entry, half-transparent
// black without one; the text its first colour.
TEST_F(BuffBarGlTest, ACentreNoticeTakesItsColoursFromTheNoticeWorkbook) {
    struct Case {
        const char* what;
        bool withEntry;
        Color expected;  // inside the box, away from the text
    };
    for (const Case& c : {Case{"no entry: black at half alpha", false, 0xFF404040},
                          Case{"an opaque blue-less entry", true, 0xFF000000}}) {
        SCOPED_TRACE(c.what);
        g_ExcelXmlData.m_NoticeColors.clear();
        if (c.withEntry) {
            g_ExcelXmlData.m_NoticeColors[1] = {0xFFFF0000, 0xFF000000, 0xFF000000};
        }
        g_GameData.m_Notices.DeleteAll();
        auto* notice = new NOTICE_DATA{};
        std::u16string(u"ABCD").copy(notice->text, std::size(notice->text) - 1);
        notice->time = m_clock.Milliseconds();
        g_GameData.m_Notices.Add(notice);
        const Picture picture = DrawFrame(kGrey);
        const auto at = [&](uint32_t x, uint32_t y) { return picture[y * kWidth + x]; };
        const uint32_t left = static_cast<uint32_t>(g_nScreenWidth) / 2 - 14 - 6;
        const uint32_t top = static_cast<uint32_t>(g_nScreenHeight) / 4 - 6;
        EXPECT_LE(ChannelDistance(at(left + 2, top + 2), c.expected), 3u)
            << std::hex << at(left + 2, top + 2);
    }
    g_ExcelXmlData.m_NoticeColors.clear();
    g_GameData.m_Notices.DeleteAll();
}

// The shadow stands round a notice's text in the workbook's second colour, and a highlighted
// notice (a recent notice of a kind other than 0) shows its text in pink; both are drawn in the
// highlight font.
TEST_F(BuffBarGlTest, ACentreNoticesShadowAndAHighlightedNoticesTextAreDrawn) {
    struct Case {
        const char* what;
        uint8_t kind;
        Color text;  // expected among the text's pixels
    };
    for (const Case& c : {Case{"plain", 0, 0xFF00FF00}, Case{"highlighted", 1, 0xFFFF80FF}}) {
        SCOPED_TRACE(c.what);
        g_ExcelXmlData.m_NoticeColors.clear();
        g_ExcelXmlData.m_NoticeColors[1] = {0xFF00FF00, 0xFFFF0000, 0x00000000};
        g_GameData.m_Notices.DeleteAll();
        auto* notice = new NOTICE_DATA{};
        std::u16string(u"ABCD").copy(notice->text, std::size(notice->text) - 1);
        notice->time = m_clock.Milliseconds();
        notice->kind = c.kind;
        g_GameData.m_Notices.Add(notice);
        const Picture picture = DrawFrame(kGrey);
        const uint32_t middle = static_cast<uint32_t>(g_nScreenWidth) / 2;
        const uint32_t top = static_cast<uint32_t>(g_nScreenHeight) / 4;
        const auto nearest = [&](Color colour) {
            uint32_t best = 1000;
            for (uint32_t y = top - 2; y < top + 18; ++y) {
                for (uint32_t x = middle - 24; x < middle + 24; ++x) {
                    best = std::min(best, ChannelDistance(picture[y * kWidth + x], colour));
                }
            }
            return best;
        };
        EXPECT_LE(nearest(0xFFFF0000), 3u) << "the shadow";
        EXPECT_LE(nearest(c.text), 3u) << "the text";
    }
    g_ExcelXmlData.m_NoticeColors.clear();
    g_GameData.m_Notices.DeleteAll();
}

}  // namespace
}  // namespace ui_test
