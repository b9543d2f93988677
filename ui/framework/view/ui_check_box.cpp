/*
 * Joins a mark view to an on/off value. A click reaches the box's own mouse listener, which calls
 * SetChecked; that stores the value, shows or hides the mark and then notifies the value listener.
 * Code that calls SetChecked directly takes the same path, so it triggers the same notification.
 */
#include "ui/framework/view/ui_check_box.h"

#include "ui/framework/view/ui_view_layout.h"

int32_t CUI_CheckBoxMouseListener_Base::OnClick(CUI_View* /*view*/) {
    if (m_pCheckBox != nullptr) {
        m_pCheckBox->SetChecked(m_pCheckBox->IsChecked() != 0 ? 0 : 1);
    }
    return 1;
}

CUI_CheckBox::CUI_CheckBox(const UI_RECT& area, const UI_UV& present, const char* markDirectory,
                           const char* markFile)
    : CUI_View(area, present, nullptr) {
    m_nViewType = kViewCheckBox;
    const UI_RECT markArea{0.0f, 0.0f, area.width, area.height};
    if (markDirectory != nullptr && markFile != nullptr) {
        m_pMark = new CUI_View(markDirectory, markFile, markArea, UI_UV{}, nullptr);
    } else {
        m_pMark = new CUI_View(markArea, UI_UV{}, nullptr);
    }
    m_pMark->m_bVisible = 0;
    m_pMark->SetState(0);
    // Clicks go through the mark to the box, or a checked box could not be unchecked.
    m_pMark->m_bTakesInput = 0;
    AddChild(m_pMark, 0);
    // The mark stays centred in the box whatever size the script gives it.
    auto* layout = new CUI_ViewLayout(m_pMark);
    layout->AddModeRule(kLayoutAlignWidthCenter, kLayoutFraction, 0.5f);
    layout->AddModeRule(kLayoutAlignHeightCenter, kLayoutFraction, 0.5f);
    m_pMark->SetLayout(layout);
    // The box keeps this pointer besides handing the listener to the view, so the destructor can
    // clear the back pointer and release it.
    m_pOwnListener = new CUI_CheckBoxMouseListener_Base(this);
    SetMouseListener(m_pOwnListener);
}

CUI_CheckBox::~CUI_CheckBox() {
    m_pOwnListener->m_pCheckBox = nullptr;  // another holder may keep it
    m_pOwnListener->Release();
    SetValueListener(nullptr);
}

void CUI_CheckBox::Draw(CUI_Renderer* renderer, float depth) {
    if (m_bVisible == 0 || renderer == nullptr) {
        return;
    }
    for (const auto& [z, group] : ChildrenByZ()) {
        for (CUI_View* child : group) {
            child->Draw(renderer, depth);
        }
    }
}

// The new listener is referenced before the old one is released, so passing the current listener
// again cannot drop its last reference. Null just detaches.
void CUI_CheckBox::SetValueListener(CUI_CheckBoxValueListener* listener) {
    if (listener != nullptr) {
        listener->AddRef();
    }
    if (m_pValueListener != nullptr) {
        m_pValueListener->Release();
    }
    m_pValueListener = listener;
}

void CUI_CheckBox::SetChecked(int32_t value) {
    // Values are compared as they are, so going from 1 to 2 counts as a change and notifies again.
    if (value == m_bOn) {
        return;
    }
    m_bOn = value;
    if (value != 0) {
        m_pMark->m_bVisible = 1;
    } else {
        m_pMark->m_bVisible = 0;
        m_pMark->SetState(0);
    }
    LayoutChanged();
    if (m_pValueListener != nullptr) {
        // The value is already stored, so the callback sees it through IsChecked. The hold keeps
        // the listener alive if the callback replaces or removes it.
        ListenerHold hold(m_pValueListener);
        m_pValueListener->OnCheckChanged(this, value);
    }
}
