#pragma once
// CSelectServer: the server list of the login screen. It shows the servers the login server
// sent (held by the handler object) with their state and load, lets the player pick one with
// the mouse or the arrow keys, remembers the choice in CONFIG.INI, asks the login server for
// the chosen server and, on a positive answer, moves the connection to that game server. The
// login screen owns it and calls Update and Render while its list mode is on.

#include <cstdint>
#include <string>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "platform/math/types.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/scroll_bar.h"

struct SERVER_RECORD;

// CSelectServer::Update results.
inline constexpr int kSelectNoHandler = -1;
inline constexpr int kSelectStay = 0;
inline constexpr int kSelectAccepted = 1;
inline constexpr int kSelectGameServerLost = 2;
inline constexpr int kSelectLeft = 3;

// The name of the game server the player chose last, kept after the selection (the game
// master's petition form shows it); empty before any choice.
std::string& ConnectedServerName();

class CSelectServer {
public:
    static constexpr int kShownRows = 13;
    static constexpr int kSortCapacity = 20;
    static constexpr uint32_t kDoubleClickMs = 200;
    static constexpr uint16_t kGameServerPort = 30810;

    // `soundAt` is where the list's sounds play (the owner's camera eye); it must outlive the
    // list.
    explicit CSelectServer(const plat::math::Vec3* soundAt = nullptr);
    virtual ~CSelectServer();
    CSelectServer(const CSelectServer&) = delete;
    CSelectServer& operator=(const CSelectServer&) = delete;

    int Update();
    int Connect();
    void Render();

    // The list's top-left corner on a screen of the current size.
    static int32_t OriginX();
    static int32_t OriginY();
    // The server shown in row r (an index into the handler's list), by the sort rule.
    int32_t ServerOfRow(int32_t row) const;

    CSpriteList m_Frame;
    CSpriteImage m_Mark;
    CButton m_Connect;
    int32_t m_nSelectedServer = -1;
    CButton m_Exit;
    CScrollBar m_ScrollBar;
    float m_fScroll = 0.0f;
    int32_t m_nRowHeight = 23;
    int32_t m_SortList[kSortCapacity] = {};
    int32_t m_nSortCount = 0;
    int32_t m_bSortOn = 0;
    int32_t m_nSelectedRow = -1;
    int32_t m_nLastPressX = 0, m_nLastPressY = 0;
    uint32_t m_dwLastPressTime = 0;

private:
    void ReadSortList();
    void ApplySortRule(int32_t count);
    void SelectRow(int32_t row);
    void TakeMousePress(int32_t count, int32_t x0, int32_t y0);
    void TakeKeys(int32_t count);
    void PlayClick() const;
    void DrawStatus(const SERVER_RECORD& server, int32_t x, int32_t y) const;

    const plat::math::Vec3* m_pSoundAt = nullptr;
    bool m_bTakeInput = true;
};
