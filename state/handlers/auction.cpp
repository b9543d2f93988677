// The auction (0x1C01..0x1C18): read here field by field and applied to the auction window, its
// lists, the player's money and bags and the chat log. The auction is the NPC dialogue's
// service 5: a message that arrives while another service is open opens the auction instead.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "net/packet_reader.h"
#include "net/requests/auction_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/event_hooks.h"
#include "state/handlers/event_params.h"
#include "state/handlers/mail_slots.h"
#include "state/net_work.h"

namespace {

// Compared with what the npcServiceType hook reports, and handed to openNpcService when another
// service is active.
constexpr int32_t kAuctionService = 5;
constexpr int32_t kNpcDialogueMode = 100;
// List numbers as the auction window takes them in its add, remove, clear and price calls.
enum List : int {
    kSearch = 0,
    kSales = 1,
    kBids = 2,
    kCompletedItems = 3,
    kCompletedMoney = 4,
    kInterest = 5
};
// Record lengths in the messages. Bids and interest entries share the search length. A wrong
// length here would shift every field read after the record.
constexpr uint32_t kSearchBytes = 115;
constexpr uint32_t kSaleBytes = 119;
constexpr uint32_t kItemBytes = 108;
constexpr uint32_t kMoneyBytes = 71;
// Sizes the buffer in Record, so it has to stay the largest of the four lengths above (119 against
// 115, 108 and 71).
constexpr uint32_t kLargestRecord = kSaleBytes;
// Where a completed item's and a completed money entry's item type stand (the type id follows).
constexpr size_t kItemRecordType = 9;
constexpr size_t kMoneyRecordType = 21;
// Values of the window's RequestState() that the answers below react to; 0 means that no such
// request is running.
constexpr int32_t kRequestSearch = 7;
constexpr int32_t kTakeAllItems = 17;
constexpr int32_t kTakeAllMoney = 19;

// One list entry as raw bytes, large enough for each record length. The zero fill gives a record
// that was not read market id 0.
struct Record {
    uint8_t bytes[kLargestRecord] = {};
    uint32_t length = 0;
    uint32_t MarketId() const { return U32At(0); }
    // A completed money entry's auction entry, which it leaves the own lists for.
    uint32_t OriginId() const { return U32At(4); }
    // Joins four bytes with the lowest first: 34 12 00 00 gives 0x1234. There is no range check,
    // so at + 3 must stay below kLargestRecord.
    uint32_t U32At(size_t at) const {
        return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
               static_cast<uint32_t>(bytes[at + 2]) << 16 |
               static_cast<uint32_t>(bytes[at + 3]) << 24;
    }
};

Record ReadRecord(CPacketReader& reader, uint32_t length) {
    Record r;
    // Keeps the read inside the buffer. A length above 119 would be cut here and its remaining
    // bytes left in the reader for the next field.
    r.length = std::min<uint32_t>(length, kLargestRecord);
    reader.Read(r.length, r.bytes);
    return r;
}

void Chat(int32_t message) {
    AddSystemChatLine(message, 20, 5);
}

// The item's name into <i>; false when the item is not known (the handler then ends).
bool ItemNameParam(uint8_t type, uint8_t typeId) {
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(type, typeId);
    if (info == nullptr) {
        return false;
    }
    social::SetTextParamI(info->name);
    return true;
}
// Only the length tells the two layouts apart: 71 bytes means a money entry with the type at bytes
// 21 and 22, and any other length is taken as an item entry with it at bytes 9 and 10. Search and
// sale records should therefore not be passed in.
bool ItemNameParam(const Record& r) {
    const size_t at = r.length == kMoneyBytes ? kMoneyRecordType : kItemRecordType;
    return ItemNameParam(r.bytes[at], r.bytes[at + 1]);
}

// A counted list of records, added in order (or last first).
void AddRecords(CPacketReader& reader, IAuctionWindow* window, int list, uint32_t length,
                bool reverse = false) {
    // The count is one byte, so a message brings at most 255 records.
    const uint8_t count = reader.ReadU8();
    std::vector<Record> records;
    records.reserve(count);
    for (uint8_t i = 0; i < count; ++i) {
        records.push_back(ReadRecord(reader, length));
    }
    // This test comes after the reading, so callers can pass a null window to consume the records
    // without showing them.
    if (window == nullptr) {
        return;
    }
    if (reverse) {
        // The previous page comes last first; its empty places (market id 0) are left out.
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            if (it->MarketId() != 0) {
                window->AddEntry(list, it->bytes, length);
            }
        }
    } else {
        // In this direction entries with market id 0 are added too; only the reversed path filters
        // them.
        for (const Record& r : records) {
            window->AddEntry(list, r.bytes, length);
        }
    }
}

