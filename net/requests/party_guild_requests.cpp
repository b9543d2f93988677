/*
 * Sends the requests one player makes towards another or towards a group. Requests with a single
 * value, a single name or no field mostly go through the shared request_shapes helpers, while
 * those with several fields chain them on a CRequestRecord, where call order is byte order. The
 * union-party senders first write their name to the trace and then send. No party, trade or guild
 * state is kept or checked here, so the caller decides whether a request makes sense at that
 * moment.
 */
#include "net/requests/party_guild_requests.h"

#include <string_view>

#include "app/settings/global_define.h"
#include "net/requests/login_requests.h"
#include "net/requests/request_record.h"
#include "net/requests/request_shapes.h"

using namespace request_shapes;

namespace {

// Width of the guild name on the wire: a 5-character name is followed by 20 zeros, and a name of
// 25 characters fills the field without a terminator.
constexpr size_t kGuildNameField = 25;

// The union-party requests leave a trace; the table may already be gone at shutdown.
void Trace(std::string_view name) {
    if (g_pGlobalDefine) {
        g_pGlobalDefine->Trace(name);
    }
}

}  // namespace

int SendTrade_Request(uint32_t characterId) {
    return WithU32(0x0A01, characterId);
}
int SendTrade_Answer(uint8_t answer) {
    return WithU8(0x0A02, answer);
}
int SendTrade_Ready(uint8_t ready) {
    return WithU8(0x0A05, ready);
}
// The first two bytes say where the item lies, the last which trade slot it goes to; removal then
// needs only that trade slot.
int SendTrade_AddItem(uint8_t bag, uint8_t slot, uint8_t count, uint8_t tradeSlot) {
    return CRequestRecord(0x0A06).U8(bag).U8(slot).U8(count).U8(tradeSlot).Send();
}
int SendTrade_RemoveItem(uint8_t tradeSlot) {
    return WithU8(0x0A07, tradeSlot);
}
int SendTrade_SetMoney(uint32_t amount) {
    return WithU32(0x0A08, amount);
}
int SendTrade_Confirm(uint8_t value) {
    return WithU8(0x0A0A, value);
}
// The stake trade repeats the ready, add, remove and money requests of the ordinary trade under
// 0x2409 to 0x240C. Arguments are the same, so a change to one set usually has to be considered
// for the other.
int SendDuelTrade_Ready(uint8_t ready) {
    return WithU8(0x2409, ready);
}
// Same four bytes in the same order as SendTrade_AddItem; only the opcode differs.
int SendDuelTrade_AddItem(uint8_t bag, uint8_t slot, uint8_t count, uint8_t tradeSlot) {
    return CRequestRecord(0x240A).U8(bag).U8(slot).U8(count).U8(tradeSlot).Send();
}
int SendDuelTrade_RemoveItem(uint8_t tradeSlot) {
    return WithU8(0x240B, tradeSlot);
}
int SendDuelTrade_SetMoney(uint32_t amount) {
    return WithU32(0x240C, amount);
}

int SendDuel_Request(uint32_t characterId) {
    return WithU32(0x2401, characterId);
}
int SendDuel_Answer(uint8_t answer) {
    return WithU8(0x2402, answer);
}
int SendDuel_Op2406() {
    return Empty(0x2406);
}
int SendGroup25_Request(uint32_t characterId) {
    return WithU32(0x2501, characterId);
}
int SendGroup25_Answer(uint8_t answer) {
    return WithU8(0x2502, answer);
}

int SendParty_Invite(uint32_t characterId) {
    return WithU32(0x0B02, characterId);
}
// The answer byte precedes the inviter's id, giving 2 + 1 + 4 = 7 bytes. The id is passed in
// because no pending invitation is remembered here.
int SendParty_InviteAnswer(uint8_t answer, uint32_t inviterId) {
    return CRequestRecord(0x0B03).U8(answer).U32(inviterId).Send();
}
int SendParty_Leave() {
    return Empty(0x0B05);
}
int SendParty_Expel(uint32_t characterId) {
    return WithU32(0x0B06, characterId);
}
int SendParty_ChangeLeader(uint32_t characterId) {
    return WithU32(0x0B07, characterId);
}
// Takes a name where SendParty_Invite takes a character id, and uses its own opcode.
int SendParty_InviteByName(const char* name) {
    return WithName(0x0B09, name);
}
int SendParty_Op0B1C(uint32_t a, uint32_t b, uint32_t c) {
    return CRequestRecord(0x0B1C).U32(a).U32(b).U32(c).Send();
}

