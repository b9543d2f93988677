#pragma once
// CUnionPartySetWindow: the union party's settings window. Three boxes choose the division type
// (1, 2, 4), a fourth auto join (after a confirmation), the fifth shows the overview and the
// sixth lets it take the mouse; a slider sets the overview's transparency (16..100 %), and a
// grid of 5 groups x 6 places shows the members, where a press selects and targets one, the
// right button asks for its menu and the left one moves a picked member there. Update's results
// 2 to 6 go to the window manager, which turns them into requests.

#include <array>
#include <cstdint>
#include <memory>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/window_creators.h"

class CUnionPartySetWindow : public CUnionPartySet, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 575;
    static constexpr int32_t kHeight = 440;
    static constexpr int32_t kColumnStep = 111;
    static constexpr int32_t kRowStep = 36;
    static constexpr int32_t kGridWidth = 555;
    static constexpr int32_t kGridHeight = 216;
    static constexpr int32_t kSliderMinimum = 16;
    static constexpr int32_t kSliderMaximum = 100;
    static constexpr int kBoxCount = 6;
    static constexpr const char* kSection = "UNIONPARTY";
    static constexpr const char* kVisibleKey = "UNION_WINODW_VISIBLE";

    struct POINT {
        int32_t x = 0, y = 0;
    };
    struct LAYOUT {
        POINT close;
        int32_t cellWidth = 0, cellHeight = 0;
        POINT grid;
    };

    CUnionPartySetWindow();
    ~CUnionPartySetWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    int HitTest(int32_t x, int32_t y) const override;
    void SetLayoutA() override;
    void SetLayoutB() override;
    void SetCurrentLayout() override;

    // The slot (0..29) under the point in the member grid; -1 outside it.
    int32_t GridSlotAt(int32_t x, int32_t y) const;
    // Box i's tick (0..5: the three division types, auto join, overview shown, overview
    // clickable); the first five are the fields the window manager reads.
    bool Ticked(int box) const;
    void SetTicked(int box, bool on);

    LAYOUT m_Layout;
    CSpriteList m_Sprites;
    CSpriteImage m_Cell, m_HpBar;
    CButton m_Close, m_Ok, m_Cancel;
    std::array<CButton, kBoxCount> m_Boxes;
    CScrollBar m_Slider;
    uint8_t m_ClickableTicked = 1;
    std::unique_ptr<ModalMessageBox> m_pMessage;

private:
    // The boxes' buttons from the ticks, and the ticks back from them after their update.
    void ShowTicks();
    void TakeTicks();
    int32_t UpdateBoxes();
    void DrawGrid();
};
