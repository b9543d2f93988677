/*
 * Binds a scripted view tree to its container and passes input, drawing and visibility changes on
 * to it. LoadIfNeeded has the manager fill a script record, and Bind takes the root, name, mode
 * and menus out of it. The script path must be set first, and a container that already has a root
 * is not loaded again. The mode then decides how ProcessInput and SetVisible behave.
 */
#include "ui/framework/view/ui_view_container.h"

#include <cstring>

#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_script.h"
#include "ui/framework/view/ui_view.h"

namespace {

void CopyBounded(char (&to)[kContainerTextSize], const char* from) {
    if (from == nullptr) {
        to[0] = '\0';
        return;
    }
    // At most 255 bytes are read and copied, so a 300-byte text puts its zero at index 255. The
    // source must not overlap the destination, as memcpy requires.
    const size_t length = strnlen(from, kContainerTextSize - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

}  // namespace

CUI_ViewContainer::CUI_ViewContainer() = default;

CUI_ViewContainer::~CUI_ViewContainer() = default;

void CUI_ViewContainer::Load() {
    if (m_pRootView || m_szScriptPath[0] == '\0') {
        return;
    }
    if (UI_Manager* manager = UI_Manager::GetInstance()) {
        manager->ReadContainerId(m_szScriptPath, m_szName, sizeof(m_szName));
    }
}

void CUI_ViewContainer::Bind(UI_ScriptRecord& record) {
    // Releasing the root empties the record's pointer, leaving this container the sole owner.
    // Without a root, TakeRoot changes nothing, but the menus and the key-press flag are still
    // taken.
    TakeRoot(record.m_pRoot.release(), record.m_szName, record.m_nType);
    // The manager owns the menus from here on; one it holds already is only hidden. Without a
    // manager the record keeps them and deletes them itself.
    if (UI_Manager* manager = UI_Manager::GetInstance()) {
        record.HandMenusTo(*manager);
    }
    m_bKeyPressEnable = record.m_bKeyPress;
}

void CUI_ViewContainer::LoadIfNeeded() {
    if (m_szScriptPath[0] == '\0' || m_pRootView) {
        return;
    }
    UI_Manager* manager = UI_Manager::GetInstance();
    if (manager == nullptr) {
        return;
    }
    UI_ScriptRecord& record = manager->ScriptRecord();
    // If the record ends up without a root, this container stays rootless and the next call loads
    // again.
    manager->LoadScript(&record, m_szScriptPath);
    Bind(record);
}

CUI_View* CUI_ViewContainer::BindViews() {
    return nullptr;
}

void CUI_ViewContainer::OnActivate() {}
void CUI_ViewContainer::OnDeactivate() {}
void CUI_ViewContainer::OnShow() {}
void CUI_ViewContainer::OnHide() {}

uint8_t CUI_ViewContainer::IsBlocking() {
    return 0;
}

uint8_t CUI_ViewContainer::ProcessInput(uint8_t reset) {
    if (m_bVisible == 0) {
        return 0;
    }
    bool taken = false;
    if (m_nMode == kContainerScene) {
        // The root still gets its own pass below, even when the manager reports the input as
        // taken.
        taken = UI_Manager::GetInstance()->ProcessSceneInput(this, reset) != 0;
    } else if (m_nMode == kContainerWindow && m_bKeyPressEnable != 0 && IsBlocking() != 0) {
        return 0;
    }
    if (m_pRootView) {
        m_pRootView->UpdateTransformTree();
        if (m_pRootView->ProcessInput(reset) != 0) {
            taken = true;
        }
    }
    return taken ? 1 : 0;
}

uint8_t CUI_ViewContainer::Draw(CUI_Renderer* renderer) {
    if (m_bVisible == 0) {
        return 0;
    }
    if (m_pRootView) {
        m_pRootView->Draw(renderer, 1.0f);
    }
    return 1;
}

void CUI_ViewContainer::SetVisible(uint8_t visible) {
    // The flag starts at 1, so a first SetVisible(1) skips OnShow yet still activates an ordinary
    // window below.
    if (visible != m_bVisible) {
        if (visible != 0) {
            OnShow();
        } else {
            OnHide();
        }
        m_bVisible = visible;
    }
    if (m_nMode != kContainerWindow) {
        return;
    }
    if (visible != 0) {
        UI_Manager::GetInstance()->BringToFront(this);
        if (m_bActive == 0) {
            OnActivate();
        }
        m_bActive = 1;
        if (m_pRootView) {
            // Calling the root directly bypasses the IsBlocking test, so a blocking window is
            // placed too.
            m_pRootView->ProcessInput(0);
        }
    } else if (m_bActive != 0) {
        OnDeactivate();
        m_bActive = 0;
    }
}

void CUI_ViewContainer::SetScriptPath(const char* path) {
    CopyBounded(m_szScriptPath, path);
}

void CUI_ViewContainer::SetName(const char* name) {
    CopyBounded(m_szName, name);
}

void CUI_ViewContainer::TakeRoot(CUI_View* root, const char* name, int32_t type) {
    if (root == nullptr) {
        return;
    }
    // Any earlier root is deleted here with its tree.
    m_pRootView.reset(root);
    root->m_pContainer = this;
    SetName(name);
    m_nMode = type;
    if (type == kContainerScene) {
        root->m_bFullSize = 1;
    }
}
