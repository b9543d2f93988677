#include "ui/framework/view/ui_message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "tests/ui/framework/view/view_fixture.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_input_text_view.h"
#include "ui/framework/view/ui_text_view.h"

namespace view_test {
namespace {

// Records the OK actions it runs; may run an action of its own in OnOk.
class RecordingOkListener : public CUI_MessageOkListener {
public:
    using CUI_MessageOkListener::CUI_MessageOkListener;
    std::vector<std::string> oks;
    std::function<void()> action;

    void OnOk(CUI_View* view) override {
        oks.push_back(view != nullptr && view->Name() != nullptr ? *view->Name() : "?");
        if (action) {
            action();
        }
    }
};

// The screen-space bounds of a draw.
struct Bounds {
    float left, top, right, bottom;
};

Bounds BoundsOf(const RecordedDraw& draw) {
    Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
    for (uint32_t i = 0; i < draw.vertexCount; ++i) {
        const float x = draw.Position(i).x + 0.5f;
        const float y = draw.Position(i).y + 0.5f;
        b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
    }
    return b;
}

class ViewMessageBoxTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        savedWidth_ = g_nScreenWidth;
        savedHeight_ = g_nScreenHeight;
        SetScreen(1024, 768);
        MountImages({{"Button/Design2.tga", {256, 64}},
                     {"Message/message.tga", {512, 256}},
                     {"Message/message2.tga", {512, 256}},
                     {"Message/message_2.tga", {512, 512}}});
        box_ = std::make_unique<CUI_MessageBox>();
    }

    void TearDown() override {
        box_.reset();
        g_nScreenWidth = savedWidth_;
        g_nScreenHeight = savedHeight_;
        ViewTest::TearDown();
    }

    static void SetScreen(int32_t width, int32_t height) {
        g_nScreenWidth = width;
        g_nScreenHeight = height;
    }

    CUI_Button& Ok() { return *box_->OkButton(); }
    CUI_Button& Close() { return *box_->CloseButton(); }
    CUI_InputTextView& Input() { return *box_->InputView(); }
    CUI_TextView& Text() { return *box_->TextView(); }

    // A left click at the middle of a button, through the box's input pass.
    void ClickOn(const CUI_Button& button) {
        const int32_t x = static_cast<int32_t>(button.m_Absolute.x + button.m_Area.width / 2);
        const int32_t y = static_cast<int32_t>(button.m_Absolute.y + button.m_Area.height / 2);
        mouse_.LeftClick(x, y, [&] { Pass(*box_); });
    }

    std::unique_ptr<CUI_MessageBox> box_;
    int32_t savedWidth_ = 0;
    int32_t savedHeight_ = 0;
};

TEST_F(ViewMessageBoxTest, IsBuiltHiddenWithItsButtonsTextAndInputInDrawingOrder) {
    EXPECT_EQ(box_->m_nViewType, kViewMessageBox);
    EXPECT_EQ(box_->m_bVisible, 0);
    EXPECT_EQ(box_->Name(), nullptr);
    EXPECT_EQ(box_->m_Area, Rect(0, 0, 256, 256));
    EXPECT_EQ(box_->m_nScreenWidth, 1024);
    EXPECT_EQ(box_->m_nScreenHeight, 768);
    const std::vector<CUI_View*> expected{&Ok(), &Close(), &Text(), &Input()};
    ASSERT_EQ(box_->Children().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(box_->Children()[i].get(), expected[i]) << i;
    }

    for (CUI_Button* button : {&Ok(), &Close()}) {
        EXPECT_EQ(button->m_Area.width, 87);
        EXPECT_EQ(button->m_Area.height, 28);
        EXPECT_EQ(button->m_bVisible, 0);
        EXPECT_EQ(button->m_bHasText, 1);
        EXPECT_EQ(button->m_nMessageId, -1);
        EXPECT_EQ(button->m_Image.file, "Design2.tga");
        EXPECT_EQ(button->m_Image.directory, "data/interface/Button");
    }
    EXPECT_EQ(Text().m_Area, Rect(33, 32, 225, 20));
    EXPECT_EQ(Text().m_bMultiLine, 1);
    EXPECT_EQ(Text().m_nStyleIndex, 3);
    EXPECT_EQ(Text().m_bVisible, 1);
    EXPECT_EQ(Input().m_Area, Rect(40, 62, 210, 20));
    EXPECT_EQ(Input().m_nMaxLength, 20);
    EXPECT_EQ(Input().m_nStyleIndex, 3);
    EXPECT_EQ(Input().m_bVisible, 0);
    EXPECT_FLOAT_EQ(Input().m_Transform.opacity, 0.5f);
    EXPECT_EQ(CUI_InputTextView::Focused(), nullptr);
}

