// The road's trade corner: the people standing there, the lists the server keeps for the player
// (bank, store), and the answers to selling, trading, the bank, the store and the stall.

#include "tools/testserver/world_trade.h"

#include <cmath>
#include <iterator>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_guild.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// Serves the trade corner: it shows the two people there as the player moves, and answers selling
// to the merchant, trading, the bank, the store and the stall. SendTradeCorner sets up the shared
// RoadTradeState, which must happen before the other handlers use it. A trade runs from request to
// offers, locks and acceptance, with its progress in trade.run, and goods change hands in
// SettleTrade. Handlers check a request, change the bags, money or lists, and then send the new
// state, so packets carry the balance after the change.
constexpr uint8_t kStoreBag = 100;
constexpr uint32_t kMerchantNpcType = kRoadMerchantType;
constexpr float kCornerY = kRoadStartY;
// Sent as zeros both when a person appears and in the details, which stands for nothing worn.
constexpr size_t kEquipListBytes = 540;
constexpr size_t kNameBytes = 21;
// The items kept here carry no durability of their own, so each packet that needs one sends this
// value.
constexpr uint16_t kDurability = 100;
// Results of the sale, the trade's start and end, and the stall's purchase.
constexpr uint8_t kSold = 0;
constexpr uint8_t kNotSold = 1;
// Start and end results share the numbers 0 and 1 but travel in different packets: 0x0A03 for the
// start, 0x0A04 for the end.
constexpr uint8_t kTradeStarts = 0;
constexpr uint8_t kTradeDeclined = 1;
constexpr uint8_t kTradeDone = 0;
constexpr uint8_t kTradeCancelled = 1;
// The side byte tells the client whose offer, lock or acceptance a packet reports.
constexpr uint8_t kSideOwn = 1;
constexpr uint8_t kSidePartner = 2;
constexpr uint8_t kStallSoldOut = 0;
constexpr uint8_t kStallBought = 1;
// Of the three results of 0x230D, just kStallBought is followed by further fields; the two
// refusals are a single byte.
constexpr uint8_t kStallTooLittleMoney = 2;
// The trade's request values.
constexpr uint8_t kAccept = 0;
constexpr uint8_t kWithdraw = 1;
constexpr uint8_t kCancel = 2;
// Tamsin answers after a moment, as a player would.
constexpr std::chrono::milliseconds kPartnerPause{600};
// The stall is viewed from this near (the client closes it past 11).
constexpr float kStallReach = 11.0f;

std::string Count(uint32_t value) {
    return std::to_string(value);
}

const char* NameOf(uint8_t type, uint8_t typeId) {
    // A type the table does not know gives an empty name instead of a null pointer, so the result
    // can be written to a packet as it is.
    const TradeItemRow* row = FindTradeItemRow(type, typeId);
    return row != nullptr ? row->name : "";
}

// The player's side of the road as a world object standing in the corner (0x0201), and its
// details (0x0303): standing, nothing worn.
void SendCornerPlayer(PracticeSession& s, uint32_t id, float x, float z, uint16_t facing) {
    s.Send(0x0201, PacketWriter()
                       .U32(id)
                       .U8(0)
                       .U16(facing)
                       .F32(x)
                       .F32(kCornerY)
                       .F32(z)
                       .U32(0)
                       .U32(0)
                       .Zeros(kEquipListBytes)
                       .U32(0)
                       .U32(0)
                       .U32(0)
                       .Data());
}

// Puts an item into the bags' first free slot; false without room.
bool GiveItem(WorldRoadState& road, const TradeItemRow& row, uint8_t count, uint8_t& bag,
              uint8_t& slot) {
    // Takes a slot of its own even if the same item is already in the bags; nothing is stacked. On
    // success bag and slot tell the caller where the item went. Callers test the result before
    // they take money or empty the source.
    if (!FirstFreeRoadSlot(road, bag, slot)) {
        return false;
    }
    road.items.push_back({bag, slot, row.type, row.typeId, count, row.name, kRoadNotWorn});
    return true;
}

