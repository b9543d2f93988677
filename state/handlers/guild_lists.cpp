// Guild messages: creating, joining and leaving a guild, the member, applicant and guild lists,
// the guild ranking's records, the server's guild values, the guild house's facilities, the
// guild's funds and its notices.

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/handlers/event_hooks.h"
#include "state/handlers/event_params.h"
#include "state/handlers/guild_steps.h"
#include "state/net_work.h"
#include "state/world_link.h"
#include "tables/text/msg_params.h"

namespace {

using guild::ClearGuildName;
using guild::LeaveGuild;
using guild::Line;
using guild::RebuildGuildMenu;
using guild::U16At;
using guild::U32At;

constexpr int32_t kNoticeColour = 27;
constexpr int32_t kNoticeChat = 10;
constexpr const char* kFacilitySound = "ui_skillnew001.wav";
constexpr const char* kNewsSound = "ui_news001.wav";

// A text field of `capacity` bytes that need not end: at most what fits before the end.
template <size_t N>
void CopyText(char (&destination)[N], const char* source, size_t capacity) {
    std::memset(destination, 0, N);
    if (source == nullptr) {
        return;
    }
    const size_t room = capacity < N - 1 ? capacity : N - 1;
    std::memcpy(destination, source, strnlen(source, room));
}

std::string TextOf(const char* source, size_t capacity) {
    return source != nullptr ? std::string(source, strnlen(source, capacity)) : std::string();
}

// The wire member entry (29 bytes): id, position, level, job, name (21 bytes).
GUILDUSER_DATA MemberEntry(const uint8_t* entry, uint8_t state) {
    GUILDUSER_DATA member;
    member.id = U32At(entry);
    member.position = entry[4];
    member.level = U16At(entry + 5);
    member.job = entry[7];
    CopyText(member.name, reinterpret_cast<const char*>(entry + 8), 21);
    member.state = state;
    return member;
}

// The wire applicant entry (28 bytes): id, level, job, name (21 bytes).
GUILDJOINUSER_DATA ApplicantEntry(const uint8_t* entry) {
    GUILDJOINUSER_DATA applicant;
    applicant.id = U32At(entry);
    applicant.level = U16At(entry + 4);
    applicant.job = entry[6];
    CopyText(applicant.name, reinterpret_cast<const char*>(entry + 7), 21);
    return applicant;
}

// The wire guild entry (50 bytes): id, name (25 bytes), second name (21 bytes).
GUILD_DATA* GuildEntry(const uint8_t* entry) {
    auto* guild = new GUILD_DATA;
    guild->guildId = U32At(entry);
    CopyText(guild->name, reinterpret_cast<const char*>(entry + 4), 25);
    CopyText(guild->secondName, reinterpret_cast<const char*>(entry + 29), 21);
    return guild;
}

// The wire ranking entry (185 bytes): a guild entry, its notice (130 bytes of UTF-16 that need
// not end), ranking and points.
GUILD_DATA2* RankingEntry(const uint8_t* entry) {
    auto* guild = new GUILD_DATA2;
    guild->guildId = U32At(entry);
    CopyText(guild->name, reinterpret_cast<const char*>(entry + 4), 25);
    CopyText(guild->secondName, reinterpret_cast<const char*>(entry + 29), 21);
    constexpr size_t kUnits = std::size(GUILD_DATA2{}.notice);
    std::memcpy(guild->notice, entry + 50, (kUnits - 1) * sizeof(char16_t));
    guild->notice[kUnits - 1] = 0;
    guild->ranking = entry[180];
    guild->points = U32At(entry + 181);
    return guild;
}

void StoreRanking(GUILD_DATA2* guild) {
    CGameData& game = g_GameData;
    game.m_GuildRankList.Add(new GUILD_DATA2(*guild));
    game.m_GuildRankMap.Set(guild->guildId, guild);
}

// Every party member standing in the world takes the guild name (and the guild id when given).
void NamePartyMembers(const std::string& name, const uint32_t* guildId) {
    for (const PARTY_DATA* member : g_GameData.m_PartyList) {
        if (member == nullptr) {
            continue;
        }
        if (IWorldCharacter* character = FindViewCharacter(member->memberId)) {
            character->Values().guildName = name;
            if (guildId != nullptr) {
                character->Values().guildId = *guildId;
            }
        }
    }
}

// 0x0D01 and 0x0D21: the guild made (result 1) or why not.
void GuildCreated(uint8_t result, const char* name25, const uint32_t* guildId) {
    social::SetTextParamB(name25, 25);
    if (result == 0) {
        Line(371);
    } else if (result == 1) {
        Line(372);
        g_GameData.m_GuildName = TextOf(name25, 25);
        NamePartyMembers(g_GameData.m_GuildName, guildId);
    } else if (result <= 8) {
        Line(371 + result);
    } else if (result == 9 && guildId != nullptr) {
        Line(8007);
    }
}

// A member list: each entry a member of that state; the player's own entry sets its position.
void InsertMembers(uint8_t count, const uint8_t* members29, uint8_t state, bool rebuildMenu) {
    CGameData& game = g_GameData;
    for (uint32_t i = 0; members29 != nullptr && i < count; ++i) {
        const GUILDUSER_DATA member = MemberEntry(members29 + 29 * i, state);
        game.InsertGuildUser(member);
        if (member.id == game.m_CharId) {
            game.m_GuildPosition = member.position;
            if (rebuildMenu) {
                RebuildGuildMenu();
            }
        }
    }
}

void PlayInterface(const char* sound) {
    actions::PlayInterfaceSound(sound);
}

}  // namespace

