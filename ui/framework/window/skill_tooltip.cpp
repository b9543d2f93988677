/*
 * Measures, places and draws the text boxes for skills and running buffs beside the mouse. Each
 * Show function looks up the skill record, measures it, finds a place for the box and then draws
 * the body. Measuring also loads the description into one shared label, which the body draws
 * afterwards. A skill must therefore be the last one measured when its body is drawn, or the box
 * shows another skill's description.
 */
#include "ui/framework/window/skill_tooltip.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "platform/core/code_page.h"
#include "state/game_data.h"
#include "tables/datafile/skill_info.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/ui_draw.h"

// Indexed by the abilitytype values of a skill record, so the order must match the data. Index 0
// stands for an unused slot and is not drawn.
const char* const kAbilityNames[kAbilityNameCount] = {
    "NULL",       "최대HP",       "최대MP",       "최대SP",       "근력STR",      "반응REC",
    "지능INT",    "지혜WIS",      "민첩DEX",      "행운LUC",      "회복속도HP",   "회복속도SP",
    "회복속도MP", "소모량감소SP", "소모량감소MP", "사거리",       "공격속도",     "이동속도",
    "크리티컬",   "쿨타임",       "물리공격성공", "사격공격성공", "마법공격성공", "물리데미지",
    "사격데미지", "마법데미지",   "물리방어력",   "사격방어력",   "마법방어력",   "물리회피",
    "사격회피",   "마법회피",     "물리불가",     "사격불가",     "마법불가",
};

namespace {

// The line step for both measuring and drawing; if the two differed, the text would not fit the
// box height.
constexpr int32_t kLine = 15;

void Print(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, const std::string& text) {
    // The text goes in as an argument and not as the format, so a percent sign in it is printed as
    // it is.
    CRenderDevice::Get().PrintTextRGB(x, y, r, g, b, "%s", text.c_str());
}


// "1.25", "1.5" or "2": the casting time of quarter seconds with as many decimals as it needs.
std::string CastingTime(uint8_t quarters, const std::string& label, const std::string& unit) {
    // An odd count of quarters needs two decimals, an even one that is no multiple of 4 needs one:
    // 5 gives 1.25, 6 gives 1.5 and 8 gives 2.
    if (quarters % 2 != 0) {
        return FormatTooltipLine("%s: %.2f%s", label.c_str(), quarters * 0.25, unit.c_str());
    }
    if (quarters % 4 != 0) {
        return FormatTooltipLine("%s: %.1f%s", label.c_str(), quarters * 0.25, unit.c_str());
    }
    return FormatTooltipLine("%s: %d%s", label.c_str(), quarters / 4, unit.c_str());
}

// The box's place next to the mouse for a width and height.
void PlaceAtMouse(int32_t width, int32_t height, int32_t& x, int32_t& y) {
    // Prefers the left side of the mouse and changes to 16 pixels right of it when the box would
    // leave the screen: with width 200, a mouse at 500 gives 300 and a mouse at 100 gives 116.
    x = MouseX() - width;
    if (x < 0) {
        x = MouseX() + 16;
    }
    if (x + width > g_nScreenWidth) {
        x = g_nScreenWidth - width;
    }
    y = std::max(MouseY(), 0);
    if (y + height > g_nScreenHeight) {
        y = g_nScreenHeight - height;
    }
    y += 10;
}

}  // namespace

// One label serves all skill boxes, so each call of GetSkillTooltipHeight replaces the text of the
// one before.
CStaticText& SkillDescriptionLabel() {
    static CStaticText label;
    return label;
}

// Level 100 is a marker and not a real level: it selects the NPC skill table, read at level 1. The
// result can be null, which the callers test before use.
const SKILL_INFO* TooltipSkillInfo(uint16_t skillId, uint8_t level) {
    if (level == 100) {
        return g_GameData.m_NpcSkillDataFile.GetSkillInfo(skillId, 1);
    }
    return g_GameData.m_DataFile.GetSkillInfo(skillId, level);
}

