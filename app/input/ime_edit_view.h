#pragma once
// The shared edit state as the render device's text drawing sees the active edit field
// (IImeEditView, app/render/text_host.h). Every edit field types into the one CIMEEdit of the
// input object, and the field that has the keyboard draws it, so this view is the active edit.
//
// The platform's input method reports the composition and its cursor, but no clause attributes,
// candidate list or keyboard layout: the composition counts as Korean input when it holds Hangul
// (as the edit's own scroll rule does), no character is marked as the clause being converted,
// and no candidate list is open.

#include "app/input/ime_edit.h"
#include "app/render/text_host.h"

class CIMEEditView final : public IImeEditView {
public:
    explicit CIMEEditView(CIMEEdit& edit) : m_Edit(edit) {}

    void UpdateScrollOffset() override;
    std::u16string GetVisibleText() override;
    std::u16string GetVisibleComposition() override;
    int32_t WidthLimit() const override;
    bool IsMultiLine() const override;
    bool CompositionWindow() const override;
    std::vector<uint8_t> CompositionAttributes() const override;
    size_t AttributeStart() const override;
    uint16_t KeyboardLanguage() const override;
    bool GetCandidateList(ImeCandidateList& out) const override;
    bool VerticalCandidates() const override;
    bool HighlightCandidates() const override;

private:
    CIMEEdit& m_Edit;
};

// The view of the input object's edit (g_Input.m_IMEEdit).
IImeEditView* ActiveImeEditView();
