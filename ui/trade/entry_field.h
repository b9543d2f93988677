#pragma once
// What the count and money entry dialogs share about their one number field, which types into
// the input object's shared edit (g_Input.m_IMEEdit).

#include <cstddef>
#include <cstdint>

// Enter's DirectInput key code.
inline constexpr uint8_t kEntryEnterKey = 0x1C;

// Sets the shared edit up for one field line (150 pixels wide, no scrolling, one line, no
// composition box) of at most `maxLength` characters, digits only when `digitsOnly`.
void SetUpEntryEdit(int32_t maxLength, bool digitsOnly);
// Copies the shared edit's committed text into `buffer` (`size` units, at least 1), followed by
// the syllable being composed when the input language is Korean. The copy is cut to fit and
// always terminated.
void CopyEntryText(char16_t* buffer, size_t size);
// Enter went down this frame: down in the current keyboard snapshot and not in the previous.
bool EntryEnterWentDown();
// Takes Enter's pressed-since-last-query state, so that the Enter which ended the entry does not
// reach anyone who asks after it.
void SwallowEntryEnter();
// A fresh left press with the mouse inside the rectangle, edges included.
bool FreshPressInside(int32_t left, int32_t top, int32_t right, int32_t bottom);
