#pragma once
// The packet-handler object: every decoded server message arrives as one call of an operation
// here, which applies it to the game state, the world and the windows. It also reports a lost
// connection and short packets, keeps the skill cooldown list and carries the login conversation
// from the first connect to the game server's faction message. Main thread only. Created once at
// start-up and deleted last at shutdown; the quit flag only ever goes from 0 to 1.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "net/brenlow_net.h"
#include "net/login_records.h"
#include "platform/window/message.h"
#include "state/char_select.h"

class CPacketReader;

// One server of the server list, 38 bytes exactly as received.
struct SERVER_RECORD {
    uint8_t bytes[kServerRecordBytes] = {};

    uint8_t Id() const { return bytes[0]; }
    uint8_t Status() const { return bytes[1]; }
    uint16_t Players() const { return static_cast<uint16_t>(bytes[2] | bytes[3] << 8); }
    uint16_t Capacity() const { return static_cast<uint16_t>(bytes[4] | bytes[5] << 8); }
    // Up to 32 bytes, cut at the first zero.
    std::string Name() const;
};

// The login step prompt's data: two bytes, a count and up to twenty values (43 bytes).
struct LOGIN_STEP_DATA {
    uint8_t bytes[2] = {};
    uint8_t count = 0;
    uint16_t values[20] = {};
};

class CNetWork : public IBrenlowNet {
public:
    CNetWork();
    ~CNetWork() override;
    CNetWork(const CNetWork&) = delete;
    CNetWork& operator=(const CNetWork&) = delete;

    // Shows a connection report and ends the program: the system message box, or the game's own
    // once the modal-message flag is set.
    void ReportConnectionLoss(const std::string& text);

    // 0x0118 through the fallback (the character list).
    void OnPacket_0118(CPacketReader& reader);
    // The server list's append without the login screen; no message reaches it.
    void OnServerListAppend(const SERVER_LIST_MSG& list);
    // Empties the server list (the login screen and the server list's exit).
    void ClearServerList();
    // Reached by no message.
    void Spare1() {}
    void Spare2() {}
    void Spare3() {}
    void Spare4() {}
    void Spare5() {}
    void Spare6() {}

