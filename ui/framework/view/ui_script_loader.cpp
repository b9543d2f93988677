// UI_Manager's script operations: open a script through the data archive, build its views and
// menus into the manager's script record, read a container's id.

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "app/settings/country.h"
#include "asset/asset_access.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/xml_file.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_box.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_check_box.h"
#include "ui/framework/view/ui_combo_box.h"
#include "ui/framework/view/ui_input_text_view.h"
#include "ui/framework/view/ui_list_box.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_script.h"
#include "ui/framework/view/ui_script_controls.h"
#include "ui/framework/view/ui_script_options.h"
#include "ui/framework/view/ui_scroll_bar.h"
#include "ui/framework/view/ui_slot.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/framework/view/ui_view.h"

using namespace ui_script;

namespace {

// Scripts are a few kilobytes; anything near this is no script.
constexpr uint64_t kMaxScriptBytes = 16u << 20;
// A buffer whose capacity is above this 1 MiB after a load is freed; a smaller one stays for the
// next script.
constexpr size_t kKeptBufferBytes = 1u << 20;
// The XML reader descends one call per nested element; a file nested deeper than any window
// could be is refused before it is parsed.
constexpr int kMaxXmlNesting = 512;
// Views nested deeper than this are skipped with their children. Window scripts nest a few
// levels; the bound keeps the view tree's recursive passes (input, layout, drawing, deletion)
// shallow whatever a file holds.
constexpr int kMaxViewDepth = 64;

// Counts the LoadViews calls now open, including those started without a parent view for a list
// row, so one limit covers the whole recursion. It is a plain global, like the script buffer, so
// scripts have to be loaded by one thread at a time.
int g_viewDepth = 0;

// Takes the count back on every way out of LoadViews; a missed decrement would shrink the allowed
// depth for all later scripts.
struct DepthScope {
    DepthScope() { ++g_viewDepth; }
    ~DepthScope() { --g_viewDepth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

// An upper bound of the element nesting: every tag "<name" opens, every "</" and every tag
// ending in "/>" closes.
int NestingEstimate(std::string_view text) {
    // For "<a><b/></a>" the depth goes 1, 2, back to 1 at the "/>", then 0, and the result is 2.
    // Unfinished text is no error here: the scan returns the deepest level seen so far.
    int depth = 0;
    int deepest = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (true) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
        // A '<' as the very last byte has no following character to classify.
        if (p == nullptr || p + 1 >= end) {
            return deepest;
        }
        const char next = p[1];
        if (next == '/') {
            --depth;
        } else if (next != '!' && next != '?') {
            deepest = std::max(deepest, ++depth);
            // The search starts at the '<' itself, so close[-1] stays inside the text.
            const auto* close =
                static_cast<const char*>(std::memchr(p, '>', static_cast<size_t>(end - p)));
            if (close == nullptr) {
                return deepest;
            }
            if (close[-1] == '/') {
                --depth;
            }
            p = close;
        }
        ++p;
    }
}

// The bytes of the last script read (up to kKeptBufferBytes), kept so that loading a window does
// not fault in a fresh buffer each time.
std::string& ScriptBuffer() {
    // One buffer serves every document. Open overwrites it and may free it before returning, so no
    // pointer into the text may be kept past that call.
    static std::string buffer;
    return buffer;
}

// The parsed script of one path.
class ScriptDocument {
public:
    bool Open(const char* path) {
        if (path == nullptr) {
            return false;
        }
        CAssetFile file;
        if (!file.Open(path)) {
            return false;
        }
        // The size is checked before the resize, so an oversized file costs no memory, and the
        // casts to size_t and uint32_t below cannot cut the value.
        const uint64_t size = file.BytesLeft();
        if (size > kMaxScriptBytes) {
            return false;
        }
        std::string& text = ScriptBuffer();
        text.resize(static_cast<size_t>(size));
        if (!file.Read(text.data(), static_cast<uint32_t>(size))) {
            return false;
        }
        // The nesting test stands first so that the short-circuit keeps text that is too deep away
        // from the recursive parser.
        const bool opened =
            NestingEstimate(text) <= kMaxXmlNesting && m_xml.Open(text.data(), text.size());
        // Swapping with an empty temporary gives the memory back; clear() would normally keep the
        // capacity. The buffer is freed whether or not parsing succeeded.
        if (text.capacity() > kKeptBufferBytes) {
            std::string().swap(text);
        }
        return opened;
    }

