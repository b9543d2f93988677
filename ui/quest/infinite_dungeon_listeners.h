#pragma once
// The listeners of the infinite dungeon's window: its buttons, the entry rows of the enter
// dialog, the reward list and the OK of the shared message box after declining a reward. Each
// holds a pointer back to the window, which outlives the views they are attached to.

#include <cstdint>

#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_message_box.h"

class CUI_InfiniteCompContainer;

class InfiniteDungeonListener : public CUI_MouseEventListener {
public:
    explicit InfiniteDungeonListener(CUI_InfiniteCompContainer* owner) : m_pOwner(owner) {}

protected:
    CUI_InfiniteCompContainer* m_pOwner;
};

// "Enter_Ok_Btn".
class InfiniteEnterOkListener : public InfiniteDungeonListener {
public:
    using InfiniteDungeonListener::InfiniteDungeonListener;
    int32_t OnClick(CUI_View* view) override;
};

// "Enter_Cancel_Btn" and "Confirm_Cancel_Btn".
class InfiniteEnterCancelListener : public InfiniteDungeonListener {
public:
    using InfiniteDungeonListener::InfiniteDungeonListener;
    int32_t OnClick(CUI_View* view) override;
};

// Each entry row: its tooltip under the mouse, the entry selected by a click.
class InfiniteToolTipListener : public InfiniteDungeonListener {
public:
    using InfiniteDungeonListener::InfiniteDungeonListener;
    void OnMouseEnter(CUI_View* view) override;
    void OnMouseLeave(CUI_View* view) override;
    int32_t OnClick(CUI_View* view) override;
};

// "Comp_Listbox".
class InfiniteCompListValueChangeListener : public CUI_ListTypeChangeValueListener {
public:
    explicit InfiniteCompListValueChangeListener(CUI_InfiniteCompContainer* owner)
        : m_pOwner(owner) {}
    void OnChangeValue(CUI_View* view, int32_t index, const char* name) override;

private:
    CUI_InfiniteCompContainer* m_pOwner;
};

// "Comp_Ok_Btn".
class InfiniteNextEnterOkListener : public InfiniteDungeonListener {
public:
    using InfiniteDungeonListener::InfiniteDungeonListener;
    int32_t OnClick(CUI_View* view) override;
};

// "Comp_Cancel_Btn": the button's tag carries the reward-choice variant.
class InfiniteNextEnterOnlyExpListener : public InfiniteDungeonListener {
public:
    using InfiniteDungeonListener::InfiniteDungeonListener;
    int32_t OnClick(CUI_View* view) override;
};

// "Out_Ok_Btn".
class InfiniteOutOkListener : public InfiniteDungeonListener {
public:
    using InfiniteDungeonListener::InfiniteDungeonListener;
    int32_t OnClick(CUI_View* view) override;
};

// The OK of the shared message box that asks to leave without the reward.
class InfiniteNotCompConfirmOkListener : public CUI_MessageOkListener {
public:
    InfiniteNotCompConfirmOkListener(CUI_MessageBox* box, CUI_InfiniteCompContainer* owner)
        : CUI_MessageOkListener(box), m_pOwner(owner) {}
    void OnOk(CUI_View* view) override;
    // The window is going away while the message box may still hold this listener.
    void ForgetOwner() { m_pOwner = nullptr; }

private:
    CUI_InfiniteCompContainer* m_pOwner;
};
