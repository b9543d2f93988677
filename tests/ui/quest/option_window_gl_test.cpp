// The option window with its system option page beside it, drawn by the OpenGL backend, checked
// by pixel probes: the window's background, the page's graphics tab and the open resolution
// list's half-transparent box.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/quest/option_hooks.h"
#include "ui/quest/option_window.h"
#include "ui/quest/system_option_page.h"

namespace render_test {
namespace {

using velmor::test::Picture;
using velmor::test::WindowHarness;

class OptionWindowGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/Option/main.tga", CornerImage(256, 512, 234, 334, kRed));
        writer.AddFile("interface/Option/graphic.tga", CornerImage(512, 512, 504, 508, kBlue));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        m_harness = std::make_unique<WindowHarness>();
        ResetOptionHooks();
    }
    void TearDown() override {
        m_harness.reset();
        UiGlTest::TearDown();
    }

    std::unique_ptr<WindowHarness> m_harness;
};

TEST_F(OptionWindowGlTest, TheWindowItsSystemPageAndTheOpenResolutionListShow) {
    m_harness->Idle();
    COptionWindow window;
    window.Open();
    window.m_nX = 20;
    window.m_nY = 100;
    // The system page button at (55, 70).
    m_harness->Click(20 + 60, 100 + 75, [&] { return window.Update(); });
    SheetSystemOption* page = window.SystemPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_bShown, 1);
    ASSERT_EQ(page->m_nX, 254);
    page->m_Flags |= SheetSystemOption::kListOpen;
    m_harness->Idle();

    const Picture picture = Frame([&] { window.Draw(); });
    ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth * kHeight));
    const auto at = [&](uint32_t x, uint32_t y) {
        return At(picture, static_cast<int32_t>(x), static_cast<int32_t>(y));
    };
    struct Probe {
        uint32_t x, y;
        Color want;
    };
    const Probe probes[] = {
        // The window, 234 x 334 at (20, 100).
        {21, 101, kRed}, {20 + 233, 100 + 333, kRed}, {19, 120, kBlack}, {30, 100 + 334, kBlack},
        // The page, 504 x 508 at (254, 100), beside it.
        {254, 101, kBlue}, {254 + 503, 100 + 507, kBlue}, {254 + 504, 120, kBlack},
        {300, 100 + 508, kBlack},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(at(p.x, p.y), p.want) << p.x << "," << p.y << " " << std::hex << at(p.x, p.y);
    }
    // The list's box: 0x80484848 over the blue page, right of the row names.
    const auto near = [](uint32_t channel, uint32_t want) {
        return std::abs(static_cast<int>(channel) - static_cast<int>(want)) <= 2;
    };
    for (const auto& [x, y] : {std::pair{254 + 278u, 100 + 108u}, std::pair{254 + 278u, 100 + 324u}}) {
        const Color c = at(x, y);
        EXPECT_TRUE(near((c >> 16) & 0xFF, 0x24) && near((c >> 8) & 0xFF, 0x24) &&
                    near(c & 0xFF, 0xA3))
            << x << "," << y << " " << std::hex << c;
    }
    EXPECT_EQ(at(254 + 282, 100 + 108), kBlue) << "the box ends at x 280";
}

}  // namespace
}  // namespace render_test
