/*
 * Builds the scene's only view in code: Load creates the root and hands it to TakeRoot, and
 * BindViews marks the root, if there is one, as empty and closed to input.
 */
#include "ui/framework/view/ui_scene_container.h"

#include "ui/framework/view/ui_view.h"

CUI_VelmorUISceneContainer::CUI_VelmorUISceneContainer() = default;

CUI_VelmorUISceneContainer::~CUI_VelmorUISceneContainer() = default;

void CUI_VelmorUISceneContainer::Load() {
    // A repeated Load keeps the root it already has.
    if (RootView() != nullptr) {
        return;
    }
    auto* root =
        new CUI_View(UI_RECT{0.0f, 0.0f, 1024.0f, 768.0f}, UI_UV{0.0f, 0.0f, 1.0f, 1.0f}, nullptr);
    root->m_bFullSize = 1;
    TakeRoot(root, kVelmorUISceneName, kContainerScene);
    m_bKeyPressEnable = 0;
}

CUI_View* CUI_VelmorUISceneContainer::BindViews() {
    CUI_View* root = RootView();
    if (root != nullptr) {
        root->m_bEmpty = 1;
        root->m_bTakesInput = 0;
    }
    return root;
}
