/*
 * Runs the bar along the bottom of the screen, with its experience and blessing gauges, faction
 * emblems, buttons and tooltips. Free functions turn game values into percentages, widths and
 * texts, and the window places the results through one of two layouts. LoadImages picks the layout
 * from the screen size, and Draw calls it again when the layout number changes. Update corrects
 * the experience and counts down the blessing time in g_GameData, which Draw then reads.
 * PickButton handles the mouse separately and returns what was pressed or clicked.
 */
#include "ui/character/exp_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/screen_layout.h"
#include "platform/core/clock.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/frame_box.h"
#include "world/world_mgr.h"

namespace {

constexpr const char* kFolder = "data/interface";
constexpr int32_t kBarHeight = 64;
constexpr int32_t kGaugeHeight = 12;
constexpr int32_t kButtonSize = 32;
constexpr int32_t kButtonY = 5;
constexpr float kBlinkPeriod = 0.3f;
constexpr int32_t kKillStatusFirstMessage = 5122;  // + the value's number 5..31

// Left, top, right, bottom; experience and blessing hover boxes and the gauges' places.
constexpr CExpWindow::LAYOUT kNormal = {
    {23, 45, 581, 60}, {526, 45, 1225, 60}, 23, 42, 522, 42, 480, 242, 44, 684, 0.4687f};
// The last number is the part of the 1024-wide gauge image that a full experience gauge covers:
// 586 / 1024 is about 0.5722.
constexpr CExpWindow::LAYOUT kWide = {
    {23, 43, 581, 60}, {632, 43, 1225, 60}, 23, 42, 628, 42, 586, 305, 44, 895, 0.5722f};

// The place of an entry in kButtonInfo is the button's index, which PickButton returns and
// BlinkButton names, so the order of the table matters to both.
struct BUTTON_INFO {
    const char* image;
    int32_t tooltip;
};
constexpr BUTTON_INFO kButtonInfo[CExpWindow::kButtonCount] = {
    {"MainBottom/button/Post.tga", 12199},    {"MainBottom/button/Status.tga", 12157},
    {"MainBottom/button/Item.tga", 12158},    {"MainBottom/button/Skill.tga", 12159},
    {"MainBottom/button/Sub.tga", 12160},     {"MainBottom/button/Quest.tga", 12161},
    {"MainBottom/button/Guild.tga", 12162},   {"MainBottom/button/WarMove.tga", 12164},
    {"MainBottom/button/Option.tga", 12165},  {"MainBottom/button/event.tga", 12163}};

// The buttons the blink messages act on.
int32_t BlinkButton(int32_t message) {
    switch (message) {
        case 39: return 1;  // status
        case 40: return 3;  // skills
        case 41: return 7;  // war move
        default: return -1;
    }
}

// The rectangle is relative to the origin (ox, oy), and all four edges count as inside.
bool InRect(int32_t x, int32_t y, const int32_t (&r)[4], int32_t ox, int32_t oy) {
    return x >= ox + r[0] && x <= ox + r[2] && y >= oy + r[1] && y <= oy + r[3];
}

float AppTime() {
    return static_cast<float>(plat::Milliseconds()) / 1000.0f;
}

// A stored value in decimal as the bar shows it: ten times larger, grouped by thousands.
std::string ShownExp(uint32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%u", value);
    if (value != 0) {
        // The zero is added as text because multiplying could overflow 32 bits: 4294967295 becomes
        // "42949672950". A value of 0 stays "0" instead of "00".
        std::snprintf(text, sizeof text, "%u0", value);
    }
    InsertThousandsSeparators(text, sizeof text);
    return text;
}

}  // namespace

float ExpPercent(uint32_t exp, uint32_t levelStart, uint32_t levelEnd) {
    // Tested first, so a level whose start and end are equal still shows 100 when exp is there
    // too, and does not reach the zero range below.
    if (exp == levelEnd) {
        return 100.0f;
    }
    // Unsigned: an exp below levelStart would wrap to a huge number. Update holds the stored
    // experience between the two bounds before this matters.
    const uint32_t into = exp - levelStart;
    const uint32_t range = levelEnd - levelStart;
    if (range == 0) {
        return 0.0f;
    }
    float p = static_cast<float>(static_cast<double>(into) / static_cast<double>(range) * 100.0);
    if (std::isnan(p) || p < 0.001f) {
        p = 0.0f;
    }
    // 9999 of 10000 is 99.99, which would print as "100.0" with one decimal. The cap leaves 100 to
    // the case where exp equals levelEnd.
    return std::min(p, 99.9f);
}

