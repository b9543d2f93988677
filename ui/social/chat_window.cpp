/*
 * Runs the chat window: two stacked panes of log lines, a row of tabs, two option pages, and the
 * mouse and key handling for them. Update goes through its input steps in a fixed order, and apart
 * from the border drag a step that reports the input as taken ends the pass, so earlier steps win
 * a click. Loading, tab switching, filtering and drawing all work through the chat log's
 * m_nCurrentTab. Vertical positions are derived from the screen height and the pane sizes, so hit
 * tests and drawing must use the same offsets. Settings are loaded while the window is built and
 * saved by its destructor.
 */
#include "ui/social/chat_window.h"

#include <algorithm>
#include <cstring>

#include "app/input/input.h"
#include "app/input/input_hooks.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/settings/country.h"
#include "app/settings/settings.h"
#include "net/requests/gm_requests.h"
#include "platform/core/clock.h"
#include "platform/ime/ime.h"
#include "platform/window/main_window_handle.h"
#include "state/game_data.h"
#include "tables/text/chat_log.h"
#include "tables/text/chat_tabs.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/button_text_setting.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/chat_tab_name.h"
#include "world/world_mgr.h"

namespace {

constexpr int32_t kMsgOk = 12004;
// The top byte is the alpha: 0x9A is 154 of 255, so about 60 percent of the tint covers the world
// behind a pane.
constexpr uint32_t kPaneTint = 0x9A1D1F24;
constexpr int32_t kPaneWidth = 354;
// The settings code shortens names with the same style number, so the widths measured at loading,
// renaming and drawing agree.
constexpr int32_t kTabNameStyle = 5;
constexpr int32_t kTabNameKeepWidth = 59;
constexpr uint32_t kAutoCureMs = 100;

// Filter box k (1..15) of option page 2, relative to the page.
constexpr int32_t kFilterBoxes[16][2] = {
    {0, 0},     {23, 111},  {103, 111}, {183, 111}, {23, 133},  {103, 133},
    {183, 133}, {23, 203},  {103, 203}, {183, 203}, {23, 225},  {103, 225},
    {183, 225}, {23, 247},  {103, 247}, {183, 247}};
// Option page 1: chat modes 0..4, then box view.
constexpr int32_t kPage1Boxes[6][2] = {{29, 187}, {29, 208}, {29, 228},
                                       {124, 187}, {124, 208}, {124, 228}};

bool ApplicationActive() {
    // An unset hook counts as inactive, so Update then stops before it handles mouse or keys.
    const auto& active = GetInputHooks().isApplicationActive;
    return active && active();
}

// All four edges count as inside, so a check box tested from bx to bx + 16 spans 17 pixels.
bool Inside(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

// Four states of a button image strip, side by side.
void QuarterRects(BUTTON_STATE_RECT (&rects)[CButton::kStateCount], bool vertical) {
    for (int s = 0; s < CButton::kStateCount; ++s) {
        // State 2 gets 0.5 to 0.75 of the strip. A state from 4 up has no picture of its own and
        // reuses the first quarter.
        const float a = 0.25f * static_cast<float>(s < 4 ? s : 0);
        rects[s] = vertical ? BUTTON_STATE_RECT{0.0f, 1.0f, a, a + 0.25f}
                            : BUTTON_STATE_RECT{a, a + 0.25f, 0.0f, 1.0f};
    }
}

void CreateImageButton(CButton& button, const char* image, int32_t width, int32_t height,
                       bool vertical, int32_t mode = kButtonPush) {
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    QuarterRects(rects, vertical);
    button.CreateFromUV(width, 0, 0, 0, 0, height, nullptr, image, mode, rects);
}

ButtonTextStyle TabNameStyle() {
    ButtonTextStyle style;
    CButtonTextSetting::GetInstance().GetStyle(kTabNameStyle, style);
    return style;
}

// Gives the width in pixels of the first n units in the default font. Picking a speaker from the
// log and placing a line's text after its name both rest on it.
int32_t WideWidth(const char16_t* text, int32_t n) {
    TextExtent extent{};
    CRenderDevice::Get().MeasureTextW(text, n, &extent, kFontDefault);
    return extent.width;
}

}  // namespace

CChatWindow::CChatWindow() {
    m_strName = "CHAT";
    m_nWidth = 512;
    m_nHeight = 128;
    SetCurrentLayout();
    Build();
}

CChatWindow::~CChatWindow() {
    // These two flags are global and outlive the window. If it goes away while text is being
    // typed, they would otherwise go on saying that chat takes the keys.
    if (InputOpen() || m_bRenamingTab != 0) {
        g_bChatInputActive = 0;
        g_bTextInputActive = 0;
    }
    m_Page1Sprites.Clear();
    m_Page2Sprites.Clear();
    m_Frame.Release();
    m_ImeModeImage.Release();
    m_Check.Release();
    // Reads the tabs out of the chat log and then destroys that log, so nothing after this call
    // may use it.
    SaveSettings();
}

void CChatWindow::SetLayoutA() {
    m_fPage1CloseOffset = 182.0f;
    m_fPage2CloseOffset = 182.0f;
}

void CChatWindow::SetLayoutB() {}

// The offsets count from a page's left edge at m_nX + 380. The click area of page 2 is 260 pixels
// wide against 204 for page 1, hence the close button 53 pixels further right.
void CChatWindow::SetCurrentLayout() {
    m_fPage1CloseOffset = 180.0f;
    m_fPage2CloseOffset = 233.0f;
}

void CChatWindow::Build() {
    // LoadSettings passes these sizes as the fallback for missing keys, so they have to be set
    // before it runs.
    m_nUpperLines = 5;
    m_nLowerLines = 5;
    LoadSettings();
    // Must follow LoadSettings, because the window's top depends on both pane sizes.
    ComputePosition();
    m_Frame.Load("data/interface", "Chat/chat.tga", 512, 256);
    m_ImeModeImage.Load("data/interface", AppendCountrySuffix("Chat/chat_icon", ".tga").c_str(), 128,
                        64);
    m_Check.Load("data/interface", "Chat/chat_check.tga", 16, 16);
    m_bPage1Open = m_bPage2Open = m_bRenamingTab = 0;
    m_InputText[0] = u'\0';
    m_WhisperName[0] = u'\0';
    m_SavedWhisperName[0] = u'\0';
    m_bModeMenuOpen = m_bWhisperListOpen = m_bEditingWhisperName = 0;
    m_WhisperHistory.clear();

    CreateImageButton(m_OptionsButton, "Chat/chat_icon01.tga", 18, 19, false);
    CreateImageButton(m_ModesButton, "Chat/chat_icon02.tga", 18, 19, false);
    CreateImageButton(m_CloseButton, "Common/button/close.tga", 22, 22, true);
    for (CButton& tab : m_TabButtons) {
        CreateImageButton(tab, "Chat/chat_tab_button.tga", 67, 32, false, kButtonPushStates);
    }
    CreateImageButton(m_AddTabButton, "Chat/chat_tab_plus.tga", 18, 14, false);
    CreateImageButton(m_RemoveTabButton, "Chat/chat_tab_minus.tga", 18, 14, false);
    m_OkButton.CreateDesign(28, 0, 0, 68, GetMsg(kMsgOk), 1);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    // Each state shows the same piece of the sheet. On a sheet of 512 by 256, a u range of 0.125
    // is 64 pixels and a v range of 0.0859375 is 22, which is the button's own size.
    for (int s = 0; s < CButton::kStateCount; ++s) {
        rects[s] = {0.0f, 0.125f, 0.25f, 0.3359375f};
    }
    m_ModeButton.CreateFromUV(64, 0, 0, 0, 0, 22, nullptr, "Chat/chat.tga", kButtonPush, rects);
    for (int s = 0; s < CButton::kStateCount; ++s) {
        rects[s] = {0.5f, 0.53125f, 0.0f, 0.0625f};
    }
    m_WhisperListButton.CreateFromUV(16, 0, 0, 0, 0, 16, nullptr, "Chat/chat.tga", kButtonPush,
                                     rects);
    BuildBars();
    if (CChatLog* log = GetChatLog()) {
        log->m_nCurrentTab = 0;
    }
    m_nWhisperCursor = -1;
    m_nSuggestionCursor = 0;
}

// Update and Draw both call this before using m_nY, so a changed pane or screen height takes
// effect at once. The width and height stay fixed whatever the panes hold; hit tests count the
// rows themselves.
void CChatWindow::ComputePosition() {
    m_nX = 0;
    m_nY = FrameY();
    m_nWidth = 512;
    m_nHeight = 128;
}

// The window hangs from the bottom of the screen, so an added row moves its top up by 16 pixels.
// With 7 upper and 9 lower rows on a screen 768 high, the top is 768 - 144 - 112 - 124 = 388.
int32_t CChatWindow::FrameY() const {
    return g_nScreenHeight - 16 * LowerRows() - 16 * UpperRows() - 124;
}

int32_t CChatWindow::InputLineY() const {
    return g_nScreenHeight - 76;
}

// Row 0 is the newest line and the lowest one; higher k goes up. With m_nUpperLines at 5, row 0
// lies 133 pixels below the window's top and row 1 lies 117 below it.
int32_t CChatWindow::UpperRowY(int32_t k) const {
    return FrameY() + 53 + 16 * m_nUpperLines - 16 * k;
}

// Counts upward from the newest line like UpperRowY, but also adds the upper pane's rows, since
// this pane hangs beneath them. The whisper pick uses it too, so clicks and drawn lines match.
int32_t CChatWindow::LowerRowY(int32_t k) const {
    return FrameY() + 94 + 16 * UpperRows() + 16 * m_nLowerLines - 16 * k;
}

// Creates both scroll bars for the present pane sizes and the number of lines the filters let
// through. The old positions are read before the bars are created and put back at the end, so the
// player's place in the log survives a resize or a filter change.
void CChatWindow::BuildBars() {
    const float upperLength = static_cast<float>(16 * UpperRows());
    const float lowerLength = static_cast<float>(16 * (m_nLowerLines + 2));
    const float upperPos = m_UpperBar.m_fPosition;
    const float lowerPos = m_LowerBar.m_fPosition;
    m_UpperBar.CreateVertical(m_nX, m_nY, 0.0f, 32.0f, 16.0f, upperLength, 16.0f, 16.0f, 0.0f,
                              16.0f, 16.0f, std::max(upperLength - 32.0f, 0.0f),
                              StripScrollBarImages("Common/scrollbar3.tga"), 4.0f, 4.0f, 1);
    m_LowerBar.CreateVertical(m_nX, m_nY, 0.0f, static_cast<float>(44 + 16 * UpperRows()), 16.0f,
                              lowerLength, 16.0f, 16.0f, 0.0f, 16.0f, 16.0f,
                              std::max(lowerLength - 32.0f, 0.0f),
                              StripScrollBarImages("Common/scrollbar3.tga"), 4.0f, 4.0f, 1);
    m_UpperBar.SetRange(static_cast<float>(UpperRows()),
                        static_cast<float>(CountVisibleChatLines(1)));
    m_LowerBar.SetRange(static_cast<float>(LowerRows()),
                        static_cast<float>(CountVisibleChatLines(0)));
    // Needs the range set just above. If fewer lines are left to scroll, the old position is
    // pulled back to the new end; the inner max keeps the upper bound from dropping below 0, which
    // std::clamp does not allow.
    m_UpperBar.m_fPosition = std::clamp(upperPos, 0.0f, std::max(m_UpperBar.m_fRange, 0.0f));
    m_LowerBar.m_fPosition = std::clamp(lowerPos, 0.0f, std::max(m_LowerBar.m_fRange, 0.0f));
    // UpdateScrollBars compares these with the live sizes to tell when the bars need building
    // again.
    m_nUpperBarLines = m_nUpperLines;
    m_nLowerBarLines = m_nLowerLines;
}

// ---- Tabs ----

void CChatWindow::AddOrRemoveTab(bool remove) {
    CChatLog* log = GetChatLog();
    if (log == nullptr) {
        return;
    }
    if (!remove) {
        if (m_nTabCount >= kMaxTabs) {
            return;
        }
        // The filter and name calls below act on the current tab, so the new slot is made current
        // first. That also leaves the added tab selected, with all 15 filters off until they are
        // ticked on page 2.
        log->m_nCurrentTab = m_nTabCount;
        ParseChatTabFilter("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", *log);
        if (m_nTabCount != 0) {
            log->SetCurrentChatTabName("");
            std::memset(log->m_szTabDisplayName[m_nTabCount], 0, kChatTabNameBytes);
        }
        m_nTabCount = std::min(m_nTabCount + 1, kMaxTabs);
        return;
    }
    // The first tab cannot be removed, so at least one tab stays.
    if (log->m_nCurrentTab == 0 || m_nTabCount <= 1) {
        return;
    }
    // Lowering the count first makes m_nTabCount the index of the slot that falls free. Removing
    // tab 1 of 4 gives a count of 3: slot 3 is cleared and tab 2 ends up selected.
    --m_nTabCount;
    log->RemoveChatTab(log->m_nCurrentTab);
    // The freed slot starts empty.
    log->m_nCurrentTab = m_nTabCount;
    ParseChatTabFilter("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", *log);
    std::memset(log->m_szTabFullName[m_nTabCount], 0, kChatTabNameBytes);
    std::memset(log->m_szTabDisplayName[m_nTabCount], 0, kChatTabNameBytes);
    log->m_nCurrentTab = m_nTabCount - 1;
}

// Starts or ends typing a new name for the current tab. Ending stores the name, so each path that
// closes page 2 calls this with false, even when no rename is under way.
void CChatWindow::SetTabRenaming(bool on) {
    CChatLog* log = GetChatLog();
    if (on) {
        plat::Ime().StartTextInput(MainWindowHandle());
        // The whisper name is typed into this same edit buffer, so text left there would otherwise
        // show up as the start of the tab's name.
        g_Input.m_IMEEdit.Reset();
        plat::Ime().SetCandidateAnchor(MainWindowHandle(), kTabNameCandidateX,
                                       g_nScreenHeight - kTabNameCandidateFromBottom);
        m_bRenamingTab = 1;
        m_bTakingText = 1;
        g_bChatInputActive = 1;
        g_bTextInputActive = 1;
        return;
    }
    // The flag keeps leftover edit text from becoming a tab name when page 2 closes without a
    // rename. The first tab keeps its name in any case.
    if (m_bRenamingTab != 0 && log != nullptr && log->m_nCurrentTab != 0) {
        const std::string name = g_Input.m_IMEEdit.GetNarrowText();
        log->SetCurrentChatTabName(name.c_str());
        SetChatTabName(*log, name.c_str(), TabNameStyle());
    }
    m_bRenamingTab = 0;
    BeginInput();
    CloseInput();
}

// ---- Input ----

int CChatWindow::Update() {
    if (const int r = UpdateSuggestions(); r != 0) {
        return r;
    }
    // Stands before the checks for an active application and a shown window, so it also ticks
    // while the window is hidden or the game is in the background.
    TickAutoCure();
    if (!ApplicationActive()) {
        return 0;
    }
    // UpdateCloseKey sets these further down. Clearing them first keeps one closing from being
    // reported again by a later pass.
    m_bInputClosedByKey = m_bPage1ClosedByKey = m_bPage2ClosedByKey = 0;
    if (m_bShown == 0) {
        return 0;
    }
    ComputePosition();
    const int32_t mx = MouseX();
    const int32_t my = MouseY();
    // The conditional operator binds more loosely than ||, so box view alone gives 1 and keeps the
    // panes shaded wherever the mouse is.
    m_bMouseOver = m_bBoxView != 0 ||
                   Inside(mx, my, 0, m_nY + 32, 350, g_nScreenHeight - 72) ? 1 : 0;

    if (UpdateBorders() != 0) {
        return 1;
    }
    if (m_bWhisperListOpen == 0 && PickWhisperTargetFromLog()) {
        return 1;
    }
    // A running drag does not end the pass here, because UpdateScrollBars still has to build the
    // bars for the new size. That step returns 1 for as long as the drag lasts.
    UpdateBorderDrag();
    if (UpdatePageClicks() != 0) {
        return 1;
    }
    if (InputOpen()) {
        if (UpdateInputMouse() != 0) {
            return 1;
        }
    } else {
        m_bModeMenuOpen = m_bWhisperListOpen = m_bEditingWhisperName = 0;
    }
    if (UpdateScrollBars() != 0) {
        return 1;
    }
    ConfigureEdit();
    if (UpdateCloseKey() != 0) {
        return 1;
    }
    return UpdateKeys();
}

// Finds the pane border under the mouse and starts a drag on a fresh press. Each border is a band
// reaching 4 pixels to either side of a pane's top: m_nY + 32 for the upper pane, m_nY + 40 plus
// the upper rows for the lower one.
int CChatWindow::UpdateBorders() {
    if (m_bModeMenuOpen != 0 || m_bWhisperListOpen != 0 || m_bBorderLock != 0) {
        return 0;
    }
    const int32_t mx = MouseX();
    const int32_t my = MouseY();
    if (mx < 25 || mx > kPaneWidth) {
        return 0;
    }
    int32_t border = -1;
    if (my >= m_nY + 28 && my <= m_nY + 36) {
        border = 0;
    } else if (my >= m_nY + 36 + 16 * UpperRows() && my <= m_nY + 44 + 16 * UpperRows()) {
        border = 1;
    }
    if (border < 0) {
        return 0;
    }
    g_Cursor.m_nKind = kCursorSizeNS;
    g_Cursor.Apply();
    if (FreshLeftPress() && m_nDragBorder < 0) {
        // Keeps the mouse height and the pane size from the moment of the press; UpdateBorderDrag
        // works out each later size from these two.
        m_nDragBorder = border;
        m_nDragStartY = my;
        m_nDragStartSize = border == 0 ? m_nUpperLines : m_nLowerLines;
        m_bResizing = 1;
        return 1;
    }
    return 0;
}

int CChatWindow::UpdateBorderDrag() {
    if (m_nDragBorder < 0) {
        return 0;
    }
    if (g_Input.m_nLButton != kButtonPressed && g_Input.m_nLButton != kButtonHeld) {
        m_nDragBorder = -1;
        m_bResizing = 0;
        return 0;
    }
    const int32_t my = MouseY();
    if (my != m_nDragStartY) {
        // Measured from the start of the drag, not from the last pass, so moves of less than a row
        // add up. Dragging 40 pixels up from 5 lines gives 5 + 40 / 16 = 7; under 16 pixels either
        // way changes nothing.
        const int32_t size =
            std::clamp(m_nDragStartSize + (m_nDragStartY - my) / 16, 0, kMaxPaneLines);
        (m_nDragBorder == 0 ? m_nUpperLines : m_nLowerLines) = size;
        // The window's top moves with the pane size, so it is worked out again before later steps
        // test against it.
        ComputePosition();
    }
    g_Cursor.m_nKind = kCursorSizeNS;
    g_Cursor.Apply();
    return 1;
}

// Handles the option pages, the tab buttons and the check boxes, and returns 1 when a click is
// used up. Opening either page closes the other, so at most one is open after a switch.
int CChatWindow::UpdatePageClicks() {
    CChatLog* log = GetChatLog();
    const int32_t buttonsY = m_nY + 76 + 16 * UpperRows() + 16 * m_nLowerLines;
    if (m_bModeMenuOpen == 0 && m_OptionsButton.Update(m_nX, buttonsY) != 0) {
        if (m_bPage2Open == 0) {
            m_bPage2Open = 1;
            // The sprite list is filled at each opening; without the clearing, the same pictures
            // would pile up in it.
            m_Page2Sprites.Clear();
            m_Page2Sprites.Add("Chat/chat_config3", 0, 0, 0);
            m_Page2Sprites.Add("Chat/text/config3_MainTitle", 67, 2, 1);
            m_Page2Sprites.Add("Chat/text/config3_01", 13, 40, 1);
            m_bPage1Open = 0;
        } else {
            m_bPage2Open = 0;
            SetTabRenaming(false);
        }
        return 1;
    }
    if (!InputOpen() && m_ModesButton.Update(m_nX, buttonsY + 16) != 0) {
        m_bPage1Open = m_bPage1Open != 0 ? 0 : 1;
        if (m_bPage1Open != 0) {
            m_Page1Sprites.Clear();
            m_Page1Sprites.Add("Chat/chat_config1", 0, 0, 0);
            m_Page1Sprites.Add("Chat/text/config1_01", 19, 2, 1);
            if (m_bPage2Open != 0) {
                m_bPage2Open = 0;
                // Page 2 holds the name field, so a rename has to end with it. A flag left set
                // would keep the tab buttons below switched off.
                SetTabRenaming(false);
            }
            return 1;
        }
    }
    // The typed name goes to whichever tab is current when the rename ends, so tabs cannot be
    // switched, added or removed until then.
    if (m_bRenamingTab == 0) {
        if (m_AddTabButton.Update(m_nX, m_nY + 5) != 0) {
            AddOrRemoveTab(false);
            return 1;
        }
        if (m_RemoveTabButton.Update(m_nX, m_nY + 18) != 0) {
            AddOrRemoveTab(true);
            return 1;
        }
        for (int32_t i = 0; i < m_nTabCount; ++i) {
            if (m_TabButtons[i].Update(m_nX + 17 + 69 * i, m_nY + 5) != 0 && log != nullptr) {
                log->m_nCurrentTab = i;
                return 1;
            }
        }
    }
    const int32_t H = g_nScreenHeight;
    if (m_bPage2Open != 0) {
        if (m_CloseButton.Update(m_nX + 380 + static_cast<int32_t>(m_fPage2CloseOffset),
                                 H - 372) != 0 ||
            m_OkButton.Update(m_nX + 543, H - 87) != 0) {
            m_bPage2Open = 0;
            SetTabRenaming(false);
        }
    } else if (m_bPage1Open != 0 &&
               m_CloseButton.Update(m_nX + 380 + static_cast<int32_t>(m_fPage1CloseOffset),
                                    H - 372) != 0) {
        m_bPage1Open = 0;
    }

    // The buttons above are updated on every pass, but the check boxes and page areas below react
    // only to a new press, so holding the button does not flip a box again and again.
    if (!FreshLeftPress()) {
        return 0;
    }
    const int32_t mx = MouseX();
    const int32_t my = MouseY();
    const int32_t pageX = m_nX + 380;
    const int32_t pageY = H - 373;
    if (m_bPage2Open != 0 && Inside(mx, my, pageX, pageY, m_nX + 640, H - 50)) {
        // Starts at 1 because filter kinds count from 1; entry 0 of the box table is only a
        // filler.
        for (int32_t k = 1; k <= kChatFilterKindCount && log != nullptr; ++k) {
            const int32_t bx = pageX + kFilterBoxes[k][0];
            const int32_t by = pageY + kFilterBoxes[k][1];
            if (Inside(mx, my, bx, by, bx + 16, by + 16)) {
                SetChatTabFilter(*log, k, IsChatTabFilterOn(*log, k) ? 0 : 1);
                // A changed filter changes how many lines are visible, so the bars' ranges and
                // positions must follow.
                BuildBars();
            }
        }
        if (Inside(mx, my, m_nX + 390 + 95, H - 368 + 47, m_nX + 390 + 95 + 120, H - 368 + 67) &&
            log != nullptr && log->m_nCurrentTab != 0) {
            SetTabRenaming(true);
        }
        // A press anywhere on the page counts as used, even between the boxes, so it does not
        // reach the steps after this one.
        return 1;
    }
    if (m_bPage1Open != 0 && Inside(mx, my, pageX, pageY, m_nX + 584, H - 121)) {
        for (int32_t b = 0; b < 6; ++b) {
            const int32_t bx = pageX + kPage1Boxes[b][0];
            const int32_t by = pageY + kPage1Boxes[b][1];
            if (!Inside(mx, my, bx, by, bx + 16, by + 16)) {
                continue;
            }
            if (b == 5) {
                m_bBoxView = m_bBoxView != 0 ? 0 : 1;
            } else {
                // Boxes 0 to 4 stand in the order of the chat modes, so the box index is the mode
                // itself. Reordering the box table would change which mode a click selects.
                m_nMode = b;
                BeginInput();
            }
        }
        return 1;
    }
    // A press on a button counts as used even when the button's own Update did not report a click.
    const auto over = [&](const CButton& button) { return button.HitTest(1) != 0; };
    if (over(m_OptionsButton) || over(m_ModesButton) || over(m_CloseButton) ||
        over(m_AddTabButton) || over(m_RemoveTabButton)) {
        return 1;
    }
    for (int32_t i = 0; i < m_nTabCount; ++i) {
        if (over(m_TabButtons[i])) {
            return 1;
        }
    }
    return 0;
}

int CChatWindow::UpdateScrollBars() {
    // New sizes need new bars. Otherwise refreshing the ranges is enough to take in lines that
    // arrived since the last pass.
    if (m_nUpperBarLines != m_nUpperLines || m_nLowerBarLines != m_nLowerLines) {
        BuildBars();
    } else {
        m_UpperBar.SetRange(static_cast<float>(UpperRows()),
                            static_cast<float>(CountVisibleChatLines(1)));
        m_LowerBar.SetRange(static_cast<float>(LowerRows()),
                            static_cast<float>(CountVisibleChatLines(0)));
    }
    const int upper = m_UpperBar.Update(m_nX, m_nY);
    const int lower = m_LowerBar.Update(m_nX, m_nY);
    m_UpperBar.SetWheelArea(m_nX, m_nY + 32, 350, 16 * UpperRows(), 60.0f, 1);
    m_LowerBar.SetWheelArea(m_nX, m_nY + 40 + 16 * UpperRows(), 350, 16 * LowerRows(), 60.0f, 1);
    if (m_nDragBorder >= 0) {
        return 1;
    }
    const int32_t left = g_Input.m_nLButton;
    const bool held = left == kButtonPressed || left == kButtonHeld;
    // The wheel bit is masked out, so turning the wheel scrolls without ending the pass; working a
    // bar with the left button held does end it.
    const bool hit = (upper & ~kScrollWheel) != 0 || (lower & ~kScrollWheel) != 0;
    return held && hit ? 1 : 0;
}

// One press closes one layer, tried in this order: whisper list, hot mode, page 1, page 2, whisper
// name, input line. The first two return 1 and so keep UpdateKeys from seeing the key; the others
// return 0 and let it run.
int CChatWindow::UpdateCloseKey() {
    if (!IsKeyPressed(g_Input.m_pKeyboard, g_Settings.OPTION.KEY[19])) {
        return 0;
    }
    if (m_bWhisperListOpen != 0) {
        m_bWhisperListOpen = 0;
        return 1;
    }
    if (m_nHotMode != 0) {
        m_nHotMode = 0;
        m_nMode = kModeNormal;
        BeginInput();
        return 1;
    }
    if (m_bPage1Open != 0) {
        m_bPage1Open = 0;
        m_bPage1ClosedByKey = 1;
    } else if (m_bPage2Open != 0) {
        m_bPage2Open = 0;
        m_bPage2ClosedByKey = 1;
        // Closing by key does not cancel a rename: the text typed so far is stored as the tab's
        // name.
        SetTabRenaming(false);
    } else if (m_bEditingWhisperName != 0) {
        m_bEditingWhisperName = 0;
        g_Input.m_IMEEdit.Reset();
        // Drops the half-typed name and brings back the one kept in m_SavedWhisperName.
        std::copy(std::begin(m_SavedWhisperName), std::end(m_SavedWhisperName), m_WhisperName);
        BeginInput();
    } else if (InputOpen()) {
        CloseInput();
        m_bInputClosedByKey = 1;
    }
    return 0;
}

// Turns a click on a line of the lower pane into a whisper to its speaker. It walks the log just
// as DrawLines does, so a change to filtering, scrolling or row height there must be made here
// too.
bool CChatWindow::PickWhisperTargetFromLog() {
    CChatLog* log = GetChatLog();
    if (log == nullptr || m_bModeMenuOpen != 0 || !FreshLeftPress()) {
        return false;
    }
    const int32_t mx = MouseX();
    const int32_t my = MouseY();
    if (mx < m_nX + 25 || mx > m_nX + 350 || my < m_nY + 36 + 16 * UpperRows()) {
        return false;
    }
    const int32_t tab = std::clamp(log->m_nCurrentTab, 0, kChatTabCount - 1);
    // Each tab owns two lists: 2 * tab for the upper pane and 2 * tab + 1 for the lower. Tab 2
    // therefore reads list 5 here.
    const ChatLineList& lines = log->m_Lines[static_cast<size_t>(2 * tab + 1)];
    int32_t skip = static_cast<int32_t>(m_LowerBar.m_fPosition);
    int32_t k = 0;
    const ChatLine* under = nullptr;
    for (size_t i = 0; i < lines.size() && k < LowerRows(); ++i) {
        const ChatLine& line = lines[i];
        if (line.type == 0 || !IsChatLineTypeShown(*log, line.type)) {
            continue;
        }
        // Only lines that pass the filter use up the scroll offset. At position 3, the three
        // newest visible lines are passed over and the fourth becomes row 0.
        if (skip > 0) {
            --skip;
            continue;
        }
        const int32_t top = LowerRowY(k);
        if (my >= top && my < top + 16) {
            under = &line;
            break;
        }
        ++k;
    }
    if (under == nullptr) {
        return false;
    }
    const char16_t* text = under->text;
    const int32_t length = static_cast<int32_t>(std::char_traits<char16_t>::length(text));
    if (mx >= m_nX + 25 + WideWidth(text, length)) {
        return false;
    }
    const char16_t* from = text;
    if (text[0] == u'[') {
        static constexpr int32_t kModeNames[] = {5377, 5087, 5088, 5089, 5388};
        const char16_t* after = text + 1;
        const char16_t* mode = nullptr;
        for (const int32_t id : kModeNames) {
            const char16_t* name = GetMsgW(id);
            const size_t n = std::char_traits<char16_t>::length(name);
            // An empty mode name would match any text, since comparing zero units gives equality;
            // n > 0 rules that out.
            if (n > 0 && std::char_traits<char16_t>::compare(after, name, n) == 0) {
                mode = name;
                break;
            }
        }
        if (mode == nullptr) {
            return false;
        }
        const int32_t modeWidth =
            WideWidth(mode, static_cast<int32_t>(std::char_traits<char16_t>::length(mode)));
        // A click on the bracketed mode itself picks nobody; it has to land to the right of it.
        if (mx <= m_nX + 25 + modeWidth + WideWidth(u"[]", 2)) {
            return false;
        }
        const char16_t* close = std::char_traits<char16_t>::find(text, length, u']');
        if (close == nullptr) {
            return false;
        }
        from = close + 1;
    }
    char16_t name[kTextUnits] = {};
    size_t n = 0;
    // Copies up to the first colon and drops plain and no-break spaces, so " Ann : hello" gives
    // "Ann". The n + 1 test leaves room for the ending zero.
    for (const char16_t* c = from; *c != u'\0' && *c != u':' && n + 1 < kTextUnits; ++c) {
        if (*c != u' ' && *c != u'\u00A0') {
            name[n++] = *c;
        }
    }
    // A line without a speaker ("name:") names nobody.
    if (name[0] == u'\0' ||
        std::char_traits<char16_t>::find(from, std::char_traits<char16_t>::length(from), u':') ==
            nullptr) {
        return false;
    }
    // Copies the whole buffer with its zero fill, so nothing of a longer earlier name remains.
    // m_WhisperName must have room for kTextUnits units.
    std::copy(name, name + kTextUnits, m_WhisperName);
    m_nMode = kModeWhisper;
    BeginInput();
    return true;
}

void CChatWindow::TickAutoCure() {
    if (m_bAutoCure == 0 || g_GameData.m_AuthLevel > 10) {
        return;
    }
    const uint32_t now = plat::Milliseconds();
    // The first call only notes the time, so nothing is sent until more than 100 ms have passed.
    if (!m_bAutoCureStarted) {
        m_bAutoCureStarted = true;
        m_nAutoCureTick = now;
        return;
    }
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 20 it gives 36.
    if (now - m_nAutoCureTick <= kAutoCureMs) {
        return;
    }
    m_nAutoCureTick = now;
    if (const CCharacter* own = g_WorldMgr.myCharacter) {
        SendGM_NameCommand(own->name.c_str());
    }
    for (SKILL_DATA* skill : g_GameData.m_Skills) {
        if (skill != nullptr) {
            skill->reuseLeft = 0;
        }
    }
}

// ---- Drawing ----

void CChatWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    // Run again here because pane sizes may have changed since the last Update. What is drawn
    // later covers what came before, so the shading comes first and the log text after it.
    ComputePosition();
    DrawPanes();
    DrawPages();
    m_AddTabButton.DrawAt(m_nX, m_nY + 5);
    m_RemoveTabButton.DrawAt(m_nX, m_nY + 18);
    const int32_t buttonsY = m_nY + 76 + 16 * UpperRows() + 16 * m_nLowerLines;
    m_OptionsButton.DrawAt(m_nX, buttonsY);
    m_ModesButton.DrawAt(m_nX, buttonsY + 16);

