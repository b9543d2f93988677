/*
 * Turns the choices made in NPC windows into records, one sender per opcode. The arguments are
 * appended in the order the chain shows and sent at once, with no range check on slots, counts or
 * ids. Most of the parameters are plain integers that convert silently, so a swapped pair still
 * compiles and only changes the bytes sent. The byte arrays are copied as they stand, at the
 * length written in the chain.
 */
#include "net/requests/npc_requests.h"

#include "net/requests/request_record.h"

// The NPC id comes before the entry and count: 2 + 4 + 1 + 1 + 4 = 12 bytes.
int SendShop_Buy(uint32_t shopNpcId, uint8_t entry, uint8_t count, uint32_t npcType) {
    return CRequestRecord(0x0702).U32(shopNpcId).U8(entry).U8(count).U32(npcType).Send();
}

// Here the item's place and count come first and the NPC id after them, the reverse of the buy
// request.
int SendShop_Sell(uint8_t bag, uint8_t slot, uint8_t count, uint32_t shopNpcId, uint32_t npcType) {
    return CRequestRecord(0x0703).U8(bag).U8(slot).U8(count).U32(shopNpcId).U32(npcType).Send();
}

// Same order as 0x0702 but without the NPC type, so the record is 8 bytes instead of 12.
int SendShop_BuyOp0705(uint32_t shopNpcId, uint8_t entry, uint8_t count) {
    return CRequestRecord(0x0705).U32(shopNpcId).U8(entry).U8(count).Send();
}

// Follows the field order of 0x0703, again without the trailing NPC type.
int SendShop_SellOp0706(uint8_t bag, uint8_t slot, uint8_t count, uint32_t shopNpcId) {
    return CRequestRecord(0x0706).U8(bag).U8(slot).U8(count).U32(shopNpcId).Send();
}

// The six bytes are sent as one block, so their meaning by position is settled by the caller.
int SendGem_Op0801(const uint8_t values[6], uint32_t npcId, uint32_t npcType) {
    return CRequestRecord(0x0801).Bytes(values, 6).U32(npcId).U32(npcType).Send();
}

// Has the same size as 0x0801, six single bytes and two ids (16 bytes with the opcode), but takes
// the bytes as separate arguments.
int SendGem_Op0802(uint8_t a, uint8_t b, uint8_t mode, uint8_t c, uint8_t d, uint8_t e,
                   uint32_t npcId, uint32_t npcType) {
    return CRequestRecord(0x0802)
        .U8(a)
        .U8(b)
        .U8(mode)
        .U8(c)
        .U8(d)
        .U8(e)
        .U32(npcId)
        .U32(npcType)
        .Send();
}

int SendEmblemShop_Op0803(uint8_t a, uint8_t b, const uint32_t values[6]) {
    CRequestRecord record(0x0803);
    record.U8(a).U8(b);
    // Written one value at a time so that each goes out low byte first whatever the host's byte
    // order; the record is 2 + 2 + 24 = 28 bytes.
    for (int i = 0; i < 6; ++i) {
        record.U32(values[i]);
    }
    return record.Send();
}

int SendEmblemShop_Op0804(uint8_t a, uint8_t b) {
    return CRequestRecord(0x0804).U8(a).U8(b).Send();
}

// The last byte follows the two ids, not the flag, so the ids start at offset 7.
int SendLapis_Op0805(const uint8_t values[4], uint8_t flag, uint32_t npcId, uint32_t npcType,
                     uint8_t last) {
    return CRequestRecord(0x0805).Bytes(values, 4).U8(flag).U32(npcId).U32(npcType).U8(last).Send();
}

int SendRemodel_Op0806(const uint8_t values[4], uint32_t npcId, uint32_t npcType) {
    return CRequestRecord(0x0806).Bytes(values, 4).U32(npcId).U32(npcType).Send();
}

int SendItemMix_Op0807(const uint8_t first[3], const uint8_t second[3], uint32_t npcId,
                       uint32_t value) {
    return CRequestRecord(0x0807).Bytes(first, 3).Bytes(second, 3).U32(npcId).U32(value).Send();
}

int SendItemCompensation_Op0808(uint8_t a, uint8_t b) {
    return CRequestRecord(0x0808).U8(a).U8(b).Send();
}

