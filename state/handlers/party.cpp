// The party list: the list the server sends, members joining, leaving and expelled, the leader,
// the invitations and their answers, and the items members receive.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/settings/settings.h"
#include "net/requests/party_guild_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/action_window_hooks.h"
#include "state/handlers/actions_feedback.h"
#include "state/net_work.h"
#include "state/world_link.h"
#include "tables/text/msg_params.h"

namespace actions {

// Keeps the party list in step with the server and tells the player about each change. Records for
// other members are built here from the wire form, while the player's own is made locally and
// appended after them. Joining adds a record unless the id is already listed; leaving or expulsion
// removes one, or clears the whole party when the id is the player's. Both kinds of invitation end
// in Invite, which refuses by itself or opens the question. Message parameters are filled before
// the chat line that uses them.
PARTY_DATA* MakePartyRecord(const PARTY_MEMBER& m) {
    auto* member = new PARTY_DATA;
    member->memberId = m.id;
    actions::CopyMemberName(member->name, m.name, sizeof m.name);
    member->level = m.value3;
    member->job = m.value4;
    member->maxHP = m.values5to10[0];
    member->hp = m.values5to10[1];
    member->maxMP = m.values5to10[2];
    member->mp = m.values5to10[3];
    member->maxSP = m.values5to10[4];
    member->sp = m.values5to10[5];
    member->map = m.value11;
    // The coordinates are copied as raw bits, not converted as numbers: the bits 0x3F800000 become
    // 1.0.
    std::memcpy(&member->x, &m.values12to14[0], sizeof(float));
    std::memcpy(&member->y, &m.values12to14[1], sizeof(float));
    std::memcpy(&member->z, &m.values12to14[2], sizeof(float));
    // The count comes from the message, so it is cut to kPartyBuffCapacity before it drives the
    // loop over the buffs.
    const uint32_t buffs = m.buffCount <= kPartyBuffCapacity ? m.buffCount : kPartyBuffCapacity;
    for (uint32_t i = 0; i < buffs; ++i) {
        member->buffs.Add(new PARTY_BUFF{m.buffs[i].value1, m.buffs[i].value2, m.buffs[i].value3});
    }
    return member;
}

}  // namespace actions

namespace {

constexpr int32_t kPartyColour = 24;
constexpr int32_t kPartyChat = 7;
constexpr int32_t kItemColour = 20;
constexpr const char* kJoinSound = "ui_party002.wav";
constexpr const char* kInviteSound = "ui_party001.wav";
constexpr int32_t kInviteMode = 4;

void PartyLine(int32_t id) {
    AddSystemChatLine(id, kPartyColour, kPartyChat);
}

// Null both when there is no world view and when the character is not in it, so callers test once.
IWorldCharacter* CharacterInView(uint32_t id) {
    IWorldView* world = GetWorldView();
    return world != nullptr ? world->FindCharacter(id) : nullptr;
}

PARTY_DATA* MakeMember(const PARTY_MEMBER& m) { return actions::MakePartyRecord(m); }

// The player's own list record: its id and its character's name, nothing else.
PARTY_DATA* MakeOwnMember() {
    auto* member = new PARTY_DATA;
    member->memberId = g_GameData.m_CharId;
    // Without a world or an own character the record still carries the player's id, which is what
    // lookups compare.
    IWorldView* world = GetWorldView();
    if (IWorldCharacter* own = world != nullptr ? world->OwnPlayer() : nullptr) {
        const std::string& name = own->Values().name;
        actions::CopyMemberName(member->name, name.c_str(), name.size());
    }
    return member;
}

// The first record with the id, or the list's size.
size_t IndexOfMember(uint32_t id) {
    CVector<PARTY_DATA>& list = g_GameData.m_PartyList;
    for (size_t i = 0; i < list.Size(); ++i) {
        const PARTY_DATA* member = list.GetAt(i);
        if (member != nullptr && member->memberId == id) {
            return i;
        }
    }
    return list.Size();
}

// Shared end of both invitation messages. The capacity is how many characters of the name may be
// read; a null name leaves the requester's name as it is.
void Invite(const char* name, size_t capacity) {
    CGameData& game = g_GameData;
    IWorldView* world = GetWorldView();
    IWorldCharacter* own = world != nullptr ? world->OwnPlayer() : nullptr;
    if (own == nullptr) {
        return;
    }
    // A player who rejects parties or shows a shop sign answers at once, without the window or the
    // sound.
    if (g_Settings.USER.REJECT_PARTY != 0 || own->ShowsShopSign()) {
        SendParty_InviteAnswer(1, game.m_CharId);
        return;
    }
    game.m_UIMode = kInviteMode;
    if (name != nullptr) {
        actions::CopyMemberName(game.m_RequesterName, name, capacity);
    }
    actions::PlayInterfaceSound(kInviteSound);
}

}  // namespace

void CNetWork::OnPacket_0B01(uint8_t leaderIndex, uint8_t count, const PARTY_MEMBER* members) {
    CGameData& game = g_GameData;
    // A second list replaces the first: without this every member (and the player) would be
    // listed twice.
    game.m_PartyList.DeleteAll();
    // Entries beyond kPartyCapacity are dropped, and the player's own record comes on top of this
    // number.
    const uint32_t received = count <= kPartyCapacity ? count : kPartyCapacity;
    for (uint32_t i = 0; members != nullptr && i < received; ++i) {
        game.m_PartyList.Add(MakeMember(members[i]));
    }
    game.m_InParty = 1;
    // Must precede the leader lookup, because the leader's index can point at the player: with
    // three members received they hold 0 to 2 and the player holds 3.
    game.m_PartyList.Add(MakeOwnMember());
    // An index that yields no record leaves the former leader id in place.
    if (const PARTY_DATA* leader = game.m_PartyList.GetAt(leaderIndex)) {
        game.m_PartyLeaderId = leader->memberId;
    }
    // A count of 0 still marks the player as in a party, with only the own record listed, but
    // gives no line or sound.
    if (count != 0) {
        PartyLine(207);
        actions::PlayInterfaceSound(kJoinSound);
    }
}