void CNetWork::OnPacket_0D01(uint8_t result, uint32_t /*field2*/, uint8_t /*field3*/,
                             const char* guildName25) {
    GuildCreated(result, guildName25, nullptr);
}

void CNetWork::OnPacket_0D21(uint8_t result, uint32_t guildId, uint8_t /*field3*/,
                             const char* guildName25) {
    GuildCreated(result, guildName25, &guildId);
}

// 0x0D02 and 0x0D22: an invitation into a guild.
void CNetWork::OnPacket_0D02(uint32_t /*field1*/, const char* requesterName25) {
    CGameData& game = g_GameData;
    game.m_UIMode = 1;
    CopyText(game.m_RequesterName, requesterName25, 25);
}

void CNetWork::OnPacket_0D04(uint32_t /*field1*/) {
    g_GameData.m_UIMode = 2;
}

void CNetWork::OnPacket_0D05(uint32_t /*field1*/) {
    g_GameData.m_UIMode = 3;
}

void CNetWork::OnPacket_0D03(uint8_t result) {
    switch (result) {
        case 0:
            Line(380);
            return;
        case 1:
            Line(381);
            LeaveGuild();
            NamePartyMembers(std::string(), nullptr);
            return;
        case 2:
        case 3:
            Line(380 + result);
            return;
        default:
            return;
    }
}

void CNetWork::OnPacket_0D06(uint8_t result, uint32_t /*field2*/) {
    Line(result != 0 ? 384 : 385);
}

void CNetWork::OnPacket_0D07(const MSG_0D07& record) {
    if (record.value1 == 0) {
        Line(387);
    } else if (record.value1 == 1) {
        Line(386);
    }
}

// Joined a guild (or not).
void CNetWork::OnPacket_0D08(uint8_t result, uint32_t guildId, uint8_t /*field3*/,
                             const char* guildName25) {
    social::SetTextParamB(guildName25, 25);
    if (result == 0) {
        Line(389);
        return;
    }
    Line(388);
    CGameData& game = g_GameData;
    game.m_GuildName = TextOf(guildName25, 25);
    if (IWorldCharacter* own = OwnViewCharacter()) {
        own->Values().guildName = game.m_GuildName;
        own->Values().guildId = guildId;
    }
}

// Left the guild (or not).
void CNetWork::OnPacket_0D09(uint8_t result) {
    if (result == 0) {
        Line(391);
        return;
    }
    Line(390);
    LeaveGuild();
    if (IWorldCharacter* own = OwnViewCharacter()) {
        own->Values().guildName.clear();
    }
}

// A member put out of the guild (or not).
void CNetWork::OnPacket_0D0A(uint8_t result, uint32_t memberId) {
    CGameData& game = g_GameData;
    const GUILDUSER_DATA* member = game.FindGuildUser(memberId);
    if (member == nullptr) {
        return;
    }
    social::SetTextParamB(member->name, sizeof member->name);
    if (result == 0) {
        Line(394);
        return;
    }
    if (memberId == game.m_CharId) {
        Line(392);
        LeaveGuild();
    } else {
        Line(393);
    }
    ClearGuildName(memberId);
}

void CNetWork::OnPacket_0D12(uint8_t count, const uint8_t* members29) {
    InsertMembers(count, members29, 1, true);
}

