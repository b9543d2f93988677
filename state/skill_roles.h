#pragma once
// The skill-table cells the game state reads by their role rather than by a column of their own
// name, gathered here so each role has one reading.

#include <cstdint>

#include "tables/datafile/skill_info.h"

// The reuse delay in seconds.
inline uint16_t SkillReuseSeconds(const SKILL_INFO& info) {
    return info.resettime;
}
// The 16-bit value the level-1 record orders the skill list by.
inline uint16_t SkillOrderingValue(const SKILL_INFO& info) {
    return info.level;
}
// The effect's duration: seconds, or hours when SkillDurationInHours.
inline uint16_t SkillDuration(const SKILL_INFO& info) {
    return info.keeptime;
}
inline bool SkillDurationInHours(const SKILL_INFO& info) {
    return info.fixrange == 1;
}
// 1: the effect can be removed with a notice; 2: it is removed without a request.
inline uint8_t SkillCancelKind(const SKILL_INFO& info) {
    return info.successtype;
}
// The three special values (index 0 to 2) that pick a lasting-damage skill's status icon.
inline uint16_t SkillSpecialValue(const SKILL_INFO& info, int index) {
    return info.timedamage[index];
}
// Set: the effect outlasts its holder's death.
inline bool SkillKeptThroughDeath(const SKILL_INFO& info) {
    return info.disable != 0;
}
