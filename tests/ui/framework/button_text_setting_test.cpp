/*
 * Reads a small font style workbook from the test archive and checks the tables built from it:
 * styles, the fonts they share, and kinds, which map a button state to a style. The fixture puts
 * the workbook into the archive; the last test uses the plain UiTest to see the tables without
 * one. Lookups outside the tables are checked for their fallbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/font_style_writer.h"
#include "ui/framework/window/button_text_setting.h"

namespace ui_test {
namespace {

using velmor::test::FontKindRow;
using velmor::test::FontStyleRow;

bool operator==(const ButtonTextStyle& a, const ButtonTextStyle& b) {
    return a.color == b.color && a.strokeColor == b.strokeColor && a.fontIndex == b.fontIndex &&
           a.flags == b.flags;
}

class ButtonTextSettingTest : public UiTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        // A style row holds height, weight, alignment, outline, then red, green and blue of the
        // text and of the stroke. The rows include repeated fonts, blank cells and colours outside
        // 0 to 255 on purpose.
        const std::string book = velmor::test::WriteFontStyleSet(
            {
                {"12", "400", "1", "1", "255", "128", "0", "1", "2", "3"},
                {"14", "700", "2", "0", "300", "", "-5", "", "", ""},
                {"12", "400", "3", "1", "0", "0", "0", "0", "0", "0"},
                {"16", "400", "", "", "1", "1", "1", "0", "0", "0"},
            },
            {{"0", "1", "2", "3", "9"}, {"", "", "", "", ""}});
        writer.AddFile("ExcelXml/FontStyleSet.xml", std::vector<uint8_t>(book.begin(), book.end()));
    }
};

TEST_F(ButtonTextSettingTest, StylesKindsAndFontsComeFromTheWorkbook) {
    const CButtonTextSetting& setting = CButtonTextSetting::GetInstance();
    // Blank cells read as 0, so the last row is centred without an outline. Rows one and three
    // share font 0, which leaves three fonts for four styles.
    const std::vector<ButtonTextStyle> want = {
        {0xFFFF8000, 0xFF010203, 0, 1 | 8},  // FontAlign 1, outlined
        {0xFFFF0000, 0xFF000000, 1, 2},      // right; red clamped at 255, negative blue 0
        {0xFF000000, 0xFF000000, 0, 4 | 8},  // any other alignment centres
        {0xFF010101, 0xFF000000, 2, 4},
    };
    ASSERT_EQ(setting.m_Styles.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_TRUE(setting.m_Styles[i] == want[i]) << i;
    }
    EXPECT_EQ(setting.m_Fonts,
              (std::vector<std::pair<int32_t, int32_t>>{{12, 400}, {14, 700}, {16, 400}}));
    const std::vector<StyleFontEntry> fonts = setting.StyleFontTable();
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[1].height, 14);
    EXPECT_EQ(fonts[1].weight, 700);

    ASSERT_EQ(setting.m_Kinds.size(), 2u);
    EXPECT_EQ(setting.m_Kinds[0], (CButtonTextSetting::Kind{0, 1, 2, 3, 9}));
    // A blank kind row is kept as zeros, so later kinds keep their index.
    EXPECT_EQ(setting.m_Kinds[1], (CButtonTextSetting::Kind{0, 0, 0, 0, 0}));
}

TEST_F(ButtonTextSettingTest, IndicesOutOfRangeGiveTheDefaultStyle) {
    const CButtonTextSetting& setting = CButtonTextSetting::GetInstance();
    const ButtonTextStyle fallback = CButtonTextSetting::DefaultStyle();
    EXPECT_TRUE(fallback == (ButtonTextStyle{0xFFFFFFFF, 0xFF000000, 0, 12}));
    EXPECT_TRUE(setting.StyleOf(0, 2) == setting.m_Styles[2]);
    EXPECT_TRUE(setting.StyleOf(0, 4) == fallback);  // style 9 does not exist
    EXPECT_TRUE(setting.StyleOf(2, 0) == fallback);
    EXPECT_TRUE(setting.StyleOf(-1, 0) == fallback);
    EXPECT_TRUE(setting.StyleOf(0, 5) == fallback);

    ButtonTextStyle out{1, 2, 3, 4};
    // Unlike StyleOf, GetStyle leaves the output as it was when the index is bad; 4 is one past
    // the last style.
    setting.GetStyle(4, out);
    setting.GetStyle(-1, out);
    EXPECT_TRUE(out == (ButtonTextStyle{1, 2, 3, 4}));
}

TEST_F(UiTest, WithoutTheWorkbookTheTablesAreEmpty) {
    CButtonTextSetting& setting = CButtonTextSetting::GetInstance();
    EXPECT_TRUE(setting.m_Styles.empty());
    EXPECT_TRUE(setting.m_Kinds.empty());
    EXPECT_TRUE(setting.StyleFontTable().empty());
    // Height and weight together identify a font, so 13 at 700 gets a new index and repeating 13
    // at 400 finds the first one again.
    EXPECT_EQ(setting.FindOrAddFont(13, 400), 0);
    EXPECT_EQ(setting.FindOrAddFont(13, 700), 1);
    EXPECT_EQ(setting.FindOrAddFont(13, 400), 0);
}

}  // namespace
}  // namespace ui_test
