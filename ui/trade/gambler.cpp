/*
 * Shows a choice of gambling tables and carries the chosen one through a request to a granted or
 * refused seat. Build creates the controls from the current layout and has to run before Update
 * and Draw. Update sends the selected row and then watches g_GambleReply, the record shared with
 * the network side, until an answer arrives; its return value tells the caller how the window
 * ended or whether it took the mouse. Draw changes nothing and colours the rows from the
 * selection, the hover and the player's money.
 */
#include "ui/trade/gambler.h"

#include <cstdio>
#include <string>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "net/requests/chat_social_requests.h"
#include "platform/core/clock.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/gamble_reply.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/ui_draw.h"

namespace {

constexpr const char* kInterface = "data/interface";
constexpr int32_t kChatType = 13;
constexpr int32_t kMsgHelp = 9020, kMsgNoRow = 9021, kMsgRefused = 9022, kMsgAmount = 9023;
constexpr int32_t kMsgLabelFaction0 = 9000, kMsgLabelOther = 9007;
constexpr int32_t kMsgEnter = 12024, kMsgCancel = 12005, kMsgTooPoor = 303;
constexpr int32_t kScrollTakenBit = 0x200;
constexpr int32_t kDesignHeight = 28, kDesignWidth = 67;
constexpr int32_t kRowLeft = 278;
constexpr float kScrollWidth = 13.0f, kScrollArrow = 13.0f;

// A left press this frame with the right button not down.
bool LonePress() {
    return FreshLeftPress() && g_Input.m_nRButton != kButtonPressed &&
           g_Input.m_nRButton != kButtonHeld;
}

void CreateScroll(CScrollBar& bar, int32_t x, int32_t y, float offsetX, float offsetY,
                  float length) {
    // The track fills what the two arrows leave: a bar 167 long keeps 167 - 26 = 141.
    bar.CreateVertical(x, y, offsetX, offsetY, kScrollWidth, length, kScrollArrow, kScrollArrow,
                       0.0f, kScrollArrow, kScrollWidth, length - 2.0f * kScrollArrow,
                       StripScrollBarImages("Common/scrollbar.tga"), 4.0f, 4.0f, 1);
    bar.SetRange(1.0f, 0.0f);
}

}  // namespace

CGambler::CGambler() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    ApplyLayout();
}

CGambler::~CGambler() {
    m_Face.Release();
    m_Background.Release();
}

void CGambler::SetCurrentLayout() {
    // The values follow Layout's fields in order: close, enter and cancel positions, label x,
    // amount x, row width, then the scroll bar's place and length. Build reads the button and
    // scroll positions once, so a layout set later moves just the rows until Build runs again.
    m_Layout = {468, 12, 293, 323, 393, 323, 283, 375, 175, 477, 82, 227};
}

void CGambler::SetLayoutA() {
    m_Layout = {483, 3, 293, 315, 411, 315, 297, 375, 175, 485, 48, 255};
}

void CGambler::Build(int32_t face) {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_nX = (g_nScreenWidth - kWidth) / 2;
    m_nY = (g_nScreenHeight - kHeight) / 2;
    char faceFile[64];
    std::snprintf(faceFile, sizeof faceFile, "NpcFace%d.tga", face);
    m_Face.Load(kInterface, faceFile, 64, 64);
    m_Background.Load(kInterface, "Gamble/gamble.TGA", 512, 512);

    BUTTON_STATE_RECT rects[CButton::kStateCount];
    for (int s = 0; s < CButton::kStateCount; ++s) {
        // The first four states take a quarter of the strip each; a state past them repeats the
        // last quarter.
        const float top = 0.25f * static_cast<float>(s < 4 ? s : 3);
        rects[s] = {0.0f, 1.0f, top, top + 0.25f};
    }
    const auto at = [](float v) { return static_cast<int32_t>(v); };
    m_Close.CreateFromUVHit(m_nX, m_nY, at(m_Layout.closeX), at(m_Layout.closeY), 22, 22, 22, 22,
                            nullptr, "Common/button/close.tga", kButtonPush, rects);
    m_Enter.CreateDesign(kDesignHeight, at(m_Layout.enterX), at(m_Layout.enterY), kDesignWidth,
                         GetMsg(kMsgEnter), 1);
    m_Cancel.CreateDesign(kDesignHeight, at(m_Layout.cancelX), at(m_Layout.cancelY), kDesignWidth,
                          GetMsg(kMsgCancel), 1);
    m_Help.Clear();
    m_Help.Create(m_nX, m_nY, 26, 91, 197, CStaticText::kAllLines, 255);
    m_Help.SetText(GetMsg(kMsgHelp));
    CreateScroll(m_LeftScroll, m_nX, m_nY, 228.0f, 82.0f, 167.0f);
    CreateScroll(m_RightScroll, m_nX, m_nY, m_Layout.scrollX, m_Layout.scrollY,
                 m_Layout.scrollLength);
    m_nSelected = -1;
    m_nHovered = -1;
    m_bWaiting = 0;
}

