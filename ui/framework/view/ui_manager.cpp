/*
 * Runs the UI once per frame: ProcessInput feeds menus, the scene and drags, and Draw paints what
 * is visible. m_Containers owns every registered container, scenes included, while m_Scenes,
 * m_SceneLayers and m_ContainerScenes hold plain pointers into it. A scene change spans several
 * frames: ChangeScene puts the new scene at the front of m_Scenes and arms the transition,
 * ProcessInput advances it, and CloseSwitchedOutScene removes the old scene from index 1 at the
 * end. While m_nSwitchPending is non-zero, normal input and normal drawing are both replaced by
 * the transition. Commands given to QueueCommand run at the end of an input pass.
 */
#include "ui/framework/view/ui_manager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "ui/framework/view/ui_icon.h"
#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_view.h"
#include "ui/framework/view/ui_view_container.h"

namespace {

// The single slot for the manager, created on first use. It is null before the first GetInstance
// and again after DestroyInstance.
std::unique_ptr<UI_Manager>& Instance() {
    static std::unique_ptr<UI_Manager> manager;
    return manager;
}

// Exact, case-sensitive match. Both names must be non-null, because strcmp reads them unchecked.
bool SameName(const CUI_ViewContainer* container, const char* name) {
    return std::strcmp(container->Name(), name) == 0;
}

}  // namespace

// Creates the manager on demand, so a call after DestroyInstance builds a fresh one. Returns null
// when the object's own memory cannot be allocated.
UI_Manager* UI_Manager::GetInstance() {
    std::unique_ptr<UI_Manager>& manager = Instance();
    if (!manager) {
        manager.reset(new (std::nothrow) UI_Manager());
    }
    return manager.get();
}

// Never creates the manager, so code that runs during teardown can ask for it without bringing it
// back.
UI_Manager* UI_Manager::Existing() {
    return Instance().get();
}

void UI_Manager::DestroyInstance() {
    std::unique_ptr<UI_Manager>& manager = Instance();
    if (manager) {
        // Shutdown runs while the slot still holds the manager, so views destroyed by it can still
        // reach ForgetView. During reset the slot is already null and Existing returns null.
        manager->Shutdown();
        manager.reset();
    }
}

// Clears the manager's unowned pointers to a view that is going away. Only addresses are compared,
// and without a manager there is nothing to do.
void UI_Manager::ForgetView(const CUI_View* view) {
    UI_Manager* manager = Existing();
    if (manager == nullptr) {
        return;
    }
    if (manager->m_pDragView == view) {
        manager->m_pDragView = nullptr;
    }
    if (manager->m_pDraggedIcon == view) {
        manager->m_pDraggedIcon = nullptr;
    }
    if (manager->m_pTooltipIcon == view) {
        manager->m_pTooltipIcon = nullptr;
    }
}

UI_Manager::UI_Manager() {
    m_Renderers[kRenderer2D] = std::make_unique<CUI_Renderer2D>();
    m_Renderers[kRenderer3D] = std::make_unique<CUI_Renderer3D>();
}

UI_Manager::~UI_Manager() {
    Shutdown();
}

// Reached twice on a normal exit, from DestroyInstance and then from the destructor; m_bShutDown
// makes the second call do nothing.
void UI_Manager::Shutdown() {
    if (m_bShutDown) {
        return;
    }
    m_bShutDown = true;
    // The menus are destroyed from a local list, so code reached from their destructors sees
    // m_PopupMenus already empty.
    std::vector<std::unique_ptr<CUI_View>> menus = std::move(m_PopupMenus);
    m_PopupMenus.clear();
    menus.clear();
    // Plain pointers are collected first because an OnDeactivate that registers a container would
    // grow m_Containers and invalidate a loop over it.
    std::vector<CUI_ViewContainer*> registered;
    for (const std::unique_ptr<CUI_ViewContainer>& container : m_Containers) {
        registered.push_back(container.get());
    }
    for (CUI_ViewContainer* container : registered) {
        container->OnDeactivate();
    }
    // Taken out of the lists before they go, so that nothing reached from a destructor finds a
    // half-deleted container.
    std::vector<std::unique_ptr<CUI_ViewContainer>> containers = std::move(m_Containers);
    m_Containers.clear();
    m_Scenes.clear();
    m_SceneLayers.clear();
    m_ContainerScenes.clear();
    m_pPendingScene = nullptr;
    containers.clear();
    // Commands still waiting are destroyed without being executed.
    m_Commands.clear();
    m_pDragView = nullptr;
    m_pDraggedIcon = nullptr;
    m_pTooltipIcon = nullptr;
    m_Transition.Disarm();
    m_Transition.Release();
}

