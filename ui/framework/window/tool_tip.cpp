#include "ui/framework/window/tool_tip.h"

namespace {

ITooltipPresenter* g_presenter = nullptr;

}  // namespace

void SetTooltipPresenter(ITooltipPresenter* presenter) {
    g_presenter = presenter;
}

void ShowItemTooltip(CToolTip* tip, int32_t shop, int32_t bag, int32_t slot, int32_t index,
                     int32_t kind, ITooltipLineWriter* writer) {
    if (tip != nullptr && g_presenter != nullptr) {
        g_presenter->ShowItem(*tip, shop, bag, slot, index, kind, writer);
    }
}

void ShowSkillTooltip(CUI_View* parent, CToolTip* tip) {
    if (tip != nullptr && g_presenter != nullptr) {
        g_presenter->ShowSkill(parent, *tip);
    }
}

void ShowSkillTooltipAtMouse(CToolTip* tip) {
    if (tip != nullptr && g_presenter != nullptr) {
        g_presenter->ShowSkillAtMouse(*tip);
    }
}
