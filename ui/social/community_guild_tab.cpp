// The community window's guild tab: the member list or the join requests, their column sorts,
// selections and menus, the guild's name, the grade panel, and the guild message dialog that
// the guild master edits and the officers read.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "app/settings/country.h"
#include "net/requests/chat_social_requests.h"
#include "net/requests/party_guild_requests.h"
#include "platform/ime/ime.h"
#include "platform/window/main_window_handle.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/world_link.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/character/sheet_controls.h"
#include "ui/character/sheet_status.h"
#include "ui/framework/view/ui_menu.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/community_window.h"
#include "ui/social/guild_window.h"

namespace {

// As a guild position this value turns off the mode buttons. Being above 2, it also fails the
// officer test.
constexpr uint8_t kNoGuild = 255;
constexpr int32_t kMsgExpel = 450;
constexpr int32_t kMsgAccepted = 448, kMsgRefused = 449;
constexpr int32_t kMsgQuote = 5040;
constexpr int32_t kMsgGuildSuffix = 5088;
constexpr int32_t kChatJoin = 5, kChatRefusal = 13;
// The notice is loaded with the first wrap width; once the dialog is drawn, ConfigureMessageEdit
// sets the second.
constexpr int32_t kMessageLimit = 62, kMessageWrapOnOpen = 150, kMessageWrap = 200;
// The dialog's origin and the edit's text inside the window.
constexpr int32_t kDialogX = 160, kDialogY = 140, kEditX = 188, kEditY = 190;
// Indexed by the list on show, like m_ModeButtons: only the button of the current mode is updated
// and drawn.
constexpr int32_t kModeCaptions[2] = {12013, 12014};
constexpr int32_t kCaptionOk = 12004, kCaptionCancel = 12005;

// The order matters: UpdateGuildTab sorts by index plus 1, so the level column is key 1 and the
// on/off column key 5. Moving an entry changes what its header sorts by.
constexpr CommunityColumnSpec kMemberColumns[5] = {
    {"Comunity/button/guild_sort_lv", 36, 25, 32},
    {"Comunity/button/guild_sort_name", 62, 121, 128},
    {"Comunity/button/guild_sort_job", 184, 61, 64},
    {"Comunity/button/guild_sort_grade", 247, 27, 32},
    {"Comunity/button/guild_sort_on", 276, 37, 64}};
// These follow the same rule, with keys 1 to 3 for SortGuildJoinUsers.
constexpr CommunityColumnSpec kJoinColumns[3] = {{"Comunity/button/guild_wait_lv", 69, 33, 64},
                                                 {"Comunity/button/guild_wait_name", 101, 138, 256},
                                                 {"Comunity/button/guild_wait_job", 239, 73, 128}};

// GuildMenuAction compares against these names, so a name changed here must change there too.
constexpr CommunityMenuItem kJoinItems[2] = {{"AddOk", 13309, "ComunityIcon_acceptance.tga"},
                                             {"AddCancel", 13310, "ComunityIcon_refusal.tga"}};
// The first four only for officers.
constexpr CommunityMenuItem kMemberItems[7] = {
    {"LevelUp", 13300, "ComunityIcon_guildup.tga"},
    {"LevelDown", 13301, "ComunityIcon_guilddown.tga"},
    {"Expel", 13302, "ComunityIcon_guildexile.tga"},
    {"Message", 13303, "ComunityIcon_message.tga"},
    {"Party_Guild", 13304, "ComunityIcon_party.tga"},
    {"FriendAdd_Guild", 13305, "ComunityIcon_friendapplication.tga"},
    {"Whisper_Guild", 13306, "ComunityIcon_whisper.tga"}};

// Positions 0 to 2 pass. Position 1 alone may edit the guild message, so a position of 2 gets the
// officer menu but only reads the message.
bool IsOfficer() {
    return g_GameData.m_GuildPosition <= 2;
}

// Clears the whole parameter before copying, so that a shorter name is not followed by the rest of
// an earlier one.
void SetNameParam(const char* name) {
    std::fill(std::begin(g_MsgParams.ParamP), std::end(g_MsgParams.ParamP), u'\0');
    CopyAnsiToWide(name, g_MsgParams.ParamP);
}

// Leaves the edit's text alone, which lets SendGuildMessage read it afterwards. Clearing
// m_bMessageDialog is left to the caller.
void EndMessageEntry() {
    g_bTextInputActive = 0;
    plat::Ime().StopTextInput(MainWindowHandle());
}

}  // namespace

