// UI_Manager's script operations: open a script through the data archive, build its views and
// menus into the manager's script record, read a container's id.

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "app/settings/country.h"
#include "app/shell/main_loop.h"
#include "asset/asset_access.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/xml_file.h"
#include "platform/window/message_box.h"
#include "ui/framework/view/ui_input_text_view.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_script.h"
#include "ui/framework/view/ui_script_options.h"
#include "ui/framework/view/ui_slot.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/framework/view/ui_view.h"

using namespace ui_script;

namespace {

// Scripts are a few kilobytes; anything near this is no script.
constexpr uint64_t kMaxScriptBytes = 16u << 20;
// The XML reader descends one call per nested element; a file nested deeper than any window
// could be is refused before it is parsed.
constexpr int kMaxXmlNesting = 512;
// Views nested deeper than this are skipped with their children. Window scripts nest a few
// levels; a reset input pass (run by every AddChild) visits a view twice per ancestor level, so
// its cost doubles with each level.
constexpr int kMaxViewDepth = 16;

int g_viewDepth = 0;

struct DepthScope {
    DepthScope() { ++g_viewDepth; }
    ~DepthScope() { --g_viewDepth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

// An upper bound of the element nesting: every "<name" opens, every "</" and "/>" closes.
int NestingEstimate(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        const char next = text[i + 1];
        if (c == '<') {
            if (next == '/') {
                --depth;
            } else if (next != '!' && next != '?') {
                deepest = std::max(deepest, ++depth);
            }
        } else if (c == '/' && next == '>') {
            --depth;
        }
    }
    return deepest;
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
        const uint64_t size = file.BytesLeft();
        if (size > kMaxScriptBytes) {
            return false;
        }
        std::string text(static_cast<size_t>(size), '\0');
        if (!file.Read(text.data(), static_cast<uint32_t>(size))) {
            return false;
        }
        if (NestingEstimate(text) > kMaxXmlNesting) {
            return false;
        }
        return m_xml.Open(text.data(), text.size());
    }

    const TiXmlElement* Contents() { return m_xml.GetRoot(); }

private:
    qzXmlFile m_xml;
};

void ReportOpenFailure(const char* path) {
    std::string text = "Open Xml File UI_Manager Failed! [";
    text += path != nullptr ? path : "";
    text += "]";
    plat::ShowMessageBox(MainWindowHandle(), text, "UI SCRIPT ERROR!!", plat::message_box::Ok);
}

enum class ViewKind { View, Slot, TextView, InputText, Unknown };

ViewKind KindOf(const char* type) {
    if (type == nullptr) {
        return ViewKind::Unknown;
    }
    if (std::strcmp(type, "VIEW") == 0) {
        return ViewKind::View;
    }
    if (std::strcmp(type, "SLOT") == 0) {
        return ViewKind::Slot;
    }
    if (std::strcmp(type, "TEXTVIEW") == 0) {
        return ViewKind::TextView;
    }
    if (std::strcmp(type, "INPUT_TEXT") == 0) {
        return ViewKind::InputText;
    }
    return ViewKind::Unknown;
}

// The view of one element with its options, before its children; null for an unknown type.
std::unique_ptr<CUI_View> CreateView(const TiXmlElement& element, const OptionIndex& options) {
    const ViewKind kind = KindOf(element.Attribute("type"));
    if (kind == ViewKind::Unknown) {
        return nullptr;
    }
    float a[4];
    ReadNumbers(element.Attribute("area"), a, 4);
    const UI_RECT area{a[0], a[1], a[2], a[3]};
    std::unique_ptr<CUI_View> view;
    switch (kind) {
        case ViewKind::View:
            view = std::make_unique<CUI_View>(area, UI_UV{}, nullptr);
            break;
        case ViewKind::Slot:
            view = std::make_unique<CUI_Slot>(area);
            break;
        case ViewKind::TextView:
            view = std::make_unique<CUI_TextView>(area, nullptr, UI_UV{});
            break;
        case ViewKind::InputText: {
            const char* max = TextOf(options[Opt::MaxInput]);
            view = std::make_unique<CUI_InputTextView>(area, ReadInt(max, -1), UI_UV{});
            break;
        }
        case ViewKind::Unknown:
            return nullptr;
    }
    if (const char* id = element.Attribute("id")) {
        view->SetName(std::string(CutUtf8(id, kNameLimit)).c_str());
    }
    ApplyCommonOptions(*view, options);
    ApplyLayoutOptions(*view, options);
    switch (kind) {
        case ViewKind::Slot:
            ApplySlotOptions(static_cast<CUI_Slot&>(*view), options);
            break;
        case ViewKind::TextView:
            ApplyTextOptions(static_cast<CUI_TextView&>(*view), options);
            break;
        case ViewKind::InputText: {
            auto& input = static_cast<CUI_InputTextView&>(*view);
            ApplyTextOptions(input, options);
            ApplyInputTextOptions(input, options);
            break;
        }
        default:
            break;
    }
    return view;
}

}  // namespace

