#pragma once
// The in-game chat window: two text panes over the chat log (system lines above, chat lines
// below), up to five named tabs whose filters pick the kinds of lines they show, two option pages
// (page 1: chat mode and box view; page 2: the current tab's filters and name), and the input line
// beneath the panes with its six chat modes, whisper history, hotkeys and line commands.
//
// The frame sits in the bottom-left corner: the input line always lies 76 pixels above the
// screen's bottom and the panes grow upward with their sizes (0..20 extra rows each).
//
// Files: chat_window.cpp (frame, panes, tabs, mouse), chat_settings.cpp (CONFIG.INI),
// chat_input.cpp (the input line, its commands and the chat requests).

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/window_creators.h"

class CChatLog;
struct ChatLine;

class CChatWindow : public CChat, public CUI_Version_Manage {
public:
    // Chat modes.
    enum Mode : int32_t {
        kModeNormal = 0,
        kModeWhisper = 1,
        kModeParty = 2,
        kModeGuild = 3,
        kModeTrade = 4,
        kModeZoneShout = 5,
    };
    static constexpr int32_t kModeCount = 6;
    static constexpr int32_t kMaxTabs = 5;
    static constexpr int32_t kMaxPaneLines = 20;
    static constexpr size_t kWhisperHistoryLength = 10;
    static constexpr size_t kTextUnits = 260;
    // Within this many milliseconds of the last trade message another one is refused.
    static constexpr uint32_t kTradeChatPause = 7000;
    // Where the input method's candidate list opens: beside the input line, and beside the tab
    // name field of option page 2 (x, and y from the screen's bottom).
    static constexpr int32_t kLineCandidateX = 250, kLineCandidateFromBottom = 200;
    static constexpr int32_t kTabNameCandidateX = 975, kTabNameCandidateFromBottom = 326;

    CChatWindow();
    ~CChatWindow() override;

    // ---- CWindow ----
    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    // Locks the pane borders while set.
    void SetOption(int32_t value) override { m_bBorderLock = value != 0 ? 1 : 0; }
    // ---- CUI_Version_Manage ----
    void SetLayoutA() override;
    void SetLayoutB() override;
    void SetCurrentLayout() override;

    // ---- The manager's operations (CChat) ----
    // Opens or re-opens the input line in the current mode with the mode's prefix. A whisper
    // flag set by the manager (m_bWhisper) switches to the whisper mode first.
    void BeginInput() override;
    void BeginWhisper(const char* name) override;

    void Build();
    // Tab plus (remove false) and minus (remove true).
    void AddOrRemoveTab(bool remove);
    void SetTabRenaming(bool on);
    // A click on a speaker's name in the lower pane makes it the whisper target; true when it
    // started a whisper.
    bool PickWhisperTargetFromLog();

    // ---- The input line (chat_input.cpp) ----
    // Runs the typed line; returns 0.
    int32_t ExecuteInputLine();
    // Sends a chat text in the current mode.
    void SendChat(const char16_t* text);
    // A name (null: the current whisper target) joins the whisper history.
    void AddWhisperName(const char* name);
    void SelectWhisperName(int32_t index);
    static const char16_t* GetModeName(int32_t mode);
    void RebuildCommandSuggestions();
    // The player commands and the GM command parser; false when the line is not theirs.
    virtual bool ExecuteUserCommand(const char16_t* line);
    virtual bool ExecuteGmCommand(const char16_t* line);

    // ---- Geometry ----
    int32_t FrameY() const;
    int32_t InputLineY() const;
    int32_t UpperRows() const { return m_nUpperLines + 2; }
    int32_t LowerRows() const { return m_nLowerLines + 4; }
    // The screen y of row k (0 the newest) of each pane.
    int32_t UpperRowY(int32_t k) const;
    int32_t LowerRowY(int32_t k) const;