// Used by both the list tabs and the guild tab. The image is usually wider than the column: the
// level column has a 32 by 32 texture but a hit area of 25 by 29.
void CreateCommunityColumn(CButton& button, int32_t x, int32_t y,
                           const CommunityColumnSpec& column) {
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    sheet::ColumnRects(0.0f, 1.0f, rects);
    const std::string file = AppendCountrySuffix(column.image, ".tga");
    button.CreateFromUVHit(x, y, column.x, 70, column.textureWidth, 32, column.width, 29, nullptr,
                           file.c_str(), kButtonPush, rects);
}

std::string CSheetGuildWindow::GetJobText(uint8_t job) {
    // Jobs without a name show nothing.
    const int32_t message =
        status_sheet::JobNameMessage(g_GameData.m_CharCountry != 0 ? 1 : 0, job);
    return message != 0 ? GetMsg(message) : std::string();
}

// Returns null when there is no own character, and callers test for it. They look the record up
// again each time instead of keeping the pointer.
const GUILD_DATA2* CSheetGuildWindow::OwnGuildRecord() const {
    IWorldCharacter* own = OwnViewCharacter();
    return own != nullptr ? g_GameData.m_GuildRankMap.Find(own->Values().guildId) : nullptr;
}

// ---- Build and release ----

void CSheetGuildWindow::BuildGuildBackground() {
    BuildBackground(m_GuildListMode == 1 ? "Comunity/guild_wait" : "Comunity/guild");
}

// Builds the controls of both lists at once, so changing the mode only has to load another
// background.
void CSheetGuildWindow::BuildGuildTab() {
    const int32_t x = m_nX, y = m_nY;
    BuildGuildBackground();
    const std::string grade = AppendCountrySuffix("Comunity/guild_manager_grade_info", ".tga");
    m_GradeInfo.Load("data/interface", grade.c_str(), 512, 512);
    m_MessageImages.Clear();
    m_MessageImages.Add("Guild/guild_message_input", 0, 0, 0);
    m_MessageImages.Add("Guild/text/guild_message_input_01", 0, 13, 1);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    sheet::ColumnRects(0.0f, 1.0f, rects);
    m_GradeClose.CreateFromUV(22, x, y, m_Layout.gradeCloseX, m_Layout.gradeCloseY, 22, nullptr,
                              "Common/button/close.tga", kButtonPush, rects);
    BuildScrollBar(m_ScrollBars[0]);
    BuildScrollBar(m_ScrollBars[1]);
    for (int i = 0; i < 2; ++i) {
        m_ModeButtons[i].CreateDesign(22, m_Layout.modeX, m_Layout.modeY, 76,
                                      GetMsg(kModeCaptions[i]), 0);
    }
    // Button 0 is the single OK for readers. Buttons 2 and 1 are the OK and Cancel of the one who
    // edits, at 45 and 145, with the single button midway at 95.
    m_MessageButtons[0].CreateDesign(28, 95, 115, 67, GetMsg(kCaptionOk), 0);
    m_MessageButtons[1].CreateDesign(28, 145, 115, 67, GetMsg(kCaptionCancel), 0);
    m_MessageButtons[2].CreateDesign(28, 45, 115, 67, GetMsg(kCaptionOk), 0);
    // Closing the grade panel lasts only until the tab is next built.
    m_bGradeInfoShown = 1;
    if (m_bMessageDialog != 0) {
        m_bMessageDialog = 0;
        // Text input is ended only if it is on, since a dialog opened just for reading never
        // started it.
        if (g_bTextInputActive != 0) {
            EndMessageEntry();
        }
    }
    for (int i = 0; i < 5; ++i) {
        CreateCommunityColumn(m_Columns[i], x, y, kMemberColumns[i]);
    }
    for (int i = 0; i < 3; ++i) {
        CreateCommunityColumn(m_JoinColumns[i], x, y, kJoinColumns[i]);
    }
    // Runs one input pass now, so the mode buttons have their enabled state before the first draw.
    UpdateGuildTab();
}

