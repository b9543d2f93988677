// The status sheet's weights panel.

#include <string>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "net/requests/login_requests.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/character/sheet_controls.h"
#include "ui/character/sheet_status.h"

using namespace status_sheet;

namespace {

constexpr int kOk = 0, kCancel = 1, kRecommended = 2;
// The + button of each weight; the − lies 15 pixels right of it.
constexpr int32_t kPlus[kStats][2] = {{434, 192}, {565, 214}, {434, 214},
                                      {434, 236}, {565, 236}, {565, 192}};
// Anchors that Draw passes as right edges, so a longer number grows leftwards, away from the +
// button. Each anchor lies 5 pixels left of its button and 3 below its top: 429, 195 for the
// button at 434, 192.
constexpr int32_t kText[kStats][2] = {{429, 195}, {560, 217}, {429, 217},
                                      {429, 239}, {560, 239}, {560, 195}};
// The key binding that closes the panel.
constexpr int kCloseBinding = 19;

}  // namespace

// Points that may be spread over the weights in a mode: 7 in mode 2, 9 in mode 3 and 5 in every
// other value, unknown ones included.
int32_t CSheetStatusSub::Budget(int32_t mode) {
    switch (mode) {
        case 2:
            return 7;
        case 3:
            return 9;
        default:
            return 5;
    }
}

CSheetStatusSub::CSheetStatusSub(const AutoStatRow& recommended) {
    for (int k = 0; k < kStats; ++k) {
        m_Weights[k] = static_cast<uint8_t>(g_GameData.m_StatusSheetValues[k] & 0xFF);
        m_Recommended[k] = recommended[static_cast<size_t>(k)];
    }
    // The rest may start negative when the stored weights exceed the budget of the current mode.
    // The + buttons then do nothing until enough points are taken back.
    m_Remaining = Budget(g_GameData.m_Mode) - WeightSum();
    m_Background.Add("Status/SubBg", 0, 0, 0);
    m_Background.Add("Status/text/02", 87, 5, 1);
    m_Background.Add("Status/text/03", 14, 44, 1);
    m_Background.Add("Status/text/04", 144, 44, 1);
    m_Background.Add("Status/text/Sub_01", 70, 109, 1);
    CreateButtons();
}

CSheetStatusSub::~CSheetStatusSub() {
    Close();
}

void CSheetStatusSub::CreateButtons() {
    m_Buttons[kOk].CreateDesign(22, 504, 297, 48, GetMsg(12004), 22);
    m_Buttons[kCancel].CreateDesign(22, 562, 297, 48, GetMsg(12005), 22);
    m_Buttons[kRecommended].CreateDesign(22, 351, 297, 64, GetMsg(12003), 22);
    // The pairs follow the three fixed buttons: + at 3 + 2k and − at 4 + 2k. Run decodes the same
    // numbering, so both loops must change together.
    for (int k = 0; k < kStats; ++k) {
        sheet::CreatePlusMinusButton(m_Buttons[3 + 2 * k], true, m_nX, m_nY, kPlus[k][0],
                                     kPlus[k][1]);
        sheet::CreatePlusMinusButton(m_Buttons[4 + 2 * k], false, m_nX, m_nY, kPlus[k][0] + 15,
                                     kPlus[k][1]);
    }
}

int32_t CSheetStatusSub::WeightSum() const {
    // The bytes are added in 32 bits, so the sum can't wrap at 255.
    int32_t sum = 0;
    for (const uint8_t weight : m_Weights) {
        sum += weight;
    }
    return sum;
}

void CSheetStatusSub::Close() {
    for (CButton& button : m_Buttons) {
        button.ReleaseTextures();
    }
    m_Background.Clear();
    m_bClosed = 1;
}

void CSheetStatusSub::Run(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    // Each call marks the panel open again, so after Run the flag tells whether this very call
    // closed it.
    m_bClosed = 0;
    // OK is judged by the weights as they stand before this call's clicks. It stays disabled while
    // the sum is above the budget.
    m_Buttons[kOk].m_bEnabled = WeightSum() <= Budget(g_GameData.m_Mode) ? 1 : 0;
    for (int i = 0; i < kUsedButtons; ++i) {
        if (m_Buttons[i].Update(m_nX, m_nY) == 0) {
            continue;
        }
        if (i == kOk) {
            // The weights are sent before Close. The return matters, because Close has released
            // the textures of all buttons and the loop would go on updating them.
            SendStatus_Op0121(g_GameData.m_CharId, m_Weights);
            Close();
            return;
        }
        if (i == kCancel) {
            Close();
            return;
        }
        if (i == kRecommended) {
            for (int k = 0; k < kStats; ++k) {
                m_Weights[k] = static_cast<uint8_t>(m_Recommended[k] & 0xFF);
            }
            m_Remaining = 0;
            continue;
        }
        // Index 8 gives k = (8 - 3) / 2 = 2, and its odd remainder makes it the − button of weight
        // 2.
        const int k = (i - 3) / 2;
        if ((i - 3) % 2 == 0) {
            // Each step moves one point between the weight and the rest, so their total stays the
            // same.
            if (m_Remaining >= 1) {
                ++m_Weights[k];
                --m_Remaining;
            }
        } else if (m_Weights[k] > 0) {
            // Reached only above 0; a byte at 0 would wrap to 255.
            --m_Weights[k];
            ++m_Remaining;
        }
    }
    // The key closes the panel without sending anything, as Cancel does.
    if (IsKeyPressed(g_Input.m_pKeyboard, g_Settings.OPTION.KEY[kCloseBinding])) {
        Close();
    }
}

void CSheetStatusSub::Draw() {
    // A closed panel has no textures left to draw.
    if (m_bClosed != 0) {
        return;
    }
    // Only the background is shifted by 330, 146. Buttons and numbers count from the window corner
    // itself.
    m_Background.Draw(m_nX + 330, m_nY + 146);
    for (int i = 0; i < kUsedButtons; ++i) {
        m_Buttons[i].DrawAt(m_nX, m_nY);
    }
    CRenderDevice& device = CRenderDevice::Get();
    // Subtracts the text width from x, so x is where the number ends.
    const auto right = [&](int32_t x, int32_t y, int32_t value) {
        const std::string text = std::to_string(value);
        device.DrawTextColor(m_nX + x - GetTextWidth(text.c_str()), m_nY + y, 0xFFFFFFFF, "%s",
                             text.c_str());
    };
    for (int k = 0; k < kStats; ++k) {
        right(kText[k][0], kText[k][1], m_Weights[k]);
    }
    right(598, 266, m_Remaining);
}
