/*
 * Checks the view button in its two modes: a plain image with a rectangle and colour per mouse
 * state, and a nine-slice box with a caption. Frame() feeds one scripted mouse frame and runs a
 * pass, which updates the button's state; DrawTree() then draws the tree and returns what was
 * recorded since its mark. State is carried from frame to frame, so a click needs a pressed frame
 * before the released one, and a frame with the mouse off the button brings it back to idle. The
 * text tests reuse the image fixture and switch the button to text mode.
 */
#include "ui/framework/view/ui_button.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tables/text/system_message.h"
#include "tests/ui/framework/view/view_fixture.h"

namespace view_test {
namespace {

using Lines = std::vector<std::string>;

// A button "b" of 80 x 20 at (10, 10) in a transparent 200 x 200 root, with distinct texture
// rectangles and colours per state (state i: u from i / 10), and two images under
// data/interface: the 256 x 32 button sheet and a 16 x 16 over picture.
class ViewButtonTest : public ViewTest {
protected:
    // The root is empty and takes no input, so it adds no draw of its own and the button's picture
    // is draw 0. The state colours are written directly because SetColor() reaches only state 0.
    // By the expected draws, the state indices are 0 idle, 1 pressed, 2 clicked, 3 held and 4
    // over.
    void SetUp() override {
        ViewTest::SetUp();
        MountImages({{"sheet.tga", {256, 32}}, {"over.tga", {16, 16}}, {"held.tga", {16, 16}}});
        root_ = std::make_unique<CUI_View>(Rect(0, 0, 200, 200), UI_UV{}, "root");
        root_->m_bTakesInput = 0;
        root_->m_bEmpty = 1;
        button_ = new CUI_Button(Rect(10, 10, 80, 20), "data/interface", "sheet.tga", "b");
        for (int32_t i = 0; i < CUI_Button::kStateCount; ++i) {
            button_->SetStateRect(i, StateRect(i));
            button_->m_StateColors[i] = 0xFF000010u + static_cast<uint32_t>(i);
        }
        button_->SetDisabledRect(UI_UV{0.6f, 0, 0.7f, 1});
        button_->m_dwDisabledColor = 0xFF0000D0u;
        button_->m_dwSelectedColor = 0xFF0000E0u;
        root_->AddChild(button_, 0);
    }
    // Destroying the root ends the button as well, so button_ must not be used after this. The
    // system messages and message rings are global and would otherwise carry over into the next
    // test.
    void TearDown() override {
        root_.reset();
        SystemMessages().Clear();
        ResetMessageRings();
        ViewTest::TearDown();
    }

    // Each rectangle is 0.05 wide and starts at a tenth of its index, so the u of a draw names its
    // state: 0.3 can only be state 3.
    static UI_UV StateRect(int32_t i) {
        return UI_UV{static_cast<float>(i) / 10.0f, 0, static_cast<float>(i) / 10.0f + 0.05f, 1};
    }

    // Moves the mouse and then runs the pass, in that order, so the result belongs to this frame:
    // 1 when the button took a click, 0 when it refused one or the mouse was elsewhere.
    int32_t Frame(int32_t x, int32_t y, int32_t left = kButtonUp) {
        mouse_.Frame(x, y, left);
        return Pass(*root_);
    }

    // Draws the tree; the draws since.
    std::vector<RecordedDraw> DrawTree() {
        Mark();
        root_->Draw(Manager().Renderer2D(), 1.0f);
        return Draws();
    }

    // Identifies the button's own image, to tell it from a state image that replaced it.
    uint32_t SheetId() const { return button_->m_Image.texture->Id(); }

