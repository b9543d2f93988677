#pragma once
// UI_Manager: the single owner and driver of the view framework. This part holds what the views
// themselves call on: the renderers (key 1 the 2D one that every view draw uses, key 2 the 3D
// one), the view receiving drag calls, the icon dragged between slots and its size at the
// start of the drag, the icon whose tooltip shows this frame, the selected view of the current
// scene and the popup menus that a right click opens.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ui/framework/view/ui_renderer.h"
#include "ui/framework/view/ui_script.h"

class CUI_View;
class CUI_Icon;
class TiXmlElement;

inline constexpr int32_t kRenderer2D = 1;
inline constexpr int32_t kRenderer3D = 2;

class UI_Manager {
public:
    // Creates the manager on first use.
    static UI_Manager* GetInstance();
    // The manager when it exists, without creating it.
    static UI_Manager* Existing();
    // Destroys the manager; the next GetInstance makes a new one.
    static void DestroyInstance();
    // A view is going away: every pointer the manager keeps to it is cleared.
    static void ForgetView(const CUI_View* view);

    UI_Manager();
    ~UI_Manager();
    UI_Manager(const UI_Manager&) = delete;
    UI_Manager& operator=(const UI_Manager&) = delete;

    // Null for an unknown key.
    CUI_Renderer* GetRenderer(int32_t key) const;
    CUI_Renderer* Renderer2D() const { return GetRenderer(kRenderer2D); }

    // The first view with the selected flag in the current scene's tree, visible or not.
    CUI_View* FindSelectedView() const;
    // The root view of the current scene; the scene switch sets it.
    void SetSceneRoot(CUI_View* root) { m_pSceneRoot = root; }
    CUI_View* SceneRoot() const { return m_pSceneRoot; }

    // Popup menus: owned from AddPopupMenu on. Adding one already held only hides it.
    void AddPopupMenu(CUI_View* menu);
    void RemovePopupMenu(CUI_View* menu);
    CUI_View* FindPopupMenu(const char* name) const;
    // Places the named menu at the mouse, shows it, places its views and draws it once;
    // 0 when no menu has that name.
    uint8_t ShowPopupMenu(const char* name);
    void HideAllPopupMenus();
    const std::vector<std::unique_ptr<CUI_View>>& PopupMenus() const { return m_PopupMenus; }

    CUI_View* m_pDragView = nullptr;
    CUI_Icon* m_pDraggedIcon = nullptr;
    float m_fDraggedIconWidth = 0.0f;
    float m_fDraggedIconHeight = 0.0f;
    CUI_Icon* m_pTooltipIcon = nullptr;

private:
    std::map<int32_t, std::unique_ptr<CUI_Renderer>> m_Renderers;
    std::vector<std::unique_ptr<CUI_View>> m_PopupMenus;
    CUI_View* m_pSceneRoot = nullptr;

    // Scripts (defined in ui_script_loader.cpp)
public:
    // Empties the record's name, root and menus (key-press flag 1), then fills it from the
    // script at path: the Container's views, id, "keyPressEnalbe" and type, and its menus. A
    // script that cannot be opened or parsed is reported in a message box and builds nothing.
    UI_ScriptRecord* LoadScript(UI_ScriptRecord* record, const char* path);
    // Copies the Container's id into name (cut to fit size, terminated); name stays as it is
    // when the script or the attribute is missing.
    void ReadContainerId(const char* path, char* name, size_t size);
    // Builds every "View" child of the element under parentView, in document order; returns the
    // last view built (null when none). Without a parent view only the last one is kept.
    CUI_View* LoadViews(const TiXmlElement* parent, CUI_View* parentView);
    // The menu of a "Menu" element (null when the element is null).
    CUI_Menu* LoadMenu(const TiXmlElement* menu, const char* id);
    UI_ScriptRecord& ScriptRecord() { return m_ScriptRecord; }

private:
    UI_ScriptRecord m_ScriptRecord;
    // End of scripts
};
