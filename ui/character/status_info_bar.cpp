/*
 * Shows the current target in a bar: its name, health, timed effects and element, with a panel of
 * scouted data beside it for a while. Update handles dragging and the fading of that panel. Draw
 * paints the background and panel, then lets DrawTarget look the target up in the world and draw
 * it by kind. A monster, player or NPC that can't be found clears the target id in g_GameData, and
 * with no target both Update and Draw return at once. Drawing thus changes shared state: it may
 * drop the target, and it counts down the effect times.
 */
#include "ui/character/status_info_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/clock.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/skill_bonus.h"
#include "state/skill_roles.h"
#include "tables/text/system_message.h"
#include "ui/character/info_bar_label.h"
#include "ui/character/status_mini_bar.h"
#include "ui/character/status_mini_bar_gauge.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/skill_tooltip.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/framework/window/window_manager.h"
#include "world/entity/character.h"
#include "world/entity/item.h"
#include "world/entity/monster.h"
#include "world/entity/npc.h"
#include "world/world_mgr.h"

namespace {

constexpr const char* kFolder = "data/interface";
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kTrailingColor = 0x77FFFFFF;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kGameMasterColor = 0xFF0000FF;
constexpr uint32_t kEnemyColor = 0xFFFF0000;
constexpr int32_t kLabelStyle = 5;
constexpr int32_t kHealthX = 90;
constexpr int32_t kCharStep = 6;
constexpr int32_t kScoutPanelWidth = 163;
constexpr int32_t kEffectIconSize = 16;
constexpr int32_t kEffectStep = 18;
constexpr int32_t kEffectsPerRow = 8;
constexpr int32_t kDeadAction = 4;
// A monster whose alpha is below this counts as gone and is dropped as the target.
constexpr float kFadedOut = 0.01f;
// An effect entry with this level is drawn without needing a skill record.
constexpr uint8_t kMonsterSkillLevel = 100;
constexpr uint8_t kMarkedUseType = 3;
// Owner kinds of the effect list. They are numbered apart from the target kinds, so
// DrawTimedEffects pairs them by name instead of comparing the numbers.
constexpr uint32_t kMonsterOwner = 2, kPlayerOwner = 1;
constexpr size_t kNameBytes = 20;

uint32_t BlinkColor() {
    const CWindowManager* windows = WindowManager();
    // Without a window manager the colour has alpha 0.
    return windows != nullptr ? windows->m_dwDebuffColor : 0x00FFFFFFu;
}

bool ShowObjectIds() {
    return g_GameData.m_IsGameMaster != 0 && g_GameData.m_ShowObjectIds != 0;
}

}  // namespace

std::string HealthPercentText(int32_t current, int32_t maximum, int32_t language) {
    // Only an exact match counts as full. A current value above the maximum ends at the 99.9 cap
    // below.
    const bool full = maximum > 0 && current == maximum;
    double p = current > 0 && maximum > 0
                   ? static_cast<double>(current) / static_cast<double>(maximum) * 100.0
                   : 0.0;
    // Keeps a nearly full bar from reading as full: 9999 of 10000 is 99.99, capped to 99.9 and
    // shown as 99.90%. With language 1 the decimals are cut off, giving 99%. A zero or negative
    // value on either side gives 0.
    p = std::min(p, 99.9);
    char text[32];
    if (language == 1) {
        std::snprintf(text, sizeof text, "%d%%", full ? 100 : static_cast<int32_t>(p));
    } else if (full) {
        std::snprintf(text, sizeof text, "100.0%%");
    } else {
        // Two decimals of a value at most 99.9: never rounded up to 100.
        std::snprintf(text, sizeof text, "%.2f%%", p);
    }
    return text;
}

int32_t GameModeMessage(uint8_t mode) {
    // Modes 0 to 3 give messages 470 to 473. 0 stands for no message, and the caller must test for
    // it.
    return mode <= 3 ? 470 + mode : 0;
}

