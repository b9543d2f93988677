#pragma once
// CQuickPotionSlotWindow: three quick slots for consumables on the keys of the bottom-left
// letter row. Each slot remembers which item it stands for and follows it: when the bag place no
// longer holds that item it finds the item again in the bags, and when a stack used from here
// runs out it moves on to the next stack of the same item.

#include <cstdint>

#include "app/render/sprite_image.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"

struct QUICKSLOT_DATA;

class CQuickPotionSlotWindow : public CQuickPotionSlot, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 128;
    static constexpr int32_t kHeight = 53;
    static constexpr uint32_t kUsePauseMs = 300;

    CQuickPotionSlotWindow();
    ~CQuickPotionSlotWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void SetCurrentLayout() override;

    // Fires slot 0..2; non-zero when the input counts as taken.
    int UseSlot(int32_t slot);
    bool DropSlotEntry(int32_t page, int32_t slot) override;
    bool DropSheetEntry(int32_t bag, int32_t slot) override;

    // The slot whose square holds the point; -1 none.
    int32_t SlotAt(int32_t x, int32_t y) const;
    // The first letter shown: "Y" for German, "W" for French, else "Z".
    static const char* FirstKeyLetter();
    // Points an entry at the first place of bags 1..5 holding the item; false when none does.
    static bool FindItem(QUICKSLOT_DATA& entry, int32_t type, int32_t typeId);

    float m_fClickTimer = 0.0f;
    int32_t m_LastUsedType = -1;
    int32_t m_LastUsedTypeId = -1;
    uint32_t m_NextUseTick = 0;
    float m_SlotOrigin[2] = {};
    CToolTip m_ToolTip;

private:
    int TryUse(int32_t slot);
    void DrawSlot(int32_t slot);

    CSpriteImage m_Background;
    CStaticText m_Hint;
    uint8_t m_HoverBag = 255;
    uint8_t m_HoverSlot = 255;
};
