#pragma once
// The notice window of the world entry: the operator's "notice.txt" from the working folder in
// a scrolling label, a close button and a "do not show again" box whose state is written to
// SHOW_MESSAGE_NOTICE of CONFIG.INI's INTERFACE section on every close. The window manager makes
// it when that key allows, hands it every input while it is open and deletes it when Input
// returns 0.

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/window_creators.h"

class CNoticeWindow : public CNotice {
public:
    static constexpr const char* kFileName = "notice.txt";
    // The text buffer's size; the text keeps one byte less for its end mark.
    static constexpr size_t kTextBufferSize = 61440;
    static constexpr int32_t kWidth = 330;

    CNoticeWindow();
    ~CNoticeWindow() override;

    // Reads "notice.txt" into the label; false when it cannot be opened (the label stays empty).
    bool LoadText();
    // 1 while open, 0 to be closed.
    int32_t Input() override;
    void Draw() override;
    void SaveSettings() override;
    void SetLayout();

    int32_t m_nNoticeX = 0, m_nNoticeY = 0;
    CSpriteList m_Sprites;
    CStaticText m_Text;
    CScrollBar m_ScrollBar;
    CButton m_HideCheck;
    CButton m_CloseButton;
    // What the label was given: the file's bytes with CR LF line ends made LF.
    std::string m_LoadedText;
    float m_fCheckX = 0, m_fCheckY = 0, m_fCloseX = 0, m_fCloseY = 0, m_fBarX = 0, m_fBarY = 0,
          m_fTextX = 0, m_fTextY = 0, m_fTextWidth = 0, m_fTextLines = 0;
};

// The text of a notice file as the label gets it: read in pieces of at most 2047 bytes (a piece
// ends after a line feed), a piece's closing CR LF made LF, cut at kTextBufferSize - 1 bytes.
std::string GatherNoticeText(std::FILE* file);
