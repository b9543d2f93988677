#pragma once
// The control options of the UI script loader: buttons, scroll bars, list boxes, combo boxes
// and check boxes, each dressed from its element and the option elements of its parts.

#include "ui/framework/view/ui_script_parse.h"

class CUI_Button;
class CUI_CheckBox;
class CUI_ComboBox;
class CUI_ListBox;
class CUI_ScrollBar;
class UI_Manager;

namespace ui_script {

// "ButtonSelectedState", every "ButtonState" and "ButtonViewState", "ButtonTextFreeSizeOption".
void ApplyButtonOptions(CUI_Button& button, const OptionIndex& options);
// "ButtonOption" (the thumb), "ProgressViewOption" (the fill), "MaxValuePresentUV",
// "ScrollValue".
void ApplyScrollBarOptions(UI_Manager& manager, CUI_ScrollBar& bar, const OptionIndex& options);
// The parts' options and the side, then the box is placed (UpdateTransform).
void ApplyListBoxOptions(UI_Manager& manager, CUI_ListBox& box, const OptionIndex& options);
// The button, the chosen-text view and the drop-down list.
void ApplyComboBoxOptions(UI_Manager& manager, CUI_ComboBox& box, const OptionIndex& options);
// "CheckOption": the mark's size, options and children.
void ApplyCheckBoxOptions(UI_Manager& manager, CUI_CheckBox& box, const OptionIndex& options);
// Every "Item" of the first "ItemList": view rows and text rows ("Item_<n>" in a list box).
void AddListItems(UI_Manager& manager, CUI_ListBox& box, const OptionIndex& options);
void AddComboItems(UI_Manager& manager, CUI_ComboBox& box, const OptionIndex& options);

}  // namespace ui_script
