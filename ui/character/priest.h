#pragma once
// CPriest: the priest's service window beside the NPC dialogue. Four tabs ask the server for an
// evaluation of the player (optionally behind a confirmation box); when it agrees, the text of
// the rating the player reached in that field is shown.

#include <cstdint>
#include <memory>
#include <string>

#include "app/render/sprite_image.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/window.h"

class CMessage;

class CPriest : public CWindow {
public:
    static constexpr int32_t kButtons = 7;
    static constexpr int32_t kTabs = 4;
    static constexpr int32_t kMinimumMoney = 10;
    // Update's result while the scroll bar takes the input.
    static constexpr int kScrollTaken = 100;

    CPriest();
    ~CPriest() override;

    // Opens beside the dialogue: (x, y) is the dialogue's right edge and top.
    void Open(int32_t x, int32_t y);
    // 1 when the close box or a button took the click, 100 for the scroll bar, else 0.
    int Update() override;
    void Draw() override;

    int32_t Tab() const { return m_nTab; }
    const std::string& Title() const { return m_Title; }
    const CMessage* ConfirmBox() const { return m_pConfirm.get(); }
    const CStaticText& EvaluationText() const { return m_Text; }
    const CButton& Button(int32_t i) const { return m_Buttons[i]; }

private:
    void UpdateHover();
    void ShowEvaluation();
    void ChooseTab(int32_t tab);

    CSpriteImage m_Background;
    CButton m_Buttons[kButtons];
    CStaticText m_Text;
    CScrollBar m_Scroll;
    std::unique_ptr<CMessage> m_pConfirm;
    uint8_t m_bHover = 0;
    int32_t m_nTab = 0;
    std::string m_Title;
};
