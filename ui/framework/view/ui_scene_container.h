#pragma once
// CUI_VelmorUISceneContainer: the scene under which the in-game view-framework windows live. It
// has no script: its tree is one empty, transparent, full-screen root built in code, so the
// screen itself never takes the mouse and draws nothing, while the containers registered under
// it are drawn over the world and receive the input.

#include "ui/framework/view/ui_view_container.h"

inline constexpr const char* kVelmorUISceneName = "VelmorUISceneContainer";

class CUI_VelmorUISceneContainer : public CUI_ViewContainer {
public:
    CUI_VelmorUISceneContainer();
    ~CUI_VelmorUISceneContainer() override;

    // Builds the full-screen root (1024 x 768 until the first layout gives it the screen's size)
    // and binds it as a scene that takes no key presses.
    void Load() override;
    // The root draws no image and takes the mouse only through its children.
    CUI_View* BindViews() override;
};
