/*
 * Stacks rows in a content view and scrolls by moving that view up behind a clip rectangle.
 * AddItem and ClearItems change m_Rows and call UpdateScrollMetrics, which derives the scroll
 * range and row step. The thumb, the two buttons, a drag and SelectRow each turn into a new y for
 * the content, after which UpdateRowVisibility hides the rows outside the box. ProcessInput
 * decides which of these acts in a pass, and the drag listener keeps the press point that
 * UpdateDrag measures from.
 */
#include "ui/framework/view/ui_list_box.h"

#include <algorithm>
#include <cmath>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_scroll_bar.h"
#include "ui/framework/view/ui_text_view.h"

namespace {

// Rows take z-orders from this one down, so an earlier row draws over a later one.
constexpr int32_t kFirstRowZ = 500;
constexpr float kRowHeight = 20.0f;

// Cuts towards zero, 10.7 to 10 and -10.7 to -10, to keep views on whole pixels.
float Whole(float v) {
    return static_cast<float>(static_cast<int32_t>(v));
}

// A highlight: hidden, unselected and transparent to the mouse.
CUI_View* MakeHighlight(float width) {
    auto* view = new CUI_View(UI_RECT{0.0f, 0.0f, width, 0.0f}, UI_UV{}, nullptr);
    view->m_bVisible = 0;
    view->m_bTakesInput = 0;
    return view;
}

// The coordinates are relative to the parent. The position is refreshed at once, so code that
// follows does not work with the old one.
void MoveTo(CUI_View* view, float x, float y) {
    view->m_Area.x = Whole(x);
    view->m_Area.y = Whole(y);
    CUI_View::LayoutChanged();
    view->UpdatePosition();
}

void Hide(CUI_View* view) {
    view->SetState(0);
    view->m_bVisible = 0;
}

}  // namespace

// Remembers where the press began. UpdateDrag moves this point along with the mouse, so it holds
// the last handled position during a drag.
void CUI_ListBoxItemPacketListener::OnLeftDown(CUI_View* view) {
    m_fPressX = static_cast<float>(g_Cursor.m_nX);
    m_fPressY = static_cast<float>(g_Cursor.m_nY);
    m_pTarget = view;
    m_bDragging = 1;
}

int32_t CUI_ListBoxItemPacketListener::OnClick(CUI_View* /*view*/) {
    m_bDragging = 0;
    m_pTarget = nullptr;
    return 1;
}

CUI_ListBox::CUI_ListBox(const UI_RECT& area) : CUI_View(area, UI_UV{}, nullptr) {
    m_nViewType = kViewListBox;
    m_dwColor = 0xFFFFFFFF;
    m_bEmpty = 1;
    const float w = area.width;
    const float h = area.height;
    const float bw = m_fButtonWidth;

    m_pContent = new CUI_View(UI_RECT{bw + 1.0f, 0.0f, w - bw, h}, UI_UV{}, nullptr);
    m_pContent->m_bEmpty = 1;
    AddChild(m_pContent, 2);
    m_pSelectionView = MakeHighlight(w - bw);
    m_pContent->AddChild(m_pSelectionView, 2);
    m_pHoverView = MakeHighlight(w - bw);
    m_pContent->AddChild(m_pHoverView, 1);
    m_pUpButton = new CUI_Button(UI_RECT{w - bw - 1.0f, 0.0f, bw, m_fButtonHeight});
    AddChild(m_pUpButton, 1);
    m_pDownButton = new CUI_Button(UI_RECT{w - bw - 1.0f, h - bw, bw, m_fButtonHeight});
    AddChild(m_pDownButton, 1);
    m_pScrollBar = new CUI_ScrollBar(UI_RECT{w - bw, bw, bw, h - 2.0f * bw},
                                     kScrollVertical | kScrollBarThumb);
    AddChild(m_pScrollBar, 1);
    m_pBackground = new CUI_View(UI_RECT{0.0f, 0.0f, w - bw, h}, UI_UV{}, nullptr);
    AddChild(m_pBackground, 0);
    // An empty list has nothing to scroll, so the thumb starts as long as the bar.
    if (CUI_Button* thumb = m_pScrollBar->Thumb()) {
        thumb->SetSize(static_cast<int32_t>(m_pScrollBar->m_Area.width),
                       static_cast<int32_t>(m_pScrollBar->m_Area.height), 0);
    }
    // A first value from the area given; ProcessInput replaces it with one based on the absolute
    // position.
    m_ClipRect = {static_cast<int32_t>(area.x), static_cast<int32_t>(area.y),
                  static_cast<int32_t>(area.x + w), static_cast<int32_t>(area.y + h)};
    // Needs the content, highlights and scroll bar made above. The drag listener does not exist
    // yet, which is why ClearItems tests that pointer.
    ClearItems();
    m_pDragListener = new CUI_ListBoxItemPacketListener(this);
}

