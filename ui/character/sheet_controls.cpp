// The shared button shapes and mouse tests of the character sheets.

#include "ui/character/sheet_controls.h"

#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "ui/framework/window/window_manager.h"

namespace sheet {

namespace {

// Gives the character sheets their common button slicing, window placing, opening and closing, and
// per-frame mouse tests. The rect builders fill one source rectangle per button state, in
// fractions of the image, and the button creators hand these on to CButton. The mouse tests read
// the global input state directly, so they answer for the current frame.
constexpr const char* kCloseImage = "Common/button/close.tga";
constexpr const char* kPlusMinusImage = "Common/button/PlusAndMinus.tga";
constexpr int32_t kPlusMinusHit = 14;

}  // namespace

void SideBySideRects(BUTTON_STATE_RECT (&rects)[CButton::kStateCount]) {
    constexpr float kThird = 1.0f / 3.0f;
    // Each state takes a third of the width at full height: state 1 runs from 1/3 to 2/3, and
    // states 3 and 4 start at 0 like state 0.
    const float lefts[CButton::kStateCount] = {0.0f, kThird, 2.0f * kThird, 0.0f, 0.0f};
    for (int i = 0; i < CButton::kStateCount; ++i) {
        rects[i] = {lefts[i], lefts[i] + kThird, 0.0f, 1.0f};
    }
}

void ColumnRects(float left, float right, BUTTON_STATE_RECT (&rects)[CButton::kStateCount]) {
    const float tops[CButton::kStateCount] = {0.0f, 0.25f, 0.5f, 0.5f, 0.75f};
    for (int i = 0; i < CButton::kStateCount; ++i) {
        rects[i] = {left, right, tops[i], tops[i] + 0.25f};
    }
}

void CreateCloseButton(CButton& button, int32_t windowX, int32_t windowY, int32_t x, int32_t y) {
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    SideBySideRects(rects);
    button.CreateFromUV(22, windowX, windowY, x, y, 22, nullptr, kCloseImage, kButtonPush, rects);
}

void CreatePlusMinusButton(CButton& button, bool plus, int32_t windowX, int32_t windowY,
                           int32_t x, int32_t y) {
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    // Both glyphs share one image: plus takes 0 to 0.5 of its width, minus 0.5 to 1, each with its
    // own column of states.
    ColumnRects(plus ? 0.0f : 0.5f, plus ? 0.5f : 1.0f, rects);
    // Drawn 32 x 32 but 15 pixels apart: each answers over its own glyph only.
    button.CreateFromUVHit(windowX, windowY, x, y, 32, 32, kPlusMinusHit, kPlusMinusHit, nullptr,
                           kPlusMinusImage, kButtonPush, rects);
}

void PlaceSheet(CWindow& window, int32_t x, int32_t width, int32_t height) {
    window.m_nWidth = width;
    window.m_nHeight = height;
    window.m_nX = x;
    window.m_nY = 0;
    window.m_bShown = 0;
    // Size and default position are set first, so that loading can replace the position; the clamp
    // comes last and works on the result.
    window.LoadSettings();
    window.ClampToScreen();
}

void OpenSheet(CWindow& window, const std::function<void()>& build) {
    PlayInterfaceSound(kSoundIdWindow);
    if (window.m_bShown == 0) {
        // Set before build runs, because a build such as CSheetSkillWindow's calls Update, which
        // returns early on a hidden window.
        window.m_bShown = 1;
        build();
    }
    if (CWindowManager* windows = WindowManager()) {
        windows->BringToFront(&window);
    }
}

int CloseOrDrag(CWindow& window, CButton& close, const std::function<void()>& release) {
    if (close.Update(window.m_nX, window.m_nY) != 0) {
        window.m_bShown = 0;
        release();
        return 1;
    }
    // A press on the button is consumed here, before ProcessDrag, so that it does not also start
    // moving the window.
    if (LeftPressedNow() && close.HitTest(1) != 0) {
        return 1;
    }
    return window.ProcessDrag() != 0 ? 1 : 0;
}

void CountDown(float& timer) {
    if (timer > 0.0f) {
        timer -= g_fFrameElapsedTime;
        if (timer < 0.0f) {
            timer = 0.0f;
        }
    }
}

bool InCell(int32_t mx, int32_t my, int32_t x, int32_t y, int32_t size) {
    return mx >= x && mx <= x + size && my >= y && my <= y + size;
}

bool LeftPressedNow() {
    return g_Input.m_nLButton == kButtonPressed && g_Input.m_nPrevLButton == kButtonUp;
}
bool LeftReleasedNow() {
    return g_Input.m_nLButton == kButtonReleased;
}
bool LeftDown() {
    return g_Input.m_nLButton == kButtonPressed || g_Input.m_nLButton == kButtonHeld;
}

}  // namespace sheet