// The mode only selects the opcode and is not sent itself: 1 gives 0x080B, while 0 or 2 gives
// 0x080C. Both opcodes share one 19-byte layout.
int SendLapis_Op080B(uint32_t mode, const uint8_t first[3], const uint8_t second[3], uint8_t a,
                     uint8_t b, uint8_t c, uint32_t npcId, uint32_t value) {
    return CRequestRecord(mode == 1 ? 0x080B : 0x080C)
        .Bytes(first, 3)
        .Bytes(second, 3)
        .U8(a)
        .U8(b)
        .U8(c)
        .U32(npcId)
        .U32(value)
        .Send();
}

int SendRuneMix_Op080D(const uint8_t values[4], uint32_t npcId, uint32_t value) {
    return CRequestRecord(0x080D).Bytes(values, 4).U32(npcId).U32(value).Send();
}

// Unlike 0x080D, carries neither an NPC id nor a further value, only the four bytes.
int SendLapisMix_Op080E(const uint8_t values[4]) {
    return CRequestRecord(0x080E).Bytes(values, 4).Send();
}

// The amount is 16 bits wide, so a caller holding a larger number has to limit it to 65535 before
// the call.
int SendGeneExp_Convert(uint8_t a, uint8_t b, uint16_t amount) {
    return CRequestRecord(0x0812).U8(a).U8(b).U16(amount).Send();
}

int SendItemContainer_Op0816(uint8_t a, uint8_t b, const uint8_t first[10],
                             const uint8_t second[10]) {
    return CRequestRecord(0x0816).U8(a).U8(b).Bytes(first, 10).Bytes(second, 10).Send();
}

int SendChaoticSquare_Op0830(uint8_t a, uint8_t b) {
    return CRequestRecord(0x0830).U8(a).U8(b).Send();
}

int SendChaoticSquare_Op0831(uint8_t a, uint8_t b, uint32_t c) {
    return CRequestRecord(0x0831).U8(a).U8(b).U32(c).Send();
}

int SendChaoticSquare_Op0832(uint8_t a, uint8_t b, uint32_t c, uint32_t d, uint8_t e, uint8_t f) {
    return CRequestRecord(0x0832).U8(a).U8(b).U32(c).U32(d).U8(e).U8(f).Send();
}

// The three blocks are sent in full, used or not: 10 bytes of opcode and single fields plus 3 * 24
// make 82.
int SendChaoticSquare_Op0833(uint8_t a, uint8_t b, uint32_t c, uint8_t d, uint8_t e,
                             const uint8_t first[24], const uint8_t second[24],
                             const uint8_t third[24]) {
    return CRequestRecord(0x0833)
        .U8(a)
        .U8(b)
        .U32(c)
        .U8(d)
        .U8(e)
        .Bytes(first, 24)
        .Bytes(second, 24)
        .Bytes(third, 24)
        .Send();
}

int SendRemodel_Op0834(const uint8_t values[4]) {
    return CRequestRecord(0x0834).Bytes(values, 4).Send();
}

int SendRemodel_Op0835(uint8_t value) {
    return CRequestRecord(0x0835).U8(value).Send();
}

int SendQuest_Start(uint32_t npcId, uint16_t questId) {
    return CRequestRecord(0x0902).U32(npcId).U16(questId).Send();
}

int SendQuest_Complete(uint32_t npcId, uint16_t questId) {
    return CRequestRecord(0x0903).U32(npcId).U16(questId).Send();
}

// Extends the layout of start and complete by one byte for the choice; the NPC id still comes
// first.
int SendQuest_Op0907(uint32_t npcId, uint16_t questId, uint8_t choice) {
    return CRequestRecord(0x0907).U32(npcId).U16(questId).U8(choice).Send();
}

int SendQuest_Op0908(uint16_t questId) {
    return CRequestRecord(0x0908).U16(questId).Send();
}

int SendNpc_Talk(uint32_t npcId) {
    return CRequestRecord(0x0E04).U32(npcId).Send();
}

// The opcode is the whole request, so the record is 2 bytes long.
int SendPriest_Op0F02() {
    return CRequestRecord(0x0F02).Send();
}