// Releases the controls of both lists whichever is on show, because both were built.
void CSheetGuildWindow::ReleaseGuildTab() {
    for (CScrollBar& bar : m_ScrollBars) {
        ReleaseScrollBarTextures(bar);
    }
    for (CButton& button : m_ModeButtons)
        button.ReleaseTextures();
    for (CButton& button : m_Columns)
        button.ReleaseTextures();
    for (CButton& button : m_JoinColumns)
        button.ReleaseTextures();
    for (CButton& button : m_MessageButtons)
        button.ReleaseTextures();
    m_GradeClose.ReleaseTextures();
    m_GradeInfo.Release();
    m_MessageImages.Clear();
    if (m_bMessageDialog != 0) {
        // A dialog left open would keep the keyboard from the world.
        m_bMessageDialog = 0;
        if (g_bTextInputActive != 0) {
            EndMessageEntry();
        }
    }
}

// ---- Input ----

int CSheetGuildWindow::UpdateGuildTab() {
    const int32_t x = m_nX, y = m_nY;
    const uint8_t enabled = g_GameData.m_GuildPosition != kNoGuild ? 1 : 0;
    m_ModeButtons[0].m_bEnabled = m_ModeButtons[1].m_bEnabled = enabled;
    // The mask keeps the mode at 0 or 1, so it can index the two-element arrays of bars, buttons
    // and selections.
    const int mode = m_GuildListMode & 1;
    const size_t entries =
        mode == 0 ? g_GameData.m_GuildUsers.Size() : g_GameData.m_GuildJoinUsers.Size();
    // Both bars take the wheel area; only the shown one runs.
    m_ScrollBars[mode ^ 1].SetWheelArea(x, y, m_nWidth, m_nHeight, 120.0f, 0);
    if (RunScrollBar(m_ScrollBars[mode], entries) != 0) {
        return 1;
    }
    if (m_ModeButtons[mode].Update(x, y) != 0) {
        // Flips between 0, the members, and 1, the join requests. The background must be loaded
        // again because each list has its own.
        m_GuildListMode = static_cast<uint8_t>(mode ^ 1);
        BuildGuildBackground();
        return 1;
    }
    if (mode == 1) {
        for (int i = 0; i < 3; ++i) {
            if (m_JoinColumns[i].Update(x, y) != 0) {
                // The sort key is the column index plus 1, so the name column at index 1 sends key
                // 2.
                g_GameData.SortGuildJoinUsers(static_cast<uint32_t>(i + 1));
                return 1;
            }
        }
    } else {
        if (m_GradeClose.Update(x, y) != 0) {
            ProcessDrag();
            m_bGradeInfoShown = 0;
            return 1;
        }
        for (int i = 0; i < 5; ++i) {
            if (m_Columns[i].Update(x, y) != 0) {
                g_GameData.SortGuildUsers(static_cast<uint32_t>(i + 1));
                return 1;
            }
        }
    }
    const bool left = FreshLeftPress();
    // True only on the pass where the button goes down, so holding it does not open the menu again
    // and again.
    const bool right = g_Input.m_nRButton == kButtonPressed && g_Input.m_nPrevRButton == kButtonUp;
    if (!left && !right) {
        return 0;
    }
    uint32_t hitId = 0;
    bool hit = false;
    // Keeps the first row under the mouse. A separate flag marks the hit, so no id value has to
    // stand for a miss.
    const auto test = [&](uint32_t id, int32_t r) {
        if (!hit && MouseOnRow(r)) {
            hit = true;
            hitId = id;
        }
    };
    const float position = m_ScrollBars[mode].m_fPosition;
    if (mode == 0) {
        ForEachCommunityRow(
            g_GameData.m_GuildUsers, position,
            [&](const GUILDUSER_DATA& e, int32_t, int32_t, int32_t r) { test(e.id, r); });
    } else {
        ForEachCommunityRow(
            g_GameData.m_GuildJoinUsers, position,
            [&](const GUILDJOINUSER_DATA& e, int32_t, int32_t, int32_t r) { test(e.id, r); });
    }
    if (!hit) {
        return 0;
    }
    PlayInterfaceSound(kSoundIdButton);
    // The player's own row gives the sound but is neither selected nor given a menu.
    if (hitId != g_GameData.m_CharId) {
        // Each list keeps its own selection, so switching between them does not mix up a member
        // with an applicant.
        m_SelectedGuildEntry[mode] = hitId;
        if (right) {
            OpenMenu(mode == 0 ? kMenuMember : kMenuJoin);
        }
    }
    return 0;
}

