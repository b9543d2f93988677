#pragma once
// How the infinite dungeon's window shows and hides its script's views: a hidden view also
// forgets its mouse state; a digit view shows one cell of a strip of sixteen digits.

#include <cstdint>

#include "ui/framework/view/ui_view.h"

namespace infinite_dungeon {

inline void HideView(CUI_View* view) {
    if (view != nullptr) {
        view->m_bVisible = 0;
        view->SetState(0);
    }
}

inline void ShowView(CUI_View* view) {
    if (view != nullptr) {
        view->m_bVisible = 1;
    }
}

inline constexpr float kDigitCellWidth = 0.0625f;
inline constexpr float kFloorDigitBottom = 0.53f;
inline constexpr float kClockDigitBottom = 0.5f;

inline void ShowDigit(CUI_View* view, uint32_t digit, float bottom) {
    if (view != nullptr) {
        view->SetArea(UI_UV{static_cast<float>(digit) * kDigitCellWidth, 0.0f,
                            static_cast<float>(digit + 1) * kDigitCellWidth, bottom});
    }
}

}  // namespace infinite_dungeon