// Null for a key that has no renderer.
CUI_Renderer* UI_Manager::GetRenderer(int32_t key) const {
    const auto it = m_Renderers.find(key);
    return it != m_Renderers.end() ? it->second.get() : nullptr;
}

// ---- Scenes and containers ----

CUI_ViewContainer* UI_Manager::FindRegistered(const char* name) const {
    // Names are unique among registered containers, since ChangeScene and AddContainer both search
    // here before adding, so the first match is the only one.
    for (const std::unique_ptr<CUI_ViewContainer>& container : m_Containers) {
        if (SameName(container.get(), name)) {
            return container.get();
        }
    }
    return nullptr;
}

bool UI_Manager::IsListedScene(const char* name) const {
    return std::any_of(m_Scenes.begin(), m_Scenes.end(),
                       [&](const CUI_ViewContainer* scene) { return SameName(scene, name); });
}

// Disposes of an object handed to the manager when one of the same name is already in use. The
// object may be the one in use, in which case it stays.
void UI_Manager::DiscardDuplicate(CUI_ViewContainer* container, CUI_ViewContainer* kept) {
    if (container == kept) {
        return;
    }
    // A registered container belongs to m_Containers and deleting it here would free it twice, so
    // only an unregistered object is deleted.
    const bool registered = std::any_of(
        m_Containers.begin(), m_Containers.end(),
        [&](const std::unique_ptr<CUI_ViewContainer>& c) { return c.get() == container; });
    if (!registered) {
        delete container;
    }
}

// Takes ownership of the scene. If its name is already registered, the registered object is used
// and the one passed in may be deleted, so the caller must not use its pointer afterwards.
// Example: with m_Scenes {A}, changing to B gives {B, A}, and A leaves once the transition has
// finished.
void UI_Manager::ChangeScene(CUI_ViewContainer* scene) {
    if (scene == nullptr) {
        return;
    }
    HideAllPopupMenus();
    scene->Load();
    // A scene still in m_Scenes starts no new switch; by then the menus have been hidden and the
    // passed object loaded.
    if (IsListedScene(scene->Name())) {
        // The manager was handed this object: one that is not the listed scene goes.
        CUI_ViewContainer* listed =
            *std::find_if(m_Scenes.begin(), m_Scenes.end(),
                          [&](const CUI_ViewContainer* s) { return SameName(s, scene->Name()); });
        DiscardDuplicate(scene, listed);
        return;
    }
    // Known from earlier but no longer listed: the registered object is reused with its views as
    // they are, so BindViews is not run again.
    if (CUI_ViewContainer* registered = FindRegistered(scene->Name())) {
        DiscardDuplicate(scene, registered);
        m_Scenes.insert(m_Scenes.begin(), registered);
        m_pPendingScene = registered;
    } else {
        m_Containers.emplace_back(scene);
        // The lookup alone creates an empty layer map. Without it RegisterInCurrentScene would
        // find no entry for this scene and list nothing in it.
        m_SceneLayers[scene];
        m_Scenes.insert(m_Scenes.begin(), scene);
        scene->BindViews();
        scene->ProcessInput(1);
        m_pPendingScene = scene;
    }
    g_Input.m_IMEEdit.Reset();
    m_pPendingScene->SetVisible(1);
    // Index 1 is the scene being left. For the very first scene there is none, and the transition
    // gets null.
    m_Transition.Arm(m_Scenes.size() > 1 ? m_Scenes[1] : nullptr, m_pPendingScene);
    // Holds back normal input and drawing until CloseSwitchedOutScene sets it to 0, which
    // ProcessInput allows only for the value 2.
    m_nSwitchPending = 2;
}

