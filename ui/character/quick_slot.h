#pragma once
// CQuickSlotWindow: one of the three main quick-slot bars. Each shows one page of ten entries of
// the game state's main quick slots, fires an entry by a click, a right click or a key, takes
// entries dropped from the sheets and the other slot windows, moves and swaps them by dragging
// and turns between a horizontal and a vertical shape. The entries live in the game state; the
// bar keeps only how it shows them.

#include <cstdint>

#include "app/render/sprite_image.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"

struct QUICKSLOT_DATA;

class CQuickSlotWindow : public CQuickSlot {
public:
    static constexpr int32_t kLong = 446;
    static constexpr int32_t kShort = 53;
    static constexpr int kButtonCount = 10;

    explicit CQuickSlotWindow(int32_t bar);
    ~CQuickSlotWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;

    // Fires the entry in a slot of the current page; non-zero when the input counts as taken.
    int UseSlot(int32_t slot);
    bool DropSlotEntry(int32_t page, int32_t slot, int32_t kind) override;
    bool DropSheetEntry(int32_t kind, int32_t index) override;

    // The slot whose click rectangle (or, for `icon`, the drawn icon) holds the point; -1 none.
    int32_t SlotAt(int32_t x, int32_t y, bool icon = false) const;
    // The drawn icon's corner of slot i on the screen.
    void IconPosition(int32_t slot, int32_t& x, int32_t& y) const;

    uint8_t m_bVertical = 0;
    uint8_t m_Page = 0;
    float m_fClickTimer = 0.0f;
    uint32_t m_NextErrorTick = 0;
    CToolTip m_ToolTip;

private:
    int UpdateButtons();
    int UpdatePageKeys();
    int UpdateSlotKeys();
    int UpdatePress();
    void ApplyShape();
    void PlaceStartingLayout();
    int UseSkill(QUICKSLOT_DATA& entry);
    int UseMount(const QUICKSLOT_DATA& entry);
    int UseItem(const QUICKSLOT_DATA& entry);
    void DrawSlot(int32_t slot);
    bool SlotKeyHeld(int32_t slot) const;
    int32_t KeyOf(int32_t slot) const;

    CSpriteImage m_Backgrounds[2];
    CButton m_Buttons[kButtonCount];
    float m_ButtonOffsets[kButtonCount][2] = {};
    uint8_t m_HoverBag = 255;
    uint8_t m_HoverSlot = 255;
    bool m_HoverItem = false;
};
