/*
 * Keeps a small draggable badge on screen for as long as the obelisk war state in the game state
 * is not 0. Construction sets the close button's place, loads the images and then restores the
 * saved position; destruction saves it again. Update turns the mouse position into the opacity
 * m_fAlpha, and Draw reads that value for the background and the close button, so Update should
 * run first in a frame. Both do nothing while m_bShown is 0, and ShowAttackAlert sets it back to
 * 1.
 */
#include "ui/social/invasion_alert.h"

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "state/game_data.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/framework/window/window_manager.h"
#include "ui/social/war_close_button.h"

namespace {

constexpr const char* kFolder = "data/interface";
constexpr int32_t kCloseSize = 16;
constexpr float kIconWidth = 32.0f;
// A quarter of the texture's width, so icon 2 covers u from 0.5 to 0.75.
constexpr float kIconStep = 0.25f;  // four icons side by side
constexpr float kHoverAlpha = 0.5f;

struct IconPlace {
    int32_t icon;
    int32_t dx, dy;
};
struct IconPair {
    IconPlace first, second;
};
// By invasion state 1 to 3: the two icons and their places in the window.
constexpr IconPair kIconPairs[3] = {
    {{1, 26, 56}, {0, 85, 55}},
    {{0, 29, 55}, {2, 82, 54}},
    {{1, 26, 56}, {2, 82, 54}},
};

constexpr plat::gfx::Color kWhite = 0xFFFFFFFF;

// Both edges count as inside, so a width of 123 accepts 124 pixel columns.
bool Inside(int32_t px, int32_t py, int32_t left, int32_t top, int32_t width, int32_t height) {
    return px >= left && px <= left + width && py >= top && py <= top + height;
}

}  // namespace

CAttackAlert::CAttackAlert() {
    m_strName = "AttackAlert";
    // The layout has to be set before Build, which passes m_fCloseX and m_fCloseY on to the close
    // button.
    SetCurrentLayout();
    Build();
}

CAttackAlert::~CAttackAlert() {
    SaveSettings();
    m_Background.Release();
    m_Insignia.Release();
    m_Icons.Release();
    m_CloseButton.ReleaseTextures();
}

void CAttackAlert::SetLayoutA() {
    m_fCloseX = 113.0f;
    m_fCloseY = 1.0f;
}

void CAttackAlert::SetCurrentLayout() {
    m_fCloseX = 108.0f;
    m_fCloseY = 3.0f;
}

uint8_t CAttackAlert::AlphaByte(float alpha) {
    if (alpha >= 1.0f) {
        return 255;
    }
    if (alpha <= 0.0f) {
        return 0;
    }
    // Adding a half before the cut rounds to the nearest byte: 0.5 gives 127.5 + 0.5, so 128.
    return static_cast<uint8_t>(alpha * 255.0f + 0.5f);
}

void CAttackAlert::Build() {
    m_nX = kStartX;
    m_nY = kStartY;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_bShown = 1;
    m_Background.Load(kFolder, "AttackAlert/invasionUI_Background.tga", 128, 128);
    m_Insignia.Load(kFolder, "AttackAlert/invasionUI_Insignia.tga", 128, 64);
    m_Icons.Load(kFolder, "AttackAlert/invasionUI_Icon.tga", 128, 32);
    m_CloseButton.ReleaseTextures();
    CreateWarCloseButton(m_CloseButton, kCloseSize, m_nX, m_nY, static_cast<int32_t>(m_fCloseX),
                         static_cast<int32_t>(m_fCloseY), "Common/button/close3.tga");
    m_CloseButton.Update(m_nX, m_nY);
    // Runs last so that the saved position replaces the start position set above; the button
    // follows at the next Update.
    LoadSettings();
}

void CAttackAlert::LoadSettings() {
    LoadPositionFromIni(kKeyX, kKeyY, 1);
}

void CAttackAlert::SaveSettings() {
    SavePositionToIni(kKeyX, kKeyY);
}

int CAttackAlert::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    // Refreshed before the press test, which reads the button's press state and position.
    m_CloseButton.Update(m_nX, m_nY);
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    // The close button acts on the press, not on the release.
    if (m_CloseButton.m_nPressState == 1 &&
        Inside(mx, my, m_CloseButton.m_nX, m_CloseButton.m_nY, m_CloseButton.m_nHitWidth,
               m_CloseButton.m_nHitHeight)) {
        m_bShown = 0;
        return 1;
    }
    if (Inside(mx, my, m_nX, m_nY, kWidth, kHeight)) {
        m_fAlpha = kHoverAlpha;
        // Checked before ProcessDrag, so a right press on the badge never reaches the dragging.
        if (g_Input.m_nRButton == kButtonPressed) {
            return 2;
        }
    } else {
        m_fAlpha = 0.0f;
    }
    return ProcessDrag() == 1 ? 1 : 0;
}

void CAttackAlert::Draw() {
    if (m_bShown == 0) {
        return;
    }
    SetUiAlphaBlend(true);
    const auto x = static_cast<float>(m_nX), y = static_cast<float>(m_nY);
    // The opacity goes into the top byte over white, which leaves the texture's colours as they
    // are: 0.5 gives 0x80FFFFFF.
    const plat::gfx::Color background = (static_cast<uint32_t>(AlphaByte(m_fAlpha)) << 24) |
                                        0x00FFFFFFu;
    m_Background.DrawRegion(x, y, 128.0f, 128.0f, 0.0f, 1.0f, 0.0f, 1.0f, background);
    // The image is drawn as two 64 pixel halves. They start 56 pixels apart, so they overlap by 8.
    m_Insignia.DrawRegion(x + 12.0f, y + 8.0f, 64.0f, 64.0f, 0.0f, 0.5f, 0.0f, 1.0f, kWhite);
    m_Insignia.DrawRegion(x + 68.0f, y + 8.0f, 64.0f, 64.0f, 0.5f, 1.0f, 0.0f, 1.0f, kWhite);
    const uint8_t state = g_GameData.m_ObeliskWarState;
    if (state == 0) {
        m_bShown = 0;
        return;
    }
    // The bound keeps the index within the three pairs; a higher state draws no icons. State 2
    // takes entry 1: icon 0 at (29, 55) and icon 2 at (82, 54).
    if (state <= 3) {
        const IconPair& pair = kIconPairs[state - 1];
        for (const IconPlace& place : {pair.first, pair.second}) {
            const float u = kIconStep * static_cast<float>(place.icon);
            m_Icons.DrawRegion(x + static_cast<float>(place.dx), y + static_cast<float>(place.dy),
                               kIconWidth, kIconWidth, u, u + kIconStep, 0.0f, 1.0f, kWhite);
        }
    }
    // The exact comparison of floats works because Update stores this same constant.
    if (m_fAlpha == kHoverAlpha) {
        m_CloseButton.m_fAlpha = 1.0f;
        m_CloseButton.DrawAt(m_nX, m_nY);
    } else {
        m_CloseButton.m_fAlpha = m_fAlpha;
    }
}

CAttackAlert* ActiveAttackAlert() {
    CWindowManager* windows = WindowManager();
    return windows != nullptr ? dynamic_cast<CAttackAlert*>(windows->Find(WindowClass::AttackAlert))
                              : nullptr;
}

void ShowAttackAlert() {
    if (CAttackAlert* alert = ActiveAttackAlert()) {
        alert->m_bShown = 1;
    }
}