// Takes ownership of the container and returns the one really in use, which is a different object
// when the name was already registered. Callers must go on with the returned pointer, as their own
// may have been deleted.
CUI_ViewContainer* UI_Manager::AddContainer(CUI_ViewContainer* container) {
    if (container == nullptr) {
        return nullptr;
    }
    container->Load();
    CUI_ViewContainer* inUse = FindRegistered(container->Name());
    if (inUse != nullptr) {
        DiscardDuplicate(container, inUse);
    } else {
        inUse = container;
        m_Containers.emplace_back(container);
        container->BindViews();
    }
    // Done for an already registered container too, so one container can be listed in the layers
    // of several scenes.
    RegisterInCurrentScene(inUse);
    inUse->ProcessInput(1);
    return inUse;
}

// Lists the container in layer 0 of the current scene. Without a current scene, or without a layer
// map for it, the container stays registered but unlisted.
void UI_Manager::RegisterInCurrentScene(CUI_ViewContainer* container) {
    CUI_ViewContainer* scene = CurrentScene();
    if (scene == nullptr) {
        return;
    }
    const auto layers = m_SceneLayers.find(scene);
    if (layers == m_SceneLayers.end()) {
        return;
    }
    // One entry per layer: a container listed twice would be fed and drawn twice a frame.
    Layer& layer = layers->second[0];
    if (std::find(layer.begin(), layer.end(), container) == layer.end()) {
        layer.push_back(container);
    }
    // An existing record is left alone, so a container added again in another scene keeps its
    // first scene here. BringToFront reads the layer number from this record.
    m_ContainerScenes.try_emplace(container, 0, scene);
}

CUI_ViewContainer* UI_Manager::FindContainer(const char* name) const {
    // The null check belongs here because FindRegistered passes the name on to strcmp.
    return name != nullptr ? FindRegistered(name) : nullptr;
}

// Matches by root view, so a view at any depth leads to the container that holds its tree. Null
// when no registered container has that root.
CUI_ViewContainer* UI_Manager::FindContainerOfView(CUI_View* view) const {
    if (view == nullptr) {
        return nullptr;
    }
    const CUI_View* root = view->GetRootView();
    for (const std::unique_ptr<CUI_ViewContainer>& container : m_Containers) {
        if (container->RootView() == root) {
            return container.get();
        }
    }
    return nullptr;
}

// Null when the scene has no layer map, which callers treat as having no containers.
const UI_Manager::LayerMap* UI_Manager::SceneLayers(CUI_ViewContainer* scene) const {
    const auto it = m_SceneLayers.find(scene);
    return it != m_SceneLayers.end() ? &it->second : nullptr;
}

// Walks the layers and their containers backwards, the reverse of the order in Draw, so the
// container drawn last wins where several overlap. The scene itself is never returned.
CUI_ViewContainer* UI_Manager::FindContainerAt(int32_t x, int32_t y) const {
    const LayerMap* layers = SceneLayers(CurrentScene());
    if (layers == nullptr) {
        return nullptr;
    }
    for (auto layer = layers->rbegin(); layer != layers->rend(); ++layer) {
        for (auto it = layer->second.rbegin(); it != layer->second.rend(); ++it) {
            CUI_ViewContainer* container = *it;
            if (container->m_bVisible != 0 && container->RootView() != nullptr &&
                container->RootView()->HitTest(x, y)) {
                return container;
            }
        }
    }
    return nullptr;
}

