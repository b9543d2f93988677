#pragma once
// CSelfShopViewWindow: another player's stall beside the inventory (UI mode 14). It shows the
// seller's title and up to 20 offered items and buys from them: a right click on an item, or a
// picked item released over the inventory's grid, asks for the count of a stack and then for a
// confirmation of the total price. Walking more than 11 units away from the seller closes it.
//
// UpdateWith: 0 input not taken (also while hidden), 1 taken, 2 the view is to close.

#include <cstdint>
#include <memory>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"

class CGetCount;
class ModalMessageBox;

class CSelfShopViewWindow : public CSelfShopView, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 187;
    static constexpr int32_t kHeight = 380;
    static constexpr uint8_t kNone = 255;
    // The farthest the seller may stand.
    static constexpr float kMaxSellerDistance = 11.0f;

    CSelfShopViewWindow();
    // Unless a close already went out, ends the viewing on the server.
    ~CSelfShopViewWindow() override;

    void SetCurrentLayout() override;
    // The manager's reset on creation: no count dialog, no pick.
    void Open() override;
    int UpdateWith(CSheetItem* inventory) override;
    void Draw() override;

    uint8_t m_PendingCell = kNone;
    uint8_t m_PendingCount = 1;
    std::unique_ptr<CGetCount> m_pCount;
    CSpriteList m_Sprites;
    CButton m_CloseCaption;
    CButton m_Close;
    std::unique_ptr<ModalMessageBox> m_pConfirm;
    int32_t m_bClosing = 0;
    CToolTip m_ToolTip;
    float m_fCloseX = 0, m_fCloseY = 0;
    float m_fTitleX = 0, m_fTitleY = 0;
    float m_fGridX = 0, m_fGridY = 0;

private:
    int32_t GridX() const { return m_nX + static_cast<int32_t>(m_fGridX); }
    int32_t GridY() const { return m_nY + static_cast<int32_t>(m_fGridY); }
    bool SellerTooFar() const;
    // Asks the count of a stack, or at once the confirmation of one item.
    void StartPurchase(uint8_t cell);
    void Confirm();
    void DrawCells();
};

// The viewed stall's cell holds an item the item table knows.
bool IsKnownStallItem(uint8_t cell);

struct FOREIGN_SHOP_ENTRY;
// The viewed stall's cell as the item tooltip reads it; false for an empty or unknown cell.
bool CopyViewedStallEntry(int32_t cell, FOREIGN_SHOP_ENTRY& out);
