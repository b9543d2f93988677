/*
 * Turns the player's movement, attack, skill, item and town actions into request records: an
 * opcode, the fields in wire order, then Send, whose result goes back to the caller. Attacks and
 * skills take a longer path through SendAndStamp, which marks the action time after sending.
 * SendSkill_Use and SendSkill_Op0539 first ask the handler through SkillAllowed and return
 * kRefused without building a record when it says no. The handler is looked up again at each use
 * and may be absent.
 */
#include "net/requests/action_requests.h"

#include <cmath>

#include "net/brenlow_net.h"
#include "net/requests/request_hooks.h"
#include "net/requests/request_record.h"

namespace {

// This number skips CanUseSkillInZone only; CanUseSkillNumber is still asked for it.
constexpr uint8_t kSkillWithoutZoneCheck = 255;

// The handler's answer; with no handler there is nothing to ask.
bool SkillAllowed(uint8_t skill) {
    IBrenlowNet* handler = RequestHandler();
    if (!handler) {
        return true;
    }
    if (!handler->CanUseSkillNumber(skill)) {
        return false;
    }
    return skill == kSkillWithoutZoneCheck || handler->CanUseSkillInZone(skill);
}

int SendAndStamp(CRequestRecord& record) {
    // The stamp follows the send whatever its result, so the result is kept aside to be returned.
    const int result = record.Send();
    StampActionRequest();
    return result;
}

int SendSkillAndStamp(CRequestRecord& record) {
    const int result = SendAndStamp(record);
    // Runs after the stamp and does not look at the result; without a handler only this step drops
    // out.
    if (IBrenlowNet* handler = RequestHandler()) {
        handler->SendNearestPartyTarget();
    }
    return result;
}

int FourBytes(uint16_t opcode, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return CRequestRecord(opcode).U8(a).U8(b).U8(c).U8(d).Send();
}

}  // namespace

int SendChar_Move(uint32_t running, uint8_t motion, uint32_t flag40, uint16_t direction, float x,
                  float y, float z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        return CRequestRecord::kRefused;
    }
    // The motion is not masked, so it must stay below 0x40 to keep clear of the two flag bits.
    // Motion 3 with running set gives 0x83, and with flag40 as well 0xC3.
    uint32_t flags = motion;
    if (running != 0) {
        flags |= 0x80;
    }
    if (flag40 != 0) {
        flags |= 0x40;
    }
    return CRequestRecord(0x0501).U8(flags).U16(direction).F32(x).F32(y).F32(z).Send();
}

int SendAttack_Op0502(uint32_t targetId) {
    CRequestRecord record(0x0502);
    record.U32(targetId);
    return SendAndStamp(record);
}

int SendAttack_Op0503(uint32_t targetId) {
    CRequestRecord record(0x0503);
    record.U32(targetId);
    return SendAndStamp(record);
}

int SendChar_Motion(uint8_t motion) {
    return CRequestRecord(0x0506).U8(motion).Send();
}

int SendItem_Use(uint8_t bag, uint8_t slot) {
    return CRequestRecord(0x050A).U8(bag).U8(slot).Send();
}

int SendSkill_Use(uint8_t skill, uint32_t targetId) {
    // A refusal here leaves the action stamp untouched and skips the party target too.
    if (!SkillAllowed(skill)) {
        return CRequestRecord::kRefused;
    }
    CRequestRecord record(0x0511);
    record.U8(skill).U32(targetId);
    return SendSkillAndStamp(record);
}

// Still stamps and sends the party target like SendSkill_Use; only SkillAllowed is left out.
int SendSkill_UseAlt(uint8_t skill, uint32_t targetId) {
    CRequestRecord record(0x0517);
    record.U8(skill).U32(targetId);
    return SendSkillAndStamp(record);
}

int SendSkill_Op0539(uint8_t skill, uint32_t a, uint32_t b, uint32_t c) {
    if (!SkillAllowed(skill)) {
        return CRequestRecord::kRefused;
    }
    CRequestRecord record(0x0539);
    record.U8(skill).U32(a).U32(b).U32(c);
    return SendSkillAndStamp(record);
}

int SendChar_Revive(uint8_t mode) {
    return CRequestRecord(0x0553).U8(mode).Send();
}

int SendItem_Repair(uint8_t a, uint8_t b, uint32_t c, uint32_t d) {
    return CRequestRecord(0x0554).U8(a).U8(b).U32(c).U32(d).Send();
}

int SendNpc_Op0555() {
    return CRequestRecord(0x0555).Send();
}

int SendChar_ReturnToTown() {
    return CRequestRecord(0x0556).Send();
}

int SendSavePos_Request(uint8_t bag, uint8_t slot, uint32_t index) {
    return CRequestRecord(0x0557).U8(bag).U8(slot).U32(index).Send();
}

int SendAction_Op0559(uint8_t a, uint8_t b, uint8_t mode, uint32_t objectId) {
    return CRequestRecord(0x0559).U8(a).U8(b).U8(mode).U32(objectId).Send();
}

int SendTownMove_Use(uint8_t bag, uint8_t slot, uint8_t destination) {
    return CRequestRecord(0x055A).U8(bag).U8(slot).U8(destination).Send();
}

int SendDyeing_Op055B(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return FourBytes(0x055B, a, b, c, d);
}

int SendDyeing_Op055C() {
    return CRequestRecord(0x055C).Send();
}

int SendDyeing_Request(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return FourBytes(0x055D, a, b, c, d);
}

// A source of -1 for none arrives here as 0xFFFFFFFF and is sent like any other id.
int SendSkill_NearestAuraSource(uint32_t sourceId) {
    return CRequestRecord(0x0535).U32(sourceId).Send();
}
