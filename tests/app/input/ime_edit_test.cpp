/*
 * Drives the edit field in two ways: directly, through its character, composition, result and
 * message calls, and from SDL events that pass through the text bridge and a message queue into
 * HandleMessage. The measure function, the input hooks, the installed input method and the
 * language setting are global, so the fixtures set what they need and clean up after each test.
 * Both fixtures measure ten pixels per UTF-16 unit, which makes scroll offsets countable by hand.
 * The last test checks names alone, without an edit.
 */
#include "app/input/ime_edit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/input/input_hooks.h"
#include "app/settings/settings.h"
#include "platform/core/code_page.h"
#include "platform/ime/ime.h"
#include "platform/ime/text_input.h"
#include "platform/window/message_queue.h"

namespace {

// Every character 10 pixels wide; a scripted input method that records cancellations.
class IMEEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetIme(&ime_);
        SetIMEEditMeasure(
            [](std::u16string_view text) { return static_cast<int32_t>(text.size()) * 10; });
        edit_.m_hWnd = plat::WindowHandle{7};
    }
    // The scripted input method is a member of the fixture and dies with it, so it must be taken
    // out of the global slot here.
    void TearDown() override {
        SetIMEEditMeasure({});
        ResetInputHooks();
        plat::SetIme(nullptr);
        g_Settings.LOGIN.LANGUAGE = 0;
    }
    void Type(const std::string& text) {
        for (char c : text) {
            edit_.OnChar(static_cast<uint8_t>(c));
        }
    }

    plat::ScriptedIme ime_;
    CIMEEdit edit_;
};

TEST_F(IMEEditTest, TypedTextKeepsToTheMaximumLength) {
    Type("abcdefghijklmnopqrst");
    ASSERT_EQ(edit_.GetText().size(), 20u);
    Type("u");
    EXPECT_EQ(edit_.GetText(), u"abcdefghijklmnopqrst");
    // The text is full, so the composition is refused and the input method is told to cancel it,
    // under the handle from SetUp.
    edit_.OnComposition(u"\uAC00", 1);
    EXPECT_TRUE(edit_.GetCompositionText().empty());
    ASSERT_EQ(ime_.cancelled.size(), 1u);
    EXPECT_EQ(ime_.cancelled[0], plat::WindowHandle{7});
    // A committed result is cut to the limit too.
    edit_.m_nMaxLength = 21;
    edit_.OnResult(u"xyz");
    EXPECT_EQ(edit_.GetText().size(), 21u);
}

TEST_F(IMEEditTest, ControlCharactersBackspaceAndApostrophe) {
    edit_.OnChar(8);  // nothing to remove
    EXPECT_TRUE(edit_.GetText().empty());
    // Tab and carriage return are dropped, and so is the apostrophe while m_bAllowApostrophe is 0.
    Type("ab\t\r'c");
    EXPECT_EQ(edit_.GetText(), u"abc");
    edit_.OnChar(8);
    EXPECT_EQ(edit_.GetText(), u"ab");
    edit_.m_bAllowApostrophe = 1;
    Type("'");
    EXPECT_EQ(edit_.GetText(), u"ab'");
    // OnChar takes a byte of the ANSI code page, so the page is fixed first: in 1252, 0xE4 is
    // U+00E4.
    plat::SetAnsiCodePage(1252);
    edit_.OnChar(0xE4);
    EXPECT_EQ(edit_.GetText(), u"ab'\u00E4");
    plat::ResetAnsiCodePage();
}

