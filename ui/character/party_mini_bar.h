#pragma once
// CPartyMiniBar: the party member frames, one row of 52 pixels per member while the player is
// in a party: job icon, HP, MP and SP gauges, level and name in a colour for dead, selected,
// leader or ordinary, and the member's visible buffs and status effects beside the frame. A left
// press on a row targets that member (result 3 when the selection changed), a right press
// targets it and asks for its pop-up menu (2), a release over the bar reports 1.

#include <cstdint>
#include <set>
#include <vector>

#include "app/render/sprite_image.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"
#include "ui/framework/window/window_creators.h"

// One icon of a member's icon list: buffs carry orders from 0, status icons from 100.
struct PARTY_ICON {
    uint16_t skillId = 0;
    uint8_t level = 0;
    int32_t order = 0;
    int32_t statusKind = -1;
};

class CPartyMiniBar : public CPartyBar, public CUI_Version_Manage {
public:
    static constexpr const char* kPosX = "PARTYMINIBAR_POS_X";
    static constexpr const char* kPosY = "PARTYMINIBAR_POS_Y";
    static constexpr int32_t kRowStep = 52;
    static constexpr int32_t kRowHit = 50;  // only the upper 50 pixels of a row select it
    static constexpr int32_t kHitWidth = 160;
    static constexpr int32_t kGaugeLength = 106;
    static constexpr int32_t kStatusOrderBase = 100;

    struct POINT {
        int32_t x = 0, y = 0;
    };
    struct LAYOUT {
        POINT hp, mp, sp, name, level;
    };

    CPartyMiniBar();
    ~CPartyMiniBar() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void SetCurrentLayout() override;

    // A mouse button is not up, the party has members and the mouse lies on the bar.
    bool IsMouseOverBar() const override;
    // The member row under the point (-1 none).
    int32_t RowAt(int32_t x, int32_t y, int32_t members) const;
    // Adds a buff to a member's icon list: nothing without skill information; a skill without a
    // status kind only when its id is a visible party buff (under the buff counter); a status
    // kind only once (under the status counter).
    static void CollectBuffIcon(uint16_t skillId, uint8_t level, std::vector<PARTY_ICON>& icons,
                                std::set<int32_t>& shownKinds, int32_t& buffOrder,
                                int32_t& statusOrder);
    // The job icon's cell in the shared strip.
    static int32_t JobIconCell(uint8_t job);
    // The name colour (0xRRGGBB) for dead, selected, leader or ordinary.
    static uint32_t NameColor(bool dead, bool selected, bool leader);

    LAYOUT m_Layout;
    int32_t m_nLastReported = -1;
    uint8_t m_nLastMemberCount = 0;
    CToolTip m_ToolTip;
    CSpriteImage m_Frame, m_HpGauge, m_MpGauge, m_SpGauge, m_JobIcons;
};

// A gauge of the party rows and the union windows: `full` pixels wide at full, filled in
// proportion to current / maximum (empty for a maximum of 0), from the image's left edge
// (u 0 .. width / 128, v 0 .. v1), `height` high at (x, y).
void DrawPartyGauge(const CSpriteImage& image, int32_t x, int32_t y, uint32_t current,
                    uint32_t maximum, int32_t full, float height, float v1,
                    plat::gfx::Color color = 0xFFFFFFFF);

struct PARTY_DATA;
// A member's icon list: the player's own from its active buffs, another member's from its buff
// list (CPartyMiniBar::CollectBuffIcon on each).
std::vector<PARTY_ICON> CollectPartyIcons(const PARTY_DATA& member, bool self);
// A member row's icons beside its frame at (frameX, frameY), in as many lines as the window
// manager's MaxIconCountInLine asks (buffs first, then status icons with the blink over them);
// a hovered buff goes into `hovered` (shown by the caller), a hovered status icon shows its tip.
void DrawPartyIcons(const std::vector<PARTY_ICON>& icons, int32_t frameX, int32_t frameY,
                    CToolTip& hovered);
