/*
 * Shows a text file in a scrolling label and remembers whether the user wants to see it again. The
 * constructor places the window, loads the text and then builds the controls around it. Input
 * updates the controls and saves the check box before it reports a close, while Draw passes the
 * scroll bar's position to the label.
 */
#include "ui/social/notice_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/ini_file.h"

namespace {

constexpr int kCloseKey = 19;
constexpr size_t kLinePiece = 2048;

}  // namespace

std::string GatherNoticeText(std::FILE* file) {
    std::string text;
    char piece[kLinePiece];
    constexpr size_t kLimit = CNoticeWindow::kTextBufferSize - 1;
    // The loop condition keeps the remaining space above zero, so the subtraction below cannot
    // wrap. With 61400 bytes gathered, a piece of 100 adds only its first 39.
    while (text.size() < kLimit && std::fgets(piece, sizeof(piece), file) != nullptr) {
        size_t n = std::strlen(piece);
        if (n >= 2 && piece[n - 2] == '\r' && piece[n - 1] == '\n') {
            piece[n - 2] = '\n';
            --n;
        }
        text.append(piece, std::min(n, kLimit - text.size()));
    }
    return text;
}

CNoticeWindow::CNoticeWindow() {
    // This must come first: LoadText and the controls below read the offsets it sets.
    SetLayout();
    // 165 is half of kWidth, so the window is centred across: a screen 1024 wide gives 347.
    m_nNoticeX = g_nScreenWidth / 2 - 165;
    m_nNoticeY = g_nScreenHeight / 2 - 256;
    m_nX = m_nNoticeX;
    m_nY = m_nNoticeY;
    m_Sprites.Add("Notice/Bg", 0, 0, 0);
    m_Sprites.Add("Notice/text/MainTitle", 112, 9, 1);
    m_Sprites.Add("Notice/text/01", 42, 457, 1);
    // The text is loaded before the scroll bar because SetRange needs its line count. The result
    // is not checked; without the file the window still opens.
    LoadText();
    m_ScrollBar.CreateVertical(m_nNoticeX, m_nNoticeY, m_fBarX, m_fBarY, 13.0f, 393.0f, 19.0f,
                               19.0f, 0.0f, 19.0f, 13.0f, 355.0f,
                               StripScrollBarImages("Common/scrollbar.tga"), 32.0f, 19.0f, 1);
    m_ScrollBar.m_nPixelsPerUnit = 18;
    m_ScrollBar.SetRange(m_fTextLines, static_cast<float>(m_Text.m_nLineCount));
    m_ScrollBar.SetWheelArea(0, 0, 365, 508, 120.0f, 0);

    BUTTON_STATE_RECT closeRects[CButton::kStateCount];
    for (int s = 0; s < CButton::kStateCount; ++s) {
        // The image holds four states stacked in quarters: state 1 takes 0.25 to 0.5, and states
        // from 3 up share the last quarter.
        const float top = 0.25f * static_cast<float>(s < 4 ? s : 3);
        closeRects[s] = {0.0f, 1.0f, top, top + 0.25f};
    }
    m_CloseButton.CreateFromUV(22, m_nNoticeX, m_nNoticeY, static_cast<int32_t>(m_fCloseX),
                               static_cast<int32_t>(m_fCloseY), 22, nullptr,
                               "Common/button/close.tga", kButtonPush, closeRects);
    BUTTON_STATE_RECT checkRects[CButton::kStateCount];
    for (int s = 0; s < CButton::kStateCount; ++s) {
        // The mark shows only while pressed or ticked.
        checkRects[s] =
            (s == 2 || s == 3) ? BUTTON_STATE_RECT{0, 1, 0, 1} : BUTTON_STATE_RECT{0, 0, 0, 0};
    }
    m_HideCheck.CreateFromUV(16, m_nNoticeX, m_nNoticeY, static_cast<int32_t>(m_fCheckX),
                             static_cast<int32_t>(m_fCheckY), 16, nullptr, "Chat/chat_check.tga",
                             kButtonToggle, checkRects);
}

CNoticeWindow::~CNoticeWindow() {
    m_Sprites.Clear();
}

void CNoticeWindow::SetLayout() {
    m_fCheckX = 24;
    m_fCheckY = 464;
    m_fCloseX = 314;
    m_fCloseY = 9;
    m_fBarX = 317;
    m_fBarY = 51;
    m_fTextX = 28;
    m_fTextY = 63;
    m_fTextWidth = 290;
    m_fTextLines = 21;
}

bool CNoticeWindow::LoadText() {
    // The working folder's file, not the data archive's.
    std::FILE* file = std::fopen(kFileName, "rb");
    // Returns before the label is created or m_LoadedText is changed.
    if (file == nullptr) {
        return false;
    }
    m_LoadedText = GatherNoticeText(file);
    std::fclose(file);
    m_Text.Create(m_nNoticeX, m_nNoticeY, static_cast<int32_t>(m_fTextX),
                  static_cast<int32_t>(m_fTextY), static_cast<int32_t>(m_fTextWidth),
                  static_cast<int32_t>(m_fTextLines), 255);
    m_Text.Update(m_nNoticeX, m_nNoticeY);
    m_Text.SetText(m_LoadedText.c_str());
    m_Text.m_fAlpha = 1.0f;
    return true;
}

// Both ways of closing save first, because the window is deleted once 0 is returned. The check box
// is updated last, so a closing call saves the state left by the call before.
int32_t CNoticeWindow::Input() {
    m_ScrollBar.Update(m_nNoticeX, m_nNoticeY);
    m_Text.Update(m_nNoticeX, m_nNoticeY);
    if (IsKeyPressed(g_Input.m_pKeyboard, g_Settings.OPTION.KEY[kCloseKey])) {
        PlayInterfaceSound(kSoundIdWindow);
        SaveSettings();
        return 0;
    }
    if (m_CloseButton.Update(m_nNoticeX, m_nNoticeY) == 1) {
        SaveSettings();
        return 0;
    }
    m_HideCheck.Update(m_nNoticeX, m_nNoticeY);
    return 1;
}

void CNoticeWindow::SaveSettings() {
    // An unwritable CONFIG.INI only means the pop-up opens again next time.
    plat::IniWriteString(g_Settings.ConfigIniPath, "INTERFACE", "SHOW_MESSAGE_NOTICE",
                         m_HideCheck.m_nPressState == 1 ? "FALSE" : "TRUE");
}

void CNoticeWindow::Draw() {
    m_Sprites.Draw(m_nNoticeX, m_nNoticeY);
    m_Text.m_nFirstLine = static_cast<int32_t>(m_ScrollBar.m_fPosition);
    m_Text.Draw(m_nNoticeX, m_nNoticeY, 0);
    m_ScrollBar.Draw(m_nNoticeX, m_nNoticeY);
    m_CloseButton.DrawAt(m_nNoticeX, m_nNoticeY);
    m_HideCheck.DrawAt(m_nNoticeX, m_nNoticeY);
}
