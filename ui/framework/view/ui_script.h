#pragma once
// The XML UI scripts: one per container, read from the data archive at
// "data/Script/<name>/<name><language suffix>.xml". UI_Manager::LoadScript (ui_manager.h) fills
// the one script record the manager keeps; a container's Bind takes the record's views over.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CUI_View;
class CUI_Menu;
class UI_Manager;

// Container types of a script ("type" of its Container element).
inline constexpr int32_t kScriptTypeScene = 1;  // "SCENE"
inline constexpr int32_t kScriptTypeUI = 2;     // "UI", and the default

// "data/Script/" + name + "/" + name + the language's suffix + ".xml".
std::string UI_ScriptPath(std::string_view name);

struct UI_ScriptRecord {
    // Ids (and image directories and files) are cut to 127 bytes.
    static constexpr size_t kNameSize = 128;

    UI_ScriptRecord();
    ~UI_ScriptRecord();
    UI_ScriptRecord(const UI_ScriptRecord&) = delete;
    UI_ScriptRecord& operator=(const UI_ScriptRecord&) = delete;

    // Hands every menu of the record to the manager (UI_Manager::AddPopupMenu), which owns them
    // from then on, and empties the list.
    void HandMenusTo(UI_Manager& manager);

    char m_szName[kNameSize] = {};  // the Container's id
    // The root view; the container that binds the record takes it (release()).
    std::unique_ptr<CUI_View> m_pRoot;
    uint8_t m_bKeyPress = 1;  // "keyPressEnalbe"
    int32_t m_nType = kScriptTypeUI;
    // The menus of the last load that no manager holds yet; the record deletes them when they
    // are never handed over.
    std::vector<CUI_Menu*> m_Menus;
};
