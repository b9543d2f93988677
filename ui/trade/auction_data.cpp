/*
 * Turns the bytes of auction answers into AUCTION_DATA entries, keeps the player's four lists and
 * does the sums for bids, fees and bag room. A record goes through one RecordReader, whose offset
 * moves on with each field, so the order of the reads is the wire format. The four lists sit in
 * one object shared by the whole program, and a list number from 1 to 4 is turned into an array
 * index from 0 to 3 here. The remaining functions keep no state and look items up in the game's
 * tables.
 */
#include "ui/trade/auction_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "state/chat_lines.h"
#include "state/game_data.h"
#include "ui/item/item_detail_text.h"

namespace {

constexpr int32_t kMsgNoRoom = 875;
constexpr int32_t kNoticeType = 5;
constexpr size_t kOptionTextBytes = 21;
constexpr size_t kOptionTextKept = 20;

// Little-endian fields of one record; past its end every field reads 0.
class RecordReader {
public:
    // Keeps only the pointer, so the record must outlive the reader. A null pointer is accepted
    // with any length and reads as zeros.
    RecordReader(const uint8_t* data, uint32_t length) : m_data(data), m_length(length) {}

    uint8_t U8() { return static_cast<uint8_t>(Field(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Field(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Field(4)); }
    void Skip(size_t bytes) { m_offset += bytes; }
    // The option text: 21 bytes on the wire, the first 20 kept, the last byte of the item's 0.
    void OptionText(char (&text)[21]) {
        std::memset(text, 0, sizeof text);
        // All 21 bytes are consumed so that the next field starts in the right place, but the last
        // one is dropped. That leaves text[20] at 0, and the text ends even when the record fills
        // every byte.
        for (size_t i = 0; i < kOptionTextBytes; ++i) {
            const uint8_t c = U8();
            if (i < kOptionTextKept) {
                text[i] = static_cast<char>(c);
            }
        }
    }

private:
    // Bytes 34 12 give 0x1234; if the record ends after the first byte, the result is 0x0034. The
    // offset moves on by the full width even past the end, so a short record leaves its later
    // fields at 0 instead of shifting them.
    uint64_t Field(size_t width) {
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            const size_t at = m_offset + i;
            const uint64_t byte = m_data != nullptr && at < m_length ? m_data[at] : 0;
            value |= byte << (8 * i);
        }
        m_offset += width;
        return value;
    }

    const uint8_t* m_data;
    uint32_t m_length;
    size_t m_offset = 0;
};

// Item type and type id, quality, the six lapis codes, the count and the option text: the part
// every record carries in this order.
void ReadItemHead(RecordReader& in, ITEM_DATA& item) {
    // 50 bytes in all: 1 + 1 + 2, six codes of 4, 1 for the count and 21 of text.
    item.type = in.U8();
    item.typeId = in.U8();
    item.durability = in.U16();
    for (int32_t& code : item.lapis) {
        code = static_cast<int32_t>(in.U32());
    }
    item.count = in.U8();
    in.OptionText(item.text);
}

// The 16-bit and five 32-bit tail values, then the dye record.
void ReadItemTail(RecordReader& in, ITEM_DATA& item) {
    item.value = in.U16();
    for (uint32_t& v : item.values2) {
        v = in.U32();
    }
    for (ITEM_DYE& dye : item.dye) {
        dye.flag = in.U8();
        dye.value1 = in.U32();
        dye.value2 = in.U32();
    }
}

}  // namespace

uint32_t AuctionRecordBytes(int32_t list) {
    // The default covers search, bids and interest, and also unknown numbers. A sale is a listing
    // of 115 bytes plus a 4-byte value, hence 119.
    switch (list) {
        case kAuctionSales:
            return kAuctionSaleBytes;
        case kAuctionCompletedItems:
            return kAuctionItemBytes;
        case kAuctionCompletedMoney:
            return kAuctionMoneyBytes;
        default:
            return kAuctionListingBytes;
    }
}

AUCTION_DATA ReadAuctionRecord(int32_t list, const uint8_t* record, uint32_t length) {
    // Every field 0 first: the record fills only those it carries.
    AUCTION_DATA entry;
    RecordReader in(record, length);
    switch (list) {
        case kAuctionCompletedItems:
            entry.marketId = in.U32();
            entry.kind = in.U8();
            entry.deadline = in.U32();
            ReadItemHead(in, entry.item);
            ReadItemTail(in, entry.item);
            break;
        // 4 + 4 + 1 + 3 × 4 bytes and the item head of 50 make the 71 of this record; it has no
        // item tail, so those item fields keep their defaults.
        case kAuctionCompletedMoney:
            entry.marketId = in.U32();
            in.Skip(4);  // the auction entry it came from: the caller's business
            entry.kind = in.U8();
            entry.price = in.U32();
            entry.buyNowPrice = in.U32();
            entry.deadline = in.U32();
            ReadItemHead(in, entry.item);
            break;
        default:
            // A listing record; a sale record is one with a value after it that is not used.
            entry.marketId = in.U32();
            entry.price = in.U32();
            entry.buyNowPrice = in.U32();
            entry.deadline = in.U32();
            ReadItemHead(in, entry.item);
            ReadItemTail(in, entry.item);
            break;
    }
    return entry;
}

AuctionList* AuctionGameLists::Find(int32_t list) {
    return list >= kAuctionSales && list <= kAuctionCompletedMoney ? &lists[list - 1] : nullptr;
}

bool AuctionGameLists::IsLoaded(int32_t list) const {
    return list >= kAuctionSales && list <= kAuctionCompletedMoney && loaded[list - 1];
}

void AuctionGameLists::SetLoaded(int32_t list) {
    if (list >= kAuctionSales && list <= kAuctionCompletedMoney) {
        loaded[list - 1] = true;
    }
}

// Built on the first call and then kept until the program ends, so the reference may be held.
AuctionGameLists& GetAuctionGameLists() {
    static AuctionGameLists lists;
    return lists;
}

// The pointer stays good while the list grows, because the vector holds owning pointers and not
// the entries themselves. It dangles once the entry is removed.
AUCTION_DATA* FindAuctionEntry(AuctionList& list, uint32_t marketId) {
    for (const auto& entry : list) {
        if (entry->marketId == marketId) {
            return entry.get();
        }
    }
    return nullptr;
}

bool RemoveAuctionEntry(AuctionList& list, uint32_t marketId) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [marketId](const auto& e) { return e->marketId == marketId; });
    if (it == list.end()) {
        return false;
    }
    // Destroys the entry and moves the later ones down by one, so indices and pointers kept from
    // before may no longer fit.
    list.erase(it);
    return true;
}

