/*
 * Turns plain arguments into requests: a fixed opcode, then the values in parameter order. The
 * CRequestRecord method chosen for a value sets its width, so the chain of U8, U16, U32, F32 and
 * Bytes calls is the layout the server has to match. Bare opcodes and plain single values go
 * through request_shapes, while longer requests chain on the record up to Send(). Nothing is kept
 * between calls, and apart from the item move and the saved position, the values are passed on
 * unchecked.
 */
#include "net/requests/world_requests.h"

#include <cmath>

#include "net/brenlow_net.h"
#include "net/requests/request_hooks.h"
#include "net/requests/request_record.h"
#include "net/requests/request_shapes.h"

using namespace request_shapes;

int SendChar_RequestSelf() {
    return Empty(0x0201);
}

int SendItem_Move(uint8_t sourceBag, uint8_t sourceSlot, uint8_t destBag, uint8_t destSlot,
                  uint32_t value1, uint32_t value2) {
    // Either end in bag 0 is enough: moves 0 to 3 and 3 to 0 both ask, while 1 to 2 goes out
    // without asking. With no handler set the move is sent.
    if (sourceBag == 0 || destBag == 0) {
        IBrenlowNet* handler = RequestHandler();
        if (handler && handler->IsItemMoveBlocked()) {
            return CRequestRecord::kRefused;
        }
    }
    return CRequestRecord(0x0204)
        .U8(sourceBag)
        .U8(sourceSlot)
        .U8(destBag)
        .U8(destSlot)
        .U32(value1)
        .U32(value2)
        .Send();
}

int SendItem_PickUp(uint32_t objectId) {
    return WithU32(0x0205, objectId);
}

int SendItem_Op0206(uint8_t bag, uint8_t slot, uint8_t count) {
    return CRequestRecord(0x0206).U8(bag).U8(slot).U8(count).Send();
}

// The [6] in the parameter is only a pointer to the compiler, so the caller must supply six
// readable values. All six are sent, zeros included, with no count in front.
int SendStat_Distribute(const uint16_t points[6]) {
    CRequestRecord record(0x0208);
    for (int i = 0; i < 6; ++i) {
        record.U16(points[i]);
    }
    return record.Send();
}

int SendSkill_Learn(uint16_t skillId, uint8_t level) {
    return CRequestRecord(0x0209).U16(skillId).U8(level).Send();
}

int SendWorld_Op020A(uint8_t value) {
    return WithU8(0x020A, value);
}

// The record ends with a constant uint32 0 after the three arguments; leaving it out would shorten
// the request by four bytes.
int SendGateKeeper_Move(uint32_t gateKeeperId, uint8_t destination, uint32_t npcTypeId) {
    return CRequestRecord(0x020C).U32(gateKeeperId).U8(destination).U32(npcTypeId).U32(0).Send();
}

int SendStore_Money(uint8_t direction, uint32_t amount) {
    return CRequestRecord(0x020D).U8(direction).U32(amount).Send();
}

int SendMoveLockAck() {
    return Empty(0x0212);
}
int SendSkillStatReset_Stats() {
    return Empty(0x0214);
}
int SendSkillStatReset_Skills() {
    return Empty(0x0215);
}
int SendRide_Request() {
    return Empty(0x0216);
}
int SendNpc_Op0218() {
    return Empty(0x0218);
}
int SendWar_Op0219() {
    return Empty(0x0219);
}
int SendWar_Op021A() {
    return Empty(0x021A);
}
int SendWorld_Op021C() {
    return Empty(0x021C);
}

int SendWorld_Op021D(uint32_t characterId) {
    return WithU32(0x021D, characterId);
}

int SendWorld_Op021E(uint8_t answer) {
    return WithU8(0x021E, answer);
}

// The count goes first so that the receiver knows how many uint32 values follow. With 0 only the
// count byte is written and `values` is never touched; with 255 the index stops at 255, before its
// uint8_t could wrap.
int SendItem_Op021F(uint8_t count, const uint32_t* values) {
    CRequestRecord record(0x021F);
    record.U8(count);
    for (uint8_t i = 0; i < count; ++i) {
        record.U32(values[i]);
    }
    return record.Send();
}

// One NaN or infinite coordinate refuses the whole request, before a record is even built.
int SendSavePos_Op0220(uint8_t number, uint16_t map, float x, float y, float z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        return CRequestRecord::kRefused;
    }
    return CRequestRecord(0x0220).U8(number).U16(map).F32(x).F32(y).F32(z).Send();
}

int SendWorld_Op0224(uint8_t answer) {
    return WithU8(0x0224, answer);
}

// Six raw bytes without a count; the caller's array must hold them all.
int SendCharChgSex_Request(const uint8_t values[6]) {
    return CRequestRecord(0x0226).Bytes(values, 6).Send();
}

int SendWorld_Op0227(uint8_t answer) {
    return WithU8(0x0227, answer);
}

int SendInfiniteDungeon_Op0234() {
    return Empty(0x0234);
}

int SendInfiniteDungeon_Op0236(uint32_t a, uint8_t b, uint32_t c, uint8_t d) {
    return CRequestRecord(0x0236).U32(a).U8(b).U32(c).U8(d).Send();
}

int SendInfiniteDungeon_Op0237(uint32_t a, uint16_t b, uint16_t c) {
    return CRequestRecord(0x0237).U32(a).U16(b).U16(c).Send();
}

// `code` narrows to a byte on its way into U8, so 0x0102 goes out as 2. The fields then match
// those of SendInfiniteDungeon_Reply, and only the opcode differs.
int SendInfiniteDungeon_Move(uint32_t playerId, uint32_t code) {
    return CRequestRecord(0x0238).U32(playerId).U8(code).Send();
}

int SendInfiniteDungeon_Reply(uint32_t playerId, uint8_t code) {
    return CRequestRecord(0x0239).U32(playerId).U8(code).Send();
}

int SendInfiniteDungeon_Op023D(uint8_t a, uint8_t b, uint8_t c) {
    return CRequestRecord(0x023D).U8(a).U8(b).U8(c).Send();
}

int SendPvpZone_Move(uint16_t value) {
    // The server reads 8 more bytes that carry nothing: zeros, never stale memory.
    static constexpr uint8_t kUnused[8] = {};
    return CRequestRecord(0x0245).U16(value).Bytes(kUnused, sizeof kUnused).Send();
}

int SendTownMove_Op0250(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return CRequestRecord(0x0250).U8(a).U8(b).U8(c).U8(d).Send();
}

int SendWorld_Op0251() {
    return Empty(0x0251);
}

int SendChar_RequestOp0301(uint32_t characterId) {
    return WithU32(0x0301, characterId);
}
int SendChar_RequestState(uint32_t characterId) {
    return WithU32(0x0302, characterId);
}
int SendChar_RequestDetails(uint32_t characterId) {
    return WithU32(0x0303, characterId);
}
int SendChar_RequestOp0304(uint32_t characterId) {
    return WithU32(0x0304, characterId);
}
int SendChar_RequestOp0305(uint32_t characterId) {
    return WithU32(0x0305, characterId);
}
int SendChar_RequestOp0307(uint32_t characterId) {
    return WithU32(0x0307, characterId);
}

// Player and monster requests both carry one uint32, so the opcode alone tells which kind of id it
// is.
int SendTarget_Player(uint32_t characterId) {
    return WithU32(0x0308, characterId);
}

int SendTarget_Monster(uint32_t monsterId) {
    return WithU32(0x0309, monsterId);
}

int SendTarget_Clear() {
    return Empty(0x030A);
}