void CNetWork::OnPacket_0B02(uint32_t inviterId) {
    IWorldCharacter* inviter = CharacterInView(inviterId);
    if (inviter == nullptr) {
        Invite(nullptr, 0);
        return;
    }
    const std::string name = inviter->Values().name;
    Invite(name.c_str(), name.size());
}

void CNetWork::OnPacket_0B09(const char* inviterName21) {
    // The name is a field of 21 bytes, so that is the limit for reading it.
    Invite(inviterName21, inviterName21 != nullptr ? 21 : 0);
}

void CNetWork::OnPacket_0B03(uint8_t result, uint32_t characterId) {
    static constexpr int32_t kLines[] = {206, 304, 345, 346, 347, 348};
    // Results 0 and 1 have lines that name the character. If it is not in view, the whole answer
    // is dropped, sound included.
    if (result <= 1) {
        IWorldCharacter* character = CharacterInView(characterId);
        if (character == nullptr) {
            return;
        }
        actions::SetNameParam(character->Values().name);
    }
    if (result < std::size(kLines)) {
        AddSystemChatLine(kLines[result], kPartyColour, kPartyChat);
    }
    actions::PlayInterfaceSound(actions::kErrorSound);
}

void CNetWork::OnPacket_0B04(const PARTY_MEMBER& member) {
    CGameData& game = g_GameData;
    // IndexOfMember returns the list's size for an unknown id, so anything else means the member
    // is already listed and a second record must not be added.
    if (IndexOfMember(member.id) != game.m_PartyList.Size()) {
        return;
    }
    PARTY_DATA* added = MakeMember(member);
    game.m_PartyList.Add(added);
    actions::SetNameParam(added->name, sizeof added->name);
    PartyLine(205);
    actions::PlayInterfaceSound(kJoinSound);
}

void CNetWork::OnPacket_0B05(uint32_t memberId) {
    CGameData& game = g_GameData;
    // The player's own departure ends the whole party, so no single record is looked for.
    if (memberId == game.m_CharId) {
        game.ClearParty();
        PartyLine(305);
        return;
    }
    const size_t index = IndexOfMember(memberId);
    PARTY_DATA* member = game.m_PartyList.GetAt(index);
    if (member == nullptr) {
        return;
    }
    // The name has to be copied out before the record is detached and deleted below.
    actions::SetNameParam(member->name, sizeof member->name);
    PartyLine(306);
    DeletePartyBuffVector(game.m_PartyList.DetachAt(index));
}

void CNetWork::OnPacket_0B06(uint32_t memberId) {
    CGameData& game = g_GameData;
    if (memberId == game.m_CharId) {
        game.ClearParty();
        actions::PlayInterfaceSound(actions::kErrorSound);
        PartyLine(309);
        return;
    }
    // The record goes first here, because the line takes its name from the character in view. A
    // member who is out of view is therefore removed without a line.
    DeletePartyBuffVector(game.m_PartyList.DetachAt(IndexOfMember(memberId)));
    if (IWorldCharacter* character = CharacterInView(memberId)) {
        actions::SetNameParam(character->Values().name);
        PartyLine(310);
    }
}

void CNetWork::OnPacket_0B07(uint32_t leaderId) {
    CGameData& game = g_GameData;
    // Stored before any test, so 0 and ids missing from the list also replace the former leader;
    // they just bring no line.
    game.m_PartyLeaderId = leaderId;
    if (leaderId == 0) {
        return;
    }
    if (leaderId == game.m_CharId) {
        PartyLine(307);
        return;
    }
    if (const PARTY_DATA* member = game.m_PartyList.GetAt(IndexOfMember(leaderId))) {
        actions::SetNameParam(member->name, sizeof member->name);
        PartyLine(308);
    }
}

void CNetWork::OnPacket_0B08(uint32_t memberId, uint8_t itemType, uint8_t itemTypeId,
                             uint8_t second) {
    CGameData& game = g_GameData;
    const ITEM_INFO* item = game.m_DataFile.GetItemInfo(itemType, itemTypeId);
    // A nonzero flag searches the union's members, zero the party list.
    const PARTY_DATA* member =
        second != 0 ? game.FindPartyMember(memberId) : game.FindPartyListMember(memberId);
    if (item == nullptr || member == nullptr) {
        return;
    }
    // The item's name has a parameter of its own, so it and the member's name can stand in the
    // same line.
    std::snprintf(g_MsgParams.ParamI, sizeof g_MsgParams.ParamI, "%s",
                  item->name != nullptr ? item->name : "");
    actions::SetNameParam(member->name, sizeof member->name);
    AddSystemChatLine(61, kItemColour, kPartyChat);
}

void CNetWork::OnPacket_0B1D() {
    g_GameData.ClearParty();
}

void CNetWork::OnPacket_0B1C(uint32_t value1, uint32_t value2, uint32_t value3) {
    // The war minimap marks the place; nothing happens while it does not exist.
    if (const auto& mark = GetActionWindowHooks().warMapFocusMark) {
        mark(value1, value2, value3);
    }
}
