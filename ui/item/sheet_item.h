#pragma once
// CSheetItemWindow: the inventory window (window 1). It shows the equipment cells 0..16 and one
// of up to five bags of 24 slots and turns the mouse into requests: moves and swaps, equip and
// unequip, mounting, item use, drops out of the inventory (with the count dialog or a
// confirmation), the align button and the sell button. It is the hub by which items pass to
// the other item windows: they read and clear its pick (m_DragSlot in bag m_DragBag, or the
// equipment cell when m_DragKind is set), lock and unlock its slots with notices 0 and 1, and it
// hands right-clicked items to the window of the UI mode. It also keeps the one enchant window
// linked beside it and marks the items the current enchant-type quest needs.
//
// The window draws from the game state every frame and changes it only through requests.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window_creators.h"

class CGetCount;
class ModalMessageBox;
class IInventorySellPanel;
struct ITEM_DATA;

class CSheetItemWindow : public CSheetItem, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 281;
    static constexpr int32_t kHeight = 580;
    static constexpr uint32_t kAlignCooldownMs = 10000;
    static constexpr uint32_t kBlinkMs = 500;

    struct QUEST_MARK {
        uint8_t bag = 0;
        uint8_t slot = 0;
        uint8_t shown = 1;
        int32_t group = 0;
    };

    CSheetItemWindow();
    ~CSheetItemWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void OnNotice(SLOT_NOTICE notice) override;
    void SetCurrentLayout() override;

    void Build() override;
    void ReleaseResources() override;
    // The overlay pass after every window: the picked item at the mouse, and the hovered place
    // the window manager shows the tooltip of (m_HoverType the bag, m_HoverTypeId the slot).
    void UpdateHover() override;
    void OpenEnchantWindow(int32_t mode) override;
    void DetachEnchantWindow() override;
    // None of the enchant windows (27, 28, 29) is visible.
    bool NoEnchantWindowShown() const;

    // The slot under the mouse for the current bag (with `takeEquipment`, the equipment cell
    // when the mouse is over the equipment area, switching the current bag to 0); 255 none; a
    // miss gives the picked slot.
    uint8_t SlotUnderMouse(bool takeEquipment);
    // The first empty slot of the usable bags, in order.
    bool FindEmptySlot(uint8_t& bag, uint8_t& slot) const;
    // The align button's work: the moves, the requests and notice 30 to the mode's window.
    void Align();

    // Quest marks.
    void RefreshQuestMarks();
    void BuildQuestMarks(uint8_t type, uint8_t typeId, bool switchBag);
    void SetQuestMarkShown(uint8_t bag, uint8_t slot, uint8_t shown);

    // The window of an id in the window manager's table (tests replace it).
    std::function<CWindow*(int32_t id)> m_FindWindow;

    uint8_t m_DropBag = 1;
    uint8_t m_DropSlot = 255;
    CSpriteList m_Sprites;
    CButton m_Close;
    CSpriteImage m_TabSelected;
    CSpriteImage m_Tab;
    std::unique_ptr<CGetCount> m_pCount;
    std::unique_ptr<ModalMessageBox> m_pBox;
    uint8_t m_HoverBag = 0;
    uint8_t m_HoverSlot = 0;
    uint32_t m_AlignCooldownEnd = 0;
    CButton m_Align;
    int32_t m_bAlignEnabled = 1;
    CButton m_Enchant[3];
    int32_t m_QuestMarkKind = 0;
    // The window id of the linked enchant window (27, 28 or 29), -1 none. Kept as an id: the
    // window manager may free its windows before the inventory.
    int32_t m_LinkedWindow = -1;
    CSpriteImage m_QuestMarkImage;
    std::vector<QUEST_MARK> m_QuestMarks;
    uint32_t m_BlinkTime = 0;
    uint8_t m_BlinkPhase = 0;
    // Set once the sell button made the window manager's shop (window 32) the inventory's
    // sell window.
    bool m_bRemoteShop = false;
    CButton m_Sell;
    // The pair that notice 14 registers for the perfect lapisian mix.
    uint8_t m_MixPairType = 0;
    uint8_t m_MixPairTypeId = 0;
    // The press flash: seconds left and the cell it started on.
    float m_fPressFlash = 0.0f;
    int32_t m_PressFlashX = 0;
    int32_t m_PressFlashY = 0;

private:
    int ActivatePick(bool rightPress);
    int UnequipTo(int32_t cell, uint8_t bag, uint8_t slot);
    int ReleasePick();
    void DropOut();
    int LeftPress();
    int RightPressInEquipment();
    int SellButton();
    // Either sell panel (the NPC dialogue's shop or the remote shop) is open.
    bool AnySellPanelOpen() const;
    IInventorySellPanel* RemoteSellPanel() const;
    IInventorySellPanel* DialogueSellPanel() const;
    bool OnSellList(uint8_t bag, uint8_t slot) const;
    void Unpick() { m_DragSlot = 255; }
    void StartPressFlash(int32_t x, int32_t y);
    // The usable bag whose tab holds the mouse (the first or the last), 0 none.
    uint8_t TabUnderMouse(bool last) const;
    uint8_t UsableBags() const;
    void SendMove(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag, uint8_t toSlot);
    void DrawBagTabs();
    void DrawAttributeOverlay(const ITEM_DATA& item, int32_t x, int32_t y);
    void DrawQuestMarks();
    void MarkEnchantQuestItems(const uint8_t (&pairs)[3][2]);
};

// Which equipment cell an item goes to when equipped by a right click or a release over the
// equipment area: rings and bracelets to the cell of their pair under the mouse, else the first
// empty of the pair, else the first; other items to their own cell.
int32_t ChooseEquipCell(int32_t cell, int32_t windowX, int32_t windowY);
