#pragma once
// The war manager: the NPC service where kills buy stat points and deaths buy money, one grade
// at a time. Each exchange has its grade (1 to 31); a grade's cost is the count of kills (or
// deaths) the player must have reached. The board shows both against the cost as gauges, asks
// before each exchange and applies the server's answers as they come into the war exchange
// record of the game state. Players of grow mode 0 or below level 16 see only a notice.

#include <cstdint>
#include <memory>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window.h"

class CMessage;
class CSheetItem;
class ModalMessageBox;

// The grade tables (index grade - 1) and what a grade shows.
inline constexpr int32_t kWarGradeCap = 31;
// The kills (or deaths) a grade asks for.
uint32_t WarGradeCost(int32_t grade);
// The stat points a kill exchange of the grade grants in a grow mode (0 outside 1..3).
uint32_t WarGradeStatPoints(int32_t grade, uint8_t growMode);
// The money a death exchange of the grade grants.
uint32_t WarGradeMoney(int32_t grade);

class CWarManager : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 509, kHeight = 414;
    enum Purpose : int32_t { kNotice = 0, kKillExchange = 1, kDeathExchange = 2 };

    CWarManager();
    ~CWarManager() override;

    // Places the board, takes the grades from the war exchange record (and clears it), enables
    // the buttons the counts allow and opens the notice of a player who may not exchange.
    void Build(int32_t x, int32_t y);
    // The frame's input with the NPC dialogue's inventory beside it (unused).
    int32_t Update(CSheetItem* inventory) {
        (void)inventory;
        return Update();
    }
    // 0 input not taken, 1 taken, 2 the service closes.
    int Update() override;
    void Draw() override;
    void SetCurrentLayout() override;

    // Opens a confirmation (kill or death exchange: OK and Cancel) or a notice box (OK).
    void OpenMessage(const char* text, int32_t purpose);

    CSpriteList m_Sprites;
    CSpriteImage m_KillGauge, m_DeathGauge;
    CButton m_KillButton, m_DeathButton;
    std::unique_ptr<CMessage> m_pMessage;
    int32_t m_nMessagePurpose = kNotice;
    CButton m_CloseButton;
    float m_fCloseX = 0, m_fCloseY = 0, m_fKillX = 0, m_fKillY = 0, m_fDeathX = 0, m_fDeathY = 0;
    // As the server gave them; below 1 (no table entry) shows as grade 1 and cannot exchange.
    int32_t m_nKillGrade = 0, m_nDeathGrade = 0;
    std::unique_ptr<ModalMessageBox> m_pNotice;
    int32_t m_nGradeCap = kWarGradeCap;

private:
    // Applies an exchange answer of the war exchange record.
    void TakeAnswer();
    // Holds a grade above the cap at the cap and enables its button only when it can exchange.
    void SettleButton(CButton& button, int32_t& grade, uint32_t count);
    int32_t TakeInput();
};