std::string ExpPercentText(float percent) {
    char text[32];
    // The four percent signs leave two in the result, so 45.3 gives "45.3%%".
    std::snprintf(text, sizeof text, "%.1f%%%%", static_cast<double>(percent));
    return text;
}

std::string ExpTooltipText(uint32_t exp, uint32_t levelStart, uint32_t levelEnd) {
    return "Exp " + ShownExp(exp - levelStart) + " / " + ShownExp(levelEnd - levelStart);
}

// The gauge has two meanings. While the faction's blessing time runs, it shows the time left and
// sets blessing; otherwise it shows the blessing value measured against the last kill status row.
// A faction above 1 has no entry in the arrays and gives 0.
int32_t BlessingGaugeWidth(const CGameData& game, int32_t gaugeWidth, bool& blessing) {
    blessing = false;
    const uint8_t faction = game.m_CharCountry;
    if (faction > 1) {
        return 0;
    }
    const uint32_t time = game.m_BlessingTimes[faction];
    if (time != 0) {
        blessing = true;
        // The share is held to 1, so a time longer than kFullBlessingMs fills the gauge without
        // running past it.
        const double share = std::min(1.0, static_cast<double>(time) / CExpWindow::kFullBlessingMs);
        return static_cast<int32_t>(share * gaugeWidth);
    }
    const int32_t rows = game.m_KillStatus.rowCount[faction];
    // The row count is checked against the array size before it is used as an index, and an empty
    // list has no last row to read.
    if (rows <= 0 || static_cast<size_t>(rows) > kKillStatusRows) {
        return 0;
    }
    // The last row's threshold stands for a full gauge: with a threshold of 1000, a value of 250
    // fills 120 of 480 pixels.
    const uint32_t threshold = game.m_KillStatus.rows[faction][rows - 1].threshold;
    if (threshold == 0) {
        return 0;
    }
    const double share =
        std::min(1.0, static_cast<double>(game.m_BlessingValues[faction]) / threshold);
    return static_cast<int32_t>(share * gaugeWidth);
}

std::vector<int32_t> KillStatusLines(const KILL_STATUS_ROW& row) {
    std::vector<int32_t> lines;
    for (size_t i = 0; i < kKillStatusBonuses; ++i) {
        if (row.bonus[i] == 0) {
            continue;
        }
        const auto value = static_cast<int32_t>(i) + 4;  // values 4..31 of the row
        // The first bonus is value 4 and gives 0, a line without text. The next is value 5 and
        // gives message 5127, and so on up to 5153 for value 31.
        lines.push_back(value == 4 ? 0 : kKillStatusFirstMessage + value);
    }
    return lines;
}

bool IsWideBottomBar(int32_t layout) {
    switch (layout) {
        case 4: case 5: case 7: case 10: case 11: case 13: return true;
        default: return false;
    }
}

CExpWindow::CExpWindow() {
    m_strName = "Exp";
    m_bShown = 1;
    m_fMailButtonTime = 0.0f;
    // Starting from the current time keeps the first Update from taking the whole running time of
    // the clock off the blessing.
    m_nLastUpdateTick = plat::Milliseconds();
    CreateButtons();
    CreateTooltips();
    LoadImages();
}

CExpWindow::~CExpWindow() {
    ReleaseImages();
}

int32_t CExpWindow::CurrentLayoutClass() {
    return SelectScreenLayout(g_nScreenWidth, g_nScreenHeight).layout;
}

const CExpWindow::LAYOUT& CExpWindow::Layout() const {
    return m_bWide ? kWide : kNormal;
}

int32_t CExpWindow::BarTop() const {
    // Computed from the current screen height at each call, so drawing and mouse tests agree on
    // the top edge.
    return g_nScreenHeight - kBarHeight;
}

void CExpWindow::CreateButtons() {
    // Each image holds four frames side by side. The last two of the five button states share the
    // fourth frame.
    static constexpr BUTTON_STATE_RECT kRects[CButton::kStateCount] = {
        {0.0f, 0.25f, 0.0f, 1.0f},
        {0.25f, 0.5f, 0.0f, 1.0f},
        {0.5f, 0.75f, 0.0f, 1.0f},
        {0.75f, 1.0f, 0.0f, 1.0f},
        {0.75f, 1.0f, 0.0f, 1.0f}};
    for (int i = 0; i < kButtonCount; ++i) {
        // The horizontal offset is 0 here because it depends on the layout; LoadImages sets it.
        m_Buttons[static_cast<size_t>(i)].CreateFromUV(kButtonSize, 0, 0, 0, kButtonY, kButtonSize,
                                                       "", kButtonInfo[i].image, kButtonPush,
                                                       kRects);
    }
}