TEST_F(IMEEditTest, DigitsOnlyFromTheFlagOrTheHandlerHook) {
    edit_.m_bDigitsOnly = 1;
    Type("a1b2");
    edit_.OnComposition(u"\uAC00", 1);
    edit_.OnResult(u"\uAC00");
    EXPECT_EQ(edit_.GetText(), u"12");
    EXPECT_TRUE(edit_.GetCompositionText().empty());

    edit_.m_bDigitsOnly = 0;
    bool handlerDigits = true;
    // With the flag off the hook decides alone. It captures a local by reference and must not be
    // called after the test body; TearDown removes it.
    GetInputHooks().digitsOnly = [&] { return handlerDigits; };
    Type("x3");
    EXPECT_EQ(edit_.GetText(), u"123");
    // The edit does not keep the hook's earlier answer: the change takes effect with the next
    // character.
    handlerDigits = false;
    Type("x");
    EXPECT_EQ(edit_.GetText(), u"123x");
}

TEST_F(IMEEditTest, HangulCompositionAndResult) {
    Type("ab");
    edit_.OnComposition(u"\uD55C", 1);
    EXPECT_EQ(edit_.GetCompositionText(), u"\uD55C");
    edit_.OnResult(u"\uD55C'");  // syllable with an apostrophe: only the syllable
    EXPECT_EQ(edit_.GetText(), u"ab\uD55C");
    edit_.m_bAllowApostrophe = 1;
    edit_.OnResult(u"\uD55C'");
    EXPECT_EQ(edit_.GetText(), u"ab\uD55C\uD55C'");

    // A Korean composition that would pass the limit is dropped and cancelled.
    edit_.m_nMaxLength = 5;
    // The text already holds five units, so one more would make six. The single cancellation also
    // shows that the composition and results before it caused none.
    edit_.OnComposition(u"\uAC00", 1);
    EXPECT_TRUE(edit_.GetCompositionText().empty());
    EXPECT_EQ(ime_.cancelled.size(), 1u);
}

TEST_F(IMEEditTest, ResetClearsEverythingAndCancels) {
    Type("abc");
    edit_.OnComposition(u"\u304B", 1);
    // These fields get values other than their cleared ones, or the checks after Reset would prove
    // nothing.
    edit_.m_Reading = u"ka";
    edit_.m_nScrollOffset = 2;
    edit_.m_bNoScrolling = 1;
    edit_.m_bCandidatesOpen = 1;
    edit_.Reset();
    EXPECT_TRUE(edit_.GetText().empty());
    EXPECT_TRUE(edit_.GetCompositionText().empty());
    EXPECT_FALSE(edit_.HasContent());
    EXPECT_EQ(edit_.m_nScrollOffset, 0);
    EXPECT_EQ(edit_.m_bNoScrolling, 0);
    EXPECT_EQ(edit_.m_bCandidatesOpen, 0);
    EXPECT_EQ(ime_.cancelled.size(), 1u);
}

TEST_F(IMEEditTest, CompositionCopyStaysInsideTheCallersBuffer) {
    edit_.OnComposition(u"\u304B\u304D\u304F", 3);
    char16_t small[3] = {u'x', u'x', u'x'};
    // The result is the full length, not the number copied: of three units, two and a terminator
    // fit the small buffer. Without the terminator, the string built from it would read past the
    // end.
    EXPECT_EQ(edit_.GetComposition(small, 3), 3);
    EXPECT_EQ(std::u16string(small), u"\u304B\u304D");
    char16_t large[8];
    EXPECT_EQ(edit_.GetComposition(large, 8), 3);
    EXPECT_EQ(std::u16string(large), u"\u304B\u304D\u304F");
}

