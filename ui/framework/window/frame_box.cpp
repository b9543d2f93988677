/*
 * Draws stretched boxes from a few shared images and builds the button strip of the window bar.
 * The box images live in one global array that LoadFrameImages fills, DrawFrameBox reads and
 * ReleaseFrameImages empties. The bar instead holds its own background and buttons, which its
 * constructor creates through Build and its destructor releases.
 */
#include "ui/framework/window/frame_box.h"

#include "app/render/render_device.h"
#include "platform/core/clock.h"

CSpriteImage g_FrameImages[kFrameImageCount];

namespace {

constexpr const char* kFrameFiles[kFrameImageCount] = {"Common/tipbox.tga", "Common/tipbox2.tga",
                                                       "Common/tipbox3.tga"};
constexpr const char* kInterfaceFolder = "data/interface";

}  // namespace

int LoadFrameImages() {
    int loaded = 1;
    for (int i = 0; i < kFrameImageCount; ++i) {
        // Images already loaded are skipped, so a repeated call only retries the missing ones. One
        // failure clears the result but does not stop the loop.
        if (!g_FrameImages[i].IsLoaded() &&
            g_FrameImages[i].Load(kInterfaceFolder, kFrameFiles[i], 32, 32) == 0) {
            loaded = 0;
        }
    }
    return loaded;
}

void ReleaseFrameImages() {
    for (CSpriteImage& image : g_FrameImages) {
        image.Release();
    }
}

void DrawFrameBox(int32_t frame, int32_t height, int32_t x, int32_t y, int32_t width,
                  uint32_t color) {
    if (frame < 0 || frame >= kFrameImageCount) {
        return;
    }
    // The box grows by 6 on each axis: a width of 100 and height of 40 give 106 x 46. The 0.125
    // split keeps a border of 4 texels of the 32 unstretched.
    g_FrameImages[frame].DrawNineSlice(color, x, y, width + 6, height + 6, 0.0f, 0.125f, 0.875f,
                                       1.0f, 0.0f, 0.125f, 0.875f, 1.0f);
}

CWindowBar::CWindowBar() {
    Build();
    m_nCreated = plat::Milliseconds();
}

CWindowBar::~CWindowBar() {
    for (CButton& button : m_Buttons) {
        button.ReleaseTextures();
    }
    m_Background.Release();
}

void CWindowBar::Build() {
    if (!m_Background.IsLoaded()) {
        m_Background.Load(kInterfaceFolder, "window.tga", 1024, 32);
    }
    using Rects = BUTTON_STATE_RECT[CButton::kStateCount];
    // Normal, over and pressed in three columns of one texture row; selected and disabled empty.
    auto row = [](float top, float bottom, Rects& rects) {
        rects[0] = {0.0f, 0.25f, top, bottom};
        rects[1] = {0.25f, 0.5f, top, bottom};
        rects[2] = {0.5f, 0.75f, top, bottom};
        rects[3] = {0.0f, 0.0f, 0.0f, 0.0f};
        rects[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };
    const int32_t screen = g_nScreenWidth;
    const int32_t barY = static_cast<int32_t>(m_fY);
    static constexpr float kRows[4][2] = {
        {0.75f, 0.875f}, {0.375f, 0.5f}, {0.5f, 0.625f}, {0.625f, 0.75f}};
    // Counted back from the right edge: a 1024 wide screen gives 992, 928, 960 and 960. The last
    // two buttons share a place and differ only in texture row.
    const int32_t parentX[4] = {screen - 32, screen - 96, screen - 64, screen - 64};
    for (int i = 0; i < 4; ++i) {
        Rects rects;
        row(kRows[i][0], kRows[i][1], rects);
        m_Buttons[i].CreateFromUVHit(parentX[i], barY, 0, 2, 32, 32, 22, 22, nullptr,
                                     "window_button.tga", kButtonPushStates, rects);
    }
    Rects drop;
    drop[0] = {0.0f, 0.25f, 0.0f, 1.0f};
    drop[1] = {0.25f, 0.5f, 0.0f, 1.0f};
    drop[2] = {0.5f, 0.75f, 0.0f, 1.0f};
    // Selected reuses the pressed column; disabled has the fourth column to itself.
    drop[3] = {0.5f, 0.75f, 0.0f, 1.0f};
    drop[4] = {0.75f, 1.0f, 0.0f, 1.0f};
    // With the initial m_fY of -32 and no drop offset this y is 0, while the other buttons get
    // -32.
    m_Buttons[4].CreateFromUVHit(0, static_cast<int32_t>(m_fDropOffset + m_fY + 32.0f), 0, 2, 32,
                                 32, 20, 20, nullptr, "Common/button/downarrow.tga",
                                 kButtonPushStates, drop);
    Rects wide;
    // Normal, over and pressed share one strip, so this button's picture does not react to the
    // mouse.
    for (int i = 0; i < 3; ++i) {
        wide[i] = {0.0f, 1.0f, 0.25f, 0.375f};
    }
    wide[3] = wide[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    m_Buttons[5].CreateFromUVHit(0, barY, 0, 2, 128, 32, 22, 22, nullptr, "window_button.tga",
                                 kButtonPushStates, wide);
}
