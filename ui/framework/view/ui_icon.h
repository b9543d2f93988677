#pragma once
// Icon views: the draggable 32 x 32 picture of an item, a skill or an action. Holding the left
// button on an icon for 150 ms hands it to the UI manager's drag and drop; hovering makes the
// manager show its tooltip. An icon can show a cool-down: a dark shadow that retreats clockwise
// from twelve o'clock, with an optional count of the remaining seconds. The pictures come from
// the window framework's icon drawing; the view's own image is never drawn.

#include <cstdint>
#include <memory>

#include "ui/framework/view/ui_text_view.h"
#include "ui/framework/window/tool_tip.h"

inline constexpr int32_t kIconPlain = 0;
inline constexpr int32_t kIconItem = 1;
inline constexpr int32_t kIconSkill = 2;
inline constexpr int32_t kIconAction = 4;

// Milliseconds the left button must be held on an icon before it is dragged.
inline constexpr uint32_t kIconDragDelayMs = 150;
inline constexpr uint32_t kCoolDownShadowColor = 0xF0000000;

class CUI_Icon : public CUI_View {
public:
    CUI_Icon(int32_t x, int32_t y);
    ~CUI_Icon() override;

    int32_t ProcessInput(uint8_t reset) override;
    void Draw(CUI_Renderer* renderer, float depth) override;
    // The manager calls it with the mouse position and 1 while the icon is hovered.
    virtual void ShowTooltip(CUI_Renderer* renderer, int32_t x, int32_t y, int32_t flag);
    virtual void DrawCoolDown(CUI_Renderer* renderer, float x, float y, float width, float height,
                              float depth);
    virtual void DrawCountdown(CUI_Renderer* renderer, float x, float y, float depth);

    // Starts a cool-down of the given length now; a length of 0 starts none.
    void StartCoolDown(uint32_t durationMs, uint8_t showCountdown);

    CToolTip m_ToolTip;
    uint8_t m_bDraggable = 0;
    uint8_t m_bSmallIcon = 0;
    uint32_t m_dwPressTime = 0;
    uint8_t m_bPressTiming = 0;
    uint8_t m_bUsable = 1;
    int32_t m_nIconKind = kIconPlain;
    uint8_t m_bTooltipEnabled = 1;
    uint8_t m_bOverlayEnabled = 1;
    uint8_t m_bCoolDownActive = 0;
    uint32_t m_dwCoolDownStart = 0;
    uint8_t m_bShowCountdown = 0;
    uint32_t m_dwCoolDownDuration = 0;
    uint32_t m_dwCoolDownElapsed = 0;
    std::unique_ptr<CUI_TextView> m_pCountdownText;  // not a child view
    plat::gfx::Ref<plat::gfx::ITexture> m_pMaskTexture;

protected:
    void UpdateCoolDown();
    // Whether the mouse lies outside the nearest list-box ancestor (scrolled out of view).
    bool ClippedByListBox() const;
};

class CUI_ItemIcon : public CUI_Icon {
public:
    CUI_ItemIcon(int32_t x, int32_t y, uint8_t itemType, uint8_t itemTypeId, uint8_t count);
    void Draw(CUI_Renderer* renderer, float depth) override;
    void ShowTooltip(CUI_Renderer* renderer, int32_t x, int32_t y, int32_t flag) override;

    uint8_t m_byItemType = 0;
    uint8_t m_byItemTypeId = 0;
    uint8_t m_byCount = 0;
};

class CUI_SkillIcon : public CUI_Icon {
public:
    CUI_SkillIcon(int32_t skillId, int32_t level);
    void Draw(CUI_Renderer* renderer, float depth) override;
    void ShowTooltip(CUI_Renderer* renderer, int32_t x, int32_t y, int32_t flag) override;

    int32_t m_nSkillId = 0;
    int32_t m_nSkillLevel = 0;
};

class CUI_BehaviorIcon : public CUI_Icon {
public:
    explicit CUI_BehaviorIcon(int32_t actionId);
    // The icon's draw, then the action picture; nothing for action -1.
    void Draw(CUI_Renderer* renderer, float depth) override;

    int32_t m_nActionId = -1;
};

// A new icon of the same kind and data for drag and drop between slots, with the source's tag,
// colour, draggable flag and listener; null for a view that is not an item, skill or action icon.
CUI_Icon* CloneIcon(const CUI_View* icon);