    // Owns the whole tree; button_ is only a borrowed pointer into it.
    std::unique_ptr<CUI_View> root_;
    CUI_Button* button_ = nullptr;
};

TEST_F(ViewButtonTest, ConstructionGivesAnEnabledImageButtonOverItsPresentRectangle) {
    CUI_Button button(Rect(0, 0, 30, 10), UI_UV{0.25f, 0, 0.5f, 1}, "x");
    EXPECT_EQ(button.m_nViewType, kViewButton);
    EXPECT_EQ(button.m_nMessageId, -1);
    EXPECT_EQ(button.m_bHasText, 0);
    EXPECT_EQ(button.Text(), nullptr);
    EXPECT_EQ(button.m_bClearClickEachFrame, 1);
    // The constructor copies its one rectangle to all the states and to the selected and disabled
    // looks, so a button that sets no others looks the same in each.
    for (const UI_UV& rect : button.m_StateRects) {
        EXPECT_FLOAT_EQ(rect.uLeft, 0.25f);
        EXPECT_FLOAT_EQ(rect.uRight, 0.5f);
    }
    EXPECT_FLOAT_EQ(button.m_SelectedRect.uLeft, 0.25f);
    EXPECT_FLOAT_EQ(button.m_DisabledRect.uLeft, 0.25f);
    EXPECT_EQ(button.m_StateColors[3], 0xFFFFFFFFu);
}

TEST_F(ViewButtonTest, SetAreaAndSetColorReachTheStates) {
    // SetArea() overwrites the rectangles of all states, so distinct ones have to be set after it.
    button_->SetArea(UI_UV{0.5f, 0, 0.75f, 1});
    EXPECT_FLOAT_EQ(button_->m_Present.uLeft, 0.5f);
    for (const UI_UV& rect : button_->m_StateRects) {
        EXPECT_FLOAT_EQ(rect.uLeft, 0.5f);
    }
    // The alpha given is 0, yet the stored colour has FF: SetColor() takes only red, green and
    // blue from its argument here.
    button_->SetColor(0x00336699);
    EXPECT_EQ(button_->m_dwColor, 0xFF336699u);
    EXPECT_EQ(button_->m_StateColors[0], 0xFF336699u);
    EXPECT_EQ(button_->m_StateColors[1], 0xFF000011u);  // the others keep theirs
}

TEST_F(ViewButtonTest, StateRectangleOutsideTheFiveIsIgnored) {
    // 5 is one past the last state and -1 one before the first; both calls must leave the five
    // rectangles as they were.
    button_->SetStateRect(5, UI_UV{0.9f, 0, 1, 1});
    button_->SetStateRect(-1, UI_UV{0.9f, 0, 1, 1});
    for (int32_t i = 0; i < CUI_Button::kStateCount; ++i) {
        EXPECT_FLOAT_EQ(button_->m_StateRects[i].uLeft, StateRect(i).uLeft);
    }
}

TEST_F(ViewButtonTest, ClickLastsOneFrameUnlessTheButtonHoldsItsSelectedLook) {
    Frame(20, 15, kButtonPressed);
    EXPECT_EQ(Frame(20, 15, kButtonReleased), 1);
    EXPECT_EQ(button_->m_bClicked, 1);
    // The next pass clears the click, so whoever polls m_bClicked must read it before then.
    Frame(20, 15);
    EXPECT_EQ(button_->m_bClicked, 0);

    // With the selected look held, the click outlives both a further frame over the button and one
    // with the mouse gone.
    button_->SetHoldSelected(true);
    Frame(20, 15, kButtonPressed);
    Frame(20, 15, kButtonReleased);
    Frame(20, 15);
    Frame(150, 150);
    EXPECT_EQ(button_->m_bClicked, 1);
}

TEST_F(ViewButtonTest, DisabledButtonIsNotClicked) {
    auto* listener = new RecordingMouseListener();
    button_->SetMouseListener(listener);
    button_->m_bEnabled = 0;
    Frame(20, 15, kButtonPressed);
    Frame(20, 15, kButtonReleased);
    EXPECT_EQ(button_->m_bClicked, 0);
    // A disabled button does not report to its listener at all, not even that the mouse was over
    // it.
    EXPECT_TRUE(listener->calls.empty());
    listener->Release();
}

TEST_F(ViewButtonTest, ClickRefusedByTheListenerIsNotAClick) {
    auto* listener = new RecordingMouseListener();
    // An answer of 0 vetoes the click: the pass returns 0 and m_bClicked stays clear, though press
    // and release both fell on the button.
    listener->clickAnswer = 0;
    button_->SetMouseListener(listener);
    Frame(20, 15, kButtonPressed);
    EXPECT_EQ(Frame(20, 15, kButtonReleased), 0);
    EXPECT_EQ(button_->m_bClicked, 0);
    listener->Release();
}

TEST_F(ViewButtonTest, StateColoursTakeTheAlphaOfThePass) {
    button_->m_Transform.opacity = 0.5f;
    Frame(150, 150);
    for (uint32_t color : button_->m_StateColors) {
        // 255 * 0.5 = 127.5 is cut to 127, or 0x7F. The pass writes this alpha into the stored
        // colours, and the red, green and blue parts stay, as the disabled and selected colours
        // show.
        EXPECT_EQ(color >> 24, 127u);
    }
    EXPECT_EQ(button_->m_dwDisabledColor, 0x7F0000D0u);
    EXPECT_EQ(button_->m_dwSelectedColor, 0x7F0000E0u);
}

// One mouse script and the single draw it must lead to; only the last frame of the script decides
// the look.
struct StateDrawCase {
    const char* name;
    std::vector<int32_t> lefts;  // left button per frame, mouse over the button
    float u;                     // texture rectangle drawn
    uint32_t color;
};

TEST_F(ViewButtonTest, DrawsTheRectangleAndColourOfItsMouseState) {
    const StateDrawCase cases[] = {
        {"over", {kButtonUp}, 0.4f, 0xFF000014u},
        {"pressed", {kButtonPressed}, 0.1f, 0xFF000011u},
        {"held", {kButtonPressed, kButtonHeld}, 0.3f, 0xFF000013u},
        {"clicked", {kButtonPressed, kButtonReleased}, 0.2f, 0xFF000012u},
    };
    for (const StateDrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaving the button with the left button up clears the state of the previous case, so
        // each script starts from idle.
        Frame(150, 150);
        for (int32_t left : c.lefts) {
            Frame(20, 15, left);
        }
        const auto draws = DrawTree();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_FLOAT_EQ(draws[0].TexCoord(0).x, c.u);
        EXPECT_EQ(draws[0].Diffuse(0), c.color);
        EXPECT_EQ(draws[0].textures[0], SheetId());
    }
    Frame(150, 150);
    // The last case ended in a click, so this also shows that the clicked look is gone one frame
    // later.
    const auto idle = DrawTree();
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_FLOAT_EQ(idle[0].TexCoord(0).x, 0.0f);
    EXPECT_EQ(idle[0].Diffuse(0), 0xFF000010u);
}

TEST_F(ViewButtonTest, HeldButtonThatLostTheMouseDrawsIdleUntilItComesBack) {
    Frame(20, 15, kButtonPressed);
    Frame(20, 15, kButtonHeld);
    // The mouse state stays held while the pointer is away; the separate flag m_bPressedAndLeft is
    // what makes the button draw its idle rectangle. Code that reads only m_nMouseState would
    // still take the button for held.
    EXPECT_EQ(Frame(150, 150, kButtonHeld), 0);
    EXPECT_EQ(button_->m_nMouseState, kMouseHeld);
    EXPECT_EQ(button_->m_bPressedAndLeft, 1);
    auto draws = DrawTree();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].TexCoord(0).x, 0.0f);

