// The union party (0x0B0B..0x0B1A): up to five parties of six in one group, its members in the
// union map by slot (0..29, slot / 6 the group), the player's role and the union's settings.

#include <cstdint>
#include <cstring>

#include "app/settings/settings.h"
#include "net/requests/party_guild_requests.h"
#include "platform/core/ini_file.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/handlers/event_hooks.h"
#include "state/net_work.h"
#include "state/world_link.h"

namespace {

// Keeps the union's state in g_GameData in step with the server. Members live in m_PartyMap under
// their slot, and the role, leader ids and settings sit beside the map. A union begins either from
// the player's own party, copied into the map by OnPacket_0B0E, or from a received member list and
// a join record. Later packets add, move or remove members and hand over the two leading roles,
// and most of them report the change with a chat line. Every way out ends in OnPacket_0B16, which
// resets the state and empties the map last.
constexpr uint32_t kSlots = 30;
constexpr uint32_t kSlotsPerGroup = 6;
constexpr int32_t kColour = 24;
constexpr int32_t kChat = 7;
// These three values go into m_UnionRole; outside a union the field holds -1.
constexpr int32_t kRoleLeader = 0;
constexpr int32_t kRoleSubLeader = 1;
constexpr int32_t kRoleMember = 2;
constexpr int32_t kInviteMode = 25;
// Lies outside the real groups 0 to 4, so it can't be mistaken for the first group.
constexpr uint8_t kNoGroup = 0xFF;
constexpr const char* kSection = "UNIONPARTY";
constexpr const char* kVisibleKey = "UNION_WINODW_VISIBLE";
constexpr size_t kIniBuffer = 260;

void Line(int32_t id) {
    AddSystemChatLine(id, kColour, kChat);
}
// The name parameter is set before the line is added, so that the message can show it. Callers
// pass a member's own name buffer, so this must run before that member is erased.
void NamedLine(int32_t id, const char* name) {
    actions::SetNameParam(name, 21);
    Line(id);
}

// The window is shown unless the player hid it ("FALSE", exactly so).
void ReadWindowVisibility() {
    const std::string value =
        plat::IniReadString(g_Settings.ConfigIniPath, kSection, kVisibleKey, "", kIniBuffer);
    g_GameData.m_UnionWindowVisible = value == "FALSE" ? 0 : 1;
}

// Stores the flag as the words that ReadWindowVisibility compares against. It must run while
// m_UnionWindowVisible still holds the player's choice, thus before the field is reset.
void WriteWindowVisibility() {
    const uint32_t visible = g_GameData.m_UnionWindowVisible;
    const char* value = visible == 1 ? "TRUE" : visible == 0 ? "FALSE" : "";
    plat::IniWriteString(g_Settings.ConfigIniPath, kSection, kVisibleKey, value);
}

// Derives the group from a slot by whole division: slot 13 gives 13 / 6 = 2, the third group. The
// state is set even when no tab hook is installed.
void SelectGroup(uint32_t slot) {
    CGameData& game = g_GameData;
    game.m_UnionGroup = static_cast<uint8_t>(slot / kSlotsPerGroup);
    SocialHandlerHooks& hooks = GetSocialHandlerHooks();
    if (hooks.selectUnionGroupTab) {
        hooks.selectUnionGroupTab(game.m_UnionGroup);
    }
}

// A received member at its slot; an occupied slot keeps its record. Null when not added.
PARTY_DATA* AddMember(uint32_t slot, const PARTY_MEMBER& member) {
    CMap<unsigned long, PARTY_DATA>& map = g_GameData.m_PartyMap;
    // Both refusals come before the record is made, so a slot of 30 or more, or one already taken,
    // leaves no record without an owner.
    if (slot >= kSlots || map.Find(slot) != nullptr) {
        return nullptr;
    }
    PARTY_DATA* record = actions::MakePartyRecord(member);
    map.Set(slot, record);
    return record;
}

// Erases the member the map's cursor stands on (left there by FindPartyMember).
void EraseFoundMember() {
    CMap<unsigned long, PARTY_DATA>& map = g_GameData.m_PartyMap;
    // The cursor is valid only straight after a successful FindPartyMember. Another lookup in
    // between could move it and erase a different member, so callers keep the two calls close
    // together.
    if (map.Cursor() != map.end()) {
        map.Erase(map.Cursor()->first);
    }
}

// Shared by both invitation packets. A player who rejects parties or shows a shop sign answers 1
// at once and sees no question; otherwise the question mode opens and a sound plays. Without an
// own character in view nothing happens, and no answer is sent.
void UnionInvite(const char* name, size_t capacity) {
    CGameData& game = g_GameData;
    IWorldCharacter* own = OwnViewCharacter();
    if (own == nullptr) {
        return;
    }
    if (g_Settings.USER.REJECT_PARTY != 0 || own->ShowsShopSign()) {
        SendUnionParty_Answer(1, game.m_CharId);
        return;
    }
    game.m_UIMode = kInviteMode;
    // A null name means that the inviter is unknown here; the question opens all the same.
    if (name != nullptr) {
        actions::CopyMemberName(game.m_RequesterName, name, capacity);
    }
    actions::PlayInterfaceSound("ui_party001.wav");
}

}  // namespace

