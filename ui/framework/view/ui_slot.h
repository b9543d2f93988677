#pragma once
// CUI_Slot: a holder of at most one icon, fitted inside the slot's margins. A STATIC slot is a
// source icons are copied out of; a DYNAMIC one takes dropped icons, gives them up and swaps
// them. The accepted icon and item types are kept for the containers that judge drops.

#include <cstdint>
#include <vector>

#include "ui/framework/view/ui_view.h"

class CUI_Icon;

inline constexpr int32_t kSlotStatic = 1;
inline constexpr int32_t kSlotDynamic = 2;

class CUI_Slot : public CUI_View {
public:
    explicit CUI_Slot(const UI_RECT& area);
    ~CUI_Slot() override;

    // A filled slot adds nothing and returns its child count; anything but an icon is refused
    // with 0. Either way the caller keeps a view that was not added.
    int32_t AddChild(CUI_View* child, int32_t zOrder) override;
    void SetIconMargin(float left, float top, float right, float bottom);
    // Null when the slot is empty.
    CUI_Icon* GetIcon() const;

    uint32_t m_dwEnabledIconTypes = 0;
    int32_t m_nSlotType = kSlotStatic;
    std::vector<int32_t> m_EnabledItemTypes;
    UI_MARGIN m_IconMargin;

private:
    void FitIcon(CUI_View* icon);
};
