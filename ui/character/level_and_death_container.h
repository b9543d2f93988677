#pragma once
// CUI_LevelAndDeathContatiner: the scripted window ("LevelAndDeathContainer") with two popups:
// the level-up message, shown for three seconds, and the death view with the ways back to life
// and a countdown. Its buttons send the revive request, or inside the infinite dungeon hand the
// choice to the dungeon window.

#include <cstdint>
#include <string>

#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_view_container.h"

class CUI_View;
class CUI_TextView;
class CUI_Button;

class CUI_LevelAndDeathContatiner : public CUI_ViewContainer {
public:
    enum Popup : int32_t { kPopupNone = 0, kPopupLevelUp = 1, kPopupDeath = 2 };
    // Death kinds 1..6 come from the window manager; 7 asks to confirm, 8 waits for rebirth.
    static constexpr int32_t kDeathConfirm = 7;
    static constexpr int32_t kDeathWaiting = 8;

    CUI_LevelAndDeathContatiner() = default;
    ~CUI_LevelAndDeathContatiner() override = default;

    // Finds the named views of the script (any of them may be missing or of another class),
    // styles the level-up texts and attaches the two button listeners.
    CUI_View* BindViews() override;
    // The base's input, then the popup timers; 1 when the timers hid the container.
    uint8_t ProcessInput(uint8_t reset) override;

    virtual void ShowLevelUp(int32_t level);
    // The death view of the kind (table of kinds in the .cpp).
    virtual void ShowDeath(int32_t kind);

    // The button listeners' work.
    void OnDeathOk();
    void OnRebirth();

    int32_t Popup() const { return m_nPopup; }
    int32_t DeathKind() const { return m_nDeathKind; }

private:
    void ShowPopup(bool death);
    void SetCountdown(int32_t seconds);
    void WriteCountdownLine(const char* format, int32_t seconds);
    static void SetButton(CUI_Button* button, int32_t messageId);
    static void SetTextTo(CUI_TextView* view, const char* text, bool sizeToText);
    void Revive(uint8_t kind);

    CUI_View* m_pLevelUpView = nullptr;
    CUI_View* m_pLevelUpBackground = nullptr;
    CUI_TextView* m_pLevelUpMessage = nullptr;
    CUI_TextView* m_pLevelText = nullptr;
    CUI_View* m_pDeathView = nullptr;
    CUI_Button* m_pButton1 = nullptr;
    CUI_Button* m_pButton2 = nullptr;
    CUI_TextView* m_pDeathText = nullptr;
    CUI_TextView* m_pTimeText = nullptr;

    int32_t m_nPopup = kPopupNone;
    int32_t m_nDeathKind = 0;
    uint32_t m_dwStartTime = 0;
    int32_t m_nCountdown = 0;
    int32_t m_nElapsed = 0;
    std::string m_CountdownLine;
};

// Button 1 of the death view.
class ClickDeathOkBtnListener : public CUI_MouseEventListener {
public:
    explicit ClickDeathOkBtnListener(CUI_LevelAndDeathContatiner* owner) : m_pOwner(owner) {}
    int32_t OnClick(CUI_View* view) override;

private:
    CUI_LevelAndDeathContatiner* m_pOwner;
};

// Button 2 of the death view (rebirth).
class ClickReBearthBtnListener : public CUI_MouseEventListener {
public:
    explicit ClickReBearthBtnListener(CUI_LevelAndDeathContatiner* owner) : m_pOwner(owner) {}
    int32_t OnClick(CUI_View* view) override;

private:
    CUI_LevelAndDeathContatiner* m_pOwner;
};
