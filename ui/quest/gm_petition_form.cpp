/*
 * Lets a game master read one petition, choose one of four actions and type the text that goes
 * with it. Two members steer both input and drawing: the chosen action, and whether the
 * recipient's name is being typed, which only forwarding uses. All typing goes through the one
 * shared input field, whose content is copied into either the text or the recipient. Update
 * handles the mouse and returns 0 once a request has been sent, otherwise 1.
 */
#include "ui/quest/gm_petition_form.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "net/requests/gm_requests.h"
#include "platform/core/code_page.h"
#include "platform/ime/ime.h"
#include "platform/window/main_window_handle.h"
#include "state/date_time.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/lobby/select_server.h"

namespace {

constexpr uint32_t kGrey = 0xFF555555u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint8_t kLabel[3] = {215, 215, 205};
constexpr int32_t kButtonWidth = 80, kButtonHeight = 40, kButtonTop = 150;
constexpr int32_t kTextLimit = 1000, kNameLimit = 20;

// Read from the screen size at each call, so drawing and hit testing stay in step when the size
// changes.
int32_t CentreX() {
    return g_nScreenWidth / 2;
}
int32_t CentreY() {
    return g_nScreenHeight / 2;
}

void Label(int32_t x, int32_t y, const std::u16string& text) {
    CRenderDevice::Get().DrawStringRGBW(x, y, kLabel[0], kLabel[1], kLabel[2], text.c_str());
}
void White(int32_t x, int32_t y, const std::u16string& text) {
    CRenderDevice::Get().DrawStringW(x, y, 0xFFFFFFFFu, text.c_str());
}

// Widens byte by byte, which is right for plain ASCII such as digits only. Text in the ANSI code
// page has to go through AnsiToUtf16.
std::u16string Ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Forwarding takes the default branch. Draw does not ask for a prompt before an action is chosen.
const char16_t* Prompt(int32_t action) {
    switch (action) {
        case CGMInterFaceForm::kHold:
            return u"보류내용:";
        case CGMInterFaceForm::kAnswer:
            return u"처리결과등록:";
        case CGMInterFaceForm::kDelete:
            return u"삭제내용등록:";
        default:
            return u"전달내용등록:";
    }
}

}  // namespace

// The input field is shared, so text left in it would otherwise turn up in this form.
CGMInterFaceForm::CGMInterFaceForm(USER_QUQUE& petition) : CGMInterFace(petition) {
    g_Input.m_IMEEdit.Reset();
}

// Buttons are 80 wide and 100 apart. On a screen 1024 wide the centre is 512, and the four start
// at 322, 422, 522 and 622.
int32_t CGMInterFaceForm::ButtonLeft(int32_t index) {
    return CentreX() - 190 + 100 * index;
}

// Numbers are padded with zeros, so month 3 prints as 03 and the line keeps its width.
std::u16string CGMInterFaceForm::DateLine(uint32_t packed) {
    plat::CalendarTime t;
    UnpackDateTime(packed, t);
    char digits[64];
    std::snprintf(digits, sizeof(digits), "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return u"날  짜: " + Ascii(digits);
}

// Cuts by length alone, not at words or line breaks. One unit more than two full lines gives three
// lines; an empty text gives none.
std::vector<std::u16string> CGMInterFaceForm::SplitLines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    for (size_t at = 0; at < text.size(); at += kLineUnits) {
        lines.push_back(text.substr(at, kLineUnits));
    }
    return lines;
}

// Replaces the whole target with the committed text plus the characters still being composed. Each
// is cut one unit short of its limit, leaving room for a terminator. During the name stage the
// message is not touched, so it is kept for sending.
void CGMInterFaceForm::TakeTyped() {
    const CIMEEdit& edit = g_Input.m_IMEEdit;
    std::u16string typed = edit.GetText() + edit.GetCompositionText();
    if (m_nNameStage != 0) {
        typed.resize(std::min<size_t>(typed.size(), kRecipientUnits - 1));
        m_Recipient = typed;
    } else {
        typed.resize(std::min<size_t>(typed.size(), kTextUnits - 1));
        m_Text = typed;
    }
}

int32_t CGMInterFaceForm::ButtonUnderMouse() const {
    const int32_t x = MouseX(), y = MouseY();
    const int32_t top = CentreY() + kButtonTop;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t left = ButtonLeft(i);
        if (x >= left && x <= left + kButtonWidth && y >= top && y <= top + kButtonHeight) {
            return i;
        }
    }
    return -1;
}

