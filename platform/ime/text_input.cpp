/*
 * Translates SDL's text, preedit and backspace events into window messages.
 * TranslateTextInputEvent hands committed text to OnText and preedit text to OnEditing, which put
 * the strings into the shared g_state before sending the message that announces them, so a handler
 * can fetch them through DisplayTextInput. The composing flag separates plain characters from
 * composition results and keeps start and end messages from being repeated.
 */
#include "platform/ime/text_input.h"

#include <SDL.h>

#include <cstring>
#include <string_view>

#include "platform/core/code_page.h"
#include "platform/window/main_window.h"
#include "platform/window/message_queue.h"

namespace plat {

namespace {

TextInputState g_state;

constexpr uintptr_t kBackspace = 8;

// SDL's text fields are fixed arrays; an event pushed by someone else may lack the terminator.
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The character as one byte of the ANSI code page, or -1 when the code page cannot hold it so.
int AnsiByte(char16_t c) {
    const std::string ansi = Utf16ToAnsi(std::u16string_view(&c, 1));
    // A '?' that did not come from a '?' is taken as the conversion's substitute for a character
    // it cannot hold. A character that needs two bytes fails the size test.
    if (ansi.size() != 1 || (ansi[0] == '?' && c != u'?')) {
        return -1;
    }
    // The cast keeps bytes from 0x80 up positive; a signed 0xFF would otherwise look like the -1
    // of a failure.
    return static_cast<uint8_t>(ansi[0]);
}

// SDL counts the preedit cursor in code points; the edit counts UTF-16 units.
int32_t CursorInUnits(const std::u16string& text, int32_t codePoints) {
    // For a surrogate pair followed by "a", two code points give 2 + 1 = 3 units. An unpaired
    // surrogate counts as one unit, and a cursor beyond the text stops at its length.
    size_t i = 0;
    for (int32_t n = 0; n < codePoints && i < text.size(); ++n) {
        i += (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ? 2
                                                                                              : 1;
    }
    return static_cast<int32_t>(i);
}

void SendResult(MessageQueue& queue, WindowHandle window, std::u16string result) {
    // The result stays in g_state only for the length of the send, because handlers read it from
    // there; clearing it afterwards keeps later queries from seeing old text.
    g_state.result = std::move(result);
    queue.Send(window, kMsgImeComposition, 0, kImeResultText);
    g_state.result.clear();
}

void OnText(MessageQueue& queue, WindowHandle window, std::string_view utf8) {
    std::u16string text = Utf8ToUtf16(utf8);
    if (text.empty()) {
        return;
    }
    // The preedit is emptied before the result goes out, so a handler never sees the committed
    // text together with the composition it replaces. The end message comes last.
    if (g_state.composing) {
        g_state.composing = false;
        g_state.composition.clear();
        g_state.cursor = 0;
        SendResult(queue, window, std::move(text));
        queue.Send(window, kMsgImeEndComposition);
        return;
    }
    for (size_t i = 0; i < text.size();) {
        const size_t n =
            (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ? 2
                                                                                             : 1;
        // A surrogate pair skips the code page test and goes out whole as one result, since
        // splitting it would send two broken halves.
        const int byte = n == 1 ? AnsiByte(text[i]) : -1;
        if (byte >= 0) {
            queue.Send(window, kMsgChar, static_cast<uintptr_t>(byte));
        } else {
            SendResult(queue, window, text.substr(i, n));
        }
        i += n;
    }
}

void OnEditing(MessageQueue& queue, WindowHandle window, std::string_view utf8, int32_t start) {
    std::u16string text = Utf8ToUtf16(utf8);
    if (text.empty()) {
        if (g_state.composing) {
            g_state.composing = false;
            g_state.composition.clear();
            g_state.cursor = 0;
            queue.Send(window, kMsgImeEndComposition);
        }
        return;
    }
    // The flag goes up with the first non-empty preedit, so later updates skip the start message.
    // At the start message the composition is still empty.
    if (!g_state.composing) {
        g_state.composing = true;
        queue.Send(window, kMsgImeStartComposition);
    }
    // The cursor must be worked out before the text is moved away on the next line.
    g_state.cursor = CursorInUnits(text, start < 0 ? 0 : start);
    g_state.composition = std::move(text);
    queue.Send(window, kMsgImeComposition, 0, kImeCompositionText | kImeCursor);
}

}  // namespace

const TextInputState& DisplayTextInput() {
    return g_state;
}

void ClearDisplayComposition() {
    g_state.composing = false;
    g_state.composition.clear();
    g_state.cursor = 0;
}

bool TranslateTextInputEvent(const void* sdlEvent, MessageQueue& queue, WindowHandle window) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
        case SDL_TEXTINPUT:
            OnText(queue, window, FieldText(e.text.text));
            return true;
        case SDL_TEXTEDITING:
            OnEditing(queue, window, FieldText(e.edit.text), e.edit.start);
            return true;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_BACKSPACE && !g_state.composing) {
                queue.Send(window, kMsgChar, kBackspace);
            }
            return false;
        default:
            return false;
    }
}

void ConnectTextInput(MainWindow& window) {
    MainWindow* w = &window;
    // The hook captures the window's address, and fetches its queue and handle anew for each
    // event.
    window.SetRawEventHook([w](const void* sdlEvent) {
        return TranslateTextInputEvent(sdlEvent, w->Queue(), w->Handle());
    });
}

}  // namespace plat
