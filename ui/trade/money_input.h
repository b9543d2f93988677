#pragma once
// CMoneyInput: the box that asks for an amount of money (trade money, bids and sale prices, the
// money added to a fusion). Its owner window creates it, updates and draws it every frame and
// deletes it on the first non-zero result: 2 when OK gave an amount, 1 for Cancel or close.
//
// The box opens in the screen's centre with its field typing in the shared edit, which then
// takes digits only. When typing ends the amount is shown with thousands separators, cut to at
// most 4,000,000,000, the most that can be asked for.

#include <cstdint>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window.h"

class CMoneyInput : public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 200;
    static constexpr int32_t kHeight = 110;
    static constexpr int32_t kAmountLength = 50;
    static constexpr uint32_t kMaxAmount = 4000000000u;

    // Gives the box the keyboard: text input on, the shared edit emptied, the chat line's focus
    // off and the window framework's text focus on.
    CMoneyInput();
    // Gives the keyboard back (text focus off, text input stopped).
    ~CMoneyInput() override;
    CMoneyInput(const CMoneyInput&) = delete;
    CMoneyInput& operator=(const CMoneyInput&) = delete;

    void SetCurrentLayout() override;
    // 2 on the frame OK accepts the amount (written to `amount`), 1 on the frame Cancel or close
    // is clicked, else 0.
    int32_t Update(uint32_t& amount);
    void Draw();

    CSpriteList m_Sprites;
    CButton m_Close;
    CButton m_OK;
    CButton m_Cancel;
    int32_t m_bTyping = 0;
    char16_t m_szAmount[kAmountLength + 1] = {};
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    float m_fCloseX = 0.0f;
    float m_fCloseY = 0.0f;
    float m_fAmountRight = 0.0f;
    float m_fAmountLineY = 0.0f;

private:
    bool FreshPressInField() const;
    void TakeKeyboard();
    void EndTyping();
};

// The value of an amount text: its decimal digits (a text with anything else, or none, is 0),
// held at 10^12 for longer ones so that it stays larger than any 32-bit amount.
uint64_t ParseAmountText(const char16_t* text);