// One side of a store move (0x0204): bag, slot, then what it holds.
void MovedEntry(PacketWriter& w, uint8_t bag, uint8_t slot, uint8_t type, uint8_t typeId,
                uint8_t count, const char* name) {
    w.U8(bag).U8(slot);
    if (type == 0) {
        // An empty side must be as long as a full one, or the fields behind it would shift. The
        // full one has 28 bytes up to the first zeros, then 27, 24 and the 21 of the name: 100 in
        // all.
        w.Zeros(100);
        return;
    }
    w.U8(type).U8(typeId).U8(count).U16(kDurability).U8(0).U16(0).Zeros(20);
    w.Zeros(27).Zeros(24).Text(name, kNameBytes);
}

// Reports a move as two slots, the source now empty and the target now holding the item, followed
// by the balance. Call it after the money has changed. The moved item is passed as a copy because
// the callers have emptied its old place by then.
void SendStoreMove(PracticeSession& s, const WorldRoadState& road, uint8_t fromBag,
                   uint8_t fromSlot, uint8_t toBag, uint8_t toSlot, const TradeKeptItem& moved) {
    PacketWriter w;
    w.U32(0);
    MovedEntry(w, fromBag, fromSlot, 0, 0, 0, "");
    MovedEntry(w, toBag, toSlot, moved.type, moved.typeId, moved.count,
               NameOf(moved.type, moved.typeId));
    w.U32(road.money);
    s.Send(0x0204, w.Data());
}

// What taking an item out of the store costs: 5 % of its sell price, rounded down (the client
// reckons with the single-precision 0.05, so must the server).
uint32_t StoreFee(const TradeKeptItem& item) {
    const TradeItemRow* row = FindTradeItemRow(item.type, item.typeId);
    if (row == nullptr) {
        return 0;
    }
    // The single-precision 0.05 is a little above 0.05, so exact multiples do not fall short: a
    // sell price of 100 gives 5.00000007 and costs 5. A price of 19 gives 0.95 and costs nothing.
    // The price is that of one piece, whatever the count.
    return static_cast<uint32_t>(static_cast<double>(row->sell) * static_cast<double>(0.05f));
}

// The trade ends: the state is cleared and the client told how.
void EndTrade(PracticeSession& s, RoadTradeRun& trade, uint8_t result) {
    // Offers, money and locks stay in the run until AnswerTradeRequest replaces it, which lets
    // SettleTrade still name the offered money in its note after this call.
    trade.trading = false;
    s.Send(0x0A04, PacketWriter().U8(result).Data());
}

// Both have accepted: the player's offered items leave the bags, the knife arrives, the money
// moves and the trade ends done. Without room for the knife the trade ends cancelled instead.
void SettleTrade(PracticeSession& s, WorldRoadState& road) {
    RoadTradeRun& trade = road.trade.run;
    std::string given;
    // The first pass changes nothing: it checks that each offered stack is still there and large
    // enough, so that a missing item ends the trade before anything has left the bags.
    for (const RoadTradeRun::Offer& offer : trade.offers) {
        if (!offer.used) {
            continue;
        }
        RoadItem* item = FindRoadItem(road, offer.bag, offer.slot);
        if (item == nullptr || item->count < offer.count) {
            s.Note("# game: trade cancelled: an offered item is gone");
            EndTrade(s, trade, kTradeCancelled);
            return;
        }
    }
    for (const RoadTradeRun::Offer& offer : trade.offers) {
        if (!offer.used) {
            continue;
        }
        RoadItem* item = FindRoadItem(road, offer.bag, offer.slot);
        given += (given.empty() ? "" : ", ") + Count(offer.count) + " " + item->name;
        // A part of a stack may go: 5 with 2 offered leaves 3 in the slot, while 5 with 5 offered
        // empties it.
        item->count = static_cast<uint8_t>(item->count - offer.count);
        if (item->count == 0) {
            RemoveRoadItem(road, offer.bag, offer.slot);
            // The pointer is of no use once the item is removed; null tells SendRoadSlot that the
            // slot is empty now.
            item = nullptr;
        }
        SendRoadSlot(s, offer.bag, offer.slot, item);
    }
    uint8_t bag = 0, slot = 0;
    if (!GiveItem(road, kTradeKnife, 1, bag, slot)) {
        s.Note("# game: trade cancelled: no room for the knife");
        EndTrade(s, trade, kTradeCancelled);
        return;
    }
    // GiveItem reports a place, not a pointer, so the new item is looked up by bag and slot.
    SendObtained(s, bag, slot, *FindRoadItem(road, bag, slot));
    const uint32_t before = road.money;
    road.money = road.money + kTradePartnerMoney - trade.money;
    EndTrade(s, trade, kTradeDone);
    s.Note("# game: trade done: " + (given.empty() ? std::string("nothing") : given) + " and " +
           Count(trade.money) + " money for " + kTradeKnife.name + " into bag " + Count(bag) +
           ", slot " + Count(slot) + " and " + Count(kTradePartnerMoney) + " money, money " +
           Count(before) + " -> " + Count(road.money));
}

