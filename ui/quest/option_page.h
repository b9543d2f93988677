#pragma once
// The pages of the option window: windows of their own that the option window owns, builds
// each time it shows one, places beside itself, feeds with input and draws.

#include "ui/framework/window/button.h"
#include "ui/framework/window/window.h"

class COptionPage : public CWindow {
public:
    // Sets the page up afresh and shows it.
    virtual void Build() = 0;
    // Releases what the page holds while shown, and hides it.
    virtual void ReleaseResources() = 0;
};

// The rows of a four-state button image of the option windows (normal, over, pressed, pressed;
// the fifth state as normal), each a quarter of the image.
inline void OptionButtonRows(BUTTON_STATE_RECT (&rects)[CButton::kStateCount]) {
    const float tops[CButton::kStateCount] = {0.0f, 0.25f, 0.5f, 0.5f, 0.0f};
    for (int i = 0; i < CButton::kStateCount; ++i) {
        rects[i] = {0.0f, 1.0f, tops[i], tops[i] + 0.25f};
    }
}
