#pragma once
// The sounds of combat and the display of a skill's state change on a character: the skill's
// own sound from the skill-effect workbook, the fixed hit sounds of the built-in effect rows and
// the preloaded effect sounds.

#include <cstdint>

#include "platform/math/types.h"

// Ranges: world sounds of characters, and interface sounds heard everywhere.
inline constexpr float kCombatSoundRange = 10.0f;
inline constexpr float kCombatSoundRangeEverywhere = 1000.0f;

// The skill's "<SkillSound>.wav" from the workbook at the point (range 10); false (nothing
// played) when the skill has no workbook record.
bool PlaySkillEffectSound(uint16_t skillId, const plat::math::Vec3& at);
// The fixed hit sound of an effect row (selector 1 for hits on a target, anything else for the
// element rows) at the point (range 10); nothing for a row without one.
void PlayElementHitSound(int row, int selector, const plat::math::Vec3& at);
// The file PlayElementHitSound plays; null for none.
const char* GetElementHitSoundName(int row, int selector);
// A preloaded effect sound by its number.
void PlayEffectSound(uint32_t id, const plat::math::Vec3& at, float range);
// The skill's sound when it has one in the workbook, else the fixed sound of the row.
void PlaySkillOrHitSound(uint16_t skillId, int row, int selector, const plat::math::Vec3& at);

// A skill's state change on the player or a party member (anyone else: nothing): kind 1
// attaches the skill's extra-hit effect (effect id level - 1), kinds 3 and 5..9 remove it; then
// the sound, and for the player the two notices of the slot-effect window.
void ShowSkillStateEffect(const uint32_t& characterId, const int32_t& stateKind,
                          const uint16_t& skillId, const uint8_t& level);