void CGambler::SetNpc(const char* name, int32_t kind, uint32_t id) {
    // Both texts are copied, so the caller's string need not outlive the call. A null name becomes
    // an empty one, and a title too long for its buffer is cut at 127 characters.
    std::snprintf(m_Name, sizeof m_Name, "%s", name != nullptr ? name : "");
    const std::string title = g_GameData.GetNpcTitleText(kind, id);
    std::snprintf(m_Title, sizeof m_Title, "%s", title.c_str());
}

bool CGambler::MouseIn(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    const int32_t mx = MouseX() - m_nX, my = MouseY() - m_nY;
    return mx >= left && mx <= right && my >= top && my <= bottom;
}

// Rows stand 25 pixels apart but only 16 of them react, edges included: row 2 answers from y 151
// to 166, and the gap down to 175 gives -1.
int32_t CGambler::RowUnderMouse() const {
    const int32_t left = kRowLeft;
    const int32_t right = left + static_cast<int32_t>(m_Layout.rowWidth);
    for (int32_t row = 0; row < kRows; ++row) {
        if (MouseIn(left, RowTop(row), right, RowTop(row) + 15)) {
            return row;
        }
    }
    return -1;
}

// Called while waiting, after Update has dealt with a granted seat, so an answer found here is a
// refusal. After 30 seconds without one, m_bWaiting stays set, which is what lets a late grant
// still be taken.
void CGambler::TakeAnswer() {
    if (g_GambleReply.kind == 1) {
        m_bWaiting = 0;
        if (g_GambleReply.valueA == 0) {
            AddSystemChatLine(kMsgRefused, kSystemLineColour, kChatType);
            m_Enter.m_bEnabled = 1;
        }
        return;
    }
    // The seat may still come; only the button is given back.
    if (plat::Milliseconds() - m_RequestTime > kAnswerWaitMs) {
        m_Enter.m_bEnabled = 1;
    }
}

