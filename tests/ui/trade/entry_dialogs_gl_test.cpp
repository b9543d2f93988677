// The count and money dialogs drawn by the OpenGL backend in one frame, checked by pixel probes
// at the corners of their backgrounds.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tables/text/system_message.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/trade/get_count.h"
#include "ui/trade/money_input.h"

namespace render_test {
namespace {

using velmor::test::Picture;
using velmor::test::WindowHarness;

// Draws the count dialog and the money box in one OpenGL frame and reads pixels back from the
// picture. Each background has its own colour, red for the count dialog and blue for the money
// box, so a pixel tells which dialog covered it. The probes sit just inside and just outside the
// edges.
class EntryDialogsGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/Trade/change_item.tga", CornerImage(256, 128, 164, 100, kRed));
        writer.AddFile("interface/Trade/change_money.tga", CornerImage(256, 128, 200, 110, kBlue));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        m_harness = std::make_unique<WindowHarness>();
    }
    void TearDown() override {
        m_harness.reset();
        UiGlTest::TearDown();
    }

    std::unique_ptr<WindowHarness> m_harness;
};

TEST_F(EntryDialogsGlTest, BackgroundsCoverTheirPlacedRectanglesAndNothingBeyond) {
    // The pointer must be set before the count dialog is constructed, since its position follows
    // from it: 100 - 164 / 2 = 18 and 100 - 100 / 2 = 50.
    m_harness->Frame(100, 100, 0, 0);  // the count dialog at (18, 50)
    CGetCount count(20, 0);
    CMoneyInput money;  // (400, 345)
    // The probes use fixed coordinates, so a dialog placed elsewhere has to stop the test here.
    ASSERT_EQ(count.m_nX, 18);
    ASSERT_EQ(money.m_nX, 400);
    const Picture picture = Frame([&] {
        count.Draw();
        money.Draw();
    });
    ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth * kHeight));
    const auto at = [&](uint32_t x, uint32_t y) {
        return At(picture, static_cast<int32_t>(x), static_cast<int32_t>(y));
    };
    struct Probe {
        uint32_t x, y;
        Color want;
    };
    // The far edges are exclusive: column 18 + 163 = 181 is the last red one and 182 is black
    // again.
    const Probe probes[] = {
        // Count dialog, 164 x 100 at (18, 50).
        {18, 50, kRed}, {18 + 163, 50 + 99, kRed}, {17, 50, kBlack}, {18, 49, kBlack},
        {18 + 164, 60, kBlack}, {30, 50 + 100, kBlack},
        // Money box, 200 x 110 at (400, 345).
        {400, 345, kBlue}, {400 + 199, 345 + 109, kBlue}, {399, 350, kBlack}, {410, 344, kBlack},
        {400 + 200, 350, kBlack}, {410, 345 + 110, kBlack},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(at(p.x, p.y), p.want) << p.x << "," << p.y << " " << std::hex << at(p.x, p.y);
    }
}

}  // namespace
}  // namespace render_test