    // --- IBrenlowNet ---
    void OnSocketError(uint16_t error) override;
    void OnDisconnected() override;
    void OnPacketUnderflow(const CPacketReader* reader) override;
    void OnPacketRejected(const CPacketReader& reader, uint32_t value, uint32_t capacity) override;
    void OnUnhandledPacket(uint16_t opcode, CPacketReader& reader) override;
    bool IsItemMoveBlocked() override;
    bool CanUseSkillNumber(uint8_t skill) override;
    bool CanUseSkillInZone(uint8_t skill) override;
    void SendNearestPartyTarget() override;
    void OnPacket_0002() override;
    void OnPacket_0004(uint8_t value) override;
    void OnPacket_0102(uint8_t value) override;
    void OnPacket_010D() override;
    void OnPacket_010E(uint8_t value) override;
    void OnPacket_0110(uint8_t value) override;
    void OnPacket_0113() override;
    void OnPacket_0119(uint8_t value) override;
    void OnPacket_0202(uint32_t value) override;
    void OnPacket_0210(uint8_t value) override;
    void OnPacket_0212() override;
    void OnPacket_0213(uint32_t value) override;
    void OnPacket_0217(uint32_t value) override;
    void OnPacket_021D(uint32_t value) override;
    void OnPacket_021E(uint8_t value) override;
    void OnPacket_0221(uint32_t value) override;
    void OnPacket_0223(uint32_t value) override;
    void OnPacket_0228() override;
    void OnPacket_0230(uint16_t value) override;
    void OnPacket_0237() override;
    void OnPacket_0239() override;
    void OnPacket_023E(uint8_t value) override;
    void OnPacket_0250(uint8_t value) override;
    void OnPacket_0402(uint32_t value) override;
    void OnPacket_0404(uint32_t value) override;
    void OnPacket_0406(uint32_t value) override;
    void OnPacket_0525(uint16_t value) override;
    void OnPacket_0527() override;
    void OnPacket_0555(uint16_t value) override;
    void OnPacket_055D(uint8_t value) override;
    void OnPacket_0602(uint32_t value) override;
    void OnPacket_0604(uint32_t value) override;
    void OnPacket_0611() override;
    void OnPacket_0832(uint8_t value) override;
    void OnPacket_0907(uint16_t value) override;
    void OnPacket_0909(uint16_t value) override;
    void OnPacket_0A01(uint32_t value) override;
    void OnPacket_0A04(uint8_t value) override;
    void OnPacket_0B02(uint32_t value) override;
    void OnPacket_0B05(uint32_t value) override;
    void OnPacket_0B06(uint32_t value) override;
    void OnPacket_0B07(uint32_t value) override;
    void OnPacket_0B0D(uint32_t value) override;
    void OnPacket_0B0F(uint32_t value) override;
    void OnPacket_0B10(uint8_t value) override;
    void OnPacket_0B13(uint32_t value) override;
    void OnPacket_0B14(uint32_t value) override;
    void OnPacket_0B16(uint32_t flag) override;
    void OnPacket_0B17(uint32_t value) override;
    void OnPacket_0B19(uint32_t value) override;
    void OnPacket_0B1A(uint32_t value) override;
    void OnPacket_0B1D() override;
    void OnPacket_0D03(uint8_t value) override;
    void OnPacket_0D04(uint32_t value) override;
    void OnPacket_0D05(uint32_t value) override;
    void OnPacket_0D09(uint8_t value) override;
    void OnPacket_0D0D() override;
    void OnPacket_0D0E() override;
    void OnPacket_0D11(uint32_t value) override;
    void OnPacket_0D15(uint32_t value) override;
    void OnPacket_0D18(uint32_t value) override;
    void OnPacket_0D23(uint32_t value) override;
    void OnPacket_0D36(uint8_t value) override;
    void OnPacket_0D38(uint32_t value) override;
    void OnPacket_0D39(uint32_t value) override;
    void OnPacket_0E02(uint32_t value) override;
    void OnPacket_0E04(uint32_t value) override;
    void OnPacket_0F02(uint8_t value) override;
    void OnPacket_1106(uint8_t value) override;
    void OnPacket_2110(uint16_t value) override;
    void OnPacket_2111(uint16_t value) override;
    void OnPacket_2120(uint16_t value) override;
    void OnPacket_2203(uint8_t value) override;
    void OnPacket_2205(uint32_t value) override;
    void OnPacket_220A(uint32_t value) override;
    void OnPacket_220C(uint8_t value) override;
    void OnPacket_220E(uint8_t value) override;
    void OnPacket_2301() override;
    void OnPacket_2302() override;
    void OnPacket_2303() override;
    void OnPacket_2304() override;
    void OnPacket_2306(uint8_t value) override;
    void OnPacket_230A() override;
    void OnPacket_230C() override;
    void OnPacket_2404() override;
    void OnPacket_2405(uint8_t value) override;
    void OnPacket_2408(uint8_t value) override;
    void OnPacket_2504() override;
    void OnPacket_2505(uint8_t value) override;
    void OnPacket_2605(uint32_t value) override;
    void OnPacket_260D(uint8_t value) override;
    void OnPacket_260E(uint32_t value) override;
    void OnPacket_2612(uint8_t value) override;
    void OnPacket_2703(uint8_t value) override;
    void OnPacket_2704(uint8_t value) override;
    void OnPacket_2903(uint8_t value) override;
    void OnPacket_2A02() override;
    void OnPacket_3101(uint8_t value) override;
    void OnPacket_3104(uint8_t value) override;
    void OnPacket_3105() override;
    void OnPacket_3106(uint32_t value) override;
    void OnPacket_3108(uint8_t value) override;
    void OnPacket_3109() override;
    void OnPacket_3110(const uint8_t* block28) override;
    void OnPacket_A105(uint8_t value) override;
    void OnPacket_A107() override;
    void OnPacket_B104(uint32_t value) override;
    void OnPacket_B105(uint32_t value) override;
    void OnPacket_F204(uint16_t value) override;
    void OnPacket_F501(uint16_t value) override;
    void OnPacket_F601(uint8_t value) override;
    void OnPacket_F602(uint8_t value) override;
    void OnPacket_F70A(uint16_t value) override;
    void OnPacket_F802() override;
    void OnPacket_F803() override;
    void OnPacket_F805(uint16_t value) override;
    void OnPacket_F80B(uint16_t value) override;
    void OnPacket_F80C(uint16_t value) override;
    void OnPacket_F80F(uint16_t value) override;
    void OnPacket_F810(uint16_t value) override;
    void OnPacket_FA0D() override;
    void OnPacket_FA0E() override;
    void OnPacket_FA0F() override;
    void OnPacket_FA10() override;
    void OnPacket_FA25() override;
    void OnPacket_FA31() override;
    void OnPacket_0101(const CHAR_SLOT_MSG& slot) override;
    void OnPacket_0103(uint8_t result, uint32_t value) override;
    void OnPacket_0104(uint8_t result, uint32_t value) override;
    void OnPacket_0105(const CHAR_DETAIL_MSG& detail) override;
    void OnPacket_0106(uint8_t count, const CHAR_LIST_ENTRY* entries) override;
    void OnPacket_0107() override;
    void OnPacket_0108(const MSG_0108& message) override;
    void OnPacket_0109(uint8_t faction, uint8_t flag) override;
    void OnPacket_010A(uint8_t count, const uint8_t* entries11) override;
    void OnPacket_010B(uint8_t count, const uint8_t* entries9) override;
    void OnPacket_010F(uint8_t result, uint32_t value) override;
    void OnPacket_0111(uint32_t value) override;
    void OnPacket_0112(uint32_t value, uint16_t value2) override;
    void OnPacket_0116(const uint16_t* values21) override;
    void OnPacket_0117(uint32_t value, const char* name21) override;
    void OnPacket_0120(const uint8_t* values6) override;
    void OnPacket_A101(uint8_t keystreamChoice, uint8_t exponentLength, uint8_t modulusLength,
                       const uint8_t* exponent64, const uint8_t* modulus128) override;
    void OnPacket_A102(const LOGIN_REPLY_MSG& reply) override;
    void OnPacket_A104(const uint8_t* text15, uint8_t count, const uint16_t* values) override;
    void OnPacket_A108(uint8_t code, uint8_t value) override;
    void OnPacket_A109(const LOGIN_REPLY_MSG& reply) override;
    void OnPacket_A201(const SERVER_LIST_MSG& list) override;
    void OnPacket_A202(uint8_t result, const uint8_t* address4) override;
    void OnPacket_A301(const GAME_ENTRY_REPLY_MSG& reply) override;
    void OnPacket_A303(uint16_t length, const uint8_t* bytes) override;
    void OnPacket_0201(const CHAR_SELF_MSG& record) override;
    void OnPacket_0204(const ITEM_MOVE_MSG& record) override;
    void OnPacket_0205Slot(uint8_t bag, uint8_t slot, uint8_t slotValue) override;
    void OnPacket_0205(const ITEM_SLOT_MSG& record, uint32_t flag) override;
    void OnPacket_0206(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) override;
    void OnPacket_0207(uint32_t, uint32_t) override;
    void OnPacket_0208(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) override;
    void OnPacket_0209(uint8_t, uint8_t, uint16_t, uint8_t) override;
    void OnPacket_020A(uint8_t, uint8_t) override;
    void OnPacket_020B(uint32_t, uint16_t, float, float, float) override;
    void OnPacket_020C(uint8_t, uint32_t) override;
    void OnPacket_020D(uint8_t, uint32_t) override;
    void OnPacket_020E(uint8_t, uint32_t) override;
    void OnPacket_020F(uint8_t, uint32_t) override;
    void OnPacket_0211(uint8_t, uint32_t, uint32_t) override;
    void OnPacket_0214(uint8_t result, const uint16_t* values7) override;
    void OnPacket_0215(uint8_t, uint16_t, uint8_t) override;
    void OnPacket_0216(uint8_t, uint8_t, uint8_t) override;
    void OnPacket_0218(uint8_t, uint8_t) override;
    void OnPacket_0219(uint8_t, uint8_t) override;
    void OnPacket_021A(uint8_t, uint32_t) override;
    void OnPacket_021B(uint8_t, uint8_t) override;
    void OnPacket_021C(uint32_t, uint32_t) override;
    void OnPacket_0220(uint8_t, uint8_t, uint16_t, float, float, float) override;
    void OnPacket_0222(uint32_t, uint8_t) override;
    void OnPacket_0224(uint32_t, uint8_t) override;
    void OnPacket_0225(uint8_t count, const uint8_t* entries15) override;
    void OnPacket_0226(uint32_t, uint8_t, uint8_t, uint8_t, uint8_t) override;
    void OnPacket_0229(uint32_t, uint32_t) override;
    void OnPacket_022E(uint8_t, uint8_t, CPacketReader& rest) override;
    void OnPacket_022F(uint8_t, uint8_t, uint8_t, uint16_t) override;
    void OnPacket_0233(uint8_t) override;
    void OnPacket_0234(uint16_t, uint16_t count, const uint8_t* entries74) override;
    void OnPacket_0235(uint8_t, uint8_t, const uint8_t* values3, const uint32_t* values3a,
                       const uint32_t* values3b, const uint32_t* values3c, const uint32_t* values3d,
                       uint32_t) override;
    void OnPacket_0236(uint32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) override;
    void OnPacket_0238(uint16_t, uint8_t, uint8_t, uint16_t, uint32_t, uint8_t) override;
    void OnPacket_023A(float, const uint16_t* values4, const uint16_t* values15) override;
    void OnPacket_023B(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint16_t) override;
    void OnPacket_023C(uint8_t, uint8_t, uint32_t) override;
    void OnPacket_023F(const uint16_t* values7) override;
    void OnPacket_0240(uint32_t, uint8_t, uint8_t, uint32_t, uint32_t, uint32_t, uint32_t,
                       const uint8_t* values32) override;
    void OnPacket_0251(uint16_t, const uint8_t* block32) override;
    void OnPacket_0271(uint32_t, uint32_t) override;
    void OnPacket_0272(uint32_t, uint32_t, uint32_t) override;
    void OnPacket_0301(uint32_t, uint32_t, uint32_t, uint8_t, uint8_t) override;
    void OnPacket_0302(uint32_t, uint32_t, uint32_t) override;
    void OnPacket_0303(const CHAR_DETAILS_MSG& record) override;
    void OnPacket_0304(uint32_t, uint32_t, uint8_t, uint8_t) override;
    void OnPacket_0305(uint32_t, uint32_t) override;
    void OnPacket_0307(const MSG_0307& list) override;
    void OnPacket_0401(const MSG_0401& record) override;
    void OnPacket_0403(uint8_t, uint8_t) override;
    void OnPacket_0405(uint32_t, float, float, float, uint16_t, uint8_t, uint8_t, uint8_t, uint8_t,
                       uint8_t, uint8_t, uint8_t, const uint8_t* block17a, const uint8_t* block17b,
                       const char* text21) override;
    void OnPacket_0451(uint8_t, uint8_t, uint8_t) override;
    void OnPacket_0501(uint32_t, uint8_t flags, uint8_t bit6, uint8_t bit7Clear, uint16_t, float,
                       float, float) override;
    void OnPacket_0508(uint8_t kind, uint32_t, uint16_t, uint16_t, uint16_t, uint32_t,
                       uint32_t) override;
    void OnPacket_0523(uint32_t, uint8_t, const char16_t* text) override;
    void OnPacket_0570(uint32_t, uint8_t, uint32_t, uint32_t, const uint32_t* values10a,
                       const uint32_t* values10b) override;
    void OnPacket_0502(const MSG_0502& record) override;
    void OnPacket_0503(uint8_t, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t) override;
    void OnPacket_0504(uint32_t, uint8_t, uint32_t) override;
    void OnPacket_0505(uint32_t, uint32_t, uint32_t, uint32_t) override;
    void OnPacket_0506(uint32_t, uint8_t) override;
    void OnPacket_0507(const MSG_0507& record) override;
    void OnPacket_050A(uint32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) override;
    void OnPacket_050B(uint32_t, uint8_t, uint32_t) override;
    void OnPacket_050C(uint32_t, uint32_t) override;
    void OnPacket_050D(const MSG_050D& record) override;
    void OnPacket_050E(uint32_t, uint8_t) override;
    void OnPacket_050F(uint32_t, uint16_t, uint8_t, uint16_t, uint16_t, uint16_t) override;
    void OnPacket_0510(uint32_t, uint32_t, uint16_t, uint8_t) override;
    void OnPacket_0511(const MSG_0511& record) override;
    void OnPacket_0512(uint8_t, uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t, uint16_t,
                       uint16_t, uint16_t, uint16_t) override;
    void OnPacket_0513(uint8_t, uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t,
                       uint16_t) override;
    void OnPacket_0514(uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t,
                       uint16_t) override;
    void OnPacket_0515(uint32_t, uint32_t, uint16_t, uint16_t, uint16_t) override;
    void OnPacket_0516(uint32_t, uint32_t, uint16_t, uint8_t) override;
    void OnPacket_0517(uint8_t, uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t,
                       uint16_t) override;
    void OnPacket_0518(const MSG_0518& record) override;
    void OnPacket_0519(uint8_t, uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t,
                       uint16_t) override;
    void OnPacket_051A(uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t,
                       uint16_t) override;
    void OnPacket_051B(uint32_t, uint32_t, uint16_t, uint16_t, uint16_t) override;
    void OnPacket_051C(uint32_t, uint8_t, uint8_t) override;
    void OnPacket_051D(const MSG_051D& record) override;
    void OnPacket_051F(uint32_t, uint32_t, uint32_t, uint32_t) override;
    void OnPacket_0520(uint32_t, uint8_t) override;
    void OnPacket_0521(uint32_t, uint32_t, uint32_t) override;
    void OnPacket_0522(uint32_t, uint32_t) override;
    void OnPacket_0524(uint32_t, uint8_t, uint16_t) override;
    void OnPacket_0526(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                       uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override;
    void OnPacket_0531(uint8_t, uint32_t) override;
    void OnPacket_0532(uint8_t, uint16_t, uint16_t) override;
    void OnPacket_0534(const MSG_0534& record) override;
    void OnPacket_0536(const MSG_0536& record) override;
    void OnPacket_0537(const MSG_0537& record) override;
    void OnPacket_0540(const MSG_0540& record) override;
    void OnPacket_0541(const MSG_0541& record) override;
    void OnPacket_0551(uint32_t, uint8_t, uint32_t, float, float, float) override;
    void OnPacket_0554(uint8_t, uint8_t, uint32_t) override;
    void OnPacket_0558(uint32_t, uint16_t, uint8_t) override;
    void OnPacket_055B(uint8_t, const VALUE_GROUP*) override;
    void OnPacket_055C(const MSG_055C& record) override;
    void OnPacket_0601(const MSG_0601& record) override;
    void OnPacket_0603(uint32_t, uint8_t, float, float) override;
    void OnPacket_0605(uint8_t, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t) override;
    void OnPacket_0606(uint32_t, uint8_t, uint32_t) override;
    void OnPacket_0607(uint32_t, uint16_t, uint8_t, uint16_t, uint16_t, uint16_t) override;
    void OnPacket_0608(uint32_t, uint32_t, uint32_t) override;
    void OnPacket_0609(uint32_t, uint8_t, uint8_t) override;
    void OnPacket_060B(uint8_t, uint32_t, uint32_t, uint8_t, uint16_t, uint8_t, uint16_t, uint16_t,
                       uint16_t) override;
    void OnPacket_060C(uint8_t, uint32_t, uint32_t, uint8_t, uint16_t, uint8_t, uint16_t, uint16_t,
                       uint16_t, uint16_t, uint16_t, uint16_t) override;
    void OnPacket_060D(uint8_t, uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t,
                       uint16_t) override;
    void OnPacket_060E(uint32_t, uint32_t, uint16_t, uint8_t, uint16_t, uint16_t,
                       uint16_t) override;
    void OnPacket_060F(uint32_t, uint32_t, uint16_t, uint16_t, uint16_t) override;
    void OnPacket_0610(uint32_t, uint32_t) override;
    void OnPacket_0701(uint8_t count, const uint8_t* first, const uint8_t* second) override;
    void OnPacket_0711(uint32_t, const SHOP_ITEM_ENTRY& entry) override;
    void OnPacket_0805(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t,
                       uint8_t, uint32_t, const char* text21, uint8_t, uint8_t) override;
    void OnPacket_0807(uint8_t, const ENHANCED_ITEM& item) override;
    void OnPacket_0808(uint8_t result, uint8_t, uint8_t, const char* text21) override;
    void OnPacket_080B(uint8_t result, const ENHANCED_ITEM& item) override;
    void OnPacket_080D(uint8_t result, const ENHANCED_ITEM& item) override;
    void OnPacket_080E(uint8_t result, const ENHANCED_ITEM& item) override;
    void OnPacket_0816(const uint8_t* record104) override;
    void OnPacket_0901(uint8_t count, const uint8_t* entries7) override;
    void OnPacket_0906(uint8_t count, const uint8_t* entries3) override;
    void OnPacket_0F01(uint8_t, uint16_t, uint16_t, uint8_t, uint8_t, uint8_t) override;
    void OnPacket_0702(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t) override;
    void OnPacket_0703(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t) override;
    void OnPacket_0705(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) override;
    void OnPacket_0706(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) override;
    void OnPacket_0714(uint8_t, uint8_t, uint8_t) override;
    void OnPacket_0801(const MSG_0801& record) override;
    void OnPacket_0802(const MSG_0802& record) override;
    void OnPacket_0803(const MSG_0803& record) override;
    void OnPacket_0804(uint8_t, uint8_t) override;
    void OnPacket_0806(uint8_t, uint8_t, uint8_t, const char*) override;
    void OnPacket_0812(uint8_t, uint8_t, uint16_t) override;
    void OnPacket_0813(uint8_t, uint8_t, uint8_t, uint8_t) override;
    void OnPacket_0830(const uint8_t*, const uint8_t*, uint32_t) override;
    void OnPacket_0831(uint32_t, const uint8_t*, const uint8_t*, const uint8_t*) override;
    void OnPacket_0834(uint8_t, const char*, const char*) override;
    void OnPacket_0835(uint8_t, uint8_t, uint8_t, const char*) override;
    void OnPacket_0902(uint32_t, uint16_t) override;
    void OnPacket_0903(uint32_t, uint16_t, uint8_t, uint8_t, uint32_t, uint32_t,
                       const uint8_t*) override;
    void OnPacket_0905(uint16_t, uint8_t, uint8_t) override;
    void OnPacket_0E01(uint32_t, uint8_t, uint16_t, float, float, float, uint16_t) override;
    void OnPacket_0E03(uint32_t, uint8_t, float, float, float) override;
    void OnPacket_0E05(uint8_t, uint32_t, uint32_t, uint16_t) override;
    void OnPacket_0E06(uint8_t, uint32_t, uint32_t, uint16_t) override;
    void OnPacket_0B01(uint8_t, uint8_t count, const PARTY_MEMBER* members) override;
    void OnPacket_0B04(const PARTY_MEMBER& member) override;
    void OnPacket_0B0B(uint8_t, uint8_t, uint8_t, uint16_t, uint8_t, uint8_t, uint8_t count,
                       const PARTY_MEMBER* members) override;
    void OnPacket_0B0C(const PARTY_MEMBER& member) override;
    void OnPacket_0B08(uint32_t, uint8_t, uint8_t, uint8_t second) override;
    void OnPacket_0C01(uint32_t, uint8_t, uint32_t, uint8_t second) override;
    void OnPacket_0C02(uint32_t, uint8_t, uint32_t, uint8_t second) override;
    void OnPacket_0C03(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t second) override;
    void OnPacket_0C04(uint32_t, uint16_t, uint8_t, uint8_t second) override;
    void OnPacket_0C05(uint32_t, uint16_t, uint8_t, uint8_t second) override;
    void OnPacket_0C06(uint32_t, uint8_t second) override;
    void OnPacket_0C07(uint32_t, uint16_t, float, float, float, uint8_t second) override;
    void OnPacket_0C08(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t second) override;
    void OnPacket_0C09(uint32_t, uint16_t, uint8_t second) override;
    void OnPacket_0A03(uint32_t, uint8_t) override;
    void OnPacket_0A05(uint8_t, uint8_t) override;
    void OnPacket_0A06(uint8_t, uint8_t, uint8_t, uint8_t) override;
    void OnPacket_0A07(uint8_t, uint8_t) override;
    void OnPacket_0A08(uint8_t, uint32_t) override;
    void OnPacket_0A09(const MSG_0A09& record) override;
    void OnPacket_0A0A(uint8_t, uint8_t) override;
    void OnPacket_0B03(uint8_t, uint32_t) override;
    void OnPacket_0B09(const char*) override;
    void OnPacket_0B0E(uint8_t, uint8_t, uint32_t, uint32_t, uint32_t) override;
    void OnPacket_0B12(uint32_t, uint32_t, uint32_t, uint32_t) override;
    void OnPacket_0B18(const char*) override;
    void OnPacket_0B1C(uint32_t, uint32_t, uint32_t) override;
    void OnPacket_0D07(const MSG_0D07& record) override;
    void OnPacket_0D0F(uint8_t count, const uint8_t* entries50) override;
    void OnPacket_0D10(BYTE_BLOCK<50> block) override;
    void OnPacket_0D12(uint8_t count, const uint8_t* entries29) override;
    void OnPacket_0D13(uint8_t count, const uint8_t* entries29) override;
    void OnPacket_0D14(uint8_t, BYTE_BLOCK<29> block) override;
    void OnPacket_0D16(uint8_t count, const uint8_t* entries28) override;
    void OnPacket_0D17(BYTE_BLOCK<28> block) override;
    void OnPacket_0D19(uint8_t count, const uint8_t* entries29) override;
    void OnPacket_0D21(uint8_t, uint32_t, uint8_t, const char* text25) override;
    void OnPacket_0D24(uint8_t count, const uint8_t* entries4) override;
    void OnPacket_0D29(const GUILD_ITEM& entry) override;
    void OnPacket_0D2F(uint8_t count, const uint8_t* entries185) override;
    void OnPacket_0D30(BYTE_BLOCK<185> block) override;
    void OnPacket_0D31(const GUILD_ITEM& item, uint32_t) override;
    void OnPacket_0D32(const GUILD_ITEM& item, uint32_t) override;
    void OnPacket_0D34(uint8_t, uint32_t, uint8_t zero) override;
    void OnPacket_0D35(uint8_t count, const uint8_t* entries2) override;
    void OnPacket_0D37(uint8_t count, const uint8_t* entries9) override;
    void OnPacket_0D01(uint8_t, uint32_t, uint8_t, const char*) override;
    void OnPacket_0D02(uint32_t, const char*) override;
    void OnPacket_0D06(uint8_t, uint32_t) override;
    void OnPacket_0D08(uint8_t, uint32_t, uint8_t, const char*) override;
    void OnPacket_0D0A(uint8_t, uint32_t) override;
    void OnPacket_0D0B(uint32_t, uint8_t, uint8_t, const char*) override;
    void OnPacket_0D0C(uint8_t, uint32_t) override;
    void OnPacket_0D20(uint8_t, const uint8_t*) override;
    void OnPacket_0D25(uint8_t, uint16_t, uint8_t, uint8_t) override;
    void OnPacket_0D26(uint16_t, uint8_t) override;
    void OnPacket_0D27(uint32_t, uint32_t, uint32_t) override;
    void OnPacket_0D28(uint8_t, uint8_t) override;
    void OnPacket_0D33(uint32_t, uint32_t) override;
    // Chat to GM administration: nothing here yet.
    void OnPacket_1101(uint8_t, uint8_t, uint32_t, uint8_t, const char16_t*) override;
    void OnPacket_1102(uint8_t, uint8_t, uint8_t, const char*, uint8_t, const char16_t*) override;
    void OnPacket_1107(uint32_t, uint8_t, const char16_t*) override;
    void OnPacket_110A(uint32_t, uint16_t) override;
    void OnPacket_110B(uint32_t, const char*) override;
    void OnPacket_1111(const char*, uint8_t, const char16_t*) override;
    void OnPacket_1112(const char16_t*) override;
    void OnPacket_2101(uint8_t, const uint8_t*) override;
    void OnPacket_2102(const MSG_2102&) override;
    void OnPacket_2103(uint16_t, uint8_t, uint8_t) override;
    void OnPacket_2104(uint16_t, uint8_t, uint8_t) override;
    void OnPacket_2201(FRIEND_ENTRY) override;
    void OnPacket_2202(const char*) override;
    void OnPacket_2204(uint32_t, uint8_t, const char*) override;
    void OnPacket_2206(uint32_t, uint8_t, const char16_t*) override;
    void OnPacket_2207(uint32_t, uint8_t) override;
    void OnPacket_2208(BLOCK_ENTRY) override;
    void OnPacket_2209(uint32_t, const char*) override;
    void OnPacket_220B(uint32_t, uint8_t, const char16_t*) override;
    void OnPacket_220D(uint8_t, uint8_t, const char*) override;
    void OnPacket_2305(uint8_t, uint8_t, uint8_t, uint32_t) override;
    void OnPacket_2307(uint8_t, uint32_t) override;
    void OnPacket_2308(uint8_t, uint8_t, uint32_t) override;
    void OnPacket_2309(uint8_t, uint32_t) override;
    void OnPacket_230B(uint8_t, const uint8_t*) override;
    void OnPacket_230D(uint8_t, const MSG_230D&) override;
    void OnPacket_230E(uint8_t, uint8_t) override;
    void OnPacket_2401(uint32_t, uint32_t) override;
    void OnPacket_2402(uint8_t, uint32_t) override;
    void OnPacket_2403(float, float) override;
    void OnPacket_2406(uint8_t, uint32_t) override;
    void OnPacket_2407(uint32_t, uint8_t) override;
    void OnPacket_2501(uint32_t, uint32_t) override;
    void OnPacket_2502(uint8_t, uint32_t) override;
    void OnPacket_2503(float, float, uint32_t) override;
    void OnPacket_2506(uint8_t, uint32_t) override;
    void OnPacket_2601(uint32_t, uint8_t, const uint8_t*) override;
    void OnPacket_2602(uint8_t, uint32_t, const char*, uint32_t, uint32_t, uint8_t, const uint8_t*,
                       uint8_t) override;
    void OnPacket_2603(uint8_t, const char*, uint32_t, const char*, uint32_t, uint32_t) override;
    void OnPacket_2604(const char*, const char*, uint8_t, uint8_t, uint8_t, uint8_t) override;
    void OnPacket_2606(uint8_t, uint8_t, uint8_t, uint8_t) override;
    void OnPacket_2607(uint8_t, uint8_t, uint8_t, CPacketReader&) override;
    void OnPacket_2609(uint8_t) override;
    void OnPacket_260C(uint32_t, uint8_t, const uint8_t*) override;
    void OnPacket_2610(uint8_t, uint32_t, const char*) override;
    void OnPacket_2611(uint8_t, uint32_t, uint32_t) override;
    void OnPacket_2701(uint8_t, uint8_t, uint8_t, uint8_t, uint16_t, uint32_t, uint32_t, uint32_t,
                       uint32_t, uint32_t, uint32_t, const char*) override;
    void OnPacket_2702(uint8_t, uint8_t, uint8_t, uint8_t, uint16_t, uint32_t, uint32_t, uint32_t,
                       uint32_t, uint32_t, uint32_t, const char*) override;
    void OnPacket_2901(uint8_t, const CHAR_LIST_ENTRY*, uint8_t) override;
    void OnPacket_2902(const MSG_2902&) override;
    void OnPacket_2A01(const MAIL_LIST_MSG&) override;
    void OnPacket_2A03(const MSG_2A03&) override;
    void OnPacket_2A04(const MSG_2A03&) override;
    void OnPacket_2A05(const MSG_2A05&) override;
    void OnPacket_3102(uint8_t, uint32_t, uint32_t) override;
    void OnPacket_3103(uint8_t, const uint8_t*, uint8_t, uint32_t, uint8_t) override;
    void OnPacket_3107(uint8_t, uint8_t, uint32_t) override;
    void OnPacket_B101(uint8_t, uint8_t, uint8_t, uint8_t) override;
    void OnPacket_B102(const char*) override;
    void OnPacket_B103(uint8_t, uint32_t) override;
    void OnPacket_B106(uint8_t, const uint8_t*) override;
    void OnPacket_E103(uint8_t, const char*, uint32_t, uint32_t) override;
    void OnPacket_E104(uint32_t, uint32_t, const char*, const char*, uint8_t, const char*,
                       const char*, const char*, uint32_t, uint32_t, uint32_t, uint32_t, uint8_t,
                       uint32_t) override;
    void OnPacket_E106(uint32_t, uint32_t, uint8_t, uint32_t, const char*) override;
    void OnPacket_E108(uint32_t, uint32_t, uint8_t, uint32_t, uint32_t, uint32_t, uint64_t,
                       uint64_t) override;
    void OnPacket_E110(TARGET_INFO_MSG) override;
    void OnPacket_E111(uint32_t) override;
    void OnPacket_F106(uint16_t, const char16_t*) override;
    void OnPacket_F107(const uint8_t*) override;
    void OnPacket_F109(const char*) override;
    void OnPacket_F201(uint16_t, uint32_t, uint32_t, const char*, uint16_t,
                       const char16_t*) override;
    void OnPacket_F603(const char*) override;
    void OnPacket_F901(const MSG_F901&) override;
    void OnPacket_F906(const char16_t*) override;
    void OnPacket_F907(const char16_t*) override;
    void OnPacket_F908(const char16_t*) override;
    void OnPacket_F909(const char16_t*) override;
    void OnPacket_F90A(const char16_t*) override;
    void OnPacket_F90C(uint32_t, uint16_t, float, float, float) override;
    void OnPacket_F90F(const MSG_F90F&) override;
    void OnPacket_FA07(const char16_t*) override;
    void OnPacket_FA08(uint16_t, float, float, float) override;
    void OnPacket_FA09(uint32_t, uint16_t, float, float, float) override;
    void OnPacket_FA0A(uint32_t, uint16_t, float, float, float) override;
    void OnPacket_FA11(uint32_t, uint16_t, float, float, float) override;
    void OnPacket_FA24(uint32_t, uint16_t, float, float, float) override;
    void OnPacket_FA35(const char16_t*) override;
    void OnPacket_FA36(uint32_t) override;
    void OnPacket_FA37(uint32_t, uint16_t, float, float, float) override;
    void OnPacket_FA39(uint8_t, uint32_t) override;

    uint32_t m_QuitFlag = 0;
    // What the lobby screens poll while they wait: 0 nothing yet, 1 the key agreement done or a
    // success, 4 the login step prompt, else a result byte; 17 and 240 are the screens' own.
    int32_t m_ReplyState = 0;
    uint8_t m_GameServerAddr[4] = {};
    uint32_t m_CurrentId = 0;  // account id, then the last character reply's id
    uint32_t m_AccountId = 0;
    uint32_t m_ZoneReady = 0;
    uint32_t m_LoginStepFlag = 0;
    uint8_t m_LoginStepByte = 0;
    LOGIN_STEP_DATA m_LoginStepData;
    char m_LoginStepText[15] = {};
    std::vector<SERVER_RECORD> m_ServerList;  // grows with each part until the login clears it
    uint32_t m_ChosenServer = 0;
    uint8_t m_SessionValue[16] = {};
    std::string m_Text;
    uint32_t m_QueueScreenFlag = 0;
    uint32_t m_ZoneMoveFlag = 0;
    uint32_t m_ModalMessageFlag = 0;
    CHARSELECT_SLOT m_CharSlots[kCharSelectSlots];
    // The characters of the player's faction in game mode 3, as the server lists them.
    std::vector<CHARLIST_RECORD> m_CharList;

private:
    void AppendServers(const SERVER_LIST_MSG& list);
    void StoreLoginReply(const LOGIN_REPLY_MSG& reply);
    void OnServerTime(CPacketReader& reader, bool setServerTime);
    void OnCooldownList(CPacketReader& reader);
    void OnCooldownStarted(CPacketReader& reader);
    void OnCooldownEnded(CPacketReader& reader);
    void OnGemValues(CPacketReader& reader);
    void OnLoginRefused(CPacketReader& reader);

    // The packet whose short read was reported last; only compared, never read through.
    const CPacketReader* m_LastUnderflowReader = nullptr;
};

// The program's handler object (null before start-up creates it and after shutdown).
extern CNetWork* g_pNetWork;