    // Coming back with the left button still down drops the flag, and the held rectangle at u 0.3
    // returns without a new press.
    Frame(20, 15, kButtonHeld);
    EXPECT_EQ(button_->m_bPressedAndLeft, 0);
    draws = DrawTree();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].TexCoord(0).x, 0.3f);
}

TEST_F(ViewButtonTest, DisabledAndSelectedLooks) {
    // No pass is run before this draw, so the disabled look follows from m_bEnabled at drawing
    // time.
    button_->m_bEnabled = 0;
    auto draws = DrawTree();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].TexCoord(0).x, 0.6f);
    EXPECT_EQ(draws[0].Diffuse(0), 0xFF0000D0u);

    // A held click shows the selected rectangle; without a selected image in the disabled
    // colour, with one in the selected colour.
    button_->m_bEnabled = 1;
    // Setting the rectangle also switches the selected look on through m_bShowSelected.
    button_->SetSelectedRect(UI_UV{0.8f, 0, 0.9f, 1});
    EXPECT_EQ(button_->m_bShowSelected, 1);
    button_->SetHoldSelected(true);
    Frame(20, 15, kButtonPressed);
    Frame(20, 15, kButtonReleased);
    // With the mouse away, only the held click can still account for the selected look below.
    Frame(150, 150);
    draws = DrawTree();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].TexCoord(0).x, 0.8f);
    EXPECT_EQ(draws[0].Diffuse(0), 0xFF0000D0u);
    EXPECT_EQ(draws[0].textures[0], SheetId());

    // Loading the image changes the texture and the tint together: the colour goes from 0xFF0000D0
    // to 0xFF0000E0 without another pass.
    ASSERT_TRUE(button_->SetStateImage(ButtonImage::Selected, "data/interface", "over.tga"));
    draws = DrawTree();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Diffuse(0), 0xFF0000E0u);
    EXPECT_EQ(draws[0].textures[0], button_->StateImage(ButtonImage::Selected).texture->Id());
}