// Turns the player's party into a union. The party is copied into the map first, because the
// leader and sub-leader arrive as slots and are looked up there. If either slot is empty, the
// handler stops before it sets ids, role or the union flag.
void CNetWork::OnPacket_0B0E(uint8_t /*field1*/, uint8_t autoJoin, uint32_t divisionType,
                             uint32_t leaderSlot, uint32_t subLeaderSlot) {
    CGameData& game = g_GameData;
    const int32_t ownPosition = game.CopyPartyIntoUnion();
    const PARTY_DATA* leader = game.m_PartyMap.Find(leaderSlot);
    const PARTY_DATA* subLeader = game.m_PartyMap.Find(subLeaderSlot);
    if (leader == nullptr || subLeader == nullptr) {
        return;
    }
    game.m_UnionLeaderId = leader->memberId;
    game.m_UnionSubLeaderId = subLeader->memberId;
    game.m_UnionDivType = divisionType;
    game.m_UnionAutoJoin = autoJoin;
    if (game.m_UnionLeaderId == game.m_CharId) {
        game.m_UnionRole = kRoleLeader;
    } else {
        game.m_UnionRole = game.m_UnionSubLeaderId == game.m_CharId ? kRoleSubLeader : kRoleMember;
        game.m_UnionWindowVisible = 1;
        ReadWindowVisibility();
    }
    // A negative position means the player was not found in the copy; group 0 is then selected.
    // The old party is cleared only after the copy and the lookups are done.
    SelectGroup(ownPosition >= 0 ? static_cast<uint32_t>(ownPosition) : 0);
    game.ClearParty();
    game.m_InUnion = 1;
    game.m_UnionGroupShown = 1;
    game.m_TargetKind = 2;
    game.SetTarget(2, game.m_CharId);
    Line(6532);
}

// Fills the map from a full member list; each member's lead value is its slot. It leaves m_InUnion
// and the role alone, which OnPacket_0B0C sets when the player's own record arrives.
void CNetWork::OnPacket_0B0B(uint8_t /*field1*/, uint8_t leaderSlot, uint8_t subLeaderSlot,
                             uint16_t divisionType, uint8_t /*field5*/, uint8_t autoJoin,
                             uint8_t count, const PARTY_MEMBER* members) {
    CGameData& game = g_GameData;
    int32_t ownSlot = -1;
    // Stops at 30 members even if count is larger, and a null list adds none. Where two members
    // name the same slot, the first one stays.
    for (uint32_t i = 0; members != nullptr && i < count && i < kSlots; ++i) {
        const PARTY_MEMBER& m = members[i];
        if (AddMember(m.lead, m) != nullptr && m.id == game.m_CharId) {
            ownSlot = m.lead;
        }
    }
    // The slots can be resolved only after the members are in. An empty slot leaves the stored id
    // as it was.
    if (const PARTY_DATA* leader = game.m_PartyMap.Find(leaderSlot)) {
        game.m_UnionLeaderId = leader->memberId;
    }
    if (const PARTY_DATA* subLeader = game.m_PartyMap.Find(subLeaderSlot)) {
        game.m_UnionSubLeaderId = subLeader->memberId;
    }
    game.m_UnionAutoJoin = autoJoin;
    game.m_UnionDivType = divisionType;
    if (ownSlot >= 0) {
        SelectGroup(static_cast<uint32_t>(ownSlot));
    }
}

