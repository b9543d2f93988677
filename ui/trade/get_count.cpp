/*
 * Asks for a count between 1 and a maximum, by plus and minus buttons or by typing, and passes the
 * result to a callback. Typing is a mode of its own: while it lasts, Update looks only at mouse
 * presses and the Enter key. Draw copies the typed text into m_szTyped and Commit reads it from
 * there, so a frame must be drawn before a commit can see the latest keys. RunCountDialog drives
 * the dialog each frame and destroys it once Update returns something other than 0.
 */
#include "ui/trade/get_count.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/trade/entry_field.h"

namespace {

constexpr int32_t kMsgOk = 12004;
constexpr int32_t kMsgCancel = 12005;
constexpr int32_t kDesign = 1;
constexpr const char* kPlusMinusImage = "Common/button/PlusAndMinus.tga";
constexpr const char* kCloseImage = "Common/button/close.tga";

// Normal, hover, pressed and disabled are the four quarters of a strip, top to bottom; the
// selected look repeats the pressed one.
void StripRects(float left, float right, BUTTON_STATE_RECT (&rects)[CButton::kStateCount]) {
    const float quarters[CButton::kStateCount] = {0.0f, 0.25f, 0.5f, 0.5f, 0.75f};
    for (int i = 0; i < CButton::kStateCount; ++i) {
        rects[i] = {left, right, quarters[i], quarters[i] + 0.25f};
    }
}

}  // namespace