// Takes off the largest unit first and goes on with the remainder: 93784 seconds leave 7384 after
// 1 day, 184 after 2 hours, and end as 3 minutes and 4 seconds.
SPLIT_TIME SplitEffectSeconds(uint32_t seconds) {
    SPLIT_TIME t;
    t.days = seconds / 86400;
    seconds %= 86400;
    t.hours = seconds / 3600;
    seconds %= 3600;
    t.minutes = seconds / 60;
    t.seconds = seconds % 60;
    return t;
}

CStatusInfoBar::CStatusInfoBar() {
    m_strName = "StatusInfoBar";
    // Default place, set before LoadSettings so that a stored position can replace it.
    m_nX = 256;
    m_nY = 0;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_bShown = 1;
    ApplyLayout();
    m_Background.Load(kFolder, "Statusminibar/enemy_bar_bg.tga", 0, 0);
    m_Gauge.Load(kFolder, "Statusminibar/enemy_bar.tga", 0, 0);
    m_Elements.Load(kFolder, "Statusminibar/enemy_elemental.tga", 0, 0);
    m_Scout.Load(kFolder, "Statusminibar/Scout.tga", 256, 64);
    m_Digits.Load(kFolder, "Common/count.tga", 512, 32);
    LoadSettings();
    // Comes last, since the loaded position may lie outside the present screen.
    ClampToScreen();
}

CStatusInfoBar::~CStatusInfoBar() {
    SaveSettings();
}

void CStatusInfoBar::SetCurrentLayout() {
    m_Layout.element = {5, 5};
    m_Layout.gauge = {37, 25};
    m_Layout.name = {112, 14};
    m_Layout.healthY = 24;
    m_Layout.firstIcon = {42, 46};
}

void CStatusInfoBar::LoadSettings() {
    LoadPositionFromIni(kPosX, kPosY, 1);
}

void CStatusInfoBar::SaveSettings() {
    SavePositionToIni(kPosX, kPosY);
}

void CStatusInfoBar::OnOpen() {
    // Starts the display time of the scouted data and notes whose data it is. Update begins the
    // fading when the time is over or the target has changed.
    m_nScoutTick = plat::Milliseconds();
    m_nScoutTarget = g_GameData.m_TargetIdNow;
}

int CStatusInfoBar::Update() {
    CGameData& game = g_GameData;
    if (game.m_TargetIdNow == kNoObject) {
        return 0;
    }
    // Dragging comes before the test for scouted data, so the bar can be moved with or without the
    // panel.
    if (ProcessDrag() != 0) {
        return 1;
    }
    if (game.m_StatusInfoPresent == 0) {
        return 0;
    }
    // The phase is worked out anew in each call: 1 shown in full, 2 fading, 0 finished.
    m_ScoutPhase = 1;
    if (plat::Milliseconds() - m_nScoutTick > kScoutShowMs || game.m_TargetIdNow != m_nScoutTarget) {
        m_ScoutPhase = 2;
    }
    if (m_ScoutPhase == 1) {
        m_fFade = 1.0f;
    } else {
        // Tested before the next decrease, so the data is cleared one call after the fade drops
        // below 0. With m_StatusInfoPresent at 0, Update stops before this block and Draw leaves
        // the panel out.
        if (m_fFade < 0.0f) {
            m_ScoutPhase = 0;
            game.m_StatusInfoPresent = 0;
            game.m_StatusInfoValue1 = 0;
            game.m_StatusInfoValue2 = 0;
            game.m_StatusInfoValue3 = 0;
        }
        m_fFade -= 0.5f * g_fFrameElapsedTime;
    }
    return 0;
}

CStatusInfoBar::SCOUT_PLACE CStatusInfoBar::ScoutPlace(uint8_t mode) const {
    SCOUT_PLACE place;
    // The panel sits right of the bar, 5 pixels away, while the bar's right edge is more than 163
    // pixels from the screen's; otherwise it goes to the left side. With a screen 1024 wide the
    // edge must be below 861. The name of mode 3 starts 10 pixels further left than the others.
    if (m_nX + kWidth < g_nScreenWidth - kScoutPanelWidth) {
        place.panelX = kWidth + 5;
        place.levelX = kWidth + 79;
        place.modeX = mode == 3 ? kWidth + 70 : kWidth + 80;
    } else {
        place.panelX = -kScoutPanelWidth;
        place.levelX = -89;
        place.modeX = mode == 3 ? 80 - kWidth : 90 - kWidth;
    }
    return place;
}

