#pragma once
// CDyeingWindow: recolours a piece of equipment with a dye item. The player uses a dye (UI mode
// 34); the window manager makes this window beside the inventory and names the dye's place. The
// item to dye is dropped or right-clicked in; the server is asked whether the dye fits it
// (0x055D) and the window checks race and job itself before it puts the item on a preview of the
// player. Make (0x055C) asks for five colour candidates, shown as five small figures; apply
// (0x055B) dyes the item with the chosen one. While the window exists the inventory refuses
// item moves.

#include <cstdint>
#include <memory>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"
#include "ui/item/dyeing_render.h"

class ModalMessageBox;
struct VALUE_GROUP;

// The dye record of three (flag, value, value) groups as the dyeing answers carry them.
DYE_DATA DyeFromGroups(const VALUE_GROUP* groups);

class CDyeingWindow;
// Hands the dyeing answers (0x055B, 0x055C, 0x055D) to the window that `window` finds; none
// while it finds none.
void RouteDyeingAnswers(CDyeingWindow* (*window)());

class CDyeingWindow : public CDyeing {
public:
    static constexpr int32_t kWidth = 995;
    static constexpr int32_t kNarrowWidth = 743;
    static constexpr int32_t kHeight = 512;
    static constexpr int32_t kAreas = 5;
    static constexpr int32_t kButtons = 8;
    // Update's results.
    static constexpr int32_t kTaken = 4;
    static constexpr int32_t kClose = 5;
    // ValidateItem's results.
    static constexpr int32_t kRefused = 0;
    static constexpr int32_t kNotDyeable = 1;
    static constexpr int32_t kAccepted = 2;

    struct AREA_RECT {
        int32_t left, top, right, bottom;
    };

    CDyeingWindow();
    ~CDyeingWindow() override;

    // What the window manager calls: the build when mode 34 begins, and the frame's drop.
    void Prepare() override { Build(); }
    int UpdateWith(CSheetItem* inventory) override { return HandleDrop(inventory); }

    void Build();
    int Update() override;
    void Draw() override;
    void OnNotice(SLOT_NOTICE notice) override;
    // 3 when a drop from the inventory was taken, else 0.
    int32_t HandleDrop(CSheetItem* inventory);
    int32_t ValidateItem(uint8_t bag, uint8_t slot);
    void OnItemRefused();
    // The answers: the server's check of the item, the five candidates, the applied dye.
    void OnCheckAnswer(uint32_t result);
    void SetColourCandidates(const DYE_DATA (&records)[kAreas]);
    void OnDyeApplied(uint32_t area, const DYE_DATA& record);
    void ReleaseResources();

    bool HoldsItem() const { return m_ItemBag != 255 && m_ItemSlot != 255; }

    int32_t m_SelectedArea = 0;
    // The item to dye by its place in the bags (bag 0: equipped); 255, 255 none.
    uint8_t m_ItemBag = 255, m_ItemSlot = 255;
    // The bag the requests name: 250 for an equipped item while the equipment set is worn.
    uint8_t m_WireItemBag = 255;
    uint8_t m_ItemType = 0, m_ItemTypeId = 0;
    int32_t m_bItemAccepted = 0;
    // The item to dye is locked in the inventory (after the window's own check).
    int32_t m_bItemLocked = 0;
    float m_fMakeTimer = 0.0f;
    int32_t m_bCompletionPending = 0;
    CSpriteList m_Main, m_Flash, m_SelectFrame, m_Make, m_Make2, m_Complete, m_Help;
    CButton m_Buttons[kButtons];
    CDyeingRender m_Render;
    DYE_DATA m_Candidates[kAreas] = {};
    AREA_RECT m_Areas[kAreas] = {};
    CToolTip m_ToolTip;
    float m_fYaw = 0.0f;
    int32_t m_nTurnMode = 1;
    float m_fPitch = 0.0f;
    int32_t m_nFlashState = 0;
    float m_fFlashPhase = 0.0f;
    int32_t m_nBoxState = 0;
    float m_fBoxPhase = 0.0f;
    ModalMessageBox* m_pCompletionBox = nullptr;
    int32_t m_bHelpShown = 1;
    int32_t m_nHelpX = kNarrowWidth, m_nHelpY = 0;
    int32_t m_nCheckRequested = 0;
    int32_t m_bPreviewDrag = 0;
    int32_t m_nLastMouseX = 0, m_nLastMouseY = 0;

private:
    void TakeItem(uint8_t bag, uint8_t wireBag, uint8_t slot);
    void UnlockItem();
    void ClearItem();
    void DisableMakeAndApply();
    void DrawPreviews();
    float PreviewScale() const;
};