// Replaces the shown search page. The two flags stand before the record count, so they are read
// first, even when there is no view to receive them.
void SearchPage(CPacketReader& reader, IAuctionWindow* window, bool reverseAfterRequest) {
    const uint8_t flagA = reader.ReadU8();
    const uint8_t flagB = reader.ReadU8();
    if (window == nullptr || !window->HasSearchView()) {
        AddRecords(reader, nullptr, kSearch, kSearchBytes);
        return;
    }
    window->ClearSelections();
    window->SetReady(true);
    window->SetSearchPage(flagA != 0, flagB != 0);
    // AddRecords only appends, so the old page has to go first.
    window->ClearList(kSearch);
    bool reverse = false;
    // Order is reversed only for 0x1C03 and only while request state 7 is set. Resetting the state
    // uses the request up, so a further 0x1C03 without a new request is added in the order
    // received.
    if (reverseAfterRequest && window->RequestState() == kRequestSearch) {
        window->RequestState() = 0;
        reverse = true;
    }
    AddRecords(reader, window, kSearch, kSearchBytes, reverse);
}

// Adds the record to a global list when that list has been loaded.
void AddIfLoaded(IAuctionWindow* window, int list, const Record& r) {
    // A list that is not loaded is left alone, so it does not end up holding just this one record.
    if (window != nullptr && window->IsLoaded(list)) {
        window->AddEntry(list, r.bytes, r.length);
    }
}
void Remove(IAuctionWindow* window, int list, uint32_t marketId) {
    if (window != nullptr) {
        window->RemoveEntry(list, marketId);
    }
}
// Ends a request: the window accepts input again before the result box appears. Without a window
// neither happens.
void ReadyAndBox(IAuctionWindow* window, int32_t message) {
    if (window != nullptr) {
        window->SetReady(true);
        window->ShowMessage(message);
    }
}

// 0x1C0C's item: the fields into the item-arrival record that 0x0205 carries.
ITEM_SLOT_MSG ReadArrivedItem(CPacketReader& reader) {
    ITEM_SLOT_MSG m;
    m.bag = reader.ReadU8();
    m.slot = reader.ReadU8();
    for (uint8_t& v : m.values3to5) {
        v = reader.ReadU8();
    }
    m.value6 = reader.ReadU16();
    // Six values are read into places 1 to 6; place 0 gets nothing from this message.
    for (int i = 1; i < 7; ++i) {
        m.values7to13[i] = reader.ReadU32();
    }
    reader.Read(21, m.text22);
    // The 21 bytes read fill places 0 to 20, so this terminator does not cut off any of the text.
    m.text22[21] = 0;
    reader.Read(sizeof m.block21, m.block21);
    m.value15 = reader.ReadU16();
    for (int i = 0; i < 3; ++i) {
        m.values16to20[i] = reader.ReadU32();
    }
    // The message carries the value for place 4 before the one for place 3. Putting these two
    // reads in index order would swap the values.
    m.values16to20[4] = reader.ReadU32();
    m.values16to20[3] = reader.ReadU32();
    return m;
}

