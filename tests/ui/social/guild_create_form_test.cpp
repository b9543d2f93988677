// The guild creation form: the two fields through the one shared edit (Tab and clicks switch,
// the entered field starts empty), the checks before the request and the request's bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/settings/word_filter.h"
#include "tables/text/msg_params.h"
#include "tests/support/word_filter_writer.h"
#include "tests/ui/social/guild_fixture.h"
#include "ui/framework/window/input_focus.h"
#include "ui/social/guild_window.h"

namespace ui_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the creation form of a real CGuild through notices, keys and clicks, then looks at the
// focus, the chat messages and the requests that result. The word filter, the language and the
// shared edit are globals, so SetUp and TearDown frame each test with known values.
class GuildCreateFormTest : public GuildUiTest {
protected:
    static constexpr uint8_t kTab = 0x0F;

    void SetUp() override {
        GuildUiTest::SetUp();
        window_ = std::make_unique<CGuild>();
        window_->Place(kX, kY);
        velmor::test::WordFilterFile filter;
        // The two lists lead to different refusals: a banned word gives 5042, a reserved name
        // 5043.
        filter.Ban({"damn"}).Names({"admin"});
        WordFilter().LoadText(filter.Text());
    }
    void TearDown() override {
        WordFilter().Clear();
        // One of the validation cases sets the language to 1, which would otherwise carry over
        // into later tests.
        g_Settings.LOGIN.LANGUAGE = 0;
        window_.reset();
        GuildUiTest::TearDown();
    }
    int32_t Frame() { return window_->Update(); }
    // Writes straight into the one shared edit, so the text belongs to whichever field has the
    // focus at that moment.
    void Type(const std::u16string& text) { g_Input.m_IMEEdit.SetText(text); }
    void Tab() {
        // The mouse is kept off the window so that the key alone can move the focus. The idle
        // frame afterwards releases the key; without it the next Tab would count as still held.
        h.Frame(-100, -100, kButtonUp, kButtonUp, {kTab});
        Frame();
        h.Idle();
        Frame();
    }
    // The form starts at (160, 140) in the window and the button at (45, 216) in the form; the 3
    // pixels land inside it. With the window at (200, 100) the click is at (408, 459).
    void Ok() { h.Click(kX + 160 + 45 + 3, kY + 140 + 216 + 3, [&] { return Frame(); }); }
    // The form with both fields filled, then OK.
    void Submit(const std::u16string& name, const std::u16string& message) {
        // Opens the form anew each time, so this can be called repeatedly on one window. The name
        // must be typed before the Tab, because the switch is what stores it and empties the edit
        // for the message.
        window_->OnNotice(Entry(1));
        Type(name);
        Tab();
        Type(message);
        Ok();
    }

    std::unique_ptr<CGuild> window_;
};

TEST_F(GuildCreateFormTest, EntryOneOpensTheFormOnTheNameField) {
    // Starts with the chat owning the keyboard, to show that the form takes the input over from
    // it.
    g_bChatInputActive = 1;
    window_->OnNotice(Entry(1));
    EXPECT_EQ(h.SoundPlays(), 1);
    EXPECT_EQ(window_->Mode(), CGuild::kCreate);
    EXPECT_EQ(window_->FocusedField(), CGuild::kNameField);
    EXPECT_EQ(g_bTextInputActive, 1);
    EXPECT_EQ(g_bChatInputActive, 0);
    EXPECT_TRUE(h.ime.textInput);
    EXPECT_EQ(g_Input.m_IMEEdit.m_nMaxLength, 25);
    EXPECT_EQ(g_Input.m_IMEEdit.m_nWidthLimit, 150);
}

TEST_F(GuildCreateFormTest, TabSwitchesFieldsAndTheEnteredFieldStartsEmpty) {
    window_->OnNotice(Entry(1));
    Type(u"Knights");
    Tab();
    EXPECT_EQ(window_->FocusedField(), CGuild::kMessageField);
    EXPECT_EQ(window_->NameText(), u"Knights");
    EXPECT_EQ(g_Input.m_IMEEdit.GetText(), u"");
    EXPECT_EQ(g_Input.m_IMEEdit.m_nMaxLength, 62);
    EXPECT_EQ(g_Input.m_IMEEdit.m_nWidthLimit, 500);

    // A held key switches once.
    h.Frame(-100, -100, kButtonUp, kButtonUp, {kTab});
    // Two updates see the same key state. The focus starts on the message, so a second switch
    // would bring it back there and fail the check.
    Frame();
    Frame();
    EXPECT_EQ(window_->FocusedField(), CGuild::kNameField);
    h.Idle();
    Frame();
    EXPECT_EQ(window_->FocusedField(), CGuild::kNameField);

    // Back on the name the edit is empty again: the name must be typed anew.
    EXPECT_EQ(g_Input.m_IMEEdit.GetText(), u"");
    Ok();
    EXPECT_THAT(h.TakeChatIds(), ElementsAre(5039));
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_EQ(window_->Mode(), CGuild::kList) << "the form closes after a refusal too";
    EXPECT_EQ(g_bTextInputActive, 0);
    EXPECT_FALSE(h.ime.textInput);
}