// The common gate of the handlers that change a running trade. AnswerTradeRequest has its own
// tests, since it is the one that starts the run.
bool Trading(const WorldRoadState& road) {
    return road.started && !road.dead && road.trade.run.trading;
}

}  // namespace

// Null means the item is not one of the corner's goods. Selling, taking from the bank and
// withdrawing from the store all refuse then.
const TradeItemRow* FindTradeItemRow(uint8_t type, uint8_t typeId) {
    for (const TradeItemRow& row : kTradeItemRows) {
        if (row.type == type && row.typeId == typeId) {
            return &row;
        }
    }
    return nullptr;
}

void SendTradeCorner(PracticeSession& s) {
    WorldRoadState& road = s.Road();
    RoadTradeState& trade = road.trade;
    // Starts from nothing: a running trade, the store's contents, the stall being viewed and the
    // seen flags are all dropped. With the seen flags false, the call at the end sends the people
    // in sight again.
    trade = RoadTradeState{};
    trade.bank[kBankVestEntry] = {kTradeVest.type, kTradeVest.typeId, 1};
    trade.bank[kBankCakeEntry] = {kTradeCake.type, kTradeCake.typeId, kBankCakeCount};
    // The goods table is constant, so purchases are counted down in this copy.
    for (size_t i = 0; i < std::size(kStallGoods); ++i) {
        trade.stallLeft[i] = kStallGoods[i].count;
    }

    SendRoadNpc(s, kBankerId, kBankerKind, kBankerType, kBankerX, kBankerZ, 0);
    SendRoadNpc(s, kStorekeeperId, kStorekeeperKind, kStorekeeperType, kStorekeeperX, kStorekeeperZ,
                0);
    // The store holds nothing yet (the client's starts empty too); the bank keeps a vest and
    // three cakes.
    PacketWriter bank;
    // The count must match the entries written by the loop below, four bytes each.
    bank.U8(2);
    for (uint8_t entry : {kBankVestEntry, kBankCakeEntry}) {
        const TradeKeptItem& kept = trade.bank[entry];
        bank.U8(entry).U8(kept.type).U8(kept.typeId).U8(kept.count);
    }
    s.Send(0xB101, bank.Data());
    // Shows whoever stands near the starting place without waiting for the player to move. It
    // sends nothing while road.started is false.
    SeeTradeCorner(s, road.x, road.z);
}

void SeeTradeCorner(PracticeSession& s, float x, float z) {
    WorldRoadState& road = s.Road();
    if (!road.started) {
        return;
    }
    RoadTradeState& trade = road.trade;
    struct Person {
        uint32_t id;
        float x, z;
        uint16_t facing;
        // A reference into the trade state, so setting it through the temporary list, even through
        // a const Person, changes the flag that the next call reads.
        bool& seen;
    };
    for (const Person& person :
         {Person{kTradePartnerId, kTradePartnerX, kTradePartnerZ, 270, trade.partnerSeen},
          Person{kStallKeeperId, kStallKeeperX, kStallKeeperZ, 90, trade.keeperSeen}}) {
        const float distance = std::hypot(x - person.x, z - person.z);
        // Two limits are used: a person appears within kCornerSight and goes beyond
        // kCornerSightLost. With the second the wider, a player pacing along the edge does not
        // make the person come and go at each step.
        if (!person.seen && distance <= kCornerSight) {
            person.seen = true;
            SendCornerPlayer(s, person.id, person.x, person.z, person.facing);
            if (person.id == kStallKeeperId) {
                // Odo's stall is open: its title over his head.
                const std::u16string title = kStallTitle;
                PacketWriter stall;
                // The title's count leaves the terminator out and no zero is written after it,
                // unlike the chat lines. The title goes out at each appearance, not just the
                // first.
                stall.U32(kStallKeeperId).U8(1).U8(static_cast<uint8_t>(title.size()));
                TextUnits(stall, title);
                s.Send(0x0523, stall.Data());
            }
        } else if (person.seen && distance > kCornerSightLost) {
            person.seen = false;
            s.Send(0x0202, PacketWriter().U32(person.id).Data());
        }
    }
}

