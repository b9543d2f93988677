#pragma once
// CChaoticSquareWindow: the item fusion window. The player opens it by using a fusion item (UI
// mode 36); it asks the server for the recipes that item offers (0x0830) and lists them, the
// first row being free fusion unless the item has a row of the fusion type table. A recipe's
// materials and base rate (0x0831) fill a 5 x 5 grid around the product; in free fusion the
// player lays the materials in by hand. Money (up to five times the price of one percent) and a
// booster item raise the rate. The fusion button spins the centre image for about two seconds
// and then sends the fusion (0x0832 for a recipe, 0x0833 for free fusion); the answer shows a
// success or failure text until the next click.
//
// The manager makes it for mode 36 (window 56), routes the frame's input to it (Update: 4 taken,
// 5 close) and gives it the inventory's drops (UpdateWith: 3 a drop taken without effect).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"

class CMoneyInput;

class CChaoticSquareWindow : public CChaoticSquare, public CBoolSet {
public:
    static constexpr int32_t kWidth = 580;
    static constexpr int32_t kHeight = 400;
    static constexpr int32_t kMode = 36;
    static constexpr int32_t kMaxRecipes = 10;
    static constexpr int32_t kMaxMaterials = 24;
    static constexpr int32_t kCells = 25;
    static constexpr int32_t kPageRows = 16;
    static constexpr uint32_t kFullRate = 10000;  // hundredths of a percent
    static constexpr int32_t kInputTaken = 4;
    static constexpr int32_t kClose = 5;
    static constexpr int32_t kDropIgnored = 3;

    // The state bits.
    static constexpr uint32_t kReady = 0x01;
    static constexpr uint32_t kSucceeded = 0x02;
    static constexpr uint32_t kFailed = 0x04;
    static constexpr uint32_t kBoosted = 0x08;
    static constexpr uint32_t kRunning = 0x10;
    static constexpr uint32_t kResultShown = 0x20;

    // The fusion's animation steps.
    enum Animation : uint8_t { kStart = 0, kSpinning = 1, kSend = 2, kIdle = 3 };

    struct MATERIAL {
        uint8_t type = 0;
        uint8_t typeId = 0;
        uint8_t count = 0;
        int32_t hovered = 0;
        int32_t supplied = 0;  // 1 when the bags hold it
    };
    struct RECIPE {
        uint8_t type = 0;
        uint8_t typeId = 0;
    };

    CChaoticSquareWindow();
    ~CChaoticSquareWindow() override;

    void Build() override;
    // The frame's input: 4 taken, 5 to be closed, else it goes on.
    int Update() override;
    // A drop from the inventory: 3 when it was taken without effect, else 0.
    int UpdateWith(CSheetItem* inventory) override;
    void Draw() override;
    // Notice 2 (bag, slot): a right-clicked inventory item.
    void OnNotice(SLOT_NOTICE notice) override;

    // The answers.
    void SetRecipeList(const uint8_t* types10, const uint8_t* typeIds10, uint32_t price);
    void SetRecipeDetail(uint32_t baseRate, const uint8_t* types25, const uint8_t* typeIds25,
                         const uint8_t* counts25);
    void OnFusionResult(uint32_t result);

    // r = money x 100 / price + base rate, truncated; money adds nothing without a price.
    uint32_t Rate() const;
    // The rate shown: with the booster's bonus, at most 10000.
    int64_t ShownRate() const;
    bool CanFuse() const;
    // Marks the materials the bags supply; free fusion drops the first one they do not.
    void RecheckMaterials();
    // The fusion item still in its place, or found again in bags 1..5.
    bool CheckFusionItem();
    void PlaceItem(uint8_t bag, uint8_t slot);
    void ClearRecipeDetail();
    // The amount the money box gave: at most the player's money and five times the price.
    void AcceptMoney(uint32_t entered);
    bool FreeFusion() const { return m_Selected == 0; }
    // The window's cell i (0 the product, 1..24 the materials), relative to the window.
    static void CellPosition(int32_t index, int32_t& x, int32_t& y);

    uint32_t m_Flags = 0;
    int32_t m_TableKey = 0;
    CSpriteList m_Background, m_RecipePanel, m_Spin, m_SuccessText, m_FailureText;
    CButton m_Fuse;
    CButton m_Close;
    CScrollBar m_Scroll;
    uint8_t m_FusionType = 0, m_FusionTypeId = 0;
    std::vector<RECIPE> m_Recipes;
    uint32_t m_Price = 0;
    int32_t m_Selected = -1;
    int32_t m_Hovered = -1;
    uint32_t m_BaseRate = 0;
    std::vector<MATERIAL> m_Materials;
    uint8_t m_ProductType = 0, m_ProductTypeId = 0, m_ProductCount = 0;
    int32_t m_ProductHovered = 0;
    CToolTip m_ToolTip;
    uint8_t m_BoosterBag = 0, m_BoosterSlot = 0, m_BoosterType = 0, m_BoosterTypeId = 0;
    int32_t m_BoosterBonus = 0;
    std::string m_FreeCaption;
    std::unique_ptr<CMoneyInput> m_pMoneyInput;
    uint32_t m_Money = 0;
    uint8_t m_Animation = kIdle;
    float m_SpinAngle = 0.0f;
    uint32_t m_SpinColour = 0;
    float m_ResultPhase = 0.0f;
    float m_ResultScale = 1.0f;
    float m_ResultPulse = 0.0f;

private:
    void ClearBooster();
    bool MayAddMore() const { return Rate() < kFullRate; }
    void StepSpin();
    void SendFusion();
    void SelectRow(int32_t row);
    // The first row (0 with free fusion, 1 with a table row).
    int32_t FirstRow() const { return m_TableKey != 0 ? 1 : 0; }
    bool RowVisible(int32_t row) const;
    int32_t RowY(int32_t row) const;
    bool MouseInCell(int32_t index) const;
    void DrawRows();
    void DrawCells();
    void DrawRateAndMoney();
    void DrawResult();
    void DrawTooltips();
};

// The fusion window the manager holds (window 56); null without one.
CChaoticSquareWindow* ActiveChaoticSquare();