// Applies the answer to taking one completed item, then drives the take-all chain: each success
// removes its entry and requests the next first one, until the list is empty, the bags have no
// room or the server refuses.
void CompletedItemTaken(CNetWork& net, CPacketReader& reader, IAuctionWindow* window) {
    const uint8_t result = reader.ReadU8();
    // Only a success (0) carries the market id and the item.
    if (result == 0) {
        const uint32_t marketId = reader.ReadU32();
        const ITEM_SLOT_MSG item = ReadArrivedItem(reader);
        // The item takes the same path into the bags as an ordinary arrival, and does so even when
        // no auction window exists.
        net.OnPacket_0205(item, 1);
        if (window != nullptr && window->IsLoaded(kCompletedItems)) {
            window->RemoveEntry(kCompletedItems, marketId);
        }
    }
    if (window == nullptr) {
        return;
    }
    window->SetReady(true);
    // A refusal also ends a running take-all, because clearing the state stops further requests.
    if (result != 0) {
        window->RequestState() = 0;
        window->ShowMessage(7122);
        return;
    }
    // The taken entry must already be removed here, or FirstEntry could return it again. With
    // entries 10 and 11, the answer for 10 requests 11; the answer for 11 finds the list empty and
    // clears the state.
    if (window->RequestState() == kTakeAllItems) {
        uint32_t next = 0;
        if (!window->FirstEntry(kCompletedItems, next)) {
            window->RequestState() = 0;
        } else if (!window->CheckInventoryRoom()) {
            // The chain stops here; the room check told the player why.
            return;
        } else {
            SendAuction_Entry(0x1C0C, next);
            // Undoes the SetReady(true) above, as another answer is now awaited.
            window->SetReady(false);
        }
    }
    // Tested after the chain step, so a take-all shows the success box once, at its end, while a
    // single take with state 0 shows it at once.
    if (window->RequestState() == 0) {
        window->ShowMessage(7121);
    }
}

// The money counterpart of CompletedItemTaken, with the same chain but no inventory room check,
// since money needs no bag slot.
void CompletedMoneyTaken(CPacketReader& reader, IAuctionWindow* window) {
    CGameData& game = g_GameData;
    const uint8_t result = reader.ReadU8();
    if (result == 0) {
        const uint32_t marketId = reader.ReadU32();
        const uint32_t money = reader.ReadU32();
        // The message brings the new total, not the gain, so the difference must be taken before
        // m_Money is overwritten: 1500 received with 1000 held reports 500.
        social::SetMoneyParamB(money - game.m_Money);
        Chat(53);
        game.m_Money = money;
        if (window != nullptr && window->IsLoaded(kCompletedMoney)) {
            window->RemoveEntry(kCompletedMoney, marketId);
        }
    }
    if (window == nullptr) {
        return;
    }
    window->SetReady(true);
    if (result != 0) {
        window->RequestState() = 0;
        window->ShowMessage(7124);
        return;
    }
    if (window->RequestState() == kTakeAllMoney) {
        uint32_t next = 0;
        // As with items, this relies on the removal above to move on to the next entry.
        if (window->FirstEntry(kCompletedMoney, next)) {
            SendAuction_Entry(0x1C0D, next);
            window->SetReady(false);
        } else {
            window->RequestState() = 0;
        }
    }
    // State 0 means a single take or a finished chain; in between, the box is held back.
    if (window->RequestState() == 0) {
        window->ShowMessage(7123);
    }
}

}  // namespace

