/*
 * Runs item, skill and action icons: a long press becomes a drag, a hover becomes a tooltip
 * request, and a cool-down is painted with the picture. ProcessInput advances the cool-down and
 * hands its results over through the UI manager's m_pDraggedIcon and m_pTooltipIcon. Draw reads
 * the elapsed time and countdown text left by that pass, so the shadow stands still while no input
 * pass runs. The derived icons add their picture to the base Draw, and CloneIcon builds a fresh
 * icon from the data that identifies one.
 */
#include "ui/framework/view/ui_icon.h"

#include <cstdio>

#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "platform/core/clock.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/window/item_icon.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

// A point on the icon's border with its place in the mask texture. The coordinates run from 0 to 1
// over the same square, so the mask stretches with the icon.
struct SweepPoint {
    float x, y, u, v;
};

}  // namespace

CUI_Icon::CUI_Icon(int32_t x, int32_t y)
    : CUI_View(UI_RECT{static_cast<float>(x), static_cast<float>(y), 32.0f, 32.0f}, UI_UV{},
               nullptr),
      m_pCountdownText(
          std::make_unique<CUI_TextView>(UI_RECT{0.0f, 0.0f, 32.0f, 32.0f}, nullptr, UI_UV{})) {
    m_nViewType = kViewIcon;
    m_bEmpty = 1;
    m_pCountdownText->m_nHAlign = kTextAlignCenter;
    m_pCountdownText->m_bTakesInput = 0;
}

CUI_Icon::~CUI_Icon() = default;

// Calling this again restarts the time from now, and a length of 0 also ends a running cool-down.
// Elapsed goes back to 0 so that a draw before the next input pass shows the full shadow, not the
// old ratio.
void CUI_Icon::StartCoolDown(uint32_t durationMs, uint8_t showCountdown) {
    if (durationMs == 0) {
        m_bCoolDownActive = 0;
        m_bShowCountdown = 0;
        return;
    }
    m_dwCoolDownStart = plat::Clock().Milliseconds();
    m_dwCoolDownDuration = durationMs;
    m_dwCoolDownElapsed = 0;
    m_bCoolDownActive = 1;
    m_bShowCountdown = showCountdown;
}

// The unsigned difference is taken modulo 2^32, so a cool-down that spans a wrap of the
// millisecond count still measures right.
void CUI_Icon::UpdateCoolDown() {
    m_dwCoolDownElapsed = plat::Clock().Milliseconds() - m_dwCoolDownStart;
    if (m_dwCoolDownElapsed >= m_dwCoolDownDuration) {
        m_bCoolDownActive = 0;
        m_bShowCountdown = 0;
    }
    // The end case above cleared the flag, so the subtraction cannot run below zero. Seconds are
    // rounded down: 2500 ms left shows 02, and the last 999 ms show 00.
    if (m_bShowCountdown != 0) {
        const auto seconds =
            static_cast<uint16_t>((m_dwCoolDownDuration - m_dwCoolDownElapsed) / 1000);
        char text[16];
        std::snprintf(text, sizeof(text), "%02d", static_cast<int>(seconds));
        m_pCountdownText->SetText(text);
    }
}

// The first list box up the parent chain decides, and a mouse exactly on its edge counts as
// inside. Without such an ancestor the answer is false.
bool CUI_Icon::ClippedByListBox() const {
    for (const CUI_View* up = m_pParent; up != nullptr; up = up->m_pParent) {
        if (up->m_nViewType == kViewListBox) {
            const auto mx = static_cast<float>(g_Cursor.m_nX);
            const auto my = static_cast<float>(g_Cursor.m_nY);
            return mx < up->m_Absolute.x || mx > up->m_Absolute.x + up->m_Area.width ||
                   my < up->m_Absolute.y || my > up->m_Absolute.y + up->m_Area.height;
        }
    }
    return false;
}

