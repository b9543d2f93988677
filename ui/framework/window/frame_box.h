#pragma once
// The frame boxes behind tooltips and hint boxes (three small frame images stretched as
// nine-slice boxes) and the window bar, the strip of buttons along the top of the screen. The
// window manager owns both: it loads the frame images and builds the bar with itself.

#include <cstdint>
#include <memory>

#include "app/render/sprite_image.h"
#include "ui/framework/window/button.h"

inline constexpr int kFrameImageCount = 3;
extern CSpriteImage g_FrameImages[kFrameImageCount];

// "Common/tipbox.tga", "tipbox2.tga", "tipbox3.tga" from data/interface at 32 x 32; 1 when all
// three loaded.
int LoadFrameImages();
void ReleaseFrameImages();
// Frame image `frame` (0..2) as a nine-slice box of (width + 6) x (height + 6) at (x, y), split
// at 0, 0.125, 0.875 and 1 on both axes, in an ARGB colour. Another index draws nothing.
void DrawFrameBox(int32_t frame, int32_t height, int32_t x, int32_t y, int32_t width,
                  uint32_t color);

// Something the window bar keeps while it lives.
class IWindowBarObject {
public:
    virtual ~IWindowBarObject() = default;
};

class CWindowBar {
public:
    static constexpr int kButtonCount = 6;

    CWindowBar();
    ~CWindowBar();
    CWindowBar(const CWindowBar&) = delete;
    CWindowBar& operator=(const CWindowBar&) = delete;

    // Loads the background and lays out the six buttons along the screen's top edge.
    void Build();

    int32_t m_nX = 0;
    int32_t m_nValue = 0;
    float m_fY = -32.0f;
    int32_t m_nValues[2] = {0, 0};
    float m_fDropOffset = 0.0f;  // added to the y of the drop-down button
    uint8_t m_Flags[5] = {};
    std::unique_ptr<IWindowBarObject> m_pOwned;
    CSpriteImage m_Background;
    CButton m_Buttons[kButtonCount];
    uint32_t m_nCreated = 0;
};