// The front is the end of the layer's list: drawn last, fed input first. Hidden containers and
// those without a record are left where they are.
void UI_Manager::BringToFront(CUI_ViewContainer* container) {
    if (container == nullptr || container->m_bVisible == 0) {
        return;
    }
    CUI_ViewContainer* scene = CurrentScene();
    const auto record = m_ContainerScenes.find(container);
    if (scene == nullptr || record == m_ContainerScenes.end()) {
        return;
    }
    const auto layers = m_SceneLayers.find(scene);
    if (layers == m_SceneLayers.end()) {
        return;
    }
    Layer& layer = layers->second[record->second.first];
    // With a layer {A, B, C}, bringing A forward erases it and appends it, giving {B, C, A}. The
    // entry is matched by name, and when there is none the container is simply appended.
    const auto same = std::find_if(layer.begin(), layer.end(), [&](const CUI_ViewContainer* c) {
        return SameName(c, container->Name());
    });
    if (same != layer.end()) {
        layer.erase(same);
    }
    layer.push_back(container);
}

// Only hides them, in every scene; they stay registered and keep their places in the layers.
void UI_Manager::CloseInteractionWindows() {
    for (const std::unique_ptr<CUI_ViewContainer>& container : m_Containers) {
        if (container->m_nMode == kContainerInteraction) {
            container->SetVisible(0);
        }
    }
}

// Feeds the containers front to back. Every one gets the input even after another has taken it;
// the result is 1 when at least one did.
uint8_t UI_Manager::ProcessSceneInput(CUI_ViewContainer* scene, uint8_t reset) {
    const LayerMap* layers = SceneLayers(scene);
    if (layers == nullptr) {
        return 0;
    }
    // A copy: a container's input may bring containers to the front or register new ones.
    std::vector<CUI_ViewContainer*> order;
    for (auto layer = layers->rbegin(); layer != layers->rend(); ++layer) {
        order.insert(order.end(), layer->second.rbegin(), layer->second.rend());
    }
    uint8_t taken = 0;
    for (CUI_ViewContainer* container : order) {
        if (container->ProcessInput(reset) != 0) {
            taken = 1;
        }
    }
    return taken;
}

// The scene's own tree is searched first, then the visible containers in drawing order. The first
// selected view found wins.
CUI_View* UI_Manager::FindSelectedView() const {
    CUI_ViewContainer* scene = CurrentScene();
    if (scene == nullptr) {
        return nullptr;
    }
    if (scene->RootView() != nullptr) {
        if (CUI_View* selected = scene->RootView()->FindSelectedView()) {
            return selected;
        }
    }
    const LayerMap* layers = SceneLayers(scene);
    if (layers == nullptr) {
        return nullptr;
    }
    for (const auto& [number, layer] : *layers) {
        for (CUI_ViewContainer* container : layer) {
            if (container->m_bVisible != 0 && container->RootView() != nullptr) {
                if (CUI_View* selected = container->RootView()->FindSelectedView()) {
                    return selected;
                }
            }
        }
    }
    return nullptr;
}

// Takes ownership; a null command is ignored.
void UI_Manager::QueueCommand(std::unique_ptr<UI_Command> command) {
    if (command) {
        m_Commands.push_back(std::move(command));
    }
}

// ---- The input pass ----

void UI_Manager::CloseSwitchedOutScene() {
    if (m_Scenes.size() > 1) {
        CUI_ViewContainer* previous = m_Scenes[1];
        // Taken off the list before its callbacks run. It stays in m_Containers, so a later
        // ChangeScene finds it by name and reuses it.
        m_Scenes.erase(m_Scenes.begin() + 1);
        previous->SetVisible(0);
        previous->OnDeactivate();
        if (const LayerMap* layers = SceneLayers(previous)) {
            // Collected first, so a SetVisible that changes the layers cannot disturb the loop
            // that hides them.
            std::vector<CUI_ViewContainer*> shown;
            for (const auto& [number, layer] : *layers) {
                shown.insert(shown.end(), layer.begin(), layer.end());
            }
            for (CUI_ViewContainer* container : shown) {
                container->SetVisible(0);
            }
        }
    }
    // Also reached when only one scene is listed, so the switch to the very first scene ends as
    // well.
    m_nSwitchPending = 0;
    m_Transition.Disarm();
}