void CExpWindow::CreateTooltips() {
    for (int i = 0; i < kButtonCount; ++i) {
        CSpriteList& tip = m_Tooltips[static_cast<size_t>(i)];
        tip.Clear();
        tip.Add("MainBottom/tooltip", 0, 0, 0);
        const char* text = GetMsg(kButtonInfo[i].tooltip);
        // The message goes through "%s", so a percent sign in it is copied as it is, and a missing
        // message leaves an empty caption.
        std::snprintf(tip.m_szCaption, sizeof tip.m_szCaption, "%s", text != nullptr ? text : "");
        tip.m_nCaptionX = 20;
        tip.m_nCaptionY = 2;
        tip.m_nCaptionBoxWidth = 88;
        tip.m_nCaptionBoxHeight = 18;
    }
}

void CExpWindow::LoadImages() {
    // Draw can call this again after a change of screen size, so the images of the earlier layout
    // are released first.
    ReleaseImages();
    m_nLoadedLayout = CurrentLayoutClass();
    m_bWide = IsWideBottomBar(m_nLoadedLayout);
    if (m_bWide) {
        m_Background.Load(kFolder, "Mainbottom/main_bottom12.tga", 2048, 64);
        m_Emblems.Load(kFolder, "Mainbottom/main_bottom_god12.tga", 512, 128);
        m_Gauges.Load(kFolder, "Mainbottom/main_bottom_bar12.tga", 1024, 32);
        // Centres the bar: a 1920-pixel screen puts it at 320.
        m_nX = (g_nScreenWidth - 1280) / 2;
    } else {
        m_Background.Load(kFolder, "Mainbottom/main_bottom.tga", 1024, 64);
        m_Emblems.Load(kFolder, "Mainbottom/main_bottom_god.tga", 256, 64);
        m_Gauges.Load(kFolder, "Mainbottom/main_bottom_bar.tga", 1024, 32);
        m_nX = (g_nScreenWidth - 1024) / 2;
    }
    m_nY = BarTop();
    m_nWidth = m_bWide ? 1280 : 1024;
    m_nHeight = kBarHeight;
    const int32_t first = Layout().firstButtonX;
    for (int i = 0; i < kButtonCount; ++i) {
        CButton& button = m_Buttons[static_cast<size_t>(i)];
        button.m_nXOffset = first + kButtonSize * i;
        button.m_nYOffset = kButtonY;
    }
}

void CExpWindow::ReleaseImages() {
    m_Background.Release();
    m_Emblems.Release();
    m_Gauges.Release();
}

void CExpWindow::LoadSettings() {
    m_nX = 0;
    m_nY = 0;
}

int CExpWindow::Update() {
    CGameData& game = g_GameData;
    // The two tests hold the experience between the level's bounds, which the unsigned
    // subtractions in ExpPercent and ExpTooltipText rely on.
    if (game.m_Exp < game.m_ExpPrev) {
        game.m_Exp = game.m_ExpPrev;
    }
    if (game.m_Exp > game.m_ExpNext) {
        game.m_Exp = game.m_ExpNext;
    }
    const uint32_t now = plat::Milliseconds();
    // Unsigned subtraction gives the right elapsed time even when the millisecond counter wraps
    // around to 0.
    const uint32_t elapsed = now - m_nLastUpdateTick;
    m_nLastUpdateTick = now;
    if (game.m_CharCountry <= 1) {
        uint32_t& time = game.m_BlessingTimes[game.m_CharCountry];
        // Stops at 0 instead of wrapping. Only the player's own faction is counted down here.
        time = time > elapsed ? time - elapsed : 0;
    }
    return 0;
}

// On a press over an enabled button the result is kPressed; on a release it is the index of the
// clicked button, or -1 for none. In other mouse states it is -1.
int32_t CExpWindow::PickButton() {
    const int32_t x = m_nX;
    const int32_t top = BarTop();
    // The mail button is disabled until more than a second has passed since m_fMailButtonTime.
    // This comes before the loop so that the button's update sees it.
    m_Buttons[kMailButton].m_bEnabled = AppTime() > m_fMailButtonTime + 1.0f ? 1 : 0;
    int32_t clicked = -1;
    bool hoveredActive = false;
    for (int i = 0; i < kButtonCount; ++i) {
        CButton& button = m_Buttons[static_cast<size_t>(i)];
        // Update is called for every button even after a click is found, so that none misses its
        // update; the first click in index order is kept.
        if (button.Update(x, top) != 0 && clicked < 0) {
            clicked = i;
        }
        if (button.m_bEnabled != 0 && button.m_bHover != 0) {
            hoveredActive = true;
        }
    }
    if (g_Input.m_nLButton == kButtonPressed && hoveredActive) {
        return kPressed;
    }
    if (g_Input.m_nLButton == kButtonReleased) {
        return clicked;
    }
    return -1;
}

