/*
 * Creates a push button from one image by giving each state a full-width strip a quarter of the
 * image high.
 */
#include "ui/item/quarter_state_button.h"

void CreateQuarterStateButton(CButton& button, int32_t parentX, int32_t parentY, int32_t x,
                              int32_t y, int32_t width, int32_t height, const char* caption,
                              const char* image) {
    // Each entry reads left, right, top, bottom. The fifth state reuses the first strip, as the
    // image holds four.
    const BUTTON_STATE_RECT rects[CButton::kStateCount] = {{0.0f, 1.0f, 0.0f, 0.25f},
                                                           {0.0f, 1.0f, 0.25f, 0.5f},
                                                           {0.0f, 1.0f, 0.5f, 0.75f},
                                                           {0.0f, 1.0f, 0.75f, 1.0f},
                                                           {0.0f, 1.0f, 0.0f, 0.25f}};
    button.CreateFromUV(width, parentX, parentY, x, y, height, caption, image, kButtonPush, rects);
}