TEST_F(ViewButtonTest, StateImagesReplaceTheOwnImageWhereLoaded) {
    ASSERT_TRUE(button_->SetStateImage(ButtonImage::Over, "data/interface", "over.tga"));
    // A failed load returns false and leaves no texture for the state, so drawing falls back to
    // the button's own image instead of failing.
    EXPECT_FALSE(button_->SetStateImage(ButtonImage::Held, "data/interface", "none.tga"));
    EXPECT_FALSE(button_->StateImage(ButtonImage::Held).texture);
    const UI_BUTTON_IMAGE& over = button_->StateImage(ButtonImage::Over);
    EXPECT_EQ(over.width, 16);
    EXPECT_EQ(over.name, "over.tga");
    EXPECT_EQ(over.path, "data/interface");

    Frame(20, 15);
    auto draws = DrawTree();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].textures[0], over.texture->Id());
    // Only the texture is replaced; the state's rectangle still applies, so u stays 0.4 on the new
    // picture.
    EXPECT_FLOAT_EQ(draws[0].TexCoord(0).x, 0.4f);

    Frame(20, 15, kButtonPressed);
    Frame(20, 15, kButtonHeld);  // no held image: the own image
    draws = DrawTree();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].textures[0], SheetId());
}

TEST_F(ViewButtonTest, HiddenButtonDrawsNothingAndAnEmptyOneOnlyItsChildren) {
    button_->AddChild(MakeView("child", Rect(0, 0, 5, 5)), 0);
    Frame(150, 150);
    // Empty suppresses only the button's own picture, while invisible also cuts off the child, as
    // the two counts of 1 and 0 show.
    button_->m_bEmpty = 1;
    EXPECT_EQ(DrawTree().size(), 1u);  // the child
    button_->m_bVisible = 0;
    EXPECT_TRUE(DrawTree().empty());
}

// Text mode: a nine-slice box cut from one column of the sheet, and the caption.
class ViewTextButtonTest : public ViewButtonTest {
protected:
    // The base set-up must run first, as it mounts the sheet and creates the button that is
    // switched to text mode here. The one kind maps its five entries to styles 0, 1, 2, 3 and 3,
    // so the last two cannot be told apart by colour.
    void SetUp() override {
        ViewButtonTest::SetUp();
        // Kind 0: one style per column, told apart by colour.
        CButtonTextSetting& setting = CButtonTextSetting::GetInstance();
        setting.m_Styles = {
            {0xFF000001, 0xFF000000, 0, kTextStyleOutlined},  // normal
            {0xFF000002, 0xFF000000, 0, kTextStyleOutlined},  // over
            {0xFF000003, 0xFF000000, 0, kTextStyleOutlined},  // click
            {0xFF000004, 0xFF000000, 0, kTextStyleOutlined},  // selected
        };
        setting.m_Kinds = {{0, 1, 2, 3, 3}};
        button_->SetImageText("data/interface", "sheet.tga", 0, "OK", Rect(0, 0, 0, 0));
    }