int32_t CExpWindow::OnMessage(int32_t message, int32_t argument) {
    const int32_t index = BlinkButton(message);
    // A message that BlinkButton doesn't know gives -1 and changes nothing, though the return
    // value is still 1.
    if (index >= 0) {
        CButton& button = m_Buttons[static_cast<size_t>(index)];
        if (argument == 1) {
            button.m_bBlinking = 1;
            button.m_fBlinkPeriod = kBlinkPeriod;
            button.m_fBlinkTimer = 0.0f;
            button.m_nBlinkStateA = 0;
            button.m_nBlinkStateB = 0;
        } else {
            button.m_bBlinking = 0;
        }
    }
    return 1;
}

void CExpWindow::OnNotice(SLOT_NOTICE notice) {
    // The kind serves as the message and value1 as its argument: kind 40 with value1 1 starts the
    // skill button blinking, and another value1 stops it.
    OnMessage(notice.kind, notice.value1);
}

void CExpWindow::DrawBlessingGauge() {
    const LAYOUT& l = Layout();
    const int32_t top = BarTop();
    bool blessing = false;
    const int32_t w = BlessingGaugeWidth(g_GameData, l.gaugeWidth, blessing);
    if (blessing) {
        // Draw runs the pulse down towards 0 before calling this, and here it starts again at 2,
        // so the glow repeats as long as the blessing lasts.
        if (m_fPulse == 0.0f) {
            m_fPulse = 2.0f;
        }
    } else {
        m_fPulse = 0.0f;
    }
    const float gw = static_cast<float>(l.gaugeWidth);
    // This gauge fills from right to left. With a gauge width of 480 and w of 120, it starts 360
    // pixels in and takes texels 360 to 480, so the picture stays in place as it grows.
    const float x = static_cast<float>(m_nX + l.blessGaugeX + l.gaugeWidth - w);
    const float y = static_cast<float>(top + l.blessGaugeY);
    m_Gauges.DrawRegion(x, y, static_cast<float>(w), kGaugeHeight,
                        (gw - static_cast<float>(w)) / 1024.0f, gw / 1024.0f, 0.5f, 0.875f,
                        0xFFFFFFFF);
    if (m_fPulse > 0.0f && w > 0) {
        // The pulse falls from 2 to 0 while the brightness rises and falls: 2 gives 0, 1.5 gives
        // 0.5, 1 gives full and 0 gives 0 again.
        const float a = m_fPulse <= 1.0f ? m_fPulse : std::fabs(m_fPulse - 2.0f);
        const auto alpha = static_cast<uint32_t>(a * 255.0f) & 0xFFu;
        DrawColorRect((alpha << 24) | 0x00FFFFFFu, static_cast<int32_t>(x),
                      static_cast<int32_t>(y), w, kGaugeHeight);
    }
}

void CExpWindow::DrawButtons() {
    const int32_t top = BarTop();
    for (int i = 0; i < kButtonCount; ++i) {
        CButton& button = m_Buttons[static_cast<size_t>(i)];
        button.DrawAt(m_nX, top);
    }
    // A second pass, so that no button is drawn over a tooltip.
    for (int i = 0; i < kButtonCount; ++i) {
        CButton& button = m_Buttons[static_cast<size_t>(i)];
        if (button.m_bHover == 0 || button.m_bEnabled == 0) {
            continue;
        }
        CSpriteList& tip = m_Tooltips[static_cast<size_t>(i)];
        const int32_t captionWidth = CRenderDevice::Get().GetTextWidthN(
            tip.m_szCaption, static_cast<int>(std::strlen(tip.m_szCaption)));
        const int32_t bx = m_nX + button.m_nXOffset;
        tip.DrawColored(0xFFFFFFFF, bx + kButtonSize / 2 - captionWidth / 2 + 5,
                        top + kButtonY - 30);
    }
}

