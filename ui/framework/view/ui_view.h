#pragma once
// CUI_View: the element of the view framework. A rectangle on screen with an optional image, a
// name, owned child views grouped by z-order, a counted mouse listener and an optional layout.
// Each frame the input pass (ProcessInput) lays the tree out, places every view on screen and
// runs the mouse state machines; the draw pass then draws the visible views where the last
// input pass put them: z-order ascending, children of one z-order in the order they were added.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/resources.h"
#include "ui/framework/view/ui_renderer.h"
#include "ui/framework/view/ui_transform.h"

class CUI_MouseEventListener;
class CUI_ViewLayout;
class CUI_ViewContainer;

// x, y (relative to the parent's origin), width, height in pixels.
struct UI_RECT {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(const UI_RECT&, const UI_RECT&) = default;
};

// Space kept inside an edge, in pixels.
struct UI_MARGIN {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    friend bool operator==(const UI_MARGIN&, const UI_MARGIN&) = default;
};

// View types, which tell the kinds apart without run-time type information.
inline constexpr int32_t kViewPlain = 1;
inline constexpr int32_t kViewButton = 2;
inline constexpr int32_t kViewSlot = 3;
inline constexpr int32_t kViewIcon = 5;
inline constexpr int32_t kViewText = 6;
inline constexpr int32_t kViewInputText = 7;
inline constexpr int32_t kViewScrollBar = 8;
inline constexpr int32_t kViewComboBox = 9;
inline constexpr int32_t kViewCheckBox = 10;
inline constexpr int32_t kViewListBox = 11;
inline constexpr int32_t kViewMessageBox = 13;
inline constexpr int32_t kViewMenu = 20;

// Mouse states of a view.
inline constexpr int32_t kMouseIdle = 0;
inline constexpr int32_t kMouseLeftDown = 1;
inline constexpr int32_t kMouseClicked = 2;
inline constexpr int32_t kMouseHeld = 3;
inline constexpr int32_t kMouseOver = 4;
inline constexpr int32_t kMouseRightDown = 5;
inline constexpr int32_t kMouseRightClicked = 6;

// The view's image: one counted texture reference and where it came from.
struct UI_VIEW_IMAGE {
    plat::gfx::Ref<plat::gfx::ITexture> texture;
    float width = 0.0f;
    float height = 0.0f;
    std::string directory;
    std::string file;
};

// Loads directory/file from the archive as a view image; its top level's size comes back in
// width and height. False, with the texture empty, when either name is missing or the load fails.
bool LoadViewTexture(const char* directory, const char* file,
                     plat::gfx::Ref<plat::gfx::ITexture>& texture, uint32_t& width,
                     uint32_t& height);

class CUI_View {
public:
    CUI_View(const UI_RECT& area, const UI_UV& present, const char* name);
    // The same, with the image loaded from directory/file; the area keeps its size.
    CUI_View(const char* directory, const char* file, const UI_RECT& area, const UI_UV& present,
             const char* name);
    virtual ~CUI_View();
    CUI_View(const CUI_View&) = delete;
    CUI_View& operator=(const CUI_View&) = delete;

    // A collision rectangle that covers the view follows the new size; a custom one is kept.
    virtual void SetSize(int32_t width, int32_t height, uint8_t relayout);
    virtual void SetImage(const char* directory, const char* file);
    // Sets the present rectangle.
    virtual void SetArea(const UI_UV& rect);
    // The per-frame mouse pass; 1 when this view or its subtree took the input. Reset 1 makes
    // the subtree forget its mouse states.
    virtual int32_t ProcessInput(uint8_t reset);
    virtual void Draw(CUI_Renderer* renderer, float depth);
    virtual void UpdatePosition();
    // Takes ownership of the child when its parent becomes this view. A child that already has a
    // parent (or this view itself) is refused with 0; the caller keeps it.
    virtual int32_t AddChild(CUI_View* child, int32_t zOrder);
    virtual void SetState(uint8_t state);
    virtual void SetEnable(uint8_t enabled);
    // The alpha byte becomes 0xFF; the next input pass sets it from the opacity.
    virtual void SetColor(uint32_t color);
    // Recomputes the position and corners and draws the view once.
    virtual void UpdateTransform();