int32_t CUI_Icon::ProcessInput(uint8_t reset) {
    UI_InputPassScope scope;
    // Comes before RunInput because a result of 0 there ends the method, and the cool-down must go
    // on regardless. A hidden or disabled icon skips the update but catches up later, since
    // elapsed is computed from the start time and not summed up.
    if (m_bVisible != 0 && m_bEnabled != 0 && m_bCoolDownActive == 1) {
        UpdateCoolDown();
    }
    if (RunInput(reset) == 0) {
        m_bPressTiming = 0;
        return 0;
    }
    UI_Manager* manager = UI_Manager::GetInstance();
    if (m_nMouseState == kMouseHeld && m_bEnabled != 0 && m_bDraggable == 1) {
        if (ClippedByListBox()) {
            m_bPressTiming = 0;
            return 0;
        }
        const uint32_t now = plat::Clock().Milliseconds();
        // The delay counts from the first held pass: timed at 1000 ms, the drag can start from
        // 1150 ms on.
        if (m_bPressTiming == 0) {
            m_bPressTiming = 1;
            m_dwPressTime = now;
        }
        if (now - m_dwPressTime >= kIconDragDelayMs && m_bUsable == 1) {
            // A drag already under way keeps its icon and size.
            if (manager->m_pDraggedIcon == nullptr) {
                manager->m_pDraggedIcon = this;
                manager->m_fDraggedIconWidth = m_Area.width;
                manager->m_fDraggedIconHeight = m_Area.height;
            }
            m_bPressTiming = 0;
        }
    }
    if (m_nMouseState == kMouseOver) {
        manager->m_pTooltipIcon = this;
    }
    return 1;
}

// The shadow needs a usable icon, the countdown does not; m_bOverlayEnabled turns both off
// together.
void CUI_Icon::Draw(CUI_Renderer* renderer, float depth) {
    CUI_View::Draw(renderer, depth);
    if (m_bVisible == 0 || m_bOverlayEnabled != 1) {
        return;
    }
    if (m_bCoolDownActive == 1 && m_bUsable == 1) {
        // The two extra pixels fall to the right and bottom, as x and y stay: a 32-pixel icon gets
        // a 34-pixel shadow.
        DrawCoolDown(renderer, m_Absolute.x, m_Absolute.y, m_Area.width + 2.0f,
                     m_Area.height + 2.0f, depth);
    }
    if (m_bShowCountdown == 1) {
        DrawCountdown(renderer, m_Absolute.x, m_Absolute.y, depth);
    }
}

// A plain icon has no tooltip, and the action icon inherits this empty one.
void CUI_Icon::ShowTooltip(CUI_Renderer* /*renderer*/, int32_t /*x*/, int32_t /*y*/,
                           int32_t /*flag*/) {}

// Centres the digits on the icon and cuts to whole pixels: a 13-pixel text on a 32-pixel icon at x
// 100 gives 16 - 6.5 + 100 = 109.5, so 109. The text is no child view, so its position and layout
// are refreshed here after m_Area changes.
void CUI_Icon::DrawCountdown(CUI_Renderer* renderer, float x, float y, float /*depth*/) {
    CUI_TextView& text = *m_pCountdownText;
    text.m_Area.x = static_cast<float>(static_cast<int>(
        m_Area.width * 0.5f - static_cast<float>(text.m_nMaxLineWidth) * 0.5f + x));
    text.m_Area.y = static_cast<float>(
        static_cast<int>(m_Area.height * 0.5f - static_cast<float>(text.m_nTextHeight) * 0.5f + y));
    text.UpdatePosition();
    text.UpdateLayout();
    text.Draw(renderer, 1.0f);
}

