#pragma once
// The message groups that fill the dispatch table, one file each
// (net/decoders/<group>_messages.cpp): each file holds its group's decoders and registers every
// opcode of the group once, with its decoder, from the group's rows
// (net/decoders/<group>_messages.def). See net/packet_dispatch.h for adding a message.
//
// The fallback's messages are rows too (HandleInFallback).

#include <cstdint>

#include "net/packet_dispatch.h"

// Connection, login and character selection, login server, server selection, game-server entry.
void RegisterLoginMessages(CPacketDispatchTable& table);
// The world, items and character details.
void RegisterWorldMessages(CPacketDispatchTable& table);
// Player actions, combat and monsters.
void RegisterCombatMessages(CPacketDispatchTable& table);
// NPC shop, item enhancement, quests, NPCs and priest services.
void RegisterNpcMessages(CPacketDispatchTable& table);
// Trade, party and party lists.
void RegisterPartyMessages(CPacketDispatchTable& table);
// The guild.
void RegisterGuildMessages(CPacketDispatchTable& table);
// Chat (the GM's chat lines too), friends and blocking, personal shops and duel.
void RegisterChatMessages(CPacketDispatchTable& table);
// Point shop and gifts, war mode, mail box, gamble and bank.
void RegisterShopMailMessages(CPacketDispatchTable& table);
// Events and GM administration.
void RegisterEventGmMessages(CPacketDispatchTable& table);
// Other messages of the fallback: server notices, item creation, the timed message, effects on
// entities, ticker notices and the announcement parameters.
void RegisterMiscMessages(CPacketDispatchTable& table);

// Every group above.
void RegisterAllMessageGroups(CPacketDispatchTable& table);

// The item-slot layout, shared by 0x0205 (world) and 0x0707 (NPC shop).
void Decode_0205(CPacketReader& reader, IBrenlowNet& handler, uint32_t flag);
