#pragma once
// The war mode window: a small centred chooser of the war modes 0 to 2, one text row per mode, a
// selection mark, OK and close. Mode 1 needs a real level (the level of mode 0) of 15, mode 2 of
// 30. Confirming another mode sends the quick-slot layout and the new mode, files the worn
// equipment under the mode being left and closes; the server's answer switches the mode.

#include <cstdint>

#include "app/render/sprite_image.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window.h"
#include "ui/framework/window/window_creators.h"

class CWarMode : public CWarModeChooser {
public:
    static constexpr int32_t kWidth = 216, kHeight = 218;
    static constexpr int32_t kModes = 3;

    CWarMode();
    ~CWarMode() override;

    // Shows the window with its images and buttons.
    void Open() override;
    // Clears the selection and releases the images and the buttons' textures.
    void ReleaseAll();
    void OnRelease() override { ReleaseAll(); }
    // 1 when it took the input.
    int Update() override;
    void Draw() override;

    // The level that decides the modes: the level while in mode 0, else mode 0's level.
    static uint32_t RealLevel();
    // Whether the real level allows the mode.
    static bool ModeAllowed(int32_t mode);
    // Where the window stands: centred on the screen.
    void Centre();

    int32_t m_nSelected = -1;
    CSpriteImage m_Background;
    CSpriteImage m_Mark;
    CButton m_OkButton;
    CButton m_CloseButton;
};