// One member joins. For the player's own record this is also the entry into the union, with the
// role of a plain member; for someone else it only adds a named line.
void CNetWork::OnPacket_0B0C(const PARTY_MEMBER& member) {
    CGameData& game = g_GameData;
    if (member.lead >= kSlots) {
        return;
    }
    AddMember(member.lead, member);
    if (member.id == game.m_CharId) {
        game.m_UnionRole = kRoleMember;
        ReadWindowVisibility();
        game.m_InUnion = 1;
        game.m_UnionGroupShown = 1;
        Line(207);
    } else {
        NamedLine(205, member.name);
    }
    actions::PlayInterfaceSound("ui_party002.wav");
}

// A member leaves. If it is the player, the whole union state is reset with flag 0, so that the
// broken-up line is not added to the line for leaving.
void CNetWork::OnPacket_0B0D(uint32_t memberId) {
    CGameData& game = g_GameData;
    if (memberId == game.m_CharId) {
        Line(305);
        OnPacket_0B16(0);
        return;
    }
    if (PARTY_DATA* member = game.FindPartyMember(memberId)) {
        // The name is read from the record, so the line must come before the erase.
        NamedLine(306, member->name);
        EraseFoundMember();
    }
}

// Like OnPacket_0B0D, but with other messages and, for the player, the error sound.
void CNetWork::OnPacket_0B1A(uint32_t memberId) {
    CGameData& game = g_GameData;
    if (memberId == game.m_CharId) {
        OnPacket_0B16(0);
        actions::PlayInterfaceSound(actions::kErrorSound);
        Line(6533);
        return;
    }
    if (PARTY_DATA* member = game.FindPartyMember(memberId)) {
        NamedLine(6534, member->name);
        EraseFoundMember();
    }
}

// The flag is 8-bit: not 0 when the union was broken up (the server's message), 0 when the player
// left it.
void CNetWork::OnPacket_0B16(uint32_t flag) {
    CGameData& game = g_GameData;
    if ((flag & 0xFF) != 0) {
        SocialHandlerHooks& hooks = GetSocialHandlerHooks();
        // Runs before the map is emptied, since the ids of the marked characters come from it.
        // Members out of view are passed over.
        for (const auto& [slot, member] : game.m_PartyMap) {
            if (member != nullptr && FindViewCharacter(member->memberId) != nullptr &&
                hooks.clearUnionMark) {
                hooks.clearUnionMark(member->memberId);
            }
        }
        Line(6531);
    }
    game.m_InUnion = 0;
    game.m_UnionWindowFlag = 0;
    // Saved before the next line hides the window; in the other order each exit would store FALSE
    // and lose the player's choice.
    WriteWindowVisibility();
    game.m_UnionWindowVisible = 0;
    game.m_UnionGroupShown = 0;
    game.m_UnionRole = -1;
    game.m_UnionGroup = kNoGroup;
    game.m_UnionLeaderId = 0;
    game.m_UnionSubLeaderId = 0;
    game.m_UnionDivType = 0;
    game.m_UnionAutoJoin = 0;
    game.m_TargetPartyIndex = -1;
    game.m_UnionSelectedSlot = -1;
    game.m_UnionShownGroup = -1;
    game.m_PartyMap.RemoveAll();
}

void CNetWork::OnPacket_0B0F(uint32_t divisionType) {
    const uint8_t type = static_cast<uint8_t>(divisionType);
    g_GameData.m_UnionDivType = type;
    switch (type) {
        case 1:
            Line(6516);
            break;
        case 2:
            Line(6517);
            break;
        case 4:
            Line(6518);
            break;
        default:
            break;
    }
}

void CNetWork::OnPacket_0B10(uint8_t autoJoin) {
    g_GameData.m_UnionAutoJoin = autoJoin;
    Line(autoJoin != 0 ? 6520 : 6521);
}

