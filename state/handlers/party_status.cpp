// The party and union members' pools, positions, levels and buffs, the members' requests and
// notices, and the buffs a member loses when it dies.

#include <cstdint>
#include <string>

#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/net_work.h"
#include "state/skill_bonus.h"
#include "state/skill_roles.h"
#include "state/world_link.h"
#include "tables/text/msg_params.h"

namespace {

// Keeps the records of party and union members current: pools, maxima, place, level and buffs.
// Most messages carry a flag that selects between the party list and the union map, and FindMember
// resolves it; the two notices have no flag and choose by whether the player is in a union. A
// message about an unknown member changes nothing. Buffs are matched by skill id and level, and a
// member's death strips those that do not outlast it.
constexpr int32_t kMemberRequestMode = 16;
// The limit itself is not kept: in world mode 2 skill 200 is removed and skill 201 stays.
constexpr uint16_t kKeptInWorldMode2Above = 200;

// Flag 0: the party list's first record with the id (stopping at an empty slot); flag 1: the
// union map's.
PARTY_DATA* FindMember(uint32_t memberId, uint8_t second) {
    CGameData& game = g_GameData;
    if (second != 0) {
        return game.FindPartyMember(memberId);
    }
    for (PARTY_DATA* member : game.m_PartyList) {
        if (member == nullptr) {
            return nullptr;
        }
        if (member->memberId == memberId) {
            return member;
        }
    }
    return nullptr;
}

// The union map's while the player is in a union, the party list's otherwise.
PARTY_DATA* FindNoticeMember(uint32_t memberId) {
    // The notices carry no flag, so the player's own union state decides where to look.
    CGameData& game = g_GameData;
    return game.m_InUnion != 0 ? game.FindPartyMember(memberId)
                               : game.FindPartyListMember(memberId);
}

// 0 HP, 1 MP, 2 SP; null for other pools.
uint32_t* Pool(PARTY_DATA& member, uint8_t pool, bool maximum) {
    switch (pool) {
        case 0:
            return maximum ? &member.maxHP : &member.hp;
        case 1:
            return maximum ? &member.maxMP : &member.mp;
        case 2:
            return maximum ? &member.maxSP : &member.sp;
        default:
            return nullptr;
    }
}

}  // namespace

// Removes the buffs that death ends. One stays if its skill is not in the table, if the skill is
// kept through death, or if world mode 2 spares its id.
void CGameData::ClearMemberBuffsOnDeath(uint32_t memberId, bool inUnion) {
    PARTY_DATA* member = inUnion ? FindPartyMember(memberId) : FindPartyListMember(memberId);
    if (member == nullptr) {
        return;
    }
    IWorldView* world = GetWorldView();
    // Without a world view the mode counts as not 2, so high skill ids get no exemption.
    const bool keepHighSkills = world != nullptr && world->WorldMode() == 2;
    // Runs from the end because RemoveAt shifts the later entries down; going forward would skip
    // the one after each removal. The test reads i before lowering it, so the unsigned index stops
    // at 0 and an empty list never enters the loop.
    for (size_t i = member->buffs.Size(); i-- > 0;) {
        const PARTY_BUFF* buff = member->buffs.GetAt(i);
        if (buff == nullptr) {
            continue;
        }
        const SKILL_INFO* skill = LookUpSkill(*this, buff->level, buff->skillId);
        if (skill == nullptr || SkillKeptThroughDeath(*skill)) {
            continue;
        }
        if (keepHighSkills && buff->skillId > kKeptInWorldMode2Above) {
            continue;
        }
        member->buffs.RemoveAt(i);
    }
}

// Sets a current pool value. It is not held against the maximum, so this message and the one for
// maxima can come in either order.
void CNetWork::OnPacket_0C01(uint32_t memberId, uint8_t pool, uint32_t value, uint8_t second) {
    if (PARTY_DATA* member = FindMember(memberId, second)) {
        if (uint32_t* field = Pool(*member, pool, false)) {
            *field = value;
        }
    }
}

void CNetWork::OnPacket_0C02(uint32_t memberId, uint8_t pool, uint32_t value, uint8_t second) {
    if (PARTY_DATA* member = FindMember(memberId, second)) {
        if (uint32_t* field = Pool(*member, pool, true)) {
            *field = value;
        }
    }
}

void CNetWork::OnPacket_0C03(uint32_t memberId, uint32_t hp, uint32_t mp, uint32_t sp,
                             uint8_t second) {
    // All three current values are replaced together; the maxima stay.
    if (PARTY_DATA* member = FindMember(memberId, second)) {
        member->hp = hp;
        member->mp = mp;
        member->sp = sp;
    }
}

