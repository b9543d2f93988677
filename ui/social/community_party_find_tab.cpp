// The community window's party-find tab: the players the server last listed as seeking a party,
// with their level difference to the player, a refresh button, column sorts and a menu. The
// selection is a position in the list, forgotten by a refresh and by every menu action.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/input/input.h"
#include "net/requests/chat_social_requests.h"
#include "net/requests/party_guild_requests.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/view/ui_menu.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/community_window.h"

namespace {

constexpr int32_t kCaptionRefresh = 12018;
// PartyFindMenuAction compares the chosen item's name with these same strings, so a name changed
// here must be changed there too.
constexpr CommunityMenuItem kItems[3] = {
    {"Party_Party", 13304, "ComunityIcon_party.tga"},
    {"FriendAdd_Party", 13305, "ComunityIcon_friendapplication.tga"},
    {"Whisper_Party", 13306, "ComunityIcon_whisper.tga"}};

// The order is the sort order: button i asks SortFindParty for key i + 1, so the name column at
// index 1 sorts by key 2.
constexpr CommunityColumnSpec kColumns[4] = {
    {"Comunity/button/guild_sort_lv", 36, 25, 32},
    {"Comunity/button/guild_sort_name", 62, 121, 128},
    {"Comunity/button/guild_sort_job", 184, 61, 64},
    {"Comunity/button/party_find_sort_level", 247, 66, 128}};

// The name may fill its whole array without a terminating zero, so the length is bounded by the
// array's size.
std::string NameOf(const FINDPARTY_DATA& entry) {
    return std::string(entry.name, strnlen(entry.name, sizeof entry.name));
}

}  // namespace

void CSheetGuildWindow::BuildPartyFindTab() {
    BuildBackground("Comunity/party_find");
    BuildScrollBar(m_ScrollBars[0]);
    for (int i = 0; i < 4; ++i) {
        CreateCommunityColumn(m_Columns[i], m_nX, m_nY, kColumns[i]);
    }
    m_RefreshButton.CreateDesign(22, m_Layout.refreshX, m_Layout.refreshY, 123,
                                 GetMsg(kCaptionRefresh), 0);
    // This first pass gives the scroll bar its range before anything is drawn. The press that
    // chose the tab cannot also pick a row, as the strip ends at x 25 and the rows start at x 37.
    UpdatePartyFindTab();
}

// ReleaseResources calls this whichever tab is open, so it also runs when this tab was never
// built.
void CSheetGuildWindow::ReleasePartyFindTab() {
    ReleaseScrollBarTextures(m_ScrollBars[0]);
    for (int i = 0; i < 4; ++i) {
        m_Columns[i].ReleaseTextures();
    }
    m_RefreshButton.ReleaseTextures();
}

// Returns 1 when the input is used up, which ends the window's update for this frame.
int CSheetGuildWindow::UpdatePartyFindTab() {
    CGameData& game = g_GameData;
    m_RefreshButton.m_bEnabled = 1;
    const bool left = FreshLeftPress();
    // Down now and up in the previous frame, so a held button counts once.
    const bool right = g_Input.m_nRButton == kButtonPressed && g_Input.m_nPrevRButton == kButtonUp;
    if (left || right) {
        int32_t hit = -1;
        ForEachCommunityRow(game.m_FindParty, m_ScrollBars[0].m_fPosition,
                            [&](const FINDPARTY_DATA&, int32_t index, int32_t, int32_t r) {
                                // The walk cannot be stopped from inside the visitor, so the first
                                // hit is kept. The index counts missing entries too: in a list of
                                // A, missing, B the second row stores 2.
                                if (hit < 0 && MouseOnRow(r)) {
                                    hit = index;
                                }
                            });
        if (hit >= 0) {
            PlayInterfaceSound(kSoundIdButton);
            m_SelectedPartyFind = hit;
            // The row is selected before the menu opens, because the menu action later works on
            // the selection.
            if (right) {
                OpenMenu(kMenuPartyFind);
                return 0;
            }
        }
    }
    if (RunScrollBar(m_ScrollBars[0], game.m_FindParty.Size()) != 0) {
        return 1;
    }
    for (int i = 0; i < 4; ++i) {
        if (m_Columns[i].Update(m_nX, m_nY) != 0) {
            game.SortFindParty(static_cast<uint32_t>(i + 1));
            return 1;
        }
    }
    if (m_RefreshButton.Update(m_nX, m_nY) != 0) {
        SendFriend_Op220C();
        // A position in the old list could mean another player in the refreshed one.
        m_SelectedPartyFind = -1;
        return 1;
    }
    return 0;
}

