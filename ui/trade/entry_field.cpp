/*
 * Sets up and reads the one edit that the entry dialogs share, so a dialog has to call
 * SetUpEntryEdit before it relies on the limits, which otherwise are those of the last user.
 */
#include "ui/trade/entry_field.h"

#include <algorithm>
#include <string>

#include "app/input/input.h"
#include "platform/ime/ime.h"
#include "platform/input/key_press_latch.h"
#include "ui/framework/window/ui_draw.h"

void SetUpEntryEdit(int32_t maxLength, bool digitsOnly) {
    CIMEEdit& edit = g_Input.m_IMEEdit;
    edit.m_nMaxLength = maxLength;
    edit.m_nWidthLimit = 150;
    edit.m_nScrollOffset = 0;
    edit.m_bNoScrolling = 0;
    edit.m_bDigitsOnly = digitsOnly ? 1 : 0;
    edit.m_bMultiLine = 0;
    edit.m_bCompositionWindow = 0;
}

void CopyEntryText(char16_t* buffer, size_t size) {
    // With a size of 0, size - 1 would wrap to a huge count.
    if (buffer == nullptr || size == 0) {
        return;
    }
    const CIMEEdit& edit = g_Input.m_IMEEdit;
    std::u16string text = edit.GetText();
    if (plat::Ime().InputLanguageIsKorean()) {
        text += edit.GetCompositionText();
    }
    // One unit is kept for the terminator: a buffer of 8 takes at most 7 units.
    const size_t n = std::min(text.size(), size - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = u'\0';
}

bool EntryEnterWentDown() {
    return IsKeyPressed(g_Input.m_pKeyboard, kEntryEnterKey);
}

void SwallowEntryEnter() {
    (void)plat::KeyPressedSinceLastQuery(kEntryEnterKey);
}

bool FreshPressInside(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The mouse position matters only on the frame of the press; holding the button and moving in
    // does not count.
    if (!FreshLeftPress()) {
        return false;
    }
    const int32_t x = MouseX();
    const int32_t y = MouseY();
    return x >= left && x <= right && y >= top && y <= bottom;
}
