// The buff bar: the effects on the player as skill icons in the upper right of the screen,
// buffs first and debuffs on a row of their own, with their time sweeps, the debuff pulse, the
// tooltips, Shift + right click to end a buff, and the small status-icon pop-ups that fly to the
// bar when an effect begins. The window manager draws all of it itself.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/render/text_host.h"
#include "asset/asset_access.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/command.h"
#include "net/requests/action_requests.h"
#include "platform/core/cached_profile.h"
#include "platform/core/clock.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/skill_bonus.h"
#include "state/skill_roles.h"
#include "tables/datafile/skill_info.h"
#include "tables/text/system_message.h"
#include "ui/character/buff_effect.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/skill_tooltip.h"
#include "ui/framework/window/slot_overlays.h"
#include "ui/framework/window/window_manager.h"

namespace {

// Milliseconds between two rebuilds of the icon list.
constexpr uint32_t kRebuildInterval = 101;
constexpr int32_t kRowLength = 10;
constexpr int32_t kCell = 32;
constexpr int32_t kCellStep = 40;
constexpr uint64_t kMaxSettingsSize = 1 << 20;
constexpr const char* kSettingsAsset = "data/DebuffIconAniInfo.ini";
constexpr const char* kSettingsFile = ".\\DebuffIconAniInfo.ini";
constexpr const char* kSection = "AnimationInfo";
constexpr uint16_t kLayoutKind = 130;
constexpr int kKeyLeftShift = 0x2A;
constexpr int kKeyRightShift = 0x36;

// The icon group of a skill: 0 and 4 buffs, 3 and 7 debuffs.
uint8_t IconGroup(const SKILL_INFO& info) {
    return info.typeshow;
}
bool IsBuffGroup(uint8_t group) {
    return group == 0 || group == 4;
}
bool IsDebuffGroup(uint8_t group) {
    return group == 3 || group == 7;
}

// Cells run from right to left, ten to a row, and rows go downwards. Cell 12 is the third of the
// second row: x is the screen width - 380 and y is 100.
int32_t CellX(size_t i) {
    return g_nScreenWidth - 300 - static_cast<int32_t>(i % kRowLength) * kCellStep;
}
int32_t CellY(size_t i) {
    return 60 + static_cast<int32_t>(i / kRowLength) * kCellStep;
}

// A non-zero value of the working folder's settings file replaces the current one.
void ReadSetting(const char* key, float& value, float scale) {
    // A missing key reads as 0 and so keeps the current value. With a scale of 100, a setting of
    // 25 becomes 0.25.
    const int read = plat::CachedIniReadInt(kSettingsFile, kSection, key, 0);
    if (read != 0) {
        value = static_cast<float>(read) / scale;
    }
}
void ReadSetting(const char* key, int32_t& value) {
    const int read = plat::CachedIniReadInt(kSettingsFile, kSection, key, 0);
    if (read != 0) {
        value = read;
    }
}

// One cell of the status-icon atlas (8 columns, 2 rows) at (x, y) and that size.
void DrawStatusIcon(int32_t kind, float x, float y, float size, uint32_t colour) {
    // Kind 10 is column 2 of row 1, so it takes 0.25 to 0.375 across and 0.5 to 1 down. Only kinds
    // 0 to 15 lie inside the atlas.
    const float column = static_cast<float>(kind % 8);
    const float row = static_cast<float>(kind / 8);
    g_IconImages.debuffs.DrawRegion(x, y, size, size, column / 8.0f, (column + 1.0f) / 8.0f,
                                    row / 2.0f, (row + 1.0f) / 2.0f, colour);
}

}  // namespace

bool IsBuffCancellable(uint16_t skillId, uint8_t level) {
    // This comes before the table lookup, so with an empty address even a skill the tables lack
    // can be cancelled.
    if (IsLoginServerAddressEmpty()) {
        return true;
    }
    const SKILL_INFO* info = g_GameData.m_DataFile.GetSkillInfo(skillId, level);
    if (info == nullptr) {
        return false;
    }
    switch (info->type) {
        case 88: case 90: case 94: case 95: case 130: return true;
        default: return false;
    }
}

