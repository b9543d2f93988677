#pragma once
// The option readers of the UI script loader: each applies the options of one family found
// under an element (its OptionIndex) to a view, in the family's fixed order.

#include "ui/framework/view/ui_script_parse.h"

class CUI_View;
class CUI_TextView;
class CUI_InputTextView;
class CUI_Slot;

namespace ui_script {

// "ScaledCenterUV" ... "Tag": each only when present.
void ApplyCommonOptions(CUI_View& view, const OptionIndex& options);
// Every "LayoutOption" in document order; the first creates the view's layout.
void ApplyLayoutOptions(CUI_View& view, const OptionIndex& options);
// "TextOptionIndex", "Text", "GetMsg", "TextColor", the alignments and "MultiLine".
void ApplyTextOptions(CUI_TextView& view, const OptionIndex& options);
// "PasswordText" of an input field.
void ApplyInputTextOptions(CUI_InputTextView& view, const OptionIndex& options);
// "SlotType", "SlotIconMargin", "EnableIconType" and "EnableItemType".
void ApplySlotOptions(CUI_Slot& slot, const OptionIndex& options);

}  // namespace ui_script