// Update asks this on a fresh press, so that a press on one of these buttons does not start
// dragging the window.
int CSheetGuildWindow::HitTestPartyFindTab() const {
    for (const CButton& column : m_Columns) {
        if (column.HitTest(0) != 0) {
            return 1;
        }
    }
    return m_RefreshButton.HitTest(0) != 0 ? 1 : 0;
}

void CSheetGuildWindow::DrawPartyFindTab() {
    const auto ownLevel = static_cast<int32_t>(g_GameData.m_Level);
    char text[16];
    ForEachCommunityRow(g_GameData.m_FindParty, m_ScrollBars[0].m_fPosition,
                        [&](const FINDPARTY_DATA& e, int32_t index, int32_t, int32_t r) {
                            uint8_t rgb[3];
                            // This fills rgb, which has no value before, and puts the highlight
                            // beneath the texts, so it comes before the printing.
                            DrawRowHighlight(r, index == m_SelectedPartyFind, rgb);
                            std::snprintf(text, sizeof text, "%2d", e.level);
                            PrintRow(40, r, rgb, text);
                            PrintRow(67, r, rgb, NameOf(e).c_str());
                            PrintRow(189, r, rgb, GetJobText(e.job).c_str());
                            // The difference has no sign: levels 40 and 45 give 5 whichever of the
                            // two is the player's.
                            std::snprintf(text, sizeof text, "%2d", std::abs(ownLevel - e.level));
                            PrintRow(269, r, rgb, text);
                        });
    m_ScrollBars[0].Draw(m_nX, m_nY);
    m_RefreshButton.DrawAt(m_nX, m_nY);
    for (int i = 0; i < 4; ++i) {
        m_Columns[i].DrawAt(m_nX, m_nY);
    }
}

void CSheetGuildWindow::CreatePartyFindMenu() {
    m_pMenus[kMenuPartyFind] = CreateMenu("PartyFindMenu", kItems);
}

// Null without a selection, when the list has become shorter than the position, or when the entry
// there is missing. The entry still belongs to the list.
const FINDPARTY_DATA* CSheetGuildWindow::SelectedPartyFindEntry() const {
    const CVector<FINDPARTY_DATA>& list = g_GameData.m_FindParty;
    if (m_SelectedPartyFind < 0 || static_cast<size_t>(m_SelectedPartyFind) >= list.Size()) {
        return nullptr;
    }
    int32_t index = 0;
    for (const FINDPARTY_DATA* entry : list) {
        if (index++ == m_SelectedPartyFind) {
            return entry;
        }
    }
    return nullptr;
}

void CSheetGuildWindow::PartyFindMenuAction(const std::string& name) {
    // OnMenuItem offers the names of all the window's menus here. Foreign names must leave before
    // the end of the method, where the selection is dropped.
    if (name != "Party_Party" && name != "FriendAdd_Party" && name != "Whisper_Party") {
        return;
    }
    const FINDPARTY_DATA* entry = SelectedPartyFindEntry();
    if (entry == nullptr) {
        return;
    }
    // A terminated copy, which stays valid even if the list entry goes away.
    const std::string entryName = NameOf(*entry);
    if (name == "Party_Party") {
        SendParty_InviteByName(entryName.c_str());
    } else if (name == "FriendAdd_Party") {
        SendFriend_Add(entryName.c_str());
    } else {
        CommunityWhisper(entryName.c_str());
    }
    m_SelectedPartyFind = -1;
}