void CNetWork::OnPacket_0D13(uint8_t count, const uint8_t* members29) {
    InsertMembers(count, members29, 2, false);
}

void CNetWork::OnPacket_0D19(uint8_t count, const uint8_t* members29) {
    InsertMembers(count, members29, 3, false);
}

// One member joined (or changed): the player's own entry only gives its position.
void CNetWork::OnPacket_0D14(uint8_t state, BYTE_BLOCK<29> entry) {
    CGameData& game = g_GameData;
    const GUILDUSER_DATA member = MemberEntry(entry.bytes, state);
    if (member.id == game.m_CharId) {
        game.m_GuildPosition = member.position;
    } else {
        game.InsertGuildUser(member);
    }
    if (!game.m_GuildName.empty()) {
        if (IWorldCharacter* character = FindViewCharacter(member.id)) {
            character->Values().guildName = game.m_GuildName;
        }
    }
}

void CNetWork::OnPacket_0D15(uint32_t memberId) {
    g_GameData.RemoveGuildUser(memberId);
    ClearGuildName(memberId);
}

// A member's new name.
void CNetWork::OnPacket_0117(uint32_t memberId, const char* name21) {
    if (GUILDUSER_DATA* member = g_GameData.FindGuildUser(memberId)) {
        CopyText(member->name, name21, 21);
    }
}

void CNetWork::OnPacket_0D16(uint8_t count, const uint8_t* applicants28) {
    for (uint32_t i = 0; applicants28 != nullptr && i < count; ++i) {
        g_GameData.InsertGuildJoinUser(ApplicantEntry(applicants28 + 28 * i));
    }
}

void CNetWork::OnPacket_0D17(BYTE_BLOCK<28> applicant) {
    g_GameData.InsertGuildJoinUser(ApplicantEntry(applicant.bytes));
}

void CNetWork::OnPacket_0D18(uint32_t applicantId) {
    g_GameData.RemoveGuildJoinUser(applicantId);
}

void CNetWork::OnPacket_0D0D() {
    g_GameData.m_GuildMap.RemoveAll();
}

void CNetWork::OnPacket_0D0F(uint8_t count, const uint8_t* guilds50) {
    for (uint32_t i = 0; guilds50 != nullptr && i < count; ++i) {
        GUILD_DATA* guild = GuildEntry(guilds50 + 50 * i);
        g_GameData.m_GuildMap.Set(guild->guildId, guild);
    }
}

void CNetWork::OnPacket_0D10(BYTE_BLOCK<50> entry) {
    GUILD_DATA* guild = GuildEntry(entry.bytes);
    g_GameData.m_GuildMap.Set(guild->guildId, guild);
}

// A guild is gone: from the guild list and from the ranking's display list.
void CNetWork::OnPacket_0D11(uint32_t guildId) {
    CGameData& game = g_GameData;
    game.m_GuildMap.Erase(guildId);
    for (size_t i = game.m_GuildRankList.Size(); i-- > 0;) {
        const GUILD_DATA2* guild = game.m_GuildRankList.GetAt(i);
        if (guild != nullptr && guild->guildId == guildId) {
            game.m_GuildRankList.RemoveAt(i);
        }
    }
}

void CNetWork::OnPacket_0D2F(uint8_t count, const uint8_t* guilds185) {
    for (uint32_t i = 0; guilds185 != nullptr && i < count; ++i) {
        StoreRanking(RankingEntry(guilds185 + 185 * i));
    }
}

void CNetWork::OnPacket_0D30(BYTE_BLOCK<185> guild) {
    StoreRanking(RankingEntry(guild.bytes));
}

void CNetWork::OnNamedGuildValueA(uint32_t value, const char* guildName) {
    for (auto& [id, guild] : g_GameData.m_GuildRankMap) {
        if (guild != nullptr && guildName != nullptr && std::strcmp(guild->name, guildName) == 0) {
            guild->ranking = static_cast<uint8_t>(value);
        }
    }
}

void CNetWork::OnNamedGuildValueB(uint32_t value, const char* guildName) {
    for (auto& [id, guild] : g_GameData.m_GuildRankMap) {
        if (guild != nullptr && guildName != nullptr && std::strcmp(guild->name, guildName) == 0) {
            guild->points = value;
        }
    }
}

void CNetWork::OnPacket_0D27(uint32_t field1, uint32_t field2, uint32_t field3) {
    uint32_t (&values)[3] = g_GameData.m_GuildValues27;
    values[0] = field1;
    values[1] = field2;
    values[2] = field3;
}

