// The community window's friend and block tabs, two twins over the game state's friend and
// block lists: the name field with its add button, the memo icons with their tooltips and the
// memo field, the column sorts, the selection and the two menus. Both fields use the one shared
// edit, so at most one is open.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "net/requests/chat_social_requests.h"
#include "net/requests/party_guild_requests.h"
#include "platform/ime/ime.h"
#include "platform/input/key_press_latch.h"
#include "platform/window/main_window_handle.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/view/ui_menu.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/community_window.h"

namespace {

// The name field's hit box, relative to the window.
constexpr int32_t kNameLeft = 62, kNameRight = 224, kNameTop = 46, kNameBottom = 65;
// kEditWidth is the width limit given to the shared edit for both fields; kNameClip applies only
// to the name as drawn while its field is closed.
constexpr int32_t kNameClip = 160, kEditWidth = 1500;
// These limits go to the edit while a field is drawn. CloseField cuts the text a second time, by
// the kNameUnits and kMemoUnits sizes.
constexpr int32_t kNameLimit = 20, kMemoLimit = 50;
constexpr int32_t kMemoFieldWidth = 309, kMemoFieldHeight = 19;
constexpr int32_t kMsgFriendAdded = 451, kMsgFriendDelete = 452, kMsgBlockRelease = 453;
constexpr int32_t kChatFriend = 5;
constexpr int32_t kCaptionFriendAdd = 12012, kCaptionBlockAdd = 12011;

constexpr CommunityColumnSpec kColumns[5] = {{"Comunity/button/guild_sort_no", 36, 25, 32},
                                             {"Comunity/button/guild_sort_name", 62, 121, 128},
                                             {"Comunity/button/guild_sort_job", 184, 61, 64},
                                             {"Comunity/button/friend_sort_memo", 247, 27, 32},
                                             {"Comunity/button/guild_sort_on", 276, 37, 64}};
// The sort key of each column per tab: 0 no sort, kNotBuilt not on that tab.
constexpr uint32_t kNotBuilt = 99;
// The keys follow the argument of SortFriends, not the column index. The number column has key 0:
// it takes a press but sorts nothing.
constexpr uint32_t kFriendKeys[5] = {0, 1, 2, 3, 4};
// SortBlocks numbers its keys separately, so the memo column is 2 here but 3 for friends. The job
// and on/off columns are not on the block tab.
constexpr uint32_t kBlockKeys[5] = {0, 1, kNotBuilt, 2, kNotBuilt};
// The first string of each item is the name ListMenuAction compares against, so the two must
// change together.
constexpr CommunityMenuItem kFriendItems[3] = {
    {"Party_Friend", 13304, "ComunityIcon_party.tga"},
    {"FriendDel", 13307, "ComunityIcon_frienddelet.tga"},
    {"Whisper_Friend", 13306, "ComunityIcon_whisper.tga"}};
constexpr CommunityMenuItem kBlockItems[2] = {{"BlockFree", 13308, "ComunityIcon_unblock.tga"},
                                              {"Whisper_Block", 13306, "ComunityIcon_whisper.tga"}};

// Counts the units before the terminator. With no terminator it returns the capacity, so a
// completely filled array is not read past its end.
size_t Units(const char16_t* text, size_t capacity) {
    return static_cast<size_t>(std::find(text, text + capacity, u'\0') - text);
}

// The length is bounded by the array size, because a name that fills its array may have no
// terminator.
std::string NameOf(const char* name, size_t capacity) {
    return std::string(name, strnlen(name, capacity));
}

// The name as the add requests carry it: ANSI, at most 20 bytes and the terminator.
std::string AnsiName(const std::u16string& name) {
    // The buffer starts zeroed and its last byte is set again after the conversion, so the string
    // ends inside the 21 bytes even if the converter fills them all.
    char ansi[21] = {};
    WideToAnsi(ansi, sizeof ansi, name.c_str());
    ansi[20] = '\0';
    return ansi;
}

// Called from DrawListTab on each draw with a field open. The guild message dialog sets the same
// edit to multi-line with other limits, so the settings cannot be assumed to last.
void ConfigureFieldEdit(int32_t limit) {
    CIMEEdit& edit = g_Input.m_IMEEdit;
    edit.m_nMaxLength = limit;
    edit.m_nWidthLimit = kEditWidth;
    edit.m_bMultiLine = 0;
    edit.m_bNoScrolling = 1;
    edit.m_bCompositionWindow = 0;
}

}  // namespace