TEST_F(ViewMessageBoxTest, AQuestionWithTwoButtonsIsCentredWithTheButtonsAboveTheBottom) {
    box_->Open("Leave the party?", 2, kMessageOkClose);
    EXPECT_EQ(box_->m_bVisible, 1);
    EXPECT_EQ(box_->m_Area, Rect(367, 269, 290, 230));
    EXPECT_EQ(box_->m_Image.file, "message2.tga");
    EXPECT_EQ(box_->m_Image.directory, "data/interface/Message");
    EXPECT_FLOAT_EQ(box_->m_Present.uRight, 0.5664f);
    EXPECT_FLOAT_EQ(box_->m_Present.vBottom, 0.8984f);
    EXPECT_EQ(Text().m_Area, Rect(29, 31, 232, 141));
    EXPECT_STREQ(Text().GetText(), "Leave the party?");

    EXPECT_EQ(Ok().m_Area, Rect(57, 177, 87, 28));
    EXPECT_EQ(Close().m_Area, Rect(146, 177, 87, 28));
    EXPECT_EQ(Ok().m_Area.y + Ok().m_Area.height, 205);
    EXPECT_FLOAT_EQ(Ok().m_Absolute.x, 367 + 57);
    EXPECT_FLOAT_EQ(Ok().m_Absolute.y, 269 + 177);
    EXPECT_EQ(Ok().m_nMessageId, kMessageOkCaption);
    EXPECT_EQ(Close().m_nMessageId, kMessageCloseCaption);
    EXPECT_EQ(Ok().m_bVisible, 1);
    EXPECT_EQ(Close().m_bVisible, 1);
    EXPECT_EQ(Input().m_bVisible, 0);
}

struct KindCase {
    int32_t kind;
    int32_t height;
    std::string file;
    float vBottom;
    int32_t textHeight;
};

class ViewMessageBoxKindTest : public ViewMessageBoxTest,
                               public ::testing::WithParamInterface<KindCase> {};