// The listener is reference-counted and may outlive the box, so its pointers back are cleared
// before the release.
CUI_ListBox::~CUI_ListBox() {
    SetValueListener(nullptr);
    if (m_pDragListener != nullptr) {
        m_pDragListener->m_pListBox = nullptr;
        m_pDragListener->m_pTarget = nullptr;
        m_pDragListener->Release();
        m_pDragListener = nullptr;
    }
}

// The new listener is referenced before the old one is released, so setting the same listener
// again cannot drop its last reference.
void CUI_ListBox::SetValueListener(CUI_ListTypeChangeValueListener* listener) {
    if (listener != nullptr) {
        listener->AddRef();
    }
    if (m_pValueListener != nullptr) {
        m_pValueListener->Release();
    }
    m_pValueListener = listener;
}

// Takes over the view on success. On false the caller still owns it, as AddTextItem shows by
// deleting its row. A view that already has a parent is refused.
bool CUI_ListBox::AddItem(CUI_View* view, const char* name) {
    if (view == nullptr || view->m_pParent != nullptr) {
        return false;
    }
    view->m_Area.x = Whole(view->m_Area.x);
    // The content is as tall as the rows so far, so its height is the next free place: after two
    // rows of 20 the third goes to y 40, with z-order 498.
    view->m_Area.y = Whole(m_pContent->m_Area.height);
    view->UpdatePosition();
    view->UpdateLayout();
    if (name != nullptr && (view->Name() == nullptr || *view->Name() != name)) {
        view->SetName(name);
    }
    const int32_t z = kFirstRowZ - static_cast<int32_t>(m_Rows.size());
    if (m_pContent->AddChild(view, z) == 0) {
        return false;
    }
    m_Rows.push_back(view);
    UpdateScrollMetrics();
    view->ProcessInput(0);
    return true;
}

bool CUI_ListBox::AddTextItem(const char* text, const char* name, int32_t styleIndex) {
    auto* row = new CUI_TextView(UI_RECT{0.0f, m_pContent->m_Area.height,
                                         m_Area.width - m_pUpButton->m_Area.width, kRowHeight},
                                 nullptr, UI_UV{});
    row->m_bTakesInput = 1;
    row->SetTextStyle(styleIndex);
    row->SetName(name);
    row->SetText(text);
    if (!AddItem(row, name)) {
        delete row;
        return false;
    }
    return true;
}

// The list is emptied before the rows are removed, so code that runs during a removal finds no row
// that is about to go. The drag target may be one of them and is dropped too.
void CUI_ListBox::ClearItems() {
    const std::vector<CUI_View*> rows = std::move(m_Rows);
    m_Rows.clear();
    for (CUI_View* row : rows) {
        m_pContent->RemoveChild(row, 1);
    }
    if (m_pDragListener != nullptr) {
        m_pDragListener->m_pTarget = nullptr;
        m_pDragListener->m_bDragging = 0;
    }
    m_fRowStep = 0.0f;
    m_nSelectedIndex = -1;
    Hide(m_pSelectionView);
    Hide(m_pHoverView);
    UpdateScrollMetrics();
    MoveTo(m_pContent, m_pContent->m_Area.x, 0.0f);
    m_pScrollBar->SetValue(0.0f);
}