// Draws the time still left as eight triangles around the centre, each standing for an eighth of
// the duration and half a side of the border. The shadow's edge thus moves evenly along the
// border, not by equal angles.
void CUI_Icon::DrawCoolDown(CUI_Renderer* /*renderer*/, float x, float y, float width, float height,
                            float /*depth*/) {
    using plat::gfx::StageState;
    using plat::gfx::TextureOp;
    namespace arg = plat::gfx::tex_arg;
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    // A cool-down of no length has no ratio; it has ended.
    if (device == nullptr || m_dwCoolDownDuration == 0) {
        return;
    }
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    const float cx = x + hw;
    const float cy = y + hh;
    const float left = cx - hw;
    const float right = cx + hw;
    const float top = cy - hh;
    const float bottom = cy + hh;
    const double ratio =
        static_cast<double>(m_dwCoolDownElapsed) / static_cast<double>(m_dwCoolDownDuration);

    for (int k = 0; k < 8; ++k) {
        const double lo = k / 8.0;
        const double hi = (k + 1) / 8.0;
        float f = 0.0f;
        // f is the part of this eighth that has passed. At ratio 0.3125, triangles 0 and 1 have f
        // = 1, triangle 2 has (0.3125 - 0.25) / 0.125 = 0.5, and the rest have 0.
        if (ratio >= hi) {
            f = 1.0f;
        } else if (ratio > lo) {
            f = static_cast<float>((ratio - lo) / (hi - lo));
        }
        SweepPoint m{};
        SweepPoint e{};
        // e is the fixed far end of the half side, and m slides towards it as f grows. At f = 0
        // the triangle is whole; at f = 1 both points meet and it covers nothing.
        switch (k) {
            case 0:
                m = {cx + f * hw, top, 0.5f + 0.5f * f, 0.0f};
                e = {right, top, 1.0f, 0.0f};
                break;
            case 1:
                m = {right, cy - (1.0f - f) * hh, 1.0f, 0.5f * f};
                e = {right, cy, 1.0f, 0.5f};
                break;
            case 2:
                m = {right, cy + f * hh, 1.0f, 0.5f + 0.5f * f};
                e = {right, bottom, 1.0f, 1.0f};
                break;
            case 3:
                m = {cx + (1.0f - f) * hw, bottom, 1.0f - 0.5f * f, 1.0f};
                e = {cx, bottom, 0.5f, 1.0f};
                break;
            case 4:
                m = {cx - f * hw, bottom, 0.5f - 0.5f * f, 1.0f};
                e = {left, bottom, 0.0f, 1.0f};
                break;
            case 5:
                m = {left, cy + (1.0f - f) * hh, 0.0f, 1.0f - 0.5f * f};
                e = {left, cy, 0.0f, 0.5f};
                break;
            case 6:
                m = {left, cy - f * hh, 0.0f, 0.5f - 0.5f * f};
                e = {left, top, 0.0f, 0.0f};
                break;
            default:
                m = {cx - (1.0f - f) * hw, top, 0.5f * f, 0.0f};
                e = {cx, top, 0.5f, 0.0f};
                break;
        }
        const UI_SCREEN_VERTEX triangle[3] = {
            {cx, cy, 1.0f, 1.0f, kCoolDownShadowColor, 0.5f, 0.5f},
            {m.x, m.y, 1.0f, 1.0f, kCoolDownShadowColor, m.u, m.v},
            {e.x, e.y, 1.0f, 1.0f, kCoolDownShadowColor, e.u, e.v},
        };
        // With a mask, its texels are multiplied by the shadow colour and so shape the shadow;
        // without one, no argument refers to a texture.
        const uint32_t first = m_pMaskTexture ? arg::Texture : arg::Diffuse;
        const uint32_t second = m_pMaskTexture ? arg::Diffuse : arg::Current;
        device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
        device->SetTextureStageState(0, StageState::ColorArg1, first);
        device->SetTextureStageState(0, StageState::ColorArg2, second);
        device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
        device->SetTextureStageState(0, StageState::AlphaArg1, first);
        device->SetTextureStageState(0, StageState::AlphaArg2, second);
        device->SetTexture(0, m_pMaskTexture.Get());
        device->SetFVF(kUiScreenVertexFormat);
        device->DrawPrimitiveUP(plat::gfx::PrimitiveType::TriangleList, 1, triangle,
                                sizeof(UI_SCREEN_VERTEX));
    }
    // Puts the stage back to using a texture, so that later draws do not inherit the arguments
    // chosen for the shadow.
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::ColorArg1, arg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, arg::Current);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::AlphaArg1, arg::Texture);
    device->SetTextureStageState(0, StageState::AlphaArg2, arg::Diffuse);
}

CUI_ItemIcon::CUI_ItemIcon(int32_t x, int32_t y, uint8_t itemType, uint8_t itemTypeId,
                           uint8_t count)
    : CUI_Icon(x, y), m_byItemType(itemType), m_byItemTypeId(itemTypeId), m_byCount(count) {
    m_nIconKind = kIconItem;
}

// The picture goes first so that the shadow and the digits land on top of it.
void CUI_ItemIcon::Draw(CUI_Renderer* renderer, float depth) {
    if (m_bVisible != 0) {
        DrawIconWithCount(kWhite, static_cast<int32_t>(m_Absolute.x),
                          static_cast<int32_t>(m_Absolute.y), m_byItemType, m_byItemTypeId,
                          m_byCount, m_bSmallIcon, m_bUsable);
    }
    CUI_Icon::Draw(renderer, depth);
}

