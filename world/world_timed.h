#pragma once
// A skill result the world applies later, once its tick has passed.

#include <cstdint>

struct SDelayedSkillResult {
    int32_t targetIsCharacter = 1;
    uint8_t kind = 0;
    uint32_t attackerId = 0;
    uint32_t targetId = 0;
    uint16_t skillId = 0;
    uint8_t skillLevel = 1;
    int32_t amounts[3] = {};
    int32_t npcSkill = 1;  // 1: the skill comes from the table of non-player skills
    uint32_t dueTick = 0;
};