bool AnswerTradeCornerDetails(PracticeSession& s, uint32_t id) {
    // The result tells the caller whether the id belongs to one of the two people here; false
    // sends nothing and leaves the id to be answered elsewhere.
    const char* name = id == kTradePartnerId  ? kTradePartnerName
                       : id == kStallKeeperId ? kStallKeeperName
                                              : nullptr;
    if (name == nullptr) {
        return false;
    }
    // As the neighbour's details (world_road.cpp): alive, standing, nothing worn; of the
    // player's faction, so that the player may trade with them; the name of the guild each leads
    // (Tamsin's Oakshield), if any.
    const uint8_t faction = s.AccountFaction() <= 1 ? s.AccountFaction() : 0;
    PacketWriter w;
    w.U32(id).U8(0).U8(0).U8(faction).U8(0).U8(1).U8(1).U8(0).U8(0);
    w.U8(0).U8(0).U8(0);
    w.U32(0).Zeros(17 * 3).Zeros(kEquipListBytes).Text(name, kNameBytes);
    const RoadGuild* guild = RoadGuildLedBy(name);
    // Without a guild the 25 bytes are still written, from an empty name, so the packet keeps its
    // length.
    w.U8(0).U32(0).Zeros(24).Text(guild != nullptr ? guild->name : "", 25);
    s.Send(0x0303, w.Data());
    return true;
}

void AnswerShopSell(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // Bag, slot, count, the merchant's object id, its NPC type id.
    WorldRoadState& road = s.Road();
    // Eleven bytes: three single ones, then two 32-bit ids at offsets 3 and 7. A wrong merchant
    // gets no answer, while a sale the merchant turns down gets 0x0703 with kNotSold.
    if (!road.started || road.dead || fields.size() != 11) {
        return;
    }
    const uint8_t bag = fields[0], slot = fields[1], count = fields[2];
    if (U32At(fields, 3) != kRoadMerchantId || U32At(fields, 7) != kMerchantNpcType) {
        return;
    }
    // Bag 0 is kept out of sales, as it is out of trade offers and store moves.
    RoadItem* item = bag != 0 ? FindRoadItem(road, bag, slot) : nullptr;
    const TradeItemRow* row =
        item != nullptr ? FindTradeItemRow(item->type, item->typeId) : nullptr;
    if (row == nullptr || count == 0 || count > item->count) {
        // Five zero bytes stand in for bag, slot, type, type id and count left, so the balance
        // sits at the same offset as in a successful sale, 10 bytes in both.
        s.Send(0x0703, PacketWriter().U8(kNotSold).Zeros(5).U32(road.money).Data());
        s.Note("# game: sale refused");
        return;
    }
    const uint32_t before = road.money;
    road.money += row->sell * count;
    item->count = static_cast<uint8_t>(item->count - count);
    // Copied because RemoveRoadItem may take the item away before the packet is built. The row
    // stays usable, as it belongs to the constant table.
    const uint8_t type = item->type, typeId = item->typeId, left = item->count;
    if (left == 0) {
        RemoveRoadItem(road, bag, slot);
    }
    s.Send(0x0703, PacketWriter()
                       .U8(kSold)
                       .U8(bag)
                       .U8(slot)
                       .U8(type)
                       .U8(typeId)
                       .U8(left)
                       .U32(road.money)
                       .Data());
    s.Note("# game: sold " + Count(count) + " " + row->name + " from bag " + Count(bag) +
           ", slot " + Count(slot) + ", " + Count(left) + " left, money " + Count(before) + " -> " +
           Count(road.money));
}