bool IsMouseOverBuffIcon(size_t i) {
    // Both edges count as inside, but cells are 32 wide and 40 apart, so the cursor is never over
    // two icons at once.
    const int32_t x = CellX(i);
    const int32_t y = CellY(i);
    return g_Cursor.m_nX >= x && g_Cursor.m_nX <= x + kCell && g_Cursor.m_nY >= y &&
           g_Cursor.m_nY <= y + kCell;
}

bool IsShiftRightClick() {
    const bool shift = IsKeyDown(g_Input.m_pKeyboard, kKeyLeftShift) ||
                       IsKeyDown(g_Input.m_pKeyboard, kKeyRightShift);
    // The button must be in its pressed state, so Shift on its own does nothing.
    return shift && g_Input.m_nRButton == kButtonPressed;
}

void CWindowManager::LoadBuffIconSettings() {
    std::string text;
    // Without the asset all settings keep the values they had.
    if (!ReadAssetText(kSettingsAsset, text, kMaxSettingsSize)) {
        return;
    }
    qzCommand ini;
    ini.Parse(text.data(), text.size());
    // The file holds hundredths, for the two alphas as well as the times: 50 becomes 0.5. Zero or
    // a missing key keeps the current value.
    const auto seconds = [&](const char* key, float& value) {
        const int read = ini.GetInt(key, kSection, 0);
        if (read != 0) {
            value = static_cast<float>(read) / 100.0f;
        }
    };
    const auto pixels = [&](const char* key, int32_t& value) {
        const int read = ini.GetInt(key, kSection, 0);
        if (read != 0) {
            value = read;
        }
    };
    seconds("ScaleUpTime", m_fScaleUpTime);
    seconds("ScaleDownTime", m_fScaleDownTime);
    seconds("MoveTime", m_fMoveTime);
    seconds("Alpha", m_fPopAlpha);
    seconds("FinalAlpha", m_fPopFinalAlpha);
    pixels("ScaleSize", m_nPopScaleSize);
    pixels("ScaleBase", m_nPopScaleBase);
    pixels("IconSize", m_nPopIconSize);
    // Unlike the settings above, this one and the party sizes are overwritten even when the key is
    // missing, and then become 0.
    m_nMaxIconCountInLine = ini.GetInt("MaxIconCountInLine", kSection, 0);
    const char* const party[6] = {"PartyBufIconSize1", "PartyDebufIconSize1",
                                  "PartyBufIconSize2", "PartyDebufIconSize2",
                                  "PartyBufIconSize3", "PartyDebufIconSize3"};
    for (int i = 0; i < 6; ++i) {
        // Even indexes hold the Buf sizes and odd ones the Debuf sizes, so PartyDebufIconSize2
        // lands in index 3.
        m_PartyIconSizes[i] = ini.GetInt(party[i], kSection, 0);
    }
}

// Copies the active effects into m_BuffIcons, where an entry's index is also its cell on screen.
void CWindowManager::RebuildBuffIcons() {
    const uint32_t now = plat::Milliseconds();
    // The flag lets the first call through whatever the clock says. The unsigned difference stays
    // right when the millisecond counter wraps.
    if (m_bBuffRebuilt && now - m_nBuffRebuildTick < kRebuildInterval) {
        return;
    }
    m_bBuffRebuilt = true;
    m_nBuffRebuildTick = now;
    // The entries are copies, so countdowns made on them since the last rebuild are lost unless
    // they were written back to m_SetSkills.
    m_BuffIcons.clear();
    const CGameData& game = g_GameData;
    for (const auto& [key, effect] : game.m_SetSkills) {
        const SKILL_INFO* info =
            effect != nullptr ? LookUpSkill(game, effect->level, effect->skillId) : nullptr;
        if (info != nullptr && IsBuffGroup(IconGroup(*info))) {
            m_BuffIcons.push_back(*effect);
        }
    }
    if (!m_BuffIcons.empty()) {
        const size_t rest = m_BuffIcons.size() % kRowLength;
        // Fills up the last buff row and adds one empty row, so debuffs start on a fresh row: 3
        // buffs need 17 blanks and 10 buffs need 10, and both put the first debuff in cell 20.
        // Without buffs the debuffs start in cell 0. Update and draw recognise a blank by its zero
        // skillId.
        const size_t fill = (rest != 0 ? kRowLength - rest : 0) + kRowLength;
        m_BuffIcons.resize(m_BuffIcons.size() + fill);
    }
    for (const auto& [key, effect] : game.m_SetSkills) {
        if (effect == nullptr) {
            continue;
        }
        const SKILL_INFO* info = LookUpSkill(game, effect->level, effect->skillId);
        // An effect without a table entry has no icon group; it is listed as a debuff only at the
        // NPC skill level.
        if (info != nullptr ? IsDebuffGroup(IconGroup(*info)) : effect->level == kNpcSkillLevel) {
            m_BuffIcons.push_back(*effect);
        }
    }
}

