#pragma once
// CUI_ListBox: a vertical list of row views (text rows or any views) in a clipped rectangle,
// with a highlight that follows the mouse, a highlight on the selected row, up and down buttons
// and a vertical scroll bar. The rows are children of one content view that moves up and down
// inside the box; scrolling changes only its vertical position. A clicked row is reported to
// the value listener with its index and name.

#include <cstdint>
#include <vector>

#include "platform/gfx/types.h"
#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_view.h"

class CUI_Button;
class CUI_ListBox;
class CUI_ScrollBar;

// Sides of the buttons and the scroll bar.
inline constexpr int32_t kListBarLeft = 1;
inline constexpr int32_t kListBarRight = 2;

// Drag state of the content view: scrolls the rows with the mouse while it is held on them.
class CUI_ListBoxItemPacketListener : public CUI_MouseEventListener {
public:
    explicit CUI_ListBoxItemPacketListener(CUI_ListBox* box) : m_pListBox(box) {}

    void OnLeftDown(CUI_View* view) override;
    int32_t OnClick(CUI_View* view) override;

    CUI_View* m_pTarget = nullptr;
    CUI_ListBox* m_pListBox;  // cleared when the box goes
    float m_fPressX = 0.0f;
    float m_fPressY = 0.0f;
    int32_t m_bDragging = 0;
};

class CUI_ListBox : public CUI_View {
public:
    explicit CUI_ListBox(const UI_RECT& area);
    ~CUI_ListBox() override;

    int32_t ProcessInput(uint8_t reset) override;
    // The rows clipped to the box.
    void Draw(CUI_Renderer* renderer, float depth) override;
    // Places the parts for the bar side and sizes the bar and the highlights.
    void UpdateTransform() override;
    // Selects a row (index outside the rows: nothing), scrolled to the top of the box first
    // when scrollTo is 1.
    virtual void SelectRow(int32_t index, uint8_t scrollTo);
    // Rows with an edge strictly inside the box are shown, the others hidden.
    virtual void UpdateRowVisibility();

    // Appends a row (owned from then on); a null name keeps the row's own. False when the view
    // cannot be taken (null, or already in a tree).
    bool AddItem(CUI_View* view, const char* name);
    // Appends a text row of height 20 in a text style (-1 none).
    bool AddTextItem(const char* text, const char* name, int32_t styleIndex);
    void ClearItems();
    // Null for an index outside the rows.
    CUI_View* GetItem(int32_t index) const;
    int32_t ItemCount() const { return static_cast<int32_t>(m_Rows.size()); }
    // Moves the buttons, the bar, the content and the background to a side (1 left, 2 right);
    // any other side moves nothing but is stored.
    void ApplySide(int32_t side);
    // The listener told of clicked rows; null for none.
    void SetValueListener(CUI_ListTypeChangeValueListener* listener);

    CUI_View* Content() const { return m_pContent; }
    CUI_View* SelectionView() const { return m_pSelectionView; }
    CUI_View* HoverView() const { return m_pHoverView; }
    CUI_View* Background() const { return m_pBackground; }
    CUI_Button* UpButton() const { return m_pUpButton; }
    CUI_Button* DownButton() const { return m_pDownButton; }
    CUI_ScrollBar* ScrollBar() const { return m_pScrollBar; }
    CUI_ListBoxItemPacketListener* DragListener() const { return m_pDragListener; }
    CUI_ListTypeChangeValueListener* ValueListener() const { return m_pValueListener; }
    const plat::gfx::Rect& ClipRect() const { return m_ClipRect; }

    int32_t m_nSelectedIndex = -1;
    float m_fButtonWidth = 17.0f;
    float m_fButtonHeight = 17.0f;
    float m_fScrollRange = 0.0f;
    float m_fRowStep = 0.0f;
    int32_t m_nScrollBarSide = kListBarRight;

private:
    friend class CUI_ListBoxItemPacketListener;

    void UpdateScrollMetrics();
    // Puts a highlight over a row and shows it.
    void PlaceHighlight(CUI_View* highlight, const CUI_View* row);
    // Moves the content to y (whole pixels) and the bar to match.
    void ScrollContentTo(float y);
    void ScrollBy(float step);
    void UpdateDrag();
    bool ContentTallerThanBox() const;
    bool MouseInClip(bool edgesInside) const;

    std::vector<CUI_View*> m_Rows;  // owned by the content view
    CUI_View* m_pSelectionView = nullptr;
    CUI_View* m_pHoverView = nullptr;
    CUI_View* m_pBackground = nullptr;
    CUI_ScrollBar* m_pScrollBar = nullptr;
    CUI_Button* m_pUpButton = nullptr;
    CUI_Button* m_pDownButton = nullptr;
    CUI_View* m_pContent = nullptr;
    CUI_ListTypeChangeValueListener* m_pValueListener = nullptr;
    plat::gfx::Rect m_ClipRect;
    // Created with the box and never attached: holding the rows does not scroll them.
    CUI_ListBoxItemPacketListener* m_pDragListener = nullptr;
};
