/*
 * Dresses the compound controls of a UI script from the option elements inside their own element.
 * For each option present, the matching part is fetched from the control, given that element's
 * options, and passed to the manager's LoadViews, which adds nested views as the part's children.
 * An absent option leaves its part as it was. Calls recurse between this code and the manager,
 * because a nested view can be a compound control itself. Rows are added by separate functions,
 * which the manager calls after the parts are dressed.
 */
#include "ui/framework/view/ui_script_controls.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_check_box.h"
#include "ui/framework/view/ui_combo_box.h"
#include "ui/framework/view/ui_list_box.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_script_options.h"
#include "ui/framework/view/ui_scroll_bar.h"
#include "ui/framework/view/ui_text_view.h"

namespace ui_script {

namespace {

// The "area" attribute of an option element, when it has one.
bool ReadArea(const TiXmlElement& element, float area[4]) {
    // ReadNumbers is called even when the attribute is absent; callers use the numbers only when
    // the result is true.
    const char* text = element.Attribute("area");
    ReadNumbers(text, area, 4);
    return text != nullptr;
}

// A part of a control moved and sized in whole pixels.
void PlacePart(CUI_View& part, float x, float y, float width, float height) {
    // The position is written straight into m_Area while the size goes through SetSize, so the
    // position and layout updates come last, when both are in place.
    part.m_Area.x = static_cast<float>(WholePixels(x));
    part.m_Area.y = static_cast<float>(WholePixels(y));
    part.SetSize(WholePixels(width), WholePixels(height), 1);
    part.UpdatePosition();
    CUI_View::LayoutChanged();
}

// Button states by keyword: a state rectangle index, or the disabled or selected look.
enum class StateLook { Rect, Disabled, Selected, None };

// Writes state only for the four keywords that return Rect; for the others the caller's value
// stays. ENABLE selects the disabled look, not an enabled one.
StateLook StateOf(const char* type, int32_t& state) {
    if (Is(type, "OVER")) {
        state = kMouseOver;
    } else if (Is(type, "CLICK")) {
        state = kMouseLeftDown;
    } else if (Is(type, "CLICKED")) {
        state = kMouseClicked;
    } else if (Is(type, "ONPRESS")) {
        state = kMouseHeld;
    } else if (Is(type, "ENABLE")) {
        return StateLook::Disabled;
    } else if (Is(type, "SELECTED")) {
        return StateLook::Selected;
    } else {
        return StateLook::None;
    }
    return StateLook::Rect;
}

// Knows fewer keywords than StateOf: CLICK and CLICKED have no image here, so they return false
// and the caller skips the element, as it does for an unknown word.
bool ImageOf(const char* type, ButtonImage& image) {
    if (Is(type, "OVER")) {
        image = ButtonImage::Over;
    } else if (Is(type, "ONPRESS")) {
        image = ButtonImage::Held;
    } else if (Is(type, "ENABLE")) {
        image = ButtonImage::Disabled;
    } else if (Is(type, "SELECTED")) {
        image = ButtonImage::Selected;
    } else {
        return false;
    }
    return true;
}

// The options are looked up in this element, not in the button's. The Image option gives the
// directory in its path attribute and the file name as its text.
void ApplyFreeSizeOption(CUI_Button& button, const TiXmlElement& element) {
    const OptionIndex options(element);
    const TiXmlElement* image = options[Opt::Image];
    const std::string directory = Name(image != nullptr ? image->Attribute("path") : nullptr);
    const std::string file = Name(TextOf(image));
    int32_t style = -1;
    int32_t message = -1;
    const char* text = nullptr;
    if (const TiXmlElement* font = options[Opt::FontOption]) {
        style = ReadInt(font->Attribute("fontIndex"), -1);
        message = ReadInt(font->Attribute("message"), -1);
        text = font->Attribute("text");
    }
    // A text attribute wins over the message number, even when the text is empty; message is
    // passed on only when there is no such attribute.
    if (text != nullptr) {
        button.SetImageText(directory.c_str(), file.c_str(), style,
                            ScriptTextToAnsi(text, kFontTextLimit).c_str(), UI_RECT{});
    } else {
        button.SetImage(directory.c_str(), file.c_str(), style, message, kButtonTextCenter,
                        UI_RECT{});
    }
    // An absent or empty centre leaves the button's present m_NineSliceCentre alone.
    if (const char* centre = TextOf(options[Opt::FreeSizeCenter]); !IsEmpty(centre)) {
        button.m_NineSliceCentre = ReadUV(centre);
    }
}

// The scroll bar's flags with one part more.
void AddBarPart(CUI_ScrollBar& bar, int32_t part) {
    // SetFlags gets the complete set each time: the orientation, the new part and the parts the
    // bar already has. A bar with a thumb that gains a fill therefore passes both, not the fill
    // alone.
    int32_t flags = bar.m_nOrientation | part;
    if (bar.m_bHasFill != 0) {
        flags |= kScrollBarFill;
    }
    if (bar.m_bHasThumb != 0) {
        flags |= kScrollBarThumb;
    }
    bar.SetFlags(flags);
}

// A button part of a list or combo box: its area counted from the box's right edge (and, for a
// down button, from its bottom edge), then its options and children.
void ApplyEdgeButton(UI_Manager& manager, CUI_Button& button, const TiXmlElement& element,
                     const CUI_View& box, bool fromBottom) {
    // In a box 200 wide and 100 high, an area of 0, 0, 16, 16 lands at x 184, and at y 84 when
    // counted from the bottom; a first number of -4 moves it inward to x 180. The box must have
    // its size by now, because its m_Area is read here.
    float a[4];
    if (ReadArea(element, a)) {
        const float x = box.m_Area.width - a[2] + a[0];
        const float y = fromBottom ? box.m_Area.height - a[3] + a[1] : a[1];
        PlacePart(button, x, y, a[2], a[3]);
    }
    const OptionIndex options(element);
    ApplyCommonOptions(button, options);
    ApplyButtonOptions(button, options);
    manager.LoadViews(&element, &button);
}

// A part dressed with its common options and children only.
void ApplyPlainPart(UI_Manager& manager, CUI_View& part, const TiXmlElement& element) {
    ApplyCommonOptions(part, OptionIndex(element));
    manager.LoadViews(&element, &part);
}

// Appends a row built from an Item's views; false when the Item holds no view.
bool AddViewRow(UI_Manager& manager, CUI_ListBox& box, const TiXmlElement& item) {
    // The result says whether the item holds a View, not whether a row was added. If no view could
    // be built or the box refuses it, the answer is still true, so the item does not turn into a
    // text row, and the unique_ptr deletes a refused view. Of several views in one item only the
    // last is kept, since LoadViews gets no parent.
    if (item.FirstChildElement("View") == nullptr) {
        return false;
    }
    std::unique_ptr<CUI_View> row(manager.LoadViews(&item, nullptr));
    if (row && box.AddItem(row.get(), nullptr)) {
        row.release();  // the box owns it now
    }
    return true;
}

// Walks the items in document order and leaves text rows to addText, because list and combo boxes
// add them differently. The style is -1 when an item has no TextOptionIndex.
template <typename AddText>
void ForEachItem(UI_Manager& manager, CUI_ListBox& box, const OptionIndex& options,
                 AddText&& addText) {
    const TiXmlElement* list = options[Opt::ItemList];
    if (list == nullptr) {
        return;
    }
    for (const TiXmlElement* item = list->FirstChildElement("Item"); item != nullptr;
         item = item->NextSiblingElement("Item")) {
        if (!AddViewRow(manager, box, *item)) {
            addText(ScriptTextToAnsi(TextOf(item), kTextLimit),
                    ReadInt(item->Attribute("TextOptionIndex"), -1));
        }
    }
}

}  // namespace

void ApplyButtonOptions(CUI_Button& button, const OptionIndex& options) {
    if (const TiXmlElement* e = options[Opt::ButtonSelectedState]) {
        // Only a true value acts; a false one does not undo an earlier selection.
        if (IsTrue(TextOf(e))) {
            button.SetHoldSelected(true);
        }
    }
    // The index yields one element, and its later siblings of the same name are walked from there,
    // so if a state is given twice the later rectangle is applied last.
    for (const TiXmlElement* e = options[Opt::ButtonState]; e != nullptr;
         e = e->NextSiblingElement("ButtonState")) {
        int32_t state = 0;
        const UI_UV rect = ReadUV(TextOf(e));
        switch (StateOf(e->Attribute("Type"), state)) {
            case StateLook::Rect:
                button.SetStateRect(state, rect);
                break;
            case StateLook::Disabled:
                button.SetDisabledRect(rect);
                break;
            case StateLook::Selected:
                button.SetSelectedRect(rect);
                break;
            // An unknown or absent Type drops the rectangle that was read for it.
            case StateLook::None:
                break;
        }
    }
    for (const TiXmlElement* e = options[Opt::ButtonViewState]; e != nullptr;
         e = e->NextSiblingElement("ButtonViewState")) {
        ButtonImage image = ButtonImage::Over;
        if (ImageOf(e->Attribute("Type"), image)) {
            button.SetStateImage(image, Name(e->Attribute("path")).c_str(),
                                 Name(TextOf(e)).c_str());
        }
    }
    if (const TiXmlElement* e = options[Opt::ButtonTextFreeSizeOption]) {
        ApplyFreeSizeOption(button, *e);
    }
}

void ApplyScrollBarOptions(UI_Manager& manager, CUI_ScrollBar& bar, const OptionIndex& options) {
    if (const TiXmlElement* e = options[Opt::ButtonOption]) {
        // The part is added before Thumb() is dereferenced. Its area is used as written, relative
        // to nothing else here, unlike the edge buttons of a box.
        AddBarPart(bar, kScrollBarThumb);
        CUI_Button& thumb = *bar.Thumb();
        float a[4];
        if (ReadArea(*e, a)) {
            PlacePart(thumb, a[0], a[1], a[2], a[3]);
        }
        const OptionIndex thumbOptions(*e);
        ApplyCommonOptions(thumb, thumbOptions);
        ApplyLayoutOptions(thumb, thumbOptions);
        ApplyButtonOptions(thumb, thumbOptions);
        manager.LoadViews(e, &thumb);
    }
    if (const TiXmlElement* e = options[Opt::ProgressViewOption]) {
        AddBarPart(bar, kScrollBarFill);
        CUI_View& fill = *bar.FillView();
        const OptionIndex fillOptions(*e);
        ApplyCommonOptions(fill, fillOptions);
        ApplyLayoutOptions(fill, fillOptions);
        manager.LoadViews(e, &fill);
    }
    // This comes after ProgressViewOption, which may have just added the fill; without a fill the
    // rectangle is ignored.
    if (const TiXmlElement* e = options[Opt::MaxValuePresentUV]) {
        if (bar.m_bHasFill != 0) {
            bar.m_FillRect = ReadUV(TextOf(e));
        }
    }
    // The value is set last, once the thumb and fill have been sized and dressed.
    if (const TiXmlElement* e = options[Opt::ScrollValue]) {
        bar.SetValue(ReadNumber(TextOf(e)));
    }
}

// The box must already own all its parts, since the accessors are dereferenced directly.
void ApplyListBoxOptions(UI_Manager& manager, CUI_ListBox& box, const OptionIndex& options) {
    if (const TiXmlElement* e = options[Opt::ListBoxBackgroundOption]) {
        ApplyPlainPart(manager, *box.Background(), *e);
    }
    if (const TiXmlElement* e = options[Opt::SelectViewOption]) {
        ApplyPlainPart(manager, *box.SelectionView(), *e);
    }
    if (const TiXmlElement* e = options[Opt::OverViewOption]) {
        ApplyPlainPart(manager, *box.HoverView(), *e);
    }
    if (const TiXmlElement* e = options[Opt::UpButtonOption]) {
        ApplyEdgeButton(manager, *box.UpButton(), *e, box, false);
    }
    if (const TiXmlElement* e = options[Opt::DownButtonOption]) {
        ApplyEdgeButton(manager, *box.DownButton(), *e, box, true);
    }
    if (const TiXmlElement* e = options[Opt::ScrollBarOption]) {
        CUI_ScrollBar& bar = *box.ScrollBar();
        const OptionIndex barOptions(*e);
        ApplyCommonOptions(bar, barOptions);
        ApplyScrollBarOptions(manager, bar, barOptions);
        manager.LoadViews(e, &bar);
    }
    // Text other than TRUE or FALSE leaves the bar on its present side.
    if (const TiXmlElement* e = options[Opt::AttachLeft]) {
        const char* text = TextOf(e);
        if (Is(text, "TRUE")) {
            box.ApplySide(kListBarLeft);
        } else if (Is(text, "FALSE")) {
            box.ApplySide(kListBarRight);
        }
    }
    // Runs even when no option was given, after any change to the side or the parts.
    box.UpdateTransform();
}

// ListBoxOption dresses the drop-down like a free-standing list but adds no rows; those come from
// the combo box's own options through AddComboItems.
void ApplyComboBoxOptions(UI_Manager& manager, CUI_ComboBox& box, const OptionIndex& options) {
    if (const TiXmlElement* e = options[Opt::ButtonOption]) {
        ApplyEdgeButton(manager, *box.Button(), *e, box, false);
    }
    if (const TiXmlElement* e = options[Opt::SelectViewOption]) {
        CUI_TextView& text = *box.SelectedText();
        const OptionIndex textOptions(*e);
        ApplyCommonOptions(text, textOptions);
        ApplyTextOptions(text, textOptions);
        manager.LoadViews(e, &text);
    }
    if (const TiXmlElement* e = options[Opt::ListBoxOption]) {
        CUI_ListBox& list = *box.ListBox();
        const OptionIndex listOptions(*e);
        ApplyCommonOptions(list, listOptions);
        ApplyListBoxOptions(manager, list, listOptions);
        manager.LoadViews(e, &list);
    }
}

void ApplyCheckBoxOptions(UI_Manager& manager, CUI_CheckBox& box, const OptionIndex& options) {
    const TiXmlElement* e = options[Opt::CheckOption];
    if (e == nullptr) {
        return;
    }
    CUI_View& mark = *box.Mark();
    // The size attribute holds width and height only, so the mark keeps its position. It is
    // applied before the common options.
    if (const char* size = e->Attribute("size"); !IsEmpty(size)) {
        float s[2];
        ReadNumbers(size, s, 2);
        mark.SetSize(WholePixels(s[0]), WholePixels(s[1]), 1);
    }
    ApplyPlainPart(manager, mark, *e);
}

void AddListItems(UI_Manager& manager, CUI_ListBox& box, const OptionIndex& options) {
    ForEachItem(manager, box, options, [&](const std::string& text, int32_t style) {
        char name[32];
        // The number is the count before the row is added: with three rows in the box the next
        // name is Item_3. The buffer holds any 32-bit count.
        std::snprintf(name, sizeof(name), "Item_%d", box.ItemCount());
        box.AddTextItem(text.c_str(), name, style);
    });
}

// View rows go straight into the drop-down list, while text rows go through the combo box's own
// AddItem.
void AddComboItems(UI_Manager& manager, CUI_ComboBox& box, const OptionIndex& options) {
    ForEachItem(manager, *box.ListBox(), options,
                [&](const std::string& text, int32_t style) { box.AddItem(text.c_str(), style); });
}

}  // namespace ui_script