// Tests the controls of the list on show only; the headers of the other list exist too but must
// not catch the mouse.
int CSheetGuildWindow::HitTestGuildTab() const {
    const int mode = m_GuildListMode & 1;
    if (m_ModeButtons[mode].HitTest(0) != 0) {
        return 1;
    }
    if (mode == 1) {
        return std::any_of(std::begin(m_JoinColumns), std::end(m_JoinColumns),
                           [](const CButton& b) { return b.HitTest(0) != 0; })
                   ? 1
                   : 0;
    }
    return std::any_of(std::begin(m_Columns), std::end(m_Columns),
                       [](const CButton& b) { return b.HitTest(0) != 0; })
               ? 1
               : 0;
}

// ---- Drawing ----

void CSheetGuildWindow::DrawGuildTab() {
    const int mode = m_GuildListMode & 1;
    const float position = m_ScrollBars[mode].m_fPosition;
    // One buffer serves all the number columns, so each value must be printed before the next is
    // formatted.
    char text[64];
    if (mode == 0) {
        ForEachCommunityRow(
            g_GameData.m_GuildUsers, position,
            [&](const GUILDUSER_DATA& e, int32_t, int32_t, int32_t r) {
                uint8_t rgb[3];
                // Fills rgb for this row, so it has to run before any of the prints that use the
                // colour.
                DrawRowHighlight(r, e.id == m_SelectedGuildEntry[0], rgb);
                std::snprintf(text, sizeof text, "%2d", e.level);
                PrintRow(40, r, rgb, text);
                // The name is cut at its array size in case it has no terminator.
                PrintRow(67, r, rgb, std::string(e.name, strnlen(e.name, sizeof e.name)).c_str());
                PrintRow(189, r, rgb, GetJobText(e.job).c_str());
                std::snprintf(text, sizeof text, "%d", e.position);
                PrintRow(259, r, rgb, text);
                // States 1 and 3 both print On, but in different colours: state 1 gives 255, 255,
                // 0 (yellow) and state 3 gives 0, 255, 0 (green). Everything else is a red Off.
                const bool on = e.state == 1 || e.state == 3;
                const uint8_t state[3] = {static_cast<uint8_t>(on && e.state == 3 ? 0 : 255), 255,
                                          0};
                const uint8_t off[3] = {255, 0, 0};
                PrintRow(284, r, on ? state : off, on ? "On" : "Off");
            });
    } else {
        ForEachCommunityRow(
            g_GameData.m_GuildJoinUsers, position,
            [&](const GUILDJOINUSER_DATA& e, int32_t, int32_t count, int32_t r) {
                uint8_t rgb[3];
                DrawRowHighlight(r, e.id == m_SelectedGuildEntry[1], rgb);
                std::snprintf(text, sizeof text, "%3d", count);
                PrintRow(42, r, rgb, text);
                std::snprintf(text, sizeof text, "%2d", e.level);
                PrintRow(79, r, rgb, text);
                PrintRow(112, r, rgb, std::string(e.name, strnlen(e.name, sizeof e.name)).c_str());
                PrintRow(247, r, rgb, GetJobText(e.job).c_str());
            });
    }
    IWorldCharacter* own = OwnViewCharacter();
    // Without an own character, or with an empty guild name, the whole line is left out, suffix
    // included.
    if (own != nullptr && !own->Values().guildName.empty()) {
        const std::string line = own->Values().guildName + " " + GetMsg(kMsgGuildSuffix);
        // The line is passed as an argument to a fixed format, so a percent sign in a guild name
        // is printed as it is.
        CRenderDevice::Get().PrintTextRGB(m_nX + 69, m_nY + 52, 153, 211, 27, "%s", line.c_str());
    }
    m_ScrollBars[mode].Draw(m_nX, m_nY);
    m_ModeButtons[mode].DrawAt(m_nX, m_nY);
    if (mode == 1) {
        for (CButton& button : m_JoinColumns)
            button.DrawAt(m_nX, m_nY);
    } else {
        for (CButton& button : m_Columns)
            button.DrawAt(m_nX, m_nY);
        if (m_bGradeInfoShown != 0) {
            // The panel lies 330 pixels right of the window's left edge. Its close button is drawn
            // second so that it stays on top.
            m_GradeInfo.Draw(m_nX + 330, m_nY);
            m_GradeClose.DrawAt(m_nX, m_nY);
        }
    }
}

// ---- Menus ----