void CExpWindow::DrawKillStatusTooltip(int32_t x, int32_t y) {
    const CGameData& game = g_GameData;
    x = std::min(x, g_nScreenWidth - 200);
    const uint8_t faction = game.m_CharCountry;
    if (faction > 1) {
        return;
    }
    const KILL_STATUS_ROW* row =
        FindKillStatus(faction, game.m_KillStatus, game.m_BlessingValues[faction]);
    if (row == nullptr) {
        return;
    }
    const std::vector<int32_t> lines = KillStatusLines(*row);
    const auto n = static_cast<int32_t>(lines.size());
    // The box grows upwards from the cursor. Three lines put its top at y - 60 with a height of
    // 66, so it ends at y + 6, and the text runs from y - 45 to y - 15.
    g_FrameImages[2].DrawNineSlice(0xFFFFFFFF, x - 10, y - 15 - 15 * n, 406, 15 * n + 21, 0.0f,
                                   0.125f, 0.875f, 1.0f, 0.0f, 0.125f, 0.875f, 1.0f);
    int32_t lineY = y - 15 * n;
    for (const int32_t id : lines) {
        if (id != 0) {
            const char* text = GetMsg(id);
            CRenderDevice::Get().DrawTextColor(x, lineY, 0xFFFFFFFF, "%s",
                                               text != nullptr ? text : "");
        }
        // Also moves on for an id of 0, since the box height counted that line.
        lineY += 15;
    }
}

void CExpWindow::Draw() {
    if (CurrentLayoutClass() != m_nLoadedLayout) {
        LoadImages();
    }
    m_fPulse = std::max(0.0f, m_fPulse - 2.0f * g_fFrameElapsedTime);

    const CGameData& game = g_GameData;
    const LAYOUT& l = Layout();
    const int32_t top = BarTop();
    const float p = ExpPercent(game.m_Exp, game.m_ExpPrev, game.m_ExpNext);

    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    int32_t hover = -1;
    if (InRect(mx, my, l.expHover, m_nX, top)) {
        hover = 0;
    }
    // In the normal layout the two boxes overlap from 526 to 581. The blessing is tested last and
    // wins there.
    if (InRect(mx, my, l.blessHover, m_nX, top)) {
        hover = 1;
    }

    m_Background.Draw(m_nX, top);
    // Width and texture range both follow p: 50 percent of a 480-pixel gauge is 240 pixels, drawn
    // with half of expU, so the image is cut and not squeezed.
    const auto expWidth = static_cast<int32_t>(static_cast<float>(l.gaugeWidth) * p / 100.0f);
    m_Gauges.DrawRegion(static_cast<float>(m_nX + l.expGaugeX), static_cast<float>(top + l.expGaugeY),
                        static_cast<float>(expWidth), kGaugeHeight, 0.0f, p * l.expU / 100.0f,
                        0.0f, 0.375f, 0xFFFFFFFF);
    DrawBlessingGauge();

    // The faction emblems: the neutral frame at the left end, the own faction's at the right.
    const int32_t emblemSize = m_bWide ? 128 : 64;
    const float size = static_cast<float>(emblemSize);
    const int32_t emblemY = top + (m_bWide ? 193 : 81);
    m_Emblems.DrawRegion(static_cast<float>(m_nX + (m_bWide ? 64 : 49)),
                         static_cast<float>(emblemY), size, size, 0.5f, 0.75f, 0.0f, 1.0f,
                         0xFFFFFFFF);
    if (game.m_CharCountry <= 1) {
        // The emblem image is split into quarters: faction 0 has the first, faction 1 the second,
        // and the neutral frame above uses the third.
        const float u0 = game.m_CharCountry == 0 ? 0.0f : 0.25f;
        m_Emblems.DrawRegion(static_cast<float>(m_nX + (m_bWide ? 1148 : 922)),
                             static_cast<float>(emblemY), size, size, u0, u0 + 0.25f, 0.0f, 1.0f,
                             0xFFFFFFFF);
    }

    const std::string percent = ExpPercentText(p);
    g_WorldMgr.DrawNumberText(percent.c_str(), m_nX + l.percentX, top + l.percentY);

    DrawButtons();

    // Tooltips come last so that they lie over the gauges and buttons.
    if (hover == 0) {
        const std::string text = ExpTooltipText(game.m_Exp, game.m_ExpPrev, game.m_ExpNext);
        // The width allows 6 pixels per character plus 3, so a text of 20 characters gets 123.
        DrawFrameBox(2, 12, mx, my - 18, 6 * static_cast<int32_t>(text.size()) + 3, 0xFFFFFFFF);
        CRenderDevice::Get().DrawTextColor(mx + 5, my - 11, 0xFFFFFFFF, "%s", text.c_str());
    } else if (hover == 1) {
        DrawKillStatusTooltip(mx, my);
    }
}
