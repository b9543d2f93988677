// The skill cooldowns: the server's list, a started cooldown and an ended one, for the one owner
// that the list names.

#include <cstdint>

#include "net/packet_reader.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "state/net_work.h"

namespace {

constexpr uint16_t kSkillKindNoCooldown = 150;
constexpr uint8_t kSecondTableLevel = 100;

// The cooldown's skill record: the second table's level 1 for level 100, else the first table.
const SKILL_INFO* FindCooldownSkill(uint16_t skillId, uint8_t level) {
    if (level == kSecondTableLevel) {
        return g_GameData.m_NpcSkillDataFile.GetSkillInfo(skillId, 1);
    }
    return g_GameData.m_DataFile.GetSkillInfo(skillId, level);
}

// Skills of this kind keep no cooldown entry.
bool HasNoCooldown(uint16_t skillId, uint8_t level) {
    const SKILL_INFO* own = g_GameData.m_DataFile.GetSkillInfo(skillId, level);
    return own != nullptr && own->type == kSkillKindNoCooldown;
}

// A skill's marker byte: set for toggled skills.
uint32_t CooldownFlag(const SKILL_INFO* skill) {
    return skill != nullptr && skill->toggletype == 1 ? 1u : 0u;
}

}  // namespace

void CNetWork::OnPacket_030B(CPacketReader& reader) {
    CGameData& game = g_GameData;
    game.m_SkillCooldowns.clear();
    game.m_CooldownOwnerKind = reader.ReadU8();
    game.m_CooldownOwnerId = reader.ReadU32();
    const uint8_t count = reader.ReadU8();
    const uint32_t tick = plat::Milliseconds();
    for (uint8_t i = 0; i < count; ++i) {
        const uint16_t skillId = reader.ReadU16();
        const uint8_t level = reader.ReadU8();
        const uint32_t seconds = reader.ReadU32();
        if (reader.Underflowed()) {
            return;  // what follows the end is no entry
        }
        const uint32_t flag = CooldownFlag(FindCooldownSkill(skillId, level));
        if (HasNoCooldown(skillId, level)) {
            continue;
        }
        game.m_SkillCooldowns.push_back({skillId, level, seconds * 1000u, tick, flag});
    }
}

// The skill is read only when the owner is the list's.
void CNetWork::OnPacket_030C(CPacketReader& reader) {
    CGameData& game = g_GameData;
    const uint8_t ownerKind = reader.ReadU8();
    const uint32_t ownerId = reader.ReadU32();
    if (ownerKind != game.m_CooldownOwnerKind || ownerId != game.m_CooldownOwnerId) {
        return;
    }
    const uint16_t skillId = reader.ReadU16();
    const uint8_t level = reader.ReadU8();
    const SKILL_INFO* skill = FindCooldownSkill(skillId, level);
    if (skill == nullptr) {
        return;
    }
    const uint32_t duration = uint32_t{skill->resettime} * 1000u;
    for (SKILL_COOLDOWN& entry : game.m_SkillCooldowns) {
        if (entry.skillId == skillId && entry.level == level) {
            entry.durationMs = duration;
            return;
        }
    }
    if (skill->type == kSkillKindNoCooldown) {
        return;
    }
    game.m_SkillCooldowns.push_back(
        {skillId, level, duration, plat::Milliseconds(), CooldownFlag(skill)});
}

void CNetWork::OnPacket_030D(uint8_t ownerKind, uint32_t ownerId, uint16_t skillId, uint8_t level) {
    CGameData& game = g_GameData;
    if (ownerKind != game.m_CooldownOwnerKind || ownerId != game.m_CooldownOwnerId) {
        return;
    }
    for (auto it = game.m_SkillCooldowns.begin(); it != game.m_SkillCooldowns.end(); ++it) {
        if (it->skillId == skillId && it->level == level) {
            game.m_SkillCooldowns.erase(it);
            return;
        }
    }
}
