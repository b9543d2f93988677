/*
 * Lets the player pick a login server entry and carries the connection over to the chosen game
 * server. Each Update moves the scroll bar, then reads mouse, arrow keys and buttons, and hands
 * over to Connect, which stays inside the call until the exchange has succeeded or failed. Two
 * indices run side by side: a row is a place in the shown list, a server is an index into
 * g_pNetWork->m_ServerList, and ServerOfRow turns the first into the second. Render draws from the
 * scroll position and selection that Update left behind.
 */
#include "ui/lobby/select_server.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/input/input.h"
#include "app/program/program_state.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "net/cipher/packet_cipher.h"
#include "net/login_session.h"
#include "net/requests/login_requests.h"
#include "net/server_connection.h"
#include "platform/core/clock.h"
#include "platform/core/ini_file.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "tables/text/system_message.h"
#include "ui/lobby/lobby_wait.h"

namespace {

constexpr int kKeyEnter = 0x1C;
constexpr int kKeyPadEnter = 0x9C;
constexpr int kKeyUp = 0xC8;
constexpr int kKeyDown = 0xD0;

// Positions are relative to the list's origin. A row takes clicks from its top to 20 pixels below,
// both ends included, so with the row height of 23 two pixels between neighbouring rows hit
// nothing.
constexpr int32_t kListWidth = 312;
constexpr int32_t kListWheelHeight = 280;
constexpr int32_t kRowTextX = 31;
constexpr int32_t kRowTop = 119;
constexpr int32_t kRowTextY = 124;
constexpr int32_t kStatusX = 225;
constexpr int32_t kMarkX = 27;
constexpr int32_t kAreaLeft = 28;
constexpr int32_t kAreaRight = 300;
constexpr int32_t kAreaHeight = 20;

// Marks that no answer has come yet. Connect stores it before waiting and goes on when
// m_ReplyState holds anything else, so it must stay distinct from the real answers.
constexpr int32_t kStateAwaitingServer = 240;

constexpr uint8_t kStatusOpen = 0;
constexpr uint8_t kStatusLocked = 1;
constexpr uint8_t kStatusClosed = 2;

constexpr plat::gfx::Color kRed = 0xFFF3A0A0;
constexpr plat::gfx::Color kYellow = 0xFFF3DEA0;
constexpr plat::gfx::Color kGreen = 0xFFA8F3A0;
constexpr plat::gfx::Color kBlue = 0xFFA0CFF3;
constexpr plat::gfx::Color kWhite = 0xFFFFFFFF;

constexpr int32_t kMsgConnect = 12004;
constexpr int32_t kMsgExit = 12005;
constexpr int32_t kMsgNotOpen = 10079;
constexpr int32_t kMsgNoServerAnswer = 10072;
constexpr int32_t kMsgGameServerUnreachable = 10076;
constexpr int32_t kMsgQuitWhileEntering = 10077;
constexpr int32_t kMsgNoGameServerAnswer = 10078;
constexpr int32_t kMsgBusy = 10080;
constexpr int32_t kMsgNormal = 10081;
constexpr int32_t kMsgLight = 10082;

constexpr int kGerman = 1;

// The refusals of the login server's answer and their messages.
int32_t RefusalMessage(int32_t state) {
    // Zero means the state is not a refusal, and Connect then goes on to the game server. A new
    // refusal code therefore has to be listed here, or it is taken for approval.
    switch (state) {
        case 252:
            return 10096;
        case 253:
            return 10073;
        case 254:
            return 10074;
        case 255:
            return 10075;
        default:
            return 0;
    }
}

// A missing handler counts as an empty list, so loops bounded by this count do not touch
// g_pNetWork when it is null.
int32_t ServerCount() {
    return g_pNetWork != nullptr ? static_cast<int32_t>(g_pNetWork->m_ServerList.size()) : 0;
}

}  // namespace

// The list keeps a fixed offset from the middle of the screen: a width of 1024 gives 512 - 169 =
// 343.
int32_t CSelectServer::OriginX() {
    return g_nScreenWidth / 2 - 169;
}