    // The u splits of the nine pieces drawn since the mark (left edges of the first row and the
    // right edge of its last piece) and the v splits (top edges of the first column and the
    // bottom of its last piece).
    static void ExpectSplits(const std::vector<RecordedDraw>& draws, float u) {
        ASSERT_EQ(draws.size(), 9u);
        // In pixels of the 256 x 32 sheet, a column is 64 wide and split at 12 and 52, and the
        // rows are split at 6 and 26. The corners are therefore 12 x 6 and the centre 40 x 20.
        const float us[4] = {u, u + 0.046875f, u + 0.203125f, u + 0.25f};
        const float vs[4] = {0.0f, 0.1875f, 0.8125f, 1.0f};
        for (int piece = 0; piece < 9; ++piece) {
            // Pieces run row by row: piece 5 is row 1, column 2, so it must span u + 0.203125 to u
            // + 0.25 and v 0.1875 to 0.8125.
            const int row = piece / 3;
            const int column = piece % 3;
            SCOPED_TRACE(piece);
            EXPECT_FLOAT_EQ(draws[piece].TexCoord(0).x, us[column]);
            EXPECT_FLOAT_EQ(draws[piece].TexCoord(2).x, us[column + 1]);
            EXPECT_FLOAT_EQ(draws[piece].TexCoord(0).y, vs[row]);
            EXPECT_FLOAT_EQ(draws[piece].TexCoord(2).y, vs[row + 1]);
        }
    }

    // The colour of the caption's last text line (the text itself, after its outline).
    std::string CaptionLine() {
        const Lines lines = TextLines();
        // Without text the result is an empty string, so a search in it fails as an ordinary
        // expectation.
        return lines.empty() ? std::string() : lines.back();
    }
};

TEST_F(ViewTextButtonTest, SetImagePresetsTheSheetAndTurnsTextModeOn) {
    EXPECT_EQ(button_->m_bHasText, 1);
    EXPECT_EQ(button_->m_nMessageId, -1);
    EXPECT_EQ(button_->m_nTextAlign, kButtonTextCenter);
    ASSERT_NE(button_->Caption(), nullptr);
    EXPECT_EQ(*button_->Caption(), "OK");
    // The centre is kept relative to the whole sheet, not to a column: 12 / 256 on the left and
    // 244 / 256 on the right, which leaves the same 12 pixels at either end.
    EXPECT_FLOAT_EQ(button_->m_NineSliceCentre.uLeft, 0.046875f);
    EXPECT_FLOAT_EQ(button_->m_NineSliceCentre.uRight, 0.953125f);
    EXPECT_FLOAT_EQ(button_->m_NineSliceCentre.vTop, 0.1875f);
    EXPECT_FLOAT_EQ(button_->m_NineSliceCentre.vBottom, 0.8125f);

    // The message form drops the caption.
    button_->SetImage("data/interface", "sheet.tga", 0, 7, kButtonTextLeft, Rect(0, 0, 0, 0));
    EXPECT_EQ(button_->Caption(), nullptr);
    EXPECT_EQ(button_->m_nMessageId, 7);
}

// One mouse script with the sheet column and the caption colour it must give; an empty script
// leaves the mouse off the button.
struct ColumnCase {
    const char* name;
    std::vector<int32_t> lefts;  // frames over the button
    int32_t enabled;
    float u;
    uint32_t textColor;
};