    CChatLog* log = GetChatLog();
    const ButtonTextStyle style = TabNameStyle();
    CRenderDevice& device = CRenderDevice::Get();
    for (int32_t i = 0; i < m_nTabCount && log != nullptr; ++i) {
        const int32_t tx = m_nX + 17 + 69 * i;
        if (i == log->m_nCurrentTab) {
            // The current tab is held in state 2, the third quarter of its strip, whatever the
            // mouse does.
            m_TabButtons[i].DrawInState(tx, m_nY + 5, 2);
        } else {
            m_TabButtons[i].DrawAt(tx, m_nY + 5);
        }
        const char* full = log->m_szTabFullName[i];
        TextExtent extent{};
        device.MeasureStyledText(full, static_cast<int>(std::strlen(full)), &extent,
                                 style.fontIndex);
        // A name of exactly 59 pixels takes the stored copy, which SetChatTabName keeps whole at
        // that width, so both branches show the same text.
        const char* shown = extent.width < kTabNameKeepWidth ? full : log->m_szTabDisplayName[i];
        device.DrawStyledText(m_nX + 49 + 69 * i, m_nY + 21, shown, style.color, 4,
                              style.fontIndex, style.strokeColor);
    }
    m_UpperBar.Draw(m_nX, m_nY);
    m_LowerBar.Draw(m_nX, m_nY);
    if (log != nullptr) {
        const int32_t tab = std::clamp(log->m_nCurrentTab, 0, kChatTabCount - 1);
        DrawLines(2 * tab, static_cast<int32_t>(m_UpperBar.m_fPosition), UpperRows(),
                  UpperRowY(0));
        DrawLines(2 * tab + 1, static_cast<int32_t>(m_LowerBar.m_fPosition), LowerRows(),
                  LowerRowY(0));
    }
    DrawInputLine();
}

