/*
 * Moves a view by the distance the cursor travelled since the last event, then pushes it back
 * inside the screen. OnLeftDown must run first, since OnDrag measures from the position stored
 * there.
 */
#include "ui/framework/view/view_move_command.h"

#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "ui/framework/view/ui_view.h"

namespace {

// Keeps [position, position + size] inside [0, limit]; a view larger than the limit sits at
// limit - size.
float KeepInside(float position, float size, float limit) {
    // With a limit of 100, position 95 and size 10 give 90.
    if (position + size > limit) {
        return limit - size;
    }
    return position < 0.0f ? 0.0f : position;
}

}  // namespace

void ViewMoveCommand::OnLeftDown(CUI_View* /*view*/) {
    m_fLastX = static_cast<float>(g_Cursor.m_nX);
    m_fLastY = static_cast<float>(g_Cursor.m_nY);
}

void ViewMoveCommand::OnDrag(CUI_View* view) {
    if (view == nullptr) {
        return;
    }
    const auto mouseX = static_cast<float>(g_Cursor.m_nX);
    const auto mouseY = static_cast<float>(g_Cursor.m_nY);
    UI_RECT& area = view->m_Area;
    // The cast drops any fraction, so the view stays on whole pixels.
    area.x = static_cast<float>(static_cast<int32_t>(area.x + (mouseX - m_fLastX)));
    area.y = static_cast<float>(static_cast<int32_t>(area.y + (mouseY - m_fLastY)));
    CUI_View::LayoutChanged();
    view->UpdatePosition();
    view->UpdateLayout();
    // The cursor position is stored even when the edge holds the view back, so the view moves
    // again as soon as the mouse turns round.
    m_fLastX = mouseX;
    m_fLastY = mouseY;

    area.x = KeepInside(area.x, area.width, static_cast<float>(g_nScreenWidth));
    area.y = KeepInside(area.y, area.height, static_cast<float>(g_nScreenHeight));
    // The clamp changed the area after the first update, so the position has to be updated again.
    CUI_View::LayoutChanged();
    view->UpdatePosition();
}
