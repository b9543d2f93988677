#pragma once
// CUI_ScrollBar: a value between 0 and 1 shown by a thumb button that slides along the bar and
// can be dragged, and by a fill view that grows with the value like a progress bar (its texture
// rectangle grows with it). Dragging the thumb sets the value; setting the value moves the
// thumb and resizes the fill.

#include <cstdint>

#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_view.h"

class CUI_Button;
class CUI_ScrollBar;

// Orientations, and the flags that ask for the fill and the thumb.
inline constexpr int32_t kScrollHorizontal = 1;          // value grows to the right
inline constexpr int32_t kScrollVertical = 2;            // value grows downward
inline constexpr int32_t kScrollHorizontalReverse = 16;  // value grows to the left
inline constexpr int32_t kScrollBarFill = 4;
inline constexpr int32_t kScrollBarThumb = 8;

// The drag state of a thumb: where the mouse was when the thumb last moved.
class ScrollBarButtonListener : public CUI_MouseEventListener {
public:
    explicit ScrollBarButtonListener(CUI_ScrollBar* bar) : m_pScrollBar(bar) {}

    void OnLeftDown(CUI_View* view) override;
    int32_t OnClick(CUI_View* view) override;

    float m_fPressX = 0.0f;
    float m_fPressY = 0.0f;
    int32_t m_bDragging = 0;
    CUI_View* m_pDraggedView = nullptr;
    CUI_ScrollBar* m_pScrollBar;  // cleared when the bar goes
};

class CUI_ScrollBar : public CUI_View {
public:
    // flags: an orientation plus kScrollBarFill and/or kScrollBarThumb.
    CUI_ScrollBar(const UI_RECT& area, int32_t flags);
    ~CUI_ScrollBar() override;

    // The base input, then the thumb follows a running drag.
    int32_t ProcessInput(uint8_t reset) override;

    // Sets the orientation and creates or removes the fill and the thumb.
    void SetFlags(int32_t flags);
    // Limited to 0..1; moves the thumb and sizes the fill for the orientation.
    void SetValue(float value);
    float Value() const { return m_fValue; }

    CUI_Button* Thumb() const { return m_pThumb; }
    CUI_View* FillView() const { return m_pFillView; }
    ScrollBarButtonListener* ThumbListener() const { return m_pThumbListener; }

    int32_t m_nOrientation = kScrollHorizontal;
    // The fill's texture rectangle at value 1.
    UI_UV m_FillRect;
    int32_t m_bHasThumb = 0;
    int32_t m_bHasFill = 0;

private:
    void CreateThumb();
    void RemoveThumb();
    void CreateFill();
    void RemoveFill();
    void UpdateThumbDrag();
    // Places the thumb at whole pixels and refreshes its position and layout.
    void MoveThumb(float x, float y);

    CUI_View* m_pFillView = nullptr;
    CUI_Button* m_pThumb = nullptr;
    float m_fValue = 0.0f;
    ScrollBarButtonListener* m_pThumbListener = nullptr;  // one counted reference
};
