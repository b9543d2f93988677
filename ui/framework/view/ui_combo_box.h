#pragma once
// CUI_ComboBox: a text showing the chosen row and a button that opens a list box of rows below
// the box. Choosing a row shows its text and closes the list; a click anywhere else closes it
// unchanged.

#include <cstdint>

#include "ui/framework/view/ui_view.h"

class CUI_Button;
class CUI_ListBox;
class CUI_TextView;

class CUI_ComboBox : public CUI_View {
public:
    // The button "ComboButton" square on the right, the text "SelectedText" on the left and the
    // hidden list "ComboListBox" of height 100 below the box.
    CUI_ComboBox(const UI_RECT& area, const UI_UV& present = UI_UV{});
    ~CUI_ComboBox() override;

    int32_t ProcessInput(uint8_t reset) override;

    // Adds a text row in a text style (-1 none); the first row shows as chosen at once.
    void AddItem(const char* text, int32_t styleIndex = -1);

    CUI_Button* Button() const { return m_pButton; }
    CUI_TextView* SelectedText() const { return m_pSelectedText; }
    CUI_ListBox* ListBox() const { return m_pListBox; }

private:
    bool MouseOverBox() const;
    void CloseList();

    CUI_Button* m_pButton = nullptr;
    CUI_TextView* m_pSelectedText = nullptr;
    CUI_ListBox* m_pListBox = nullptr;
};
