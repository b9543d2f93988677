#pragma once
// Typed and composed text as window messages. SDL reports text as UTF-8 strings (committed text)
// and preedit updates (the input method's composition); the game's edit state expects one
// message per typed character of the ANSI code page and composition messages whose strings it
// asks the input method for (ime.h). The bridge sends those messages to the main window while
// the display's events are pumped, so the strings are current while they are handled.
//
// Translation:
// - committed text outside a composition: one kMsgChar per character the ANSI code page holds
//   in one byte; any other character (a Hangul syllable, a character of another script, a
//   surrogate pair) is sent as a committed result of its own, so nothing typed is lost;
// - committed text ending a composition: a result, then the end of the composition;
// - a preedit update: the start of a composition (once), then the composition with its cursor;
//   an empty preedit ends a running composition;
// - backspace pressed outside a composition: kMsgChar 8 (the input method edits its own
//   composition).

#include <cstdint>
#include <string>

#include "platform/window/message.h"

namespace plat {

class MainWindow;
class MessageQueue;

// param1: one byte of the ANSI code page (8 for backspace).
inline constexpr uint32_t kMsgChar = 0x0102;
inline constexpr uint32_t kMsgImeStartComposition = 0x010D;
inline constexpr uint32_t kMsgImeEndComposition = 0x010E;
// param2: the kIme* flags of what changed; the strings come from Ime().
inline constexpr uint32_t kMsgImeComposition = 0x010F;

inline constexpr intptr_t kImeCompositionText = 0x0008;
inline constexpr intptr_t kImeCursor = 0x0080;
inline constexpr intptr_t kImeResultText = 0x0800;

// The display input method's strings as the bridge last saw them.
struct TextInputState {
    bool composing = false;
    std::u16string composition;
    int32_t cursor = 0;  // in UTF-16 units
    std::u16string result;
};
const TextInputState& DisplayTextInput();
// Forgets the running composition (it was cancelled) without sending anything.
void ClearDisplayComposition();

// Translates one SDL_Event into messages sent to the window. True when the event was text input
// that nobody else needs; key presses stay with the other readers (false).
bool TranslateTextInputEvent(const void* sdlEvent, MessageQueue& queue, WindowHandle window);

// Has the main window's pump run every display event through the bridge.
void ConnectTextInput(MainWindow& window);

}  // namespace plat
