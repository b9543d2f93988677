#pragma once
// The skill tooltip (learned state, name, costs, casting and cool-down times, range, state kind
// or stat bonuses, description; the next level's box beside it) and the buff tooltip (the same
// box for an active effect, with the server's bonus list and the time left).

#include <cstdint>
#include <string>

struct CToolTip;
struct SKILL_INFO;
class CStaticText;

// The names of the ability types 0..34 as the skill table's designers wrote them (UTF-8).
inline constexpr int kAbilityNameCount = 35;
extern const char* const kAbilityNames[kAbilityNameCount];

// The description label every skill tooltip lays its text into.
CStaticText& SkillDescriptionLabel();

// The skill information a record names: the non-player table at level 1 for level 100.
const SKILL_INFO* TooltipSkillInfo(uint16_t skillId, uint8_t level);

// The box height; lays the skill's description into the shared label.
int32_t GetSkillTooltipHeight(const SKILL_INFO& info, const CToolTip& tip);
// The height of the server's bonus list of the skill, 0 without one.
int32_t GetSkillBonusListHeight(const SKILL_INFO& info);
// The bonus lists of the skill, one line each from `lineY` on (advanced by 15 per line).
void DrawSkillBonusList(int32_t& lineY, int32_t x, const SKILL_INFO& info);
// One box with its lines.
void DrawSkillTooltipBody(int32_t width, const CToolTip& tip, const SKILL_INFO& info, int32_t x,
                          int32_t y, int32_t height);

// The tooltip of the record's skill at the mouse, with the next level's beside it.
void ShowSkillTooltip(CToolTip& tip);
// One box at the mouse; the record's state line as the caller set it.
void ShowSkillTooltipAtMouse(CToolTip& tip);
// The buff tooltip with the time left.
void ShowBuffTooltip(CToolTip& tip, uint8_t days, uint8_t hours, uint8_t minutes, uint8_t seconds);
// "03 - 04:05:06", or "04:05:06" without days.
std::string FormatBuffTime(uint8_t days, uint8_t hours, uint8_t minutes, uint8_t seconds);
