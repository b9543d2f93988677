/*
 * Presents the shared edit to the text drawing code through the view interface. Scrolling, texts
 * and field flags are read straight from the edit on each call, so the view holds no copy that
 * could go stale; the remaining answers are fixed.
 */
#include "app/input/ime_edit_view.h"

#include <algorithm>

#include "app/input/input.h"

void CIMEEditView::UpdateScrollOffset() {
    m_Edit.UpdateScrollOffset();
}

std::u16string CIMEEditView::GetVisibleText() {
    return m_Edit.GetVisibleText();
}

std::u16string CIMEEditView::GetVisibleComposition() {
    return m_Edit.GetCompositionText();
}

int32_t CIMEEditView::WidthLimit() const {
    return m_Edit.m_nWidthLimit;
}

bool CIMEEditView::IsMultiLine() const {
    return m_Edit.m_bMultiLine != 0;
}

bool CIMEEditView::CompositionWindow() const {
    return m_Edit.m_bCompositionWindow != 0;
}

std::vector<uint8_t> CIMEEditView::CompositionAttributes() const {
    return {};
}

size_t CIMEEditView::AttributeStart() const {
    return 0;
}

// An empty composition gives 0, as does one without Hangul.
uint16_t CIMEEditView::KeyboardLanguage() const {
    const std::u16string& composition = m_Edit.GetCompositionText();
    return std::any_of(composition.begin(), composition.end(), IsHangul) ? kLanguageKorean : 0;
}

bool CIMEEditView::GetCandidateList(ImeCandidateList&) const {
    return false;
}

bool CIMEEditView::VerticalCandidates() const {
    return false;
}

bool CIMEEditView::HighlightCandidates() const {
    return false;
}

IImeEditView* ActiveImeEditView() {
    // Built on the first call and bound by reference, so assigning a new value to m_IMEEdit shows
    // through the same view.
    static CIMEEditView view(g_Input.m_IMEEdit);
    return &view;
}
