/*
 * Runs a question box whose type number selects its text, buttons and countdown. Open rebuilds the
 * contents from the layout table and must come first; Update then moves the fade and countdown on
 * and returns the choice, and Draw paints the state that Update left. The button list is shared by
 * all of them, and its order defines the result numbers. The check box writes a setting that
 * IsInterfaceConfirmationOn later reads to decide whether to ask at all.
 */
#include "ui/framework/window/game_message.h"

#include <cstdio>

#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/res_sprite.h"
#include "app/settings/country.h"
#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/ui_draw.h"

namespace {

constexpr float kDisabledAlpha = 0.6f;
constexpr int32_t kButtonY = 175;
constexpr int32_t kButtonWidth = 67;
constexpr int32_t kButtonHeight = 28;

struct MessageLayout {
    int32_t textId;  // 0: none
    const char* text;
    bool checkBox, ok, cancel;
    float countdown;
};

// Maps a type to its layout. A non-zero text id takes precedence over the literal text, and an
// unknown type yields a box with neither text nor buttons.
MessageLayout LayoutOf(int32_t type) {
    switch (type) {
        case 0:
            return {0, nullptr, true, true, true, 0};
        case 1:
        case 4:
        case 19:
        case 25:
            return {0, nullptr, false, true, true, 0};
        case 2:
        case 18:
        case 22:
            return {0, nullptr, false, true, false, 0};
        case 3:
            return {362, nullptr, true, true, true, 0};
        case 5:
            return {g_GameData.m_CharCountry == 0 ? 363 : 364, nullptr, true, true, true, 0};
        case 6:
            return {365, nullptr, false, true, false, 0};
        case 7:
        case 9:
            return {0, nullptr, false, false, true, 0};
        case 8:
            return {366, nullptr, false, true, false, 0};
        case 10:
            return {367, nullptr, false, true, false, 0};
        case 11:
            return {368, nullptr, false, true, false, 0};
        case 12:
            return {369, nullptr, false, true, false, 0};
        case 13:
            return {0, "Game Packet Error", false, true, false, 0};
        case 14:
            return {0, "Game Delay Error", false, true, false, 0};
        case 15:
            return {10000, nullptr, false, true, true, 0};
        case 16:
            return {10001, nullptr, false, true, false, 0};
        case 17:
            return {10002, nullptr, false, true, false, 0};
        case 20:
            // The display truncates and Open already runs one Update, so 11 less a frame of 0.016
            // first appears as 10.
            return {0, nullptr, false, true, true, 11};
        case 21:
            return {0, nullptr, false, false, false, 11};
        case 23:
            return {0, nullptr, false, true, true, 31};
        case 24:
            return {0, nullptr, false, true, true, 15};
        default:
            return {0, nullptr, false, false, false, 0};
    }
}

}  // namespace

CMessage::CMessage() = default;

CMessage::~CMessage() {
    ReleaseImages();
}

void CMessage::ReleaseImages() {
    // Iterating over the addresses of the members lets each be nulled after its release, so Open
    // and the destructor can both call this without releasing an image twice.
    for (CResSprite** image : {&m_pBackground, &m_pCheckLabel}) {
        if (*image != nullptr) {
            CResSprite::Release(*image);
            *image = nullptr;
        }
    }
}

void CMessage::AddCheckBox() {
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    for (int i = 0; i < CButton::kStateCount; ++i) {
        // The mark shows only while pressed or ticked.
        rects[i] =
            (i == 2 || i == 3) ? BUTTON_STATE_RECT{0, 1, 0, 1} : BUTTON_STATE_RECT{0, 0, 0, 0};
    }
    auto box = std::make_unique<CButton>();
    box->CreateFromUVHit(m_nX, m_nY, 52, 147, 16, 16, 16, 16, nullptr, "Chat/chat_check.tga",
                         kButtonToggle, rects);
    box->m_fDisabledAlpha = kDisabledAlpha;
    m_Buttons.push_back(std::move(box));
    m_bHasCheckBox = 1;
}

void CMessage::AddButtons(bool ok, bool cancel) {
    // A single button sits near the middle of the 253 wide box at 95. A pair takes 46 to 113 and
    // 145 to 212, leaving a gap of 32.
    const bool both = ok && cancel;
    const auto add = [&](int32_t x, int32_t caption) {
        auto button = std::make_unique<CButton>();
        button->CreateDesign(kButtonHeight, x, kButtonY, kButtonWidth, GetMsg(caption), 0);
        button->m_fDisabledAlpha = kDisabledAlpha;
        m_Buttons.push_back(std::move(button));
    };
    if (ok) {
        add(both ? 46 : 95, 12004);
    }
    if (cancel) {
        add(both ? 145 : 95, 12005);
    }
}