CUI_View* CUI_ListBox::GetItem(int32_t index) const {
    if (index < 0 || index >= ItemCount()) {
        return nullptr;
    }
    return m_Rows[static_cast<size_t>(index)];
}

// The range lets the last row scroll up to the top of the box. Ten rows of 20 give a sum of 200, a
// range of 200 - 20 = 180 and a step of 20.
void CUI_ListBox::UpdateScrollMetrics() {
    float sum = 0.0f;
    for (const CUI_View* row : m_Rows) {
        sum += row->m_Area.height;
    }
    if (m_Rows.empty()) {
        m_fScrollRange = 0.0f;
        m_fRowStep = 0.0f;
    } else {
        m_fScrollRange = sum - m_Rows.back()->m_Area.height;
        m_fRowStep = sum / static_cast<float>(m_Rows.size());
    }
    m_pContent->SetSize(static_cast<int32_t>(m_pContent->m_Area.width), static_cast<int32_t>(sum),
                        1);
    // The thumb's share of the bar is the share of the rows that fits: a box of 100 over rows of
    // 200 gives half the bar. The cap at 1 covers lists shorter than the box, and an empty list
    // avoids the division.
    const float shown = sum > 0.0f ? std::min(1.0f, m_Area.height / sum) : 1.0f;
    const float length = m_pScrollBar->m_Area.height * shown;
    if (CUI_Button* thumb = m_pScrollBar->Thumb(); thumb != nullptr && length > 0.0f) {
        thumb->SetSize(static_cast<int32_t>(m_pScrollBar->m_Area.width),
                       static_cast<int32_t>(length), 0);
    }
}

// The highlight is a sibling of the rows inside the content, so it uses the row's own y and
// scrolls along with it.
void CUI_ListBox::PlaceHighlight(CUI_View* highlight, const CUI_View* row) {
    MoveTo(highlight, 0.0f, row->m_Area.y);
    highlight->UpdateLayout();
    highlight->SetSize(static_cast<int32_t>(m_Area.width - 17.0f),
                       static_cast<int32_t>(row->m_Area.height), 1);
    highlight->m_bVisible = 1;
}

// Selects from code, without calling the value listener; an index out of range changes nothing.
// With scrollTo 1 the row goes to the top of the box: among ten rows of 20, index 3 lies at y 60,
// so the content moves to -60 and the bar to 60 / 180, about 0.33.
void CUI_ListBox::SelectRow(int32_t index, uint8_t scrollTo) {
    CUI_View* row = GetItem(index);
    if (row == nullptr) {
        return;
    }
    if (scrollTo == 1) {
        const float y = row->m_Area.y;
        MoveTo(m_pContent, m_pContent->m_Area.x, -y);
        // One row leaves nothing to scroll: the bar stays at the start.
        m_pScrollBar->SetValue(m_fScrollRange != 0.0f ? std::fabs(y) / m_fScrollRange : 0.0f);
        m_pContent->ProcessInput(0);
        UpdateRowVisibility();
    }
    m_nSelectedIndex = index;
    PlaceHighlight(m_pSelectionView, row);
}

// To be called after each move of the content. The content's pass comes first because the loop
// compares absolute positions.
void CUI_ListBox::UpdateRowVisibility() {
    m_pContent->ProcessInput(1);
    const float top = m_Absolute.y;
    const float bottom = top + m_Area.height;
    for (CUI_View* row : m_Rows) {
        const float rowTop = row->m_Absolute.y;
        const float rowBottom = rowTop + row->m_Area.height;
        // One edge strictly inside the box is enough, so a row cut by the border stays visible and
        // is clipped when drawn. In a box from 100 to 200, a row from 100 to 120 shows through its
        // lower edge, and one from 80 to 100 is hidden.
        const bool shown =
            (rowTop > top && rowTop < bottom) || (rowBottom > top && rowBottom < bottom);
        if (shown) {
            row->m_bVisible = 1;
        } else {
            Hide(row);
        }
    }
    LayoutChanged();
}

