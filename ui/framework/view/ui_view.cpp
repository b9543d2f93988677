/*
 * Keeps a tree of views in which a parent owns its children, and takes each view from its area to
 * corners on the screen. Layout settles areas and collision rectangles, the transform pass
 * combines matrices and opacities, Place turns these into screen corners and a colour, and Draw
 * uses the result. Each step reads the parent's values, so parents must be brought up to date
 * before their children. Children stand in two lists, an owning one in order of adding and a raw
 * one grouped by z for drawing, which have to change together. Views disposed of during an input
 * pass live until the outermost pass ends, and a shared layout epoch lets subtrees at rest skip
 * their layout.
 */
#include "ui/framework/view/ui_view.h"

#include <algorithm>

#include "app/render/asset_texture.h"
#include "app/render/render_device.h"
#include "platform/gfx/texture_loader.h"
#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_view_layout.h"

namespace {

int g_inputPassDepth = 0;
// Starts at 1 because 0 in m_nRestingSince means that a view is not at rest.
uint64_t g_layoutEpoch = 1;
// Views already taken out of the tree and waiting for deletion; this list is their only record, so
// each may be added just once.
std::vector<CUI_View*>& Graveyard() {
    static std::vector<CUI_View*> views;
    return views;
}

}  // namespace

UI_InputPassScope::UI_InputPassScope() {
    if (g_inputPassDepth++ == 0) {
        // Anything may have changed between two passes.
        CUI_View::LayoutChanged();
    }
}

// Raising the epoch makes the resting marks of the whole tree stale at once, without visiting a
// view. Code that writes m_Area directly must see to this call, or UpdateLayout may skip the view
// until the epoch next moves.
void CUI_View::LayoutChanged() {
    ++g_layoutEpoch;
}

UI_InputPassScope::~UI_InputPassScope() {
    // Only the outermost scope deletes; views removed in a nested pass may still be on the call
    // stack of an outer one.
    if (--g_inputPassDepth > 0) {
        return;
    }
    std::vector<CUI_View*>& views = Graveyard();
    while (!views.empty()) {
        CUI_View* view = views.back();
        // Taken off the list before the delete, so the list stays valid if a destructor disposes
        // of further views. The depth is already 0 here, so those are deleted at once.
        views.pop_back();
        delete view;
    }
}

// Takes ownership of a view that has already been unlinked from its parent.
void UI_InputPassScope::Dispose(CUI_View* view) {
    if (g_inputPassDepth > 0) {
        Graveyard().push_back(view);
    } else {
        delete view;
    }
}

// The collision rectangle starts out covering the whole area. SetSize and the layout take equal
// sizes as the sign that it should go on following the area.
CUI_View::CUI_View(const UI_RECT& area, const UI_UV& present, const char* name)
    : m_Area(area), m_Collision{0.0f, 0.0f, area.width, area.height}, m_Present(present) {
    SetName(name);
    UpdateCorners();
}

CUI_View::CUI_View(const char* directory, const char* file, const UI_RECT& area,
                   const UI_UV& present, const char* name)
    : CUI_View(area, present, name) {
    LoadImage(directory, file);
}

CUI_View::~CUI_View() {
    UI_Manager::ForgetView(this);
    // These are raw pointers to the children, so they go before the children do.
    m_ChildrenByZ.clear();
    for (std::unique_ptr<CUI_View>& child : m_Children) {
        child.reset();
    }
    m_Children.clear();
    m_pLayout.reset();
    if (m_pListener != nullptr) {
        m_pListener->Release();
        m_pListener = nullptr;
    }
}

// Gives back the texture and its pixel size. The old texture is dropped first, so a failure leaves
// it null; width and height are written only on success.
bool LoadViewTexture(const char* directory, const char* file,
                     plat::gfx::Ref<plat::gfx::ITexture>& texture, uint32_t& width,
                     uint32_t& height) {
    texture.Reset();
    if (directory == nullptr || file == nullptr) {
        return false;
    }
    const std::string path = std::string(directory) + "/" + file;
    plat::gfx::Ref<plat::gfx::ITexture> loaded;
    if (LoadTextureFromAssetEx(path.c_str(), plat::gfx::kFromFile, plat::gfx::kFromFile, 1,
                               loaded) != 0 ||
        !loaded) {
        return false;
    }
    plat::gfx::SurfaceDesc desc;
    if (loaded->GetLevelDesc(0, desc) != plat::gfx::Result::Ok) {
        return false;
    }
    texture = std::move(loaded);
    width = desc.width;
    height = desc.height;
    return true;
}

