#pragma once
// The auction's wire records and answers as the server sends them: the 115-byte listing record
// (search results, interest list, own bids), the 119-byte sale record, the 108-byte completed
// item and the 71-byte completed money entry, and the list answers made of them.
//
//   AuctionItem swordvelmor::test::AuctionItemOf(45, 1, 2);
//   ReceivePacket(net, 0x1C01, AuctionPage(1, 0, {ListingRecord(7, 100, 200, 0, sword)}));
//
// Header only: the game library is linked by the suites that use it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/packet_writer.h"

namespace velmor::test {

struct AuctionItem {
    uint8_t type = 0;
    uint8_t typeId = 0;
    uint16_t quality = 0;
    std::array<uint32_t, 6> lapis = {};
    uint8_t count = 1;
    std::string option;  // 21 bytes on the wire
    uint16_t tail16 = 0;
    std::array<uint32_t, 5> tail = {};
    // Three times {flag, value 1, value 2}.
    std::array<std::array<uint32_t, 3>, 3> dye = {};
};

inline AuctionItem AuctionItemOf(uint8_t type, uint8_t typeId, uint8_t count = 1) {
    AuctionItem item;
    item.type = type;
    item.typeId = typeId;
    item.count = count;
    return item;
}

// Type, type id, quality, lapis codes, count and option text: every record's item head.
inline void WriteAuctionItemHead(PacketWriter& w, const AuctionItem& item) {
    w.U8(item.type).U8(item.typeId).U16(item.quality);
    for (const uint32_t code : item.lapis) {
        w.U32(code);
    }
    w.U8(item.count).Text(item.option, 21);
}

// The tail values, then the dye record.
inline void WriteAuctionItemTail(PacketWriter& w, const AuctionItem& item) {
    w.U16(item.tail16);
    for (const uint32_t v : item.tail) {
        w.U32(v);
    }
    for (const auto& dye : item.dye) {
        w.U8(static_cast<uint8_t>(dye[0])).U32(dye[1]).U32(dye[2]);
    }
}

inline std::vector<uint8_t> ListingRecord(uint32_t marketId, uint32_t price, uint32_t buyNow,
                                          uint32_t deadline, const AuctionItem& item = {}) {
    PacketWriter w;
    w.U32(marketId).U32(price).U32(buyNow).U32(deadline);
    WriteAuctionItemHead(w, item);
    WriteAuctionItemTail(w, item);
    return w.Data();
}

inline std::vector<uint8_t> SaleRecord(uint32_t marketId, uint32_t price, uint32_t buyNow,
                                       uint32_t deadline, const AuctionItem& item = {}) {
    std::vector<uint8_t> record = ListingRecord(marketId, price, buyNow, deadline, item);
    const std::vector<uint8_t> extra = PacketWriter().U32(0xDEADBEEF).Data();
    record.insert(record.end(), extra.begin(), extra.end());
    return record;
}

inline std::vector<uint8_t> CompletedItemRecord(uint32_t marketId, uint8_t outcome,
                                                uint32_t deadline, const AuctionItem& item = {}) {
    PacketWriter w;
    w.U32(marketId).U8(outcome).U32(deadline);
    WriteAuctionItemHead(w, item);
    WriteAuctionItemTail(w, item);
    return w.Data();
}

inline std::vector<uint8_t> CompletedMoneyRecord(uint32_t moneyId, uint32_t originId,
                                                 uint8_t outcome, uint32_t first, uint32_t second,
                                                 uint32_t deadline, const AuctionItem& item = {}) {
    PacketWriter w;
    w.U32(moneyId).U32(originId).U8(outcome).U32(first).U32(second).U32(deadline);
    WriteAuctionItemHead(w, item);
    return w.Data();
}

// A counted list answer (0x1C04..0x1C07, 0x1C14).
inline PacketWriter AuctionListAnswer(const std::vector<std::vector<uint8_t>>& records) {
    PacketWriter w;
    w.U8(static_cast<uint8_t>(records.size()));
    for (const auto& record : records) {
        w.Bytes(record);
    }
    return w;
}

// A search page answer (0x1C01..0x1C03): the previous and next flags, then the list.
inline PacketWriter AuctionPage(uint8_t previous, uint8_t next,
                                const std::vector<std::vector<uint8_t>>& records) {
    PacketWriter w;
    w.U8(previous).U8(next).U8(static_cast<uint8_t>(records.size()));
    for (const auto& record : records) {
        w.Bytes(record);
    }
    return w;
}

}  // namespace velmor::test