// As in the other union-party senders, the trace is written before the send, so it shows that the
// request was attempted, not that it went out.
int SendUnionParty_Leave() {
    Trace("SendUnionParty_Leave");
    return Empty(0x0B0D);
}
int SendUnionParty_Create(uint8_t value, uint32_t value2) {
    Trace("SendUnionParty_Create");
    // The leading 1 is a constant field that the caller can't set; value and value2 follow it,
    // making 8 bytes with the opcode.
    return CRequestRecord(0x0B0E).U8(1).U8(value).U32(value2).Send();
}
int SendUnionParty_SetDivType(uint32_t divisionType) {
    Trace("SendUnionParty_SetDivType");
    return WithU32(0x0B0F, divisionType);
}
int SendUnionParty_SetAutoJoin(uint8_t setting) {
    Trace("SendUnionParty_SetAutoJoin");
    return WithU8(0x0B10, setting);
}
int SendUnionParty_AutoJoin(const char* name) {
    Trace("SendUnionParty_AutoJoin");
    return WithName(0x0B11, name);
}
// The group travels as a full 32-bit value after the character id, so the record is 10 bytes.
int SendUnionParty_ChangeGroup(uint32_t characterId, uint32_t group) {
    Trace("SendUnionParty_ChangeGroup");
    return CRequestRecord(0x0B12).U32(characterId).U32(group).Send();
}
int SendUnionParty_ChangeSubLeader(uint32_t characterId) {
    Trace("SendUnionParty_ChangeSubLeader");
    return WithU32(0x0B13, characterId);
}
int SendUnionParty_Request(uint32_t characterId) {
    Trace("SendUnionParty_Request");
    return WithU32(0x0B14, characterId);
}
// Laid out like SendParty_InviteAnswer, under 0x0B15.
int SendUnionParty_Answer(uint8_t answer, uint32_t inviterId) {
    Trace("SendUnionParty_Answer");
    return CRequestRecord(0x0B15).U8(answer).U32(inviterId).Send();
}
int SendUnionParty_Break() {
    Trace("SendUnionParty_Break");
    return Empty(0x0B16);
}
int SendUnionParty_ChangeLeader(uint32_t characterId) {
    Trace("SendUnionParty_ChangeLeader");
    return WithU32(0x0B17, characterId);
}
int SendUnionParty_RequestByName(const char* name) {
    Trace("SendUnionParty_RequestByName");
    return WithName(0x0B18, name);
}
int SendUnionParty_Expel(uint32_t characterId) {
    Trace("SendUnionParty_Expel");
    return WithU32(0x0B1A, characterId);
}

// The name is padded to its field, so the record is 27 bytes for a name of any length.
int SendGuild_Op0D01(const char* guildName) {
    return CRequestRecord(0x0D01).Text(guildName, kGuildNameField).Send();
}
int SendGuild_Disband() {
    return Empty(0x0D03);
}
int SendGuild_Op0D04(uint8_t answer) {
    return WithU8(0x0D04, answer);
}
int SendGuild_Op0D05(uint32_t characterId) {
    return WithU32(0x0D05, characterId);
}
int SendGuild_Op0D06(uint8_t answer) {
    return WithU8(0x0D06, answer);
}
int SendGuild_Op0D07(uint32_t characterId) {
    return WithU32(0x0D07, characterId);
}
// The value byte comes before the character id; 0x0D0C uses the same 7-byte layout.
int SendGuild_Op0D08(uint8_t value, uint32_t characterId) {
    return CRequestRecord(0x0D08).U8(value).U32(characterId).Send();
}
int SendGuild_Leave() {
    return Empty(0x0D09);
}
int SendGuild_Expel(uint32_t characterId) {
    return WithU32(0x0D0A, characterId);
}
int SendGuild_Op0D0C(uint8_t value, uint32_t characterId) {
    return CRequestRecord(0x0D0C).U8(value).U32(characterId).Send();
}
// The text is copied as a block of 128 bytes without looking for a terminator, so the caller must
// have filled the whole array. With the value the record is 132 bytes.
int SendGuild_Op0D20(const uint8_t text[128], uint16_t value) {
    return CRequestRecord(0x0D20).Bytes(text, 128).U16(value).Send();
}
// Puts the 25-byte guild name in front of the fields of 0x0D20: 2 + 25 + 128 + 2 = 157 bytes.
int SendGuild_Op0D21(const char* guildName, const uint8_t text[128], uint16_t value) {
    return CRequestRecord(0x0D21)
        .Text(guildName, kGuildNameField)
        .Bytes(text, 128)
        .U16(value)
        .Send();
}
int SendGuild_Op0D22(uint8_t answer) {
    return WithU8(0x0D22, answer);
}
int SendGuild_QueryEtin() {
    return Empty(0x0D23);
}
// The 16-bit field comes first here, followed by the single byte.
int SendGuild_Op0D25(uint16_t a, uint8_t b) {
    return CRequestRecord(0x0D25).U16(a).U8(b).Send();
}
int SendGuild_EtinOp0D34(uint32_t value) {
    return WithU32(0x0D34, value);
}
int SendGuild_EtinOp0D35(uint32_t value) {
    return WithU32(0x0D35, value);
}