// The previous image is given up before the new one is tried, so a failed load leaves the view
// without a texture.
bool CUI_View::LoadImage(const char* directory, const char* file) {
    if (m_Image.texture) {
        m_Image.texture.Reset();
        m_Image.width = 0.0f;
        m_Image.height = 0.0f;
        m_Image.directory.clear();
        m_Image.file.clear();
    }
    uint32_t width = 0;
    uint32_t height = 0;
    if (!LoadViewTexture(directory, file, m_Image.texture, width, height)) {
        return false;
    }
    m_Image.width = static_cast<float>(width);
    m_Image.height = static_cast<float>(height);
    m_Image.directory = directory;
    m_Image.file = file;
    return true;
}

void CUI_View::SetName(const char* name) {
    if (name != nullptr) {
        m_pName = std::make_unique<std::string>(name);
    }
}

// Computes the corners relative to the anchor, in the order top left, top right, bottom left,
// bottom right. A view of 100 x 40 anchored at (0.5, 0.5) gets (-50, -20), (50, -20), (-50, 20)
// and (50, 20).
void CUI_View::UpdateCorners() {
    const float w = m_Area.width;
    const float h = m_Area.height;
    const float ax = m_Anchor.x;
    const float ay = m_Anchor.y;
    m_Quad[0] = {-ax * w, -ay * h};
    m_Quad[1] = {(1.0f - ax) * w, -ay * h};
    m_Quad[2] = {-ax * w, (1.0f - ay) * h};
    m_Quad[3] = {(1.0f - ax) * w, (1.0f - ay) * h};
    const float cw = m_Collision.width - m_Collision.x;
    const float ch = m_Collision.height - m_Collision.y;
    m_CollisionQuad[0] = {-ax * cw, -ay * ch};
    m_CollisionQuad[1] = {(1.0f - ax) * cw, -ay * ch};
    m_CollisionQuad[2] = {-ax * cw, (1.0f - ay) * ch};
    m_CollisionQuad[3] = {(1.0f - ax) * cw, (1.0f - ay) * ch};
}

// Adds plain area offsets, without scale or rotation. The parent's m_Absolute must already be
// current.
void CUI_View::UpdateAbsolute() {
    if (m_pParent != nullptr) {
        m_Absolute = {m_pParent->m_Absolute.x + m_Area.x, m_pParent->m_Absolute.y + m_Area.y};
    } else {
        m_Absolute = {m_Area.x, m_Area.y};
    }
}

// Computes the screen corners and the alpha for drawing. It reads the parent's absolute position
// and anchor shifts, so the parent has to be placed first.
void CUI_View::Place() {
    UpdateAbsolute();
    UpdateCorners();
    const float opacity = std::clamp(m_Transform.effectiveOpacity, 0.0f, 1.0f);
    const auto alpha = static_cast<uint32_t>(opacity * 255.0f);
    // Replaces the alpha of the colour and keeps its red, green and blue. An effective opacity of
    // 0.5 gives 127.
    m_dwColor = (m_dwColor & 0x00FFFFFF) | (alpha << 24);
    // The shift carries the parent's top left corner, so a child's offset counts from that corner
    // and not from the anchor. Under a 100 x 40 root at (0, 0) anchored at its middle, the shift
    // is (-50, -20); an untransformed child at x 10 with anchor 0 starts at -40, 10 pixels inside
    // the root's left edge at -50.
    const UI_POINT shift = m_pParent != nullptr ? m_pParent->m_AnchorShift : UI_POINT{};
    const UI_POINT collisionShift =
        m_pParent != nullptr ? m_pParent->m_CollisionAnchorShift : UI_POINT{};
    for (int i = 0; i < 4; ++i) {
        float x = 0.0f;
        float y = 0.0f;
        m_Transform.Apply(m_Quad[i].x + shift.x, m_Quad[i].y + shift.y, x, y);
        m_ScreenQuad[i] = {x + m_Absolute.x, y + m_Absolute.y};
        m_Transform.Apply(m_CollisionQuad[i].x + collisionShift.x,
                          m_CollisionQuad[i].y + collisionShift.y, x, y);
        m_ScreenCollision[i] = {x + m_Absolute.x, y + m_Absolute.y};
    }
    // Adds the view's own first corner to the inherited shift, for its children to read.
    m_AnchorShift = {shift.x + m_Quad[0].x, shift.y + m_Quad[0].y};
    m_CollisionAnchorShift = {collisionShift.x + m_CollisionQuad[0].x,
                              collisionShift.y + m_CollisionQuad[0].y};
}

