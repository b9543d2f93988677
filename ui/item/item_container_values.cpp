// The container panel's value lines: the selection's success rate (with the lapisian upgrade's
// bonus), its fee and the booster count, right-aligned to the owner's x + 260.

#include <cstdio>
#include <cstring>

#include "app/render/render_device.h"
#include "state/display_texts.h"
#include "tables/text/system_message.h"
#include "ui/item/item_container_ui.h"

namespace {

constexpr int32_t kRight = 260;
constexpr int32_t kRateY = 440, kFeeY = 464, kBoosterY = 488;
constexpr int32_t kLowRateMessage = 13014;
constexpr uint8_t kRed[3] = {255, 0, 0};
constexpr uint8_t kWhite[3] = {255, 255, 255};

int32_t Width(const char* text) {
    TextExtent extent{};
    CRenderDevice::Get().MeasureText(static_cast<int>(std::strlen(text)), text, &extent,
                                     kFontDefault);
    return extent.width;
}

// Draws the text so that it ends at `right`; returns where it begins.
int32_t DrawEndingAt(int32_t right, int32_t y, const uint8_t (&rgb)[3], const char* text) {
    const int32_t x = right - Width(text);
    // The text goes in through "%s" because the rate lines hold a percent sign, which would be
    // read as a format if passed directly.
    CRenderDevice::Get().DrawTextRGB(x, y, rgb[0], rgb[1], rgb[2], "%s", text);
    return x;
}

}  // namespace

void CItemContainerUI::DrawValues() {
    // Without an owner the lines are placed from the origin, so the right edge is then x = 260.
    const int32_t ownerX = m_pOwner != nullptr ? m_pOwner->m_nX : 0;
    const int32_t ownerY = m_pOwner != nullptr ? m_pOwner->m_nY : 0;
    const int32_t right = ownerX + kRight;
    if (m_nShownRate != 0) {
        DrawRateLine(right, ownerY + kRateY);
    }
    // -1 stands for no fee; a fee of 0 is still drawn. The rate above differs, as 0 hides it.
    if (m_nShownFee != -1) {
        char fee[32];
        std::snprintf(fee, sizeof fee, "%d", m_nShownFee);
        InsertThousandsSeparators(fee, sizeof fee);
        DrawEndingAt(right, ownerY + kFeeY, kWhite, fee);
    }
    if (m_nMode == kModeLapisian || m_nMode == kModeMaterial || m_nMode == kModeExtraction) {
        char count[16];
        std::snprintf(count, sizeof count, "%d", m_nBoosterCount);
        DrawEndingAt(right, ownerY + kBoosterY, kWhite, count);
    }
}

int32_t CItemContainerUI::ShownPercent() const {
    // Outside lapisian mode the rate is already a whole percent and the bonus plays no part.
    if (m_nMode != kModeLapisian) {
        return m_nShownRate;
    }
    // The rate comes in millionths, the bonus in ten-thousandths; both in whole percent.
    const auto percent =
        static_cast<int32_t>(static_cast<double>(m_nShownRate) / 1000000.0 * 100.0);
    // Each part is cut to a whole percent before the sum: a rate of 455000 gives 45 and a bonus of
    // 500 gives 5, so 50 is returned.
    const auto bonus = static_cast<int32_t>(static_cast<double>(m_nRateBonus) / 10000.0 * 100.0);
    return percent + bonus;
}

void CItemContainerUI::DrawRateLine(int32_t right, int32_t y) {
    char text[64];
    if (m_nMode != kModeLapisian) {
        std::snprintf(text, sizeof text, "%d %%", m_nShownRate);
        DrawEndingAt(right, y, kWhite, text);
        return;
    }
    const auto percent =
        static_cast<int32_t>(static_cast<double>(m_nShownRate) / 1000000.0 * 100.0);
    const auto bonus = static_cast<int32_t>(static_cast<double>(m_nRateBonus) / 10000.0 * 100.0);
    // The sum is kept in the member but not drawn; the line shows the two parts side by side.
    m_nTotalRate = ShownPercent();
    // Rates from 1 to 9999 come out as 0 percent and get a message instead of a number; DrawValues
    // skips a rate of 0.
    const bool low = percent < 1;
    if (bonus == 0) {
        if (low) {
            DrawEndingAt(right, y, kWhite, GetMsg(kLowRateMessage));
        } else {
            std::snprintf(text, sizeof text, "%d %%", percent);
            DrawEndingAt(right, y, kWhite, text);
        }
        return;
    }
    std::snprintf(text, sizeof text, "+ %d %%", bonus);
    // The bonus goes first because its left edge is where the rate must end: with right at 360 and
    // a bonus text 30 wide, the rate ends at 330. The space after the number keeps the two apart.
    const int32_t bonusX = DrawEndingAt(right, y, kRed, text);
    if (low) {
        DrawEndingAt(bonusX, y, kWhite, GetMsg(kLowRateMessage));
    } else {
        std::snprintf(text, sizeof text, "%d ", percent);
        DrawEndingAt(bonusX, y, kWhite, text);
    }
}