// ---- Build and release ----

void CSheetGuildWindow::BuildFriendTab() {
    BuildListTab(false);
}

void CSheetGuildWindow::BuildBlockTab() {
    BuildListTab(true);
}

// The final UpdateListTab runs one input pass straight away, which sets the add button's enabled
// state before the tab is first drawn.
void CSheetGuildWindow::BuildListTab(bool block) {
    BuildBackground(block ? "Comunity/friend_cut" : "Comunity/friend");
    BuildScrollBar(m_ScrollBars[0]);
    for (int i = 0; i < 5; ++i) {
        // On the block tab, indices 2 and 4 are skipped. Every other loop that updates or draws
        // columns must skip the same ones.
        if (!block || kBlockKeys[i] != kNotBuilt) {
            CreateCommunityColumn(m_Columns[i], m_nX, m_nY, kColumns[i]);
        }
    }
    CButton& add = block ? m_BlockAdd : m_FriendAdd;
    add.CreateDesign(22, m_Layout.addX, m_Layout.addY, 76,
                     GetMsg(block ? kCaptionBlockAdd : kCaptionFriendAdd), 0);
    UpdateListTab(block);
}

// Releases the controls of both tabs, so the caller need not know which of the two was built.
void CSheetGuildWindow::ReleaseListTab() {
    ReleaseScrollBarTextures(m_ScrollBars[0]);
    m_FriendAdd.ReleaseTextures();
    m_BlockAdd.ReleaseTextures();
    for (CButton& button : m_Columns)
        button.ReleaseTextures();
}

// ---- The two fields ----

void CSheetGuildWindow::CloseField(bool keepText) {
    if (m_nField == kNoField) {
        return;
    }
    // Remembered before the reset, because the copy below still has to know which field was open.
    const int32_t field = m_nField;
    m_nField = kNoField;
    g_bTextInputActive = 0;
    plat::IIme& ime = plat::Ime();
    // The composition is cancelled before text input stops and before the text is read.
    ime.CancelComposition(MainWindowHandle());
    ime.StopTextInput(MainWindowHandle());
    if (keepText) {
        const std::u16string& typed = g_Input.m_IMEEdit.GetText();
        // One unit less than the full size leaves room for a terminator. A shorter text is kept
        // whole, since substr stops at its end.
        const size_t units = field == kNameField ? kNameUnits - 1 : kMemoUnits - 1;
        (field == kNameField ? m_NameText : m_MemoText) = typed.substr(0, units);
    }
}

// Closes any open field first and drops its text, so moving from an open memo to the name field
// sends no memo. Opening also clears the stored string: pressing on a name already entered starts
// it afresh.
void CSheetGuildWindow::OpenField(int32_t field) {
    CloseField(false);
    // The chat line and the fields must not both take typing, so chat input goes off before text
    // input goes on.
    g_bChatInputActive = 0;
    g_bTextInputActive = 1;
    (field == kNameField ? m_NameText : m_MemoText).clear();
    m_nField = field;
    plat::Ime().StartTextInput(MainWindowHandle());
    g_Input.m_IMEEdit.Reset();
}

// Only stores the name. The request goes out later, from the add button in UpdateListTab.
void CSheetGuildWindow::CommitName() {
    if (m_nField == kNameField) {
        CloseField(true);
    }
}