int CGambler::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    m_Help.Update(m_nX, m_nY);
    m_LeftScroll.SetWheelArea(m_nX + 16, m_nY + 81, 224, 168, 120.0f, 0);
    m_RightScroll.SetWheelArea(m_nX + 267, m_nY + 47, 231, 256, 120.0f, 0);
    const int left = m_LeftScroll.Update(m_nX, m_nY);
    const int right = m_RightScroll.Update(m_nX, m_nY);
    // A scroll bar in use ends the update here: buttons, rows and the server's answer are left for
    // a later frame.
    if (((left | right) & kScrollTakenBit) != 0) {
        return kScrollTaken;
    }

    if (m_Enter.Update(m_nX, m_nY) != 0) {
        if (m_nSelected < 0) {
            AddSystemChatLine(kMsgNoRow, kSystemLineColour, kChatType);
        } else {
            m_RequestTime = plat::Milliseconds();
            m_bWaiting = 1;
            // Cleared before sending, so that an earlier answer cannot be taken for this one.
            g_GambleReply.kind = 0;
            m_nRequestedRow = m_nSelected;
            SendGamble_Op3101(static_cast<uint8_t>(m_nSelected));
            m_Enter.m_bEnabled = 0;
        }
    }
    if (m_Cancel.Update(m_nX, m_nY) != 0) {
        return kCancelled;
    }

    if (m_bWaiting != 0) {
        // The seat is the one asked for, even if the row was deselected meanwhile.
        if (g_GambleReply.kind == 1 && g_GambleReply.valueA != 0) {
            g_GambleReply.dealerRow = m_nRequestedRow;
            g_GambleReply.amount =
                GambleBetAmount(g_GambleTable, static_cast<size_t>(m_nRequestedRow));
            m_bWaiting = 0;
            return kSeated;
        }
        TakeAnswer();
    }

    // Found anew each frame. A row pressed in this frame is selected or refused, not hovered.
    m_nHovered = -1;
    const int32_t row = RowUnderMouse();
    if (row >= 0) {
        if (LonePress()) {
            if (g_GameData.m_Money >= GambleBetAmount(g_GambleTable, static_cast<size_t>(row))) {
                m_nSelected = row;
            } else {
                AddSystemChatLine(kMsgTooPoor, kSystemLineColour, kChatType);
            }
        } else {
            m_nHovered = row;
        }
    }
    // Money may drop after the choice. A row it no longer pays for is released, and pressing Enter
    // then reports that no row is chosen.
    if (m_nSelected >= 0 &&
        g_GameData.m_Money < GambleBetAmount(g_GambleTable, static_cast<size_t>(m_nSelected))) {
        m_nSelected = -1;
    }

    if (m_Close.Update(m_nX, m_nY) != 0) {
        return kClosed;
    }
    // A press on a control or in either panel returns 1 here; the rest is left to HitTest.
    if (LonePress() &&
        (m_Close.HitTest(0) != 0 || m_Enter.HitTest(0) != 0 || m_Cancel.HitTest(0) != 0 ||
         MouseIn(15, 82, 241, 250) || MouseIn(265, 82, 491, 312))) {
        return 1;
    }
    return HitTest(MouseX(), MouseY());
}

void CGambler::Draw() {
    if (m_bShown == 0) {
        return;
    }
    CRenderDevice& rd = CRenderDevice::Get();
    m_Background.Draw(m_nX, m_nY);
    m_Face.Draw(m_nX + 6, m_nY + 5);
    const auto centred = [&](const char* text) {
        // Centres within the 155 pixels from x 65: a text 55 wide starts at 65 + 50 = 115.
        return m_nX + 65 + (155 - GetTextWidth(text)) / 2;
    };
    rd.DrawTextRGB(centred(m_Title), m_nY + 20, 255, 255, 255, "%s", m_Title);
    rd.DrawTextColor(centred(m_Name), m_nY + 60, 0xFFFFCF73u, "%s", m_Name);
    m_Enter.Draw();
    m_Cancel.Draw();
    m_Close.Draw();
    m_Help.Draw(m_nX, m_nY, 0);
    m_LeftScroll.Draw(m_nX, m_nY);
    m_RightScroll.Draw(m_nX, m_nY);

    // Each group has seven consecutive labels: 9000 to 9006 for country 0, 9007 to 9013 otherwise.
    const int32_t firstLabel = g_GameData.m_CharCountry != 0 ? kMsgLabelOther : kMsgLabelFaction0;
    for (int32_t i = 0; i < kRows; ++i) {
        const uint32_t amount = GambleBetAmount(g_GambleTable, static_cast<size_t>(i));
        uint8_t r = 255, g = 255, b = 255;
        // The order of the tests ranks the colours: a selected row is cyan even when hovered, one
        // the money cannot pay is grey even under the mouse, and yellow is left for an affordable
        // row being hovered.
        if (i == m_nSelected) {
            r = 0;
        } else if (g_GameData.m_Money < amount) {
            r = g = b = 200;
        } else if (i == m_nHovered) {
            b = 0;
        }
        const int32_t y = m_nY + RowTop(i);
        rd.DrawTextRGB(m_nX + static_cast<int32_t>(m_Layout.labelX), y, r, g, b, "%s",
                       GetMsg(firstLabel + i));
        // The label's text is taken before the format runs: GetMsg's ring keeps it.
        const std::string label = GetMsg(kMsgAmount);
        rd.DrawTextRGB(m_nX + static_cast<int32_t>(m_Layout.amountX), y, r, g, b, "%s: %d",
                       label.c_str(), static_cast<int32_t>(amount));
    }
}