void CMessage::Open(int32_t type) {
    m_nType = type;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    // Centred with the half pixel cut off: a 1024 x 768 screen gives (1024 - 253) / 2 = 385 and
    // (768 - 215) / 2 = 276.
    m_nX = static_cast<int32_t>(static_cast<float>(g_nScreenWidth - kWidth) * 0.5f);
    m_nY = static_cast<int32_t>(static_cast<float>(g_nScreenHeight - kHeight) * 0.5f);
    // The old images are released before the pointers are overwritten; reopening the box would
    // otherwise lose them.
    ReleaseImages();
    m_pBackground = CResSprite::Get("Message/message2.tga");
    m_pCheckLabel = CResSprite::Get(AppendCountrySuffix("Message/text/check", ".tga").c_str());
    m_Texts.clear();
    m_Buttons.clear();
    m_bHasCheckBox = 0;

    const MessageLayout layout = LayoutOf(type);
    auto label = std::make_unique<CStaticText>();
    label->Create(m_nX, m_nY, 26, 45, 204, CStaticText::kAllLines, 255);
    if (type == 15) {
        CopyAnsiToWide(m_szName, g_MsgParams.ParamP);
    }
    if (layout.textId != 0) {
        label->SetText(GetMsg(layout.textId));
    } else if (layout.text != nullptr) {
        label->SetText(layout.text);
    }
    // Pushed even when the type has no text, because RelabelCountdown takes the first label
    // without checking.
    m_Texts.push_back(std::move(label));
    // The types with a countdown here are 20, 21, 23 and 24, the same four that Update counts
    // down; keep both lists in step.
    if (layout.countdown > 0.0f) {
        m_fCountdown = layout.countdown;
    }
    // Cleared so that an earlier question's text does not reappear. The caller has to fill it
    // after Open, not before.
    if (type == 24) {
        m_szExtraText[0] = '\0';
    }
    // The check box must be added before the buttons: SaveCheckBoxSetting reads the first list
    // entry as the box.
    if (layout.checkBox) {
        AddCheckBox();
    }
    AddButtons(layout.ok, layout.cancel);
    // Places the label and writes the first countdown text before anything is drawn; the result is
    // not used.
    Update();
}

void CMessage::RelabelCountdown(const char* text) {
    CStaticText& label = *m_Texts.front();
    label.Clear();
    // The text goes in as an argument, so a percent sign in it stays literal. The number is cut,
    // not rounded: 9.7 shows 9.
    label.SetTextF("%s\n%d%s", text, static_cast<int>(m_fCountdown), GetMsg(10003));
}

// Stores the inverse of the tick, since the key says whether to ask: ticked writes FALSE. Only
// types 0, 3 and 5 have a key, the same types whose layout has a check box.
void CMessage::SaveCheckBoxSetting() const {
    const char* key = nullptr;
    switch (m_nType) {
        case 0:
            key = "SHOW_MESSAGE_REPAIR";
            break;
        case 3:
            key = "SHOW_MESSAGE_STORE";
            break;
        case 5:
            key = "SHOW_MESSAGE_PRIEST";
            break;
        default:
            return;
    }
    const bool ticked = m_bHasCheckBox && m_Buttons.front()->m_nPressState == 1;
    plat::IniWriteString(g_Settings.ConfigIniPath, "INTERFACE", key, ticked ? "FALSE" : "TRUE");
}

int CMessage::Update() {
    const int32_t mx = MouseX(), my = MouseY();
    // Both edges count as inside.
    m_bHover = mx >= m_nX && mx <= m_nX + m_nWidth && my >= m_nY && my <= m_nY + m_nHeight;
    m_fAlpha = FadeIn(m_fAlpha);

    int result = 0;
    if (m_nType == 20 || m_nType == 21 || m_nType == 23 || m_nType == 24) {
        m_fCountdown -= g_fFrameElapsedTime;
        // The clamp to exactly 0 is what lets the equality test below detect the end.
        if (m_fCountdown < 0.0f) {
            m_fCountdown = 0.0f;
        }
        const char* text = m_nType == 23   ? GetMsg(818)
                           : m_nType == 24 ? m_szExtraText
                                           : m_szCountdownText;
        RelabelCountdown(text);
        // A question that runs out is declined; the waiting box (21) waits for its owner.
        if (m_nType != 21 && m_fCountdown == 0.0f) {
            // In types 20, 23 and 24 there is no check box, so 2 is the position of Cancel.
            result = 2;
        }
    }
    for (auto& label : m_Texts) {
        label->Update(m_nX, m_nY);
    }
    // Running out wins over a press in the same frame: the buttons are not updated and no setting
    // is saved.
    if (result != 0) {
        return result;
    }
    for (size_t i = 0; i < m_Buttons.size(); ++i) {
        if (m_Buttons[i]->Update(m_nX, m_nY) != 0) {
            SaveCheckBoxSetting();
            // With a check box OK is 2 and Cancel 3; without one they are 1 and 2, and a lone
            // button is 1. The first button to report ends the loop.
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

void CMessage::Draw() {
    SetUiAlphaBlend(true);
    // The fade goes into the top byte over white, so 0x80 gives 0x80FFFFFF and changes only the
    // opacity.
    const uint32_t color = (static_cast<uint32_t>(FadeAlphaByte(m_fAlpha)) << 24) | 0xFFFFFFu;
    if (m_pBackground != nullptr) {
        m_pBackground->m_Image.DrawColored(color, m_nX, m_nY);
    }
    if (m_bHasCheckBox && m_pCheckLabel != nullptr) {
        m_pCheckLabel->m_Image.DrawColored(color, m_nX + m_nCheckLabelX, m_nY + m_nCheckLabelY);
    }
    for (auto& label : m_Texts) {
        label->Draw(m_nX, m_nY, 0);
    }
    for (auto& button : m_Buttons) {
        button->DrawAt(m_nX, m_nY);
    }
}

bool CMessage::IsCapturingMouse() const {
    // The hover flag dates from the last Update, not from the current mouse position.
    return (g_Input.m_nLButton != 0 || g_Input.m_nRButton != 0) && m_bHover != 0;
}

bool IsInterfaceConfirmationOn(const char* key) {
    const std::string& path = g_Settings.ConfigIniPath;
    const std::string value = plat::IniReadString(path, "INTERFACE", key, "");
    if (value.empty()) {
        plat::IniWriteString(path, "INTERFACE", key, "");
        return true;
    }
    // The match is exact and case-sensitive, so any other non-empty value turns the question off.
    return value == "TRUE";
}
