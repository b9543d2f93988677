#pragma once
// UI_Manager: the single owner and driver of the view framework. It owns the two renderers (key
// 1 the 2D one that every view draw uses, key 2 the 3D one), every registered container, the
// popup menus and the shared message box; it groups containers under scene containers in
// numbered layers, switches scenes through a transition, and runs the framework's per-frame
// input pass (before the older windows take the input) and draw pass (after everything else).
// It also keeps what the views report during a pass: the view receiving drag calls, the icon
// dragged between slots with its size at the start of the drag, and the icon whose tooltip shows.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ui/framework/view/ui_renderer.h"
#include "ui/framework/view/ui_script.h"
#include "ui/framework/view/ui_transition.h"

class CUI_View;
class CUI_Icon;
class CUI_ViewContainer;
class TiXmlElement;

inline constexpr int32_t kRenderer2D = 1;
inline constexpr int32_t kRenderer3D = 2;

// Size of the dragged icon while it is drawn under the mouse.
inline constexpr int32_t kDraggedIconSize = 52;

// Work queued for the end of an input pass.
class UI_Command {
public:
    virtual ~UI_Command() = default;
    virtual void Execute() = 0;
};

class UI_Manager {
public:
    using Layer = std::vector<CUI_ViewContainer*>;  // the back is the topmost container
    using LayerMap = std::map<int32_t, Layer>;

    // Creates the manager on first use (null when that fails).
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

    // ---- The passes ----
    // The per-frame input pass; 1 when the view framework took the mouse (the older windows
    // then get no input this frame).
    uint8_t ProcessInput();
    // The per-frame draw pass, last in the frame.
    void Draw();

    // ---- Scenes and containers ----
    // Makes a scene current, taking ownership of it. A scene whose name is listed already
    // changes nothing; a container registered under that name is used in its place.
    void ChangeScene(CUI_ViewContainer* scene);
    // Registers a container under the current scene, taking ownership; returns the container in
    // use (a registered one of the same name wins and the new one is deleted).
    CUI_ViewContainer* AddContainer(CUI_ViewContainer* container);
    CUI_ViewContainer* FindContainer(const char* name) const;
    CUI_ViewContainer* FindContainerOfView(CUI_View* view) const;
    // The topmost visible container of the current scene whose root is hit at (x, y).
    CUI_ViewContainer* FindContainerAt(int32_t x, int32_t y) const;
    // Moves the container to the back of its layer in the current scene (drawn last, asked
    // first); nothing for a hidden or unrecorded container.
    void BringToFront(CUI_ViewContainer* container);
    // Hides every container tied to the current NPC interaction.
    void CloseInteractionWindows();
    // The input of every container under the scene, topmost first; 1 when any took it.
    uint8_t ProcessSceneInput(CUI_ViewContainer* scene, uint8_t reset);
    // The first selected view of the current scene's tree, visible or not, else of its visible
    // containers.
    CUI_View* FindSelectedView() const;
    // Runs and deletes the command at the end of the current (or next) input pass.
    void QueueCommand(std::unique_ptr<UI_Command> command);

    CUI_ViewContainer* CurrentScene() const {
        return m_Scenes.empty() ? nullptr : m_Scenes.front();
    }
    const std::vector<std::unique_ptr<CUI_ViewContainer>>& Containers() const {
        return m_Containers;
    }
    const std::vector<CUI_ViewContainer*>& Scenes() const { return m_Scenes; }
    // The layers of a scene; null for a scene without any.
    const LayerMap* SceneLayers(CUI_ViewContainer* scene) const;
    int32_t SwitchPending() const { return m_nSwitchPending; }
    const UITransition& Transition() const { return m_Transition; }

    // ---- Popup menus ----
    // Owned from AddPopupMenu on. Adding one already held only hides it.
    void AddPopupMenu(CUI_View* menu);
    void RemovePopupMenu(CUI_View* menu);
    CUI_View* FindPopupMenu(const char* name) const;
    // Places the named menu at the mouse, shows it, places its views and draws it once;
    // 0 when no menu has that name.
    uint8_t ShowPopupMenu(const char* name);
    void HideAllPopupMenus();
    const std::vector<std::unique_ptr<CUI_View>>& PopupMenus() const { return m_PopupMenus; }

    // ---- Drag and drop ----
    // The slot or icon under the mouse that a dragged icon would drop onto; null when none.
    CUI_View* FindDropTarget(CUI_Icon* dragged) const;
    // Drops the dragged icon from its source slot onto the target (null: empty space).
    void DropIcon(CUI_View* source, CUI_View* target);

    CUI_View* m_pDragView = nullptr;
    CUI_Icon* m_pDraggedIcon = nullptr;
    float m_fDraggedIconWidth = 0.0f;
    float m_fDraggedIconHeight = 0.0f;
    CUI_Icon* m_pTooltipIcon = nullptr;

private:
    // Frees everything the manager owns while it is still reachable, so that hooks and view
    // destructors that ask for the manager find this one.
    void Shutdown();
    // Appends the container to layer 0 of the current scene, unless it is listed there already.
    void RegisterInCurrentScene(CUI_ViewContainer* container);
    CUI_ViewContainer* FindRegistered(const char* name) const;
    bool IsListedScene(const char* name) const;
    void CloseSwitchedOutScene();
    void DrawDraggedIcon(CUI_Renderer* renderer);
    // Deletes the container unless it is the one kept (or registered).
    void DiscardDuplicate(CUI_ViewContainer* container, CUI_ViewContainer* kept);

    std::map<int32_t, std::unique_ptr<CUI_Renderer>> m_Renderers;
    CUI_ViewContainer* m_pPendingScene = nullptr;
    int32_t m_nSwitchPending = 0;
    UITransition m_Transition;
    std::vector<std::unique_ptr<CUI_ViewContainer>> m_Containers;
    std::vector<CUI_ViewContainer*> m_Scenes;  // the front is the current scene
    std::map<CUI_ViewContainer*, LayerMap> m_SceneLayers;
    std::map<CUI_ViewContainer*, std::pair<int32_t, CUI_ViewContainer*>> m_ContainerScenes;
    std::vector<std::unique_ptr<UI_Command>> m_Commands;
    std::vector<std::unique_ptr<CUI_View>> m_PopupMenus;
    bool m_bShutDown = false;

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