TEST_P(ViewMessageBoxKindTest, TheKindChoosesTheBackgroundAndTheTextArea) {
    const KindCase& c = GetParam();
    box_->Open("text", c.kind, kMessageOk);
    EXPECT_EQ(box_->m_Area,
              Rect(367, static_cast<float>(384 - c.height / 2), 290, static_cast<float>(c.height)));
    EXPECT_EQ(box_->m_Image.file, c.file);
    EXPECT_FLOAT_EQ(box_->m_Present.vBottom, c.vBottom);
    EXPECT_EQ(Text().m_Area, Rect(29, 31, 232, static_cast<float>(c.textHeight)));
    EXPECT_EQ(Ok().m_Area.y, static_cast<float>(c.height - 25 - 28));

    // Any other kind keeps the background and the text area.
    for (const int32_t other : {0, 4, -1}) {
        box_->Open("again", other, kMessageOk);
        EXPECT_EQ(box_->m_Area.height, static_cast<float>(c.height)) << other;
        EXPECT_EQ(box_->m_Image.file, c.file) << other;
        EXPECT_EQ(Text().m_Area.height, static_cast<float>(c.textHeight)) << other;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ViewMessageBoxKindTest,
                         ::testing::Values(KindCase{1, 172, "message.tga", 0.67187f, 83},
                                           KindCase{2, 230, "message2.tga", 0.8984f, 141},
                                           KindCase{3, 266, "message_2.tga", 0.51953f, 177}),
                         [](const auto& info) { return "kind" + std::to_string(info.param.kind); });

struct ButtonTypeCase {
    std::string name;
    int32_t type;
    bool ok;
    float okX;
    bool close;
    bool input;
};

class ViewMessageBoxButtonTypeTest : public ViewMessageBoxTest,
                                     public ::testing::WithParamInterface<ButtonTypeCase> {};

TEST_P(ViewMessageBoxButtonTypeTest, TheTypeChoosesTheButtonsAndTheInputField) {
    const ButtonTypeCase& c = GetParam();
    box_->Open("first", 2, kMessageOkClose);  // both buttons shown before
    box_->Open("text", 2, c.type);
    EXPECT_EQ(Ok().m_bVisible, c.ok ? 1 : 0);
    if (c.ok) {
        EXPECT_EQ(Ok().m_Area.x, c.okX);
        EXPECT_EQ(Ok().m_nMessageId, kMessageOkCaption);
    }
    EXPECT_EQ(Close().m_bVisible, c.close ? 1 : 0);
    if (c.close) {
        EXPECT_EQ(Close().m_Area.x, 146);
    }
    EXPECT_EQ(Input().m_bVisible, c.input ? 1 : 0);
    EXPECT_EQ(CUI_InputTextView::Focused(), c.input ? &Input() : nullptr);
    EXPECT_EQ(Ok().m_Area.y, 177);  // the layout keeps the bottom whatever y was set
    EXPECT_EQ(box_->m_bVisible, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ViewMessageBoxButtonTypeTest,
    ::testing::Values(ButtonTypeCase{"no_buttons", kMessageNoButtons, false, 0, false, false},
                      ButtonTypeCase{"input", kMessageInput, true, 57, true, true},
                      ButtonTypeCase{"ok", kMessageOk, true, 102, false, false},
                      ButtonTypeCase{"ok_close", kMessageOkClose, true, 57, true, false},
                      ButtonTypeCase{"ok_alone", kMessageOkAlone, true, 102, false, false},
                      // An unknown type leaves the buttons as they were.
                      ButtonTypeCase{"unknown", 9, true, 57, true, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(ViewMessageBoxTest, TheInputTypeTakesTypedTextUntilAnotherTypeEmptiesAndReleasesIt) {
    box_->Open("Name?", 2, kMessageInput);
    EXPECT_EQ(Text().m_Area, Rect(32, 32, 225, 20));
    EXPECT_TRUE(ime_.textInput);
    EXPECT_EQ(g_Input.m_IMEEdit.m_nMaxLength, 20);
    g_Input.m_IMEEdit.m_Committed = u"Aria";
    mouse_.Frame(0, 0);
    Pass(*box_);
    EXPECT_EQ(std::string(Input().GetText()).substr(0, 4), "Aria");

    box_->Open("Done.", 2, kMessageOk);
    EXPECT_EQ(CUI_InputTextView::Focused(), nullptr);
    EXPECT_FALSE(ime_.textInput);
    EXPECT_STREQ(Input().GetText(), "");
    EXPECT_EQ(Input().m_bVisible, 0);
    EXPECT_EQ(Input().m_bSelected, 0);
}

TEST_F(ViewMessageBoxTest, TheTextBreaksAtTheWidthItIsShownIn) {
    Text().SetSize(100, 20, 0);  // a narrower text area left from before
    const std::string text(40, 'x');
    box_->Open(text.c_str(), 2, kMessageOk);
    // 232 pixels wide: a line closes at 216 pixels, 27 glyphs.
    ASSERT_EQ(Text().m_Lines.size(), 2u);
    EXPECT_EQ(Text().m_Lines[0].text.size(), 27u);
    EXPECT_EQ(Text().m_Lines[1].text.size(), 13u);
}

TEST_F(ViewMessageBoxTest, CentresOnTheScreenSizeItWasBuiltWith) {
    SetScreen(1920, 1080);
    box_->Open("text", 2, kMessageOk);
    EXPECT_EQ(box_->m_Area.x, 367);
    EXPECT_EQ(box_->m_Area.y, 269);

    CUI_MessageBox wide;
    wide.Open("text", 1, kMessageOk);
    EXPECT_EQ(wide.m_Area.x, 960 - 145);
    EXPECT_EQ(wide.m_Area.y, 540 - 86);
}

TEST_F(ViewMessageBoxTest, EitherButtonClosesTheBoxAndTheOkButtonRunsItsAction) {
    auto* ok = new RecordingOkListener(box_.get());
    auto* close = new CUI_MessageCloseListener(box_.get());
    box_->SetListeners(ok, close);
    EXPECT_EQ(box_->m_pOkListener, ok);
    EXPECT_EQ(box_->m_pCloseListener, close);
    EXPECT_EQ(Ok().MouseListener(), ok);
    EXPECT_EQ(Close().MouseListener(), close);
    Ok().SetName("ok");
    std::vector<int> visibleInAction;
    ok->action = [&] { visibleInAction.push_back(box_->m_bVisible); };

    box_->Open("Sell it?", 2, kMessageOkClose);
    box_->SetState(1);
    ClickOn(Ok());
    EXPECT_EQ(ok->oks, (std::vector<std::string>{"ok"}));
    EXPECT_EQ(visibleInAction, (std::vector<int>{0}));  // closed before the action runs
    EXPECT_EQ(box_->m_bVisible, 0);
    EXPECT_EQ(box_->m_bSelected, 0);

    box_->Open("Sell it?", 2, kMessageOkClose);
    ClickOn(Close());
    EXPECT_EQ(box_->m_bVisible, 0);
    EXPECT_EQ(ok->oks.size(), 1u);  // the close button does not confirm

    ok->Release();
    close->Release();
}

TEST_F(ViewMessageBoxTest, AnOkActionMayOpenTheNextMessage) {
    auto* ok = new RecordingOkListener(box_.get());
    ok->action = [&] { box_->Open("Sold.", 1, kMessageOk); };
    box_->SetListeners(ok, nullptr);
    box_->Open("Sell it?", 2, kMessageOkClose);
    ClickOn(Ok());
    EXPECT_EQ(ok->oks.size(), 1u);
    EXPECT_EQ(box_->m_bVisible, 1);
    EXPECT_STREQ(Text().GetText(), "Sold.");
    ok->Release();
}

TEST_F(ViewMessageBoxTest, ClosingAnInputBoxGivesUpTheFocusButKeepsTheAnswerForTheAction) {
    auto* ok = new RecordingOkListener(box_.get());
    std::string answer;
    ok->action = [&] { answer = Input().GetText(); };
    box_->SetListeners(ok, nullptr);
    box_->Open("Name?", 2, kMessageInput);
    g_Input.m_IMEEdit.m_Committed = u"Aria";
    mouse_.Frame(0, 0);
    Pass(*box_);  // the field shows what was typed
    ClickOn(Ok());
    EXPECT_EQ(answer, "Aria");
    EXPECT_EQ(CUI_InputTextView::Focused(), nullptr);
    EXPECT_FALSE(ime_.textInput);
    ok->Release();
}

// However many lines a question has, none is drawn over the buttons: a text taller than its
// area rises above it, its last line ending at the area's bottom, clear of the buttons below.
struct LongTextCase {
    int32_t kind;
    int32_t lines;
};

class ViewMessageBoxLongTextTest : public ViewMessageBoxTest,
                                   public ::testing::WithParamInterface<LongTextCase> {};

TEST_P(ViewMessageBoxLongTextTest, NoLineOfTheTextIsDrawnOverTheButtons) {
    const LongTextCase c = GetParam();
    std::string text;
    for (int32_t i = 0; i < c.lines; ++i) {
        text += (i > 0 ? "\n" : "") + std::string("line ") + std::to_string(i);
    }
    box_->Open(text.c_str(), c.kind, kMessageOkClose);
    ASSERT_EQ(Text().m_Lines.size(), static_cast<size_t>(c.lines));
    Mark();
    box_->Draw(Manager().Renderer2D(), 1.0f);
    const float buttonsTop = Ok().m_Absolute.y;
    // Each line is drawn with its outline, several times over: every copy counts.
    std::set<std::string> drawn;
    for (const std::string& line : TextLines()) {
        const size_t quote = line.find("\"line ");
        if (quote == std::string::npos) {
            continue;
        }
        const size_t open = line.find('(');
        ASSERT_NE(open, std::string::npos) << line;
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + open, "(%d,%d", &x, &y), 2) << line;
        EXPECT_LE(static_cast<float>(y + Text().m_Lines[0].height), buttonsTop) << line;
        drawn.insert(line.substr(quote));
    }
    EXPECT_EQ(drawn.size(), static_cast<size_t>(c.lines));
}

INSTANTIATE_TEST_SUITE_P(KindsAndLengths, ViewMessageBoxLongTextTest,
                         ::testing::Values(LongTextCase{1, 1}, LongTextCase{1, 4},
                                           LongTextCase{1, 9}, LongTextCase{2, 6},
                                           LongTextCase{3, 12}),
                         [](const ::testing::TestParamInfo<LongTextCase>& info) {
                             return "Kind" + std::to_string(info.param.kind) + "Lines" +
                                    std::to_string(info.param.lines);
                         });

TEST_F(ViewMessageBoxTest, DrawsItsBackgroundQuadThenItsChildrenInTheOrderTheyWereAdded) {
    box_->Open("Hello", 2, kMessageOkClose);
    Device()->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Current);
    Mark();
    box_->Draw(Manager().Renderer2D(), 1.0f);
    const std::vector<RecordedDraw> draws = Draws();
    ASSERT_GE(draws.size(), 3u);

    const Bounds back = BoundsOf(draws[0]);
    EXPECT_FLOAT_EQ(back.left, 367);
    EXPECT_FLOAT_EQ(back.top, 269);
    EXPECT_FLOAT_EQ(back.right, 367 + 290);
    EXPECT_FLOAT_EQ(back.bottom, 269 + 230);
    EXPECT_NE(draws[0].textures[0], 0u);
    // The whole present rectangle, drawn as one quad.
    float maxU = 0;
    float maxV = 0;
    for (uint32_t i = 0; i < draws[0].vertexCount; ++i) {
        maxU = std::max(maxU, draws[0].TexCoord(i).x);
        maxV = std::max(maxV, draws[0].TexCoord(i).y);
    }
    EXPECT_FLOAT_EQ(maxU, 0.5664f);
    EXPECT_FLOAT_EQ(maxV, 0.8984f);

    // Every piece of the OK button comes before every piece of the close button.
    const float okLeft = 367 + 57;
    const float closeLeft = 367 + 146;
    size_t lastOk = 0;
    size_t firstClose = draws.size();
    for (size_t i = 1; i < draws.size(); ++i) {
        const Bounds b = BoundsOf(draws[i]);
        if (b.left >= okLeft && b.right <= okLeft + 87) {
            lastOk = i;
        } else if (b.left >= closeLeft && b.right <= closeLeft + 87) {
            firstClose = std::min(firstClose, i);
        }
    }
    EXPECT_GT(lastOk, 0u);
    EXPECT_LT(lastOk, firstClose);
    EXPECT_LT(firstClose, draws.size());

    const std::vector<std::string> stages = Device()->Lines(EventKind::StageState, mark_);
    ASSERT_FALSE(stages.empty());
    EXPECT_NE(stages[0].find("AlphaArg2"), std::string::npos) << stages[0];

    box_->Close();
    Mark();
    box_->Draw(Manager().Renderer2D(), 1.0f);
    EXPECT_TRUE(Draws().empty());
    EXPECT_TRUE(TextLines().empty());
}

}  // namespace
}  // namespace view_test
