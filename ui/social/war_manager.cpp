/*
 * Runs the exchange of kills for stat points and of deaths for money. Build reads both grades from
 * the prompt record in the game state and clears it, because the same record later brings the
 * server's answers. Each frame Update first applies a waiting answer, then handles input: a button
 * opens a confirmation, OK sends the request, and the answer raises the grade and settles the
 * button again. A button stays disabled from its press until a cancel or an answer, so one
 * exchange cannot be requested twice.
 */
#include "ui/social/war_manager.h"

#include <algorithm>
#include <string>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "net/requests/world_requests.h"
#include "state/chat_lines.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/skill_stats.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/social/war_close_button.h"

namespace {

struct GradeRow {
    uint32_t cost;
    uint8_t statPoints[3];  // grow modes 1, 2, 3
    uint32_t money;
};
// Row n holds grade n + 1: grade 5 costs 5000, grants 10, 12 or 12 points by grow mode, or 5000
// money. The array size is tied to the cap, so raising the cap without adding rows would leave
// grades that cost 0.
constexpr GradeRow kGrades[kWarGradeCap] = {
    {1, {1, 1, 1}, 100},
    {50, {2, 3, 3}, 200},
    {300, {3, 5, 5}, 500},
    {1000, {5, 7, 7}, 1000},
    {5000, {10, 12, 12}, 5000},
    {10000, {15, 15, 18}, 10000},
    {20000, {16, 18, 20}, 20000},
    {30000, {16, 21, 22}, 50000},
    {40000, {16, 21, 24}, 100000},
    {50000, {17, 22, 26}, 200000},
    {70000, {17, 22, 26}, 300000},
    {90000, {17, 22, 26}, 400000},
    {110000, {18, 23, 27}, 500000},
    {130000, {18, 23, 27}, 650000},
    {150000, {18, 23, 27}, 800000},
    {200000, {19, 24, 28}, 1000000},
    {250000, {19, 24, 28}, 1200000},
    {300000, {19, 24, 28}, 1400000},
    {350000, {19, 24, 28}, 1600000},
    {400000, {19, 24, 28}, 1800000},
    {450000, {19, 24, 28}, 2000000},
    {500000, {20, 25, 29}, 2200000},
    {550000, {20, 25, 29}, 2400000},
    {600000, {20, 25, 29}, 2600000},
    {650000, {20, 25, 29}, 2800000},
    {700000, {20, 25, 29}, 3000000},
    {750000, {21, 26, 30}, 3200000},
    {800000, {21, 26, 30}, 3400000},
    {850000, {21, 26, 30}, 3600000},
    {900000, {21, 26, 30}, 3800000},
    {1000000, {21, 26, 30}, 4000000},
};

constexpr int32_t kMsgNoGrowMode = 5346;
constexpr int32_t kMsgLowLevel = 5347;
constexpr int32_t kMsgKillsExchanged = 5349;
constexpr int32_t kMsgExchangeFailed = 5350;
constexpr int32_t kMsgAskKillExchange = 5351;
constexpr int32_t kMsgAskDeathExchange = 5352;
constexpr int32_t kMsgDeathsExchanged = 53;
constexpr int32_t kMsgTalk = 4999;
constexpr int32_t kCaptionDeath = 12095;
constexpr int32_t kCaptionKill = 12096;
constexpr int32_t kExchangeChat = 5;
// Level 15 gets the notice, level 16 may exchange.
constexpr uint32_t kMinimumLevel = 16;
// The results of the message box that TakeInput compares with; the next line holds the box kinds
// OpenMessage asks for.
constexpr int32_t kBoxOk = 1, kBoxCancel = 2;
constexpr int32_t kConfirmBox = 19, kOkBox = 18;

const GradeRow& Row(int32_t grade) {
    // Out-of-range grades are held to the table, so 0 reads the first row and 32 the last. Callers
    // that must refuse such a grade check it themselves, as SettleButton does.
    return kGrades[std::clamp(grade, 1, kWarGradeCap) - 1];
}

// Taking the array by reference passes its real size to the conversion; a plain pointer would not
// compile here.
template <size_t N>
void SetParam(char16_t (&param)[N], const std::string& text) {
    AnsiToWide(param, N, text.c_str());
}

bool Inside(int32_t px, int32_t py, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return px >= left && px <= right && py >= top && py <= bottom;
}

bool OverButton(const CButton& button, int32_t px, int32_t py) {
    return Inside(px, py, button.m_nX, button.m_nY, button.m_nX + button.m_nHitWidth,
                  button.m_nY + button.m_nHitHeight);
}

}  // namespace

uint32_t WarGradeCost(int32_t grade) {
    return Row(grade).cost;
}

uint32_t WarGradeStatPoints(int32_t grade, uint8_t growMode) {
    // The mode is checked before it becomes an index, since mode 0 would otherwise read in front
    // of the array. Grade 4 in mode 2 gives 7.
    return growMode >= 1 && growMode <= 3 ? Row(grade).statPoints[growMode - 1] : 0;
}

uint32_t WarGradeMoney(int32_t grade) {
    return Row(grade).money;
}