CStatusInfoBar::POINT CStatusInfoBar::EffectIconOffset(int32_t n) {
    // Eight icons to a row: n = 10 is column 2, row 1, so the offset is 36, 18.
    return {(n % kEffectsPerRow) * kEffectStep, (n / kEffectsPerRow) * kEffectStep};
}

void CStatusInfoBar::ClearTarget() {
    g_GameData.m_TargetIdNow = kNoObject;
}

void CStatusInfoBar::DrawScoutPanel() {
    const CGameData& game = g_GameData;
    const uint8_t mode = game.m_StatusInfoValue3;
    const SCOUT_PLACE place = ScoutPlace(mode);
    const uint32_t imageAlpha = FadeAlphaByte(m_fFade);
    // The fade can be slightly below 0 for a frame. It is caught before the cast, because
    // converting a negative float to an unsigned integer is undefined.
    const uint32_t textAlpha =
        m_fFade <= 0.0f ? 0u : static_cast<uint32_t>(std::min(m_fFade, 1.0f) * 255.0f);
    // The alpha goes into the top byte of the colour, above the red, green and blue bytes.
    m_Scout.DrawColored((imageAlpha << 24) | 0x00FFFFFFu, m_nX + place.panelX, m_nY);
    const uint32_t color = (textAlpha << 24) | 0x00C8C8FFu;
    CRenderDevice& rd = CRenderDevice::Get();
    rd.DrawTextColor(m_nX + place.levelX, m_nY + 14, color, "%3d",
                     static_cast<int32_t>(game.m_StatusInfoValue2));
    // A mode the client has no name for draws none.
    if (const int32_t message = GameModeMessage(mode); message != 0) {
        const char* name = GetMsg(message);
        rd.DrawTextColor(m_nX + place.modeX, m_nY + 35, color, "%s", name != nullptr ? name : "");
    }
}

void CStatusInfoBar::DrawGauge(uint32_t targetId, uint32_t current, uint32_t maximum) {
    const int32_t width = GaugeFillWidth(current, maximum, kGaugeLength);
    // For a new target the trailing width jumps to the current one; otherwise the bar would slide
    // from the previous target's health. For the same target it follows step by step.
    if (m_nGaugeTarget != targetId) {
        m_nGaugeTarget = targetId;
        m_fTrailing = static_cast<float>(width);
    } else {
        StepTrailingWidth(m_fTrailing, width, g_fFrameElapsedTime);
    }
    const auto x = static_cast<float>(m_nX + m_Layout.gauge.x);
    const auto y = static_cast<float>(m_nY + m_Layout.gauge.y);
    const float trailing = std::max(0.0f, m_fTrailing);
    // The share of the 256-unit texture width to read: a fill of 64 reads the left quarter. Both
    // strips use the same range, so a longer trail stretches that piece.
    const float u1 = static_cast<float>(width) / 256.0f;
    m_Gauge.DrawRegion(x, y, std::floor(trailing), 8.0f, 0.0f, u1, 0.0f, 1.0f, kTrailingColor);
    // Drawn second, so the solid fill covers the paler trail and only the part beyond it shows.
    m_Gauge.DrawRegion(x, y, static_cast<float>(width), 8.0f, 0.0f, u1, 0.0f, 1.0f, kWhite);
}

