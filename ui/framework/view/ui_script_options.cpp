/*
 * Transfers the options found in a script element to views, text views, input fields and slots.
 * Each function takes an OptionIndex, looks up its options one after another and leaves the view's
 * value alone where an option is absent. The order of the steps is fixed by the code and not by
 * the script, which matters where two options write the same field, as Text and GetMsg do. The
 * index holds just the first child of a name, so layout options, which may repeat, are followed
 * through their siblings.
 */
#include "ui/framework/view/ui_script_options.h"

#include <tinyxml.h>

#include <cstring>
#include <string>

#include "tables/text/system_message.h"
#include "ui/framework/view/ui_input_text_view.h"
#include "ui/framework/view/ui_slot.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/framework/view/ui_view.h"
#include "ui/framework/view/ui_view_layout.h"

namespace ui_script {

namespace {

bool Is(const char* text, const char* keyword) {
    return text != nullptr && std::strcmp(text, keyword) == 0;
}

UI_UV ReadUV(const char* text) {
    float v[4];
    ReadNumbers(text, v, 4);
    return UI_UV{v[0], v[1], v[2], v[3]};
}

std::string Name(const char* text) {
    return std::string(CutUtf8(text != nullptr ? text : "", kNameLimit));
}

// Returns 0 for a missing or unknown word, which ApplyLayoutOptions takes as a sign to drop the
// rule. The spelling "PERSENTAGE" is the one matched, so scripts must use it exactly.
int32_t LayoutMode(const char* option) {
    if (Is(option, "PERSENTAGE")) {
        return kLayoutFraction;
    }
    if (Is(option, "ABSOLUTE")) {
        return kLayoutPixels;
    }
    return 0;
}

}  // namespace

// An option that is present but has no text still takes effect: the booleans become 0, the numbers
// 0 and the names empty. Tag is the exception and keeps its old value.
void ApplyCommonOptions(CUI_View& view, const OptionIndex& options) {
    if (const TiXmlElement* e = options[Opt::ScaledCenterUV]) {
        view.m_bNineSlice = 1;
        const char* text = TextOf(e);
        // "default" stands for a centre from 0.2 to 0.8 on both axes. Any other text is read as
        // four numbers, with 0 for those missing.
        view.m_NineSliceCentre = Is(text, "default") ? UI_UV{0.2f, 0.2f, 0.8f, 0.8f} : ReadUV(text);
    }
    if (const TiXmlElement* e = options[Opt::Image]) {
        // The directory comes from the "path" attribute and the file name from the element's text;
        // a missing one is passed as an empty string, not as null.
        const std::string directory = Name(e->Attribute("path"));
        const std::string file = Name(TextOf(e));
        view.SetImage(directory.c_str(), file.c_str());
    }
    if (const TiXmlElement* e = options[Opt::Collision]) {
        float v[4];
        // The four numbers go into the rectangle in the order UI_RECT declares its members.
        ReadNumbers(TextOf(e), v, 4);
        view.m_Collision = UI_RECT{v[0], v[1], v[2], v[3]};
    }
    if (const TiXmlElement* e = options[Opt::PresentUV]) {
        view.SetArea(ReadUV(TextOf(e)));
    }
    if (const TiXmlElement* e = options[Opt::StateEnable]) {
        view.m_bTakesInput = IsTrue(TextOf(e)) ? 1 : 0;
    }
    if (const TiXmlElement* e = options[Opt::Enable]) {
        view.SetEnable(IsTrue(TextOf(e)) ? 1 : 0);
    }
    if (const TiXmlElement* e = options[Opt::Visible]) {
        if (IsTrue(TextOf(e))) {
            view.m_bVisible = 1;
        } else {
            view.m_bVisible = 0;
            // Hiding a view also drops its selection, while showing it again does not bring the
            // selection back.
            view.m_bSelected = 0;
        }
    }
    if (const TiXmlElement* e = options[Opt::AutoFullScreen]) {
        view.m_bFullSize = IsTrue(TextOf(e)) ? 1 : 0;
    }
    if (const TiXmlElement* e = options[Opt::EmptyView]) {
        view.m_bEmpty = IsTrue(TextOf(e)) ? 1 : 0;
    }
    if (const TiXmlElement* e = options[Opt::Opacity]) {
        view.m_Transform.opacity = ReadNumber(TextOf(e));
    }
    if (const TiXmlElement* e = options[Opt::AnchorPoint]) {
        float v[2];
        ReadNumbers(TextOf(e), v, 2);
        view.SetAnchorPoint(v[0], v[1]);
    }
    if (const TiXmlElement* e = options[Opt::Color]) {
        view.SetColor(ReadColor(TextOf(e)));
    }
    if (const TiXmlElement* e = options[Opt::MenuCall]) {
        view.m_MenuName = Name(TextOf(e));
    }
    if (const TiXmlElement* e = options[Opt::Tag]) {
        // The current tag is the fallback, so a text without a leading integer changes nothing.
        view.m_nTag = ReadInt(TextOf(e), view.m_nTag);
    }
}

// Creates a layout as soon as one LayoutOption exists, even if none of its types is known. The
// type decides whether an option becomes a rule, a rule with a mode, or the mode of the layout
// itself.
void ApplyLayoutOptions(CUI_View& view, const OptionIndex& options) {
    const TiXmlElement* first = options[Opt::LayoutOption];
    if (first == nullptr) {
        return;
    }
    view.SetLayout(new CUI_ViewLayout(&view));
    // Layout() can be dereferenced here because SetLayout has just been given a new one.
    CUI_ViewLayout& layout = *view.Layout();
    for (const TiXmlElement* e = first; e != nullptr; e = e->NextSiblingElement("LayoutOption")) {
        // A missing or unknown type gives 0, a value the keyword table does not use, and ends in
        // the default case.
        const int32_t type = LayoutType(e->Attribute("type"), 0);
        const float value = ReadNumber(TextOf(e));
        switch (type) {
            case kLayoutAttachTop:
            case kLayoutAttachLeft:
            case kLayoutAttachRight:
            case kLayoutAttachBottom:
                // Attach rules carry no amount, so the element's text is ignored.
                layout.AddRule(type, 0.0f);
                break;
            case kLayoutScaleFromParent:
            case kLayoutPositionFromParent:
                // This is a single field and not a list of rules: if several such options are
                // given, the last one wins.
                layout.m_nMode = type;
                break;
            case kLayoutAutoSizeWidth:
            case kLayoutAutoSizeHeight:
            case kLayoutUseAspectWidth:
            case kLayoutUseAspectHeight:
                layout.AddRule(type, value);
                break;
            case kLayoutAlignLeft:
            case kLayoutAlignRight:
            case kLayoutAlignTop:
            case kLayoutAlignBottom:
            case kLayoutAlignWidthCenter:
            case kLayoutAlignHeightCenter:
                // An alignment needs its unit to give the value a meaning. Without a recognised
                // "option" attribute the rule is skipped rather than added with a guessed unit.
                if (const int32_t mode = LayoutMode(e->Attribute("option")); mode != 0) {
                    layout.AddModeRule(type, mode, value);
                }
                break;
            default:
                break;
        }
    }
}

// GetMsg comes after Text and replaces it when both are given. MultiLine comes last, so it works
// on the text that finally applies.
void ApplyTextOptions(CUI_TextView& view, const OptionIndex& options) {
    if (const TiXmlElement* e = options[Opt::TextOptionIndex]) {
        view.SetTextStyle(ReadInt(TextOf(e), view.m_nStyleIndex));
    }
    if (const TiXmlElement* e = options[Opt::Text]) {
        view.SetText(ScriptTextToAnsi(TextOf(e), kTextLimit).c_str());
    }
    if (const TiXmlElement* e = options[Opt::GetMsg]) {
        const char* text = TextOf(e);
        // An empty GetMsg leaves the result of Text standing. A text that is not empty but holds
        // no number asks for message 0.
        if (!IsEmpty(text)) {
            view.SetText(GetMsg(ReadInt(text, 0)));
        }
    }
    if (const TiXmlElement* e = options[Opt::TextColor]) {
        view.m_dwTextColor = ReadColor(TextOf(e));
    }
    if (const TiXmlElement* e = options[Opt::TextHorizontalAlign]) {
        const char* text = TextOf(e);
        // An unknown word matches no branch, so the alignment set earlier stays.
        if (Is(text, "LEFT")) {
            view.m_nHAlign = kTextAlignLeft;
        } else if (Is(text, "CENTER")) {
            view.m_nHAlign = kTextAlignCenter;
        } else if (Is(text, "RIGHT")) {
            view.m_nHAlign = kTextAlignRight;
        }
    }
    if (const TiXmlElement* e = options[Opt::TextVerticalAlign]) {
        const char* text = TextOf(e);
        if (Is(text, "TOP")) {
            view.m_nVAlign = kTextAlignTop;
        } else if (Is(text, "CENTER")) {
            view.m_nVAlign = kTextAlignCenter;
        } else if (Is(text, "BOTTOM")) {
            view.m_nVAlign = kTextAlignBottom;
        }
    }
    if (const TiXmlElement* e = options[Opt::MultiLine]) {
        view.m_bMultiLine = IsTrue(TextOf(e)) ? 1 : 0;
        // The text may have been set above under the old flag, so it goes through SetText once
        // more now that the flag has changed.
        view.SetText(view.m_Text.c_str());
    }
}

void ApplyInputTextOptions(CUI_InputTextView& view, const OptionIndex& options) {
    if (const TiXmlElement* e = options[Opt::PasswordText]) {
        view.m_bPassword = IsTrue(TextOf(e)) ? 1 : 0;
    }
}

// Unknown words are skipped in every list here. Icon types are added to the bits already set, and
// item types are appended to the existing list, so applying options never takes a type away.
void ApplySlotOptions(CUI_Slot& slot, const OptionIndex& options) {
    if (const TiXmlElement* e = options[Opt::SlotType]) {
        const char* text = TextOf(e);
        if (Is(text, "STATIC")) {
            slot.m_nSlotType = kSlotStatic;
        } else if (Is(text, "DYNAMIC")) {
            slot.m_nSlotType = kSlotDynamic;
        }
    }
    if (const TiXmlElement* e = options[Opt::SlotIconMargin]) {
        const char* text = TextOf(e);
        // An empty margin keeps the slot's current one, instead of setting four zeros as
        // ReadNumbers would.
        if (!IsEmpty(text)) {
            float v[4];
            ReadNumbers(text, v, 4);
            slot.SetIconMargin(v[0], v[1], v[2], v[3]);
        }
    }
    if (const TiXmlElement* e = options[Opt::EnableIconType]) {
        // "ITEM, BEHAVIOR" sets the bits 1 and 4, which adds 5 to the mask. Repeating a word has
        // no further effect.
        ForEachWord(TextOf(e), [&](std::string_view word) {
            if (word == "ITEM") {
                slot.m_dwEnabledIconTypes |= 1u;
            } else if (word == "SKILL") {
                slot.m_dwEnabledIconTypes |= 2u;
            } else if (word == "BEHAVIOR") {
                slot.m_dwEnabledIconTypes |= 4u;
            }
        });
    }
    if (const TiXmlElement* e = options[Opt::EnableItemType]) {
        ForEachWord(TextOf(e), [&](std::string_view word) {
            // 0 serves as "not found", which works because no entry of the item table has that
            // value. A word given twice is stored twice.
            if (const int32_t type = ItemType(word, 0); type != 0) {
                slot.m_EnabledItemTypes.push_back(type);
            }
        });
    }
}

}  // namespace ui_script
