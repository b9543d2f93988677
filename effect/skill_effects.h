#pragma once
// The built-in skill effect tables: from a skill id to the effect-list rows of its cast effect
// (at the caster), its flying effect (between caster and target), its hit effect and, for a
// few skills, a second hit effect. Skills the skill-effect workbook names play the workbook's
// effects instead; these tables serve all others. On machines of memory class 0 the rich rows
// are not loaded, so every row found falls back to one of a handful of always-loaded rows; "no
// effect" stays none.
//
// A row is an index of EffectList (effect_list.h); -1 is none.

#include <cstdint>

int32_t GetSkillCastEffect(uint16_t skillId);
int32_t GetSkillMissileEffect(uint16_t skillId);
// Also raises the camera shake of the heaviest hits (skill 69 to at least 2 s, 83 and 760 to at
// least 0.5 s), whatever the memory class.
int32_t GetSkillHitEffect(uint16_t skillId);
int32_t GetSkillExtraHitEffect(uint16_t skillId);
// False for the skills whose hit shows no hit effect (68, 71, 748, 779).
bool SkillHasHitEffect(uint16_t skillId);
// The smallest start delay among the entries of effect 0 of the skill's hit effect: the
// workbook's hit effect record for a skill the workbook lists, else the hit row. 0 when there is
// no such effect or it has no entries.
float GetSkillEffectFirstDelay(uint16_t skillId);