// Entry point for all auction messages. It first checks that the auction is the open service, then
// reads each message in field order. Money, bags and chat are updated even when the window is
// null, so the window is checked separately in each case.
void CNetWork::OnAuctionPacket(uint16_t opcode, CPacketReader& reader) {
    if (opcode < 0x1C01 || opcode > 0x1C18) {
        return;
    }
    SocialHandlerHooks& hooks = GetSocialHandlerHooks();
    // Without the hook the service counts as 0, which leads into the branch for a closed auction.
    const int32_t service = hooks.npcServiceType ? hooks.npcServiceType() : 0;
    if (service != kAuctionService) {
        // The player's own sales and bids news waits for the auction; any answer opens it.
        if (opcode >= 0x1C0E && opcode <= 0x1C12) {
            return;
        }
        // From here on the message serves only as a signal to open the dialogue; its fields are
        // not read.
        g_GameData.m_UIMode = kNpcDialogueMode;
        if (hooks.openNpcService) {
            hooks.openNpcService(kAuctionService);
        }
        return;
    }
    IAuctionWindow* window = hooks.auctionWindow ? hooks.auctionWindow() : nullptr;
    CGameData& game = g_GameData;
    switch (opcode) {
        case 0x1C01:
        case 0x1C02:
            SearchPage(reader, window, false);
            break;
        case 0x1C03:
            SearchPage(reader, window, true);
            break;
        case 0x1C04:
            // The four own lists are appended to without a clear, unlike the search and interest
            // lists.
            AddRecords(reader, window, kSales, kSaleBytes);
            break;
        case 0x1C05:
            AddRecords(reader, window, kBids, kSearchBytes);
            break;
        case 0x1C06:
            AddRecords(reader, window, kCompletedItems, kItemBytes);
            break;
        case 0x1C07:
            AddRecords(reader, window, kCompletedMoney, kMoneyBytes);
            break;
        case 0x1C14: {
            const bool applies = window != nullptr && window->HasInterestView();
            if (applies) {
                window->ClearSelections();
                window->SetReady(true);
                window->ClearList(kInterest);
            }
            // The records are consumed either way; the null window only keeps them from being
            // shown.
            AddRecords(reader, applies ? window : nullptr, kInterest, kSearchBytes);
            break;
        }
        case 0x1C08: {
            const uint8_t result = reader.ReadU8();
            if (result == 0) {
                const uint8_t bag = reader.ReadU8();
                const uint8_t slot = reader.ReadU8();
                const uint8_t count = reader.ReadU8();
                const uint32_t money = reader.ReadU32();
                const Record r = ReadRecord(reader, kSaleBytes);
                // The server sends the total left after the registration, so it replaces the local
                // amount instead of being subtracted from it.
                game.m_Money = money;
                // The registered count leaves the bag slot only on success; a refused sale keeps
                // the items where they are.
                social::GiveUpSlotItems(bag, slot, count);
                AddIfLoaded(window, kSales, r);
            }
            ReadyAndBox(window, result != 0 ? 7117 : 7116);
            break;
        }
        case 0x1C09: {
            const uint8_t result = reader.ReadU8();
            if (result == 0) {
                const Record r = ReadRecord(reader, kItemBytes);
                // A cancelled sale moves between lists: the same market id leaves the sales and
                // enters the completed items, now as a 108-byte item record.
                Remove(window, kSales, r.MarketId());
                AddIfLoaded(window, kCompletedItems, r);
            }
            ReadyAndBox(window, result != 0 ? 7120 : 7119);
            break;
        }
        case 0x1C0A: {
            // Indexed by the result: 0 shows 7111, 1 shows 7107, 2 shows 7108 and 3 shows 7102.
            // Higher results only make the window ready again.
            static constexpr int32_t kBoxes[] = {7111, 7107, 7108, 7102};
            const uint8_t result = reader.ReadU8();
            if (result == 0) {
                game.m_Money = reader.ReadU32();
                const Record r = ReadRecord(reader, kItemBytes);
                // The bought entry can stand in the search page and among the player's bids, so it
                // is removed from both.
                Remove(window, kSearch, r.MarketId());
                Remove(window, kBids, r.MarketId());
                AddIfLoaded(window, kCompletedItems, r);
            }
            if (window != nullptr) {
                window->SetReady(true);
                if (result < std::size(kBoxes)) {
                    window->ShowMessage(kBoxes[result]);
                }
            }
            break;
        }
        case 0x1C0B: {
            static constexpr int32_t kBoxes[] = {7106, 7107, 7108, 7109, 7102};
            // Here the market id comes before the result, so it is known for refusals too and
            // result 5 can address its row.
            const uint32_t marketId = reader.ReadU32();
            const uint8_t result = reader.ReadU8();
            if (result == 0) {
                game.m_Money = reader.ReadU32();
                const Record r = ReadRecord(reader, kSearchBytes);
                if (window != nullptr) {
                    // The row in the search page stays and is updated from the new record, while
                    // the bids list receives the record as an entry of its own.
                    window->TakeRecordPrice(kSearch, marketId, r.bytes, r.length);
                }
                AddIfLoaded(window, kBids, r);
            }
            if (window == nullptr) {
                break;
            }
            window->SetReady(true);
            // Result 5 lies outside kBoxes (0 to 4) and alone carries a further price, which goes
            // into the search row before box 7104 is shown.
            if (result == 5) {
                window->SetPrice(kSearch, marketId, reader.ReadU32());
                window->ShowMessage(7104);
            } else if (result < std::size(kBoxes)) {
                window->ShowMessage(kBoxes[result]);
            }
            break;
        }
        case 0x1C0C:
            CompletedItemTaken(*this, reader, window);
            break;
        case 0x1C0D:
            CompletedMoneyTaken(reader, window);
            break;
        case 0x1C0E:
        case 0x1C12: {
            const Record r = ReadRecord(reader, kMoneyBytes);
            // The money entry has its own market id at byte 0; the sale or bid it came from is
            // named at byte 4. Removing by MarketId() here would look for the wrong entry.
            Remove(window, opcode == 0x1C0E ? kSales : kBids, r.OriginId());
            AddIfLoaded(window, kCompletedMoney, r);
            // The chat line uses the <i> parameter, so it is written only once the name has been
            // set. The lists are updated regardless.
            if (ItemNameParam(r)) {
                Chat(opcode == 0x1C0E ? 7130 : 7134);
            }
            break;
        }
        case 0x1C0F:
        case 0x1C11: {
            const Record r = ReadRecord(reader, kItemBytes);
            // Unlike a money entry, an item entry keeps the market id of the sale or bid it
            // replaces.
            Remove(window, opcode == 0x1C0F ? kSales : kBids, r.MarketId());
            AddIfLoaded(window, kCompletedItems, r);
            if (ItemNameParam(r)) {
                Chat(opcode == 0x1C0F ? 7131 : 7133);
            }
            break;
        }
        case 0x1C10: {
            const uint32_t marketId = reader.ReadU32();
            const uint32_t price = reader.ReadU32();
            const uint8_t type = reader.ReadU8();
            const uint8_t typeId = reader.ReadU8();
            // This byte is read past and has no effect here.
            reader.ReadU8();
            if (window != nullptr) {
                // The price is set before the item lookup, so the sales row is updated even if the
                // item is unknown and no chat line follows.
                window->SetPrice(kSales, marketId, price);
            }
            if (ItemNameParam(type, typeId)) {
                social::SetMoneyParamB(price);
                Chat(7132);
            }
            break;
        }
        case 0x1C13: {
            const uint8_t value = reader.ReadU8();
            if (value <= 1) {
                AddSystemChatLine(value == 0 ? 7135 : 7136, 25, 10);
            }
            break;
        }
        case 0x1C15: {
            const uint8_t result = reader.ReadU8();
            // Stays zeroed on a refusal, which carries no record.
            Record r;
            if (result == 0) {
                r = ReadRecord(reader, kSearchBytes);
            }
            if (window == nullptr) {
                break;
            }
            window->SetReady(true);
            if (result == 0) {
                window->AddEntry(kInterest, r.bytes, r.length);
                window->ShowMessage(7125);
            } else if (result <= 3) {
                // Results 1 to 3 map to boxes 7126 to 7128; higher ones show none.
                window->ShowMessage(7125 + result);
            }
            break;
        }
        case 0x1C16: {
            const uint32_t marketId = reader.ReadU32();
            const uint8_t result = reader.ReadU8();
            if (window != nullptr) {
                window->SetReady(true);
                // A refusal keeps the entry and shows no box; the window just becomes ready again.
                if (result == 0) {
                    window->RemoveEntry(kInterest, marketId);
                }
            }
            break;
        }
        case 0x1C17: {
            const uint8_t result = reader.ReadU8();
            if (window != nullptr) {
                window->SetReady(true);
                if (result == 0) {
                    window->ClearList(kInterest);
                }
            }
            break;
        }
        case 0x1C18:
            if (window != nullptr) {
                window->ShowMessage(7193);
            }
            break;
        default:
            break;
    }
}
