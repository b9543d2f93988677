#pragma once
// CGambler: the gambler NPC's service window. It lists the seven tables with the bet unit of
// each, lets the player pick one the money can pay and asks the server for a seat there. A
// granted seat ends the window with result 4, after which the dialogue hands over to the scene
// machine's gamble area with the chosen table and bet unit left in the reply record.

#include <cstdint>

#include "app/render/sprite_image.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/window.h"

class CGambler : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 509, kHeight = 365;
    static constexpr int32_t kRows = 7;
    static constexpr int32_t kRowStep = 25;
    static constexpr uint32_t kAnswerWaitMs = 30000;
    // Update's results beside 0 and 1.
    static constexpr int kClosed = 2, kCancelled = 3, kSeated = 4, kScrollTaken = 100;

    CGambler();
    ~CGambler() override;

    // Loads the images and controls, centred on the screen; `face` is the NPC's face picture.
    void Build(int32_t face);
    // The NPC's name (at most 127 characters) and its title text.
    void SetNpc(const char* name, int32_t kind, uint32_t id);
    int Update() override;
    void Draw() override;

    void SetCurrentLayout() override;
    void SetLayoutA() override;

    int32_t SelectedRow() const { return m_nSelected; }
    int32_t HoveredRow() const { return m_nHovered; }
    bool Waiting() const { return m_bWaiting != 0; }
    const char* Name() const { return m_Name; }
    const char* Title() const { return m_Title; }
    const CButton& EnterButton() const { return m_Enter; }
    const CButton& CancelButton() const { return m_Cancel; }
    const CButton& CloseButton() const { return m_Close; }
    // Top of row j, window-relative.
    static int32_t RowTop(int32_t row) { return 101 + kRowStep * row; }

private:
    struct Layout {
        float closeX, closeY, enterX, enterY, cancelX, cancelY;
        float labelX, amountX, rowWidth, scrollX, scrollY, scrollLength;
    };

    // The row under the mouse, -1 for none.
    int32_t RowUnderMouse() const;
    // Whether the mouse lies in the window-relative rectangle (edges included).
    bool MouseIn(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    void TakeAnswer();

    CSpriteImage m_Face;
    CSpriteImage m_Background;
    CButton m_Enter;
    CButton m_Cancel;
    CStaticText m_Help;
    CScrollBar m_LeftScroll;
    CScrollBar m_RightScroll;
    int32_t m_nSelected = -1;
    int32_t m_nHovered = -1;
    int32_t m_nRequestedRow = 0;
    uint32_t m_RequestTime = 0;
    uint8_t m_bWaiting = 0;
    CButton m_Close;
    char m_Name[128] = {};
    char m_Title[128] = {};
    Layout m_Layout{};
};