uint8_t UI_Manager::ProcessInput() {
    UI_InputPassScope scope;
    // Starts each pass empty, so Draw shows a tooltip only for an icon that was set since.
    m_pTooltipIcon = nullptr;
    g_Cursor.m_nKind = kCursorNormal;

    // The buttons are read once, before any listener runs, so every decision below rests on the
    // same state.
    const int32_t left = g_Input.m_nLButton;
    const int32_t right = g_Input.m_nRButton;
    uint8_t result = 0;
    const bool blocked = false;
    bool popupTook = false;

    // During a switch neither menus nor scene get input, and the pass reports it as taken.
    if ((m_Transition.m_bArmed != 0 && UITransition::IsRunning() != 0) || m_nSwitchPending != 0) {
        m_Transition.Advance();
        result = 1;
    } else {
        // A copy: a menu's listener may remove menus; a removed one is skipped.
        std::vector<CUI_View*> menus;
        for (const std::unique_ptr<CUI_View>& menu : m_PopupMenus) {
            menus.push_back(menu.get());
        }
        for (CUI_View* menu : menus) {
            // Looks the address up among the menus still held before touching the menu, as an
            // earlier menu's listener may have removed it.
            const bool held =
                std::any_of(m_PopupMenus.begin(), m_PopupMenus.end(),
                            [&](const std::unique_ptr<CUI_View>& m) { return m.get() == menu; });
            if (held && menu->m_bVisible != 0 && menu->ProcessInput(0) != 0) {
                result = 1;
                popupTook = true;
            }
        }
        // Input taken by a menu goes no further: no scene input, no raising of containers and no
        // drag handling in this pass.
        if (!popupTook && !blocked) {
            CUI_ViewContainer* scene = CurrentScene();
            if (scene != nullptr && scene->m_bVisible != 0) {
                result = scene->ProcessInput(0);
            }
            // Raising a container comes after the scene's input, so the press itself is still
            // handled in the old order.
            if (left == kButtonPressed && m_pDraggedIcon == nullptr) {
                if (CUI_ViewContainer* hit = FindContainerAt(g_Cursor.m_nX, g_Cursor.m_nY)) {
                    BringToFront(hit);
                }
            }
            if (m_pDraggedIcon != nullptr && left == kButtonReleased) {
                CUI_Icon* dragged = m_pDraggedIcon;
                CUI_View* parent = dragged->m_pParent;
                // The source is the slot the icon lies in, or null when its parent is missing or
                // is no slot.
                CUI_View* source =
                    parent != nullptr && parent->m_nViewType == kViewSlot ? parent : nullptr;
                DropIcon(source, FindDropTarget(dragged));
                // Cleared after DropIcon, so the icon still counts as dragged while the drop is
                // handled. The drag ends here whatever target was found.
                m_pDraggedIcon = nullptr;
            } else if (m_pDragView != nullptr) {
                if (left == kButtonReleased) {
                    // The release only ends the drag; OnDrag is not called for that frame.
                    m_pDragView = nullptr;
                } else if (left == kButtonHeld) {
                    CUI_View* view = m_pDragView;
                    if (CUI_MouseEventListener* listener = view->MouseListener()) {
                        ListenerHold hold(listener);
                        listener->OnDrag(view);
                        CUI_View::LayoutChanged();
                    }
                }
            }
        }
    }

    if (m_pPendingScene != nullptr) {
        CUI_ViewContainer* pending = m_pPendingScene;
        // Cleared before the call, so a ChangeScene made from OnActivate leaves its own pending
        // scene for the next pass instead of being wiped.
        m_pPendingScene = nullptr;
        pending->OnActivate();
    }
    // Begin follows OnActivate, so the new scene is activated before the transition starts.
    if (m_Transition.m_bArmed != 0 && m_Transition.m_bBeginPending != 0) {
        m_Transition.Begin();
    }
    // The old scene is kept until the transition has finished, as it is one of the two scenes the
    // transition was armed with.
    if (m_Transition.m_bArmed != 0 &&
        (m_Transition.m_pPrevious != nullptr || m_Transition.m_pNext != nullptr) &&
        UITransition::Finished() && m_nSwitchPending == 2) {
        CloseSwitchedOutScene();
    }
    // A press that no menu took closes all menus. That includes one a listener opened during this
    // same press, so menus are better opened on release or from a queued command.
    if (!popupTook && !blocked && (left == kButtonPressed || right == kButtonPressed)) {
        HideAllPopupMenus();
    }
    // Commands queued while these run wait for the next pass.
    std::vector<std::unique_ptr<UI_Command>> commands = std::move(m_Commands);
    m_Commands.clear();
    // Run last, when no loop of this pass is still walking the menus, scenes or layers that a
    // command may change.
    for (const std::unique_ptr<UI_Command>& command : commands) {
        command->Execute();
    }
    return result != 0 || blocked ? 1 : 0;
}

