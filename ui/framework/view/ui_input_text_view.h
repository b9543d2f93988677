#pragma once
// CUI_InputTextView: the edit field of the view framework. It reads no keys itself: while it
// has the focus it mirrors the one IME edit state of the input object (committed text and
// composition) each frame into its text, with a blinking caret, '*' per character for a
// password field, and the end of a too-long line kept visible. Taking the focus configures the
// edit state and starts text input; losing it stops text input.

#include <cstdint>
#include <string>

#include "platform/gfx/types.h"
#include "ui/framework/view/ui_text_view.h"

class CUI_InputTextView : public CUI_TextView {
public:
    // The display holds at most this many characters; longer texts show their start.
    static constexpr int32_t kDisplayLimit = 255;

    // A negative maximum length means 255 characters.
    CUI_InputTextView(const UI_RECT& area, int32_t maxLength, const UI_UV& present);
    ~CUI_InputTextView() override;

    int32_t ProcessInput(uint8_t reset) override;
    // The lines clipped to the field.
    void Draw(CUI_Renderer* renderer, float depth) override;
    // 1 takes the focus; any other state gives it up.
    void SetState(uint8_t state) override;

    // The field that has the focus (and text input), or null.
    static CUI_InputTextView* Focused();

    float m_fCaretTimer = 0.0f;
    int32_t m_bCaretOn = 0;
    int32_t m_nMaxLength = kDisplayLimit;
    int32_t m_bPassword = 0;
    std::u16string m_ShownText;
    std::u16string m_CommittedText;
    std::u16string m_DisplayBuffer;  // what shows, caret included
    size_t m_nDisplayCapacity = 0;   // characters, the terminator included
    plat::gfx::Rect m_ClipRect;

private:
    void FillDisplay();
    void ShowDisplay();
};
