#pragma once
// The handler of everything the server sends. The socket window reports the connection's
// trouble here, the packet reader its short packets, and the dispatcher hands each message's
// fields to one operation. The game's handler object derives from it and overrides what it
// handles; every operation does nothing until overridden, so a test double overrides only what it
// watches. All calls come on the main thread.

#include <cstdint>

#include "net/combat_records.h"
#include "net/event_gm_records.h"
#include "net/guild_records.h"
#include "net/login_records.h"
#include "net/npc_records.h"
#include "net/party_records.h"
#include "net/shop_mail_records.h"
#include "net/social_records.h"
#include "net/world_records.h"

class CPacketReader;

class IBrenlowNet {
public:
    virtual ~IBrenlowNet() = default;

    // A socket notification carried an error, or receiving or sending failed: the connection is
    // broken. `error` is the system's error number.
    virtual void OnSocketError(uint16_t /*error*/) {}
    // The server closed the connection, or sent something that cannot be framed.
    virtual void OnDisconnected() {}

    // The packet's first read past its end (once per packet), and null when a packet that did
    // report goes away.
    virtual void OnPacketUnderflow(const CPacketReader* /*reader*/) {}
    // A count or length field above the capacity of its list: the message is dropped. Once per
    // packet.
    virtual void OnPacketRejected(const CPacketReader& /*reader*/, uint32_t /*value*/,
                                  uint32_t /*capacity*/) {}
    // Every opcode that the dispatcher has no decoder for.
    virtual void OnUnhandledPacket(uint16_t /*opcode*/, CPacketReader& /*reader*/) {}
    // The auction (0x1C01..0x1C18) and postbox (0x1D02..0x1D1C) messages, read by the handler
    // from the reader itself (registered with HandleInFallback).
    virtual void OnAuctionPacket(uint16_t /*opcode*/, CPacketReader& /*reader*/) {}
    virtual void OnPostboxPacket(uint16_t /*opcode*/, CPacketReader& /*reader*/) {}

    // Asked by the requests before they go out. Moving equipment may be forbidden (the answer
    // reports why to the player); a skill may be unknown or barred in the zone.
    virtual bool IsItemMoveBlocked() { return false; }
    virtual bool CanUseSkillNumber(uint8_t /*skill*/) { return true; }
    virtual bool CanUseSkillInZone(uint8_t /*skill*/) { return true; }
    // After a skill request: tells the server which party member is nearest.
    virtual void SendNearestPartyTarget() {}

    // The server's messages, one operation each, declared from their rows
    // (net/decoders/server_messages.def). Each does nothing until overridden.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define MESSAGE(how, opcode, Operation, params, ...) virtual void Operation params {}
#define MESSAGE_NO_HANDLER(how, opcode, Operation, params, ...) virtual void Operation params {}
#define MESSAGE_PART(Operation, params) virtual void Operation params {}
#include "net/decoders/server_messages.def"
#pragma GCC diagnostic pop
};