// ---- The draw pass ----

void UI_Manager::Draw() {
    CRenderDevice& rd = CRenderDevice::Get();
    // Without a device only the state setup is skipped; the drawing calls below are still made.
    if (plat::gfx::IDevice* device = rd.GetDevice()) {
        using namespace plat::gfx;
        device->SetRenderState(RenderState::FogEnable, false);
        rd.SetRenderStates2D();
        device->SetSamplerState(0, SamplerState::MagFilter, Filter::Linear);
        device->SetSamplerState(0, SamplerState::MinFilter, Filter::Linear);
        device->SetSamplerState(0, SamplerState::MipFilter, Filter::None);
        // Pixels with an alpha below 8 of 255 are dropped: 7 fails the test, 8 passes.
        device->SetRenderState(RenderState::AlphaTestEnable, true);
        device->SetRenderState(RenderState::AlphaRef, 8u);
        device->SetRenderState(RenderState::AlphaFunc, Compare::GreaterEqual);
        device->SetRenderState(RenderState::AlphaBlendEnable, true);
        // Usual transparency: source times alpha plus target times one minus alpha. At half alpha
        // each side gives half of the colour.
        device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        device->SetRenderState(RenderState::BlendOp, BlendOp::Add);
        // Colour and alpha are both the texture multiplied by the vertex colour, so a vertex
        // colour can tint or fade an image.
        device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
        device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
        device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
        device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
        device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
        device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Diffuse);
    }
    CUI_Renderer* renderer = Renderer2D();

    // m_nSwitchPending covers the frames in which the transition has not begun, or has finished
    // but the old scene is not yet closed. Menus, tooltip and dragged icon are not drawn
    // meanwhile.
    if (!UITransition::Finished() || m_nSwitchPending != 0) {
        m_Transition.Draw();
    } else {
        if (CUI_ViewContainer* scene = CurrentScene()) {
            if (scene->m_bVisible != 0) {
                scene->Draw(renderer);
            }
            if (const LayerMap* layers = SceneLayers(scene)) {
                // Later drawing lies on top: scene, containers by layer, menus, tooltip, dragged
                // icon. FindContainerAt relies on this order for the containers.
                for (const auto& [number, layer] : *layers) {
                    for (CUI_ViewContainer* container : layer) {
                        if (container->m_bVisible != 0) {
                            container->Draw(renderer);
                        }
                    }
                }
            }
        }
        for (const std::unique_ptr<CUI_View>& menu : m_PopupMenus) {
            if (menu->m_bVisible != 0) {
                menu->Draw(renderer, 1.0f);
            }
        }
        if (m_pTooltipIcon != nullptr && m_pTooltipIcon->m_bTooltipEnabled != 0) {
            m_pTooltipIcon->ShowTooltip(renderer, g_Cursor.m_nX, g_Cursor.m_nY, 1);
        }
        DrawDraggedIcon(renderer);
    }
}