// Sends to the selected entry, so the selection must not change while the memo is open.
// UpdateListTab sees to that: a left press commits before it tests the rows, and right presses are
// ignored until the memo closes.
void CSheetGuildWindow::CommitMemo(bool block) {
    if (m_nField != kMemoField) {
        return;
    }
    // Must come before the sends, because this call is what fills m_MemoText.
    CloseField(true);
    // The senders refuse an empty memo: a memo cannot be cleared from here.
    if (block) {
        SendBlock_SetMemo(m_SelectedBlock, m_MemoText.c_str());
    } else {
        SendFriend_SetMemo(m_SelectedFriend, m_MemoText.c_str());
    }
}

bool CSheetGuildWindow::MouseOnNameField() const {
    // Both edges count as inside. With the window at 100, 200 the field takes x from 162 to 324
    // and y from 246 to 265.
    const int32_t mx = MouseX() - m_nX, my = MouseY() - m_nY;
    return mx >= kNameLeft && mx <= kNameRight && my >= kNameTop && my <= kNameBottom;
}

// ---- Input ----

int CSheetGuildWindow::UpdateListTab(bool block) {
    const int32_t x = m_nX, y = m_nY;
    CGameData& game = g_GameData;
    const SKeyboardDevice* keyboard = g_Input.m_pKeyboard;
    // With a Korean input language Enter commits at once. With any other it is passed over here
    // while the edit still reports content.
    if (keyboard != nullptr && IsKeyPressed(keyboard, kKeyEnter) &&
        (plat::Ime().InputLanguageIsKorean() || !g_Input.m_IMEEdit.HasContent())) {
        // The key's latch is taken, so the chat line does not see this press as well.
        (void)plat::KeyPressedSinceLastQuery(kKeyEnter);
        if (m_nField == kNameField) {
            CommitName();
            return 1;
        }
        if (m_nField == kMemoField) {
            CommitMemo(block);
            return 1;
        }
    }
    // A reference, so the assignments in the row tests below write straight to the tab's own
    // selection.
    uint32_t& selected = block ? m_SelectedBlock : m_SelectedFriend;
    // Read before RunScrollBar, so presses are tested against the rows at the position they were
    // last drawn with.
    const float position = m_ScrollBars[0].m_fPosition;
    // visit(id, r) for each shown row of the tab's list.
    const auto forRows = [&](const auto& visit) {
        if (block) {
            ForEachCommunityRow(
                game.m_Blocks, position,
                [&](const BLOCK_DATA& e, int32_t, int32_t, int32_t r) { visit(e.id, r); });
        } else {
            ForEachCommunityRow(
                game.m_Friends, position,
                [&](const FRIEND_DATA& e, int32_t, int32_t, int32_t r) { visit(e.id, r); });
        }
    };
    if (FreshLeftPress()) {
        // Taken before the commits below reset m_nField. A press that closes the memo then does
        // nothing else to the rows, so it cannot also change the selection or reopen a memo.
        const bool memoWasOpen = m_nField == kMemoField;
        if (!MouseOnNameField()) {
            // Both commits can be called in turn, because each checks m_nField and at most one
            // field is open.
            CommitName();
            CommitMemo(block);
        } else {
            OpenField(kNameField);
        }
        if (!memoWasOpen) {
            const int32_t mx = MouseX(), my = MouseY();
            bool done = false;
            forRows([&](uint32_t id, int32_t r) {
                if (done) {
                    return;
                }
                // There is no return after this hit, so the memo icon of the same row is still
                // tested. One press on the icon can both select the row and open its memo.
                if (MouseOnRow(r)) {
                    done = true;
                    PlayInterfaceSound(kSoundIdButton);
                    // The player's own entry gives the sound but cannot be selected.
                    if (id != game.m_CharId) {
                        selected = id;
                    }
                }
                const int32_t iconX = x + kMemoIconX, iconY = y + r + kMemoIconTop;
                if (mx >= iconX && mx <= iconX + kMemoIconSize && my >= iconY &&
                    my <= iconY + kMemoIconSize) {
                    done = true;
                    if (id != game.m_CharId) {
                        selected = id;
                        OpenField(kMemoField);
                        // Puts the memo field's left edge 300 pixels left of the mouse, but not
                        // beyond the screen edge: a press at x 500 gives 200, one at x 120 gives
                        // 0.
                        m_nMemoX = std::max(mx - 300, 0);
                        m_nMemoY = my;
                    }
                }
            });
        }
    }
    // Reacts only on the pass where the button goes down. It waits while a memo is open, since a
    // new selection would send the memo to another entry.
    if (g_Input.m_nRButton == kButtonPressed && g_Input.m_nPrevRButton == kButtonUp &&
        m_nField != kMemoField) {
        bool done = false;
        forRows([&](uint32_t id, int32_t r) {
            if (done || !MouseOnRow(r)) {
                return;
            }
            done = true;
            PlayInterfaceSound(kSoundIdButton);
            if (id != game.m_CharId) {
                selected = id;
                OpenMenu(block ? kMenuBlock : kMenuFriend);
            }
        });
    }
    CButton& add = block ? m_BlockAdd : m_FriendAdd;
    // Looks at the stored name, not the text being typed. A press outside the field has already
    // committed the name earlier in this pass, so the button can be enabled and pressed with the
    // same click.
    add.m_bEnabled = m_NameText.empty() ? 0 : 1;
    if (RunScrollBar(m_ScrollBars[0], block ? game.m_Blocks.Size() : game.m_Friends.Size()) != 0) {
        return 1;
    }
    for (int i = 0; i < 5; ++i) {
        const uint32_t key = block ? kBlockKeys[i] : kFriendKeys[i];
        // The kNotBuilt test comes first, so a column the block tab did not create is never
        // updated.
        if (key == kNotBuilt || m_Columns[i].Update(x, y) == 0) {
            continue;
        }
        if (key != 0) {
            if (block) {
                game.SortBlocks(key);
            } else {
                game.SortFriends(key);
            }
        }
        return 1;
    }
    if (add.Update(x, y) != 0) {
        const std::string name = AnsiName(m_NameText);
        if (block) {
            SendBlock_Add(name.c_str());
        } else {
            // The whole parameter is cleared first, so a short name leaves no tail of a longer
            // one. The copy stops one unit early to keep a terminator.
            std::fill(std::begin(g_MsgParams.ParamP), std::end(g_MsgParams.ParamP), u'\0');
            std::copy_n(m_NameText.begin(),
                        std::min(m_NameText.size(), std::size(g_MsgParams.ParamP) - 1),
                        g_MsgParams.ParamP);
            // The parameter has to be filled before this line is added. It appears as the request
            // is sent, without waiting for an answer.
            AddSystemChatLine(kMsgFriendAdded, kChatFriend, kChatFriend);
            SendFriend_Add(name.c_str());
        }
        // An empty name disables the button on the next pass, so the same name is not sent twice.
        m_NameText.clear();
        return 1;
    }
    return 0;
}

