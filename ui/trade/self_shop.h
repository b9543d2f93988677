#pragma once
// CSelfShopWindow: the player's own stall beside the inventory (UI mode 13). Up to 20 inventory
// items are listed by their place (bag, slot), each at a unit price, under a title the player
// types; the items stay in the bags, locked while listed. The window sends the requests; the
// answers' handlers fill the stall records and the selling state, which it draws every frame.
//
// The picked cell is m_Selection (kNone for none).
//
// UpdateWith: 0 input not taken (also while hidden or without the own character), 1 taken,
// 2 the stall closed (the manager deletes the window), 3 the start request went out.

#include <cstdint>
#include <memory>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"

class CMessage;
class CMoneyInput;
class CCharacter;

// 2 when a listed record of the own stall names this bag and slot, else 0.
int32_t IsItemInSelfShop(uint8_t bag, uint8_t slot);

class CSelfShopWindow : public CSelfShop, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 190;
    static constexpr int32_t kHeight = 386;
    static constexpr uint8_t kNone = 255;

    CSelfShopWindow();
    // Unlocks every listed slot; unless the close button was used, stops and closes the stall.
    ~CSelfShopWindow() override;

    void SetCurrentLayout() override;
    void Build();
    // The manager's reset on creation: no box, no money input, no pick.
    void Open() override;
    int UpdateWith(CSheetItem* inventory) override;
    void Draw() override;
    // Notice 2: an inventory item handed over by its right click.
    void OnNotice(SLOT_NOTICE notice) override;

    int32_t m_bSelling = 0;
    uint8_t m_HeldBag = kNone, m_HeldSlot = kNone;
    uint8_t m_PendingCell = kNone, m_PendingBag = kNone, m_PendingSlot = kNone;
    CToolTip m_ToolTip;
    std::unique_ptr<CMessage> m_pBox;
    std::unique_ptr<CMoneyInput> m_pMoney;
    CSpriteList m_Sprites;
    CButton m_Start;
    CButton m_Stop;
    CButton m_Close;
    int32_t m_bClosing = 0;
    // Layout (window-relative).
    float m_fCloseX = 0, m_fCloseY = 0;
    float m_fTitleX = 0, m_fTitleY = 0;
    float m_fImeX = 0, m_fImeY = 0;
    float m_fGridX = 0, m_fGridY = 0;

private:
    int32_t GridX() const { return m_nX + static_cast<int32_t>(m_fGridX); }
    int32_t GridY() const { return m_nY + static_cast<int32_t>(m_fGridY); }
    bool Editing() const;
    void StartEditing();
    // Takes the typed text as the title and gives the keyboard back.
    void CommitTitle(CCharacter& own);
    void ShowSellingState();
    int RunMoneyInput();
    void TakeBack(uint8_t cell);
    // The refusals a listing meets before its price is asked; true when refused.
    bool RefuseListing(uint8_t bag, uint8_t slot, bool checkCell, uint8_t cell);
    void AskPrice(uint8_t cell, uint8_t bag, uint8_t slot);
    int DropHeld(CSheetItem& inventory);
    void DrawListed();
};