// Returns the text height and, as a side effect, fills the shared label for the drawing that
// follows. With typeeffect 0, two abilities, a state line and three description lines it is 45 +
// 15 * 4 + 10 = 115.
int32_t GetSkillTooltipHeight(const SKILL_INFO& info, const CToolTip& tip) {
    int32_t lines = 1;
    if (info.typeeffect != 0) {
        // Each comparison adds 1 when true, so the sum is the number of lines for values that are
        // set.
        lines += (info.statetype != 0) + (info.attackrange != 0) + (info.resettime > 1) +
                 (info.readytime != 0) + (info.mp != 0) + (info.sp != 0);
    } else {
        lines += static_cast<int32_t>(std::count_if(std::begin(info.abilitytype),
                                                    std::end(info.abilitytype),
                                                    [](uint8_t type) { return type != 0; }));
    }
    if (tip.m_nStateLine > 0) {
        ++lines;
    }
    CStaticText& label = SkillDescriptionLabel();
    label.Clear();
    label.m_nWidthLimit = g_nTooltipWrapWidth;
    label.m_nLineLimit = CStaticText::kAllLines;
    label.m_DefaultR = label.m_DefaultG = label.m_DefaultB = 255;
    label.m_nLineHeight = kLine;
    label.SetText(info.text);
    // The line count is read after SetText, when the label holds the new description.
    return kLine * label.m_nLineCount + kLine * lines + 10;
}

// Counts a rule above and below the entries that are not zero: three of them give 15 + 45 + 15 =
// 75. A skill without a record needs no room and gives 0.
int32_t GetSkillBonusListHeight(const SKILL_INFO& info) {
    for (const SKILL_BONUS_RECORD& record : g_GameData.m_SkillBonusRecords) {
        if (record.skillId == info.id) {
            const auto entries = std::count_if(record.bonuses.begin(), record.bonuses.end(),
                                               [](const auto& entry) { return entry.second != 0; });
            return kLine + kLine * static_cast<int32_t>(entries) + kLine;
        }
    }
    return 0;
}

// Moves lineY down past what it prints, so the caller gets back the next free line. Zero values
// are skipped here as they are in the height.
void DrawSkillBonusList(int32_t& lineY, int32_t x, const SKILL_INFO& info) {
    static const std::string kRule = "------------------";
    for (const SKILL_BONUS_RECORD& record : g_GameData.m_SkillBonusRecords) {
        if (record.skillId != info.id) {
            continue;
        }
        Print(x, lineY, 255, 255, 255, kRule);
        lineY += kLine;
        for (const auto& [name, value] : record.bonuses) {
            if (value == 0) {
                continue;
            }
            // A plus sign is added for gains; a loss already brings its minus from the number, as
            // in +5 and -3.
            Print(x, lineY, 255, 165, 0,
                  FormatTooltipLine("%s: %s%d", name.c_str(), value > 0 ? "+" : "", value));
            lineY += kLine;
        }
        Print(x, lineY, 255, 255, 255, kRule);
        lineY += kLine;
    }
}