void CUI_View::SetSize(int32_t width, int32_t height, uint8_t relayout) {
    LayoutChanged();
    // Compared before the area changes: a collision rectangle as large as the area follows the new
    // size, and one set to another size is left alone.
    if (m_Collision.width == m_Area.width && m_Collision.height == m_Area.height) {
        m_Collision.width = static_cast<float>(width);
        m_Collision.height = static_cast<float>(height);
    }
    m_Area.width = static_cast<float>(width);
    m_Area.height = static_cast<float>(height);
    if (relayout == 1) {
        // A full-size flag or a layout object may replace the size just given.
        UpdateLayout();
    }
}

void CUI_View::SetImage(const char* directory, const char* file) {
    LoadImage(directory, file);
    m_bEmpty = 0;
}

// Changes the texture rectangle that is drawn, not the place or size in m_Area.
void CUI_View::SetArea(const UI_UV& rect) {
    m_Present = rect;
}

// Draws the view's own quad first, then its children, so that they lie over it. A hidden view
// hides its whole subtree.
void CUI_View::Draw(CUI_Renderer* renderer, float depth) {
    if (m_bVisible == 0 || renderer == nullptr) {
        return;
    }
    if (m_bEmpty == 0) {
        renderer->texture = m_Image.texture.Get();
        if (m_bNineSlice != 0) {
            const UI_UV& c = m_NineSliceCentre;
            // The centre rectangle cuts the texture into three columns and three rows. With uLeft
            // 0.25 and uRight 0.75 the columns run 0 to 0.25, 0.25 to 0.75 and 0.75 to 1.
            const float uSplits[4] = {0.0f, c.uLeft, c.uRight, 1.0f};
            const float vSplits[4] = {0.0f, c.vTop, c.vBottom, 1.0f};
            renderer->DrawNineSlice(m_dwColor, m_Image.width, m_Image.height, m_ScreenQuad[0],
                                    m_ScreenQuad[1], m_ScreenQuad[2], m_ScreenQuad[3], uSplits,
                                    vSplits, c, depth);
        } else {
            renderer->DrawQuad(m_dwColor, m_ScreenQuad[0], m_ScreenQuad[1], m_ScreenQuad[2],
                               m_ScreenQuad[3], m_Present, depth);
        }
    }
    // Groups follow in z order, and views of equal z in the order they were added.
    for (const auto& [z, group] : m_ChildrenByZ) {
        for (CUI_View* child : group) {
            child->Draw(renderer, depth);
        }
    }
}

// Goes from the top down, since each child adds its offset to the position just computed here.
// Sizes and corners are not touched.
void CUI_View::UpdatePosition() {
    UpdateAbsolute();
    for (const std::unique_ptr<CUI_View>& child : m_Children) {
        child->UpdatePosition();
    }
}

// Returns 1 and takes ownership, or returns 0 and leaves the child with the caller. A child that
// still has a parent is refused, because two owners would delete it twice; detach it first.
int32_t CUI_View::AddChild(CUI_View* child, int32_t zOrder) {
    if (child == nullptr || child == this || child->m_pParent != nullptr) {
        return 0;
    }
    for (const CUI_View* up = this; up != nullptr; up = up->m_pParent) {
        if (up == child) {
            return 0;  // a view cannot hold its own ancestor
        }
    }
    LayoutChanged();
    // The parent is set before the layout runs, because a full-size child takes its size from it.
    child->m_pParent = this;
    child->UpdateLayout();
    child->ProcessInput(1);
    m_Children.emplace_back(child);
    m_ChildrenByZ[zOrder].push_back(child);
    return 1;
}

void CUI_View::SetState(uint8_t state) {
    m_bSelected = state;
}

void CUI_View::SetEnable(uint8_t enabled) {
    if (m_bEnabled == 0 && enabled != 0) {
        // Runs while m_bEnabled is still 0, because the flag is written last.
        ProcessInput(0);
    }
    if (enabled == 0) {
        m_bSelected = 0;
    }
    m_bEnabled = enabled;
}

void CUI_View::SetColor(uint32_t color) {
    // The alpha given by the caller is overridden here, and Place later sets it from the opacity.
    m_dwColor = color | 0xFF000000u;
}

// Despite its name this leaves the matrices alone: it refreshes the view's own position and
// corners and draws the subtree at once.
void CUI_View::UpdateTransform() {
    UpdateAbsolute();
    UpdateCorners();
    Draw(UI_Manager::GetInstance()->Renderer2D(), 1.0f);
}

void CUI_View::SetAnchorPoint(float ax, float ay) {
    LayoutChanged();
    m_Anchor = {ax, ay};
    UpdateCorners();
}