// Measured from the bottom edge, so a taller screen moves the list down: a height of 768 gives
// 215.
int32_t CSelectServer::OriginY() {
    return g_nScreenHeight - 553;
}

// The sound position is kept as a pointer, so later sounds play where the owner's point is at that
// moment.
CSelectServer::CSelectServer(const plat::math::Vec3* soundAt) : m_pSoundAt(soundAt) {
    const int32_t x0 = OriginX(), y0 = OriginY();
    m_Frame.Add("Serverselect/bg", 0, 0, 0);
    m_Frame.Add("Serverselect/text/MainTitle", 42, 31, 1);
    m_Frame.Add("Serverselect/text/01", 50, 75, 1);
    m_Frame.Add("Serverselect/text/02", 202, 75, 1);
    m_Mark.Load("data/interface", "Serverselect/Mark.tga", 512, 32);
    m_Connect.CreateDesign(31, 60, 429, 97, GetMsg(kMsgConnect), 2);
    m_Exit.CreateDesign(31, 175, 429, 97, GetMsg(kMsgExit), 2);
    m_ScrollBar.CreateVertical(x0, y0, 302.0f, 105.0f, 15.0f, 313.0f, 15.0f, 15.0f, 0.0f, 15.0f,
                               15.0f, 283.0f, StripScrollBarImages("Common/scrollbar3.tga"), 4.0f,
                               4.0f, 1);
    // One pass lays the scroll bar out. It takes no input: a key still held from the screen
    // before must not connect from inside the constructor.
    m_bTakeInput = false;
    Update();
    m_bTakeInput = true;
    m_nSelectedRow = -1;
    // Read after the layout pass: with m_nSortCount still zero, that pass could not take a sort
    // order.
    ReadSortList();
}

CSelectServer::~CSelectServer() {
    m_Frame.Clear();
    m_Mark.Release();
}

// Splits the comma-separated value into 1-based server numbers: "3,1,2" gives three entries.
// ApplySortRule decides later whether they fit the list that arrived.
void CSelectServer::ReadSortList() {
    const std::string value = plat::IniReadString("./SORT_LIST.INI", "LIST_SORT", "SORT", "");
    m_nSortCount = 0;
    size_t at = 0;
    while (at < value.size()) {
        // Empty items between commas do not count, as with strtok.
        const size_t comma = value.find(',', at);
        const size_t end = comma == std::string::npos ? value.size() : comma;
        if (end > at) {
            if (m_nSortCount < kSortCapacity) {
                // Text that is not a number becomes 0, which ApplySortRule turns down as below 1.
                m_SortList[m_nSortCount] = std::atoi(value.substr(at, end - at).c_str());
            }
            // Counts items beyond the array too, without storing them, so that ApplySortRule can
            // tell an overlong list from one that fits.
            ++m_nSortCount;
        }
        at = end + 1;
    }
}

// Takes the order as a whole or not at all: there must be one entry per server, fewer than
// kSortCapacity, each from 1 to count. With "3,1,2" three servers are sorted, while four keep
// their arrival order. Once set, m_bSortOn is not cleared here, and later calls return at once.
void CSelectServer::ApplySortRule(int32_t count) {
    if (m_bSortOn != 0 || m_nSortCount != count || m_nSortCount >= kSortCapacity) {
        return;
    }
    for (int32_t i = 0; i < m_nSortCount; ++i) {
        if (m_SortList[i] < 1 || m_SortList[i] > count) {
            return;
        }
    }
    m_bSortOn = 1;
}

int32_t CSelectServer::ServerOfRow(int32_t row) const {
    // The order once taken stays, but it covers only the servers it was made for: rows of
    // servers that arrived later keep their own place.
    if (m_bSortOn != 0 && row >= 0 && row < m_nSortCount && row < kSortCapacity &&
        m_SortList[row] - 1 < ServerCount()) {
        // Entries are 1-based and list indices 0-based: with "3,1,2" row 0 shows server 2 and row
        // 1 shows server 0.
        return m_SortList[row] - 1;
    }
    return row;
}

