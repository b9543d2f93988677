#pragma once
// What learned passive skills and active effects add to the player's values (two ability sums,
// the durability guard, the action lock, a counter, the saved positions and one special byte),
// and the filling of the skill list with the skills the player could learn.

#include <cstdint>
#include <functional>

#include "platform/core/hook_check.h"

class CGameData;
struct SKILL_INFO;

// The world side of removing an effect from the own player character; unset hooks act on the
// installed world's own character, if any.
struct OwnPlayerEffectHooks {
    std::function<void()> dropTransformAndDisguise;  // skill kind 90
    std::function<void()> clearHidden;               // skill kind 88

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("dropTransformAndDisguise", &OwnPlayerEffectHooks::dropTransformAndDisguise);
        visit("clearHidden", &OwnPlayerEffectHooks::clearHidden);
    }
};
OwnPlayerEffectHooks& GetOwnPlayerEffectHooks();
void ResetOwnPlayerEffectHooks();

inline constexpr uint8_t kNpcSkillLevel = 100;

// Level 100 names a skill of non-player characters, looked up at level 1 in their table.
const SKILL_INFO* LookUpSkill(const CGameData& game, uint8_t level, uint16_t skillId);

// Adding looks at the first three ability slots and always adds kind 15; removing looks at all
// ten and removes kind 15 only for skills that are not passive. The two are not inverses, and
// the values the server and windows expect rely on that.
void ApplySkillBonus(CGameData& game, uint8_t level, uint16_t skillId, bool passiveOnly);
void RemoveSkillBonus(CGameData& game, uint8_t level, uint16_t skillId, bool passiveOnly);

// 1, raised to 2 by an active effect of ability kind 40 and to 4 by kind 41 or 42.
void UpdateSavePosCount(CGameData& game);

// Lists every skill of the main table that the player's race, job and mode allow and that is
// not listed yet, as an offered skill (number 255, level 1), ordered by the level-1 ordering
// value after the skills of equal value.
void AddLearnableSkills(CGameData& game);