// Takes ownership of the layout and deletes the old one; null just removes it. With a parent only
// the solved position is taken over here, and the size follows at the next layout run.
void CUI_View::SetLayout(CUI_ViewLayout* layout) {
    LayoutChanged();
    m_pLayout.reset(layout);
    if (m_pLayout && m_pParent != nullptr) {
        const UI_RECT solved = m_pLayout->Solve(m_Anchor.x, m_Anchor.y);
        m_Area.x = solved.x;
        m_Area.y = solved.y;
    }
}

void CUI_View::SetMouseListener(CUI_MouseEventListener* listener) {
    if (listener != nullptr) {
        // The new reference is taken before the old one is given back, so setting the same
        // listener again cannot free it in between.
        listener->AddRef();
    }
    if (m_pListener != nullptr) {
        m_pListener->Release();
    }
    m_pListener = listener;
}

// Searches depth first, starting with this view. Where a name occurs twice, the first match in
// order of adding wins.
CUI_View* CUI_View::FindView(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    if (m_pName && *m_pName == name) {
        return this;
    }
    for (const std::unique_ptr<CUI_View>& child : m_Children) {
        if (CUI_View* found = child->FindView(name)) {
            return found;
        }
    }
    return nullptr;
}

// Takes the child out of the z groups and clears its parent, but leaves the owning entry in
// m_Children. The caller must release that entry, or the child would still be deleted with this
// view.
void CUI_View::Unlink(CUI_View* child) {
    for (auto group = m_ChildrenByZ.begin(); group != m_ChildrenByZ.end(); ++group) {
        auto it = std::find(group->second.begin(), group->second.end(), child);
        if (it != group->second.end()) {
            group->second.erase(it);
            if (group->second.empty()) {
                m_ChildrenByZ.erase(group);
            }
            // The group may just have been erased, so its iterator must not be advanced.
            break;
        }
    }
    child->m_pParent = nullptr;
    m_bChildrenChanged = 1;
    LayoutChanged();
}

// Looks among the direct children first and then through their subtrees. With del at 1 the view is
// disposed of; otherwise ownership passes to the caller.
int32_t CUI_View::RemoveChild(CUI_View* child, uint8_t del) {
    if (child == nullptr) {
        return 0;
    }
    for (auto it = m_Children.begin(); it != m_Children.end(); ++it) {
        if (it->get() == child) {
            Unlink(child);
            // Released before the entry is erased, since erasing an owning entry would delete the
            // view on the spot.
            CUI_View* released = it->release();
            m_Children.erase(it);
            if (del == 1) {
                UI_InputPassScope::Dispose(released);
            }
            return 1;
        }
    }
    for (const std::unique_ptr<CUI_View>& c : m_Children) {
        if (c->RemoveChild(child, del) != 0) {
            return 1;
        }
    }
    return 0;
}

void CUI_View::RemoveAllChildren() {
    m_ChildrenByZ.clear();
    // The children are moved to a local list first, so a destructor that comes back to this view
    // finds it already empty.
    std::vector<std::unique_ptr<CUI_View>> children = std::move(m_Children);
    m_Children.clear();
    for (std::unique_ptr<CUI_View>& child : children) {
        child->m_pParent = nullptr;
        UI_InputPassScope::Dispose(child.release());
    }
    m_bChildrenChanged = 1;
    LayoutChanged();
}

// After this the caller owns the view. A root view is left as it is.
void CUI_View::DetachFromParent() {
    // Kept in a local because Unlink clears m_pParent, and the owning entry still has to be found
    // afterwards.
    CUI_View* parent = m_pParent;
    if (parent == nullptr) {
        return;
    }
    parent->Unlink(this);
    for (auto it = parent->m_Children.begin(); it != parent->m_Children.end(); ++it) {
        if (it->get() == this) {
            it->release();
            parent->m_Children.erase(it);
            break;
        }
    }
}

bool CUI_View::HitTest(int32_t x, int32_t y) const {
    const float left = m_Absolute.x + m_Collision.x;
    const float top = m_Absolute.y + m_Collision.y;
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    // The edges count as inside: a rectangle from 10 with width 20 is hit from 10 through 30.
    // Outside it the children are not asked, even if one reaches beyond this view.
    if (fx < left || fx > left + m_Collision.width || fy < top || fy > top + m_Collision.height) {
        return false;
    }
    if (m_bTakesInput != 0) {
        return true;
    }
    // A view that takes no input itself still counts as hit where one of its children is.
    return std::any_of(m_Children.begin(), m_Children.end(),
                       [&](const std::unique_ptr<CUI_View>& c) { return c->HitTest(x, y); });
}

