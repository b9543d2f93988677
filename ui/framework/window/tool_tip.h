#pragma once
// CToolTip: the state of one tooltip, embedded in every window and view icon that shows one,
// and the entry points that build and show the item and skill tooltips. The tooltip builders
// install themselves as the presenter; until one is installed the calls show nothing.

#include <cstdint>

class CUI_View;
class ITooltipLineWriter;

struct CToolTip {
    uint8_t m_bFirst = 1;  // skill tooltips: show the skill bonus list
    int32_t m_bShown = 0;  // 1 while a tooltip is being built
    uint8_t m_byItemType = 0;
    uint8_t m_byItemTypeId = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    uint16_t m_wSkillId = 0;
    uint8_t m_bySkillLevel = 0;
    uint8_t m_byNextLevel = 0;
    int32_t m_nStateLine = 0;
};

class ITooltipPresenter {
public:
    virtual ~ITooltipPresenter() = default;
    virtual void ShowItem(CToolTip& tip, int32_t shop, int32_t bag, int32_t slot, int32_t index,
                          int32_t kind, ITooltipLineWriter* writer) = 0;
    virtual void ShowSkill(CUI_View* parent, CToolTip& tip) = 0;
    virtual void ShowSkillAtMouse(CToolTip& tip) = 0;
};

// Null removes the presenter.
void SetTooltipPresenter(ITooltipPresenter* presenter);

// The tooltip of the item whose type and type id the record holds.
void ShowItemTooltip(CToolTip* tip, int32_t shop, int32_t bag, int32_t slot, int32_t index,
                     int32_t kind, ITooltipLineWriter* writer);
// The tooltip of the skill whose id and level the record holds, placed by the parent view.
void ShowSkillTooltip(CUI_View* parent, CToolTip* tip);
// The same tooltip next to the mouse.
void ShowSkillTooltipAtMouse(CToolTip* tip);