void CChatWindow::DrawPanes() {
    // Only the shading depends on the mouse; Draw still writes the log lines without it.
    if (m_bMouseOver == 0) {
        return;
    }
    // The tint's alpha shades the panes over the world. Each box is given the pane's rows and
    // width and, as every frame box, reaches 6 pixels further each way: far enough to hold the
    // newest row's text, which starts 5 to 6 pixels below the pane's last row of 16.
    SetUiAlphaBlend(true);
    DrawFrameBox(1, 16 * UpperRows(), 0, m_nY + 32, kPaneWidth, kPaneTint);
    DrawFrameBox(1, 16 * LowerRows(), m_nX, m_nY + 40 + 16 * UpperRows(), kPaneWidth, kPaneTint);
}

// Draws one list from its front, which holds the newest line, upward from newestY. Lines that the
// filter hides take neither a row nor a scroll step, so the pane shows no gaps.
void CChatWindow::DrawLines(int32_t list, int32_t skip, int32_t rows, int32_t newestY) const {
    const CChatLog* log = GetChatLog();
    if (log == nullptr) {
        return;
    }
    const ChatLineList& lines = log->m_Lines[static_cast<size_t>(list)];
    CRenderDevice& device = CRenderDevice::Get();
    int32_t row = 0;
    for (size_t i = 0; i < lines.size() && row < rows; ++i) {
        const ChatLine& line = lines[i];
        if (line.type == 0 || !IsChatLineTypeShown(*log, line.type)) {
            continue;
        }
        if (skip > 0) {
            --skip;
            continue;
        }
        const int32_t y = newestY - 16 * row++;
        const auto colour = [](const uint8_t (&rgb)[3]) -> plat::gfx::Color {
            // Packs the bytes as opaque alpha, red, green, blue: 255, 128, 0 becomes 0xFFFF8000.
            return 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
        };
        if (line.name[0] == u'\0') {
            device.DrawStringW(m_nX + 25, y, colour(line.textColor), line.text);
            continue;
        }
        device.DrawStringW(m_nX + 25, y, colour(line.nameColor), line.name);
        // The text starts after the measured name plus the width of one "I", which serves as the
        // space between them.
        const int32_t gap =
            WideWidth(line.name,
                      static_cast<int32_t>(std::char_traits<char16_t>::length(line.name))) +
            WideWidth(u"I", 1);
        device.DrawStringW(m_nX + 25 + gap, y, colour(line.textColor), line.text);
    }
}

