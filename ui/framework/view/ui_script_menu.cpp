// Popup menus of the UI scripts, and the script record that holds them until a container hands
// them to the manager.

#include <tinyxml.h>

#include <memory>
#include <string>

#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_menu.h"
#include "ui/framework/view/ui_script.h"
#include "ui/framework/view/ui_script_options.h"

using namespace ui_script;

namespace {

// A margin list in whole pixels.
UI_MARGIN ReadMargin(const char* text) {
    float v[4];
    // ReadNumbers fills all four slots before they are used: "4, 4" gives the margins 4, 4, 0, 0
    // and a missing text gives four zeros.
    ReadNumbers(text, v, 4);
    // The fraction is dropped, not rounded: 2.9 becomes 2 and -2.9 becomes -2.
    const auto whole = [](float f) { return static_cast<float>(WholePixels(f)); };
    return UI_MARGIN{whole(v[0]), whole(v[1]), whole(v[2]), whole(v[3])};
}

}  // namespace

UI_ScriptRecord::UI_ScriptRecord() = default;

UI_ScriptRecord::~UI_ScriptRecord() {
    ClearMenus();
}

// The record owns the menus as raw pointers, so each must be deleted exactly once. The list is
// emptied afterwards, which makes a second call harmless.
void UI_ScriptRecord::ClearMenus() {
    for (CUI_Menu* menu : m_Menus) {
        delete menu;
    }
    m_Menus.clear();
}

// The swap empties the record before the first menu is passed on, so neither ClearMenus nor the
// destructor can delete a menu that has been handed over.
void UI_ScriptRecord::HandMenusTo(UI_Manager& manager) {
    std::vector<CUI_Menu*> menus;
    menus.swap(m_Menus);
    for (CUI_Menu* menu : menus) {
        manager.AddPopupMenu(menu);
    }
}

// Builds one popup menu from its element and returns it as a raw pointer that the caller must take
// over, or null without an element. A null id counts as an empty one.
CUI_Menu* UI_Manager::LoadMenu(const TiXmlElement* element, const char* id) {
    if (element == nullptr) {
        return nullptr;
    }
    auto menu = std::make_unique<CUI_Menu>(
        std::string(CutUtf8(id != nullptr ? id : "", kNameLimit)).c_str());
    const OptionIndex options(*element);
    ApplyCommonOptions(*menu, options);
    const TiXmlElement* itemMargin = options[Opt::MenuItemMargin];
    const TiXmlElement* menuMargin = options[Opt::MenuMargin];
    // SetMargins takes both margins at once, so the one the script leaves out is passed back with
    // its current value.
    if (itemMargin != nullptr || menuMargin != nullptr) {
        menu->SetMargins(
            itemMargin != nullptr ? ReadMargin(TextOf(itemMargin)) : menu->m_ItemMargin,
            menuMargin != nullptr ? ReadMargin(TextOf(menuMargin)) : menu->m_MenuMargin);
    }
    for (const TiXmlElement* item = options[Opt::Item]; item != nullptr;
         item = item->NextSiblingElement("Item")) {
        // An item with a nested View becomes a view entry. Otherwise its own text is added,
        // converted and cut to kTextLimit.
        if (item->FirstChildElement("View") != nullptr) {
            std::unique_ptr<CUI_View> view(LoadViews(item, nullptr));
            // The pointer is released only after AddItem has accepted the view; if it is refused,
            // the unique_ptr deletes it.
            if (view && menu->AddItem(view.get(), nullptr)) {
                view.release();  // the menu owns it now
            }
        } else {
            menu->AddTextItem(ScriptTextToAnsi(TextOf(item), kTextLimit).c_str());
        }
    }
    return menu.release();
}