// Counts the name field, the add button and the columns; the rows and the scroll bar are not
// tested here.
int CSheetGuildWindow::HitTestListTab() const {
    // The block tab tests the places of the columns it does not build as well.
    const CButton& add = m_nTab == kTabBlock ? m_BlockAdd : m_FriendAdd;
    const bool column = std::any_of(std::begin(m_Columns), std::end(m_Columns),
                                    [](const CButton& b) { return b.HitTest(0) != 0; });
    return MouseOnNameField() || add.HitTest(0) != 0 || column ? 1 : 0;
}

// ---- Drawing ----

void CSheetGuildWindow::DrawMemoTooltip(const std::u16string& memo) const {
    const auto n = static_cast<int32_t>(memo.size());
    const int32_t mx = MouseX(), my = MouseY();
    // Allows 6 pixels per unit. For 10 units and the mouse at x 200, the box starts at 140 and is
    // 63 wide, ending at 203; near the left edge it starts at 0.
    const int32_t boxX = std::max(mx - 6 * n, 0);
    DrawFrameBox(0, 13, boxX, my - 18, 6 * n + 3, 0xFFFFFFFF);
    CRenderDevice::Get().DrawStringRGBW(boxX + 5, my - 11, 255, 255, 255, memo.c_str());
}

// The row pass only notes which tooltip is wanted. The tooltip and the open memo field are drawn
// after it, so that rows further down do not cover them.
void CSheetGuildWindow::DrawListTab(bool block) {
    CRenderDevice& device = CRenderDevice::Get();
    CGameData& game = g_GameData;
    if (m_nField == kNameField) {
        ConfigureFieldEdit(kNameLimit);
        device.DrawEditText(m_nX + m_Layout.nameX, m_nY + m_Layout.nameY);
    } else {
        // The drawing call takes a writable pointer, so it gets a copy and m_NameText stays as it
        // was typed.
        std::u16string name = m_NameText;
        device.DrawTextClippedW(name.data(), m_nX + m_Layout.nameX, m_nY + m_Layout.nameY,
                                kNameClip);
    }
    const float position = m_ScrollBars[0].m_fPosition;
    std::u16string tooltip;
    // Draws the part both lists share. DrawRowHighlight fills rgb, which goes back to the caller
    // so that the friend list can print its job column in the same colour.
    const auto row = [&](uint32_t id, int32_t index, const char* name, const char16_t* memo,
                         size_t memoCapacity, int32_t r, uint8_t(&rgb)[3]) {
        DrawRowHighlight(r, id == (block ? m_SelectedBlock : m_SelectedFriend), rgb);
        char number[16];
        std::snprintf(number, sizeof number, "%2d", index + 1);
        PrintRow(40, r, rgb, number);
        PrintRow(67, r, rgb, name);
        const bool hasMemo = Units(memo, memoCapacity) > 0;
        // The icon image holds two states, one above the other: the upper half (0 to 0.5) for an
        // entry with a memo, the lower half (0.5 to 1) for one without.
        const float v = hasMemo ? 0.0f : 0.5f;
        const int32_t iconX = m_nX + kMemoIconX, iconY = m_nY + r + kMemoIconTop;
        m_MemoIcon.DrawRegion(static_cast<float>(iconX), static_cast<float>(iconY),
                              static_cast<float>(kMemoIconSize), static_cast<float>(kMemoIconSize),
                              0.0f, 1.0f, v, v + 0.5f, 0xFFFFFFFF);
        const int32_t mx = MouseX(), my = MouseY();
        // The same inclusive bounds as the press test in UpdateListTab, so the tooltip shows
        // exactly where a press would open the memo.
        if (hasMemo && m_nField != kMemoField && mx >= iconX && mx <= iconX + kMemoIconSize &&
            my >= iconY && my <= iconY + kMemoIconSize) {
            tooltip.assign(memo, Units(memo, memoCapacity));
        }
    };
    if (block) {
        ForEachCommunityRow(game.m_Blocks, position,
                            [&](const BLOCK_DATA& e, int32_t index, int32_t, int32_t r) {
                                uint8_t rgb[3];
                                // The temporary string from NameOf lives until the row call ends,
                                // which is as long as its pointer is used.
                                row(e.id, index, NameOf(e.name, sizeof e.name).c_str(), e.text,
                                    std::size(e.text), r, rgb);
                            });
    } else {
        ForEachCommunityRow(
            game.m_Friends, position, [&](const FRIEND_DATA& e, int32_t index, int32_t, int32_t r) {
                uint8_t rgb[3];
                row(e.id, index, NameOf(e.name, sizeof e.name).c_str(), e.text, std::size(e.text),
                    r, rgb);
                PrintRow(189, r, rgb, GetJobText(e.job).c_str());
                static constexpr uint8_t kOn[3] = {255, 255, 0}, kOff[3] = {255, 0, 0};
                // Only state 1 counts as on here, in yellow; any other value prints a red Off.
                PrintRow(284, r, e.state == 1 ? kOn : kOff, e.state == 1 ? "On" : "Off");
            });
    }
    if (!tooltip.empty()) {
        DrawMemoTooltip(tooltip);
    }
    if (m_nField == kMemoField) {
        const CSpriteImage& frame = g_FrameImages[0];
        // The frame starts 18 pixels above the pressed point. For a press at y 300 it covers 282
        // to 301, and the text below starts at 289.
        frame.DrawNineSlice(0xFFFFFFFF, m_nMemoX, m_nMemoY - 18, kMemoFieldWidth, kMemoFieldHeight,
                            0.0f, 0.125f, 0.875f, 1.0f, 0.0f, 0.125f, 0.875f, 1.0f);
        ConfigureFieldEdit(kMemoLimit);
        device.DrawEditText(m_nMemoX + 5, m_nMemoY - 11);
    }
    m_ScrollBars[0].Draw(m_nX, m_nY);
    (block ? m_BlockAdd : m_FriendAdd).DrawAt(m_nX, m_nY);
    for (int i = 0; i < 5; ++i) {
        if (!block || kBlockKeys[i] != kNotBuilt) {
            m_Columns[i].DrawAt(m_nX, m_nY);
        }
    }
}

