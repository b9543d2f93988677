#pragma once
// CUnionPartyWholeWindow: the compact overview of the whole union party, five groups of six
// cells with each member's name, HP bar, job icon and leader mark, drawn with the transparency
// the settings window's slider sets. While the player allows it (settings box 6) a press selects
// and targets a member, the right button asks for its menu (2) and the left one moves a picked
// member (3).

#include <cstdint>

#include "app/render/sprite_image.h"
#include "ui/framework/window/window_creators.h"

class CUnionPartyWholeWindow : public CUnionPartyWhole {
public:
    static constexpr int32_t kCellWidth = 99;
    static constexpr int32_t kCellHeight = 23;
    static constexpr int32_t kWidth = 495;
    static constexpr int32_t kHeight = 138;
    static constexpr int32_t kBarLength = 73;
    static constexpr const char* kSection = "UNIONPARTY";
    static constexpr const char* kAlphaKey = "ALPAH_VALUE";
    static constexpr const char* kVisibleKey = "UNION_WINODW_VISIBLE";
    static constexpr const char* kPosX = "PVPRAID_POS_X";
    static constexpr const char* kPosY = "PVPRAID_POS_Y";

    CUnionPartyWholeWindow();
    ~CUnionPartyWholeWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    int HitTest(int32_t x, int32_t y) const override;

    // The slot (0..29) under the point, -1 outside the cells.
    int32_t SlotAt(int32_t x, int32_t y) const;
    // The alpha byte of the images: the transparency x 255 rounded, within 0..255.
    uint8_t ImageAlpha() const;
    // The text's alpha: the transparency x 255 cut to a whole number, within 0..255.
    uint8_t TextAlpha() const;

    CSpriteImage m_Cell, m_HpBar, m_JobIcons, m_Marks;

private:
    void DrawCell(int32_t column, int32_t row);
};