void AnswerTradeRequest(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 4) {
        return;
    }
    const uint32_t target = U32At(fields, 0);
    // A request to somebody else, or during a trade, is declined with the id that was asked for; a
    // trade already running goes on untouched.
    if (target != kTradePartnerId || road.trade.run.trading) {
        s.Send(0x0A03, PacketWriter().U32(target).U8(kTradeDeclined).Data());
        s.Note("# game: trade request to " + Count(target) + " declined");
        return;
    }
    // Clears the offers, money and locks the last trade left behind; without this a new trade
    // would start with them.
    road.trade.run = RoadTradeRun{};
    road.trade.run.trading = true;
    s.Send(0x0A03, PacketWriter().U32(kTradePartnerId).U8(kTradeStarts).Data());
    s.Note(std::string("# game: ") + kTradePartnerName + " takes the trade");
}

void AnswerTradeAddItem(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!Trading(road) || fields.size() != 4 || road.trade.run.locked) {
        return;
    }
    const uint8_t bag = fields[0], slot = fields[1], count = fields[2], tradeSlot = fields[3];
    const RoadItem* item = bag != 0 ? FindRoadItem(road, bag, slot) : nullptr;
    // The trade slot's range is tested before offers is indexed, and a used slot must be emptied
    // before it takes another item.
    if (item == nullptr || count == 0 || count > item->count ||
        tradeSlot >= road.trade.run.offers.size() || road.trade.run.offers[tradeSlot].used) {
        s.Note("# game: trade offer refused");
        return;
    }
    // The same bag slot may not be offered twice. From a stack of 5, two offers of 3 would each
    // pass SettleTrade's check, yet together ask for 6.
    for (const RoadTradeRun::Offer& offer : road.trade.run.offers) {
        if (offer.used && offer.bag == bag && offer.slot == slot) {
            s.Note("# game: trade offer refused");
            return;
        }
    }
    RoadTradeRun& trade = road.trade.run;
    // An offer is a note of place and count; the items stay in the bags until SettleTrade.
    trade.offers[tradeSlot] = {true, bag, slot, count};
    s.Send(0x0A06, PacketWriter().U8(bag).U8(slot).U8(count).U8(tradeSlot).Data());
    s.Note("# game: the player offers " + Count(count) + " " + item->name);
    // She offers once in each trade, after the player's first accepted item. Later items, or one
    // put back after a removal, do not bring a second offer.
    if (trade.partnerOffered) {
        return;
    }
    // Tamsin answers with her offer: the knife in her first trade slot, then her money.
    trade.partnerOffered = true;
    PacketWriter knife;
    knife.U8(0).U8(kTradeKnife.type).U8(kTradeKnife.typeId).U8(1).U16(kDurability);
    knife.U32(0).U32(0).U16(0).Zeros(20).Zeros(27).Zeros(24).Text(kTradeKnife.name, kNameBytes);
    // The knife and the money share one pause and are queued in this order.
    s.SendLater(kPartnerPause, 0x0A09, knife.Data());
    s.SendLater(kPartnerPause, 0x0A08,
                PacketWriter().U8(kSidePartner).U32(kTradePartnerMoney).Data());
    s.Note(std::string("# game: ") + kTradePartnerName + " offers " + kTradeKnife.name + " and " +
           Count(kTradePartnerMoney) + " money");
}

void AnswerTradeRemoveItem(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!Trading(road) || fields.size() != 1 || road.trade.run.locked ||
        fields[0] >= road.trade.run.offers.size() || !road.trade.run.offers[fields[0]].used) {
        return;
    }
    // Frees the trade slot and the bag slot for a new offer. The partner's offer stands, since
    // partnerOffered is left alone.
    road.trade.run.offers[fields[0]] = {};
    s.Send(0x0A07, PacketWriter().U8(kSideOwn).U8(fields[0]).Data());
}

void AnswerTradeMoney(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!Trading(road) || fields.size() != 4 || road.trade.run.locked) {
        return;
    }
    const uint32_t amount = U32At(fields, 0);
    if (amount > road.money) {
        s.Note("# game: trade money refused");
        return;
    }
    // Replaces the earlier sum: 300 followed by 100 offers 100, and 0 takes the money back. The
    // balance itself does not change until SettleTrade.
    road.trade.run.money = amount;
    s.Send(0x0A08, PacketWriter().U8(kSideOwn).U32(amount).Data());
    s.Note("# game: the player offers " + Count(amount) + " money");
}