CWarManager::CWarManager() {
    m_strName = "WarManager";
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    // The offsets must be set before Build, which places the three buttons by them.
    SetCurrentLayout();
}

CWarManager::~CWarManager() {
    m_KillGauge.Release();
    m_DeathGauge.Release();
    m_pMessage.reset();
    m_pNotice.reset();
    m_CloseButton.ReleaseTextures();
}

void CWarManager::SetCurrentLayout() {
    m_fCloseX = 475;
    m_fCloseY = 10;
    m_fKillX = 305;
    m_fKillY = 169;
    m_fDeathX = 305;
    m_fDeathY = 347;
}

void CWarManager::Build(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_Sprites.Add("Combat/bg", 0, 0, 0);
    m_Sprites.Add("Combat/text/MainTitle", 127, 9, 1);
    m_Sprites.Add("Combat/text/01", 243, 55, 1);
    m_Sprites.Add("Combat/text/02", 271, 89, 1);
    m_Sprites.Add("Combat/text/03", 271, 126, 1);
    m_Sprites.Add("Combat/text/04", 243, 208, 1);
    m_Sprites.Add("Combat/text/05", 271, 241, 1);
    m_Sprites.Add("Combat/text/06", 271, 279, 1);
    m_KillGauge.Load("data/interface", "Combat/gaugebar01.tga", 256, 16);
    m_DeathGauge.Load("data/interface", "Combat/gaugebar02.tga", 256, 16);

    // Textures from an earlier Build are let go before the button is created again.
    m_CloseButton.ReleaseTextures();
    CreateWarCloseButton(m_CloseButton, 22, m_nX, m_nY, static_cast<int32_t>(m_fCloseX),
                         static_cast<int32_t>(m_fCloseY), "Common/button/close.tga");
    m_CloseButton.Update(m_nX, m_nY);
    m_DeathButton.CreateDesign(28, static_cast<int32_t>(m_fDeathX),
                               static_cast<int32_t>(m_fDeathY), 136, GetMsg(kCaptionDeath), 0);
    m_KillButton.CreateDesign(28, static_cast<int32_t>(m_fKillX), static_cast<int32_t>(m_fKillY),
                              136, GetMsg(kCaptionKill), 0);
    PushSlotNotice(62, 22, kMsgTalk, 0, 0, 0);

    // The war exchange record: 0x0218 left the kill grade and the death grade in it.
    CGameData& game = g_GameData;
    // Both grades must be read before the record is cleared just below. With the first flag left
    // set, TakeAnswer would take these opening values for an exchange answer.
    m_nKillGrade = static_cast<int32_t>(game.m_PromptValues[0]);
    m_nDeathGrade = static_cast<int32_t>(game.m_PromptValues[1]);
    game.m_PromptFlags[0] = game.m_PromptFlags[1] = 0;
    game.m_PromptValues[0] = game.m_PromptValues[1] = 0;
    SettleButton(m_KillButton, m_nKillGrade, game.m_RecordCounts[0]);
    SettleButton(m_DeathButton, m_nDeathGrade, game.m_RecordCounts[1]);

    // The grow mode is checked first, so a level 10 player without one sees the grow mode notice
    // and not the level one.
    const int32_t notice = game.m_Mode == 0              ? kMsgNoGrowMode
                           : game.m_Level < kMinimumLevel ? kMsgLowLevel
                                                         : 0;
    if (notice != 0) {
        m_pNotice = std::make_unique<ModalMessageBox>(0, 255, GetMsg(notice), 0);
    }
}

void CWarManager::SettleButton(CButton& button, int32_t& grade, uint32_t count) {
    // Finishing grade 31 raises it to 32, which lands here: the grade shows as 31 and the button
    // stays off.
    if (grade > kWarGradeCap) {
        grade = kWarGradeCap;
        button.m_bEnabled = 0;
        return;
    }
    // The count must reach the cost: at grade 3, 299 is refused and 300 accepted. Grade 0 needs
    // its own test, because the cost lookup would treat it as grade 1.
    button.m_bEnabled = grade >= 1 && count >= WarGradeCost(grade) ? 1 : 0;
}

void CWarManager::OpenMessage(const char* text, int32_t purpose) {
    // A box that is still open is replaced and destroyed, and its question goes unanswered.
    m_pMessage = std::make_unique<CMessage>();
    const bool confirm = purpose == kKillExchange || purpose == kDeathExchange;
    m_pMessage->Open(confirm ? kConfirmBox : kOkBox);
    if (!m_pMessage->m_Texts.empty()) {
        m_pMessage->m_Texts.front()->Clear();
        m_pMessage->m_Texts.front()->SetText(text);
    }
    // Kept for TakeInput, which needs it to tell which exchange an OK or Cancel belongs to.
    m_nMessagePurpose = purpose;
}