    void SetName(const char* name);
    void SetAnchorPoint(float ax, float ay);
    // Takes ownership; solves at once when the view has a parent (position only).
    void SetLayout(CUI_ViewLayout* layout);
    void SetMouseListener(CUI_MouseEventListener* listener);
    CUI_View* FindView(const char* name);
    // 1 when the child was found in the subtree and taken out (deleted when del is 1).
    int32_t RemoveChild(CUI_View* child, uint8_t del);
    void RemoveAllChildren();
    // Out of the parent's tree without deleting; the caller owns the view afterwards.
    void DetachFromParent();
    bool HitTest(int32_t x, int32_t y) const;
    CUI_View* FindHoveredView(const CUI_View* excluded);
    CUI_View* FindSelectedView();
    bool HasSelectedView() { return FindSelectedView() != nullptr; }
    CUI_View* GetRootView();
    // The layout pass of the subtree: full size, the layout's rectangle, then the children.
    void UpdateLayout();
    // Every input pass lays each subtree out once per ancestor; a subtree found at rest (each
    // solve gave back the area it started from) is not laid out again until something may have
    // moved it. The views' own operations and the input pass say so themselves (listener calls,
    // selection changes, controls with their own input); code that writes areas, anchors or
    // layout fields directly during an input pass calls this.
    static void LayoutChanged();
    // The transform and opacity pass of the subtree (run by a container before its input).
    void UpdateTransformTree();
    // Absolute position, corners, the colour's alpha, the screen quads and the anchor shifts.
    void Place();

    const std::string* Name() const { return m_pName.get(); }
    const std::vector<std::unique_ptr<CUI_View>>& Children() const { return m_Children; }
    const std::map<int32_t, std::vector<CUI_View*>>& ChildrenByZ() const { return m_ChildrenByZ; }
    CUI_ViewLayout* Layout() const { return m_pLayout.get(); }
    CUI_MouseEventListener* MouseListener() const { return m_pListener; }

    UI_VIEW_IMAGE m_Image;
    CUI_View* m_pParent = nullptr;
    UI_POINT m_Absolute;
    UI_RECT m_Area;
    UI_RECT m_Collision;
    int32_t m_nViewType = kViewPlain;
    int32_t m_nMouseState = kMouseIdle;
    std::string m_MenuName;
    int32_t m_nTag = -1;
    uint8_t m_bFullSize = 0;
    uint8_t m_bEmpty = 0;
    UI_UV m_Present;
    uint8_t m_bTakesInput = 1;
    uint8_t m_bEnabled = 1;
    uint8_t m_bVisible = 1;
    uint8_t m_bHovered = 0;
    uint32_t m_dwColor = 0xFFFFFFFF;
    uint8_t m_bChildrenChanged = 0;
    CUI_ViewContainer* m_pContainer = nullptr;  // the container that owns a root view
    uint8_t m_bNineSlice = 0;
    UI_UV m_NineSliceCentre;
    uint8_t m_bSelected = 0;
    UI_POINT m_Anchor;
    UI_POINT m_Quad[4];           // top-left, top-right, bottom-left, bottom-right
    UI_POINT m_ScreenQuad[4];     // same order
    UI_POINT m_CollisionQuad[4];  // relative to the position
    UI_POINT m_ScreenCollision[4];
    UI_POINT m_AnchorShift;
    UI_POINT m_CollisionAnchorShift;
    UI_TRANSFORM m_Transform;

protected:
    bool LoadImage(const char* directory, const char* file);
    void UpdateCorners();
    // Absolute position = parent's + local (local alone for a root).
    void UpdateAbsolute();
    // The mouse pass of the base view, without the pass bookkeeping of ProcessInput.
    int32_t RunInput(uint8_t reset);
    // ProcessInput(reset) on every child, highest z-order first; stops when the children change
    // under it. Returns whether any child returned non-zero.
    bool VisitChildren(uint8_t reset);
    // Whether listener calls are allowed now: a listener, enabled, no icon being dragged.
    bool ListenerLive() const;
    void MoveSelectionHere();

private:
    void Unlink(CUI_View* child);
    // Returns whether the subtree is at rest; force lays it out whatever its mark says.
    bool LayOutSubtree(bool force);

    std::unique_ptr<std::string> m_pName;
    std::vector<std::unique_ptr<CUI_View>> m_Children;
    std::map<int32_t, std::vector<CUI_View*>> m_ChildrenByZ;
    std::unique_ptr<CUI_ViewLayout> m_pLayout;
    CUI_MouseEventListener* m_pListener = nullptr;
    uint64_t m_nRestingSince = 0;  // the layout epoch in which the subtree was found at rest
};

// Keeps views that an input pass removes alive until the outermost pass ends, so that no view
// or loop on the call stack touches a deleted view. Every ProcessInput holds one.
class UI_InputPassScope {
public:
    UI_InputPassScope();
    ~UI_InputPassScope();
    UI_InputPassScope(const UI_InputPassScope&) = delete;
    UI_InputPassScope& operator=(const UI_InputPassScope&) = delete;

    // Deletes the view now, or at the end of the running pass.
    static void Dispose(CUI_View* view);
};