bool CheckInventoryRoom(const AUCTION_DATA& entry) {
    CGameData& game = g_GameData;
    const ITEM_INFO* info = game.m_DataFile.GetItemInfo(entry.item.type, entry.item.typeId);
    int needed = 0;
    if (info != nullptr) {
        const int stack = std::max<int>(info->count, 1);
        // Rounds up in whole numbers: 25 items with a stack size of 10 need (25 + 9) / 10 = 3
        // slots.
        needed = (entry.item.count + stack - 1) / stack;
    }
    if (game.CountFreeInventorySlots() >= needed) {
        return true;
    }
    AddSystemChatLine(kMsgNoRoom, kSystemLineColour, kNoticeType);
    return false;
}

uint32_t AuctionMinimumBid(uint32_t price) {
    // A price of 1010 gives 1010 + 50 = 1060; below 20 the raise rounds down to 0. The sum is made
    // in double so that it can pass the 32-bit limit and be capped there instead of wrapping.
    const double raised = static_cast<double>(price) + std::floor(price * 0.05);
    return raised >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(raised);
}

int32_t AuctionDurationHours(int32_t index) {
    static constexpr int32_t kHours[] = {7, 24, 72};
    return index >= 0 && index < 3 ? kHours[index] : 0;
}

uint32_t AuctionRegisterFee(uint32_t startingPrice, int32_t durationIndex) {
    // Each started block of 500000 counts in full: a start of 1200000 for 24 hours gives 3 × 24 ×
    // 5 = 360. A start of 0 or an index outside the table gives 0.
    const double units = std::ceil(static_cast<double>(startingPrice) / 500000.0);
    return static_cast<uint32_t>(units * AuctionDurationHours(durationIndex) * 5);
}

bool IsAuctionTradeLocked(uint8_t type, uint8_t typeId) {
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(type, typeId);
    return info != nullptr && (info->og != 0 || info->usecontype != 0 || info->duration != 0);
}

uint32_t AuctionGradeColor(uint32_t grade) {
    // Packs the colour as opaque 0xAARRGGBB: red 255, green 128 and blue 0 become 0xFFFF8000.
    const ItemTextColour c = ItemGradeNameColour(grade);
    return 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}