void CStatusInfoBar::DrawHealthPercent(int32_t current, int32_t maximum) {
    const std::string text = HealthPercentText(current, maximum, g_Settings.LOGIN.LANGUAGE);
    CRenderDevice& rd = CRenderDevice::Get();
    const int32_t y = m_nY + m_Layout.healthY;
    int32_t x = m_nX + kHealthX;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            // Each digit takes 0.05 of the texture width. A 7 starts at 0.35 and is read from
            // 0.353 to 0.399, just inside its cell.
            const float u0 = static_cast<float>(c - '0') * 0.05f;
            const auto fx = static_cast<float>(x);
            const auto fy = static_cast<float>(y);
            // A black copy one pixel right and down serves as the shadow, so it has to be drawn
            // before the white digit.
            m_Digits.DrawRegion(fx + 1, fy + 1, 6, 10, u0 + 0.003f, u0 + 0.049f, 0.0f, 1.0f,
                                0xFF000000);
            m_Digits.DrawRegion(fx, fy, 6, 10, u0 + 0.003f, u0 + 0.049f, 0.0f, 1.0f, kWhite);
        } else if (c == '.') {
            rd.DrawTextColor(x, y, kWhite, ".");
        } else if (c == '%') {
            // The text is a format string, so the percent sign is doubled. It ends the number,
            // hence the break.
            rd.DrawTextColor(x + 2, y, kWhite, "%%");
            break;
        }
        x += kCharStep;
    }
}

// Draws the part that depends on the target's kind. Returns false when the target was dropped, and
// Draw then skips effects and element. element comes in with the scouted value, or 0, and is
// replaced only for a monster with a table record.
bool CStatusInfoBar::DrawTarget(uint32_t targetId, uint32_t kind, uint32_t& element) {
    CGameData& game = g_GameData;
    const int32_t nameX = m_nX + m_Layout.name.x;
    const int32_t nameY = m_nY + m_Layout.name.y;
    switch (kind) {
        case kMonster: {
            CMonster* monster = g_WorldMgr.FindMonster(targetId);
            if (monster == nullptr || monster->alpha < kFadedOut) {
                ClearTarget();
                return false;
            }
            bool tooFar = false;
            // Without an own character the distance can't be measured, and the monster is not
            // treated as too far.
            if (const CCharacter* own = g_WorldMgr.myCharacter) {
                const float dx = own->position[0] - monster->position.x;
                const float dy = own->position[1] - monster->position.y;
                const float dz = own->position[2] - monster->position.z;
                tooFar = std::sqrt(dx * dx + dy * dy + dz * dz) > kMaxTargetDistance;
            }
            // A dead or distant monster is released here, while drawing, before any of its data is
            // shown.
            if (monster->action == kDeadAction || tooFar) {
                ClearTarget();
                return false;
            }
            const int32_t maximum = monster->maxHp;
            // Limited to 0 up to the maximum, which keeps the casts to unsigned below from turning
            // a negative value into a huge one.
            const int32_t current = std::max(0, std::min(monster->hp, maximum));
            DrawGauge(targetId, static_cast<uint32_t>(current),
                      static_cast<uint32_t>(std::max(0, maximum)));
            // With object ids on, a game master sees the plain numbers instead of the percentage
            // drawn further down.
            const bool ids = ShowObjectIds();
            if (ids) {
                CRenderDevice::Get().DrawTextColor(m_nX + 78, m_nY + 24, kWhite, "%d / %d",
                                                   current, maximum);
            }
            // A negative id must not reach the cast: -1 would become 65535 and ask for another
            // record.
            const MONSTER_INFO* info = monster->monsterId >= 0
                                           ? game.m_DataFile.GetMonsterInfo(
                                                 static_cast<uint16_t>(monster->monsterId))
                                           : nullptr;
            if (info != nullptr) {
                char name[256];
                const char* monsterName = info->name != nullptr ? info->name : "";
                // The infinite dungeon leaves the level out of the text, but the label's colour
                // still follows it.
                if (InInfiniteDungeon()) {
                    std::snprintf(name, sizeof name, "%s", monsterName);
                } else {
                    std::snprintf(name, sizeof name, "Lv.%d %s", static_cast<int32_t>(info->level),
                                  monsterName);
                }
                DrawInfoBarLabel(nameX, nameY, game.GetLevelColor(info->level), name,
                                 kLabelStyle);
                // The monster's own record wins over the scouted element.
                element = info->attrib;
            }
            if (!ids) {
                DrawHealthPercent(current, maximum);
            }
            return true;
        }
        case kGroundItem: {
            const CItem* item = g_WorldMgr.FindItem(targetId);
            // Only an item with fromEffect set is named from the item table. Others get the
            // general text of message 5289, as does an item that can't be found; a missing item
            // doesn't clear the target.
            if (item != nullptr && item->fromEffect != 0) {
                const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item->type, item->typeId);
                if (info != nullptr && info->name != nullptr) {
                    DrawInfoBarLabel(nameX, nameY, kWhite, info->name, kLabelStyle);
                }
            } else {
                const char* text = GetMsg(5289);
                DrawInfoBarLabel(nameX, nameY, kWhite, text != nullptr ? text : "", kLabelStyle);
            }
            return true;
        }
        case kPlayer: {
            const CCharacter* target = g_WorldMgr.FindCharacter(targetId);
            if (target == nullptr) {
                ClearTarget();
                return false;
            }
            DrawGauge(targetId, std::min(target->hp, target->maxHp), target->maxHp);
            const uint8_t special = target->specialState;
            // States 4, 5 and 6 show messages 5290, 5291 and 5292 in yellow instead of the
            // player's name.
            if (special >= 4 && special <= 6) {
                const char* text = GetMsg(5290 + special - 4);
                DrawInfoBarLabel(nameX, nameY, kYellow, text != nullptr ? text : "", kLabelStyle);
            } else {
                const std::string name = target->name.substr(0, kNameBytes);
                // The order decides: a game master's colour comes first, then white for a
                // disguised player or one of the own country. Red is left for the rest, so a
                // disguise hides a foreign country here.
                uint32_t color = kEnemyColor;
                if (target->gameMaster != 0) {
                    color = kGameMasterColor;
                } else if (target->disguise != 0 || target->country == game.m_CharCountry) {
                    color = kWhite;
                }
                DrawInfoBarLabel(nameX, nameY, color, name.c_str(), kLabelStyle);
            }
            return true;
        }
        case kNpc: {
            const CNpc* npc = g_WorldMgr.FindNpc(targetId);
            if (npc == nullptr) {
                ClearTarget();
                return false;
            }
            const int32_t maximum = std::max(0, npc->maxHp);
            const int32_t current = std::max(0, std::min(npc->hp, maximum));
            DrawGauge(targetId, static_cast<uint32_t>(current), static_cast<uint32_t>(maximum));
            // One byte longer than the field and zeroed, so the copy is terminated even when the
            // name fills the whole field.
            char name[sizeof npc->name + 1] = {};
            std::memcpy(name, npc->name, sizeof npc->name);
            DrawInfoBarLabel(nameX, nameY, kWhite, name, kLabelStyle);
            return true;
        }
        default:
            // An unknown kind draws no name or gauge but keeps the target.
            return true;
    }
}