void CNetWork::OnPacket_0D23(uint32_t field1) {
    g_GameData.m_GuildValue23 = field1;
}

void CNetWork::OnPacket_0D33(uint32_t field1, uint32_t field2) {
    g_GameData.m_GuildValues33[0] = field1;
    g_GameData.m_GuildValues33[1] = field2;
}

// A facility raised (result 0) or why not.
void CNetWork::OnPacket_0D25(uint8_t result, uint16_t npcId, uint8_t level, uint8_t state) {
    if (result == 0) {
        for (GUILD_NPC_DATA* npc : g_GameData.m_GuildNpcs) {
            if (npc != nullptr && npc->kind == npcId) {
                npc->level = level;
                npc->state = state;
            }
        }
        PlayInterface(kFacilitySound);
    } else if (result <= 4) {
        Line(8002 + result);
    }
}

// The guild house's facilities are all idle again.
void CNetWork::OnPacket_0D38(uint32_t field1) {
    CGameData& game = g_GameData;
    for (GUILD_NPC_DATA* npc : game.m_GuildNpcs) {
        if (npc != nullptr) {
            npc->state = 0;
        }
    }
    const SocialHandlerHooks& hooks = GetSocialHandlerHooks();
    if (hooks.npcServiceType && hooks.refreshGuildService) {
        const int32_t service = hooks.npcServiceType();
        if (service == 4 || service == 21) {
            hooks.refreshGuildService();
        }
    }
    if (IWorldCharacter* own = OwnViewCharacter()) {
        const float* at = own->Values().position;
        actions::PlaySoundAt(at, "ch_maready01.wav", 10.0f);
        IWorldView* world = GetWorldView();
        if (world != nullptr && world->EffectsOn()) {
            world->SpawnEffectAt(37, 0, plat::math::Vec3{at[0], at[1], at[2]});
        }
    }
    game.m_GuildValue38 = field1;
    Line(8057);
}

// The guild's funds paid out (result 0) or why not.
void CNetWork::OnPacket_0D34(uint8_t result, uint32_t money, uint8_t /*zero*/) {
    static constexpr int32_t kMessages[] = {8035, 8029, 303, 2038, 8030};
    if (result >= std::size(kMessages)) {
        return;
    }
    if (result == 0) {
        g_GameData.m_Money = money;
        PlayInterface(kFacilitySound);
    }
    Line(kMessages[result]);
}

void CNetWork::OnPacket_0D28(uint8_t result, uint8_t /*field2*/) {
    static constexpr int32_t kMessages[] = {0, 8026, 8027, 8028, 2038, 303, 445};
    if (result >= 1 && result < std::size(kMessages)) {
        Line(kMessages[result]);
    }
}

void CNetWork::OnPacket_0D36(uint8_t /*field1*/) {
    const std::string& name = g_GameData.m_GuildName;
    social::SetTextParamB(name.c_str(), name.size());
    AddSystemChatLine(8050, kNoticeColour, kNoticeChat);
}

// The guild's news: a count of days (0..23) or one of three notices.
void CNetWork::OnPacket_0D26(uint16_t /*field1*/, uint8_t code) {
    PlayInterface(kNewsSound);
    if (code <= 23) {
        const std::string days = std::to_string(code);
        social::SetTextParamB(days.c_str(), days.size());
        AddSystemChatLine(8000, kNoticeColour, kNoticeChat);
    } else if (code == 100 || code == 101) {
        AddSystemChatLine(code == 100 ? 8001 : 8002, kNoticeColour, kNoticeChat);
    } else if (code == 102) {
        AddSystemChatLine(8053, kNoticeColour, kNoticeChat);
    }
}

// The guild war's notices by kind; kind 5 opens the war prompt instead.
void CNetWork::OnPacket_020A(uint8_t /*field1*/, uint8_t kind) {
    struct Notice {
        int32_t message;
        int32_t chat;
    };
    static constexpr Notice kNotices[] = {
        {8038, 9}, {8039, 8}, {8040, 8}, {8041, 8}, {8042, 8}, {0, 0},    {8044, 9},
        {8047, 9}, {8045, 9}, {6600, 7}, {6601, 7}, {6602, 8}, {6603, 8},
    };
    if (kind >= std::size(kNotices)) {
        return;
    }
    if (kind == 5) {
        g_GameData.m_UIMode = 23;
        return;
    }
    Line(kNotices[kind].message, kNotices[kind].chat);
}
