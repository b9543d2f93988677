/*
 * Runs a modal amount box that is either typing or waiting for a button. While typing, Draw copies
 * the shared edit into m_szAmount each frame, and Update looks only for a click or Enter that ends
 * the typing. Afterwards Draw limits and formats that text, and Update reads it when OK is
 * clicked. The amount therefore depends on Draw running between updates.
 */
#include "ui/trade/money_input.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "platform/ime/ime.h"
#include "platform/window/main_window_handle.h"
#include "state/chat_lines.h"
#include "state/display_texts.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/trade/entry_field.h"

namespace {

constexpr int32_t kMsgOk = 12004;
constexpr int32_t kMsgCancel = 12005;
constexpr int32_t kMsgTooMuch = 468;
constexpr int32_t kDesign = 1;
// Far above UINT32_MAX, so an overlong number still fails the 32-bit test in Update instead of
// wrapping round to a small one.
constexpr uint64_t kParseCeiling = 1000000000000ull;

}  // namespace

uint64_t ParseAmountText(const char16_t* text) {
    if (text == nullptr) {
        return 0;
    }
    uint64_t value = 0;
    for (const char16_t* p = text; *p != u'\0'; ++p) {
        if (*p < u'0' || *p > u'9') {
            return 0;
        }
        // Growth stops once the value reaches the ceiling, so it stays below 10^13 and cannot
        // overflow 64 bits. The loop still runs to the end, because a later character that is no
        // digit must turn the result into 0.
        if (value < kParseCeiling) {
            value = value * 10 + static_cast<uint64_t>(*p - u'0');
        }
    }
    return value < kParseCeiling ? value : kParseCeiling;
}

// The layout is applied before the buttons are made, because the close button takes its offsets
// from it.
CMoneyInput::CMoneyInput() {
    m_nX = g_nScreenWidth / 2 - kWidth / 2;
    m_nY = g_nScreenHeight / 2 - kHeight / 2;
    ApplyLayout();
    m_Sprites.Add("Trade/change_money", 0, 0, 0);
    m_Sprites.Add("Trade/text/money_01", 0, 0, 1);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    // The image has four rows but there are five states: the fourth state shares the row of the
    // third, and the fifth that of the first.
    const float tops[CButton::kStateCount] = {0.0f, 0.25f, 0.5f, 0.5f, 0.0f};
    for (int i = 0; i < CButton::kStateCount; ++i) {
        rects[i] = {0.0f, 1.0f, tops[i], tops[i] + 0.25f};
    }
    m_Close.CreateFromUV(22, m_nX, m_nY, static_cast<int32_t>(m_fCloseX),
                         static_cast<int32_t>(m_fCloseY), 22, nullptr, "Common/button/close.tga",
                         kButtonPush, rects);
    m_OK.CreateDesign(28, 24, 64, 67, GetMsg(kMsgOk), kDesign);
    m_Cancel.CreateDesign(28, 109, 64, 67, GetMsg(kMsgCancel), kDesign);
    TakeKeyboard();
    m_bTyping = 1;
}

// The box can be deleted while still typing, so the focus, the digits-only rule and text input are
// undone here as well as in EndTyping.
CMoneyInput::~CMoneyInput() {
    g_bTextInputActive = 0;
    g_Input.m_IMEEdit.m_bDigitsOnly = 0;
    plat::Ime().StopTextInput(MainWindowHandle());
    m_Sprites.Clear();
}

void CMoneyInput::SetCurrentLayout() {
    m_fCloseX = 169.0f;
    m_fCloseY = 1.0f;
    m_fAmountRight = 169.0f;
    m_fAmountLineY = 37.0f;
}

bool CMoneyInput::FreshPressInField() const {
    return FreshPressInside(m_nX + 25, m_nY + 35, m_nX + 136, m_nY + 50);
}

// Also runs on a click into the field while typing, which empties the edit and starts the number
// over.
void CMoneyInput::TakeKeyboard() {
    plat::Ime().StartTextInput(MainWindowHandle());
    g_Input.m_IMEEdit.Reset();
    g_bChatInputActive = 0;
    g_bTextInputActive = 1;
}

// Leaves m_szAmount alone: it keeps what the last Draw copied, so emptying the edit loses nothing.
void CMoneyInput::EndTyping() {
    SwallowEntryEnter();
    g_Input.m_IMEEdit.Reset();
    // The edit is shared: the next field must not inherit the digits-only rule.
    g_Input.m_IMEEdit.m_bDigitsOnly = 0;
    m_bTyping = 0;
    g_bTextInputActive = 0;
    plat::Ime().StopTextInput(MainWindowHandle());
}

// The buttons are not updated while typing. A click on OK then only ends the typing, and a second
// click is needed to accept the amount.
int32_t CMoneyInput::Update(uint32_t& amount) {
    if (m_bTyping != 0) {
        if (FreshLeftPress()) {
            if (FreshPressInField()) {
                TakeKeyboard();
                return 0;
            }
            EndTyping();
            return 0;
        }
        if (EntryEnterWentDown()) {
            EndTyping();
        }
        return 0;
    }
    if (FreshPressInField()) {
        TakeKeyboard();
        m_bTyping = 1;
        return 0;
    }
    if (m_OK.Update(m_nX, m_nY) != 0) {
        const uint64_t value = ParseAmountText(m_szAmount);
        // Draw has normally cut the text to kMaxAmount by now; this test guards the narrowing to
        // 32 bits. On a refusal the box stays open and the other buttons are still checked.
        if (value <= UINT32_MAX) {
            amount = static_cast<uint32_t>(value);
            return 2;
        }
        AddSystemChatLine(kMsgTooMuch, 33, 5);
    }
    if (m_Cancel.Update(m_nX, m_nY) != 0) {
        return 1;
    }
    if (m_Close.Update(m_nX, m_nY) != 0) {
        return 1;
    }
    return 0;
}

void CMoneyInput::Draw() {
    m_Sprites.Draw(m_nX, m_nY);
    m_OK.DrawAt(m_nX, m_nY);
    m_Cancel.DrawAt(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    CRenderDevice& rd = CRenderDevice::Get();
    if (m_bTyping != 0) {
        // Digits only: a sign or a letter would make an amount the player did not mean.
        SetUpEntryEdit(10, true);
        rd.DrawEditText(m_nX + 37, m_nY + 37);
        CopyEntryText(m_szAmount, std::size(m_szAmount));
        return;
    }
    uint64_t value = ParseAmountText(m_szAmount);
    // The text itself is rewritten, not just the picture, so OK hands over the same amount the
    // player sees. The copy includes the terminator.
    if (value > kMaxAmount) {
        value = kMaxAmount;
        std::memcpy(m_szAmount, u"4000000000", sizeof u"4000000000");
    }
    char text[32];
    std::snprintf(text, sizeof text, "%u", static_cast<uint32_t>(value));
    InsertThousandsSeparators(text, sizeof text);
    uint8_t red = 0, green = 0, blue = 0;
    GetMoneyTextColorRGB(text, blue, green, red);
    // Right-aligned at 6 pixels a character: 1,234,567 has 9 characters and starts 54 pixels left
    // of m_fAmountRight.
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    rd.DrawTextRGB(m_nX + static_cast<int32_t>(m_fAmountRight) - 6 * length,
                   m_nY + static_cast<int32_t>(m_fAmountLineY), red, green, blue, "%s", text);
}
