#pragma once
// The status-icon kind of a skill: which of the buff bar's state icons an effect of it shows.

#include <cstdint>
#include <set>

struct SKILL_INFO;

inline constexpr int32_t kNoStatusIcon = -1;

// By the skill's 16-bit kind; kNoStatusIcon for a skill that shows none.
int32_t GetSkillEffectKind(const SKILL_INFO& info);
// Puts the skill's status-icon kind into the set and answers 1; 0 (the set unchanged) when the
// skill shows none.
int AddStatusIconKind(const SKILL_INFO& info, std::set<int32_t>& icons);
