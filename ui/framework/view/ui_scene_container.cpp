#include "ui/framework/view/ui_scene_container.h"

#include <cstdio>
#include <memory>

#include "ui/framework/view/ui_script.h"
#include "ui/framework/view/ui_view.h"

CUI_VelmorUISceneContainer::CUI_VelmorUISceneContainer() = default;

CUI_VelmorUISceneContainer::~CUI_VelmorUISceneContainer() = default;

void CUI_VelmorUISceneContainer::Load() {
    if (RootView() != nullptr) {
        return;
    }
    // The record a script would give, built in code.
    UI_ScriptRecord record;
    std::snprintf(record.m_szName, sizeof(record.m_szName), "%s", kVelmorUISceneName);
    record.m_bKeyPress = 0;
    record.m_nType = kScriptTypeScene;
    record.m_pRoot = std::make_unique<CUI_View>(UI_RECT{0.0f, 0.0f, 1024.0f, 768.0f},
                                                UI_UV{0.0f, 0.0f, 1.0f, 1.0f}, nullptr);
    record.m_pRoot->m_bFullSize = 1;
    Bind(record);
}

CUI_View* CUI_VelmorUISceneContainer::BindViews() {
    CUI_View* root = RootView();
    if (root != nullptr) {
        root->m_bEmpty = 1;
        root->m_bTakesInput = 0;
    }
    return root;
}