// Reads leading blanks, one sign and then digits up to the first other character: "12x" gives 12.
// Null, no digits, zero and negative numbers all end as 1, and a maximum below 1 counts as 1.
int32_t ClampTypedCount(const char16_t* text, int32_t maximum) {
    int64_t value = 0;
    if (text != nullptr) {
        const char16_t* p = text;
        while (*p == u' ' || *p == u'\t') {
            ++p;
        }
        const bool negative = *p == u'-';
        if (*p == u'-' || *p == u'+') {
            ++p;
        }
        // Past the maximum of a 32-bit count every further digit changes nothing.
        for (; *p >= u'0' && *p <= u'9' && value <= INT32_MAX; ++p) {
            // The loop stops once the value passes INT32_MAX, so it stays below 22 thousand
            // million and cannot overflow 64 bits.
            value = value * 10 + (*p - u'0');
        }
        if (negative) {
            value = -value;
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(value, 1, std::max(maximum, 1)));
}

// Starts at 10, or at the maximum if that is smaller or asked for. The initialiser of m_nCount
// reads m_nMax, so the class must declare m_nMax first.
CGetCount::CGetCount(int32_t maximum, int32_t startAtMaximum)
    : m_nMax(std::max(maximum, 1)),
      m_nCount(startAtMaximum != 0 || m_nMax <= 10 ? m_nMax : 10) {
    m_nX = g_Cursor.m_nX - kWidth / 2;
    m_nY = g_Cursor.m_nY - kHeight / 2;
    if (m_nX < 0) {
        m_nX = 0;
    } else if (m_nX + kWidth > g_nScreenWidth) {
        m_nX = g_nScreenWidth - kWidth;
    }
    if (m_nY < 0) {
        m_nY = 0;
    } else if (m_nY + kHeight > g_nScreenHeight) {
        m_nY = g_nScreenHeight - kHeight;
    }

    m_Sprites.Add("Trade/change_item", 0, 0, 0);
    m_Sprites.Add("Trade/text/Item_01", 0, 0, 1);
    m_OK.CreateDesign(22, 29, 69, 48, GetMsg(kMsgOk), kDesign);
    m_Cancel.CreateDesign(22, 88, 69, 48, GetMsg(kMsgCancel), kDesign);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    StripRects(0.0f, 0.5f, rects);
    m_Plus.CreateFromUV(22, m_nX, m_nY, 111, 34, 22, nullptr, kPlusMinusImage, kButtonPush, rects);
    StripRects(0.5f, 1.0f, rects);
    m_Minus.CreateFromUV(22, m_nX, m_nY, 130, 34, 22, nullptr, kPlusMinusImage, kButtonPush, rects);
    StripRects(0.0f, 1.0f, rects);
    rects[4] = rects[0];  // the close button has no disabled look
    m_Close.CreateFromUV(22, m_nX, m_nY, 135, 1, 22, nullptr, kCloseImage, kButtonPush, rects);
}

CGetCount::~CGetCount() {
    // An owner that closes while the field types must not leave the keyboard to a field that is
    // gone.
    if (m_bTyping != 0) {
        g_bTextInputActive = 0;
    }
    m_Sprites.Clear();
}

bool CGetCount::FreshPressInField() const {
    return FreshPressInside(m_nX + 25, m_nY + 35, m_nX + 106, m_nY + 49);
}

void CGetCount::StartTyping() {
    m_bTyping = 1;
    g_bTextInputActive = 1;
    g_Input.m_IMEEdit.Reset();
}

void CGetCount::Commit() {
    SwallowEntryEnter();
    g_bTextInputActive = 0;
    g_Input.m_IMEEdit.Reset();
    m_bTyping = 0;
    m_nCount = ClampTypedCount(m_szTyped, m_nMax);
}

int32_t CGetCount::Update() {
    if (m_bTyping != 0) {
        // The buttons are not updated while typing, so a press on OK only commits the text and a
        // second press is needed to accept. A press inside the field empties it and starts over.
        if (FreshLeftPress()) {
            if (FreshPressInField()) {
                StartTyping();
                return 0;
            }
            g_bTextInputActive = 0;
            Commit();
            return 0;
        }
        if (EntryEnterWentDown()) {
            Commit();
        }
        return 0;
    }
    if (m_OK.Update(m_nX, m_nY) != 0) {
        // The count is at least 1, so it cannot be mistaken for 0, still open, or -1, cancelled.
        return m_nCount;
    }
    if (m_Cancel.Update(m_nX, m_nY) != 0) {
        return -1;
    }
    if (m_Plus.Update(m_nX, m_nY) != 0) {
        // Wraps at both ends: plus at the maximum gives 1, minus at 1 gives the maximum.
        m_nCount = m_nCount >= m_nMax ? 1 : m_nCount + 1;
        return 0;
    }
    if (m_Minus.Update(m_nX, m_nY) != 0) {
        m_nCount = m_nCount <= 1 ? m_nMax : m_nCount - 1;
        return 0;
    }
    if (m_Close.Update(m_nX, m_nY) != 0) {
        return -1;
    }
    if (FreshPressInField()) {
        StartTyping();
    }
    return 0;
}

void CGetCount::Draw() {
    m_Sprites.Draw(m_nX, m_nY);
    CRenderDevice& rd = CRenderDevice::Get();
    if (m_bTyping != 0) {
        SetUpEntryEdit(9, false);
        rd.DrawEditText(m_nX + 30, m_nY + 37);
        CopyEntryText(m_szTyped, std::size(m_szTyped));
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "%d", m_nCount);
        rd.DrawTextClipped(text, m_nX + 30, m_nY + 37, 255, 255, 255, 160);
    }
    m_OK.DrawAt(m_nX, m_nY);
    m_Cancel.DrawAt(m_nX, m_nY);
    m_Plus.DrawAt(m_nX, m_nY);
    m_Minus.DrawAt(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
}

bool RunCountDialog(std::unique_ptr<CGetCount>& dialog, const std::function<void(uint8_t)>& take) {
    if (!dialog) {
        return false;
    }
    const int32_t result = dialog->Update();
    if (result != 0) {
        // Destroyed before the callback runs, so the callback may put a new dialog into the same
        // pointer. The closing frame still returns true.
        dialog.reset();
        if (result > 0) {
            // Capped before the cast: 300 becomes 255, where the bare cast would give 44.
            take(static_cast<uint8_t>(std::min(result, 255)));
        }
    }
    return true;
}