void AnswerTradeLock(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    // Once the player has confirmed, the lock can no longer be changed; a withdrawal clears that
    // flag.
    if (!Trading(road) || fields.size() != 1 || road.trade.run.confirmed) {
        return;
    }
    RoadTradeRun& trade = road.trade.run;
    // Any value but 0 locks. While locked, items and money cannot be changed; sending 0 opens the
    // offer again.
    trade.locked = fields[0] != 0;
    s.Send(0x0A0A, PacketWriter().U8(kSideOwn).U8(trade.locked ? 1 : 0).Data());
    if (trade.locked && !trade.partnerLocked) {
        // Set at once though the client hears of it after the pause, so the server's state does
        // not wait for the packet. It stays set if the player unlocks, so her lock is sent once in
        // each trade.
        trade.partnerLocked = true;
        s.SendLater(kPartnerPause, 0x0A0A, PacketWriter().U8(kSidePartner).U8(1).Data());
        s.Note(std::string("# game: the player locks the offer, ") + kTradePartnerName +
               " locks hers");
    }
}

void AnswerTradeReady(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!Trading(road) || fields.size() != 1) {
        return;
    }
    RoadTradeRun& trade = road.trade.run;
    switch (fields[0]) {
        case kAccept:
            // Accepting before both sides have locked gets no answer, so goods cannot move while
            // an offer may still change.
            if (!trade.locked || !trade.partnerLocked) {
                return;
            }
            trade.confirmed = true;
            s.Send(0x0A05, PacketWriter().U8(kSideOwn).U8(0).Data());
            // Tamsin accepts as well; the goods change hands.
            s.Send(0x0A05, PacketWriter().U8(kSidePartner).U8(0).Data());
            SettleTrade(s, road);
            break;
        case kWithdraw:
            // The trade goes on and the locks stay; the last byte is 1 for a withdrawal and 0 for
            // an acceptance.
            trade.confirmed = false;
            s.Send(0x0A05, PacketWriter().U8(kSideOwn).U8(1).Data());
            break;
        case kCancel:
            s.Note("# game: the player cancels the trade");
            // No items or money need to be given back, since offers have not yet left the bags.
            EndTrade(s, trade, kTradeCancelled);
            break;
        default:
            break;
    }
}

void AnswerBankTake(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The entry, the banker's object id and NPC type id.
    WorldRoadState& road = s.Road();
    // Nine bytes: the entry, then the banker's object id at offset 1 and the type id behind it.
    if (!road.started || road.dead || fields.size() != 9 || U32At(fields, 1) != kBankerId) {
        return;
    }
    const uint8_t entry = fields[0];
    if (entry >= kBankEntries) {
        return;
    }
    // A reference, so resetting it below empties the entry in the bank itself.
    TradeKeptItem& kept = road.trade.bank[entry];
    const TradeItemRow* row = FindTradeItemRow(kept.type, kept.typeId);
    uint8_t bag = 0, slot = 0;
    // GiveItem comes last because it changes the bags: an empty entry or an unknown item has to
    // stop the condition before it. The row's null test also guards the dereference.
    if (kept.type == 0 || row == nullptr || !GiveItem(road, *row, kept.count, bag, slot)) {
        s.Send(0xB102, PacketWriter().U8(entry).U8(0).U8(0).U8(0).Data());
        s.Note("# game: bank take refused");
        return;
    }
    // The whole entry is taken at once; the count is copied since the next line clears it.
    const uint8_t count = kept.count;
    kept = {};
    s.Send(0xB102, PacketWriter().U8(entry).U8(bag).U8(slot).U8(count).Data());
    s.Note("# game: took " + Count(count) + " " + row->name + " from the bank into bag " +
           Count(bag) + ", slot " + Count(slot));
}