// Columns and caption styles are chosen separately. Pressed, held and disabled share the column at
// 0.5, but the disabled caption has its own colour; a click has the last column to itself, yet its
// caption uses the over style.
TEST_F(ViewTextButtonTest, EachStateDrawsItsColumnAndCaptionStyle) {
    const ColumnCase cases[] = {
        {"idle", {}, 1, 0.0f, 0xFF000001},
        {"over", {kButtonUp}, 1, 0.25f, 0xFF000002},
        {"pressed", {kButtonPressed}, 1, 0.5f, 0xFF000003},
        {"held", {kButtonPressed, kButtonHeld}, 1, 0.5f, 0xFF000003},
        {"clicked", {kButtonPressed, kButtonReleased}, 1, 0.75f, 0xFF000002},
        {"disabled", {}, 0, 0.5f, 0xFF000004},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        Frame(150, 150);
        button_->m_bEnabled = static_cast<uint8_t>(c.enabled);
        for (int32_t left : c.lefts) {
            Frame(20, 15, left);
        }
        ExpectSplits(DrawTree(), c.u);
        // The recorded text lines carry colours as eight capital hex digits, so the expected one
        // is printed the same way before the search.
        char color[16];
        std::snprintf(color, sizeof color, "%08X", c.textColor);
        EXPECT_NE(CaptionLine().find(color), std::string::npos) << CaptionLine();
    }
}

TEST_F(ViewTextButtonTest, FlaggedStateRectangleChoosesTheColumn) {
    // The over state would take the column at 0.25, as in the test above; the flag makes its state
    // rectangle decide instead, here moving it to 0.5.
    button_->m_bUseStateRect[4] = 1;
    button_->SetStateRect(4, UI_UV{0.5f, 0, 0.75f, 1});
    Frame(20, 15);
    ExpectSplits(DrawTree(), 0.5f);
}

// The x and y of the text area act as offsets added to the aligned position, even with its width
// and height 0. For the centred case the anchor is (52, 21), and half the text size of 16 x 12
// taken off gives (44, 15).
TEST_F(ViewTextButtonTest, CaptionIsPlacedByItsAlignmentWithoutTheStylesFlags) {
    // "OK" is 16 x 12 with the fake font; the button is 80 x 20 at (10, 10); text area (2, 1).
    struct Case {
        int32_t align;
        std::string expected;
    };
    const Case cases[] = {
        // Centred on (10 + 40 + 2, 10 + 10 + 1), the font centring the text on it.
        {kButtonTextCenter, "(44,15,0,0)"},
        {kButtonTextLeft, "(12,15,0,0)"},   // y = 10 + 10 - 6 + 1
        {kButtonTextRight, "(76,15,0,0)"},  // x = 10 + 80 - 16 + 2
    };
    button_->m_TextArea = Rect(2, 1, 0, 0);
    Frame(150, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        button_->m_nTextAlign = c.align;
        // Each draw sets a new mark, so the one line counted below belongs to this alignment
        // alone.
        DrawTree();
        const Lines lines = TextLines();
        ASSERT_EQ(lines.size(), 1u);  // no outline: the flags are replaced
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("\"OK\""), std::string::npos) << lines[0];
    }
}

TEST_F(ViewTextButtonTest, MessageTextStandsInForAMissingCaption) {
    SystemMessages().Set(5000, u"Accept");
    // The caption has to go first, since the message is used only when there is none. The text is
    // looked up by its number in the system messages.
    button_->SetCaption(nullptr);
    button_->SetMessageId(5000);
    Frame(150, 150);
    DrawTree();
    EXPECT_NE(CaptionLine().find("\"Accept\""), std::string::npos) << CaptionLine();

    // Neither caption nor message: the box without text.
    button_->SetMessageId(-1);
    // An id of -1 means no message. The nine pieces of the box are still drawn, and their count
    // leaves the caption out.
    const auto draws = DrawTree();
    EXPECT_EQ(draws.size(), 9u);
    EXPECT_TRUE(TextLines().empty());
}

TEST_F(ViewTextButtonTest, KindOutsideTheTableDrawsInTheDefaultStyle) {
    // The table holds only kind 0, so kind 5 finds no entry, and the caption is drawn in white
    // rather than in one of the four test colours.
    button_->m_nTextStyleKind = 5;
    Frame(150, 150);
    DrawTree();
    EXPECT_NE(CaptionLine().find("FFFFFFFF"), std::string::npos) << CaptionLine();
}

}  // namespace
}  // namespace view_test