// The record counts as shown just for the length of the call, so nothing stays open between two
// requests.
void CUI_ItemIcon::ShowTooltip(CUI_Renderer* /*renderer*/, int32_t /*x*/, int32_t /*y*/,
                               int32_t /*flag*/) {
    m_ToolTip.m_bShown = 1;
    m_ToolTip.m_byItemType = m_byItemType;
    m_ToolTip.m_byItemTypeId = m_byItemTypeId;
    ShowItemTooltip(&m_ToolTip, 0, 0, 0, -1, 5, nullptr);
    m_ToolTip.m_bShown = 0;
}

CUI_SkillIcon::CUI_SkillIcon(int32_t skillId, int32_t level)
    : CUI_Icon(0, 0), m_nSkillId(skillId), m_nSkillLevel(level) {
    m_nIconKind = kIconSkill;
}

// Id 0 or level 0 leaves out the picture, but the base draw still runs. The id must fit 16 bits
// and the level 8, as both are narrowed here.
void CUI_SkillIcon::Draw(CUI_Renderer* renderer, float depth) {
    if (m_bVisible != 0 && m_nSkillId != 0 && m_nSkillLevel != 0) {
        DrawSkillIcon(static_cast<uint16_t>(m_nSkillId), static_cast<uint8_t>(m_nSkillLevel),
                      kWhite, static_cast<int32_t>(m_Absolute.x),
                      static_cast<int32_t>(m_Absolute.y));
    }
    CUI_Icon::Draw(renderer, depth);
}

// The tooltip appears just for an icon placed directly in a slot, because the slot is passed along
// with the record.
void CUI_SkillIcon::ShowTooltip(CUI_Renderer* /*renderer*/, int32_t /*x*/, int32_t /*y*/,
                                int32_t /*flag*/) {
    m_ToolTip.m_wSkillId = static_cast<uint16_t>(m_nSkillId);
    m_ToolTip.m_bySkillLevel = static_cast<uint8_t>(m_nSkillLevel);
    m_ToolTip.m_bShown = 1;
    if (m_pParent != nullptr && m_pParent->m_nViewType == kViewSlot) {
        ShowSkillTooltip(m_pParent, &m_ToolTip);
    }
    m_ToolTip.m_bShown = 0;
}

CUI_BehaviorIcon::CUI_BehaviorIcon(int32_t actionId) : CUI_Icon(0, 0), m_nActionId(actionId) {
    m_nIconKind = kIconAction;
}

// Action -1 skips the base draw as well, so such an icon shows no shadow or countdown either.
void CUI_BehaviorIcon::Draw(CUI_Renderer* renderer, float depth) {
    if (m_bVisible == 0 || m_nActionId == -1) {
        return;
    }
    CUI_Icon::Draw(renderer, depth);
    DrawBehaviorIcon(m_nActionId, kWhite, static_cast<int32_t>(m_Absolute.x),
                     static_cast<int32_t>(m_Absolute.y));
}

// The caller owns the copy, which has no parent yet. A running cool-down, the usable and small
// flags and the mask are not carried over; the copy starts with their defaults. A null view fails
// each cast and gives null.
CUI_Icon* CloneIcon(const CUI_View* view) {
    CUI_Icon* copy = nullptr;
    if (const auto* item = dynamic_cast<const CUI_ItemIcon*>(view)) {
        copy = new CUI_ItemIcon(0, 0, item->m_byItemType, item->m_byItemTypeId, item->m_byCount);
    } else if (const auto* skill = dynamic_cast<const CUI_SkillIcon*>(view)) {
        copy = new CUI_SkillIcon(skill->m_nSkillId, skill->m_nSkillLevel);
    } else if (const auto* action = dynamic_cast<const CUI_BehaviorIcon*>(view)) {
        copy = new CUI_BehaviorIcon(action->m_nActionId);
    } else {
        return nullptr;
    }
    const auto* source = static_cast<const CUI_Icon*>(view);
    copy->m_nTag = source->m_nTag;
    copy->SetColor(source->m_dwColor);
    copy->m_bDraggable = source->m_bDraggable;
    copy->SetMouseListener(source->MouseListener());
    return copy;
}