    // For use after Open has returned true; callers use the result without a null test. The
    // elements belong to the parsed document, so this object must outlive every use of them.
    const TiXmlElement* Contents() { return m_xml.GetRoot(); }

private:
    qzXmlFile m_xml;
};

void ReportOpenFailure(const char* path) {
    std::string text = "Open Xml File UI_Manager Failed! [";
    // A null path shows as empty brackets, as std::string cannot append a null pointer.
    text += path != nullptr ? path : "";
    text += "]";
    plat::ShowMessageBox(MainWindowHandle(), text, "UI SCRIPT ERROR!!", plat::message_box::Ok);
}

enum class ViewKind {
    View,
    Button,
    Slot,
    ScrollBar,
    TextView,
    InputText,
    ComboBox,
    CheckBox,
    ListBox,
    Unknown
};

// The match is exact and case-sensitive. A null or unlisted word gives Unknown, and LoadViews then
// skips the element with all its children.
ViewKind KindOf(const char* type) {
    struct Entry {
        const char* word;
        ViewKind kind;
    };
    static constexpr Entry kKinds[] = {
        {"VIEW", ViewKind::View},         {"BUTTON", ViewKind::Button},
        {"SLOT", ViewKind::Slot},         {"SCROLLBAR", ViewKind::ScrollBar},
        {"TEXTVIEW", ViewKind::TextView}, {"INPUT_TEXT", ViewKind::InputText},
        {"COMBOBOX", ViewKind::ComboBox}, {"CHECKBOX", ViewKind::CheckBox},
        {"LISTBOX", ViewKind::ListBox},
    };
    if (type != nullptr) {
        for (const Entry& entry : kKinds) {
            if (std::strcmp(type, entry.word) == 0) {
                return entry.kind;
            }
        }
    }
    return ViewKind::Unknown;
}

std::unique_ptr<CUI_View> NewView(ViewKind kind, const TiXmlElement& element, const UI_RECT& area,
                                  const OptionIndex& options) {
    switch (kind) {
        case ViewKind::View:
            return std::make_unique<CUI_View>(area, UI_UV{}, nullptr);
        case ViewKind::Button:
            return std::make_unique<CUI_Button>(area);
        case ViewKind::Slot:
            return std::make_unique<CUI_Slot>(area);
        case ViewKind::ScrollBar: {
            const char* type = element.Attribute("scrollType");
            // An absent scrollType, or any word other than VERTICAL, makes a horizontal bar.
            const bool vertical = type != nullptr && std::strcmp(type, "VERTICAL") == 0;
            return std::make_unique<CUI_ScrollBar>(area,
                                                   vertical ? kScrollVertical : kScrollHorizontal);
        }
        case ViewKind::TextView:
            return std::make_unique<CUI_TextView>(area, nullptr, UI_UV{});
        // The input limit is a constructor argument, so MaxInput is read here and not with the
        // other type options; -1 is passed when it is absent.
        case ViewKind::InputText:
            return std::make_unique<CUI_InputTextView>(
                area, ReadInt(TextOf(options[Opt::MaxInput]), -1), UI_UV{});
        case ViewKind::ComboBox:
            return std::make_unique<CUI_ComboBox>(area);
        case ViewKind::CheckBox:
            return std::make_unique<CUI_CheckBox>(area);
        case ViewKind::ListBox:
            return std::make_unique<CUI_ListBox>(area);
        case ViewKind::Unknown:
            break;
    }
    return nullptr;
}

// The options only the view's own type reads.
void ApplyTypeOptions(UI_Manager& manager, ViewKind kind, CUI_View& view,
                      const OptionIndex& options) {
    // The casts rely on kind being the value NewView built the view from; a new kind needs a
    // matching case in both switches.
    switch (kind) {
        case ViewKind::Button:
            ApplyButtonOptions(static_cast<CUI_Button&>(view), options);
            break;
        case ViewKind::Slot:
            ApplySlotOptions(static_cast<CUI_Slot&>(view), options);
            break;
        case ViewKind::ScrollBar:
            ApplyScrollBarOptions(manager, static_cast<CUI_ScrollBar&>(view), options);
            break;
        case ViewKind::TextView:
            ApplyTextOptions(static_cast<CUI_TextView&>(view), options);
            break;
        case ViewKind::InputText: {
            auto& input = static_cast<CUI_InputTextView&>(view);
            ApplyTextOptions(input, options);
            ApplyInputTextOptions(input, options);
            break;
        }
        case ViewKind::ComboBox: {
            auto& box = static_cast<CUI_ComboBox&>(view);
            ApplyComboBoxOptions(manager, box, options);
            // Rows are added after the parts have their options, here and for the list box below.
            AddComboItems(manager, box, options);
            break;
        }
        case ViewKind::CheckBox:
            ApplyCheckBoxOptions(manager, static_cast<CUI_CheckBox&>(view), options);
            break;
        case ViewKind::ListBox: {
            auto& box = static_cast<CUI_ListBox&>(view);
            ApplyListBoxOptions(manager, box, options);
            AddListItems(manager, box, options);
            break;
        }
        case ViewKind::View:
        case ViewKind::Unknown:
            break;
    }
}

// The view of one element with its options, before its children; null for an unknown type.
std::unique_ptr<CUI_View> CreateView(UI_Manager& manager, const TiXmlElement& element,
                                     const OptionIndex& options) {
    const ViewKind kind = KindOf(element.Attribute("type"));
    if (kind == ViewKind::Unknown) {
        return nullptr;
    }
    // The four numbers are x, y, width and height. The view gets them at construction, before its
    // options, because some parts are placed from the size of the box that holds them.
    float a[4];
    ReadNumbers(element.Attribute("area"), a, 4);
    std::unique_ptr<CUI_View> view =
        NewView(kind, element, UI_RECT{a[0], a[1], a[2], a[3]}, options);
    if (const char* id = element.Attribute("id")) {
        // The temporary string gives SetName a terminated copy of the shortened id.
        view->SetName(std::string(CutUtf8(id, kNameLimit)).c_str());
    }
    ApplyCommonOptions(*view, options);
    ApplyLayoutOptions(*view, options);
    ApplyTypeOptions(manager, kind, *view, options);
    return view;
}

}  // namespace

// The name is used twice, as folder and as file: "Shop" gives "data/Script/Shop/Shop", to which
// the country suffix and ".xml" are added.
std::string UI_ScriptPath(std::string_view name) {
    std::string base = "data/Script/";
    base.append(name).append("/").append(name);
    return AppendCountrySuffix(base, ".xml");
}

// The result is null only for a null record. When the script cannot be opened the user sees a
// message and the emptied record is returned, so callers must look at m_pRoot to learn whether
// there are views.
UI_ScriptRecord* UI_Manager::LoadScript(UI_ScriptRecord* record, const char* path) {
    if (record == nullptr) {
        return nullptr;
    }
    // The record is emptied before the file is opened, so a failed load cannot leave the previous
    // script's views behind.
    record->m_szName[0] = '\0';
    record->m_pRoot.reset();
    record->m_bKeyPress = 1;
    record->m_nType = kScriptTypeUI;
    record->ClearMenus();

    ScriptDocument document;
    if (!document.Open(path)) {
        ReportOpenFailure(path);
        return record;
    }
    const TiXmlElement* contents = document.Contents();
    if (const TiXmlElement* container = contents->FirstChildElement("Container")) {
        // With no parent view, LoadViews returns just one view, so if the Container has several
        // top-level views the last one becomes the root. The record takes ownership of it.
        record->m_pRoot.reset(LoadViews(container, nullptr));
        if (record->m_pRoot) {
            record->m_pRoot->ProcessInput(0);
        }
        CopyName(record->m_szName, sizeof(record->m_szName), container->Attribute("id"));
        if (const char* keyPress = container->Attribute("keyPressEnalbe")) {
            record->m_bKeyPress = IsTrue(keyPress) ? 1 : 0;
        }
        // Any type other than SCENE, or none, counts as UI.
        const char* type = container->Attribute("type");
        record->m_nType =
            type != nullptr && std::strcmp(type, "SCENE") == 0 ? kScriptTypeScene : kScriptTypeUI;
    }
    // Menus are siblings of the Container, so they are built even when the script has no
    // Container. A menu that yields null is left out of the list.
    for (const TiXmlElement* menu = contents->FirstChildElement("Menu"); menu != nullptr;
         menu = menu->NextSiblingElement("Menu")) {
        if (CUI_Menu* built = LoadMenu(menu, menu->Attribute("id"))) {
            record->m_Menus.push_back(built);
        }
    }
    if (record->m_pRoot) {
        record->m_pRoot->ProcessInput(0);
    }
    return record;
}

// Parses the whole script but builds no views and shows no message. On failure, or without an id,
// name is left untouched, so the caller should fill it beforehand.
void UI_Manager::ReadContainerId(const char* path, char* name, size_t size) {
    if (name == nullptr || size == 0) {
        return;
    }
    ScriptDocument document;
    if (!document.Open(path)) {
        return;
    }
    const TiXmlElement* container = document.Contents()->FirstChildElement("Container");
    const char* id = container != nullptr ? container->Attribute("id") : nullptr;
    if (id != nullptr) {
        // The cap makes a long id end where LoadScript would cut it, even if the caller's buffer
        // is larger: a size of 256 is treated as 128.
        CopyName(name, std::min(size, UI_ScriptRecord::kNameSize), id);
    }
}

// With a parent view the result is the last child added, which the parent owns; without one the
// caller owns the returned view and must delete it. Null means that nothing was built or that the
// depth limit was reached.
CUI_View* UI_Manager::LoadViews(const TiXmlElement* parent, CUI_View* parentView) {
    // The test precedes the count, so 64 calls can be open at once and the next one returns null.
    if (parent == nullptr || g_viewDepth >= kMaxViewDepth) {
        return nullptr;
    }
    DepthScope depth;
    std::unique_ptr<CUI_View> unparented;  // without a parent view only the last one is kept
    CUI_View* last = nullptr;
    for (const TiXmlElement* element = parent->FirstChildElement("View"); element != nullptr;
         element = element->NextSiblingElement("View")) {
        const OptionIndex options(*element);
        std::unique_ptr<CUI_View> view = CreateView(*this, *element, options);
        if (!view) {
            continue;  // an unknown type is skipped with its children
        }
        // The children are loaded before the view joins its parent, so AddChild receives a
        // complete subtree.
        LoadViews(element, view.get());
        if (parentView == nullptr) {
            // The assignment deletes the view kept from an earlier sibling.
            unparented = std::move(view);
            last = unparented.get();
            continue;
        }
        CUI_View* child = view.release();
        // The parent link is what tells acceptance from refusal, so it is read back after the
        // call. Zorder is 0 when absent.
        parentView->AddChild(child, ReadInt(element->Attribute("Zorder"), 0));
        if (child->m_pParent != parentView) {
            // Refused (a slot holds icons only): nobody would own it.
            delete child;
            // If the last element is refused the result is null, even though earlier siblings were
            // added and stay with the parent.
            last = nullptr;
            continue;
        }
        last = child;
    }
    return parentView == nullptr ? unparented.release() : last;
}