// Rebuilds the list when it is due, then counts down the time left on each icon. The rebuild has
// to come first so that fresh copies are counted down before they are drawn.
void CWindowManager::UpdateBuffIcons() {
    RebuildBuffIcons();
    UpdateSharedTimers();

    CGameData& game = g_GameData;
    const uint32_t now = plat::Milliseconds();
    for (SETSKILL_DATA& icon : m_BuffIcons) {
        if (icon.skillId == 0 || icon.removalFlag == 1) {
            continue;
        }
        // An icon whose skill the tables lack keeps its time; the others go on.
        const SKILL_INFO* info = LookUpSkill(game, icon.level, icon.skillId);
        if (info == nullptr) {
            continue;
        }
        // Such skills hold their time in whole seconds, the others in milliseconds.
        if (SkillDurationInHours(*info)) {
            if (m_nWholeSeconds != 0) {
                // The comparison stops the unsigned subtraction from wrapping below zero.
                icon.timeLeft = m_nWholeSeconds >= icon.timeLeft ? 0
                                                                 : icon.timeLeft - m_nWholeSeconds;
                // m_nWholeSeconds is only the step since the last time, so the result must go back
                // to the effect, or the next rebuild would restore the old value.
                if (SETSKILL_DATA* effect = game.m_SetSkills.Find(icon.effectKey)) {
                    effect->timeLeft = icon.timeLeft;
                }
            }
        } else if (icon.timeLeft != 0) {
            // No write-back is needed here, because the effect keeps a matching timeLeft and
            // lastTick. With 10000 left at tick 1000, a copy updated at 1200 shows 9800, and a
            // fresh copy at 1300 starts over from 10000 and gets 9700.
            const uint32_t elapsed = now - icon.lastTick;
            icon.timeLeft = elapsed >= icon.timeLeft ? 0 : icon.timeLeft - elapsed;
            icon.lastTick = now;
        }
    }
    UpdateDebuffPulse();

    UpdateBuffCancelBox();
}

