// The chat window's input line: opening and closing it, its hotkeys, mode menu, whisper list and
// whisper name field, the typed line's own commands, and the chat requests of the six modes.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "app/settings/word_filter.h"
#include "net/requests/action_requests.h"
#include "net/requests/chat_social_requests.h"
#include "net/requests/gm_requests.h"
#include "net/requests/party_guild_requests.h"
#include "platform/core/clock.h"
#include "platform/core/code_page.h"
#include "platform/core/lead_byte.h"
#include "platform/ime/ime.h"
#include "platform/input/key_press_latch.h"
#include "platform/window/main_window_handle.h"
#include "state/chat_lines.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/chat_commands.h"
#include "ui/social/chat_window.h"
#include "world/world_mgr.h"

namespace {

// DirectInput key codes.
constexpr uint8_t kKeyEnter = 0x1C;
constexpr uint8_t kKeyLeftControl = 0x1D;
constexpr uint8_t kKeyLeftAlt = 0x38;
constexpr uint8_t kKeyLeftShift = 0x2A;
constexpr uint8_t kKeyRightShift = 0x36;
constexpr uint8_t kKeyZ = 0x2C;
constexpr uint8_t kKeyTab = 0x0F;
constexpr uint8_t kKeyUp = 0xC8;
constexpr uint8_t kKeyDown = 0xD0;

// Both tables are indexed by the mode value. BeginInput writes the prefix into the line and
// ExecuteInputLine reads it back to choose the mode, so a changed prefix must be changed in both
// places.
constexpr int32_t kModeNames[CChatWindow::kModeCount] = {5086, 5377, 5087, 5088, 5089, 5388};
constexpr const char16_t* kModePrefixes[CChatWindow::kModeCount] = {u"", u"! ", u"@ ",
                                                                    u"# ", u"$ ", u"~ "};
// Twenty bytes of name and a terminator. SelectWhisperName uses the same 20 as its limit in units.
constexpr size_t kWhisperNameBytes = 21;
constexpr size_t kMaxSuggestions = 20;
// The ten emotes send 116 to 125.
constexpr int32_t kMotionFirst = 116;
constexpr int32_t kTargetKindPlayer = 2;
constexpr uint32_t kPlayerPosture = 3;
constexpr size_t kUnionPartyFull = 30;

using Text = std::u16string;

// Smaller levels are more privileged, so 0 to 10 count as game masters. This exempts a player from
// the word filter and opens the suggestions and the GM commands.
bool IsGameMaster() {
    return g_GameData.m_AuthLevel <= 10;
}

// An empty head matches nothing, so a command whose word is absent from the text table is simply
// off.
bool StartsWith(const Text& line, std::u16string_view head) {
    return !head.empty() && line.size() >= head.size() && line.compare(0, head.size(), head) == 0;
}

char16_t FoldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool StartsWithNoCase(const Text& line, std::u16string_view head) {
    if (head.empty() || line.size() < head.size()) {
        return false;
    }
    for (size_t i = 0; i < head.size(); ++i) {
        if (FoldAscii(line[i]) != FoldAscii(head[i])) {
            return false;
        }
    }
    return true;
}

// An absent text becomes an empty view, which both prefix tests reject.
std::u16string_view Message(int32_t id) {
    const char16_t* text = GetMsgW(id);
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

// The text after a head of `length` characters and one separator.
Text After(const Text& line, size_t length) {
    return line.size() > length + 1 ? line.substr(length + 1) : Text();
}

// The blank-separated words of a line.
std::vector<Text> Words(const Text& line) {
    std::vector<Text> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == u' ') {
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != u' ') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// The text in ANSI in a field of `bytes` bytes (terminator included), whole characters.
std::string AnsiField(const Text& text, size_t bytes) {
    // The cut is made after the conversion because the limit is in bytes and a character may take
    // more than one. The size must be at least 1, since bytes - 1 would wrap at 0.
    std::string ansi = plat::Utf16ToAnsi(text);
    plat::CutAnsi(ansi, bytes - 1);
    return ansi;
}

void SetParamP(const Text& text) {
    const size_t n = std::min<size_t>(text.size(), 255);
    // Cleared first, so a shorter text leaves no tail of an earlier, longer one.
    std::fill(std::begin(g_MsgParams.ParamP), std::end(g_MsgParams.ParamP), u'\0');
    std::copy_n(text.begin(), n, g_MsgParams.ParamP);
}

void ChatMessage(int32_t id, int32_t type) {
    AddSystemChatLine(id, type, type);
}

void SetFillMode(plat::gfx::Fill fill) {
    if (plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice()) {
        device->SetRenderState(plat::gfx::RenderState::FillMode, fill);
    }
}

bool Inside(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Both edges count as inside, which is why callers that divide the position into rows clamp
    // the result.
    return x >= left && x <= right && y >= top && y <= bottom;
}

}  // namespace

// ---- Opening and closing ----

void CChatWindow::BeginInput() {
    // m_bWhisper is a request used up here: it turns this opening into a whisper and is cleared.
    // Calling BeginInput on an open line starts the line over with the current mode's prefix,
    // which is how the mode menu, the hotkeys and the whisper list change it.
    if (m_bWhisper != 0) {
        m_bWhisper = 0;
        m_nMode = kModeWhisper;
    }
    plat::Ime().StartTextInput(MainWindowHandle());
    plat::Ime().SetCandidateAnchor(MainWindowHandle(), kLineCandidateX,
                                   g_nScreenHeight - kLineCandidateFromBottom);
    CIMEEdit& edit = g_Input.m_IMEEdit;
    edit.Reset();
    // The flags come before ConfigureEdit, which does nothing unless InputOpen reports the line as
    // open.
    m_bTakingText = 1;
    g_bChatInputActive = 1;
    g_bTextInputActive = 1;
    ConfigureEdit();
    Text prefix = kModePrefixes[std::clamp(m_nMode, 0, kModeCount - 1)];
    // With the name Mira the line starts as "! Mira ", so what is typed next becomes the message
    // when ExecuteInputLine splits the line at the blank. Without a name the player gets "! " and
    // types both.
    if (m_nMode == kModeWhisper && m_WhisperName[0] != u'\0') {
        prefix += m_WhisperName;
        prefix += u' ';
    }
    edit.SetText(prefix);
    RefreshInputText();
}

void CChatWindow::CloseInput() {
    // The mode and the whisper name are kept, so the next BeginInput opens with the same prefix.
    m_bTakingText = 0;
    g_bChatInputActive = 0;
    g_bTextInputActive = 0;
    plat::Ime().StopTextInput(MainWindowHandle());
}

void CChatWindow::BeginWhisper(const char* name) {
    const Text wide = plat::AnsiToUtf16(name != nullptr ? name : "");
    const size_t n = std::min(wide.size(), kTextUnits - 1);
    std::fill(std::begin(m_WhisperName), std::end(m_WhisperName), u'\0');
    std::copy_n(wide.begin(), n, m_WhisperName);
    // If the line is already open, just the stored name changes; the typed text and the mode stay
    // as they are.
    if (InputOpen()) {
        return;
    }
    m_bWhisperListOpen = 0;
    m_nHotMode = kModeWhisper;
    m_nMode = kModeWhisper;
    BeginInput();
}

void CChatWindow::ConfigureEdit() {
    // While a tab is being renamed the edit's settings are left alone.
    if (!InputOpen() || m_bRenamingTab != 0) {
        return;
    }
    CIMEEdit& edit = g_Input.m_IMEEdit;
    edit.m_bMultiLine = 0;
    edit.m_bCompositionWindow = 0;
    // The whisper name field and the chat line share one edit, so the limits follow whichever of
    // them is being typed. ConfigureEdit has to run again after m_bEditingWhisperName changes.
    if (m_bEditingWhisperName != 0) {
        edit.m_nMaxLength = 13;
        edit.m_nWidthLimit = 90;
    } else {
        edit.m_nMaxLength = 120;
        edit.m_nWidthLimit = 261;
    }
}

void CChatWindow::RefreshInputText() {
    const CIMEEdit& edit = g_Input.m_IMEEdit;
    // Text still being composed is included, so the copy matches what the player sees, not just
    // what was committed.
    const Text text = edit.GetText() + edit.GetCompositionText();
    const size_t n = std::min(text.size(), kTextUnits - 1);
    std::fill(std::begin(m_InputText), std::end(m_InputText), u'\0');
    std::copy_n(text.begin(), n, m_InputText);
    // During name editing the typed text is the name, and this copy is what ConfirmWhisperNameEdit
    // later stores. m_WhisperName needs at least as many units as m_InputText.
    if (m_bEditingWhisperName != 0) {
        std::copy(std::begin(m_InputText), std::end(m_InputText), m_WhisperName);
    }
}

void CChatWindow::ConfirmWhisperNameEdit() {
    // Cleared before BeginInput, because BeginInput ends in RefreshInputText. With the flag still
    // set, the prefixed line "! Mira " would be copied over the name itself, and the edit would
    // keep the short name limits.
    m_bEditingWhisperName = 0;
    AddWhisperName(nullptr);
    std::copy(std::begin(m_WhisperName), std::end(m_WhisperName), m_SavedWhisperName);
    BeginInput();
}

// ---- Whisper history and modes ----

void CChatWindow::AddWhisperName(const char* name) {
    std::string entry;
    // Null stands for the name in m_WhisperName, cut to its 20 bytes; a given name is read up to
    // kTextUnits - 1 bytes. An empty entry is not stored.
    if (name == nullptr) {
        entry = AnsiField(m_WhisperName, kWhisperNameBytes);
    } else {
        entry.assign(name, strnlen(name, kTextUnits - 1));
    }
    if (entry.empty()) {
        return;
    }
    for (const std::string& listed : m_WhisperHistory) {
        if (listed.compare(0, entry.size(), entry) == 0) {
            return;
        }
    }
    // The oldest name leaves from the front when the history is full, and the new one goes to the
    // back with the cursor on it. An entry is pushed after each removal, so a history that has
    // been filled does not become empty here.
    if (m_WhisperHistory.size() >= kWhisperHistoryLength) {
        m_WhisperHistory.pop_front();
    }
    m_WhisperHistory.push_back(entry);
    m_nWhisperCursor = static_cast<int32_t>(m_WhisperHistory.size()) - 1;
}

void CChatWindow::SelectWhisperName(int32_t index) {
    // An index outside the history leaves the name empty, and a following BeginInput then offers
    // the bare "! ". The cursor takes the index as given.
    std::fill(std::begin(m_WhisperName), std::end(m_WhisperName), u'\0');
    if (index >= 0 && static_cast<size_t>(index) < m_WhisperHistory.size()) {
        const Text wide = plat::AnsiToUtf16(m_WhisperHistory[static_cast<size_t>(index)]);
        std::copy_n(wide.begin(), std::min<size_t>(wide.size(), 20), m_WhisperName);
    }
    m_nWhisperCursor = index;
}

const char16_t* CChatWindow::GetModeName(int32_t mode) {
    // A mode outside the table shows the name of entry 0.
    return GetMsgW(mode >= 0 && mode < kModeCount ? kModeNames[mode] : kModeNames[0]);
}

void CChatWindow::RebuildCommandSuggestions() {
    if (!IsGameMaster()) {
        return;
    }
    m_Suggestions.clear();
    std::vector<USED_COMMAND> found;
    g_GameData.FindUsedCommands(m_CommandQuery, found);
    for (const USED_COMMAND& command : found) {
        // At most 20 suggestions are kept, in the order in which FindUsedCommands returned them.
        if (m_Suggestions.size() >= kMaxSuggestions) {
            break;
        }
        m_Suggestions.push_back(command.text);
    }
    // The old position means nothing in a new list. Starting at 0 keeps the cursor inside it.
    m_nSuggestionCursor = 0;
}

// ---- The frame's keys and mouse ----

int CChatWindow::UpdateSuggestions() {
    // Each path returns 0, so the suggestions do not claim the frame's input; UpdateKeys may still
    // act on the same keys.
    if (!IsGameMaster() || !InputOpen()) {
        return 0;
    }
    const std::string narrow = g_Input.m_IMEEdit.GetNarrowText();
    // The list is rebuilt when the typed text differs from the last query. On other frames the
    // cursor keeps the place the arrow keys gave it.
    if (narrow != m_CommandQuery) {
        m_CommandQuery = narrow;
        RebuildCommandSuggestions();
    }
    if (m_Suggestions.empty()) {
        return 0;
    }
    const SKeyboardDevice* keyboard = g_Input.m_pKeyboard;
    const int32_t last = static_cast<int32_t>(m_Suggestions.size()) - 1;
    if (IsKeyPressed(keyboard, kKeyUp)) {
        m_nSuggestionCursor = std::max(m_nSuggestionCursor - 1, 0);
    } else if (IsKeyPressed(keyboard, kKeyDown)) {
        m_nSuggestionCursor = std::min(m_nSuggestionCursor + 1, last);
    } else if (IsKeyPressed(keyboard, kKeyTab)) {
        const std::string& chosen =
            m_Suggestions[static_cast<size_t>(std::clamp(m_nSuggestionCursor, 0, last))];
        g_Input.m_IMEEdit.SetNarrowText(chosen);
        // The query is set to the text just filled in, so the next frame sees no change and the
        // list and cursor stay as they are.
        m_CommandQuery = g_Input.m_IMEEdit.GetNarrowText();
    }
    return 0;
}

int CChatWindow::UpdateInputMouse() {
    // The areas below are offsets from the window's left edge and the top of the input line, and
    // DrawInputLine uses the same offsets, so both must move together. A result of 1 means that
    // the mouse was used here.
    const int32_t x = m_nX;
    const int32_t L = InputLineY();
    const int32_t mx = MouseX();
    const int32_t my = MouseY();
    const bool press = FreshLeftPress();
    const int32_t n = static_cast<int32_t>(m_WhisperHistory.size());

    // The mode button does not react while the whisper list is open.
    if (m_bWhisperListOpen == 0 && m_ModeButton.Update(x, L) != 0) {
        m_bModeMenuOpen = m_bModeMenuOpen != 0 ? 0 : 1;
        return 1;
    }
    if (m_bModeMenuOpen != 0) {
        if (Inside(mx, my, x, L - 90, x + 64, L)) {
            // Six rows of 15 fill the 90 above the line. At my = L - 50 the row is 40 / 15 = 2; at
            // my = L it would be 6, one too many, and the minimum brings it back to the last mode.
            m_nHotMode = std::min((my - L + 90) / 15, kModeCount - 1);
            if (press) {
                m_nMode = m_nHotMode;
                m_bModeMenuOpen = 0;
                BeginInput();
                return 1;
            }
        } else if (press && m_ModeButton.HitTest(1) == 0) {
            m_bModeMenuOpen = 0;
        }
    }
    if (m_nMode == kModeWhisper) {
        if (m_WhisperListButton.Update(x + 118, L + 26) != 0) {
            // Toggles the list, but an empty history cannot open it. The clamp to n - 1 further
            // down needs at least one name.
            m_bWhisperListOpen = m_bWhisperListOpen != 0 || n == 0 ? 0 : 1;
            if (m_bWhisperListOpen != 0) {
                m_bModeMenuOpen = 0;
            }
            return 1;
        }
        if (m_bWhisperListOpen != 0 && Inside(mx, my, x, L - 15 * n + 22, x + 137, L + 22)) {
            // With four names the list starts at L - 38, so my = L - 5 gives 33 / 15 = row 2. The
            // clamp catches the bottom edge, which Inside also accepts.
            m_nWhisperCursor = std::clamp((my - (L - 15 * n + 22)) / 15, 0, n - 1);
            if (press) {
                m_bWhisperListOpen = 0;
                // The flag is cleared and the name chosen before BeginInput, which builds the
                // prefix from the name and would overwrite it if the flag were still set.
                m_bEditingWhisperName = 0;
                SelectWhisperName(m_nWhisperCursor);
                BeginInput();
                return 1;
            }
        } else if (press && Inside(mx, my, x, L + 22, x + 115, L + 44)) {
            // A press on the name field starts a new name from empty. From here RefreshInputText
            // mirrors the typed text into m_WhisperName until the name is confirmed.
            m_bEditingWhisperName = 1;
            m_bWhisperListOpen = 0;
            std::fill(std::begin(m_WhisperName), std::end(m_WhisperName), u'\0');
            g_Input.m_IMEEdit.Reset();
            // The last branch of this chain: while a name is being typed, a press on the chat line
            // confirms it, as Enter does in UpdateKeys.
            return 1;
        } else if (press && m_bEditingWhisperName != 0 &&
                   Inside(mx, my, x + 64, L - 15, x + 334, L + 5)) {
            ConfirmWhisperNameEdit();
            return 1;
        }
    }
    // Presses on the line's own surfaces are reported as used although nothing changes.
    if (press && (Inside(mx, my, x, L + 15, x + 64, L + 37) ||
                  (m_nMode == kModeWhisper && Inside(mx, my, x, L + 22, x + 138, L + 43)) ||
                  Inside(mx, my, x, L, x + 334, L + 20))) {
        return 1;
    }
    return 0;
}

int CChatWindow::UpdateKeys() {
    const SKeyboardDevice* keyboard = g_Input.m_pKeyboard;
    // The copy is refreshed before the keys are handled, so a confirmed whisper name includes the
    // latest typing.
    if (InputOpen()) {
        RefreshInputText();
    }
    // Enter held with a modifier opens the line in that modifier's mode. The Enter press is
    // taken, so that letting go of the modifier first does not send the bare prefix.
    if (plat::InputSystem().IsKeyDownNow(kKeyEnter)) {
        static constexpr struct {
            uint8_t key;
            int32_t mode;
        } kHotkeys[] = {{kKeyLeftControl, kModeParty},
                        {kKeyLeftAlt, kModeGuild},
                        {kKeyLeftShift, kModeTrade},
                        {kKeyRightShift, kModeZoneShout}};
        // The first held modifier in the table wins: with left Control and left Alt both down the
        // line opens for the party.
        for (const auto& hotkey : kHotkeys) {
            if (IsKeyDown(keyboard, hotkey.key)) {
                (void)plat::KeyPressedSinceLastQuery(kKeyEnter);
                m_nHotMode = hotkey.mode;
                m_nMode = hotkey.mode;
                BeginInput();
                return 1;
            }
        }
    }
    // Requires that no text input is active, so typing a capital Z in a text field does not open a
    // whisper.
    if (IsKeyDown(keyboard, kKeyLeftShift) && IsKeyPressed(keyboard, kKeyZ) && !InputOpen() &&
        g_bTextInputActive == 0) {
        m_bWhisperListOpen = 0;
        m_nHotMode = kModeWhisper;
        m_nMode = kModeWhisper;
        BeginInput();
        return 1;
    }
    if (InputOpen() && !m_WhisperHistory.empty() && m_nHotMode == kModeWhisper &&
        IsKeyPressed(keyboard, kKeyTab)) {
        m_bWhisperListOpen = 0;
        m_bEditingWhisperName = 0;
        const int32_t n = static_cast<int32_t>(m_WhisperHistory.size());
        // Steps to the next name and wraps. With three names the cursor goes 0, 1, 2, 0; a cursor
        // of -1 also starts at 0.
        m_nWhisperCursor = m_nWhisperCursor + 1 >= n || m_nWhisperCursor < 0
                               ? 0
                               : m_nWhisperCursor + 1;
        SelectWhisperName(m_nWhisperCursor);
        BeginInput();
        return 1;
    }
    // The Enter query comes last because asking takes the press. If another text field has the
    // input, or a tab is being renamed, the earlier tests fail and the press is left for that
    // field.
    if ((g_bTextInputActive == 0 || InputOpen()) && m_bRenamingTab == 0 &&
        plat::KeyPressedSinceLastQuery(kKeyEnter)) {
        // Enter has three meanings, tested in this order: it confirms a whisper name, sends the
        // open line, or opens a closed one. The name test must come first, since the name is typed
        // in the same edit.
        if (m_bEditingWhisperName != 0) {
            ConfirmWhisperNameEdit();
        } else if (InputOpen()) {
            ExecuteInputLine();
        } else {
            BeginInput();
        }
        return 1;
    }
    return 0;
}

// ---- The typed line ----

int32_t CChatWindow::ExecuteInputLine() {
    // The checks run in a fixed order: composition, word filter, built-in commands, mode prefixes,
    // other slash commands, then plain chat. The first match ends the call, so a new command must
    // stand before the general "/" branch. The result is 0 on each path.
    CIMEEdit& edit = g_Input.m_IMEEdit;
    // Text still being composed is not the player's line yet.
    if (!plat::Ime().InputLanguageIsKorean() &&
        (edit.HasContent() || edit.m_bCandidatesOpen != 0)) {
        return 0;
    }
    // With a Korean input language the test above does not hold Enter back, and this copy picks up
    // the syllable still being composed.
    RefreshInputText();
    Text line = m_InputText;
    // Returning through done closes the line. A bare return of 0 leaves it open with its text, as
    // happens for unfinished composition, a forbidden word or an absent character.
    const auto done = [this] {
        CloseInput();
        return 0;
    };
    if (line.empty()) {
        return done();
    }
    CGameData& game = g_GameData;
    const bool gm = IsGameMaster();
    // The filter runs before the commands are recognised, so it also sees their arguments. Game
    // masters skip it.
    if (g_Settings.USER.USE_FILTER != 0 && !gm) {
        char16_t filtered[kTextUnits] = {};
        const int32_t result =
            WordFilter().FilterW(line.c_str(), filtered, kTextUnits, false, true);
        // A forbidden word keeps the line open for the player to edit, and message 250 gets the
        // filter's output as its parameter. A replaced word lets the changed line go on.
        if (result == CWordFilter::kForbiddenWord) {
            SetParamP(filtered);
            ChatMessage(250, 36);
            return 0;
        }
        if (result == CWordFilter::kReplacedWord) {
            line = filtered;
        } else if (result != 0) {
            return 0;
        }
    }
    const CCharacter* own = g_WorldMgr.myCharacter;
    // The town command below reads the character's state, so nothing past this point runs without
    // one.
    if (own == nullptr) {
        return 0;
    }

    if (StartsWith(line, Message(5076)) || StartsWith(line, u"/town")) {
        // Under a movement lock or in state 3 neither the request nor the message goes out, but
        // the line still closes.
        if (!game.IsMovementLocked() && static_cast<uint32_t>(own->state) != kPlayerPosture) {
            SendChar_ReturnToTown();
            ChatMessage(251, 5);
        }
        return done();
    }
    if (StartsWithNoCase(line, Message(5077))) {
        const Text text = After(line, Message(5077).size());
        SendChat_Op1201(text.c_str());
        ChatMessage(252, 5);
        return done();
    }
    for (int32_t i = 0; i < 10; ++i) {
        const std::u16string_view emote = Message(5114 + i);
        // The whole line must equal the emote's word. The third word, message 5116, has i = 2 and
        // sends motion 118.
        if (!emote.empty() && line == emote) {
            if (!game.IsMovementLocked()) {
                SendChar_Motion(static_cast<uint8_t>(kMotionFirst + i));
            }
            return done();
        }
    }
    if (StartsWith(line, Message(5078))) {
        const Text text = After(line, Message(5078).size());
        SendChat_Message(4, text.c_str(), false);
        return done();
    }
    if (StartsWith(line, Message(5079)) || StartsWith(line, u"/\u00C3\u00CA\u00B4\u00EB") ||
        StartsWith(line, u"/party")) {
        const std::vector<Text> words = Words(line);
        const Text name = words.size() >= 2 ? words[1] : words.empty() ? Text() : words[0];
        const std::string ansi = AnsiField(name, kWhisperNameBytes);
        // Inside a union the invitation is a union request, open to roles 0 and 1 while the party
        // map holds fewer than 30 entries. Outside a union the same command invites to a normal
        // party.
        if (game.m_InUnion != 0) {
            if (game.m_UnionRole != 0 && game.m_UnionRole != 1) {
                ChatMessage(6540, 7);
                return done();
            }
            if (game.m_PartyMap.Size() >= kUnionPartyFull) {
                ChatMessage(6539, 7);
                return done();
            }
            SendUnionParty_RequestByName(ansi.c_str());
        } else {
            SendParty_InviteByName(ansi.c_str());
        }
        // The notice follows the request at once, without waiting for an answer, and has to find
        // the name in the parameter.
        SetParamP(name);
        ChatMessage(203, 7);
        return done();
    }
    if (StartsWith(line, Message(6543)) || StartsWith(line, u"/\u00C2\u00FC") ||
        StartsWith(line, u"/join")) {
        // Joining by name is refused to a player who is already in a party or a union; message
        // 6537 says so and no request goes out.
        if (game.m_InParty != 0 || game.m_InUnion != 0) {
            ChatMessage(6537, 7);
        } else {
            const std::vector<Text> words = Words(line);
            const Text name = words.size() >= 2 ? words[1] : Text();
            SendUnionParty_AutoJoin(AnsiField(name, kWhisperNameBytes).c_str());
        }
        return done();
    }
    if (StartsWith(line, Message(5080))) {
        // Needs a selected target that is a player; otherwise the line closes with no request
        // sent.
        if (game.m_TargetKindNow == kTargetKindPlayer && game.m_TargetIdNow != kNoObject) {
            SendGuild_Op0D05(game.m_TargetIdNow);
        }
        return done();
    }
    // An equality test has no guard against an absent text, so the empty check that StartsWith
    // makes is written out here.
    if (!Message(5335).empty() && line == Message(5335)) {
        if (game.m_Duel.DuelFought()) {
            SendDuel_Op2406();
        }
        return done();
    }
    // The word is tested first because a failed CheckGmLevel prints its refusal; the other way
    // round, ordinary lines would print it too. A refused line does not end here but falls through
    // to the general "/" branch.
    if (StartsWith(line, u"/time") && CheckGmLevel(5)) {
        const std::vector<Text> words = Words(line);
        // With no number, or with a word that does not start as one, the time becomes 0.
        // SplitWorldTime runs after the seconds are set because it works on the new value.
        const std::string number = words.size() >= 2 ? plat::Utf16ToAnsi(words[1]) : "0";
        game.m_WorldTime.seconds = static_cast<uint32_t>(std::strtoul(number.c_str(), nullptr, 10));
        SplitWorldTime(game.m_WorldTime);
        return done();
    }
    static constexpr struct {
        const char16_t* word;
        plat::gfx::Fill fill;
    } kFillModes[] = {{u"/wire", plat::gfx::Fill::Wireframe},
                      {u"/point", plat::gfx::Fill::Point},
                      {u"/basic", plat::gfx::Fill::Solid}};
    for (const auto& fill : kFillModes) {
        if (StartsWith(line, fill.word) && CheckGmLevel(5)) {
            SetFillMode(fill.fill);
            return done();
        }
    }
    if (StartsWith(line, Message(5081))) {
        SendParty_Leave();
        return done();
    }
    static constexpr struct {
        const char16_t* prefix;
        int32_t mode;
    } kPrefixes[] = {{u"@ ", kModeParty}, {u"# ", kModeGuild}, {u"~ ", kModeZoneShout}};
    for (const auto& prefix : kPrefixes) {
        if (StartsWith(line, prefix.prefix)) {
            // The mode is stored before SendChat, which reads it, and it stays for the next
            // opening. "@ hi" sends "hi" to the party; a bare "@ " leaves an empty text, which
            // SendChat drops, and the line closes.
            m_nMode = prefix.mode;
            SendChat(line.substr(2).c_str());
            return done();
        }
    }
    if (StartsWith(line, u"$ ")) {
        const uint32_t now = plat::Milliseconds();
        // Trade chat needs level 10 and a pause since the last message. A refused line is
        // discarded, with the mode and the timer unchanged; ParamV carries the number for the
        // message shown.
        if (game.m_Level < 10) {
            g_MsgParams.ParamV = 10;
            ChatMessage(5527, 13);
        } else if (m_bTradeChatSent && now - m_nLastTradeChat < kTradeChatPause) {
            g_MsgParams.ParamV = 7;
            ChatMessage(5518, 13);
        } else {
            m_nLastTradeChat = now;
            m_bTradeChatSent = true;
            m_nMode = kModeTrade;
            SendChat(line.substr(2).c_str());
        }
        return done();
    }
    if (StartsWith(line, u"! ")) {
        const Text rest = line.substr(2);
        // For "! Mira hello there" the rest is "Mira hello there", start is 0 and end is 4, giving
        // the name Mira and the message "hello there". The minimum turns a failed search into the
        // end of the text, so a line without a name or message yields empty parts instead of an
        // invalid position.
        const size_t start = std::min(rest.find_first_not_of(u' '), rest.size());
        const size_t end = std::min(rest.find(u' ', start), rest.size());
        const Text name = rest.substr(start, end - start);
        const Text message = end + 1 < rest.size() ? rest.substr(end + 1) : Text();
        // The name is stored first because AddWhisperName(nullptr) and SendChat both take it from
        // m_WhisperName. A name typed without a message still enters the history, though nothing
        // is sent.
        std::fill(std::begin(m_WhisperName), std::end(m_WhisperName), u'\0');
        std::copy_n(name.begin(), std::min(name.size(), kTextUnits - 1), m_WhisperName);
        std::copy(std::begin(m_WhisperName), std::end(m_WhisperName), m_SavedWhisperName);
        AddWhisperName(nullptr);
        m_nMode = kModeWhisper;
        SendChat(message.c_str());
        return done();
    }
    if (StartsWith(line, u"/")) {
        // ExecuteUserCommand gets the first try. For other players an unknown slash command ends
        // here and is not sent as chat; a game master's line goes on to the GM commands.
        if (ExecuteUserCommand(line.c_str()) || !gm) {
            return done();
        }
        if (ExecuteGmCommand(line.c_str())) {
            // Just the lines that ExecuteGmCommand accepted are recorded; the suggestion list is
            // looked up from game data as well.
            std::string ansi = plat::Utf16ToAnsi(line);
            plat::CutAnsi(ansi, kTextUnits);
            game.RecordUsedCommand(ansi);
            return done();
        }
        // These words are compared whole and with exact case. "/oneshot" and "/noshot" travel as
        // normal chat text, and anything left over gets message 253.
        if (line == u"/UQGET") {
            SendGM_OpF201();
        } else if (line == u"/UQCOUNT") {
            SendGM_OpF204();
        } else if (line == u"/oneshot" || line == u"/noshot") {
            m_nMode = kModeNormal;
            SendChat(line.c_str());
        } else {
            ChatMessage(253, 13);
        }
        return done();
    }
    // A line without a prefix is normal chat whatever mode was set before, so deleting the prefix
    // is enough to leave that mode.
    m_nMode = kModeNormal;
    SendChat(line.c_str());
    return done();
}

void CChatWindow::SendChat(const char16_t* text) {
    if (text == nullptr) {
        return;
    }
    const std::u16string_view view(text);
    // A text of blanks alone is dropped in each mode. This also covers prefixes typed with nothing
    // after them.
    if (view.find_first_not_of(u' ') == std::u16string_view::npos) {
        return;
    }
    const bool gm = IsGameMaster();
    // The caller sets m_nMode, and for a whisper m_WhisperName, before the call. An unknown mode
    // sends nothing.
    switch (m_nMode) {
        case kModeNormal:
            SendChat_Message(0, text, gm);
            break;
        case kModeWhisper:
            SendChat_Whisper(AnsiField(m_WhisperName, kWhisperNameBytes).c_str(), text, gm);
            break;
        case kModeParty:
            SendChat_Message(3, text, gm);
            break;
        case kModeGuild:
            SendChat_Op1104(text, gm);
            break;
        case kModeTrade:
            SendChat_Op1103(text);
            break;
        case kModeZoneShout:
            SendChat_Op1111(text);
            break;
        default:
            break;
    }
}

// ---- Drawing the line ----

void CChatWindow::DrawInputLine() {
    if (!InputOpen() || m_bRenamingTab != 0) {
        return;
    }
    // Brings m_WhisperName up to date with the latest typing before drawing.
    if (m_bEditingWhisperName != 0) {
        RefreshInputText();
    }
    CRenderDevice& device = CRenderDevice::Get();
    const int32_t x = m_nX;
    const int32_t L = InputLineY();
    // Draws a text cut to a width: units are dropped from the end of a local copy until the
    // measured width fits. If not even one fits, n reaches 0 and an empty string is drawn.
    const auto drawCut = [&device](const char16_t* text, int32_t tx, int32_t ty, uint8_t r,
                                   uint8_t g, uint8_t b, int32_t width) {
        char16_t copy[kTextUnits] = {};
        std::char_traits<char16_t>::copy(
            copy, text,
            std::min(std::char_traits<char16_t>::length(text), kTextUnits - 1));
        TextExtent extent{};
        size_t n = std::char_traits<char16_t>::length(copy);
        for (; n > 0; --n) {
            device.MeasureTextW(copy, static_cast<int>(n), &extent, kFontDefault);
            if (extent.width <= width) {
                break;
            }
        }
        copy[n] = u'\0';
        device.DrawStringRGBW(tx, ty, r, g, b, copy);
    };

    m_ModeButton.DrawAt(x, L);
    drawCut(GetModeName(m_nMode), x + 7, L + 6, 255, 255, 255, 90);
    m_Frame.DrawRegion(static_cast<float>(x + 65), static_cast<float>(L), 512.0f, 32.0f, 0.0f,
                       1.0f, 0.5f, 0.625f, 0xFFFFFFFF);
    const bool native = plat::Ime().InputLanguageIsKorean();
    // The picture holds two states side by side: the left half for a Korean input language, the
    // right half for others.
    m_ImeModeImage.DrawRegion(static_cast<float>(x + 67), static_cast<float>(L + 1), 32.0f, 32.0f,
                              native ? 0.0f : 0.5f, native ? 0.5f : 1.0f, 0.0f, 1.0f,
                              0xFFFFFFFF);
    // There is one edit, so its text is drawn in the chat line or in the whisper name field,
    // depending on which is being typed.
    if (m_bEditingWhisperName == 0) {
        device.DrawEditText(x + 90, L + 5);
    }
    if (m_bModeMenuOpen != 0) {
        DrawFrameBox(1, 90, x, L - 97, 58, 0xCD1D1F24);
        for (int32_t i = 0; i < kModeCount; ++i) {
            const bool hot = i == m_nHotMode;
            // Row i starts at L - 90 + 15 * i, the same rows that UpdateInputMouse hit-tests.
            // Setting blue to 0 turns the hovered name from white to yellow.
            drawCut(GetModeName(i), x + 7, L - 90 + 15 * i, 255, 255, hot ? 0 : 255, 90);
        }
    }
    if (m_nMode == kModeWhisper) {
        m_Frame.DrawRegion(static_cast<float>(x), static_cast<float>(L + 22), 192.0f, 32.0f,
                           0.125f, 0.5f, 0.0f, 0.125f, 0xFFFFFFFF);
        if (m_bEditingWhisperName != 0) {
            device.DrawEditText(x + 28, L + 28);
        } else {
            drawCut(m_WhisperName, x + 28, L + 28, 255, 255, 255, 90);
        }
        m_WhisperListButton.DrawAt(x + 118, L + 26);
        const int32_t n = static_cast<int32_t>(m_WhisperHistory.size());
        if (m_bWhisperListOpen != 0 && n > 0) {
            DrawFrameBox(1, 15 * n, x, L - 15 * n + 15, 131, 0xCD1D1F24);
            for (int32_t i = 0; i < n; ++i) {
                const Text wide = plat::AnsiToUtf16(m_WhisperHistory[static_cast<size_t>(i)]);
                const bool hot = i == m_nWhisperCursor;
                // With three names the rows start at L - 23, L - 8 and L + 7, matching the 15-high
                // rows of the hit test in UpdateInputMouse.
                drawCut(wide.c_str(), x + 28, L - 15 * n + 22 + 15 * i, 255, 255, hot ? 0 : 255,
                        90);
            }
        }
    }
    if (IsGameMaster() && !m_Suggestions.empty()) {
        const int32_t n = static_cast<int32_t>(m_Suggestions.size());
        // The rows are 12 high and end 4 above the line: five suggestions start at L - 64. The box
        // adds 10 above and below them, which is the extra 20 in its height.
        const int32_t T = L - 4 - 12 * n;
        DrawColorRect(0xFF111111, x + 69, T - 10, 200, 12 * n + 20);
        // The highlight goes between the box and the texts so that it covers neither. The cursor
        // stays within the rows because UpdateSuggestions bounds it and a rebuilt list resets it
        // to 0.
        DrawColorRect(0xFF555555, x + 69, T + 12 * m_nSuggestionCursor, 200, 12);
        for (int32_t i = 0; i < n; ++i) {
            const Text wide = plat::AnsiToUtf16(m_Suggestions[static_cast<size_t>(i)]);
            drawCut(wide.c_str(), x + 69, T + 12 * i, 200, 200, 255, 180);
        }
    }
}