// Keeps both indices in step. The row serves the arrow keys and CONFIG.INI, the server serves
// Connect and the mark in Render. The caller makes sure the row is in range.
void CSelectServer::SelectRow(int32_t row) {
    m_nSelectedRow = row;
    m_nSelectedServer = ServerOfRow(row);
}

void CSelectServer::PlayClick() const {
    const plat::math::Vec3 at = m_pSoundAt != nullptr ? *m_pSoundAt : plat::math::Vec3{};
    g_SoundManager.PlaySoundById({at.x, at.y, at.z}, kSoundIdButton, CSoundManager::kRange2D, 0);
}

// Finds the row under the cursor with the same first row and row height as Render, so a click hits
// what is drawn. With y0 = 215 and the list scrolled to row 4, row 6 has its top at 215 + 119 + 23
// * 2 = 380 and takes y from 380 to 400. A press elsewhere leaves the selection alone.
void CSelectServer::TakeMousePress(int32_t count, int32_t x0, int32_t y0) {
    const int32_t x = g_Cursor.m_nX, y = g_Cursor.m_nY;
    const auto first = static_cast<int32_t>(m_fScroll);
    for (int32_t row = std::max(first, 0); row < count && row - first < kShownRows; ++row) {
        const int32_t top = y0 + kRowTop + m_nRowHeight * (row - first);
        if (x >= x0 + kAreaLeft && x <= x0 + kAreaRight && y >= top && y <= top + kAreaHeight) {
            PlayClick();
            SelectRow(row);
            return;
        }
    }
}

// With nothing selected either arrow picks row 0, which is valid because Update calls this only
// for a non-empty list. At both ends the selection stops instead of wrapping round.
void CSelectServer::TakeKeys(int32_t count) {
    if (IsKeyPressed(g_Input.m_pKeyboard, kKeyUp)) {
        if (m_nSelectedRow < 0) {
            SelectRow(0);
        } else if (m_nSelectedRow > 0) {
            SelectRow(m_nSelectedRow - 1);
        }
    }
    if (IsKeyPressed(g_Input.m_pKeyboard, kKeyDown)) {
        if (m_nSelectedRow < 0) {
            SelectRow(0);
        } else if (m_nSelectedRow + 1 < count) {
            SelectRow(m_nSelectedRow + 1);
        }
    }
}

int CSelectServer::Update() {
    if (g_pNetWork == nullptr) {
        return kSelectNoHandler;
    }
    const int32_t x0 = OriginX(), y0 = OriginY();
    const int32_t count = ServerCount();
    // Set on each pass, because the number of servers can change while the list is open; the bar's
    // position is read only after its own update.
    m_ScrollBar.SetRange(static_cast<float>(kShownRows), static_cast<float>(count));
    m_ScrollBar.SetWheelArea(x0, y0, kListWidth, kListWheelHeight, 120.0f, 0);
    m_ScrollBar.Update(x0, y0);
    m_fScroll = m_ScrollBar.m_fPosition;
    if (count > 0) {
        // The order is settled before any row below is turned into a server; otherwise a selection
        // made in this pass could point to a different server than the row then shows.
        ApplySortRule(count);
    }

    if (!m_bTakeInput) {
        return kSelectStay;
    }

    if (g_Input.m_nLButton == kButtonPressed) {
        if (g_Input.m_nRButton == kButtonUp) {
            const uint32_t now = plat::Milliseconds();
            // The unsigned difference stays right when the millisecond counter wraps. Both presses
            // must fall on the same pixel within 200 ms; the first has already selected its row,
            // so the second goes straight to Connect.
            const bool twice = now - m_dwLastPressTime < kDoubleClickMs &&
                               g_Cursor.m_nX == m_nLastPressX && g_Cursor.m_nY == m_nLastPressY;
            m_dwLastPressTime = now;
            m_nLastPressX = g_Cursor.m_nX;
            m_nLastPressY = g_Cursor.m_nY;
            if (twice) {
                return Connect();
            }
        }
        TakeMousePress(count, x0, y0);
    }

    // A row restored from CONFIG.INI further down enables the button only in the next pass.
    m_Connect.m_bEnabled = m_nSelectedServer != -1 ? 1 : 0;

    if (count > 0) {
        // The saved row is looked up only while nothing is selected, so it does not override the
        // player's choice.
        if (m_nSelectedRow < 0) {
            const std::string saved =
                plat::IniReadString(g_Settings.ConfigIniPath, "LOGIN", "SERVER", "", 260);
            if (!saved.empty()) {
                const int row = std::atoi(saved.c_str());
                // A saved row the present list lacks is ignored: 7 with five servers selects
                // nothing.
                if (row >= 0 && row < count) {
                    SelectRow(row);
                }
            }
        }
        TakeKeys(count);
    }

    const bool connectClicked = m_Connect.Update(x0, y0) != 0;
    // Enter acts while held, not just when it goes down. Connect checks the selection itself, so
    // the key does nothing harmful when no server is selected.
    if (connectClicked || IsKeyDown(g_Input.m_pKeyboard, kKeyEnter) ||
        IsKeyDown(g_Input.m_pKeyboard, kKeyPadEnter)) {
        return Connect();
    }
    if (m_Exit.Update(x0, y0) != 0) {
        // The bar's own position is reset too, since the next Update copies it back into
        // m_fScroll. List and selection are dropped together so that no index outlives the servers
        // it pointed to.
        m_fScroll = 0.0f;
        m_ScrollBar.m_fPosition = 0.0f;
        g_pNetWork->ClearServerList();
        m_nSelectedRow = -1;
        m_nSelectedServer = -1;
        return kSelectLeft;
    }
    return kSelectStay;
}

