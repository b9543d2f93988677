// Skill results the world applies once their tick has passed.

#include <algorithm>

#include "platform/core/clock.h"
#include "state/game_data.h"
#include "world/world_mgr.h"

namespace {

// The hit effect every late skill result shows on its target.
constexpr int kHitEffectRow = 103;
// Every result queued by QueueDelayedHit carries this level, and the non-player skill lookup is
// made with it.
constexpr uint8_t kNpcSkillLevel = 1;

// The unsigned difference is read as signed, so a due tick of 0xFFFFFFF0 and a clock of 0x10 give
// 32, which is due. Equal ticks give 0 and still wait. This holds while the two ticks are less
// than 2^31 ms apart, about 24 days.
bool Due(uint32_t dueTick, uint32_t now) {
    // Across the clock's wrap too.
    return static_cast<int32_t>(now - dueTick) > 0;
}

// Keeps the low 16 bits only: 70000 becomes 4464 and -1 becomes 65535.
uint16_t Amount(int32_t value) {
    return static_cast<uint16_t>(value);
}

}  // namespace

// Stores the result without looking up skill or target, so both are resolved only when it is
// applied. The sum for the due tick may wrap, which Due allows for.
void CWorldMgr::QueueDelayedHit(uint8_t kind, uint32_t attackerId, uint32_t targetId,
                                uint16_t skillId, int32_t amount1, int32_t amount2, int32_t amount3,
                                uint32_t delayMs) {
    SDelayedSkillResult entry;
    entry.targetIsCharacter = 1;
    entry.kind = kind;
    entry.attackerId = attackerId;
    entry.targetId = targetId;
    entry.skillId = skillId;
    entry.skillLevel = kNpcSkillLevel;
    entry.amounts[0] = amount1;
    entry.amounts[1] = amount2;
    entry.amounts[2] = amount3;
    entry.npcSkill = 1;
    entry.dueTick = plat::Milliseconds() + delayMs;
    delayedSkillResults.push_back(entry);
}

void CWorldMgr::RunDelayedSkillResults() {
    const uint32_t now = plat::Milliseconds();
    // The due entries leave the list first: applying a result may queue another.
    auto waiting =
        std::stable_partition(delayedSkillResults.begin(), delayedSkillResults.end(),
                              [now](const SDelayedSkillResult& e) { return !Due(e.dueTick, now); });
    // The results are copied before the erase, which destroys the originals. The stable partition
    // keeps them in the order they were queued, not in order of due tick.
    const std::vector<SDelayedSkillResult> due(waiting, delayedSkillResults.end());
    delayedSkillResults.erase(waiting, delayedSkillResults.end());

    for (const SDelayedSkillResult& e : due) {
        const uint16_t a = Amount(e.amounts[0]);
        const uint16_t b = Amount(e.amounts[1]);
        const uint16_t c = Amount(e.amounts[2]);
        if (e.npcSkill != 0) {
            // The lookup only checks that the skill exists. An unknown skill drops the result for
            // good, as it has already left the list.
            if (g_GameData.m_NpcSkillDataFile.GetSkillInfo(e.skillId, e.skillLevel) != nullptr) {
                g_GameData.ApplyMonsterHitOnCharacter(e.skillId, e.kind, e.attackerId, e.targetId,
                                                      e.skillLevel, a, b, c);
            }
            continue;
        }
        const SKILL_INFO* skill = g_GameData.m_DataFile.GetSkillInfo(e.skillId, e.skillLevel);
        if (skill == nullptr) {
            continue;
        }
        const int32_t effectId = g_GameData.GetSkillAttributeEffectId(*skill);
        if (e.targetIsCharacter != 0) {
            // The target may have gone since the result was queued. Then only the visual effect is
            // skipped, and the hit is still passed on by id.
            if (CCharacter* character = FindCharacter(e.targetId)) {
                character->AttachEffect(kHitEffectRow, effectId, 0.0f);
            }
            g_GameData.ApplyCharacterSkillHit(e.skillId, e.kind, e.attackerId, e.targetId,
                                              e.skillLevel, a, b, c);
        } else {
            if (CMonster* monster = FindMonster(e.targetId)) {
                monster->AttachEffect(kHitEffectRow, effectId, 0);
            }
            g_GameData.ApplyMonsterSkillHit(e.skillId, e.kind, e.attackerId, e.targetId,
                                            e.skillLevel, a, b, c);
        }
    }
}
