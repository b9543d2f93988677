/*
 * Keeps a single icon child sized to the slot's area less its margins: both adding an icon and
 * changing the margins go through FitIcon.
 */
#include "ui/framework/view/ui_slot.h"

#include "ui/framework/view/ui_icon.h"

CUI_Slot::CUI_Slot(const UI_RECT& area) : CUI_View(area, UI_UV{}, nullptr) {
    m_nViewType = kViewSlot;
    m_bVisible = 1;
}

CUI_Slot::~CUI_Slot() = default;

int32_t CUI_Slot::AddChild(CUI_View* child, int32_t zOrder) {
    if (!Children().empty()) {
        return static_cast<int32_t>(Children().size());
    }
    if (dynamic_cast<CUI_Icon*>(child) == nullptr) {
        return 0;
    }
    // Fitted first, so that the base class lays the icon out with its final place and size.
    FitIcon(child);
    return CUI_View::AddChild(child, zOrder);
}

void CUI_Slot::SetIconMargin(float left, float top, float right, float bottom) {
    m_IconMargin = {left, top, right, bottom};
    if (CUI_Icon* icon = GetIcon()) {
        FitIcon(icon);
    }
}

CUI_Icon* CUI_Slot::GetIcon() const {
    return Children().empty() ? nullptr : dynamic_cast<CUI_Icon*>(Children().front().get());
}

void CUI_Slot::FitIcon(CUI_View* icon) {
    const UI_MARGIN& m = m_IconMargin;
    // Whole pixels for the place, the exact margins for the size.
    icon->m_Area.x = static_cast<float>(static_cast<int>(m.left));
    icon->m_Area.y = static_cast<float>(static_cast<int>(m.top));
    icon->UpdatePosition();
    icon->UpdateLayout();
    const float width = m_Area.width - (m.right + m.left);
    const float height = m_Area.height - (m.bottom + m.top);
    // SetSize truncates to whole pixels, while the collision rectangle keeps the fraction. It is
    // written after SetSize, which may overwrite it: a 40-wide slot with side margins of 2.25
    // gives an icon 35 wide and a collision width of 35.5.
    icon->SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height), 1);
    icon->m_Collision = {0.0f, 0.0f, width, height};
}