void CStatusInfoBar::DrawTimedEffects(uint32_t targetId, uint32_t kind) {
    CGameData& game = g_GameData;
    // The list holds the effects of one owner. Both id and kind must match, so an equal id of the
    // other kind doesn't show them.
    const bool owned = game.m_CooldownOwnerId == targetId &&
                       ((game.m_CooldownOwnerKind == kMonsterOwner && kind == kMonster) ||
                        (game.m_CooldownOwnerKind == kPlayerOwner && kind == kPlayer));
    if (!owned || game.m_SkillCooldowns.empty()) {
        return;
    }
    const uint32_t now = plat::Milliseconds();
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    const int32_t firstX = m_nX + m_Layout.firstIcon.x;
    int32_t x = firstX;
    int32_t y = m_nY + m_Layout.firstIcon.y;
    uint32_t hoveredSeconds = 0;
    for (SKILL_COOLDOWN& entry : game.m_SkillCooldowns) {
        const SKILL_INFO* info = game.m_DataFile.GetSkillInfo(entry.skillId, entry.level);
        // An entry is hidden only if its skill record exists as well.
        if (info != nullptr && entry.flag == 1) {
            continue;  // hidden
        }
        if (entry.durationMs != 0) {
            const uint32_t elapsed = now - entry.startTick;
            // Counts down in place. With 5000 ms left, a start at 1000 and the time now 1600, 4400
            // remain and the start becomes 1600. Without moving the start, the same 600 ms would
            // be taken off again in the next frame. An entry that reaches 0 stays in the list.
            entry.durationMs = entry.durationMs > elapsed ? entry.durationMs - elapsed : 0;
            entry.startTick = now;
        }
        bool marked = false;
        uint32_t seconds = 0;
        if (entry.level == kMonsterSkillLevel) {
            marked = true;
            seconds = entry.durationMs / 1000;
        } else {
            if (info == nullptr) {
                // Skipped before x advances, so an unknown skill leaves no gap in the row.
                continue;
            }
            marked = info->typeshow == kMarkedUseType;
            seconds = SkillDurationInHours(*info) ? entry.durationMs : entry.durationMs / 1000;
        }
        DrawSkillIconScaled(entry.skillId, entry.level, x, y, kEffectIconSize, kEffectIconSize);
        if (marked) {
            DrawColorRect(BlinkColor(), x, y, kEffectIconSize, kEffectIconSize);
        }
        // The far edges count too, making 17 pixels; icons are 18 apart, so at most one is under
        // the cursor.
        if (mx >= x && mx <= x + kEffectIconSize && my >= y && my <= y + kEffectIconSize) {
            m_ToolTip.m_bShown = 1;
            m_ToolTip.m_wSkillId = entry.skillId;
            m_ToolTip.m_bySkillLevel = entry.level;
            hoveredSeconds = seconds;
        }
        x += kEffectStep;
        // Wraps after eight icons: the eighth starts at 126 and moves x to 144, past 140.
        if (x > firstX + 140) {
            x = firstX;
            y += kEffectStep;
        }
    }
    // Zero covers no icon under the cursor as well as an effect with no whole second left.
    // m_bShown, cleared at the start of Draw, tells the two apart.
    if (hoveredSeconds != 0) {
        const SPLIT_TIME t = SplitEffectSeconds(hoveredSeconds);
        // Days are capped at 255 to fit the byte. Hours, minutes and seconds are remainders below
        // 24 or 60 and fit as they are.
        ShowBuffTooltip(m_ToolTip, static_cast<uint8_t>(std::min<uint32_t>(t.days, 255)),
                        static_cast<uint8_t>(t.hours), static_cast<uint8_t>(t.minutes),
                        static_cast<uint8_t>(t.seconds));
    } else {
        ShowSkillTooltipAtMouse(m_ToolTip);
    }
}

