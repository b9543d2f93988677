/*
 * Coordinates a button, a text and a list box that are children of one view. ProcessInput lets the
 * children handle input first, then compares their state with what it noted before: a clicked
 * button toggles the list, and a changed row index copies the row's text and closes it. Visibility
 * of the list box is the open state; there is no separate flag.
 */
#include "ui/framework/view/ui_combo_box.h"

#include "app/render/cursor.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_list_box.h"
#include "ui/framework/view/ui_text_view.h"

namespace {

constexpr float kListHeight = 100.0f;

}  // namespace

CUI_ComboBox::CUI_ComboBox(const UI_RECT& area, const UI_UV& present)
    : CUI_View(area, present, nullptr) {
    m_nViewType = kViewComboBox;
    m_dwColor = 0xFF000000;
    const float w = area.width;
    const float h = area.height;

    // The button takes a square from the right end: a box of 120 by 20 gets a button at x = 100, a
    // text 100 wide and a list starting at y = 20.
    m_pButton = new CUI_Button(UI_RECT{w - h, 0.0f, h, h}, UI_UV{}, "ComboButton");
    AddChild(m_pButton, 0);

    m_pSelectedText = new CUI_TextView(UI_RECT{0.0f, 0.0f, w - h, h}, nullptr, UI_UV{});
    m_pSelectedText->SetName("SelectedText");
    // Centred vertically and cut to a whole pixel: a box height of 20 and a text height of 13 give
    // 3.5, stored as 3.
    m_pSelectedText->m_Area.y =
        static_cast<float>(static_cast<int32_t>(h / 2.0f - m_pSelectedText->m_Area.height / 2.0f));
    AddChild(m_pSelectedText, 0);

    m_pListBox = new CUI_ListBox(UI_RECT{0.0f, h, w, kListHeight});
    m_pListBox->SetName("ComboListBox");
    m_pListBox->m_bVisible = 0;
    m_pListBox->SetState(0);
    AddChild(m_pListBox, 0);
}

CUI_ComboBox::~CUI_ComboBox() = default;

void CUI_ComboBox::AddItem(const char* text, int32_t styleIndex) {
    m_pListBox->AddTextItem(text, nullptr, styleIndex);
    if (m_pListBox->ItemCount() == 1) {
        if (const auto* row = dynamic_cast<const CUI_TextView*>(m_pListBox->GetItem(0))) {
            m_pSelectedText->SetText(row->GetText());
        }
    }
}

// Tests the collision rectangle, offset by the absolute position, with both edges included.
bool CUI_ComboBox::MouseOverBox() const {
    const auto x = static_cast<float>(g_Cursor.m_nX);
    const auto y = static_cast<float>(g_Cursor.m_nY);
    const float left = m_Absolute.x + m_Collision.x;
    const float top = m_Absolute.y + m_Collision.y;
    return x >= left && x <= left + m_Collision.width && y >= top && y <= top + m_Collision.height;
}

void CUI_ComboBox::CloseList() {
    m_pListBox->m_bVisible = 0;
    m_pListBox->SetState(0);
    LayoutChanged();
}

int32_t CUI_ComboBox::ProcessInput(uint8_t reset) {
    UI_InputPassScope scope;
    // Noted before RunInput, since the list box may change its index during that call.
    const int32_t selected = m_pListBox->m_nSelectedIndex;
    if (RunInput(reset) == 0) {
        // With no input taken, an open list stays open while the cursor is over the box's
        // collision area.
        if (m_pListBox->m_bVisible != 0 && !MouseOverBox()) {
            CloseList();
        }
        return 0;
    }
    if (m_bEnabled == 0) {
        return 1;
    }
    if (m_pButton->m_nMouseState == kMouseClicked) {
        if (m_pListBox->m_bVisible != 0) {
            CloseList();
        } else {
            m_pListBox->m_bVisible = 1;
            LayoutChanged();
        }
        m_pListBox->SelectRow(m_pListBox->m_nSelectedIndex, 1);
    } else if (m_pListBox->m_nSelectedIndex != selected) {
        // A row that is not a text view leaves the shown text alone, but the list closes all the
        // same.
        if (const auto* row = dynamic_cast<const CUI_TextView*>(
                m_pListBox->GetItem(m_pListBox->m_nSelectedIndex))) {
            m_pSelectedText->SetText(row->GetText());
        }
        CloseList();
    }
    return 1;
}