void CSheetGuildWindow::CreateGuildMenus() {
    // Created empty and then filled by the same function the rebuild uses, so both give the same
    // items.
    m_pMenus[kMenuMember] = CreateMenu("GuildMemberMenu", {});
    FillGuildMemberMenu(m_pMenus[kMenuMember]);
    // Only officers get a menu for the join requests, as judged when the menus are created.
    if (IsOfficer()) {
        m_pMenus[kMenuJoin] = CreateMenu("GuildJoinMenu", kJoinItems);
    }
}

void CSheetGuildWindow::FillGuildMemberMenu(CUI_Menu* menu) {
    if (menu != nullptr) {
        // Officers get all 7 items. Others start at index 4 and get the last three: party, friend
        // and whisper. The officer items must therefore stay first in the table.
        AddMenuItems(menu, std::span(kMemberItems).subspan(IsOfficer() ? 0 : 4));
    }
}

// Keeps the menu object and replaces only its items, reading the player's position again, so a
// change of rank shows up. Returns 0 if the menu has not been created.
int CSheetGuildWindow::RebuildGuildMemberMenu() {
    CUI_Menu* menu = m_pMenus[kMenuMember];
    if (menu == nullptr) {
        return 0;
    }
    menu->ClearItems();
    FillGuildMemberMenu(menu);
    return 1;
}

void CSheetGuildWindow::GuildMenuAction(const std::string& name) {
    CGameData& game = g_GameData;
    // Taken from the list on show, so the id is a member's in mode 0 and an applicant's in mode 1.
    const uint32_t selection = m_SelectedGuildEntry[m_GuildListMode & 1];
    if (name == "LevelUp" || name == "LevelDown") {
        // The first argument is the direction: 0 raises the grade and 1 lowers it.
        SendGuild_Op0D0C(name == "LevelUp" ? 0 : 1, selection);
    } else if (name == "Expel") {
        // A second choice is ignored while the question is open, which also keeps the name in its
        // text unchanged.
        if (m_pExpelBox) {
            return;
        }
        // Raises the question only; the request to expel is not sent from here. A member who has
        // left the list gets no box.
        if (const GUILDUSER_DATA* member = game.FindGuildUser(selection)) {
            SetNameParam(member->name);
            m_pExpelBox = std::make_unique<ModalMessageBox>(1, 255, GetMsg(kMsgExpel), 0);
        }
    } else if (name == "Message") {
        OpenMessageDialog();
    } else if (name == "AddOk" || name == "AddCancel") {
        // An applicant no longer in the list gets neither a chat line nor an answer.
        if (const GUILDJOINUSER_DATA* applicant = game.FindGuildJoinUser(selection)) {
            const bool accept = name == "AddOk";
            // Has to come before the chat line, which takes the name from this parameter.
            SetNameParam(applicant->name);
            AddSystemChatLine(accept ? kMsgAccepted : kMsgRefused, kChatJoin, kChatJoin);
            SendGuild_Op0D08(accept ? 1 : 0, selection);
        }
    } else if (name == "Party_Guild" || name == "FriendAdd_Guild" || name == "Whisper_Guild") {
        const GUILDUSER_DATA* member = game.FindGuildUser(selection);
        if (member == nullptr) {
            return;
        }
        // A bounded copy, because the stored name may fill its array and the senders take a
        // terminated string.
        const std::string memberName(member->name, strnlen(member->name, sizeof member->name));
        if (name == "Party_Guild") {
            SendParty_InviteByName(memberName.c_str());
        } else if (name == "FriendAdd_Guild") {
            SendFriend_Add(memberName.c_str());
        } else {
            CommunityWhisper(memberName.c_str());
        }
    }
}

// ---- The guild message dialog ----

void CSheetGuildWindow::ConfigureMessageEdit() {
    CIMEEdit& edit = g_Input.m_IMEEdit;
    edit.m_nMaxLength = kMessageLimit;
    edit.m_nWidthLimit = kMessageWrap;
    edit.m_bMultiLine = 1;
    edit.m_bNoScrolling = 1;
    edit.m_bCompositionWindow = 0;
}