void CStatusInfoBar::Draw() {
    const CGameData& game = g_GameData;
    const uint32_t targetId = game.m_TargetIdNow;
    if (targetId == kNoObject) {
        return;
    }
    // Cleared in each frame, so the tooltip shows only while an icon is under the cursor.
    m_ToolTip.m_bShown = 0;
    m_Background.Draw(m_nX, m_nY);
    uint32_t element = 0;
    if (game.m_StatusInfoPresent != 0) {
        DrawScoutPanel();
        // The scouted element is the starting value, which DrawTarget may replace.
        element = game.m_StatusInfoValue1;
    }
    const uint32_t kind = game.m_TargetKindNow;
    if (!DrawTarget(targetId, kind, element)) {
        return;
    }
    DrawTimedEffects(targetId, kind);
    // 0 means no element. The others pick one of four cells side by side: element 3 takes cell 2,
    // read from 0.5 to 0.75, and element 5 would start again at cell 0.
    if (element >= 1) {
        const auto cell = static_cast<float>((element - 1) % 4);
        m_Elements.DrawRegion(static_cast<float>(m_nX + m_Layout.element.x),
                              static_cast<float>(m_nY + m_Layout.element.y), 32.0f, 32.0f,
                              cell / 4.0f, (cell + 1.0f) / 4.0f, 0.0f, 1.0f, kWhite);
    }
}