std::string UI_ScriptPath(std::string_view name) {
    std::string base = "data/Script/";
    base.append(name).append("/").append(name);
    return AppendCountrySuffix(base, ".xml");
}

UI_ScriptRecord::UI_ScriptRecord() = default;

UI_ScriptRecord::~UI_ScriptRecord() = default;

void UI_ScriptRecord::HandMenusTo(UI_Manager& /*manager*/) {
    m_Menus.clear();
}

UI_ScriptRecord* UI_Manager::LoadScript(UI_ScriptRecord* record, const char* path) {
    if (record == nullptr) {
        return nullptr;
    }
    record->m_szName[0] = '\0';
    record->m_pRoot.reset();
    record->m_bKeyPress = 1;
    record->m_nType = kScriptTypeUI;
    record->m_Menus.clear();

    ScriptDocument document;
    if (!document.Open(path)) {
        ReportOpenFailure(path);
        return record;
    }
    const TiXmlElement* contents = document.Contents();
    if (const TiXmlElement* container = contents->FirstChildElement("Container")) {
        record->m_pRoot.reset(LoadViews(container, nullptr));
        if (record->m_pRoot) {
            record->m_pRoot->ProcessInput(0);
        }
        CopyName(record->m_szName, sizeof(record->m_szName), container->Attribute("id"));
        if (const char* keyPress = container->Attribute("keyPressEnalbe")) {
            record->m_bKeyPress = IsTrue(keyPress) ? 1 : 0;
        }
        const char* type = container->Attribute("type");
        record->m_nType =
            type != nullptr && std::strcmp(type, "SCENE") == 0 ? kScriptTypeScene : kScriptTypeUI;
    }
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
        CopyName(name, std::min(size, UI_ScriptRecord::kNameSize), id);
    }
}

CUI_View* UI_Manager::LoadViews(const TiXmlElement* parent, CUI_View* parentView) {
    if (parent == nullptr || g_viewDepth >= kMaxViewDepth) {
        return nullptr;
    }
    DepthScope depth;
    std::unique_ptr<CUI_View> unparented;  // without a parent view only the last one is kept
    CUI_View* last = nullptr;
    for (const TiXmlElement* element = parent->FirstChildElement("View"); element != nullptr;
         element = element->NextSiblingElement("View")) {
        const OptionIndex options(*element);
        std::unique_ptr<CUI_View> view = CreateView(*element, options);
        if (!view) {
            continue;  // an unknown type is skipped with its children
        }
        LoadViews(element, view.get());
        if (parentView == nullptr) {
            unparented = std::move(view);
            last = unparented.get();
            continue;
        }
        CUI_View* child = view.release();
        parentView->AddChild(child, ReadInt(element->Attribute("Zorder"), 0));
        if (child->m_pParent != parentView) {
            // Refused (a slot holds icons only): nobody would own it.
            delete child;
            last = nullptr;
            continue;
        }
        last = child;
    }
    return parentView == nullptr ? unparented.release() : last;
}

CUI_Menu* UI_Manager::LoadMenu(const TiXmlElement* /*menu*/, const char* /*id*/) {
    return nullptr;
}
