// The lapisian upgrade window's drawing: the slots, the flare over the target after a success
// and the result display (success, failure and the levels a failure cost).

#include "app/render/render_device.h"
#include "app/render/cursor.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/item/item_container_ui.h"
#include "ui/item/rapisian.h"

using namespace plat::gfx;

namespace {

// Multiplies the icon's colours down to a grey tone at full alpha, while the dragged copy below
// keeps its colours at about half alpha.
constexpr uint32_t kDimmedIcon = 0xFF707070;
constexpr uint32_t kDraggedColour = 0x7FFFFFFF;
constexpr int32_t kDigitX = 219, kDigitY = 166;
// The digit image is a strip of 16 equal cells, and the result value is used directly as the cell
// index.
constexpr int32_t kDigitCells = 16;
constexpr float kDigitWidth = 16.0f, kDigitHeight = 32.0f;

// Draws with the destination blend "one" (additive), restored afterwards.
template <class DrawFn>
void DrawAdditive(DrawFn draw) {
    // Without a device the callback is not called at all, so nothing inside it may be needed for
    // more than drawing.
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    SetUiAlphaBlend(true);
    device->SetRenderState(RenderState::DestBlend, Blend::One);
    draw();
    // Sets the usual alpha blend rather than the state found on entry, so a caller must not rely
    // on another destination blend surviving.
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
}

}  // namespace

void CRapisian::DrawResult() {
    CGameData::ENCHANT_RESULT& result = g_GameData.m_EnchantResult;
    if (result.state <= 0) {
        return;
    }
    // The signed difference turns a deadline that passed 5 ms ago into -5, which the next check
    // treats as expired.
    const auto left = static_cast<int32_t>(result.until - plat::Milliseconds());
    if (left <= 0) {
        // Expiry is handled while drawing: the shared record is reset here, and Draw reaches this
        // only with a known target in the slot.
        result = {};
        return;
    }
    const ITEM_DATA* target = m_Target.Item();
    // State 2 paints the dimmed icon exactly over the normal one Draw has just drawn, and shows no
    // banner.
    if (result.state == 2) {
        if (target != nullptr) {
            DrawIconWithCount(kDimmedIcon, m_nX + m_Target.x + 3, m_nY + m_Target.y + 3,
                              target->type, target->typeId, target->count, 0, 1);
        }
        return;
    }
    const CSpriteImage& image = result.state == 1 ? m_SuccessImage : m_FailureImage;
    const auto x = static_cast<int32_t>((static_cast<float>(g_nScreenWidth) - image.m_fWidth) / 2);
    // Places the image at 35% of the free height, a little above the middle: 600 free pixels give
    // y = 210.
    const auto y = static_cast<int32_t>((static_cast<float>(g_nScreenHeight) - image.m_fHeight) /
                                        2.0f * 0.7f);
    DrawAdditive([&] {
        image.Draw(x, y);
        // A value outside 0 to 15 leaves the failure image without a digit. Value 3 takes the
        // strip from 3/16 to 4/16.
        if (result.state == 3 && result.value >= 0 && result.value < kDigitCells) {
            const float u0 = static_cast<float>(result.value) / kDigitCells;
            const float u1 = static_cast<float>(result.value + 1) / kDigitCells;
            m_FailureDigits.DrawRegion(static_cast<float>(x + kDigitX),
                                       static_cast<float>(y + kDigitY), kDigitWidth, kDigitHeight,
                                       u0, u1, 0.0f, 1.0f, 0xFFFFFFFF);
        }
    });
}

void CRapisian::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    m_Upgrade.DrawAt(m_nX, m_nY);
    m_ToolTip.m_bShown = 0;
    if (m_pPanel) {
        m_pPanel->Draw();
        m_Close.DrawAt(m_nX, m_nY);
    }
    m_Auto.DrawAt(m_nX, m_nY);
    if (const ITEM_DATA* target = m_Target.Item()) {
        // An item missing from the table is dropped during drawing, and the lapisian leaves with
        // it, so both slots are read afresh below.
        if (ItemInfo(*target) == nullptr) {
            ClearSlot(0);
        } else {
            const int32_t cx = m_nX + m_Target.x, cy = m_nY + m_Target.y;
            DrawIconWithCount(0xFFFFFFFF, cx + 3, cy + 3, target->type, target->typeId,
                              target->count, 0, 1);
            m_Flare.Draw(cx, cy);
            DrawResult();
        }
    }
    if (const ITEM_DATA* lapisian = m_Lapisian.Item(); lapisian != nullptr &&
                                                       ItemInfo(*lapisian) == nullptr) {
        ClearSlot(1);
    }
    if (m_pMessage) {
        m_pMessage->Draw();
        return;
    }
    // Read again because ClearSlot may have emptied the slot since the first look.
    const ITEM_DATA* target = m_Target.Item();
    if (m_DragState == 0 && target != nullptr) {
        DrawIconWithCount(kDraggedColour, g_Cursor.m_nX - 16, g_Cursor.m_nY - 16, target->type,
                          target->typeId, target->count, 0, 1);
    }
    if (target != nullptr && m_Target.MouseInCell(m_nX, m_nY)) {
        m_ToolTip.m_bShown = 1;
        m_ToolTip.m_byItemType = target->type;
        m_ToolTip.m_byItemTypeId = target->typeId;
        ShowItemTooltip(m_ToolTip, 0, m_Target.bag, m_Target.slot, -1, 0, nullptr);
    }
}
