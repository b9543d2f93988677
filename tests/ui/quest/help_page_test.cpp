/*
 * Checks the options window's help page by clicking its buttons and reading back the geometry of
 * the quads it draws. The fixture puts a few plain pictures into the test archive, chooses a
 * language and builds the page, in that order, because building picks the picture files by
 * language. A click changes the category or sub-page, which in turn sets the pictures, the scroll
 * range and the selected button. Tests that look at the drawing set a mark first, so that only the
 * quads of the following Draw count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/ui/quest/option_fixture.h"
#include "tools/writers/image_writer.h"
#include "ui/quest/help_page.h"

namespace {

using H = CSheetOption_Help;

// A drawn picture slice: where it went and which rows of its picture it shows.
struct Slice {
    // The rows are fractions of the picture's height: row 400 of a 512-px picture is 400 / 512.
    float top, height, v0, v1;
};

// The base class supplies the harness and the recorded draws; this one adds the pictures and a
// built page.
class HelpPageTest : public option_test::OptionTest {
protected:
    // What is absent matters as much as what is here: the move picture has no copy in the USA
    // folder, and the level-up picture is 256 px high, more than the viewport's 200.
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        const auto solid = [](int w, int h) {
            return velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, 0xFF808080));
        };
        writer.AddFile("interface/help/image/USA/1_4_chat_01.tga", solid(512, 512));
        // This one lies directly under interface, outside the language's folder, and the chat page
        // still has to load it.
        writer.AddFile("interface/1_4_chat_02.tga", solid(512, 512));
        writer.AddFile("interface/help/image/USA/2_1_levelup.tga", solid(512, 256));
        writer.AddFile("interface/help/image/1_1_move.tga", solid(512, 512));
    }
    void SetUp() override {
        OptionTest::SetUp();
        g_Settings.LOGIN.LANGUAGE = 4;  // "USA"
        page.Build();
    }
    // A button's offsets count from the page's corner; 3 px further in is inside the button.
    void ClickButton(int index) {
        const CButton& b = page.m_Buttons[static_cast<size_t>(index)];
        h.Click(page.m_nX + b.m_nXOffset + 3, page.m_nY + b.m_nYOffset + 3,
                [&] { return page.Update(); });
    }
    // The draws 512 px wide: the picture's.
    std::vector<Slice> PictureSlices() {
        std::vector<Slice> slices;
        for (const auto& draw : Draws()) {
            const float left = draw.Position(0).x, right = draw.Position(2).x;
            // The width alone tells the picture from the page's other quads, with a small
            // tolerance for float rounding.
            if (std::fabs(right - left - 512.0f) < 0.01f) {
                slices.push_back({draw.Position(0).y + 0.5f,
                                  draw.Position(2).y - draw.Position(0).y, draw.TexCoord(0).y,
                                  draw.TexCoord(2).y});
            }
        }
        return slices;
    }
    CSheetOption_Help page;
};

TEST_F(HelpPageTest, TheChatPageScrolledToItsEndShowsTheFoldOfItsTwoPictures) {
    ClickButton(H::kFirstSubPage + 3);
    ASSERT_EQ(page.m_nSubPage, 3);
    EXPECT_FLOAT_EQ(page.m_ScrollBar.m_fRange, 400.0f);
    ASSERT_TRUE(page.m_Pictures[0].IsLoaded());
    ASSERT_TRUE(page.m_Pictures[1].IsLoaded()) << "the second picture of the chat page";
    // The viewport runs from y 156 to 356. Scrolled by 400, the first picture has 512 - 400 = 112
    // rows left, which end at 268; the second fills the remaining 200 - 112 = 88 px from its row
    // 0.
    page.m_ScrollBar.m_fPosition = 400.0f;
    Mark();
    page.Draw();
    const std::vector<Slice> slices = PictureSlices();
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_FLOAT_EQ(slices[0].top, 156.0f);
    EXPECT_FLOAT_EQ(slices[0].height, 112.0f);
    EXPECT_FLOAT_EQ(slices[0].v0, 400.0f / 512);
    EXPECT_FLOAT_EQ(slices[0].v1, 1.0f);
    EXPECT_FLOAT_EQ(slices[1].top, 268.0f);
    EXPECT_FLOAT_EQ(slices[1].height, 88.0f);
    EXPECT_FLOAT_EQ(slices[1].v0, 0.0f);
    EXPECT_FLOAT_EQ(slices[1].v1, 88.0f / 512);
}

TEST_F(HelpPageTest, OtherCategoriesDoNotScrollAndShowTheirFirstPictureWhole) {
    // A leftover position that the first category click has to reset to 0.
    page.m_ScrollBar.m_fPosition = 50.0f;
    for (int k = 1; k < H::kCategoryCount; ++k) {
        ClickButton(H::kFirstCategory + k);
        EXPECT_EQ(page.m_nCategory, k);
        EXPECT_EQ(page.m_nSubPage, 0);
        EXPECT_FLOAT_EQ(page.m_ScrollBar.m_fRange, 0.0f) << k;
        EXPECT_FLOAT_EQ(page.m_ScrollBar.m_fPosition, 0.0f) << k;
        EXPECT_EQ(page.m_Buttons[static_cast<size_t>(H::kFirstCategory + k)].m_bSelected, 1);
        EXPECT_EQ(page.m_Buttons[H::kFirstCategory].m_bSelected, 0);
    }
    // The loop ends on the last category, so the one whose picture is in the archive is chosen
    // again.
    ClickButton(H::kFirstCategory + 1);
    Mark();
    page.Draw();
    const std::vector<Slice> slices = PictureSlices();
    ASSERT_EQ(slices.size(), 1u);
    EXPECT_FLOAT_EQ(slices[0].height, 256.0f) << "past the 200-px viewport";
}

TEST_F(HelpPageTest, SubPageButtonsShowTheirBandOfTheStrip) {
    struct Case {
        int category, button;
        float top, bottom;
    };
    // A button's band is its index over the number of bands. Category 0 cuts its strip into 8, so
    // button 3 shows 3/8 to 4/8; category 2 cuts into 16. Categories 1, 4 and 5 show the first,
    // second and third quarter.
    for (const Case& c : {Case{0, 3, 3.0f / 8, 4.0f / 8}, Case{2, 8, 8.0f / 16, 9.0f / 16},
                          Case{1, 0, 0.0f, 0.25f}, Case{4, 0, 0.25f, 0.5f},
                          Case{5, 0, 0.5f, 0.75f}}) {
        page.SelectCategory(c.category);
        const CButton& b = page.m_Buttons[static_cast<size_t>(H::kFirstSubPage + c.button)];
        EXPECT_FLOAT_EQ(b.m_Rects[0].top, c.top) << c.category << " " << c.button;
        EXPECT_FLOAT_EQ(b.m_Rects[0].bottom, c.bottom);
        EXPECT_EQ(b.m_nYOffset, 134);
    }
    // With nine sub-pages, the button 8 checked above is the last of category 2.
    EXPECT_EQ(H::SubPageCount(2), 9);
    EXPECT_EQ(H::SubPageCount(6), 0);
}

TEST_F(HelpPageTest, PicturesComeFromTheLanguagesFolderOrTheRootWithoutOne) {
    EXPECT_FALSE(page.m_Pictures[0].IsLoaded()) << "no move picture in the USA folder";
    Mark();
    page.Draw();
    EXPECT_TRUE(PictureSlices().empty()) << "a missing picture leaves the viewport empty";
    // Language 0 has no folder of its own, so the rebuilt page finds the move picture directly
    // under help/image. With USA that copy was not used as a substitute.
    g_Settings.LOGIN.LANGUAGE = 0;
    page.Build();
    EXPECT_TRUE(page.m_Pictures[0].IsLoaded());
}

TEST_F(HelpPageTest, CancelCloseOkAndEscapeHideThePage) {
    for (int button : {H::kCancel, H::kOk, H::kClose}) {
        // Building shows the page again after the previous button hid it.
        page.Build();
        ClickButton(button);
        EXPECT_EQ(page.m_bShown, 0) << button;
    }
    page.Build();
    // The mouse stays off the page with its button up, so only the key can hide it.
    h.Frame(-100, -100, kButtonUp, kButtonUp, {1});
    EXPECT_EQ(page.Update(), 1);
    EXPECT_EQ(page.m_bShown, 0);
    EXPECT_FALSE(page.m_Pictures[0].IsLoaded()) << "Escape also releases the images";
}

}  // namespace