TEST_F(IMEEditTest, ScrollOffsetIsTheSmallestThatFits) {
    edit_.m_nWidthLimit = 50;
    edit_.m_nMaxLength = 100;
    struct Case {
        std::u16string text;
        int32_t offset;
    };
    // At ten pixels a unit, five units fill the width of 50 exactly and still fit. Eight need 80,
    // so three must go, which leaves "defgh".
    for (const Case& c : {Case{u"abc", 0}, Case{u"abcde", 0}, Case{u"abcdefgh", 3}, Case{u"", 0}}) {
        edit_.SetText(c.text);
        EXPECT_EQ(edit_.m_nScrollOffset, c.offset);
        EXPECT_EQ(edit_.GetVisibleText(), c.text.substr(static_cast<size_t>(c.offset)));
    }
    edit_.SetText(u"abcdefgh");
    edit_.SetText(u"ab");  // shorter again: back to 0
    EXPECT_EQ(edit_.UpdateScrollOffset(), 0);
    edit_.m_bNoScrolling = 1;
    edit_.m_nScrollOffset = 1;
    // This text would need offset 3, but with m_bNoScrolling set the offset keeps its value.
    edit_.SetText(u"abcdefgh");
    EXPECT_EQ(edit_.m_nScrollOffset, 1);
}

TEST_F(IMEEditTest, MessagesReachTheEditAndSayWhetherTheyAreConsumed) {
    const plat::WindowHandle window{9};
    // HandleMessage returns 0 when it consumes a message and 1 when the message should go on to
    // the default handling. The character below is added to the text and still returns 1.
    EXPECT_EQ(edit_.HandleMessage(plat::kMsgCreate, window, 0, 0), 1);
    EXPECT_EQ(edit_.m_hWnd, window);  // the window whose composition it cancels
    EXPECT_EQ(edit_.HandleMessage(plat::kMsgChar, window, 'a', 0), 1);
    EXPECT_EQ(edit_.HandleMessage(plat::kMsgImeStartComposition, window, 0, 0), 0);
    ime_.composition = u"\u304B\u304D";
    ime_.cursor = 1;
    // The flags say which parts to fetch from the input method: here the text and the cursor,
    // later the result alone.
    EXPECT_EQ(edit_.HandleMessage(plat::kMsgImeComposition, window, 0,
                                  plat::kImeCompositionText | plat::kImeCursor),
              0);
    EXPECT_EQ(edit_.GetCompositionText(), u"\u304B\u304D");
    EXPECT_EQ(edit_.m_nCursor, 1);
    ime_.result = u"\u6F22";
    EXPECT_EQ(edit_.HandleMessage(plat::kMsgImeComposition, window, 0, plat::kImeResultText), 0);
    EXPECT_EQ(edit_.GetText(), u"a\u6F22");
    edit_.m_Reading = u"ka";
    ime_.composition = u"\u304F";
    edit_.HandleMessage(plat::kMsgImeComposition, window, 0, plat::kImeCompositionText);
    // Ending drops the composition and the reading without committing them. HasContent is false
    // although the text still holds two characters, so it does not count committed text.
    EXPECT_EQ(edit_.HandleMessage(plat::kMsgImeEndComposition, window, 0, 0), 0);
    EXPECT_TRUE(edit_.GetCompositionText().empty());
    EXPECT_FALSE(edit_.HasContent());
    EXPECT_EQ(edit_.HandleMessage(plat::kMsgClose, window, 0, 0), 1);
    EXPECT_EQ(edit_.GetText(), u"a\u6F22");
}

// The display's text events through the bridge into the edit, as the main window delivers them.
class IMEEditTypingTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetIme(nullptr);
        plat::ClearDisplayComposition();
        SetIMEEditMeasure(
            [](std::u16string_view text) { return static_cast<int32_t>(text.size()) * 10; });
        // CreateWindow already sends the create message through this procedure, which is how the
        // edit learns its window handle.
        window_ = queue_.CreateWindow([this](plat::WindowHandle h, uint32_t id, uintptr_t p1,
                                             intptr_t p2) -> intptr_t {
            return edit_.HandleMessage(id, h, p1, p2) == 0 ? 0 : queue_.DefaultProc(h, id, p1, p2);
        });
    }
    void TearDown() override {
        SetIMEEditMeasure({});
        ResetInputHooks();
        plat::ClearDisplayComposition();
    }
    void Text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
        plat::TranslateTextInputEvent(&e, queue_, window_);
    }
    void Editing(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        std::strncpy(e.edit.text, utf8, sizeof(e.edit.text) - 1);
        e.edit.start = 1;
        plat::TranslateTextInputEvent(&e, queue_, window_);
    }
    // SDL reports Backspace as a key press, not as text, so it needs an event of its own.
    void Backspace() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_BACKSPACE;
        plat::TranslateTextInputEvent(&e, queue_, window_);
    }

    plat::MessageQueue queue_;
    plat::WindowHandle window_;
    CIMEEdit edit_;
};

