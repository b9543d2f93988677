/*
 * Feeds SDL text, editing and key events to TranslateTextInputEvent and compares the messages the
 * window procedure receives with expected lists. The fixture's procedure records each message
 * together with the strings the input method gives at that moment, and Feed returns the record for
 * a batch of events. Composition state lives outside the fixture and carries over from one Feed to
 * the next, so the order of calls within a test matters. The last test sends the same kind of
 * event through a real main window's pump.
 */
#include "platform/ime/text_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/code_page.h"
#include "platform/ime/ime.h"
#include "platform/window/main_window.h"
#include "platform/window/message_queue.h"
#include "platform/window/video.h"

namespace plat {
namespace {

// A message as the window procedure saw it, with the input method's strings at that moment.
struct SeenImeMessage {
    uint32_t id;
    uintptr_t param1;
    intptr_t param2;
    std::u16string composition;
    int32_t cursor;
    std::u16string result;
    // Lets EXPECT_EQ compare whole vectors of messages, strings included.
    friend bool operator==(const SeenImeMessage&, const SeenImeMessage&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. std::hex
// stays in force on the stream until std::dec, so the cursor is printed in decimal.
void PrintTo(const SeenImeMessage& s, std::ostream* os) {
    *os << "{0x" << std::hex << s.id << ", " << s.param1 << ", 0x" << s.param2 << ", \""
        << Utf16ToUtf8(s.composition) << "\", " << std::dec << s.cursor << ", \""
        << Utf16ToUtf8(s.result) << "\"}";
}

// A character message carries one code page byte in param1 and leaves the input method's strings
// empty.
SeenImeMessage Char(uintptr_t byte) {
    return {kMsgChar, byte, 0, {}, 0, {}};
}
SeenImeMessage Start() {
    return {kMsgImeStartComposition, 0, 0, {}, 0, {}};
}
SeenImeMessage Composing(std::u16string text, int32_t cursor) {
    return {kMsgImeComposition, 0, kImeCompositionText | kImeCursor, text, cursor, {}};
}
// While a result is handled the preedit is normally empty already, hence the defaults for
// composition and cursor.
SeenImeMessage Result(std::u16string text, std::u16string composition = {}, int32_t cursor = 0) {
    return {kMsgImeComposition, 0, kImeResultText, composition, cursor, text};
}
SeenImeMessage End() {
    return {kMsgImeEndComposition, 0, 0, {}, 0, {}};
}

SDL_Event TextEvent(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event starts zeroed and at most size - 1 bytes are copied, so the text stays terminated;
    // longer text is cut off.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}
SDL_Event EditingEvent(const char* utf8, int32_t start) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, utf8, sizeof(e.edit.text) - 1);
    e.edit.start = start;
    return e;
}
SDL_Event KeyEvent(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

// The real (display) input method answers the strings; the window records what it was sent.
class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The input method and the display's composition are shared by the whole process, so both
        // are reset before the window is made.
        SetIme(nullptr);
        ClearDisplayComposition();
        window_ =
            queue_.CreateWindow([this](WindowHandle h, uint32_t id, uintptr_t p1, intptr_t p2) {
                // Creation and destruction are left out so that the record holds text input alone.
                // The strings must be read here, inside the procedure, because the result is gone
                // once the message has been handled.
                if (id != kMsgCreate && id != kMsgDestroy) {
                    seen_.push_back({id, p1, p2, Ime().CompositionText(h),
                                     Ime().CompositionCursor(h), Ime().ResultText(h)});
                }
                return intptr_t{0};
            });
    }
    void TearDown() override {
        ClearDisplayComposition();
        // The code page is global too, and a case may have left it at Korean.
        ResetAnsiCodePage();
    }

    // Nothing pumps the queue here, so the translation has to call the window procedure before it
    // returns. The exchange hands over the record and leaves seen_ empty.
    std::vector<SeenImeMessage> Feed(const std::vector<SDL_Event>& events) {
        seen_.clear();
        for (const SDL_Event& e : events) {
            TranslateTextInputEvent(&e, queue_, window_);
        }
        return std::exchange(seen_, {});
    }