// The result says whether the request was a store move, not whether it worked: false when the size
// differs or neither side is the store, true for refusals as well, which leave a note and send no
// packet. One request covers a deposit, a move inside the store and a withdrawal, told apart by
// which side names kStoreBag.
bool AnswerStoreMove(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // From bag and slot, to bag and slot, the storekeeper's object id and NPC type id.
    if (fields.size() != 12 || (fields[0] != kStoreBag && fields[2] != kStoreBag)) {
        return false;
    }
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || U32At(fields, 4) != kStorekeeperId) {
        s.Note("# game: store move refused");
        return true;
    }
    const uint8_t fromBag = fields[0], fromSlot = fields[1], toBag = fields[2], toSlot = fields[3];
    auto& store = road.trade.store;
    // Limits where items may be put. Taking out is checked against kStoreEntries instead.
    const auto usable = [](uint8_t entry) { return entry < kStoreUsableEntries; };
    // At least one side is the store by now, so a source outside it makes the store the target.
    if (fromBag != kStoreBag) {
        // A deposit: an item of the bags into an empty entry.
        RoadItem* item = fromBag != 0 ? FindRoadItem(road, fromBag, fromSlot) : nullptr;
        if (item == nullptr || !usable(toSlot) || store[toSlot].type != 0) {
            s.Note("# game: store move refused");
            return true;
        }
        // The whole stack goes in. The item and its name are copied first, because RemoveRoadItem
        // ends the life of what the pointer refers to.
        const TradeKeptItem kept{item->type, item->typeId, item->count};
        const std::string name = item->name;
        store[toSlot] = kept;
        RemoveRoadItem(road, fromBag, fromSlot);
        SendStoreMove(s, road, fromBag, fromSlot, toBag, toSlot, kept);
        s.Note("# game: stored " + name + " in entry " + Count(toSlot));
        return true;
    }
    if (fromSlot >= kStoreEntries || store[fromSlot].type == 0) {
        s.Note("# game: store move refused");
        return true;
    }
    const TradeKeptItem kept = store[fromSlot];
    if (toBag == kStoreBag) {
        // Inside the store: onto an empty usable entry.
        if (!usable(toSlot) || store[toSlot].type != 0) {
            s.Note("# game: store move refused");
            return true;
        }
        store[toSlot] = kept;
        store[fromSlot] = {};
        SendStoreMove(s, road, fromBag, fromSlot, toBag, toSlot, kept);
        return true;
    }
    // A withdrawal into an empty slot of the bags, for the fee.
    const uint32_t fee = StoreFee(kept);
    const TradeItemRow* row = FindTradeItemRow(kept.type, kept.typeId);
    // The target must be a free slot of a bag other than 0. A fee equal to the balance is allowed
    // and leaves 0, and this test keeps the unsigned subtraction below from wrapping.
    if (toBag == 0 || toBag >= kRoadBags || toSlot >= kRoadBagSlots ||
        FindRoadItem(road, toBag, toSlot) != nullptr || fee > road.money || row == nullptr) {
        s.Note("# game: store move refused");
        return true;
    }
    const uint32_t before = road.money;
    road.money -= fee;
    // Placed directly instead of through GiveItem, because the player has chosen the slot.
    road.items.push_back(
        {toBag, toSlot, kept.type, kept.typeId, kept.count, row->name, kRoadNotWorn});
    store[fromSlot] = {};
    SendStoreMove(s, road, fromBag, fromSlot, toBag, toSlot, kept);
    s.Note("# game: took " + std::string(row->name) + " from store entry " + Count(fromSlot) +
           " into bag " + Count(toBag) + ", slot " + Count(toSlot) + " for a fee of " + Count(fee) +
           ", money " + Count(before) + " -> " + Count(road.money));
    return true;
}

