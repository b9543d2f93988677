/*
 * Turns the window's mouse, list and message-box events into calls on its owner,
 * CUI_InfiniteCompContainer, and holds no dungeon state itself. A view's tag carries the choice:
 * the entry row when one is selected, the variant when a reward is declined.
 */
#include "ui/quest/infinite_dungeon_listeners.h"

#include "ui/framework/view/ui_view.h"
#include "ui/quest/infinite_dungeon_container.h"

int32_t InfiniteEnterOkListener::OnClick(CUI_View* /*view*/) {
    m_pOwner->SendEnterRequest();
    return 1;
}

int32_t InfiniteEnterCancelListener::OnClick(CUI_View* /*view*/) {
    m_pOwner->CancelDialogs();
    return 1;
}

void InfiniteToolTipListener::OnMouseEnter(CUI_View* view) {
    m_pOwner->ShowEntryTooltip(view, true);
}

void InfiniteToolTipListener::OnMouseLeave(CUI_View* view) {
    m_pOwner->ShowEntryTooltip(view, false);
}

int32_t InfiniteToolTipListener::OnClick(CUI_View* view) {
    if (view != nullptr) {
        m_pOwner->SelectEntry(view->m_nTag);
    }
    return 1;
}

void InfiniteCompListValueChangeListener::OnChangeValue(CUI_View* /*view*/, int32_t index,
                                                        const char* /*name*/) {
    m_pOwner->OnRewardRowChanged(index);
}

int32_t InfiniteNextEnterOkListener::OnClick(CUI_View* /*view*/) {
    m_pOwner->AcceptReward();
    return 1;
}

int32_t InfiniteNextEnterOnlyExpListener::OnClick(CUI_View* view) {
    // A call without a view counts as variant 0.
    m_pOwner->DeclineReward(view != nullptr ? view->m_nTag : 0);
    return 1;
}

int32_t InfiniteOutOkListener::OnClick(CUI_View* /*view*/) {
    m_pOwner->LeaveDungeon();
    return 1;
}

void InfiniteNotCompConfirmOkListener::OnOk(CUI_View* /*view*/) {
    // m_pOwner is null once ForgetOwner has run; an OK after that does nothing.
    if (m_pOwner != nullptr) {
        m_pOwner->ConfirmDecline();
    }
}
