/*
 * Draws and updates the bar for the player's own character. Update advances or resets the glow
 * time and reports drags and right-clicks through its return value, while Draw reads the world and
 * game state afresh and paints back to front, from the background to the transformation gauge. The
 * fill, trailing and transformation arithmetic comes from the gauge helpers. DrawPortrait and
 * DrawTransformGauge share the blink state: the first toggles it, the second can hold it on for
 * the following frame. The position is restored in the constructor and written back in the
 * destructor.
 */
#include "ui/character/status_mini_bar.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "ui/character/info_bar_label.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

constexpr const char* kFolder = "data/interface";
constexpr uint32_t kNameColor = 0xFFEBE614;
constexpr uint32_t kTrailingColor[3] = {0x44FFFFFF, 0x77FFFFFF, 0x77FFFFFF};
constexpr int32_t kNameStyle = 8;
constexpr int32_t kValueStyle = 24;
constexpr int32_t kLevelStyle = 5;
constexpr uint32_t kLightHalfPeriodMs = 500;
constexpr uint16_t kTransformEffectKind = 132;
constexpr int32_t kDeadState = 4;

// One set shared by the whole program; GetMiniBarHooks hands out a mutable reference to it, and
// Update tests the hook before each call because it may be empty.
MiniBarHooks g_MiniBarHooks;

void DrawStyled(int32_t x, int32_t y, const char* text, int32_t styleIndex) {
    const ButtonTextStyle style = LabelStyle(styleIndex);
    CRenderDevice::Get().DrawStyledText(x, y, text, style.color, style.flags, style.fontIndex,
                                        style.strokeColor);
}

}  // namespace

MiniBarHooks& GetMiniBarHooks() {
    return g_MiniBarHooks;
}

void ResetMiniBarHooks() {
    g_MiniBarHooks = {};
}

// m_Layout holds zeros until the layout is applied, so that step must precede copying the size and
// loading the gauge strip with its dimensions.
CStatusMiniBar::CStatusMiniBar() {
    m_strName = "StatusMiniBar";
    m_bShown = 1;
    ApplyLayout();
    m_nWidth = m_Layout.width;
    m_nHeight = m_Layout.height;
    m_nX = 0;
    m_nY = 0;

    m_Background.Load(kFolder, "Statusminibar/Player_bar_bg.tga", 0, 0);
    m_GaugeStrip.Load(kFolder, "Statusminibar/Player_bar.tga", m_Layout.stripWidth,
                      m_Layout.stripHeight);
    m_Glow.Load(kFolder, "Statusminibar/Player_light.tga", 0, 0);
    m_TransformIcon.Load(kFolder, "Statusminibar/Transformation_Icon.tga", 0, 0);
    m_TransformLight.Load(kFolder, "Statusminibar/Transformation_Light.tga", 0, 0);
    // Index k must match length[k] in DrawTransformGauge: left, bottom, right, top, the order in
    // which the sides run empty. That is why the file numbers start at 2 and end with 1.
    const char* const segments[4] = {"Statusminibar/Transformation_GaugeBar2.tga",
                                     "Statusminibar/Transformation_GaugeBar3.tga",
                                     "Statusminibar/Transformation_GaugeBar4.tga",
                                     "Statusminibar/Transformation_GaugeBar1.tga"};
    for (int i = 0; i < 4; ++i) {
        m_Segments[i].Load(kFolder, segments[i], 0, 0);
    }
    m_Spark.Load(kFolder, "Statusminibar/Transformation_GaugeBarLight.tga", 0, 0);
    const char* icon = ClassIconFile(g_GameData.m_Job);
    // A job outside 0..5 yields an empty name, and the icon is then left unloaded.
    if (icon[0] != '\0') {
        m_ClassIcon.Load(kFolder, icon, 0, 0);
    }

    // Without the battlefield file the saved position is not read either.
    m_bBattleFieldsRead = LoadBattleFieldList(m_BattleFields);
    if (m_bBattleFieldsRead) {
        LoadSettings();
        // A position saved on a larger screen is pulled back into view: with a bar 240 wide on a
        // screen of 1024, a saved x of 900 becomes 784.
        if (m_nX + m_nWidth > g_nScreenWidth) {
            m_nX = g_nScreenWidth - m_nWidth;
        } else if (m_nX < 0) {
            m_nX = 0;
        }
        if (m_nY + m_nHeight > g_nScreenHeight) {
            m_nY = g_nScreenHeight - m_nHeight;
        } else if (m_nY < 0) {
            m_nY = 0;
        }
    }
}

CStatusMiniBar::~CStatusMiniBar() {
    SaveSettings();
}

void CStatusMiniBar::SetCurrentLayout() {
    LAYOUT& l = m_Layout;
    l.width = 240;
    l.height = 75;
    l.stripWidth = 256;
    l.stripHeight = 32;
    l.name = {148, 14};
    l.level = {70, 14};
    l.portrait = {10, 10};
    l.glow = {7, 7};
    l.gauge[0] = {62, 25};
    l.value[0] = {137, 31};
    l.gauge[1] = {62, 38};
    l.value[1] = {137, 44};
    l.gauge[2] = {62, 51};
    l.value[2] = {137, 57};
    // A deadline of 0 has already passed, so the next blink check in DrawPortrait switches the
    // light on at once.
    m_nLightDeadline = 0;
    m_bLightOn = 0;
}

