#pragma once
// The message groups that fill the dispatch table, one file each. Every opcode the server sends
// has its route here: the dispatcher's own one-field and no-field cases are handled in place; the
// others are routed to the decoder slot of their layout and reach their decoder once the group
// sets it (until then they take the fallback).

#include "net/packet_dispatch.h"

void RegisterLoginMessages(CPacketDispatchTable& table);
// The decoders of the login group's messages of more than one field.
void SetLoginMessageDecoders(CPacketDispatchTable& table);
void RegisterWorldMessages(CPacketDispatchTable& table);
// The decoders of the world, item and character-detail messages of more than one field.
void SetWorldMessageDecoders(CPacketDispatchTable& table);
void RegisterCombatMessages(CPacketDispatchTable& table);
// The decoders of the player-action, combat and monster messages of more than one field.
void SetCombatMessageDecoders(CPacketDispatchTable& table);
void RegisterNpcMessages(CPacketDispatchTable& table);
// The decoders of the NPC shop, enhancement, quest, NPC and priest messages of more than one field.
void SetNpcMessageDecoders(CPacketDispatchTable& table);
void RegisterPartyMessages(CPacketDispatchTable& table);
// The decoders of the trade, party and party-list messages of more than one field.
void SetPartyMessageDecoders(CPacketDispatchTable& table);
void RegisterGuildMessages(CPacketDispatchTable& table);
// The decoders of the guild messages of more than one field.
void SetGuildMessageDecoders(CPacketDispatchTable& table);
void RegisterChatMessages(CPacketDispatchTable& table);
// The decoders of the chat (GM chat lines too), friend, personal-shop and duel messages of more
// than one field.
void SetChatMessageDecoders(CPacketDispatchTable& table);
void RegisterShopMailMessages(CPacketDispatchTable& table);
// The decoders of the point-shop, war-mode, mail-box, gamble and bank messages of more than one
// field.
void SetShopMailMessageDecoders(CPacketDispatchTable& table);
void RegisterEventGmMessages(CPacketDispatchTable& table);
// The decoders of the event and GM messages of more than one field.
void SetEventGmMessageDecoders(CPacketDispatchTable& table);

// Every group above.
void RegisterAllMessageGroups(CPacketDispatchTable& table);