    bool InputOpen() const { return m_bTakingText != 0; }
    int32_t Mode() const { return m_nMode; }
    void SetMode(int32_t mode) { m_nMode = mode; }
    int32_t HotMode() const { return m_nHotMode; }
    int32_t TabCount() const { return m_nTabCount; }
    // Tab button i (0..4), where the last update placed it.
    const CButton& TabButton(int32_t i) const {
        return m_TabButtons[std::clamp(i, 0, kMaxTabs - 1)];
    }
    std::u16string WhisperTarget() const { return m_WhisperName; }
    const std::deque<std::string>& WhisperHistory() const { return m_WhisperHistory; }
    int32_t WhisperCursor() const { return m_nWhisperCursor; }
    int32_t UpperLines() const { return m_nUpperLines; }
    int32_t LowerLines() const { return m_nLowerLines; }
    bool BoxView() const { return m_bBoxView != 0; }
    bool Page1Open() const { return m_bPage1Open != 0; }
    bool Page2Open() const { return m_bPage2Open != 0; }
    bool RenamingTab() const { return m_bRenamingTab != 0; }
    bool ModeMenuOpen() const { return m_bModeMenuOpen != 0; }
    bool WhisperListOpen() const { return m_bWhisperListOpen != 0; }
    bool EditingWhisperName() const { return m_bEditingWhisperName != 0; }
    const std::vector<std::string>& Suggestions() const { return m_Suggestions; }

    // The GM watch and auto-cure state the GM commands keep here.
    char m_szWatchedName[260] = {};
    uint8_t m_bAutoCure = 0;

private:
    void ComputePosition();
    void CloseInput();
    void ConfirmWhisperNameEdit();
    int UpdateBorders();
    int UpdateBorderDrag();
    int UpdatePageClicks();
    int UpdateScrollBars();
    int UpdateCloseKey();
    int UpdateInputMouse();
    int UpdateSuggestions();
    int UpdateKeys();
    void ConfigureEdit();
    void RefreshInputText();
    void DrawPanes();
    void DrawLines(int32_t list, int32_t skip, int32_t rows, int32_t newestY) const;
    void DrawPages();
    void DrawInputLine();
    void BuildBars();
    void TickAutoCure();

    CSpriteImage m_Frame;
    CSpriteImage m_ImeModeImage;
    CSpriteList m_Page1Sprites;
    CSpriteList m_Page2Sprites;
    CSpriteImage m_Check;
    int32_t m_bPage1Open = 0;
    int32_t m_bPage2Open = 0;
    int32_t m_bRenamingTab = 0;
    char16_t m_InputText[kTextUnits] = {};
    int32_t m_nMode = kModeNormal;
    char16_t m_SavedWhisperName[kTextUnits] = {};
    int32_t m_nUpperLines = 5;
    int32_t m_nLowerLines = 5;
    int32_t m_bMouseOver = 0;
    int32_t m_bBoxView = 1;
    CScrollBar m_UpperBar;
    CScrollBar m_LowerBar;
    int32_t m_nUpperBarLines = -1;
    int32_t m_nLowerBarLines = -1;
    CButton m_OptionsButton;
    CButton m_ModesButton;
    CButton m_CloseButton;
    CButton m_TabButtons[kMaxTabs];
    int32_t m_nTabCount = 1;
    CButton m_AddTabButton;
    CButton m_RemoveTabButton;
    CButton m_OkButton;
    CButton m_ModeButton;
    CButton m_WhisperListButton;
    std::deque<std::string> m_WhisperHistory;
    uint8_t m_bModeMenuOpen = 0;
    uint8_t m_bWhisperListOpen = 0;
    uint8_t m_bEditingWhisperName = 0;
    uint8_t m_bBorderLock = 0;
    uint32_t m_nLastTradeChat = 0;
    bool m_bTradeChatSent = false;
    int32_t m_nHotMode = 0;
    int32_t m_nWhisperCursor = -1;
    float m_fPage1CloseOffset = 180.0f;
    float m_fPage2CloseOffset = 233.0f;
    std::string m_CommandQuery;
    int32_t m_nSuggestionCursor = 0;
    std::vector<std::string> m_Suggestions;
    // The border being dragged (0 the upper, 1 the lower, -1 none), where and from which size.
    int32_t m_nDragBorder = -1;
    int32_t m_nDragStartY = 0;
    int32_t m_nDragStartSize = 0;
    uint32_t m_nAutoCureTick = 0;
    bool m_bAutoCureStarted = false;
    // The close key closed the input line or an option page this frame.
    uint8_t m_bInputClosedByKey = 0;
    uint8_t m_bPage1ClosedByKey = 0;
    uint8_t m_bPage2ClosedByKey = 0;
};