// Draws the icons and handles their clicks in one pass, then the cancel box, the pop-ups and last
// a single tooltip. The tooltip waits until the end because a status icon under the cursor takes
// precedence over a skill icon.
void CWindowManager::DrawBuffIcons() {
    CGameData& game = g_GameData;
    int32_t hovered = -1;
    uint32_t hoveredSeconds = 0;
    std::vector<uint32_t> erased;
    for (size_t i = 0; i < m_BuffIcons.size(); ++i) {
        const SETSKILL_DATA& icon = m_BuffIcons[i];
        if (icon.skillId == 0) {
            continue;
        }
        const SKILL_INFO* info = LookUpSkill(game, icon.level, icon.skillId);
        if (info == nullptr) {
            continue;
        }
        const int32_t x = CellX(i);
        const int32_t y = CellY(i);
        DrawSkillIcon(icon.skillId, icon.level, 0xFFFFFFFFu, x, y);
        // An effect without a duration has nothing to measure the sweep against.
        if (icon.duration != 0) {
            DrawCooldownOverlay(icon.duration, x, y, icon.timeLeft);
        }
        CBuffEffect::Get().Draw(x, y);
        if (info->type == kLayoutKind && game.m_QuickSlotResend == 1 && icon.timeLeft < 5000) {
            // The quick-slot upload's call belongs here once the game state has it.
            game.m_QuickSlotResend = 0;
        }
        bool debuff = false;
        uint32_t seconds = 0;
        if (icon.level == kNpcSkillLevel) {
            seconds = icon.timeLeft / 1000;
            debuff = true;
        } else {
            debuff = IconGroup(*info) == 3;
            if (!debuff && IsBuffCancellable(icon.skillId, icon.level) && IsMouseOverBuffIcon(i) &&
                IsShiftRightClick()) {
                if (SkillCancelKind(*info) == 2) {
                    // The key is only noted here; erasing at once would shift the entries this
                    // loop is walking through.
                    erased.push_back(icon.effectKey);
                    continue;
                }
                // One box exists at a time, so further clicks are ignored while it is open. The
                // key and name are stored beside it because the icon entry may be gone after the
                // next rebuild.
                if (m_pBuffCancelBox == nullptr) {
                    m_pBuffCancelBox = new ModalMessageBox(1, 255, GetMsg(904), 0);
                    m_bBuffCancelHasEntry = true;
                    m_nBuffCancelKey = icon.effectKey;
                    m_BuffCancelName = info->name != nullptr ? info->name : "";
                }
            }
            // Brings both time units to seconds for the tooltip. Anything under 1000 milliseconds
            // becomes 0.
            seconds = SkillDurationInHours(*info) ? icon.timeLeft : icon.timeLeft / 1000;
        }
        if (IsMouseOverBuffIcon(i)) {
            m_BuffToolTip.m_bShown = 1;
            m_BuffToolTip.m_wSkillId = icon.skillId;
            m_BuffToolTip.m_bySkillLevel = icon.level;
            hovered = static_cast<int32_t>(i);
            hoveredSeconds = seconds;
        }
        if (debuff) {
            TextHostDrawColorRect(kCell, m_dwDebuffColor, x, y, kCell);
        }
    }
    for (uint32_t key : erased) {
        game.m_SetSkills.Erase(key);
        // The list is cleaned as well, so the icon disappears without waiting for the next
        // rebuild. Blank entries are kept by the skillId test, as their key means nothing.
        std::erase_if(m_BuffIcons, [key](const SETSKILL_DATA& icon) {
            return icon.skillId != 0 && icon.effectKey == key;
        });
    }

    if (m_pBuffCancelBox != nullptr) {
        m_pBuffCancelBox->Draw();
        // The name is passed as an argument, so a percent sign in it is printed as it is.
        CRenderDevice::Get().PrintTextRGB(m_pBuffCancelBox->m_nX + 25,
                                          m_pBuffCancelBox->m_nY + 80, 255, 255, 0, "%s",
                                          m_BuffCancelName.c_str());
    }

    // The pop-ups fly to the first icon of their skill (cell 0 without one).
    int32_t statusKind = -1;
    int32_t statusX = 0;
    int32_t statusY = 0;
    const uint32_t now = plat::Milliseconds();
    for (auto& [skillId, pops] : game.m_BuffIconPops) {
        // The search runs on every draw, so a pop-up in flight follows its icon when the list
        // changes.
        size_t cell = 0;
        for (size_t i = 0; i < m_BuffIcons.size(); ++i) {
            const SETSKILL_DATA& icon = m_BuffIcons[i];
            if (icon.skillId == skillId && icon.removalFlag != 1 &&
                LookUpSkill(game, icon.level, icon.skillId) != nullptr) {
                cell = i;
                break;
            }
        }
        const float targetX = static_cast<float>(CellX(cell));
        const float targetY = static_cast<float>(CellY(cell));
        for (BUFF_ICON_POP& pop : pops) {
            // This one is read for inactive pops too, because the small icon further down uses it.
            ReadSetting("IconSize", m_nPopIconSize);
            if (pop.active != 0) {
                const uint32_t elapsed = now - pop.startTick;
                ReadSetting("ScaleUpTime", m_fScaleUpTime, 100.0f);
                ReadSetting("ScaleDownTime", m_fScaleDownTime, 100.0f);
                ReadSetting("MoveTime", m_fMoveTime, 100.0f);
                ReadSetting("Alpha", m_fPopAlpha, 100.0f);
                ReadSetting("FinalAlpha", m_fPopFinalAlpha, 100.0f);
                ReadSetting("ScaleSize", m_nPopScaleSize);
                ReadSetting("ScaleBase", m_nPopScaleBase);
                const float up = m_fScaleUpTime;
                const float down = m_fScaleDownTime;
                const float move = m_fMoveTime;
                // The times are in seconds and elapsed is in milliseconds: 0.2 + 0.1 + 0.5 ends
                // the flight after 800.
                if (static_cast<float>(elapsed) > (up + down + move) * 1000.0f) {
                    pop.active = 0;
                } else {
                    const float t = static_cast<float>(elapsed) / 1000.0f;
                    const float scaleSize = static_cast<float>(m_nPopScaleSize);
                    const float scaleBase = static_cast<float>(m_nPopScaleBase);
                    if (pop.phase == 0) {
                        // Grows from the base to base plus scale size: with base 32 and scale size
                        // 64, it is 64 halfway through and 96 at the end.
                        const float size = (t / up) * scaleSize + scaleBase;
                        DrawStatusIcon(pop.iconKind, pop.x, pop.y, size, 0xFFFFFFFFu);
                        if (t > up) {
                            pop.phase = 1;
                        }
                    } else if (pop.phase == 1) {
                        // Shrinks back to the base over the second period, 96 to 32 with the same
                        // numbers.
                        const float size = (1.0f - (t - up) / down) * scaleSize + scaleBase;
                        DrawStatusIcon(pop.iconKind, pop.x, pop.y, size, 0xFFFFFFFFu);
                        if (t > up + down) {
                            pop.phase = 2;
                        }
                    } else {
                        // The share of the flight completed, from 0 to 1; it drives the fade, the
                        // path and the size together.
                        const float d = (t - up - down) / move;
                        // Fades towards zero but stops at the final alpha: from 0.8 with a final
                        // 0.2, d = 0.5 gives 0.4 and d = 0.9 gives 0.2.
                        const float alpha = std::max(m_fPopAlpha - d * m_fPopAlpha,
                                                     m_fPopFinalAlpha);
                        const float vx = std::trunc(targetX - pop.startX);
                        const float vy = std::trunc(targetY - pop.startY);
                        const float length = std::sqrt(vx * vx + vy * vy);
                        // A pop-up that starts at its target has no direction, and dividing by its
                        // zero length would spoil the position.
                        if (length > 0.0f) {
                            pop.x = pop.startX + length * (vx / length) * d;
                            pop.y = pop.startY + length * (vy / length) * d;
                        }
                        // Goes from the base size to the icon size: 48 to 16 passes 32 at halfway.
                        const float size =
                            scaleBase - d * (scaleBase - static_cast<float>(m_nPopIconSize));
                        if (alpha > 0.0f && alpha < 1.0f) {
                            // Alpha goes in the top byte over white: 0.5 rounds to 128 and gives
                            // 0x80FFFFFF.
                            const auto a = static_cast<uint32_t>(std::lround(alpha * 255.0f));
                            DrawStatusIcon(pop.iconKind, pop.x, pop.y, size,
                                           (a << 24) | 0x00FFFFFFu);
                        }
                    }
                }
            }
            // The small icon is drawn for finished pops as well, so it stays on the bar after the
            // flight.
            const int32_t size = m_nPopIconSize;
            // Neighbours overlap by 6 pixels. With size 16, order 2 and a target x of 500, the
            // icon is at 10 * 2 - 10 + 500 = 510.
            const int32_t smallX = (size - 6) * static_cast<int32_t>(pop.order) - 10 +
                                   static_cast<int32_t>(targetX);
            const int32_t smallY = static_cast<int32_t>(targetY) - size / 2;
            DrawStatusIcon(pop.iconKind, static_cast<float>(smallX), static_cast<float>(smallY),
                           static_cast<float>(size), 0xFFFFFFFFu);
            if (g_Cursor.m_nX >= smallX && g_Cursor.m_nX <= smallX + size &&
                g_Cursor.m_nY >= smallY && g_Cursor.m_nY <= smallY + size) {
                // Where icons overlap, the later one replaces the earlier, which matches the one
                // drawn on top.
                statusKind = pop.iconKind;
                statusX = smallX + size;
                statusY = smallY;
            }
        }
    }

    if (statusKind >= 0) {
        ShowStatusTooltip(statusKind, statusX, statusY);
    } else if (hovered >= 0 && hoveredSeconds != 0) {
        uint32_t days = 0, hours = 0, minutes = 0, seconds = 0;
        SplitSeconds(hoveredSeconds, days, hours, minutes, seconds);
        ShowBuffTooltip(m_BuffToolTip, static_cast<uint8_t>(days), static_cast<uint8_t>(hours),
                        static_cast<uint8_t>(minutes), static_cast<uint8_t>(seconds));
    } else if (hovered >= 0) {
        ShowSkillTooltipAtMouse(m_BuffToolTip);
    }
}
