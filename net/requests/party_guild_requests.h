#pragma once
// Requests between players: trade (0x0A), party and union party (0x0B), guild (0x0D), duel and
// its stake trade (0x24), and group 0x25. Names travel as text[21] (characters) and text[25]
// (guilds): the name and zeros, nothing of the caller's buffer past its terminator.

#include <cstdint>

int SendTrade_Request(uint32_t characterId);
int SendTrade_Answer(uint8_t answer);
int SendTrade_Ready(uint8_t ready);
int SendTrade_AddItem(uint8_t bag, uint8_t slot, uint8_t count, uint8_t tradeSlot);
int SendTrade_RemoveItem(uint8_t tradeSlot);
int SendTrade_SetMoney(uint32_t amount);
int SendTrade_Confirm(uint8_t value);
int SendDuelTrade_Ready(uint8_t ready);
int SendDuelTrade_AddItem(uint8_t bag, uint8_t slot, uint8_t count, uint8_t tradeSlot);
int SendDuelTrade_RemoveItem(uint8_t tradeSlot);
int SendDuelTrade_SetMoney(uint32_t amount);

int SendDuel_Request(uint32_t characterId);
int SendDuel_Answer(uint8_t answer);
int SendDuel_Op2406();
int SendGroup25_Request(uint32_t characterId);
int SendGroup25_Answer(uint8_t answer);

int SendParty_Invite(uint32_t characterId);
int SendParty_InviteAnswer(uint8_t answer, uint32_t inviterId);
int SendParty_Leave();
int SendParty_Expel(uint32_t characterId);
int SendParty_ChangeLeader(uint32_t characterId);
int SendParty_InviteByName(const char* name);
int SendParty_Op0B1C(uint32_t a, uint32_t b, uint32_t c);

// Each also traces its own name through the global definition table, when there is one.
int SendUnionParty_Leave();
int SendUnionParty_Create(uint8_t value, uint32_t value2);
int SendUnionParty_SetDivType(uint32_t divisionType);
int SendUnionParty_SetAutoJoin(uint8_t setting);
int SendUnionParty_AutoJoin(const char* name);
int SendUnionParty_ChangeGroup(uint32_t characterId, uint32_t group);
int SendUnionParty_ChangeSubLeader(uint32_t characterId);
int SendUnionParty_Request(uint32_t characterId);
int SendUnionParty_Answer(uint8_t answer, uint32_t inviterId);
int SendUnionParty_Break();
int SendUnionParty_ChangeLeader(uint32_t characterId);
int SendUnionParty_RequestByName(const char* name);
int SendUnionParty_Expel(uint32_t characterId);

int SendGuild_Op0D01(const char* guildName);
int SendGuild_Disband();
int SendGuild_Op0D04(uint8_t answer);
int SendGuild_Op0D05(uint32_t characterId);
int SendGuild_Op0D06(uint8_t answer);
int SendGuild_Op0D07(uint32_t characterId);
int SendGuild_Op0D08(uint8_t value, uint32_t characterId);
int SendGuild_Leave();
int SendGuild_Expel(uint32_t characterId);
int SendGuild_Op0D0C(uint8_t value, uint32_t characterId);
// The community record's 128 text bytes and the value that follows them.
int SendGuild_Op0D20(const uint8_t text[128], uint16_t value);
int SendGuild_Op0D21(const char* guildName, const uint8_t text[128], uint16_t value);
int SendGuild_Op0D22(uint8_t answer);
int SendGuild_QueryEtin();
int SendGuild_Op0D25(uint16_t a, uint8_t b);
int SendGuild_EtinOp0D34(uint32_t value);
int SendGuild_EtinOp0D35(uint32_t value);