// Returns the deepest hovered view, trying the child added last first, whatever its z order. The
// excluded view itself is passed over, but its children can still be found.
CUI_View* CUI_View::FindHoveredView(const CUI_View* excluded) {
    if (m_bVisible == 0) {
        return nullptr;
    }
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it) {
        if (CUI_View* found = (*it)->FindHoveredView(excluded)) {
            return found;
        }
    }
    return m_bHovered != 0 && this != excluded ? this : nullptr;
}

// A selected parent is found before its selected children.
CUI_View* CUI_View::FindSelectedView() {
    if (m_bSelected != 0) {
        return this;
    }
    for (const std::unique_ptr<CUI_View>& child : m_Children) {
        if (CUI_View* found = child->FindSelectedView()) {
            return found;
        }
    }
    return nullptr;
}

CUI_View* CUI_View::GetRootView() {
    CUI_View* view = this;
    while (view->m_pParent != nullptr) {
        view = view->m_pParent;
    }
    return view;
}

void CUI_View::UpdateLayout() {
    LayOutSubtree(false);
}

// Lays out this view and then its children, and returns whether the whole subtree came out
// unchanged. With force set, the resting mark is ignored.
bool CUI_View::LayOutSubtree(bool force) {
    if (!force && m_nRestingSince == g_layoutEpoch) {
        return true;  // laid out at rest and nothing has moved since: the same again
    }
    const UI_RECT area = m_Area;
    const UI_RECT collision = m_Collision;
    if (m_bFullSize != 0) {
        // A root has no parent to fill, so it takes the screen size.
        float w = static_cast<float>(g_nScreenWidth);
        float h = static_cast<float>(g_nScreenHeight);
        if (m_pParent != nullptr) {
            w = m_pParent->m_Area.width;
            h = m_pParent->m_Area.height;
        }
        if (m_Collision.width == m_Area.width && m_Collision.height == m_Area.height) {
            m_Collision.width = w;
            m_Collision.height = h;
        }
        m_Area.width = w;
        m_Area.height = h;
    }
    if (m_pLayout) {
        const float oldWidth = m_Area.width;
        const float oldHeight = m_Area.height;
        // The layout has the last word: it replaces position and size, even those of a full-size
        // view.
        m_Area = m_pLayout->Solve(m_Anchor.x, m_Anchor.y);
        // A zero-sized view has no ratio to scale by; a covering collision rectangle follows.
        if (oldWidth != 0.0f) {
            // Keeps the collision rectangle in proportion. When the width goes from 100 to 150, a
            // collision x of 10 and width of 80 become 15 and 120.
            const float sx = m_Area.width / oldWidth;
            m_Collision.x *= sx;
            m_Collision.width *= sx;
        } else if (m_Collision.width == 0.0f) {
            m_Collision.width = m_Area.width;
        }
        if (oldHeight != 0.0f) {
            const float sy = m_Area.height / oldHeight;
            m_Collision.y *= sy;
            m_Collision.height *= sy;
        } else if (m_Collision.height == 0.0f) {
            m_Collision.height = m_Area.height;
        }
    }
    // A view that moved gives its children new inputs: they are laid out whatever their marks.
    const bool moved = !(m_Area == area) || !(m_Collision == collision);
    bool resting = !moved;
    for (const std::unique_ptr<CUI_View>& child : m_Children) {
        // The call stands on the left of the && so that it runs for each child, even after one has
        // turned out not to be at rest.
        resting = child->LayOutSubtree(force || moved) && resting;
    }
    // A run that changed something stores 0, so the view is laid out again next time; only a run
    // that changes nothing in the subtree earns the mark.
    m_nRestingSince = resting ? g_layoutEpoch : 0;
    return resting;
}

// Combines this view before its children, which read its world matrix and effective opacity. A
// hidden subtree keeps its old values until it is visible again and this runs.
void CUI_View::UpdateTransformTree() {
    if (m_bVisible == 0) {
        return;
    }
    const UI_TRANSFORM* parent = m_pParent != nullptr ? &m_pParent->m_Transform : nullptr;
    // A full-size view keeps the world matrix it has, and its children combine with that one.
    if (m_bFullSize == 0) {
        m_Transform.Combine(parent);
    }
    // Opacity multiplies down the tree: 0.5 inside a parent of 0.5 gives 0.25, which Place turns
    // into an alpha of 63.
    m_Transform.effectiveOpacity =
        parent != nullptr ? m_Transform.opacity * parent->effectiveOpacity : m_Transform.opacity;
    for (auto group = m_ChildrenByZ.rbegin(); group != m_ChildrenByZ.rend(); ++group) {
        for (CUI_View* child : group->second) {
            child->UpdateTransformTree();
        }
    }
}
