/*
 * Runs a scroll bar with two optional parts, a fill view and a thumb button, whose presence and
 * orientation come from SetFlags. SetValue is the central step: it clamps the value to 0..1, sizes
 * the fill, places the thumb and stores the result. For dragging, the thumb's listener records
 * where the mouse was pressed, and ProcessInput then calls UpdateThumbDrag, which turns mouse
 * movement into a position and feeds it back through SetValue. The bar and its listener point at
 * each other, so the bar clears the listener's pointers before it lets go.
 */
#include "ui/framework/view/ui_scroll_bar.h"

#include <algorithm>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "ui/framework/view/ui_button.h"

namespace {

// NaN counts as 0.
float Clamp01(float v) {
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

// Cuts towards zero, so 19.9 becomes 19.
int32_t Whole(float v) {
    return static_cast<int32_t>(v);
}

float MouseX() {
    return static_cast<float>(g_Cursor.m_nX);
}

float MouseY() {
    return static_cast<float>(g_Cursor.m_nY);
}

}  // namespace

// Only notes the starting point; the thumb is moved later by UpdateThumbDrag, which measures from
// this position.
void ScrollBarButtonListener::OnLeftDown(CUI_View* view) {
    m_fPressX = MouseX();
    m_fPressY = MouseY();
    m_pDraggedView = view;
    m_bDragging = 1;
}

int32_t ScrollBarButtonListener::OnClick(CUI_View* /*view*/) {
    m_bDragging = 0;
    m_pDraggedView = nullptr;
    return 1;
}

CUI_ScrollBar::CUI_ScrollBar(const UI_RECT& area, int32_t flags)
    : CUI_View(area, UI_UV{}, nullptr) {
    m_nViewType = kViewScrollBar;
    SetFlags(flags);
    m_FillRect = UI_UV{0.0f, 0.0f, 1.0f, 1.0f};
}

CUI_ScrollBar::~CUI_ScrollBar() {
    // The pointers are cleared before Release, so a listener that someone else still holds is not
    // left pointing at a destroyed bar.
    if (m_pThumbListener != nullptr) {
        m_pThumbListener->m_pScrollBar = nullptr;
        m_pThumbListener->m_pDraggedView = nullptr;
        m_pThumbListener->Release();
        m_pThumbListener = nullptr;
    }
}

// Can be called again: a part is created or removed only if its flag differs from what exists, and
// a part that stays is not rebuilt for a new orientation.
void CUI_ScrollBar::SetFlags(int32_t flags) {
    // Must be set before the parts are created, since CreateThumb and CreateFill choose their size
    // by it.
    m_nOrientation = flags & ~(kScrollBarFill | kScrollBarThumb);
    const bool fill = (flags & kScrollBarFill) != 0;
    const bool thumb = (flags & kScrollBarThumb) != 0;
    if (fill && m_pFillView == nullptr) {
        CreateFill();
    } else if (!fill && m_pFillView != nullptr) {
        RemoveFill();
    }
    if (thumb && m_pThumb == nullptr) {
        CreateThumb();
        // A new thumb starts at the origin, so the current value is applied again to put it in its
        // place.
        SetValue(m_fValue);
    } else if (!thumb && m_pThumb != nullptr) {
        RemoveThumb();
    }
    m_bHasFill = m_pFillView != nullptr ? 1 : 0;
    m_bHasThumb = m_pThumb != nullptr ? 1 : 0;
}

// The thumb takes a tenth of the bar along its axis and the full size across it: a horizontal bar
// of 200 by 16 gets a thumb of 20 by 16. In reverse orientation neither branch runs and the
// rectangle given to the constructor stays.
void CUI_ScrollBar::CreateThumb() {
    const float w = m_Area.width;
    const float h = m_Area.height;
    m_pThumbListener = new ScrollBarButtonListener(this);
    m_pThumb = new CUI_Button(UI_RECT{0.0f, 0.0f, w / 10.0f, h}, UI_UV{}, nullptr);
    m_pThumb->SetMouseListener(m_pThumbListener);
    AddChild(m_pThumb, 1);
    if (m_nOrientation == kScrollHorizontal) {
        m_pThumb->SetSize(Whole(w / 10.0f), Whole(h), 0);
    } else if (m_nOrientation == kScrollVertical) {
        m_pThumb->SetSize(Whole(w), Whole(h / 10.0f), 0);
    }
}

void CUI_ScrollBar::RemoveThumb() {
    CUI_Button* thumb = m_pThumb;
    // The member is cleared before the child is removed, so code that looks at the bar during the
    // removal finds no thumb.
    m_pThumb = nullptr;
    RemoveChild(thumb, 1);
    if (m_pThumbListener != nullptr) {
        m_pThumbListener->m_pScrollBar = nullptr;
        m_pThumbListener->m_pDraggedView = nullptr;
        m_pThumbListener->m_bDragging = 0;
        m_pThumbListener->Release();
        m_pThumbListener = nullptr;
    }
}

// The fill starts with no length along the axis; SetValue gives it one.
void CUI_ScrollBar::CreateFill() {
    const float w = m_Area.width;
    const float h = m_Area.height;
    m_pFillView = new CUI_View(UI_RECT{0.0f, 0.0f, w, h}, UI_UV{}, nullptr);
    AddChild(m_pFillView, 0);
    if (m_nOrientation == kScrollHorizontal) {
        m_pFillView->SetSize(0, Whole(h), 0);
    } else if (m_nOrientation == kScrollVertical) {
        m_pFillView->SetSize(Whole(w), 0, 0);
    }
}

void CUI_ScrollBar::RemoveFill() {
    CUI_View* fill = m_pFillView;
    m_pFillView = nullptr;
    RemoveChild(fill, 1);
}

// Needs a thumb; callers check for it. Positions are cut to whole pixels, so a caller that needs
// the real position must read it back from m_Area.
void CUI_ScrollBar::MoveThumb(float x, float y) {
    m_pThumb->m_Area.x = static_cast<float>(Whole(x));
    m_pThumb->m_Area.y = static_cast<float>(Whole(y));
    LayoutChanged();
    m_pThumb->UpdatePosition();
    m_pThumb->UpdateLayout();
}

// With a width of 200, a thumb of 20 and the value 0.25, the fill is 50 wide and the thumb stands
// at (200 - 20) * 0.25 = 45. In reverse orientation the thumb uses 1 - 0.25 and stands at 135.
void CUI_ScrollBar::SetValue(float value) {
    const float v = Clamp01(value);
    const float w = m_Area.width;
    const float h = m_Area.height;
    const UI_UV& full = m_FillRect;
    if (m_nOrientation == kScrollHorizontal || m_nOrientation == kScrollHorizontalReverse) {
        float c = v;
        if (m_pFillView != nullptr) {
            CUI_View* fill = m_pFillView;
            if (m_nOrientation == kScrollHorizontal) {
                fill->SetSize(Whole(w * v), Whole(fill->m_Area.height), 0);
                // The texture is cut by the same fraction as the view, so the picture is uncovered
                // and not squeezed.
                fill->m_Present.uRight = full.uLeft + (full.uRight - full.uLeft) * v;
            } else {
                int32_t width = Whole(w * v);
                const int32_t x = Whole(w - w * v);
                // The two cuts may leave a pixel free before the right edge: the fill takes it.
                if (x + width < Whole(w)) {
                    width = Whole(w) - x;
                }
                fill->m_Area.x = static_cast<float>(x);
                fill->SetSize(width, Whole(fill->m_Area.height), 0);
                // The reverse fill grows from the right edge, so the right side of the texture
                // stays and the left side moves.
                fill->m_Present.uLeft = full.uRight - (full.uRight - full.uLeft) * v;
                fill->m_Present.uRight = full.uRight;
            }
        }
        if (m_nOrientation == kScrollHorizontalReverse) {
            c = 1.0f - v;
        }
        if (m_pThumb != nullptr) {
            MoveThumb((w - m_pThumb->m_Area.width) * c, m_pThumb->m_Area.y);
        }
    } else if (m_nOrientation == kScrollVertical) {
        if (m_pFillView != nullptr) {
            CUI_View* fill = m_pFillView;
            fill->SetSize(Whole(fill->m_Area.width), Whole(h * v), 0);
            fill->m_Present.vBottom = full.vTop + (full.vBottom - full.vTop) * v;
        }
        if (m_pThumb != nullptr) {
            MoveThumb(m_pThumb->m_Area.x, (h - m_pThumb->m_Area.height) * v);
        }
    }
    m_fValue = v;
}

int32_t CUI_ScrollBar::ProcessInput(uint8_t reset) {
    UI_InputPassScope scope;
    // Input runs first, so a press or click that it passes to the listener already counts when the
    // drag is updated. The drag does not change the returned result.
    const int32_t result = RunInput(reset);
    if (m_pThumbListener != nullptr) {
        UpdateThumbDrag();
    }
    return result;
}

// Adds the mouse movement since the last accepted position to the thumb's position. With a range
// of 180, a thumb moved to 45 gives 45 / 180 = 0.25, or 0.75 in reverse, and SetValue then places
// it at 45 again.
void CUI_ScrollBar::UpdateThumbDrag() {
    ScrollBarButtonListener& drag = *m_pThumbListener;
    if (drag.m_bDragging == 0 || drag.m_pDraggedView == nullptr || m_pThumb == nullptr) {
        return;
    }
    // Ends a drag that OnClick has not ended, once the button is up and the bar's mouse state is
    // idle.
    if (m_nMouseState == kMouseIdle && g_Input.m_nLButton == kButtonReleased) {
        drag.m_bDragging = 0;
        return;
    }
    CUI_Button* thumb = m_pThumb;
    if (m_nOrientation == kScrollHorizontal || m_nOrientation == kScrollHorizontalReverse) {
        const float nx = MouseX() - drag.m_fPressX + thumb->m_Area.x;
        if (nx < 0.0f) {
            return;  // wait until the mouse comes back to where the overshoot began
        }
        if (nx > m_Area.width) {
            drag.m_fPressX = MouseX();
            drag.m_fPressY = MouseY();
            return;
        }
        MoveThumb(nx, thumb->m_Area.y);
        const float range = m_Area.width - thumb->m_Area.width;
        // A thumb as long as the bar leaves no range, so 0 is used instead of dividing by it.
        float v = range != 0.0f ? std::max(thumb->m_Area.x, 0.0f) / range : 0.0f;
        if (m_nOrientation == kScrollHorizontalReverse) {
            v = 1.0f - v;
        }
        // The thumb may have been moved past the end, as the check above compares with the full
        // width. At 190 of 180 the value is clamped to 1, and SetValue brings the thumb back to
        // 180.
        SetValue(Clamp01(v));
    } else if (m_nOrientation == kScrollVertical) {
        float ny = MouseY() - drag.m_fPressY + thumb->m_Area.y;
        if (ny < 0.0f) {
            return;
        }
        if (ny > m_Area.height) {
            // A mouse far below the bar puts the thumb at its last position, which gives the value
            // 1.
            ny = m_Area.height - thumb->m_Area.height;
        }
        MoveThumb(thumb->m_Area.x, ny);
        const float range = m_Area.height - thumb->m_Area.height;
        const float v = range != 0.0f ? thumb->m_Area.y / range : 0.0f;
        SetValue(Clamp01(v));
    }
    // The accepted position becomes the new reference. Without this, the same movement would be
    // added again on the next pass.
    drag.m_fPressX = MouseX();
    drag.m_fPressY = MouseY();
}