    MessageQueue queue_;
    WindowHandle window_;
    std::vector<SeenImeMessage> seen_;
};

TEST_F(TextInputTest, CommittedTextBecomesCharactersOfTheCodePageOrResults) {
    struct Case {
        const char* name;
        uint32_t codePage;
        const char* utf8;
        std::vector<SeenImeMessage> expected;
    };
    // Bytes follow the code page: U+00E4 is 0xE4 and the euro sign 0x80 in the Western one. Text
    // without a single-byte form arrives as a UTF-16 result, even where the Korean code page has
    // two bytes for it. A typed question mark must not be mistaken for the substitute of an
    // unmappable character.
    const Case cases[] = {
        {"ascii", kCodePageWestern, "Ab1", {Char('A'), Char('b'), Char('1')}},
        {"western letters", kCodePageWestern, "\xC3\xA4\xE2\x82\xAC", {Char(0xE4), Char(0x80)}},
        {"question mark is a character", kCodePageWestern, "?", {Char('?')}},
        {"hangul outside a composition",
         kCodePageWestern,
         "a\xED\x95\x9C",
         {Char('a'), Result(u"\uD55C")}},
        {"hangul is two bytes in 949", kCodePageKorean, "\xED\x95\x9C", {Result(u"\uD55C")}},
        {"surrogate pair stays whole",
         kCodePageWestern,
         "\xF0\x9F\x98\x80x",
         {Result(u"\U0001F600"), Char('x')}},
        {"empty", kCodePageWestern, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetAnsiCodePage(c.codePage));
        EXPECT_EQ(Feed({TextEvent(c.utf8)}), c.expected);
        EXPECT_TRUE(DisplayTextInput().result.empty());  // only valid while handled
    }
}

TEST_F(TextInputTest, AKoreanSyllableIsComposedThenCommitted) {
    // Typing "ㅎ", "하", "한", then the next syllable's first letter commits "한".
    EXPECT_EQ(Feed({EditingEvent("\xE3\x85\x8E", 1), EditingEvent("\xED\x95\x98", 1),
                    EditingEvent("\xED\x95\x9C", 1)}),
              (std::vector<SeenImeMessage>{Start(), Composing(u"\u314E", 1),
                                           Composing(u"\uD558", 1), Composing(u"\uD55C", 1)}));
    // The composition stays open between the two Feed calls, so the commit below is followed by
    // End before a new Start.
    EXPECT_TRUE(DisplayTextInput().composing);
    EXPECT_EQ(
        Feed({TextEvent("\xED\x95\x9C"), EditingEvent("\xE3\x84\xB1", 1)}),
        (std::vector<SeenImeMessage>{Result(u"\uD55C"), End(), Start(), Composing(u"\u3131", 1)}));
    // An empty preedit ends the composition once; another is ignored.
    EXPECT_EQ(Feed({EditingEvent("", 0), EditingEvent("", 0)}),
              (std::vector<SeenImeMessage>{End()}));
    EXPECT_FALSE(DisplayTextInput().composing);
}

TEST_F(TextInputTest, TheCursorIsCountedInUtf16Units) {
    // SDL counts code points: after a character outside the basic plane the cursor moves 2.
    EXPECT_EQ(Feed({EditingEvent("\xF0\x9F\x98\x80\xE3\x81\x8B", 1)}),
              (std::vector<SeenImeMessage>{Start(), Composing(u"\U0001F600\u304B", 2)}));
    // The composition is still open, so no Start comes first. Positions outside the text are
    // clamped: 5 becomes 1, the length of the text, and -3 becomes 0.
    EXPECT_EQ(Feed({EditingEvent("\xE3\x81\x8B", 5), EditingEvent("\xE3\x81\x8B", -3)}),
              (std::vector<SeenImeMessage>{Composing(u"\u304B", 1), Composing(u"\u304B", 0)}));
}

TEST_F(TextInputTest, BackspaceIsACharacterOnlyOutsideAComposition) {
    SDL_Event backspace = KeyEvent(SDLK_BACKSPACE);
    // Called directly because Feed drops the return value; false leaves the event for other
    // handlers.
    EXPECT_FALSE(TranslateTextInputEvent(&backspace, queue_, window_));  // others see keys too
    EXPECT_EQ(seen_, (std::vector<SeenImeMessage>{Char(8)}));
    EXPECT_EQ(Feed({KeyEvent(SDLK_a), KeyEvent(SDLK_RETURN)}), (std::vector<SeenImeMessage>{}));
    // With a composition open, backspace edits the preedit inside the input method and must not
    // also reach the window as a character.
    Feed({EditingEvent("\xE3\x85\x8E", 1)});
    EXPECT_EQ(Feed({backspace}), (std::vector<SeenImeMessage>{}));
}

TEST_F(TextInputTest, ACancelledCompositionCommitsNothingLater) {
    Feed({EditingEvent("\xE3\x85\x8E", 1)});
    // Cancelling clears the shared state without an SDL event, so the translation must not go on
    // believing that a composition is open.
    Ime().CancelComposition(window_);
    EXPECT_FALSE(DisplayTextInput().composing);
    EXPECT_TRUE(Ime().CompositionText(window_).empty());
    // Text arriving afterwards is plain typing again, and an empty preedit ends nothing.
    EXPECT_EQ(Feed({EditingEvent("", 0), TextEvent("a")}),
              (std::vector<SeenImeMessage>{Char('a')}));
}

TEST_F(TextInputTest, UnterminatedAndInvalidTextIsReadWithinTheEvent) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::memset(e.text.text, 'z', sizeof(e.text.text));  // no terminator
    const std::vector<SeenImeMessage> seen = Feed({e});
    // One character per array byte shows that reading stopped at the end of the array although no
    // terminator was found.
    EXPECT_EQ(seen.size(), sizeof(e.text.text));
    // A stray continuation byte becomes the replacement character, sent as a result.
    EXPECT_EQ(Feed({TextEvent("\x80")}), (std::vector<SeenImeMessage>{Result(u"\uFFFD")}));
}

TEST_F(TextInputTest, TheMainWindowsPumpDeliversTextToItsProcedure) {
    ASSERT_TRUE(StartVideo());
    MessageQueue queue;
    std::vector<SeenImeMessage> seen;
    MainWindowDesc desc{"Velmor", 0, 0, 320, 200, false, false};
    auto window = MainWindow::Create(
        queue, desc, [&](WindowHandle h, uint32_t id, uintptr_t p1, intptr_t p2) {
            // A real window gets other messages as well, so only the two text kinds are kept.
            // Composition and cursor are recorded as empty, which matches the defaults of Char and
            // Result.
            if (id == kMsgChar || id == kMsgImeComposition) {
                seen.push_back({id, p1, p2, {}, 0, Ime().ResultText(h)});
            }
            return queue.DefaultProc(h, id, p1, p2);
        });
    ASSERT_TRUE(window);
    ConnectTextInput(*window);
    SDL_Event text = TextEvent("h\xED\x95\x9C");
    // SDL_PushEvent returns 1 when the event was queued and 0 when a filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&text), 1);
    window->PumpEvents();
    EXPECT_EQ(seen, (std::vector<SeenImeMessage>{Char('h'), Result(u"\uD55C")}));
}

}  // namespace
}  // namespace plat
