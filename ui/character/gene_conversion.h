#pragma once
// CConvertGeneExpWindow: the dialog in which the player types an amount to convert into one
// inventory item. The server opens it for a bag place (notice 12 with 1, bag, slot, after
// 0x0813) and closes it (notice 12 with 0, after 0x0812); OK sends 0x0812 with the place and the
// amount. While it is open the game is in mode 129 and the item's place stays locked. The window
// manager keeps it as window 51, hidden until opened, and gives it input and drawing every frame.

#include <cstddef>
#include <cstdint>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window_creators.h"

struct ITEM_INFO;

class CConvertGeneExpWindow : public CConvertGeneExp {
public:
    static constexpr int32_t kWidth = 295;
    static constexpr int32_t kHeight = 245;
    static constexpr int32_t kMode = 129;
    static constexpr int32_t kOpenNotice = 12;
    static constexpr size_t kAmountSize = 260;
    static constexpr int32_t kMaxDigits = 5;
    // The request carries the amount in 16 bits: no more may be typed, whatever the item allows.
    static constexpr uint32_t kRequestMaximum = 65535;
    // The field: where the typed amount ends and its line, relative to the window.
    static constexpr int32_t kAmountRight = 185;
    static constexpr int32_t kAmountLineY = 167;
    static constexpr int32_t kAmountWidth = 50;

    CConvertGeneExpWindow();
    ~CConvertGeneExpWindow() override;

    // 1 when the window took the frame's input.
    int Update() override;
    void Draw() override;
    // Notice 12: (1, bag, slot) opens the window for that place, (0) closes it.
    void OnNotice(SLOT_NOTICE notice) override;
    // 0 hidden; 1 with the mouse on the window (edges included); -1 elsewhere or without a
    // source window.
    int32_t HitTestDrop(CSheetItem* inventory) override;

    int32_t Bag() const { return m_nBag; }
    int32_t Slot() const { return m_nSlot; }
    bool Editing() const { return m_bEditing != 0; }
    const char* AmountText() const { return m_szAmount; }
    const CButton& OkButton() const { return m_OK; }
    const CButton& CancelButton() const { return m_Cancel; }

    // The leading decimal digits of the text (0 without any), held at UINT32_MAX.
    static uint32_t ParseAmount(const char* text);

private:
    void Open(int32_t bag, int32_t slot);
    void Close();
    void TakeKeyboard();
    void ReleaseKeyboard();
    // The information of the item at the window's place; null when there is none.
    const ITEM_INFO* PlaceItemInfo() const;
    // The most the field may hold for the item: its limit, within what the request can carry.
    static uint32_t AmountCap(const ITEM_INFO& info);
    // OK: sends the amount when the item takes it.
    void Convert();
    void SetAmountText(const char* text);

    int32_t m_nBag = 0;
    int32_t m_nSlot = 0;
    CSpriteList m_Sprites;
    CButton m_Cancel;
    CButton m_OK;
    uint8_t m_bEditing = 0;
    char m_szAmount[kAmountSize] = {};
};
