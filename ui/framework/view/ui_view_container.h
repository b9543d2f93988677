#pragma once
// CUI_ViewContainer: one window or screen of the view framework, the named owner of a view tree
// built from one XML UI script. A scene (mode 1) is the full-screen root of a screen under which
// other containers live; an ordinary window (mode 2) is shown, activated, brought to the front
// and hidden; a mode-3 window belongs to the current NPC interaction and closes when the player
// walks away. The UI manager registers, shows, feeds and draws the containers; the game's
// windows derive from this class and bind their views in BindViews.

#include <cstdint>
#include <memory>

class CUI_View;
class CUI_Renderer;

inline constexpr int32_t kContainerScene = 1;
inline constexpr int32_t kContainerWindow = 2;
inline constexpr int32_t kContainerInteraction = 3;

// Script paths and container names: 255 characters and the terminating zero.
inline constexpr size_t kContainerTextSize = 256;

class CUI_ViewContainer {
public:
    CUI_ViewContainer();
    // Deletes the root view and its tree.
    virtual ~CUI_ViewContainer();
    CUI_ViewContainer(const CUI_ViewContainer&) = delete;
    CUI_ViewContainer& operator=(const CUI_ViewContainer&) = delete;

    // Learns the container's name from its script while there is no root view yet.
    virtual void Load();
    // Connects a subclass to its views (found by name); returns the root view it worked on.
    virtual CUI_View* BindViews();
    // An ordinary container is shown while not active.
    virtual void OnActivate();
    // An active ordinary container is hidden.
    virtual void OnDeactivate();
    // The container's share of the input pass; 1 when it took the input.
    virtual uint8_t ProcessInput(uint8_t reset);
    // Draws the root's tree; 0 when hidden. A scene draws only its root: the manager draws the
    // scene's containers after it.
    virtual uint8_t Draw(CUI_Renderer* renderer);
    // Called before the visible flag goes from 0 to 1, and from 1 to 0.
    virtual void OnShow();
    virtual void OnHide();
    // A blocking ordinary window with the key-press flag set takes no input.
    virtual uint8_t IsBlocking();

    // Hooks in order, then for an ordinary window the activation, the move to the front and
    // one input pass of the root so that it is placed before it is drawn.
    void SetVisible(uint8_t visible);

    // Bounded copies (longer texts are cut at 255 characters).
    void SetScriptPath(const char* path);
    void SetName(const char* name);
    const char* ScriptPath() const { return m_szScriptPath; }
    const char* Name() const { return m_szName; }
    CUI_View* RootView() const { return m_pRootView.get(); }

    uint8_t m_bVisible = 1;
    uint8_t m_bActive = 0;
    uint8_t m_bKeyPressEnable = 1;
    int32_t m_nMode = kContainerWindow;

protected:
    // Takes the root (a null root changes nothing), the name and the mode from a script's
    // container; a scene's root always takes the screen's size.
    void TakeRoot(CUI_View* root, const char* name, int32_t type);

private:
    char m_szScriptPath[kContainerTextSize] = {};
    char m_szName[kContainerTextSize] = {};
    std::unique_ptr<CUI_View> m_pRootView;
};
