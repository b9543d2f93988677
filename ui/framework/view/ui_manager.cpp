#include "ui/framework/view/ui_manager.h"

#include <algorithm>
#include <new>

#include "app/render/cursor.h"
#include "ui/framework/view/ui_icon.h"
#include "ui/framework/view/ui_view.h"

namespace {

std::unique_ptr<UI_Manager>& Instance() {
    static std::unique_ptr<UI_Manager> manager;
    return manager;
}

}  // namespace

UI_Manager* UI_Manager::GetInstance() {
    std::unique_ptr<UI_Manager>& manager = Instance();
    if (!manager) {
        manager.reset(new (std::nothrow) UI_Manager());
    }
    return manager.get();
}

UI_Manager* UI_Manager::Existing() {
    return Instance().get();
}

void UI_Manager::DestroyInstance() {
    Instance().reset();
}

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
    if (manager->m_pSceneRoot == view) {
        manager->m_pSceneRoot = nullptr;
    }
}

UI_Manager::UI_Manager() {
    m_Renderers[kRenderer2D] = std::make_unique<CUI_Renderer2D>();
    m_Renderers[kRenderer3D] = std::make_unique<CUI_Renderer3D>();
}

UI_Manager::~UI_Manager() {
    // The menus' destructors ask the manager to forget them; it is no longer reachable.
    std::vector<std::unique_ptr<CUI_View>> menus = std::move(m_PopupMenus);
    m_pDragView = nullptr;
    m_pDraggedIcon = nullptr;
    m_pTooltipIcon = nullptr;
    m_pSceneRoot = nullptr;
}

CUI_Renderer* UI_Manager::GetRenderer(int32_t key) const {
    const auto it = m_Renderers.find(key);
    return it != m_Renderers.end() ? it->second.get() : nullptr;
}

CUI_View* UI_Manager::FindSelectedView() const {
    return m_pSceneRoot != nullptr ? m_pSceneRoot->FindSelectedView() : nullptr;
}

void UI_Manager::AddPopupMenu(CUI_View* menu) {
    if (menu == nullptr) {
        return;
    }
    const bool held =
        std::any_of(m_PopupMenus.begin(), m_PopupMenus.end(),
                    [&](const std::unique_ptr<CUI_View>& m) { return m.get() == menu; });
    if (!held) {
        m_PopupMenus.emplace_back(menu);
    }
    menu->m_bSelected = 0;
    menu->m_bVisible = 0;
}

void UI_Manager::RemovePopupMenu(CUI_View* menu) {
    const auto it =
        std::find_if(m_PopupMenus.begin(), m_PopupMenus.end(),
                     [&](const std::unique_ptr<CUI_View>& m) { return m.get() == menu; });
    if (it != m_PopupMenus.end()) {
        std::unique_ptr<CUI_View> gone = std::move(*it);
        m_PopupMenus.erase(it);
    }
}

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

uint8_t UI_Manager::ShowPopupMenu(const char* name) {
    CUI_View* menu = FindPopupMenu(name);
    if (menu == nullptr) {
        return 0;
    }
    menu->m_Area.x = static_cast<float>(g_Cursor.m_nX);
    menu->m_Area.y = static_cast<float>(g_Cursor.m_nY);
    menu->m_bVisible = 1;
    menu->ProcessInput(0);
    menu->Draw(Renderer2D(), 1.0f);
    return 1;
}

void UI_Manager::HideAllPopupMenus() {
    for (const std::unique_ptr<CUI_View>& menu : m_PopupMenus) {
        menu->m_bSelected = 0;
        menu->m_bVisible = 0;
    }
}
