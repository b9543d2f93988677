/*
 * Draws the edit line, the caret, the text being composed and the candidate list through the
 * render device, then compares the recorded text lines and rectangles with exact strings. A fake
 * edit attached to the host supplies the input, so a test sets its fields, draws once and reads
 * back what was recorded after mark_. The expected positions follow from the test font, in which a
 * character is 7 wide and 13 high. Tests that draw more than once move mark_ forward first, or
 * earlier output would be counted again.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "tests/app/render/text_fixture.h"

namespace render_test {
namespace {

// Colour of a composed character whose attribute is 1.
constexpr Color kConverting = 0xFF00FF00;
// Colour of a composed character whose attribute is 0, and of one drawn when the test sets no
// attributes.
constexpr Color kComposing = 0xFFC8C8BE;
constexpr Color kSelected = 0xFFFFCFCF;

// Attaches the fake edit to the host after the base set-up, and fixes the frame time that drives
// the caret.
class ImeTextTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        host_.edit = &edit_;
        // The frame time is added to the caret timer on a draw. A step of 0.1 keeps the caret
        // below the half-second mark during the one or two draws of an ordinary test, so "_" is
        // there to be checked.
        g_fFrameElapsedTime = 0.1f;
    }
    void TearDown() override {
        // The frame time is a global, so it is put back to zero for whatever test runs next.
        g_fFrameElapsedTime = 0.0f;
        TextTest::TearDown();
    }

    FakeImeEdit edit_;
};

TEST_F(ImeTextTest, SingleLineTextThenTheCaret) {
    edit_.text = u"abc";
    Rd().DrawEditText(10, 20);
    EXPECT_EQ(edit_.scrollUpdates, 1);
    // Three characters are 21 wide, so the caret lands at 10 + 21 = 31.
    EXPECT_EQ(TextLines(), (std::vector<std::string>{Line("default", 10, 20, kWhite, "abc"),
                                                     Line("default", 31, 20, kWhite, "_")}));
}

TEST_F(ImeTextTest, MultiLineTextBreaksGreedilyOneLineStepApart) {
    const struct {
        int32_t limit;
        std::vector<std::string> lines;
    } cases[] = {
        // "ab" fits 20, "abc" (21) does not; lines step by 13 + 3.
        {20,
         {Line("default", 10, 20, kWhite, "ab"), Line("default", 10, 36, kWhite, "cd"),
          Line("default", 10, 52, kWhite, "e"), Line("default", 17, 52, kWhite, "_")}},
        // Narrower than one character: still one character per line.
        {3,
         {Line("default", 10, 20, kWhite, "a"), Line("default", 10, 36, kWhite, "b"),
          Line("default", 10, 52, kWhite, "c"), Line("default", 10, 68, kWhite, "d"),
          Line("default", 10, 84, kWhite, "e"), Line("default", 17, 84, kWhite, "_")}},
    };
    edit_.text = u"abcde";
    edit_.multiLine = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        Rd().ResetTextState();
        // Moves the start of the recording, so this case is compared without the lines of the one
        // before.
        mark_ = Device()->Mark();
        edit_.widthLimit = c.limit;
        Rd().DrawEditText(10, 20);
        EXPECT_EQ(TextLines(), c.lines);
    }
}

TEST_F(ImeTextTest, CaretBlinksBelowHalfASecondAndRestartsAfterOne) {
    edit_.text = u"a";
    g_fFrameElapsedTime = 0.3f;
    std::vector<bool> shown;
    // The timer carries over from draw to draw, so there is no state reset inside this loop. The
    // fourth frame reaches 1.2 and is still drawn without the caret; the restart from 0 shows in
    // the fifth frame, at 0.3.
    for (int frame = 0; frame < 5; ++frame) {  // timer 0.3, 0.6, 0.9, 1.2 -> 0, 0.3
        mark_ = Device()->Mark();
        Rd().DrawEditText(0, 0);
        // Two recorded lines mean the text and the caret, one means the text alone.
        shown.push_back(TextLines().size() == 2);
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, false, true}));
}

TEST_F(ImeTextTest, CompositionAtTheCaretInClauseColours) {
    edit_.text = u"ab";
    edit_.composition = u"xyz";
    // With the start at 2, "x", "y" and "z" take the attributes 1, 0 and 1. The first two entries
    // belong to no visible character.
    edit_.attributes = {0, 0, 1, 0, 1};
    edit_.attributeStart = 2;  // the visible composition starts at the third attribute
    Rd().DrawEditText(10, 20);
    EXPECT_EQ(TextLines(), (std::vector<std::string>{
                               Line("default", 10, 20, kWhite, "ab"),
                               Line("default", 24, 20, kConverting, "x"),
                               Line("default", 31, 20, kComposing, "y"),
                               Line("default", 38, 20, kConverting, "z"),
                               Line("default", 45, 20, kWhite, "_"),
                           }));
    // Drawn inline, the composition gets no box behind it.
    EXPECT_TRUE(host_.rects.empty());
}

TEST_F(ImeTextTest, CompositionPastTheLimitWrapsOrStops) {
    edit_.text = u"abc";  // 21 wide
    edit_.composition = u"xyz";
    edit_.widthLimit = 30;  // room for "x" only
    Rd().DrawEditText(0, 0);
    // "x" ends at 21 + 7 = 28, within the limit of 30, while "y" would end at 35. The caret
    // follows the last character drawn, not the end of the composition.
    EXPECT_EQ(TextLines(), (std::vector<std::string>{
                               Line("default", 0, 0, kWhite, "abc"),
                               Line("default", 21, 0, kComposing, "x"),
                               Line("default", 28, 0, kWhite, "_"),
                           }))
        << "a single-line edit stops at the limit";

    mark_ = Device()->Mark();
    edit_.multiLine = true;
    Rd().ResetTextState();
    Rd().DrawEditText(0, 0);
    // "y" restarts at the left edge, one step of 16 lower, and the caret follows "z" at 2 * 7 =
    // 14.
    EXPECT_EQ(TextLines(), (std::vector<std::string>{
                               Line("default", 0, 0, kWhite, "abc"),
                               Line("default", 21, 0, kComposing, "x"),
                               Line("default", 0, 16, kComposing, "y"),
                               Line("default", 7, 16, kComposing, "z"),
                               Line("default", 14, 16, kWhite, "_"),
                           }))
        << "a multi-line edit goes on at the start of the next line";
}

TEST_F(ImeTextTest, CompositionWindowDrawsLinesOf200PixelsBelowOverABox) {
    edit_.text = u"ab";
    edit_.compositionWindow = true;
    edit_.composition = std::u16string(30, u'k');  // 28 fit in 200 pixels
    Rd().DrawEditText(10, 20);
    const auto lines = TextLines();
    // One line for the text, one for each of the 30 composed characters, and one for the caret.
    ASSERT_EQ(lines.size(), 1u + 30u + 1u);
    EXPECT_EQ(lines[1], Line("default", 24, 40, kComposing, "k"));
    // The 28th character ends the first row: 28 * 7 = 196 fits in 200, and a 29th would make 203.
    EXPECT_EQ(lines[28], Line("default", 24 + 27 * 7, 40, kComposing, "k"));
    EXPECT_EQ(lines[29], Line("default", 24, 56, kComposing, "k"));
    // The caret is at 10 + 2 * 7 = 24, right after the text, since characters in the window do not
    // push it along.
    EXPECT_EQ(lines[31], Line("default", 24, 20, kWhite, "_")) << "the caret stays";
    // From (x - 5, y - 5): the widest line (196) + 10 wide, both lines (16 + 13) + 7 high.
    EXPECT_EQ(host_.rects, std::vector<std::string>{"rect 206 9A1D1F24 19 35 36"});
}

TEST_F(ImeTextTest, KoreanCompositionIsDrawnWholeInWhite) {
    edit_.language = 0x0412;
    edit_.text = u"ab";
    edit_.composition = u"\uAC00\uAC01";
    // These attributes would select the converting colour in another language; here they have no
    // effect.
    edit_.attributes = {1, 1};
    Rd().DrawEditText(10, 20);
    EXPECT_EQ(TextLines(), (std::vector<std::string>{
                               Line("default", 10, 20, kWhite, "ab"),
                               Line("default", 24, 20, kWhite, "\xEA\xB0\x80\xEA\xB0\x81"),
                               Line("default", 38, 20, kWhite, "_"),
                           }));

    // Past the limit of a multi-line edit it starts the next line.
    mark_ = Device()->Mark();
    Rd().ResetTextState();
    edit_.multiLine = true;
    // "a" takes 7 and the composition 14, together 21, one more than the limit. It moves down as a
    // whole and is not split between the rows.
    edit_.widthLimit = 20;
    edit_.text = u"a";
    Rd().DrawEditText(10, 20);
    EXPECT_EQ(TextLines(), (std::vector<std::string>{
                               Line("default", 10, 20, kWhite, "a"),
                               Line("default", 10, 36, kWhite, "\xEA\xB0\x80\xEA\xB0\x81"),
                               Line("default", 24, 36, kWhite, "_"),
                           }));
}

// Opens a page of twelve one-letter candidates, "A" to "L", with the third one selected. Tests
// narrow the page or change the layout before they draw.
class CandidateTest : public ImeTextTest {
protected:
    void SetUp() override {
        ImeTextTest::SetUp();
        edit_.candidatesOpen = true;
        for (int i = 0; i < 12; ++i) {
            edit_.candidates.candidates.push_back(
                std::u16string(1, static_cast<char16_t>(u'A' + i)));
        }
        edit_.candidates.pageStart = 0;
        edit_.candidates.pageSize = 12;
        edit_.candidates.selection = 2;
    }

    // Picks the recorded lines whose quoted text begins with "[" and returns that text without its
    // quotes. It relies on the closing quote being the last character of a line, hence the length
    // of size - quote - 2.
    std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        for (const std::string& line : TextLines()) {
            const size_t quote = line.find('"');
            if (line.find("\"[") != std::string::npos) {
                labels.push_back(line.substr(quote + 1, line.size() - quote - 2));
            }
        }
        return labels;
    }
};

TEST_F(CandidateTest, EntriesAreNumberedOneToNineThenZeroAndStackedAboveTheLine) {
    Rd().DrawCandidateList(100, 300);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]",
                                                  "[8]", "[9]", "[0]", "[1]", "[2]"}));
    // Twelve lines of 13 above y - 10; the widest entry is "[1]" + "A" + 5 = 33.
    const int top = 300 - 12 * 13 - 10;
    // The box reaches 5 beyond the text on the left and at the top: width 33 + 5 = 38, height 12 *
    // 13 + 10 = 166.
    EXPECT_EQ(host_.rects,
              std::vector<std::string>{"rect 38 9A1D1F24 95 " + std::to_string(top - 5) + " 166"});
    const auto lines = TextLines();
    EXPECT_EQ(lines[0], Line("default", 100, top, kWhite, "[1]"));
    EXPECT_EQ(lines[1], Line("default", 121, top, kWhite, "A"));
    // A candidate records two lines, its label and then its text, so entry 2 is at index 4 and
    // sits 2 * 13 lower.
    EXPECT_EQ(lines[4], Line("default", 100, top + 26, kSelected, "[3]"));
    EXPECT_EQ(lines[5], Line("default", 121, top + 26, kSelected, "C"));
}

TEST_F(CandidateTest, ABoxThatWouldLeaveTheScreenGoesBelowAndHorizontalListsRunAcross) {
    edit_.vertical = false;
    edit_.candidates.pageSize = 2;
    Rd().DrawCandidateList(100, 10);
    // 10 - 13 - 10 is negative: the box top is 10 + 22.
    EXPECT_EQ(host_.rects, std::vector<std::string>{"rect 71 9A1D1F24 95 27 23"});
    const auto lines = TextLines();
    ASSERT_EQ(lines.size(), 4u);
    // The second label starts one entry width further, at 100 + 33. The selection, entry 2, is
    // outside this page of two, so the label stays white.
    EXPECT_EQ(lines[2], Line("default", 133, 32, kWhite, "[2]"));
}

TEST_F(CandidateTest, KoreanAndChineseLayoutsWithoutHighlightSelectNothing) {
    const struct {
        uint16_t layout;
        bool highlight;
        bool selected;
    } cases[] = {
        {0x0412, false, false}, {0x0804, false, false}, {0x0404, false, false},
        {0x0412, true, true},   {0x0411, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        mark_ = Device()->Mark();
        edit_.language = c.layout;
        edit_.highlight = c.highlight;
        Rd().DrawCandidateList(100, 300);
        // Index 4 is the label of the selected third candidate, counted from the mark set for this
        // case.
        const std::string third = TextLines()[4];
        EXPECT_EQ(third.find(ColorText(kSelected)) != std::string::npos, c.selected) << third;
    }
}

}  // namespace
}  // namespace render_test
