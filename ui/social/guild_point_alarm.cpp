// The guild point alarm of map 50: its own showing and hiding, the acknowledgement on closing,
// and the three captioned values.
#include "ui/social/guild_point_alarm.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/character/sheet_controls.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/community_window.h"

namespace {

constexpr int32_t kMsgAcknowledged = 8008;
constexpr int32_t kChatAcknowledged = 24;
constexpr float kScrollWidth = 13.0f, kScrollArrow = 19.0f;
constexpr uint32_t kValueColour = 0xFFFFFFFF;

}  // namespace

// The window starts hidden and Update opens it. ApplyLayout has to come before the controls are
// created, because the close button and the scroll bar take their offsets from fields that are 0
// until the layout is set.
CGuildRankMiniWindow::CGuildRankMiniWindow() {
    m_bShown = 0;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_nX = 30;
    m_nY = 160;
    ApplyLayout();
    m_Background.Add("Guild/guild_point_alarm", 0, 0, 0);
    m_Background.Add("Guild/guild_point_alarm_01", 59, 3, 1);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    sheet::ColumnRects(0.0f, 1.0f, rects);
    m_CloseButton.CreateFromUV(22, m_nX, m_nY, m_CloseX, m_CloseY, 22, nullptr,
                               "Common/button/close.tga", kButtonPush, rects);
    // With a length of 86 and arrows of 19, the track between the arrows is 86 - 2 * 19 = 48 high.
    const auto length = static_cast<float>(m_ScrollLength);
    m_ScrollBar.CreateVertical(m_nX, m_nY, static_cast<float>(m_ScrollX),
                               static_cast<float>(m_ScrollY), kScrollWidth, length, kScrollArrow,
                               kScrollArrow, 0.0f, kScrollArrow, kScrollWidth,
                               length - 2.0f * kScrollArrow,
                               StripScrollBarImages("Common/scrollbar.tga"), 32.0f, 19.0f, 1);
    m_ScrollBar.SetWheelArea(m_nX + 16, m_nY + 32, 218 - 16, 116 - 32, 120.0f, 0);
    m_ScrollBar.SetRange(2.0f, 0.0f);
}

CGuildRankMiniWindow::~CGuildRankMiniWindow() {
    ReleaseScrollBarTextures(m_ScrollBar);
    m_CloseButton.ReleaseTextures();
    m_Background.Clear();
}

void CGuildRankMiniWindow::SetCurrentLayout() {
    m_CloseX = 216;
    m_CloseY = 2;
    m_ScrollX = 223;
    m_ScrollY = 32;
    m_ScrollLength = 86;
}

int CGuildRankMiniWindow::Update() {
    CGameData& game = g_GameData;
    // While the acknowledgement flag is set this is false, so a window that has been closed and
    // hidden does not open again.
    const bool alarm = game.m_GuildValues27[0] > 0 && game.m_GuildRankAlarmShown == 0;
    if (m_bShown == 0) {
        if (alarm) {
            m_bShown = 1;
        }
        return 0;
    }
    // The opening above does not look at the map. Off map 50 a due alarm therefore sets m_bShown
    // on one pass and this test clears it on the next, which is why Draw tests the map as well.
    if (game.m_MapId != kAlarmMap) {
        m_bShown = 0;
        return 0;
    }
    const int32_t mx = MouseX(), my = MouseY();
    if (mx >= m_nX && mx <= m_nX + m_nWidth && my >= m_nY && my <= m_nY + m_nHeight) {
        g_Cursor.m_nKind = kCursorNormal;
    }
    if (m_CloseButton.Update(m_nX, m_nY) != 0) {
        ProcessDrag();
        // The flag keeps the chat line to one per alarm. m_bShown is left alone here, since hiding
        // is the caller's answer to the 2.
        if (game.m_GuildRankAlarmShown == 0) {
            AddSystemChatLine(kMsgAcknowledged, kChatAcknowledged, kChatAcknowledged);
            game.m_GuildRankAlarmShown = 1;
        }
        return 2;
    }
    if (m_CloseButton.HitTest(1) != 0) {
        return 1;
    }
    return ProcessDrag() == 1 ? 1 : 0;
}

void CGuildRankMiniWindow::Draw() {
    const CGameData& game = g_GameData;
    if (m_bShown == 0 || game.m_MapId != kAlarmMap) {
        return;
    }
    // The diffuse alpha fades the images.
    SetUiAlphaBlend(true);
    m_Background.DrawColored(kBackgroundColour, m_nX, m_nY);
    m_ScrollBar.Draw(m_nX, m_nY);
    CRenderDevice& device = CRenderDevice::Get();
    const auto line = [&](int32_t caption, int32_t y, const std::string& value) {
        device.DrawTextBold(m_nX + 15, m_nY + y, kCaptionColour, GetMsg(caption));
        device.DrawTextBold(m_nX + 140, m_nY + y, kValueColour, value.c_str());
    };
    // The unsigned values print as signed, so 0xFFFFFFFF reads -1. The longest result,
    // -2147483648, has 11 characters and fits the 16 bytes.
    const auto number = [](uint32_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(value));
        return std::string(text);
    };
    line(8036, 40, number(game.m_GuildValues27[0]));
    std::string guildName;
    // The third value is a guild id. Without a record the name stays empty and only its caption is
    // drawn. strnlen stops at the end of the array, so a name that fills it without a terminator
    // is still read within bounds.
    if (const GUILD_DATA2* guild = game.m_GuildRankMap.Find(game.m_GuildValues27[2])) {
        guildName.assign(guild->name, strnlen(guild->name, sizeof guild->name));
    }
    line(8056, 70, guildName);
    line(8055, 100, number(game.m_GuildValues27[1]));
}