// The leadership passes on. The old leader is lowered to member before the new one is raised; the
// other way round, a player just made leader would be lowered again.
void CNetWork::OnPacket_0B17(uint32_t memberId) {
    CGameData& game = g_GameData;
    game.m_UnionLeaderId = memberId;
    if (game.m_UnionRole == kRoleLeader) {
        game.m_UnionRole = kRoleMember;
    }
    if (memberId == game.m_CharId) {
        game.m_UnionRole = kRoleLeader;
        Line(307);
    } else if (PARTY_DATA* member = game.FindPartyMember(memberId)) {
        NamedLine(308, member->name);
    }
}

// The same hand-over for the sub-leader, with the same order of lowering first.
void CNetWork::OnPacket_0B13(uint32_t memberId) {
    CGameData& game = g_GameData;
    game.m_UnionSubLeaderId = memberId;
    if (game.m_UnionRole == kRoleSubLeader) {
        game.m_UnionRole = kRoleMember;
    }
    if (memberId == game.m_CharId) {
        game.m_UnionRole = kRoleSubLeader;
        Line(6514);
    } else if (PARTY_DATA* member = game.FindPartyMember(memberId)) {
        NamedLine(6515, member->name);
    }
}

// Swaps two slots, or moves a member when one of them is empty. If the player sits in slot 3 and
// the packet names 3 and 14, the player's copy lands in 14 and group 14 / 6 = 2 is selected.
void CNetWork::OnPacket_0B12(uint32_t slotA, uint32_t slotB, uint32_t /*field3*/,
                             uint32_t /*field4*/) {
    CGameData& game = g_GameData;
    if (slotA >= kSlots || slotB >= kSlots) {
        return;
    }
    CMap<unsigned long, PARTY_DATA>& map = game.m_PartyMap;
    if (slotA == slotB) {
        return;  // a slot swapped with itself stays as it is
    }
    PARTY_DATA* atA = map.Find(slotA);
    PARTY_DATA* atB = map.Find(slotB);
    // Both copies are taken before either slot is erased, so nothing is read from a record that
    // has left the map.
    PARTY_DATA* copyA = atA != nullptr ? CopyPartyMember(*atA) : nullptr;
    PARTY_DATA* copyB = atB != nullptr ? CopyPartyMember(*atB) : nullptr;
    map.Erase(slotA);
    map.Erase(slotB);
    if (copyA != nullptr) {
        map.Set(slotB, copyA);
    }
    if (copyB != nullptr) {
        map.Set(slotA, copyB);
    }
    game.m_UnionSelectedSlot = -1;
    if (copyB != nullptr && copyB->memberId == game.m_CharId) {
        SelectGroup(slotA);
    } else if (copyA != nullptr && copyA->memberId == game.m_CharId) {
        SelectGroup(slotB);
    }
}

void CNetWork::OnPacket_0B14(uint32_t inviterId) {
    IWorldCharacter* inviter = FindViewCharacter(inviterId);
    if (inviter == nullptr) {
        UnionInvite(nullptr, 0);
        return;
    }
    // The length passed on is that of the name itself, while OnPacket_0B18 passes the fixed 21
    // bytes of its field.
    const std::string name = inviter->Values().name;
    UnionInvite(name.c_str(), name.size());
}

void CNetWork::OnPacket_0B18(const char* inviterName21) {
    UnionInvite(inviterName21, inviterName21 != nullptr ? 21 : 0);
}

void CNetWork::OnPacket_0B19(uint32_t error) {
    struct Text {
        uint8_t error;
        int32_t message;
    };
    static constexpr Text kTexts[] = {{4, 347},   {5, 348},   {10, 6522}, {11, 6523},
                                      {12, 6535}, {13, 6536}, {14, 6538}};
    // Error 3 stands apart from the table because its line goes to chat type 54 instead of 7.
    // Codes found in neither place are ignored.
    if (error == 3) {
        AddSystemChatLine(346, kColour, 54);
        return;
    }
    for (const Text& t : kTexts) {
        if (t.error == error) {
            Line(t.message);
            return;
        }
    }
}
