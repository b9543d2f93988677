#pragma once
// The handler of everything the server sends. The socket window reports the connection's
// trouble here, the packet reader its short packets, and the dispatcher hands each message's
// fields to one operation. The game's handler object derives from it and overrides what it
// handles; every operation does nothing until overridden, so a test double overrides only what it
// watches. All calls come on the main thread.

#include <cstdint>

#include "net/login_records.h"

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

    // Messages of one field or none, which the dispatcher reads itself.
    // Asked by the requests before they go out. Moving equipment may be forbidden (the answer
    // reports why to the player); a skill may be unknown or barred in the zone.
    virtual bool IsItemMoveBlocked() { return false; }
    virtual bool CanUseSkillNumber(uint8_t /*skill*/) { return true; }
    virtual bool CanUseSkillInZone(uint8_t /*skill*/) { return true; }
    // After a skill request: tells the server which party member is nearest.
    virtual void SendNearestPartyTarget() {}

    virtual void OnPacket_0002() {}
    virtual void OnPacket_0004(uint8_t /*value*/) {}
    virtual void OnPacket_0102(uint8_t /*value*/) {}
    virtual void OnPacket_010D() {}
    virtual void OnPacket_010E(uint8_t /*value*/) {}
    virtual void OnPacket_0110(uint8_t /*value*/) {}
    virtual void OnPacket_0113() {}
    virtual void OnPacket_0119(uint8_t /*value*/) {}
    virtual void OnPacket_0202(uint32_t /*value*/) {}
    virtual void OnPacket_0210(uint8_t /*value*/) {}
    virtual void OnPacket_0212() {}
    virtual void OnPacket_0213(uint32_t /*value*/) {}
    virtual void OnPacket_0217(uint32_t /*value*/) {}
    virtual void OnPacket_021D(uint32_t /*value*/) {}
    virtual void OnPacket_021E(uint8_t /*value*/) {}
    virtual void OnPacket_0221(uint32_t /*value*/) {}
    virtual void OnPacket_0223(uint32_t /*value*/) {}
    virtual void OnPacket_0228() {}
    virtual void OnPacket_0230(uint16_t /*value*/) {}
    virtual void OnPacket_0237() {}
    virtual void OnPacket_0239() {}
    virtual void OnPacket_023E(uint8_t /*value*/) {}
    virtual void OnPacket_0250(uint8_t /*value*/) {}
    virtual void OnPacket_0402(uint32_t /*value*/) {}
    virtual void OnPacket_0404(uint32_t /*value*/) {}
    virtual void OnPacket_0406(uint32_t /*value*/) {}
    virtual void OnPacket_0525(uint16_t /*value*/) {}
    virtual void OnPacket_0527() {}
    virtual void OnPacket_0555(uint16_t /*value*/) {}
    virtual void OnPacket_055D(uint8_t /*value*/) {}
    virtual void OnPacket_0602(uint32_t /*value*/) {}
    virtual void OnPacket_0604(uint32_t /*value*/) {}
    virtual void OnPacket_0611() {}
    virtual void OnPacket_0832(uint8_t /*value*/) {}
    virtual void OnPacket_0907(uint16_t /*value*/) {}
    virtual void OnPacket_0909(uint16_t /*value*/) {}
    virtual void OnPacket_0A01(uint32_t /*value*/) {}
    virtual void OnPacket_0A04(uint8_t /*value*/) {}
    virtual void OnPacket_0B02(uint32_t /*value*/) {}
    virtual void OnPacket_0B05(uint32_t /*value*/) {}
    virtual void OnPacket_0B06(uint32_t /*value*/) {}
    virtual void OnPacket_0B07(uint32_t /*value*/) {}
    virtual void OnPacket_0B0D(uint32_t /*value*/) {}
    virtual void OnPacket_0B0F(uint32_t /*value*/) {}
    virtual void OnPacket_0B10(uint8_t /*value*/) {}
    virtual void OnPacket_0B13(uint32_t /*value*/) {}
    virtual void OnPacket_0B14(uint32_t /*value*/) {}
    virtual void OnPacket_0B16(uint32_t /*flag*/) {}
    virtual void OnPacket_0B17(uint32_t /*value*/) {}
    virtual void OnPacket_0B19(uint32_t /*value*/) {}
    virtual void OnPacket_0B1A(uint32_t /*value*/) {}
    virtual void OnPacket_0B1D() {}
    virtual void OnPacket_0D03(uint8_t /*value*/) {}
    virtual void OnPacket_0D04(uint32_t /*value*/) {}
    virtual void OnPacket_0D05(uint32_t /*value*/) {}
    virtual void OnPacket_0D09(uint8_t /*value*/) {}
    virtual void OnPacket_0D0D() {}
    virtual void OnPacket_0D0E() {}
    virtual void OnPacket_0D11(uint32_t /*value*/) {}
    virtual void OnPacket_0D15(uint32_t /*value*/) {}
    virtual void OnPacket_0D18(uint32_t /*value*/) {}
    virtual void OnPacket_0D23(uint32_t /*value*/) {}
    virtual void OnPacket_0D36(uint8_t /*value*/) {}
    virtual void OnPacket_0D38(uint32_t /*value*/) {}
    virtual void OnPacket_0D39(uint32_t /*value*/) {}
    virtual void OnPacket_0E02(uint32_t /*value*/) {}
    virtual void OnPacket_0E04(uint32_t /*value*/) {}
    virtual void OnPacket_0F02(uint8_t /*value*/) {}
    virtual void OnPacket_1106(uint8_t /*value*/) {}
    virtual void OnPacket_2110(uint16_t /*value*/) {}
    virtual void OnPacket_2111(uint16_t /*value*/) {}
    virtual void OnPacket_2120(uint16_t /*value*/) {}
    virtual void OnPacket_2203(uint8_t /*value*/) {}
    virtual void OnPacket_2205(uint32_t /*value*/) {}
    virtual void OnPacket_220A(uint32_t /*value*/) {}
    virtual void OnPacket_220C(uint8_t /*value*/) {}
    virtual void OnPacket_220E(uint8_t /*value*/) {}
    virtual void OnPacket_2301() {}
    virtual void OnPacket_2302() {}
    virtual void OnPacket_2303() {}
    virtual void OnPacket_2304() {}
    virtual void OnPacket_2306(uint8_t /*value*/) {}
    virtual void OnPacket_230A() {}
    virtual void OnPacket_230C() {}
    virtual void OnPacket_2404() {}
    virtual void OnPacket_2405(uint8_t /*value*/) {}
    virtual void OnPacket_2408(uint8_t /*value*/) {}
    virtual void OnPacket_2504() {}
    virtual void OnPacket_2505(uint8_t /*value*/) {}
    virtual void OnPacket_2605(uint32_t /*value*/) {}
    virtual void OnPacket_260D(uint8_t /*value*/) {}
    virtual void OnPacket_260E(uint32_t /*value*/) {}
    virtual void OnPacket_2612(uint8_t /*value*/) {}
    virtual void OnPacket_2703(uint8_t /*value*/) {}
    virtual void OnPacket_2704(uint8_t /*value*/) {}
    virtual void OnPacket_2903(uint8_t /*value*/) {}
    virtual void OnPacket_2A02() {}
    virtual void OnPacket_3101(uint8_t /*value*/) {}
    virtual void OnPacket_3104(uint8_t /*value*/) {}
    virtual void OnPacket_3105() {}
    virtual void OnPacket_3106(uint32_t /*value*/) {}
    virtual void OnPacket_3108(uint8_t /*value*/) {}
    virtual void OnPacket_3109() {}
    virtual void OnPacket_3110(const uint8_t* /*block28*/) {}
    virtual void OnPacket_A105(uint8_t /*value*/) {}
    virtual void OnPacket_A107() {}
    virtual void OnPacket_B104(uint32_t /*value*/) {}
    virtual void OnPacket_B105(uint32_t /*value*/) {}
    virtual void OnPacket_F204(uint16_t /*value*/) {}
    virtual void OnPacket_F501(uint16_t /*value*/) {}
    virtual void OnPacket_F601(uint8_t /*value*/) {}
    virtual void OnPacket_F602(uint8_t /*value*/) {}
    virtual void OnPacket_F70A(uint16_t /*value*/) {}
    virtual void OnPacket_F802() {}
    virtual void OnPacket_F803() {}
    virtual void OnPacket_F805(uint16_t /*value*/) {}
    virtual void OnPacket_F80B(uint16_t /*value*/) {}
    virtual void OnPacket_F80C(uint16_t /*value*/) {}
    virtual void OnPacket_F80F(uint16_t /*value*/) {}
    virtual void OnPacket_F810(uint16_t /*value*/) {}
    virtual void OnPacket_FA0D() {}
    virtual void OnPacket_FA0E() {}
    virtual void OnPacket_FA0F() {}
    virtual void OnPacket_FA10() {}
    virtual void OnPacket_FA25() {}
    virtual void OnPacket_FA31() {}

    // Connection, login and character selection (records in net/login_records.h).
    virtual void OnPacket_0101(const CHAR_SLOT_MSG& /*slot*/) {}
    virtual void OnPacket_0103(uint8_t /*result*/, uint32_t /*value*/) {}
    virtual void OnPacket_0104(uint8_t /*result*/, uint32_t /*value*/) {}
    virtual void OnPacket_0105(const CHAR_DETAIL_MSG& /*detail*/) {}
    virtual void OnPacket_0106(uint8_t /*count*/, const CHAR_LIST_ENTRY* /*entries*/) {}
    virtual void OnPacket_0107() {}
    virtual void OnPacket_0108(const MSG_0108& /*message*/) {}
    virtual void OnPacket_0109(uint8_t /*faction*/, uint8_t /*flag*/) {}
    virtual void OnPacket_010A(uint8_t /*count*/, const uint8_t* /*entries11*/) {}
    virtual void OnPacket_010B(uint8_t /*count*/, const uint8_t* /*entries9*/) {}
    virtual void OnPacket_010F(uint8_t /*result*/, uint32_t /*value*/) {}
    virtual void OnPacket_0111(uint32_t /*value*/) {}
    virtual void OnPacket_0112(uint32_t /*value*/, uint16_t /*value2*/) {}
    virtual void OnPacket_0116(const uint16_t* /*values21*/) {}
    virtual void OnPacket_0117(uint32_t /*value*/, const char* /*name21*/) {}
    virtual void OnPacket_0120(const uint8_t* /*values6*/) {}
    virtual void OnPacket_A101(uint8_t /*keystreamChoice*/, uint8_t /*exponentLength*/,
                               uint8_t /*modulusLength*/, const uint8_t* /*exponent64*/,
                               const uint8_t* /*modulus128*/) {}
    virtual void OnPacket_A102(const LOGIN_REPLY_MSG& /*reply*/) {}
    virtual void OnPacket_A104(const uint8_t* /*text15*/, uint8_t /*count*/,
                               const uint16_t* /*values*/) {}
    virtual void OnPacket_A108(uint8_t /*code*/, uint8_t /*value*/) {}
    virtual void OnPacket_A109(const LOGIN_REPLY_MSG& /*reply*/) {}
    virtual void OnPacket_A201(const SERVER_LIST_MSG& /*list*/) {}
    virtual void OnPacket_A202(uint8_t /*result*/, const uint8_t* /*address4*/) {}
    virtual void OnPacket_A301(const GAME_ENTRY_REPLY_MSG& /*reply*/) {}
    virtual void OnPacket_A303(uint16_t /*length*/, const uint8_t* /*bytes*/) {}
};