// Draws frame, state line, name, values and description from top to bottom, with ly as the running
// line. The caller must have measured this same skill just before.
void DrawSkillTooltipBody(int32_t width, const CToolTip& tip, const SKILL_INFO& info, int32_t x,
                          int32_t y, int32_t height) {
    g_Cursor.m_nKind = kCursorNormal;
    DrawFrameBox(0, height - 3, x, y, width, 0xFFFFFFFF);
    const int32_t lx = x + 10;
    int32_t ly = y + 10;
    // State 1 prints a green line and state 2 a red one; with other values the name moves up to
    // the first line.
    if (tip.m_nStateLine == 1) {
        Print(lx, ly, 71, 175, 41, GetMsg(905));
        ly += kLine;
    } else if (tip.m_nStateLine == 2) {
        Print(lx, ly, 173, 44, 44, GetMsg(906));
        ly += kLine;
    }
    // A null name becomes an empty text, because building a std::string from a null pointer is
    // undefined.
    Print(lx, ly, 255, 255, 0, info.name != nullptr ? info.name : "");
    ly += 20;
    if (info.type != 0) {
        const std::string unit = GetMsg(5330);
        // Captures ly by reference, so each cost printed also moves the following lines down. A
        // value of 1 shows a message text in place of the number.
        const auto cost = [&](uint16_t value, int32_t labelId) {
            const std::string label = GetMsg(labelId);
            if (value == 1) {
                const std::string one = GetMsg(5322);
                Print(lx, ly, 255, 255, 255, FormatTooltipLine("%s: %s", label.c_str(), one.c_str()));
            } else {
                Print(lx, ly, 255, 255, 255, FormatTooltipLine("%s: %d", label.c_str(), value));
            }
            ly += kLine;
        };
        if (info.mp != 0) {
            cost(info.mp, 5320);
        }
        if (info.sp != 0) {
            cost(info.sp, 5321);
        }
        if (info.readytime != 0) {
            Print(lx, ly, 255, 255, 255, CastingTime(info.readytime, GetMsg(5324), unit));
            ly += kLine;
        }
        // A value of 1 gets no line, which agrees with the test for more than 1 in
        // GetSkillTooltipHeight.
        if (info.resettime >= 2) {
            const std::string label = GetMsg(5223);
            Print(lx, ly, 255, 255, 255,
                  FormatTooltipLine("%s: %d%s", label.c_str(), info.resettime, unit.c_str()));
            ly += kLine;
        }
        if (info.attackrange != 0) {
            const std::string label = GetMsg(5224);
            Print(lx, ly, 255, 255, 255, FormatTooltipLine("%s: %dm", label.c_str(), info.attackrange));
            ly += kLine;
        }
        if (info.statetype != 0) {
            const std::string label = GetMsg(5323);
            // A state type without a job text shows the label alone.
            const char* state = GetJobNameText(info.statetype);
            Print(lx, ly, 255, 255, 255,
                  FormatTooltipLine("%s: %s", label.c_str(), state != nullptr ? state : ""));
            ly += kLine;
        }
    } else {
        for (int i = 0; i < 10; ++i) {
            const uint8_t type = info.abilitytype[i];
            // Besides unused slots this skips types beyond the name table, which would read past
            // its end.
            if (type == 0 || type >= kAbilityNameCount) {
                continue;
            }
            // Name and value are joined as UTF-16, the form DrawStringRGBW is given here.
            std::u16string line = plat::Utf8ToUtf16(kAbilityNames[type]);
            line += plat::Utf8ToUtf16(FormatTooltipLine("(+): %d", info.abilityvalue[i]));
            CRenderDevice::Get().DrawStringRGBW(lx, ly, 255, 255, 255, line.c_str());
            ly += kLine;
        }
    }
    SkillDescriptionLabel().Draw(x + 10, ly + 5, 0);
    // ShowBuffTooltip sets this flag to get the bonus list added to the body.
    if (tip.m_bFirst != 0) {
        int32_t bonusY = ly + 10 + height - 130;
        DrawSkillBonusList(bonusY, lx, info);
    }
}