void CNetWork::OnPacket_0C08(uint32_t memberId, uint32_t maxHp, uint32_t maxMp, uint32_t maxSp,
                             uint8_t second) {
    if (PARTY_DATA* member = FindMember(memberId, second)) {
        member->maxHP = maxHp;
        member->maxMP = maxMp;
        member->maxSP = maxSp;
    }
}

void CNetWork::OnPacket_0C04(uint32_t memberId, uint16_t skillId, uint8_t skillLevel,
                             uint8_t second) {
    PARTY_DATA* member = FindMember(memberId, second);
    if (member == nullptr) {
        return;
    }
    // The duration comes from the skill table, so a skill that is not there adds no buff.
    const SKILL_INFO* skill = LookUpSkill(g_GameData, skillLevel, skillId);
    if (skill == nullptr) {
        return;
    }
    // Seconds to milliseconds, widened to 32 bits first: 300 becomes 300000, which 16 bits could
    // not hold.
    const uint32_t duration = uint32_t{SkillDuration(*skill)} * 1000u;
    // Looks for the same skill at whatever level. The same level again changes nothing, not even
    // the duration; a different level normally takes over the existing record.
    for (PARTY_BUFF* buff : member->buffs) {
        if (buff == nullptr || buff->skillId != skillId) {
            continue;
        }
        if (buff->level == skillLevel) {
            return;
        }
        // A buff arriving at kNpcSkillLevel does not overwrite another level. The search goes on,
        // and if no record has that level a separate one is added beside it.
        if (skillLevel != kNpcSkillLevel) {
            buff->level = skillLevel;
            buff->durationMs = duration;
            return;
        }
    }
    member->buffs.Add(new PARTY_BUFF{skillId, skillLevel, duration});
}

void CNetWork::OnPacket_0C05(uint32_t memberId, uint16_t skillId, uint8_t skillLevel,
                             uint8_t second) {
    PARTY_DATA* member = FindMember(memberId, second);
    if (member == nullptr) {
        return;
    }
    for (size_t i = 0; i < member->buffs.Size(); ++i) {
        const PARTY_BUFF* buff = member->buffs.GetAt(i);
        // Both id and level must match, so when a skill is held at two levels only the named one
        // ends.
        if (buff != nullptr && buff->skillId == skillId && buff->level == skillLevel) {
            member->buffs.RemoveAt(i);
            // Leaves right after the removal, so the shifted list is not walked any further.
            return;
        }
    }
}

void CNetWork::OnPacket_0C06(uint32_t memberId, uint8_t second) {
    g_GameData.ClearMemberBuffsOnDeath(memberId, second != 0);
}

void CNetWork::OnPacket_0C07(uint32_t memberId, uint16_t mapId, float x, float y, float z,
                             uint8_t second) {
    // Map and coordinates are written together, so the position belongs to the map it is stored
    // with.
    if (PARTY_DATA* member = FindMember(memberId, second)) {
        member->map = mapId;
        member->x = x;
        member->y = y;
        member->z = z;
    }
}

void CNetWork::OnPacket_0C09(uint32_t memberId, uint16_t level, uint8_t second) {
    if (PARTY_DATA* member = FindMember(memberId, second)) {
        member->level = level;
    }
}

void CNetWork::OnPacket_0223(uint32_t memberId) {
    CGameData& game = g_GameData;
    const PARTY_DATA* member = FindNoticeMember(memberId);
    if (member == nullptr) {
        return;
    }
    IWorldView* world = GetWorldView();
    // The character may be out of view although the member is known; the request is still shown
    // then.
    if (IWorldCharacter* character = world != nullptr ? world->FindCharacter(memberId) : nullptr) {
        // Only state 8 is reset; other states are left as they are.
        if (character->Values().state == 8) {
            character->Values().state = 0;
        }
    }
    game.m_UIMode = kMemberRequestMode;
    actions::CopyMemberName(game.m_RequesterName, member->name, sizeof member->name);
}

void CNetWork::OnPacket_0224(uint32_t memberId, uint8_t notice) {
    // Indexed by the notice, so 0 gives 819 and 3 gives 909. A higher notice sets the name
    // parameter but adds no line.
    static constexpr int32_t kNotices[] = {819, 820, 908, 909};
    const PARTY_DATA* member = FindNoticeMember(memberId);
    if (member == nullptr) {
        return;
    }
    actions::SetNameParam(member->name, sizeof member->name);
    if (notice < std::size(kNotices)) {
        AddSystemChatLine(kNotices[notice], 21, 7);
    }
}

void CNetWork::OnPacket_0525(uint16_t number) {
    // The line takes its number through the name parameter, so it is turned into text first.
    const std::string text = std::to_string(number);
    actions::SetNameParam(text);
    AddSystemChatLine(1011, 24, 1);
}