void AnswerStallView(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 4 || U32At(fields, 0) != kStallKeeperId) {
        return;
    }
    // Distance on the ground from the player's place as the server knows it; exactly 11 is still
    // near enough.
    if (std::hypot(road.x - kStallKeeperX, road.z - kStallKeeperZ) > kStallReach) {
        s.Note("# game: stall view refused: too far");
        return;
    }
    // AnswerStallBuy requires this flag, so a purchase needs the stall to be opened for viewing
    // first.
    road.trade.viewingStall = true;
    s.Send(0x2309, PacketWriter().U8(0).U32(kStallKeeperId).Data());
    PacketWriter list;
    uint8_t shown = 0;
    for (size_t i = 0; i < std::size(kStallGoods); ++i) {
        // The number of goods stands before the records, so it is counted in a pass of its own.
        // Both loops skip goods with none left; if their tests differed, the client would read the
        // wrong number of records.
        shown += road.trade.stallLeft[i] != 0 ? 1 : 0;
    }
    list.U8(shown);
    for (size_t i = 0; i < std::size(kStallGoods); ++i) {
        const StallGoods& goods = kStallGoods[i];
        if (road.trade.stallLeft[i] == 0) {
            continue;
        }
        // Cell, price, type, type id, count, durability, two values, 22 bytes not used, the
        // dye, the lapis codes, the name.
        list.U8(goods.cell).U32(goods.price).U8(goods.item.type).U8(goods.item.typeId);
        list.U8(road.trade.stallLeft[i]).U16(kDurability).U32(0).U32(0).Zeros(22);
        list.Zeros(27).Zeros(24).Text(goods.item.name, kNameBytes);
    }
    s.Send(0x230B, list.Data());
    s.Note(std::string("# game: ") + kStallKeeperName + "'s stall shown with " + Count(shown) +
           " goods");
}

void AnswerStallViewClose(PracticeSession& s, const std::vector<uint8_t>&) {
    WorldRoadState& road = s.Road();
    // A close without an open view gets no answer. The request's fields are not looked at.
    if (!road.started || !road.trade.viewingStall) {
        return;
    }
    road.trade.viewingStall = false;
    s.Send(0x230A);
    s.Note(std::string("# game: ") + kStallKeeperName + "'s stall closed for viewing");
}

void AnswerStallBuy(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The cell and the count.
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || !road.trade.viewingStall || fields.size() != 2) {
        return;
    }
    const uint8_t cell = fields[0], count = fields[1];
    // The table's size stands for "not found", so the test below can tell a missing cell from
    // index 0. A cell number is the goods' own and need not equal its index in the table.
    size_t index = std::size(kStallGoods);
    for (size_t i = 0; i < std::size(kStallGoods); ++i) {
        index = kStallGoods[i].cell == cell ? i : index;
    }
    // This also covers goods sold out, as any count of 1 or more exceeds 0 left.
    if (index == std::size(kStallGoods) || count == 0 || count > road.trade.stallLeft[index]) {
        s.Send(0x230D, PacketWriter().U8(kStallSoldOut).Data());
        s.Note("# game: stall purchase refused: not there");
        return;
    }
    const StallGoods& goods = kStallGoods[index];
    const uint32_t cost = goods.price * count;
    if (cost > road.money) {
        s.Send(0x230D, PacketWriter().U8(kStallTooLittleMoney).Data());
        s.Note("# game: stall purchase refused: too little money");
        return;
    }
    uint8_t bag = 0, slot = 0;
    // The item is placed before money and stock change, so full bags leave both as they were. The
    // client gets the same result as for missing goods; the log note tells the two apart.
    if (!GiveItem(road, goods.item, count, bag, slot)) {
        s.Send(0x230D, PacketWriter().U8(kStallSoldOut).Data());
        s.Note("# game: stall purchase refused: no room");
        return;
    }
    const uint32_t before = road.money;
    road.money -= cost;
    // Lowered before the packet is built, which reports what is left: 5 in the cell and 2 bought
    // gives 3. At 0 the next view leaves the goods out.
    road.trade.stallLeft[index] = static_cast<uint8_t>(road.trade.stallLeft[index] - count);
    // Money, cell, count left, bag, slot, type, type id, count, durability, lapis codes, name.
    s.Send(0x230D, PacketWriter()
                       .U8(kStallBought)
                       .U32(road.money)
                       .U8(cell)
                       .U8(road.trade.stallLeft[index])
                       .U8(bag)
                       .U8(slot)
                       .U8(goods.item.type)
                       .U8(goods.item.typeId)
                       .U8(count)
                       .U16(kDurability)
                       .Zeros(24)
                       .Text(goods.item.name, kNameBytes)
                       .Data());
    s.Note("# game: bought " + Count(count) + " " + goods.item.name + " from " + kStallKeeperName +
           "'s stall into bag " + Count(bag) + ", slot " + Count(slot) + ", money " +
           Count(before) + " -> " + Count(road.money));
}

}  // namespace velmor::practice
