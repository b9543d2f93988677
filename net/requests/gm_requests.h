#pragma once
// Requests of GM and administration (groups 0xF1 to 0xFA), sent by the administrator commands of
// the chat input and by the GM interface window. Names are text[21] (characters) or text[25]
// (guilds); texts are NUL-terminated UTF-16 with a count. Requests with coordinates that are not
// finite, texts whose count does not fit, or records past the frame limit are not sent.

#include <cstdint>

int SendGM_CommandMessage(const char16_t* text);
int SendGM_OpF201();
// A u16 count (characters + 1) of UTF-16 units.
int SendGMInterface_OpF202(uint8_t a, uint32_t b, const char16_t* text);
int SendGMInterface_OpF203(uint32_t a, const char* name, const char16_t* text);
int SendGM_OpF204();
int SendGM_CharOn();
int SendGM_CharOff();
int SendGM_AttackOn();
int SendGM_AttackOff();
int SendGM_Warning(const char* name, const char16_t* text);
int SendGM_Watch(const char* name);
int SendGM_AMove(const char* name);
// Always sent: the server places the GM only on a valid point.
int SendGM_MoveToPosition(float x, float z, uint16_t map);
int SendGM_CWatch(const char* name);
int SendGM_CWatchOff();
int SendGM_Silence(uint16_t value, const char* name);
int SendGM_SilenceOff(const char* name);
int SendGM_StopOn(uint16_t value, const char* name);
int SendGM_StopOff(const char* name);
int SendGM_MoveToMap(uint16_t map);
int SendGM_MoveGuild(float x, float z, uint16_t map, const char* guildName);
int SendGM_PvpOn();
int SendGM_PvpOff();
int SendGM_XCall(uint8_t value);
int SendGM_ASummon(const char* name);
int SendGM_Kick(const char* name);
int SendGM_AuctionRegister(uint8_t open);
int SendGM_AKick(const char* name);
int SendGM_RemoveCooldown();
int SendGM_BSummon(const char* name, float x, float z, uint16_t map);
int SendGM_NameCommand(const char* name);
int SendGM_Set(uint8_t a, uint32_t b, const char* name);
int SendGM_Query(const char* name);
int SendGM_PartySummon(const char* name, float x, float z, uint16_t map);
int SendGM_MobKillArea(uint32_t value);

// Notices. A null text (where allowed) sends count 0 and no text: it ends the notice.
int SendGM_GmNotice(const char16_t* text);
int SendGM_CNotice(uint16_t value, const char16_t* text);
int SendGM_WNotice(const char* name, uint16_t value, const char16_t* text);
int SendGM_ZoneNotice(uint16_t map, const char16_t* text);
int SendGM_BNotice(uint8_t a, uint16_t b, const char16_t* text);
// An empty or null text sends count 1 and the terminator.
int SendGM_NewNotice(uint8_t a, uint32_t b, uint8_t c, uint32_t d, const char16_t* text);
int SendGM_Notice(uint16_t value, const char16_t* text);

int SendGM_APower(const char* name, uint8_t value);
int SendGM_APowerCancel(const char* name);
// The ANSI text with its NUL, cut to 128 bytes.
int SendGM_Cmd(const char* text);
int SendGM_SpamBanTime(uint32_t value);
int SendGM_SpamMaxMessages(uint32_t value);
int SendGM_SpamSameMessages(uint32_t value);
int SendGM_OpenGrb();
int SendGM_CloseGrb();
int SendGM_ServerOn();
int SendGM_ServerOff();
int SendGM_Shutdown();
int SendGM_ABan(uint16_t value, const char* name);
int SendGM_ABanCancel(const char* name);
int SendGM_OneKill(uint32_t on);
int SendGM_Ban(uint16_t value, const char* name);
int SendGM_BanCancel(const char* name);
int SendGM_BanSpam(const char* name);
int SendGM_UnbanSpam(const char* name);

int SendGM_MakeItem(uint8_t a, uint8_t b, uint8_t c);
int SendGM_RecallItem(const char* name, uint8_t a, uint8_t b);
int SendGM_MobMakeAll(uint16_t monsterId, uint8_t count);
int SendGM_IClear(const char* name);
int SendGM_EClear(const char* name);
int SendGM_QuestOn(uint16_t questId);
int SendGM_QuestOff(uint16_t questId);
int SendGM_QuestAdd(const char* name, uint16_t questId);
int SendGM_QuestRemove(const char* name, uint16_t questId);
int SendGM_OpF80E(const char* name);
int SendGM_EventAdd(const char* first, const char* second);
int SendGM_GuildGrade(const char* guildName, const char* name, uint8_t grade);
int SendGM_GuildRank(const char* guildName, uint8_t rank);
int SendGM_GuildPoint(const char* guildName, uint32_t points);
int SendGM_GuildGrade2(const char* guildName, uint32_t a, uint8_t b);
int SendGM_NewRandSimulate(uint32_t a, uint32_t b, uint32_t c, const uint8_t first[8],
                           const uint8_t second[8], uint32_t d, uint8_t e);
int SendGM_MobMake(uint16_t monsterId, uint8_t count);
int SendGM_MobErase(uint16_t monsterId, uint8_t count);
int SendGM_MobEraseTarget(uint32_t objectId);
int SendGM_NpcMake(uint8_t a, uint16_t b, uint8_t c);
int SendGM_NpcErase(uint8_t a, uint16_t b, uint8_t c);