// Either side also puts the content at y 0, the top of the list. Any other value moves nothing but
// is still stored.
void CUI_ListBox::ApplySide(int32_t side) {
    const float bw = m_fButtonWidth;
    const float w = m_Area.width;
    const float h = m_Area.height;
    if (side == kListBarLeft) {
        MoveTo(m_pContent, bw, 0.0f);
        MoveTo(m_pUpButton, 0.0f, 0.0f);
        MoveTo(m_pDownButton, 0.0f, h - bw);
        MoveTo(m_pScrollBar, 0.0f, bw);
        MoveTo(m_pBackground, bw, 0.0f);
    } else if (side == kListBarRight) {
        MoveTo(m_pContent, 0.0f, 0.0f);
        MoveTo(m_pUpButton, w - bw, 0.0f);
        MoveTo(m_pDownButton, w - bw, h - bw);
        MoveTo(m_pScrollBar, w - bw, bw);
        MoveTo(m_pBackground, 0.0f, 0.0f);
    }
    m_nScrollBarSide = side;
}

void CUI_ListBox::UpdateTransform() {
    ApplySide(m_nScrollBarSide);
    // Must follow ApplySide, since the bar's length is taken from the down button's new position.
    m_pScrollBar->SetSize(
        static_cast<int32_t>(m_pUpButton->m_Area.width),
        static_cast<int32_t>(m_pDownButton->m_Area.y - m_pUpButton->m_Area.height), 0);
    const auto highlightWidth = static_cast<int32_t>(m_Area.width - m_pUpButton->m_Area.width);
    // The height stays 0 until PlaceHighlight fits the highlight to a row.
    m_pSelectionView->SetSize(highlightWidth, 0, 0);
    m_pHoverView->SetSize(highlightWidth, 0, 0);
    CUI_View::UpdateTransform();
}

// Without a device the scissor calls are skipped, but the base draw still runs.
void CUI_ListBox::Draw(CUI_Renderer* renderer, float depth) {
    if (m_bVisible == 0 || renderer == nullptr) {
        return;
    }
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device != nullptr) {
        device->SetRenderState(plat::gfx::RenderState::ScissorTestEnable, true);
        device->SetScissorRect(m_ClipRect);
    }
    CUI_View::Draw(renderer, depth);
    if (device != nullptr) {
        device->SetRenderState(plat::gfx::RenderState::ScissorTestEnable, false);
    }
}

