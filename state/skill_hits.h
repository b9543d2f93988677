#pragma once
// The game state's three skill-result operations (CGameData::ApplyCharacterSkillHit and the
// others) report each call to the watch below before they apply it; tests install it.

#include <cstdint>
#include <functional>

struct SSkillHitCall {
    enum class Kind { kCharacterOnCharacter, kCharacterOnMonster, kMonsterOnCharacter };
    Kind operation = Kind::kCharacterOnCharacter;
    uint8_t kind = 0;
    uint32_t attackerId = 0;
    uint32_t targetId = 0;
    uint16_t skillId = 0;
    uint8_t level = 0;
    uint16_t amounts[3] = {};
};

// Unset in the program.
std::function<void(const SSkillHitCall&)>& SkillHitWatch();