TEST_F(IMEEditTypingTest, TypingStopsAtTheLimitAndACompositionThereIsCancelled) {
    EXPECT_EQ(edit_.m_hWnd, window_);
    Text("abcdefghijklmnopqrstu");
    EXPECT_EQ(edit_.GetText(), u"abcdefghijklmnopqrst");
    Editing("\xE3\x85\x8E");  // a composition begun at the limit
    EXPECT_TRUE(edit_.GetCompositionText().empty());
    EXPECT_FALSE(plat::DisplayTextInput().composing);
    Text("\xED\x95\x9C");
    EXPECT_EQ(edit_.GetText(), u"abcdefghijklmnopqrst");
    Backspace();
    // Two UTF-8 bytes but one UTF-16 unit, so it fits the one place that Backspace freed.
    Text("\xC3\xA9");
    EXPECT_EQ(edit_.GetText(), u"abcdefghijklmnopqrs\u00E9");
}

TEST_F(IMEEditTypingTest, AKoreanSyllableCommittedWithAnApostropheKeepsTheSyllable) {
    Text("ab'");
    EXPECT_EQ(edit_.GetText(), u"ab");
    Editing("\xED\x95\x9C");
    EXPECT_EQ(edit_.GetCompositionText(), u"\uD55C");
    Text("\xED\x95\x9C'");
    EXPECT_EQ(edit_.GetText(), u"ab\uD55C");
    EXPECT_TRUE(edit_.GetCompositionText().empty());
    Backspace();
    Backspace();
    Backspace();
    Backspace();  // nothing left to remove
    EXPECT_TRUE(edit_.GetText().empty());
}

TEST_F(IMEEditTypingTest, DigitsOnlyTakesDigitsAndIgnoresCompositions) {
    edit_.m_bDigitsOnly = 1;
    Text("4a2");
    Editing("\xED\x95\x9C");
    Text("\xED\x95\x9C");
    EXPECT_EQ(edit_.GetText(), u"42");
    EXPECT_TRUE(edit_.GetCompositionText().empty());
}

TEST(IsValidName, ByLanguage) {
    struct Case {
        const char* name;
        bool german, other;
    };
    // German adds the space, the hyphen, the dot, the underscore and some bytes from 0x80 up, here
    // 0xFC and 0xDF; 0xE9 shows that not every such byte passes. The empty name is valid in both,
    // so a caller that needs a name must check for one itself.
    const Case cases[] = {
        {"", true, true},         {"Rhea42", true, true},        {"Rhea Moon", true, false},
        {"a-b.c_d", true, false}, {"M\xFC\x6Cler", true, false}, {"\xDF", true, false},
        {"Rh!ea", false, false},  {"\xE9", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Settings.LOGIN.LANGUAGE = 1;
        EXPECT_EQ(IsValidNameA(c.name), c.german);
        g_Settings.LOGIN.LANGUAGE = 0;
        EXPECT_EQ(IsValidNameA(c.name), c.other);
    }
    g_Settings.LOGIN.LANGUAGE = 1;
    EXPECT_TRUE(IsValidNameW(u"Rhea Moon"));
    EXPECT_FALSE(IsValidNameW(u"M\u00FCller"));  // umlauts only in the ANSI form
    g_Settings.LOGIN.LANGUAGE = 0;
    EXPECT_FALSE(IsValidNameW(u"Rhea Moon"));
    EXPECT_TRUE(IsValidNameW(u""));
}

}  // namespace