// Needs the guild's record, and does nothing without one. For position 1 it loads the notice into
// the edit and starts text input; for anyone else it only shows the dialog, and DrawMessageDialog
// supplies the text.
void CSheetGuildWindow::OpenMessageDialog() {
    const GUILD_DATA2* guild = OwnGuildRecord();
    if (guild == nullptr) {
        return;
    }
    // Frees the shared edit from an open name or memo field, whose typed text is dropped.
    CloseField(false);
    m_bMessageDialog = 1;
    if (g_GameData.m_GuildPosition != 1) {
        return;
    }
    g_bChatInputActive = 0;
    g_bTextInputActive = 1;
    CIMEEdit& edit = g_Input.m_IMEEdit;
    // Empties the edit before the limits are set and the notice goes in, so nothing from an
    // earlier field remains.
    edit.Reset();
    edit.m_nMaxLength = kMessageLimit;
    edit.m_nWidthLimit = kMessageWrapOnOpen;
    edit.m_bMultiLine = 1;
    plat::Ime().StartTextInput(MainWindowHandle());
    // The search stops at the end of the array, so a notice without a terminator is taken at full
    // length.
    const size_t units = std::find(std::begin(guild->notice), std::end(guild->notice), u'\0') -
                         std::begin(guild->notice);
    edit.SetText(std::u16string_view(guild->notice, units));
}

// A single or double quote anywhere stops the message from being sent. The chat line is added once
// for each: don't gives one line, and a word in double quotes gives two.
void CSheetGuildWindow::SendGuildMessage() {
    const std::u16string text = g_Input.m_IMEEdit.GetText();
    const auto quotes =
        std::count_if(text.begin(), text.end(), [](char16_t c) { return c == u'"' || c == u'\''; });
    for (long i = 0; i < quotes; ++i) {
        AddSystemChatLine(kMsgQuote, kChatRefusal, kChatRefusal);
    }
    if (quotes == 0) {
        // The text is converted only once it has passed the quote test.
        const GuildMessageField field = GuildMessageBytes(text);
        SendGuild_Op0D20(field.bytes.data(), field.last);
    }
}

// Returns 1 whether or not a button was pressed, so the dialog holds the input for as long as it
// is open.
int CSheetGuildWindow::UpdateMessageDialog() {
    const int32_t ox = m_nX + kDialogX, oy = m_nY + kDialogY;
    if (g_GameData.m_GuildPosition == 1) {
        // Buttons are placed from the dialog's origin: this one, at 45, 115, lies at 205, 255
        // inside the window.
        if (m_MessageButtons[2].Update(ox, oy) != 0) {
            // Stops the typing first; the text stays in the edit for the send that follows. The
            // dialog then closes even if a quote held the message back.
            EndMessageEntry();
            SendGuildMessage();
            m_bMessageDialog = 0;
        } else if (m_MessageButtons[1].Update(ox, oy) != 0) {
            EndMessageEntry();
            m_bMessageDialog = 0;
        }
    } else if (m_MessageButtons[0].Update(ox, oy) != 0) {
        m_bMessageDialog = 0;
    }
    return 1;
}

// Position 1 sees the edit as it is being typed. Everyone else sees the stored notice, drawn
// through the same edit so that it wraps alike.
void CSheetGuildWindow::DrawMessageDialog() {
    const int32_t ox = m_nX + kDialogX, oy = m_nY + kDialogY;
    m_MessageImages.Draw(ox, oy);
    CRenderDevice& device = CRenderDevice::Get();
    if (g_GameData.m_GuildPosition == 1) {
        ConfigureMessageEdit();
        m_MessageButtons[2].DrawAt(ox, oy);
        m_MessageButtons[1].DrawAt(ox, oy);
        device.DrawEditText(m_nX + kEditX, m_nY + kEditY);
        return;
    }
    // Drawn before the record is looked up, so a reader can still close the dialog if the record
    // has gone.
    m_MessageButtons[0].DrawAt(ox, oy);
    const GUILD_DATA2* guild = OwnGuildRecord();
    if (guild == nullptr) {
        return;
    }
    ConfigureMessageEdit();
    const size_t units = std::find(std::begin(guild->notice), std::end(guild->notice), u'\0') -
                         std::begin(guild->notice);
    // Loaded again on each draw, so the reader sees the notice as the record holds it now. The
    // limits are set just before, so they already apply to this text.
    g_Input.m_IMEEdit.SetText(std::u16string_view(guild->notice, units));
    // Comes before the text is drawn, so that a notice meant only for reading shows no caret.
    device.HoldCaretHidden();
    device.DrawEditText(m_nX + kEditX, m_nY + kEditY);
}
