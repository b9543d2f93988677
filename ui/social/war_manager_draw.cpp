// The war manager's board: the gauges of the kill count against its grade's cost and of the
// death grade against the cap, with their texts.

#include <algorithm>
#include <string>

#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/war_manager.h"

namespace {

constexpr plat::gfx::Color kWhite = 0xFFFFFFFF;
constexpr float kGaugeLength = 210.0f;
constexpr float kGaugeTexture = 256.0f;
constexpr float kGaugeBottom = 0.675f;
constexpr int32_t kMsgGradeLine = 5353;
constexpr int32_t kMsgGradeWord = 5354;
constexpr int32_t kMsgMoneyWord = 5355;

// The filled part of a gauge: ratio (at most 1) of its 210 pixels.
void DrawGauge(const CSpriteImage& gauge, float ratio, int32_t x, int32_t y) {
    // Caps the top end: 150 kills against a cost of 100 give 1.5 and draw as a full bar.
    ratio = std::min(ratio, 1.0f);
    // The width is cut to whole pixels while the texture coordinate keeps the fraction. A ratio of
    // 0.333 gives 69.93, so 69 pixels are drawn from the image's first 69.93 / 256 = 0.273. Both
    // must grow together, or the picture would be squeezed instead of cut off.
    const auto width = static_cast<float>(static_cast<int32_t>(ratio * kGaugeLength));
    gauge.DrawRegion(static_cast<float>(x), static_cast<float>(y), width, 10.0f, 0.0f,
                     ratio * kGaugeLength / kGaugeTexture, 0.0f, kGaugeBottom, kWhite);
}

}  // namespace

void CWarManager::Draw() {
    if (m_bShown == 0) {
        return;
    }
    // A notice replaces the whole board, whereas m_pMessage is drawn last, over it.
    if (m_pNotice) {
        m_pNotice->Draw();
        return;
    }
    CRenderDevice& rd = CRenderDevice::Get();
    const CGameData& game = g_GameData;
    const int32_t x = m_nX, y = m_nY;
    const uint32_t kills = game.m_RecordCounts[0], deaths = game.m_RecordCounts[1];
    m_Sprites.Draw(x, y);
    m_KillButton.DrawAt(x, y);
    m_DeathButton.DrawAt(x, y);
    m_CloseButton.DrawAt(x, y);

    // The grade is clamped for the text alone; the stat points and the cost below are looked up
    // with the raw m_nKillGrade. std::clamp needs m_nGradeCap to be at least 1.
    g_MsgParams.ParamV = std::clamp(m_nKillGrade, 1, m_nGradeCap);
    g_MsgParams.ParamV2 = static_cast<int32_t>(WarGradeStatPoints(m_nKillGrade, game.m_Mode));
    rd.DrawTextCentered(x + 372, y + 115, 0, 0, kWhite, "%s", GetMsg(kMsgGradeLine));

    SetUiAlphaBlend(true);
    const uint32_t cost = WarGradeCost(m_nKillGrade);
    DrawGauge(m_KillGauge, static_cast<float>(kills) / static_cast<float>(cost), x + 267,
              y + 147);
    rd.DrawTextCentered(x + 372, y + 153, 0, 0, kWhite, "%s / %s", FormatMoney(kills).c_str(),
                        FormatMoney(cost).c_str());
    rd.DrawTextCentered(x + 372, y + 269, 0, 0, kWhite, "%s", FormatMoney(deaths).c_str());

    // The clamp keeps the ratio above zero, so the lowest grade still shows a strip: grade 5 of 20
    // gives 0.25 and 52 pixels.
    const int32_t deathGrade = std::clamp(m_nDeathGrade, 1, m_nGradeCap);
    SetUiAlphaBlend(true);
    DrawGauge(m_DeathGauge, static_cast<float>(deathGrade) / static_cast<float>(m_nGradeCap),
              x + 267, y + 300);
    const std::string word = GetMsg(kMsgGradeWord);
    rd.DrawTextCentered(x + 372, y + 306, 0, 0, kWhite, "%d %s / %d %s", deathGrade, word.c_str(),
                        m_nGradeCap, word.c_str());
    // The money is looked up with the unclamped death grade, unlike the gauge and its text.
    rd.DrawTextRGB(x + 355, y + 321, 255, 255, 255, "%s %s",
                   FormatMoney(WarGradeMoney(m_nDeathGrade)).c_str(), GetMsg(kMsgMoneyWord));
    if (m_pMessage) {
        m_pMessage->Draw();
    }
}
