#pragma once
// CRevolverSlotWindow: the rotating skill bar. Four pages of three to six slots of skills and
// behaviours, one of them current and marked by a ring; R fires the current slot and the ring
// moves on (at once for a behaviour or a skill still cooling down, after the server's answer for
// a skill that went out), so repeated presses walk through a combination.

#include <cstdint>

#include "app/render/sprite_image.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"

struct QUICKSLOT_DATA;

class CRevolverSlotWindow : public CRevolverSlot, public CUI_Version_Manage, public CBoolSet {
public:
    static constexpr int kButtonCount = 8;
    static constexpr int kLayoutEntries = 28;
    static constexpr float kHoldTime = 0.2f;

    CRevolverSlotWindow();
    ~CRevolverSlotWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void SetCurrentLayout() override;

    // Fires the current slot.
    void UseCurrent();
    // The next slot, or 0 past the page's count; the ring turns.
    void AdvanceCurrent();
    // Slot i (0 when it lies past the count) becomes current; the ring turns.
    void SelectSlot(int32_t slot);
    bool DropSlotEntry(int32_t page, int32_t slot) override;
    bool DropSheetEntry(int32_t kind, int32_t index) override;
    // Size and button places for the current page's count and the orientation.
    void Relayout();

    // The page's slot count as used (3..6).
    uint32_t SlotCount() const;
    // The slot of the page under the point; -1 none.
    int32_t SlotAt(int32_t x, int32_t y) const;
    QUICKSLOT_DATA& Entry(int32_t slot) const;

    int32_t m_nCurrent = 0;
    float m_fHoldTime = 0.0f;
    int32_t m_nRotating = 0;
    float m_fAngle = 0.0f;
    uint32_t m_nFlags = 0;
    CToolTip m_ToolTip;

private:
    int UpdateButtons();
    int UpdateKeys();
    bool ButtonShown(int index) const;
    void ChangePage(int32_t page);
    void SlotPosition(int32_t slot, int32_t& x, int32_t& y) const;

    float m_Layout[kLayoutEntries][2] = {};
    CButton m_Buttons[kButtonCount];
    // Frames, end caps, ring and extension pieces.
    CSpriteImage m_Images[kButtonCount];
    CStaticText m_Help;
};