TEST_F(GuildCreateFormTest, AClickOnAFieldFocusesIt) {
    window_->OnNotice(Entry(1));
    Type(u"Knights");
    h.Frame(kX + 200, kY + 300, kButtonReleased, kButtonPressed);
    Frame();
    EXPECT_EQ(window_->FocusedField(), CGuild::kMessageField);
    EXPECT_EQ(window_->NameText(), u"Knights");
    Type(u"We ride");
    h.Frame(kX + 200, kY + 210, kButtonReleased, kButtonPressed);
    Frame();
    EXPECT_EQ(window_->FocusedField(), CGuild::kNameField);
    EXPECT_EQ(window_->MessageText(), u"We ride");
    // The height is that of the message field and the focus is on the name, so a hit would show as
    // a change of focus.
    h.Frame(kX + 190, kY + 300, kButtonReleased, kButtonPressed);
    Frame();
    EXPECT_EQ(window_->FocusedField(), CGuild::kNameField) << "left of the fields";
}

TEST_F(GuildCreateFormTest, ValidateRefusesWithTheFirstFailedChecksMessage) {
    struct Case {
        std::u16string name, message;
        int32_t language;
        // When this is not 0, the message must be the only one in the chat and no request may go
        // out.
        int32_t refusal;  // 0 accepted
        // The word the refusal names, compared only when it is not empty.
        std::u16string word;
    };
    // An empty text or a leading space gives 5039 in either field. A space inside the message is
    // refused with 5040 in language 0 but accepted in language 1. The filter finds its words
    // inside longer ones, as in "damnriders" and "theadmin".
    const Case cases[] = {
        {u"", u"Hello", 0, 5039, u""},
        {u" Knights", u"Hello", 0, 5039, u""},
        {u"Knights", u"", 0, 5039, u""},
        {u"Knights", u" Hello", 0, 5039, u""},
        {u"Knights", u"We ride", 0, 5040, u""},
        {u"Knights", u"We ride", 1, 0, u""},
        {u"Kni-ghts", u"Hello", 0, 5040, u""},
        {u"damnriders", u"Hello", 0, 5042, u""},
        {u"Knights", u"damn", 0, 5042, u""},
        {u"theadmin", u"Hello", 0, 5043, u"admin"},
        {u"Knights", u"Hello", 0, 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()) + "/" +
                     std::string(c.message.begin(), c.message.end()));
        g_Settings.LOGIN.LANGUAGE = c.language;
        // Clears the word left by an earlier case, so that ParamP can only match if this refusal
        // set it.
        ResetMsgParams();
        Submit(c.name, c.message);
        const std::vector<int32_t> chat = h.TakeChatIds();
        if (c.refusal == 0) {
            EXPECT_THAT(chat, IsEmpty());
            EXPECT_EQ(Sent().size(), 1u);
        } else {
            EXPECT_THAT(chat, ElementsAre(c.refusal));
            EXPECT_THAT(Sent(), IsEmpty());
            if (!c.word.empty()) {
                EXPECT_EQ(std::u16string(g_MsgParams.ParamP), c.word);
            }
        }
        EXPECT_EQ(window_->Mode(), CGuild::kList);
    }
}

TEST_F(GuildCreateFormTest, TheRequestCarriesTheNameIn25BytesAndTheMessageIn130) {
    Submit(u"Knights", u"Hi");
    const std::vector<std::vector<uint8_t>> sent = h.TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& r = sent[0];
    // 2 bytes of request id, 25 of name and 130 of message make 157, so the name starts at byte 2
    // and the message at byte 27.
    ASSERT_EQ(r.size(), 157u);
    EXPECT_EQ(r[0], 0x21);
    EXPECT_EQ(r[1], 0x0D);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[2])), "Knights");
    EXPECT_TRUE(std::all_of(r.begin() + 2 + 7, r.begin() + 27, [](uint8_t b) { return b == 0; }));
    // The message is UTF-16 with the low byte first: "Hi" is 4800 6900, followed by a zero unit.
    // The 62 characters the edit allows take 124 of the 130 bytes.
    EXPECT_EQ(velmor::test::ToHex(std::vector<uint8_t>(r.begin() + 27, r.begin() + 33)),
              "480069000000");
    EXPECT_TRUE(std::all_of(r.begin() + 33, r.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(GuildCreateFormTest, ATwentyFiveCharacterNameGoesOutCutTo23Bytes) {
    const std::u16string name = u"ABCDEFGHIJKLMNOPQRSTUVWXY";
    ASSERT_EQ(name.size(), 25u);
    EXPECT_EQ(GuildNameForRequest(name), "ABCDEFGHIJKLMNOPQRSTUVW");
    Submit(name, u"Hello");
    const std::vector<std::vector<uint8_t>> sent = h.TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    // The explicit length of 24 brings the terminator into the comparison; a string built from the
    // pointer alone would stop before it. Byte 26 is then the last of the 25-byte name field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[0][2]), 24),
              std::string("ABCDEFGHIJKLMNOPQRSTUVW") + '\0');
    EXPECT_EQ(sent[0][26], 0);
}

TEST_F(GuildCreateFormTest, CancelClosesTheFormWithoutARequest) {
    window_->OnNotice(Entry(1));
    Type(u"Knights");
    // Cancel lies 100 pixels to the right of OK, at the same height.
    h.Click(kX + 160 + 145 + 3, kY + 140 + 216 + 3, [&] { return Frame(); });
    EXPECT_EQ(window_->Mode(), CGuild::kList);
    EXPECT_EQ(g_bTextInputActive, 0);
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_THAT(h.TakeChatIds(), IsEmpty());
}

}  // namespace
}  // namespace ui_test