std::string& ConnectedServerName() {
    static std::string name;
    return name;
}

// Asks the login server for the selected server, then swaps connections and enters the game
// server. Failures before the login socket is closed return kSelectStay, so the player can choose
// again; later ones return kSelectGameServerLost, because the login connection is gone by then.
int CSelectServer::Connect() {
    CNetWork* net = g_pNetWork;
    if (net == nullptr || m_nSelectedServer < 0 || m_nSelectedServer >= ServerCount()) {
        return kSelectStay;
    }
    const SERVER_RECORD server = net->m_ServerList[static_cast<size_t>(m_nSelectedServer)];
    if (server.Status() != kStatusOpen) {
        ShowLobbyMessage(kMsgNotOpen);
        return kSelectStay;
    }
    // Stores the row, not the server index, as Update expects when it restores it. This happens
    // before the answer, so a refused choice is remembered as well.
    plat::IniWriteString(g_Settings.ConfigIniPath, "LOGIN", "SERVER",
                         std::to_string(m_nSelectedRow));

    SendServer_Select(server.Id());
    ConnectedServerName() = server.Name();
    g_GameData.m_ServerValues[0] = 0x0002000A;
    g_GameData.m_ServerValues[1] = 0x00030003;
    // Overwrites the previous answer, which would otherwise end the wait at once.
    net->m_ReplyState = kStateAwaitingServer;
    switch (WaitForLobbyReply([net] { return net->m_ReplyState != kStateAwaitingServer; })) {
        case LobbyWait::Quit:
            return kSelectStay;
        case LobbyWait::TimedOut:
            ShowLobbyMessage(kMsgNoServerAnswer);
            return kSelectStay;
        case LobbyWait::Done:
            break;
    }
    if (const int32_t refusal = RefusalMessage(net->m_ReplyState); refusal != 0) {
        ShowLobbyMessage(refusal);
        return kSelectStay;
    }

    // From here on there is no way back to the login server. The old socket is closed and the
    // cipher rekeyed before the new connection opens.
    CloseServerSocket();
    PacketCipher_Rekey();
    const uint8_t* a = net->m_GameServerAddr;
    char address[16];
    std::snprintf(address, sizeof address, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    if (ConnectServer(address, kGameServerPort) != 0) {
        ShowLobbyMessage(kMsgGameServerUnreachable);
        return kSelectGameServerLost;
    }
    // This wait uses zero as its "no answer yet" value, and any other value counts as entry.
    net->m_ReplyState = 0;
    EnterGameServer(net->m_CurrentId, net->m_SessionValue);
    switch (WaitForLobbyReply([net] { return net->m_ReplyState != 0; })) {
        case LobbyWait::Quit:
            ShowLobbyMessage(kMsgQuitWhileEntering);
            return kSelectGameServerLost;
        case LobbyWait::TimedOut:
            ShowLobbyMessage(kMsgNoGameServerAnswer);
            return kSelectGameServerLost;
        case LobbyWait::Done:
            break;
    }
    // Set only after the game server has answered, so a failed attempt leaves these globals as
    // they were. The value is the index into m_ServerList, not the row.
    net->m_ChosenServer = static_cast<uint32_t>(m_nSelectedServer);
    g_bGameServer = 1;
    // The game scene plays from the first entry into the world on.
    InGameTransition = 1;
    const plat::math::Vec3 at = m_pSoundAt != nullptr ? *m_pSoundAt : plat::math::Vec3{};
    g_SoundManager.PlaySound({at.x, at.y, at.z}, "ui_login001.wav", CSoundManager::kRange2D);
    return kSelectAccepted;
}

// Closed and locked servers get a fixed word, an open one its load, and an unknown status draws
// nothing.
void CSelectServer::DrawStatus(const SERVER_RECORD& server, int32_t x, int32_t y) const {
    CRenderDevice& rd = CRenderDevice::Get();
    switch (server.Status()) {
        case kStatusClosed:
            rd.DrawString(x, y, kRed, "Closed");
            return;
        case kStatusLocked:
            rd.DrawString(x, y, kRed, "Lock");
            return;
        case kStatusOpen:
            break;
        default:
            return;
    }
    const int32_t players = server.Players();
    const int32_t capacity = server.Capacity();
    // The limits are cut to whole players and must be exceeded: with a capacity of 1000, 851
    // players show "Full", 451 busy, 301 normal and 300 light. "Full" is only a label, since
    // Connect looks at the status alone.
    if (players > static_cast<int32_t>(capacity * 0.85)) {
        rd.DrawString(x, y, kRed, "Full");
        return;
    }
    int32_t message = kMsgLight;
    plat::gfx::Color color = kBlue;
    if (players > static_cast<int32_t>(capacity * 0.45)) {
        message = kMsgBusy;
        color = kYellow;
    } else if (players > static_cast<int32_t>(capacity * 0.3)) {
        message = kMsgNormal;
        color = kGreen;
    }
    const std::string text = LobbyText(message);
    if (g_Settings.LOGIN.LANGUAGE == kGerman) {
        rd.DrawTextCentered(x, y, 78, 15, color, "%s", text.c_str());
    } else {
        rd.DrawString(x, y, color, text.c_str());
    }
}

void CSelectServer::Render() {
    CRenderDevice& rd = CRenderDevice::Get();
    const int32_t x0 = OriginX(), y0 = OriginY();
    rd.SetRenderStates2D();
    m_Frame.Draw(x0, y0);
    const int32_t count = ServerCount();
    const auto first = static_cast<int32_t>(m_fScroll);
    for (int32_t row = std::max(first, 0); row < count && row - first < kShownRows; ++row) {
        // The printed number is the row's place, while the record comes through the sort order.
        // The access is valid because a count above zero implies a handler.
        const int32_t s = ServerOfRow(row);
        const SERVER_RECORD& server = g_pNetWork->m_ServerList[static_cast<size_t>(s)];
        const int32_t o = row - first;
        const int32_t y = y0 + kRowTextY + m_nRowHeight * o;
        DrawStatus(server, x0 + kStatusX, y);
        // The name field holds at most 32 bytes; one without a terminator ends there.
        rd.DrawTextColor(x0 + kRowTextX, y, kWhite, "%d.%s", row + 1, server.Name().c_str());
        // Compared by server rather than by row, so the mark stays with the chosen server even if
        // the order changes.
        if (s == m_nSelectedServer) {
            m_Mark.Draw(x0 + kMarkX, y0 + kRowTop + m_nRowHeight * o);
        }
    }
    m_ScrollBar.Draw(x0, y0);
    m_Connect.DrawAt(x0, y0);
    m_Exit.DrawAt(x0, y0);
}