void UI_Manager::DrawDraggedIcon(CUI_Renderer* renderer) {
    CUI_Icon* icon = m_pDraggedIcon;
    if (icon == nullptr) {
        return;
    }
    // Puts the middle of the icon's area on the cursor: a 40 by 40 icon with the cursor at (200,
    // 150) gets its corner at (180, 130). Only the absolute position is written, so the icon's
    // place in its parent is kept.
    icon->m_Absolute = {static_cast<float>(g_Cursor.m_nX) - icon->m_Area.width * 0.5f,
                        static_cast<float>(g_Cursor.m_nY) - icon->m_Area.height * 0.5f};
    icon->SetSize(kDraggedIconSize, kDraggedIconSize, 1);
    icon->Draw(renderer, 1.0f);
    // Puts back the size after drawing, cut to whole pixels (33.7 becomes 33). m_fDraggedIconWidth
    // and m_fDraggedIconHeight must therefore be set whenever m_pDraggedIcon is.
    icon->SetSize(static_cast<int32_t>(m_fDraggedIconWidth),
                  static_cast<int32_t>(m_fDraggedIconHeight), 1);
}

// ---- Popup menus ----

void UI_Manager::AddPopupMenu(CUI_View* menu) {
    if (menu == nullptr) {
        return;
    }
    // A menu added twice must not get a second owner, which would delete it twice. Adding it again
    // still hides and deselects it.
    const bool held =
        std::any_of(m_PopupMenus.begin(), m_PopupMenus.end(),
                    [&](const std::unique_ptr<CUI_View>& m) { return m.get() == menu; });
    if (!held) {
        m_PopupMenus.emplace_back(menu);
    }
    menu->m_bSelected = 0;
    menu->m_bVisible = 0;
}

// A menu that is not held is ignored, and the caller keeps it.
void UI_Manager::RemovePopupMenu(CUI_View* menu) {
    const auto it =
        std::find_if(m_PopupMenus.begin(), m_PopupMenus.end(),
                     [&](const std::unique_ptr<CUI_View>& m) { return m.get() == menu; });
    if (it != m_PopupMenus.end()) {
        // Ownership is given up before the erase, so erasing the entry does not delete the menu
        // while its own code may be running.
        CUI_View* gone = it->release();
        m_PopupMenus.erase(it);
        // A menu may remove itself from its own listener.
        UI_InputPassScope::Dispose(gone);
    }
}

// Menus without a name are skipped and can never be found here.
CUI_View* UI_Manager::FindPopupMenu(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    for (const std::unique_ptr<CUI_View>& menu : m_PopupMenus) {
        if (menu->Name() != nullptr && *menu->Name() == name) {
            return menu.get();
        }
    }
    return nullptr;
}

// Shows the menu with its corner at the cursor and returns 1, or 0 when no menu has that name.
// Other open menus stay open.
uint8_t UI_Manager::ShowPopupMenu(const char* name) {
    CUI_View* menu = FindPopupMenu(name);
    if (menu == nullptr) {
        return 0;
    }
    menu->m_Area.x = static_cast<float>(g_Cursor.m_nX);
    menu->m_Area.y = static_cast<float>(g_Cursor.m_nY);
    menu->m_bVisible = 1;
    // Fed and drawn at once at its new place, without waiting for the next pass.
    menu->ProcessInput(0);
    menu->Draw(Renderer2D(), 1.0f);
    return 1;
}

// The menus stay owned and can be shown again by name.
void UI_Manager::HideAllPopupMenus() {
    for (const std::unique_ptr<CUI_View>& menu : m_PopupMenus) {
        menu->m_bSelected = 0;
        menu->m_bVisible = 0;
    }
}