void CChatWindow::DrawPages() {
    CChatLog* log = GetChatLog();
    const int32_t pageX = m_nX + 380;
    const int32_t pageY = g_nScreenHeight - 373;
    CRenderDevice& device = CRenderDevice::Get();
    if (m_bPage2Open != 0) {
        m_Page2Sprites.Draw(pageX, pageY);
        for (int32_t k = 1; k <= kChatFilterKindCount && log != nullptr; ++k) {
            if (IsChatTabFilterOn(*log, k)) {
                m_Check.Draw(pageX + kFilterBoxes[k][0], pageY + kFilterBoxes[k][1]);
            }
        }
        m_OkButton.DrawAt(m_nX + 543, g_nScreenHeight - 87);
        const int32_t nameX = m_nX + 380 + 95;
        const int32_t nameY = g_nScreenHeight - 376 + 47;
        if (m_bRenamingTab != 0) {
            CIMEEdit& edit = g_Input.m_IMEEdit;
            // The edit buffer is shared with other input, so the limits for a tab name are set
            // here whenever the field is drawn during a rename.
            edit.m_nMaxLength = 10;
            edit.m_nWidthLimit = 200;
            device.DrawEditText(nameX, nameY);
        } else if (log != nullptr) {
            ButtonTextStyle style;
            CButtonTextSetting::GetInstance().GetStyle(2, style);
            device.DrawTextInStyle(nameX, nameY,
                                   log->m_szTabFullName[std::clamp(log->m_nCurrentTab, 0, 4)],
                                   style);
        }
        m_CloseButton.DrawAt(pageX + static_cast<int32_t>(m_fPage2CloseOffset),
                             g_nScreenHeight - 372);
    } else if (m_bPage1Open != 0) {
        m_Page1Sprites.Draw(pageX, pageY);
        // A mode outside 0 to 4 has no box on this page. The test leaves all mode boxes unticked
        // then and keeps the index inside the table.
        if (m_nMode >= 0 && m_nMode <= 4) {
            m_Check.Draw(pageX + kPage1Boxes[m_nMode][0], pageY + kPage1Boxes[m_nMode][1]);
        }
        if (m_bBoxView != 0) {
            m_Check.Draw(pageX + kPage1Boxes[5][0], pageY + kPage1Boxes[5][1]);
        }
        m_CloseButton.DrawAt(pageX + static_cast<int32_t>(m_fPage1CloseOffset),
                             g_nScreenHeight - 372);
    }
}
