/*
 * Builds the auction requests, each an opcode with its fields in wire order, and sends them
 * through SendWithOpcode, not the plain Send of the action and chat requests. No value is checked
 * here: what the caller gives goes to the record as it is.
 */
#include "net/requests/auction_requests.h"

#include "net/requests/request_record.h"

int SendAuction_Search(const AUCTION_SEARCH_FORM& form) {
    CRequestRecord record(0x1C01);
    // The id count closes the fixed fields and must match the ids appended below: three ids give a
    // count of 3 and then 6 bytes. nameEmpty is a flag, yet takes a full u32.
    record.U8(form.filter)
        .U8(form.lowestLevel)
        .U8(form.highestLevel)
        .U8(form.category)
        .U8(form.grade)
        .U32(form.nameEmpty)
        .U16(static_cast<uint32_t>(form.itemIds.size()));
    for (const uint16_t id : form.itemIds) {
        record.U16(id);
    }
    return record.SendWithOpcode();
}

int SendAuction_SameItem(uint8_t type, uint8_t typeId) {
    return CRequestRecord(0x1C02).U8(type).U8(typeId).SendWithOpcode();
}

int SendAuction_Page(uint8_t direction) {
    return CRequestRecord(0x1C03).U8(direction).SendWithOpcode();
}

int SendAuction_Plain(uint16_t opcode) {
    return CRequestRecord(opcode).SendWithOpcode();
}

int SendAuction_Register(uint8_t bag, uint8_t slot, uint8_t count, uint8_t duration,
                         uint32_t startingPrice, uint32_t buyNowPrice) {
    return CRequestRecord(0x1C08)
        .U8(bag)
        .U8(slot)
        .U8(count)
        .U8(duration)
        .U32(startingPrice)
        .U32(buyNowPrice)
        .SendWithOpcode();
}

int SendAuction_Entry(uint16_t opcode, uint32_t marketId) {
    return CRequestRecord(opcode).U32(marketId).SendWithOpcode();
}

int SendAuction_Bid(uint32_t marketId, uint32_t amount) {
    return CRequestRecord(0x1C0B).U32(marketId).U32(amount).SendWithOpcode();
}
