#pragma once
// What the character sheets share: the state rectangles of their image buttons, the window-open
// sound and the press-and-drag timing of their icons.

#include <cstdint>
#include <functional>

#include "ui/framework/window/button.h"

class CWindow;

namespace sheet {

// A press released on the same icon within this time is a click; longer, or moved off, a drag.
inline constexpr float kClickTime = 0.5f;
inline constexpr uint32_t kPressHighlight = 0x50FFFFFF;
inline constexpr uint32_t kDraggedIcon = 0x7FFFFFFF;
inline constexpr uint8_t kNone = 255;

// Three states side by side (normal, hover, pressed); selected and disabled look normal.
void SideBySideRects(BUTTON_STATE_RECT (&rects)[CButton::kStateCount]);
// Four states down one column of an image from `left` to `right` across (normal, hover,
// pressed, disabled); selected looks pressed.
void ColumnRects(float left, float right, BUTTON_STATE_RECT (&rects)[CButton::kStateCount]);
// The 22 x 22 close button at (x, y) of its window.
void CreateCloseButton(CButton& button, int32_t windowX, int32_t windowY, int32_t x, int32_t y);
// Left (plus) or right (minus) half of the 32 x 32 plus-and-minus image at (x, y).
void CreatePlusMinusButton(CButton& button, bool plus, int32_t windowX, int32_t windowY,
                           int32_t x, int32_t y);

// A sheet at construction: hidden, width x height at (x, 0), then its saved position kept on the
// screen.
void PlaceSheet(CWindow& window, int32_t x, int32_t width, int32_t height);
// The open message: the window sound; a hidden sheet is shown and built; then it comes to the
// front.
void OpenSheet(CWindow& window, const std::function<void()>& build);

// The end of a sheet's input: a click on its close button hides and releases it (1), a press
// on the button takes the input (1), else the window's own drag decides.
int CloseOrDrag(CWindow& window, CButton& close, const std::function<void()>& release);

// The frame's elapsed seconds taken off a drag timer, not below 0.
void CountDown(float& timer);
// Inclusive at both ends: a 32 x 32 cell answers over 33 x 33 pixels.
bool InCell(int32_t mx, int32_t my, int32_t x, int32_t y, int32_t size = 32);
// The left button went down this frame (up the frame before) / was released this frame / is down.
bool LeftPressedNow();
bool LeftReleasedNow();
bool LeftDown();

}  // namespace sheet