void CStatusMiniBar::LoadSettings() {
    LoadPositionFromIni(kPosX, kPosY, 1);
}

void CStatusMiniBar::SaveSettings() {
    SavePositionToIni(kPosX, kPosY);
}

bool CStatusMiniBar::CanManageParty() {
    const CGameData& game = g_GameData;
    // A union member qualifies without leading anything; otherwise a matching leader id counts
    // only while m_InParty is set.
    return game.m_InUnion != 0 || (game.m_PartyLeaderId == game.m_CharId && game.m_InParty != 0);
}

const char* CStatusMiniBar::ClassIconFile(uint8_t job) {
    static const char* const kIcons[6] = {
        "Statusminibar/class_Attack_Fighter.tga", "Statusminibar/class_Defense_Fighter.tga",
        "Statusminibar/class_Patrol_Rogue.tga",   "Statusminibar/class_Shoot_Rogue.tga",
        "Statusminibar/class_Attack_Mage.tga",    "Statusminibar/class_Defense_Mage.tga"};
    return job < 6 ? kIcons[job] : "";
}

bool CStatusMiniBar::GlowColor(int32_t alertState, uint8_t faction, float glowTime,
                               uint32_t& color) {
    // State 3 alerts both factions, state 1 only faction 1 and state 2 only faction 0. Red takes
    // precedence over the white pulse and returns true even at glow time 0, where its alpha is 0.
    const bool red = alertState == 3 || (alertState == 1 && faction == 1) ||
                     (alertState == 2 && faction == 0);
    if (red) {
        // Red fades in over one second and then holds: a glow time of 0.5 gives alpha 127, and 1
        // or more gives 255.
        const float alpha = glowTime > 0.0f ? std::min(glowTime, 1.0f) : glowTime;
        const auto byte = static_cast<uint32_t>(static_cast<int32_t>(alpha * 255.0f)) & 0xFFu;
        color = (byte << 24) | 0x00FF0000u;
        return true;
    }
    if (glowTime <= 0.0f) {
        return false;
    }
    const float pi = std::numbers::pi_v<float>;
    // Maps the sine from -1..1 to 0..1, a pulse that repeats every 2 seconds. The phase shift
    // starts it dim, with alpha near 37, and the first peak of 255 comes at 0.75.
    const float a = (std::sin(glowTime * pi - pi / 4.0f) + 1.0f) * 0.5f;
    color = (static_cast<uint32_t>(a * 255.0f) << 24) | 0x00FFFFFFu;
    return true;
}

// Returns 1 while a drag is handled, 2 for a right-click inside the click area by a player who may
// manage the party, and 0 otherwise. The glow time is updated first, so the glow keeps running
// during a drag.
int CStatusMiniBar::Update() {
    const auto& nearby = g_MiniBarHooks.enemyNearby;
    if (nearby && nearby()) {
        m_fGlowTime += g_fFrameElapsedTime;
    } else {
        m_fGlowTime = 0.0f;
    }
    if (ProcessDrag() != 0) {
        return 1;
    }
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    if (g_Input.m_nRButton == kButtonPressed && mx >= m_nX && mx <= m_nX + kClickWidth &&
        my >= m_nY && my <= m_nY + kClickHeight && CanManageParty()) {
        return 2;
    }
    return 0;
}

// Index i ties together the values, the layout places, the trailing widths and the strip rows, so
// the order HP, MP, SP must be the same in all of them.
void CStatusMiniBar::DrawGauges(const uint32_t (&current)[3], const uint32_t (&maximum)[3]) {
    for (int i = 0; i < 3; ++i) {
        const int32_t target = GaugeFillWidth(current[i], maximum[i], kGaugeLength);
        StepTrailingWidth(m_fTrailing[i], target, g_fFrameElapsedTime);
        const float x = static_cast<float>(m_nX + m_Layout.gauge[i].x);
        const float y = static_cast<float>(m_nY + m_Layout.gauge[i].y);
        // The strip stacks its rows a quarter of its height apart, 8 of 32 pixels. Horizontally
        // one texel covers one pixel: 300 of 400 fills 112 pixels, so u1 is 112 / 256 = 0.4375.
        const float v0 = 0.25f * static_cast<float>(i);
        const float u1 = static_cast<float>(target) / 256.0f;
        const auto trailing = static_cast<float>(static_cast<int32_t>(m_fTrailing[i]));
        // The trailing part goes first, so that the real fill covers its left end and only the
        // lost stretch stays visible.
        m_GaugeStrip.DrawRegion(x, y, trailing, kGaugeHeight, 0.0f, u1, v0, v0 + 0.25f,
                                kTrailingColor[i]);
        m_GaugeStrip.DrawRegion(x, y, static_cast<float>(target), kGaugeHeight, 0.0f, u1, v0,
                                v0 + 0.25f, 0xFFFFFFFF);

        const std::string text = std::to_string(std::min(current[i], maximum[i])) + " / " +
                                 std::to_string(maximum[i]);
        DrawStyled(m_nX + m_Layout.value[i].x, m_nY + m_Layout.value[i].y - 3, text.c_str(),
                   kValueStyle);
    }
}