bool CUI_ListBox::MouseInClip(bool edgesInside) const {
    const int32_t x = g_Cursor.m_nX;
    const int32_t y = g_Cursor.m_nY;
    const plat::gfx::Rect& r = m_ClipRect;
    if (edgesInside) {
        return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    }
    return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

bool CUI_ListBox::ContentTallerThanBox() const {
    return m_pContent->m_Area.height > m_Area.height;
}

// Expects y between -m_fScrollRange and 0, which the callers ensure by clamping. The bar's value
// is the scrolled share: y -90 in a range of 180 gives 0.5.
void CUI_ListBox::ScrollContentTo(float y) {
    MoveTo(m_pContent, m_pContent->m_Area.x, y);
    // A single row gives a range of 0: the bar stays at the start instead of taking 0 / 0.
    m_pScrollBar->SetValue(m_fScrollRange != 0.0f ? std::fabs(y) / m_fScrollRange : 0.0f);
    UpdateRowVisibility();
}

// A positive step moves the content down, towards the first row. Just the end being approached
// needs a clamp: from -10 a step of 20 stops at 0, and with a range of 180 a step of -20 from -170
// stops at -180.
void CUI_ListBox::ScrollBy(float step) {
    if (!ContentTallerThanBox()) {
        return;
    }
    const float y = m_pContent->m_Area.y + step;
    ScrollContentTo(step > 0.0f ? std::min(y, 0.0f) : std::max(y, -m_fScrollRange));
}

void CUI_ListBox::UpdateDrag() {
    CUI_ListBoxItemPacketListener& drag = *m_pDragListener;
    if (drag.m_bDragging == 0 || drag.m_pTarget == nullptr) {
        return;
    }
    // Ends a drag whose button came up away from the row, where no click arrives to end it.
    if (drag.m_pTarget->m_nMouseState == kMouseIdle && g_Input.m_nLButton == kButtonReleased) {
        drag.m_bDragging = 0;
        return;
    }
    if (!ContentTallerThanBox()) {
        return;
    }
    const auto mouseY = static_cast<float>(g_Cursor.m_nY);
    const float dy = mouseY - drag.m_fPressY;
    float y = m_pContent->m_Area.y + dy;
    if (dy < 0.0f) {
        y = std::max(y, -m_fScrollRange);
    } else if (dy > 0.0f) {
        y = std::min(y, 0.0f);
    }
    // The press point then moves to the mouse, so the next dy covers just the new movement:
    // pressed at 150 and now at 140, the content goes up 10 and the next pass measures from 140.
    ScrollContentTo(y);
    drag.m_fPressX = static_cast<float>(g_Cursor.m_nX);
    drag.m_fPressY = mouseY;
}

int32_t CUI_ListBox::ProcessInput(uint8_t reset) {
    UI_InputPassScope scope;
    // The clip rectangle of this frame's position.
    UpdateLayout();
    UpdateAbsolute();
    const auto left = static_cast<int32_t>(m_Absolute.x);
    const auto top = static_cast<int32_t>(m_Absolute.y);
    m_ClipRect = {left, top, static_cast<int32_t>(static_cast<float>(left) + m_Area.width),
                  static_cast<int32_t>(static_cast<float>(top) + m_Area.height)};

    // With the mouse outside the box the children get a reset pass, so rows beyond the border do
    // not react to it.
    const int32_t taken = RunInput(MouseInClip(true) ? reset : 1);

    // Tested before the mouse position, so a thumb being dragged keeps scrolling when the mouse
    // leaves the box.
    const CUI_Button* thumb = m_pScrollBar->Thumb();
    if (thumb != nullptr &&
        (thumb->m_nMouseState == kMouseLeftDown || thumb->m_nMouseState == kMouseHeld)) {
        MoveTo(m_pContent, m_pContent->m_Area.x, -m_fScrollRange * m_pScrollBar->Value());
        UpdateRowVisibility();
        return 1;
    }
    if (taken != 1 || !MouseInClip(false)) {
        return 0;
    }
    // A press on the content counts as a drag and ends the pass here, ahead of the buttons and the
    // row clicks.
    const int32_t contentState = m_pContent->m_nMouseState;
    if (contentState == kMouseLeftDown || contentState == kMouseHeld) {
        UpdateDrag();
        return 1;
    }
    if (m_pUpButton->m_nMouseState == kMouseClicked) {
        ScrollBy(m_fRowStep);
        return 1;
    }
    if (m_pDownButton->m_nMouseState == kMouseClicked) {
        ScrollBy(-m_fRowStep);
        return 1;
    }

    bool hovered = false;
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        CUI_View* row = m_Rows[i];
        if (row->m_bVisible == 0) {
            continue;
        }
        if (row->m_nMouseState == kMouseClicked) {
            // The selection is updated before the listener is called, so the listener already
            // finds the new index.
            m_nSelectedIndex = static_cast<int32_t>(i);
            PlaceHighlight(m_pSelectionView, row);
            if (m_pValueListener != nullptr) {
                // The callback may set another listener, which releases this one; the hold keeps
                // it alive until the call returns.
                ListenerHold hold(m_pValueListener);
                const std::string* name = row->Name();
                m_pValueListener->OnChangeValue(this, static_cast<int32_t>(i),
                                                name != nullptr ? name->c_str() : nullptr);
                LayoutChanged();
                // The row may have been deleted by now, so its pointer is compared but not
                // followed.
                if (i >= m_Rows.size() || m_Rows[i] != row) {
                    return 1;  // the listener changed the rows
                }
            }
        } else if (row->m_nMouseState == kMouseOver) {
            PlaceHighlight(m_pHoverView, row);
            hovered = true;
        }
    }
    // Hidden in any pass that gets this far without a hovered row, so the highlight does not
    // linger on the last one.
    if (!hovered) {
        Hide(m_pHoverView);
    }
    return 1;
}