void CWarManager::TakeAnswer() {
    CGameData& game = g_GameData;
    // The first flag marks a waiting answer and the second its kind, 1 for kills and 2 for deaths.
    // The first value is the success and the second the amount granted.
    if (game.m_PromptFlags[0] == 0) {
        return;
    }
    // Cleared before the kind is checked, so an answer of another kind is dropped once instead of
    // being met again in each frame.
    game.m_PromptFlags[0] = 0;
    const uint8_t kind = game.m_PromptFlags[1];
    const bool success = game.m_PromptValues[0] != 0;
    const uint32_t value = game.m_PromptValues[1];
    if (kind != 1 && kind != 2) {
        return;
    }
    const bool kills = kind == 1;
    if (success) {
        int32_t& grade = kills ? m_nKillGrade : m_nDeathGrade;
        if (kills) {
            // The amount comes from the answer, not from the grade table, so the player's values
            // follow the server.
            uint16_t& points = PlayerProgress().freeStatPoints;
            points = static_cast<uint16_t>(points + value);
            SetParam(g_MsgParams.ParamB, std::to_string(value));
        } else {
            game.m_Money += value;
            SetParam(g_MsgParams.ParamB, FormatMoney(value));
        }
        AddSystemChatLine(kills ? kMsgKillsExchanged : kMsgDeathsExchanged, kExchangeChat,
                          kExchangeChat);
        // Raised before the button is settled below, so the count is tested against the next cost:
        // after grade 4 the player needs 5000. After a failure the same grade is tested again,
        // which can bring back the button the request disabled.
        ++grade;
    } else {
        OpenMessage(GetMsg(kMsgExchangeFailed), kNotice);
    }
    if (kills) {
        SettleButton(m_KillButton, m_nKillGrade, game.m_RecordCounts[0]);
    } else {
        SettleButton(m_DeathButton, m_nDeathGrade, game.m_RecordCounts[1]);
    }
}

int CWarManager::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    if (m_pNotice) {
        // While the notice is open nothing below runs, so the exchange buttons cannot be reached.
        // Closing it closes the whole service.
        if (m_pNotice->Update() != 0) {
            m_pNotice.reset();
            return 2;
        }
        return 1;
    }
    // Answers come before input, so a failure box opened here is already updated in this frame.
    TakeAnswer();
    return TakeInput();
}

int32_t CWarManager::TakeInput() {
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    // An open box takes over: the exchange buttons, the close button and dragging wait until it is
    // gone.
    if (m_pMessage) {
        const int r = m_pMessage->Update();
        if (r != 0) {
            if (r == kBoxOk && m_nMessagePurpose == kKillExchange) {
                // The button stays disabled after the request; TakeAnswer decides its state when
                // the answer comes.
                SendWar_Op0219();
            } else if (r == kBoxOk && m_nMessagePurpose == kDeathExchange) {
                SendWar_Op021A();
            } else if (r == kBoxCancel && m_nMessagePurpose == kKillExchange) {
                // Nothing was sent, so no answer will settle the button and it has to be enabled
                // here.
                m_KillButton.m_bEnabled = 1;
            } else if (r == kBoxCancel && m_nMessagePurpose == kDeathExchange) {
                m_DeathButton.m_bEnabled = 1;
            }
            m_pMessage.reset();
        }
        // A box closed just above is already null, so that frame reports the input as not taken.
        return m_pMessage && Inside(mx, my, m_pMessage->m_nX, m_pMessage->m_nY,
                                    m_pMessage->m_nX + m_pMessage->m_nWidth,
                                    m_pMessage->m_nY + m_pMessage->m_nHeight)
                   ? 1
                   : 0;
    }
    // Both buttons are updated before either result is used, so neither misses a frame; if both
    // report a press, the death exchange wins.
    const bool kill = m_KillButton.Update(m_nX, m_nY) != 0;
    const bool death = m_DeathButton.Update(m_nX, m_nY) != 0;
    const uint8_t growMode = g_GameData.m_Mode;
    if (death) {
        m_DeathButton.m_bEnabled = 0;
        SetParam(g_MsgParams.ParamP, FormatMoney(WarGradeCost(m_nDeathGrade)));
        OpenMessage(GetMsg(kMsgAskDeathExchange), kDeathExchange);
    } else if (kill) {
        m_KillButton.m_bEnabled = 0;
        // The parameters are filled before the question's text is fetched; keep that order.
        SetParam(g_MsgParams.ParamB, FormatMoney(WarGradeStatPoints(m_nKillGrade, growMode)));
        SetParam(g_MsgParams.ParamP, FormatMoney(WarGradeCost(m_nKillGrade)));
        OpenMessage(GetMsg(kMsgAskKillExchange), kKillExchange);
    }
    if (m_CloseButton.Update(m_nX, m_nY) != 0) {
        return 2;
    }
    // A left press on a button or in this inner area of the board is taken here, so that it does
    // not start a drag.
    if (g_Input.m_nLButton == kButtonPressed && g_Input.m_nRButton == kButtonUp &&
        (OverButton(m_CloseButton, mx, my) || OverButton(m_KillButton, mx, my) ||
         OverButton(m_DeathButton, mx, my) ||
         Inside(mx, my, m_nX + 16, m_nY + 80, m_nX + 242, m_nY + 328))) {
        return 1;
    }
    return ProcessDrag() != 0 ? 1 : 0;
}