// Shows the current level and, if there is one, the next level in a second box to its right.
// Nothing is drawn when the tip is hidden, has no skill or its record is not found.
void ShowSkillTooltip(CToolTip& tip) {
    if (tip.m_bShown == 0 || tip.m_wSkillId == 0) {
        return;
    }
    const SKILL_INFO* info = TooltipSkillInfo(tip.m_wSkillId, tip.m_bySkillLevel);
    const SKILL_INFO* next = nullptr;
    // Neither an NPC skill nor a next level of 255 has a second box. A record found with level 0
    // is treated as missing too.
    if (tip.m_bySkillLevel != 100 && tip.m_byNextLevel != 255) {
        next = g_GameData.m_DataFile.GetSkillInfo(tip.m_wSkillId,
                                                  static_cast<uint8_t>(tip.m_bySkillLevel + 1));
        if (next != nullptr && next->level == 0) {
            next = nullptr;
        }
    }
    if (info == nullptr) {
        return;
    }
    const int32_t width = g_nTooltipWidth;
    const int32_t total = next != nullptr ? 2 * width : width;
    const int32_t h1 = GetSkillTooltipHeight(*info, tip) + 20;
    const int32_t h2 = next != nullptr ? GetSkillTooltipHeight(*next, tip) + 20 : 0;
    int32_t x = 0;
    int32_t y = 0;
    // Both boxes share one y, so the taller decides: heights of 150 and 180 are placed as 180.
    PlaceAtMouse(total, std::max(h1, h2), x, y);
    // The first box gets state 2 just when there is no next record and the next level is 255;
    // otherwise it gets state 1.
    tip.m_nStateLine = (next != nullptr || tip.m_byNextLevel != 255) ? 1 : 2;
    // Called for its side effect: measuring the next level has replaced the description in the
    // shared label, so this skill's text is loaded again.
    GetSkillTooltipHeight(*info, tip);
    DrawSkillTooltipBody(width, tip, *info, x, y, h1);
    if (next != nullptr) {
        tip.m_nStateLine = 2;
        // Loads the next level's description, which the call for the first box had replaced.
        GetSkillTooltipHeight(*next, tip);
        DrawSkillTooltipBody(width, tip, *next, x + width + 10, y, h2);
    }
}

// Shows a single box without testing m_bShown, and uses the state line as the caller left it.
void ShowSkillTooltipAtMouse(CToolTip& tip) {
    const SKILL_INFO* info = TooltipSkillInfo(tip.m_wSkillId, tip.m_bySkillLevel);
    if (info == nullptr) {
        return;
    }
    const int32_t width = g_nTooltipWidth;
    const int32_t height = GetSkillTooltipHeight(*info, tip) + 20;
    int32_t x = 0;
    int32_t y = 0;
    PlaceAtMouse(width, height, x, y);
    DrawSkillTooltipBody(width, tip, *info, x, y, height);
}

// The day part appears only when it is not zero: 1, 2, 3 and 4 give "01 - 02:03:04", and 0 days
// give "02:03:04".
std::string FormatBuffTime(uint8_t days, uint8_t hours, uint8_t minutes, uint8_t seconds) {
    std::string text;
    if (days != 0) {
        text = FormatTooltipLine("%02d - ", days);
    }
    return text + FormatTooltipLine("%02d:%02d:%02d", hours, minutes, seconds);
}

void ShowBuffTooltip(CToolTip& tip, uint8_t days, uint8_t hours, uint8_t minutes, uint8_t seconds) {
    if (tip.m_bShown == 0) {
        return;
    }
    const SKILL_INFO* info = TooltipSkillInfo(tip.m_wSkillId, tip.m_bySkillLevel);
    if (info == nullptr) {
        return;
    }
    const int32_t width = g_nTooltipWidth;
    // Adds 32 where the skill boxes add 20, which leaves room for the time at the bottom.
    const int32_t h = GetSkillTooltipHeight(*info, tip) + 32;
    int32_t x = 0;
    int32_t y = 0;
    PlaceAtMouse(width, h, x, y);
    // Must be set before the body is drawn, since the body reads it to decide on the bonus list
    // whose height is added next.
    tip.m_bFirst = 1;
    const int32_t boxHeight = h + GetSkillBonusListHeight(*info);
    DrawSkillTooltipBody(width, tip, *info, x, y, boxHeight);
    const std::string time = FormatBuffTime(days, hours, minutes, seconds);
    // The time sits 15 pixels above the lower end of the enlarged box: h 132 and a list of 75 give
    // 207, so it is drawn at y + 192.
    CRenderDevice::Get().DrawTextSmall(x + 10, y + boxHeight - 15, 0xFFFFFFFF, time.c_str());
}
