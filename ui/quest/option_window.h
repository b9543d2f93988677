#pragma once
// COptionWindow: the small in-game option menu the window manager shows and hides (the option
// key, Esc when no other window claims it, the main bar's menu). Five buttons: the system
// option page, the help page, back to character selection, quit, close. The two pages are
// windows of its own that it places beside itself, feeds and draws. Leaving (to character
// selection or out of the game) first sits the character down, then shows a box counting down
// while the server takes the player out of the world.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/window_creators.h"
#include "ui/quest/option_page.h"

class SheetSystemOption;

class COptionWindow : public CSheetoption_V2, public CBoolSet {
public:
    static constexpr int32_t kWidth = 234;
    static constexpr int32_t kHeight = 334;
    // flags
    static constexpr uint32_t kLeaveToSelect = 1u << 0;
    static constexpr uint32_t kLeaveQuit = 1u << 1;
    // Buttons.
    enum { kClose, kSystem, kHelp, kSelect, kQuit, kCloseBottom, kButtonCount };

    COptionWindow();
    ~COptionWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;

    // The window manager's open, close and busy test.
    void Open() override;
    void ReleaseResources() override { Close(); }
    bool IsBusy() override { return CancelLeave(); }

    void Close();
    // Ends a running countdown (the character stands up); false when none runs.
    bool CancelLeave();
    void UpdateLeave();
    COptionPage* FindPage(const std::string& name) const;
    SheetSystemOption* SystemPage() const;

    std::string GetAddKeyName(int32_t slot) override;
    void RefreshAddKeyNames() override;

    uint32_t m_Flags = 0;
    std::vector<std::unique_ptr<COptionPage>> m_Pages;
    std::unique_ptr<CMessage> m_pCountdownBox;
    int32_t m_bConsumed = 0;
    std::array<CButton, kButtonCount> m_Buttons;
    CSpriteList m_Background;
    float m_fCountdown = 0.0f;

private:
    void CreateControls();
    void ShowPage(const char* name);
    void PlacePage(COptionPage& page) const;
    void RequestLeave(uint32_t flag);
};