void CStatusMiniBar::DrawPortrait() {
    CCharacter* own = g_WorldMgr.FindCharacter(g_GameData.m_CharId);
    if (own == nullptr) {
        return;
    }
    const int32_t px = m_nX + m_Layout.portrait.x;
    const int32_t py = m_nY + m_Layout.portrait.y;
    if (!own->HasRideModel()) {
        m_ClassIcon.Draw(px, py);
        return;
    }
    m_TransformIcon.Draw(px + 1, py + 1);
    const uint32_t now = plat::Milliseconds();
    // Each half period flips the light, so a full on-and-off cycle takes about a second. The timer
    // advances only while the character has a ride model.
    if (now > m_nLightDeadline) {
        m_nLightDeadline = now + kLightHalfPeriodMs;
        m_bLightOn ^= 1;
    }
    if (m_bLightOn != 0) {
        m_TransformLight.Draw(m_nX - 8, m_nY - 8);
    }
}

void CStatusMiniBar::DrawTransformGauge() {
    const CGameData& game = g_GameData;
    const SETSKILL_DATA* found = nullptr;
    // Takes the first running effect whose skill information has the transformation type; null
    // entries and skills without information are passed over.
    for (const auto& [key, effect] : game.m_SetSkills) {
        if (effect == nullptr) {
            continue;
        }
        const SKILL_INFO* info = game.m_DataFile.GetSkillInfo(effect->skillId, effect->level);
        if (info != nullptr && info->type == kTransformEffectKind) {
            found = effect;
            break;
        }
    }
    if (found == nullptr) {
        return;
    }
    const TRANSFORM_GAUGE gauge = ComputeTransformGauge(found->timeLeft, found->duration);
    // Draw calls this after DrawPortrait, so the pushed deadline takes effect in the next frame,
    // where it keeps the toggle from firing.
    if (gauge.full) {
        // A full gauge keeps the light on.
        m_bLightOn = 1;
        m_nLightDeadline = plat::Milliseconds() + kLightHalfPeriodMs;
    }
    if (!gauge.drawn) {
        return;
    }
    const auto x = static_cast<float>(m_nX);
    const auto y = static_cast<float>(m_nY);
    const auto h = [&](int k) { return static_cast<float>(gauge.length[k]); };
    constexpr uint32_t white = 0xFFFFFFFF;
    // Each side keeps one end fixed and is cut at the other, with texture coordinates cut to match
    // so the image does not stretch. With a left length of 20, drawing starts at y + 36 and
    // samples from 30/64 to 50/64.
    m_Segments[0].DrawRegion(x + 5, y + 56 - h(0), 4, h(0), 0.0f, 1.0f, (50 - h(0)) / 64.0f,
                             50.0f / 64.0f, white);
    m_Segments[1].DrawRegion(x + 55 - h(1), y + 56, h(1), 4, (50 - h(1)) / 64.0f, 50.0f / 64.0f,
                             0.0f, 1.0f, white);
    m_Segments[2].DrawRegion(x + 52, y + 7, 4, h(2), 0.0f, 1.0f, 0.0f, h(2) / 64.0f, white);
    m_Segments[3].DrawRegion(x + 6, y + 5, h(3), 4, 0.0f, h(3) / 64.0f, 0.0f, 1.0f, white);
    m_Spark.DrawRegion(x + gauge.sparkX - 6, y + gauge.sparkY - 6, 20, 20, 0.0f, 1.0f, 0.0f, 1.0f,
                       white);
}

void CStatusMiniBar::Draw() {
    const CGameData& game = g_GameData;
    m_Background.Draw(m_nX, m_nY);

    if (CCharacter* own = g_WorldMgr.myCharacter) {
        // A dead character shows an empty HP gauge whatever its hp field still holds.
        const uint32_t hp = own->state == kDeadState ? 0 : own->hp;
        DrawInfoBarLabel(m_nX + m_Layout.name.x, m_nY + m_Layout.name.y, kNameColor,
                         own->name.c_str(), kNameStyle);
        DrawGauges({hp, own->mp, own->sp}, {own->maxHp, own->maxMp, own->maxSp});
    }

    DrawPortrait();

    const std::string level = [&] {
        char text[16];
        // Pads to two characters, so level 7 becomes " 7" and its digit lines up with the units of
        // a two-digit level.
        std::snprintf(text, sizeof text, "%2d", static_cast<int32_t>(game.m_Level));
        return std::string(text);
    }();
    DrawStyled(m_nX + m_Layout.level.x - 1, m_nY + m_Layout.level.y - 4, level.c_str(),
               kLevelStyle);

    uint32_t glow = 0;
    if (GlowColor(game.m_ObeliskWarState, game.m_CharCountry, m_fGlowTime, glow)) {
        m_Glow.DrawColored(glow, m_nX + m_Layout.glow.x, m_nY + m_Layout.glow.y);
    }

    DrawTransformGauge();
}