// The first press stores the button index plus one as the action, so the action values must follow
// the button order. After that, button 2 confirms and button 3 cancels.
int32_t CGMInterFaceForm::Choose(int32_t button) {
    CIMEEdit& edit = g_Input.m_IMEEdit;
    if (m_nAction == kNone) {
        m_nAction = button + 1;
        return 1;
    }
    if (button == 2) {
        const uint32_t id = m_pPetition->value1;
        if (m_nAction != kForward) {
            SendGMInterface_OpF202(static_cast<uint8_t>(m_nAction), id, m_Text.c_str());
            return 0;
        }
        // Forwarding takes two confirmations: the first switches to the name, the second sends the
        // name and the message together.
        if (m_nNameStage != 0) {
            char name[kRecipientUnits] = {};
            WideToAnsi(name, sizeof(name), m_Recipient.c_str());
            SendGMInterface_OpF203(id, name, m_Text.c_str());
            return 0;
        }
        // Empties the field so that the name does not begin with the message just typed.
        edit.Reset();
        m_nNameStage = 1;
    } else if (button == 3) {
        // Leaving a forward empties the field, whichever stage it was in. Cancelling another
        // action keeps the typed text there.
        if (m_nAction == kForward) {
            edit.Reset();
            m_nNameStage = 0;
        }
        m_nAction = kNone;
    }
    return 1;
}

int32_t CGMInterFaceForm::Update() {
    CIMEEdit& edit = g_Input.m_IMEEdit;
    edit.m_nMaxLength = m_nNameStage != 0 ? kNameLimit : kTextLimit;
    plat::Ime().StartTextInput(MainWindowHandle());
    // Comes before the click is handled, so a request sent in this frame carries the latest
    // typing.
    TakeTyped();
    if (!FreshLeftPress()) {
        return 1;
    }
    const int32_t button = ButtonUnderMouse();
    // Only the third and fourth buttons are there once an action is chosen.
    if (button < 0 || (m_nAction != kNone && button < 2)) {
        return 1;
    }
    PlayInterfaceSound(kSoundIdButton);
    return Choose(button);
}

void CGMInterFaceForm::Draw() {
    TakeTyped();
    // The caret runs in cycles of about one second: shown at 0.3, hidden at 0.7.
    m_fBlink += g_fFrameElapsedTime;
    if (m_fBlink > 1.0f) {
        m_fBlink = 0.0f;
    }
    const std::u16string caret = m_fBlink <= 0.5f ? u"_" : u"";
    const int32_t cx = CentreX(), cy = CentreY();
    SetUiAlphaBlend(false);
    DrawColorRect(kBlack, cx - 200, cy - 200, 400, 400);
    DrawColorRect(kGrey, cx - 200, cy - 200, 400, 100);

    const USER_QUQUE& petition = *m_pPetition;
    // The name may fill its array without a terminator, so its length is bounded by the array
    // size.
    Label(cx - 170, cy - 180,
          u"캐릭명: " + plat::AnsiToUtf16(std::string(
                            petition.name, strnlen(petition.name, sizeof(petition.name)))));
    Label(cx - 170, cy - 140, DateLine(petition.value2));
    Label(cx, cy - 180, u"서버명: " + plat::AnsiToUtf16(ConnectedServerName()));
    Label(cx, cy - 140,
          u"제  목: " + Ascii(std::to_string(petition.id) + " " + std::to_string(petition.value1)));
    Label(cx - 170, cy - 80, u"내용:");
    // A petition may carry no text; building a string from a null pointer would be undefined.
    const std::u16string asked = petition.text != nullptr ? std::u16string(petition.text) : u"";
    int32_t y = cy - 60;
    for (const std::u16string& line : SplitLines(asked)) {
        White(cx - 170, y, line);
        y += kLineStep;
    }

    // Once an action is chosen, only the two right buttons are drawn, matching the check in
    // Update.
    for (int32_t i = m_nAction == kNone ? 0 : 2; i < 4; ++i) {
        DrawColorRect(kGrey, ButtonLeft(i), cy + kButtonTop, kButtonWidth, kButtonHeight);
    }
    const int32_t labelY = cy + 165;
    if (m_nAction == kNone) {
        Label(cx - 160, labelY, u"보류");
        Label(cx - 60, labelY, u"처리");
        Label(cx + 40, labelY, u"삭제");
        Label(cx + 140, labelY, u"전달");
        return;
    }
    if (m_nAction == kForward && m_nNameStage == 0) {
        Label(cx + 20, labelY, u"이름입력");
    } else {
        Label(cx + 40, labelY, u"완료");
    }
    Label(cx + 140, labelY, u"취소");
    Label(cx - 170, cy + 20, Prompt(m_nAction));
    y = cy + 40;
    // The caret follows the typing: it stands after the message, or after the recipient during the
    // name stage.
    const std::u16string typed = m_nNameStage != 0 ? m_Text : m_Text + caret;
    for (const std::u16string& line : SplitLines(typed)) {
        White(cx - 170, y, line);
        y += kLineStep;
    }
    if (m_nNameStage != 0) {
        Label(cx - 120, cy + 145, u"이름입력");
        White(cx - 120, cy + 165, m_Recipient + caret);
    }
}