// ---- Menus ----

void CSheetGuildWindow::CreateFriendMenu() {
    m_pMenus[kMenuFriend] = CreateMenu("FriendMenu", kFriendItems);
}

void CSheetGuildWindow::CreateBlockMenu() {
    m_pMenus[kMenuBlock] = CreateMenu("BlockMenu", kBlockItems);
}

// Finds the selected entry again by its id, because it may have left the list since the menu was
// opened; in that case nothing happens.
void CSheetGuildWindow::ListMenuAction(const std::string& name) {
    CGameData& game = g_GameData;
    const auto setNameParam = [](const char* entryName) {
        std::fill(std::begin(g_MsgParams.ParamP), std::end(g_MsgParams.ParamP), u'\0');
        CopyAnsiToWide(entryName, g_MsgParams.ParamP);
    };
    if (name == "Party_Friend" || name == "FriendDel" || name == "Whisper_Friend") {
        // An id of 0 stands for no selection and is not looked up.
        const FRIEND_DATA* entry =
            m_SelectedFriend != 0 ? game.FindFriend(m_SelectedFriend) : nullptr;
        if (entry == nullptr) {
            return;
        }
        const std::string entryName = NameOf(entry->name, sizeof entry->name);
        if (name == "Party_Friend") {
            SendParty_InviteByName(entryName.c_str());
        } else if (name == "FriendDel") {
            // Only asks for confirmation; no delete request is sent here. While a box is up the
            // name parameter is left alone, so the question keeps its name.
            if (!m_pFriendDeleteBox) {
                setNameParam(entryName.c_str());
                m_pFriendDeleteBox =
                    std::make_unique<ModalMessageBox>(1, 255, GetMsg(kMsgFriendDelete), 0);
            }
        } else {
            CommunityWhisper(entryName.c_str());
        }
    } else if (name == "BlockFree" || name == "Whisper_Block") {
        const BLOCK_DATA* entry = m_SelectedBlock != 0 ? game.FindBlock(m_SelectedBlock) : nullptr;
        if (entry == nullptr) {
            return;
        }
        const std::string entryName = NameOf(entry->name, sizeof entry->name);
        if (name == "Whisper_Block") {
            CommunityWhisper(entryName.c_str());
        } else if (!m_pBlockReleaseBox) {
            setNameParam(entryName.c_str());
            m_pBlockReleaseBox =
                std::make_unique<ModalMessageBox>(1, 255, GetMsg(kMsgBlockRelease), 0);
        }
    }
}
