// The road's point shop: the token that opens it, a purchase into the store, a take-out.

#include "tools/testserver/world_pointshop.h"

#include <algorithm>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_char.h"
#include "tools/testserver/world_road.h"
#include "tools/testserver/world_trade.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// Runs a shop on two shared pieces of road state, the point balance and the store. Using the token
// shows the balance, a purchase turns points into a store record, and a take-out moves that record
// into the bags; a present costs points but leaves the store alone. Refusals come before any
// change, so they cost nothing. The client names a store record by its index, so records are
// blanked (type 0) and reused rather than erased, which keeps the other indexes valid.
constexpr size_t kCodeBytes = 21;
// The index travels as one byte, so the store must not grow beyond 256 records.
constexpr size_t kStoreRecords = 240;
// Results of a purchase: 0 done; refusals as the client reads them.
constexpr uint8_t kBought = 0;
constexpr uint8_t kStoreFull = 1;
constexpr uint8_t kTooFewPoints = 2;
constexpr uint8_t kNoSuchGoods = 3;
// Results of a present: 0 sent; refusals as the client reads them.
constexpr uint8_t kGiftSent = 0;
// These codes are apart from those of a purchase: 3 means unknown goods there, but an unknown name
// here.
constexpr uint8_t kGiftNoSuchGoods = 1;
constexpr uint8_t kGiftNoSuchName = 3;
constexpr uint8_t kGiftTooFewPoints = 10;
// The characters of the practice world besides the player, who may receive presents.
constexpr const char* kGiftReceivers[] = {kRoadNeighbourName, kCharPartnerName, kStallKeeperName};

// A zero-ended text of a request's fixed field.
std::string FieldText(const std::vector<uint8_t>& fields, size_t at, size_t bytes) {
    // The caller must have checked that the field lies within the request. Without a zero in it,
    // the whole field is the text, so nothing past its end is read.
    const auto begin = fields.begin() + static_cast<std::ptrdiff_t>(at);
    const auto end = begin + static_cast<std::ptrdiff_t>(bytes);
    return std::string(begin, std::find(begin, end, uint8_t{0}));
}

// The code must match exactly, upper and lower case included. Null when the table has no such
// goods.
const RoadPointGoods* FindGoods(const std::string& code) {
    for (const RoadPointGoods& goods : kRoadPointGoods) {
        if (code == goods.code) {
            return &goods;
        }
    }
    return nullptr;
}

}  // namespace

// False means the item is not the token, and nothing was sent. The token is only looked at here,
// not used up.
bool AnswerShopTokenUse(PracticeSession& s, const RoadItem& item) {
    if (item.type != kRoadShopTokenType || item.typeId != kRoadShopTokenTypeId) {
        return false;
    }
    const RoadPointShopState& shop = s.Road().pointShop;
    // The points and an empty purchase log, then the shop opens.
    s.Send(0x2601, PacketWriter().U32(shop.points).U8(0).Data());
    s.Send(0x2612, PacketWriter().U8(0).Data());
    s.Note("# game: point shop opened with " + std::to_string(shop.points) + " points");
    return true;
}

void AnswerPointShopBuy(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != kCodeBytes) {
        return;
    }
    const std::string code = FieldText(fields, 0, kCodeBytes);
    const RoadPointGoods* goods = FindGoods(code);
    RoadPointShopState& shop = road.pointShop;
    const auto refuse = [&](uint8_t result, const std::string& why) {
        s.Send(0x2602, PacketWriter().U8(result).Data());
        s.Note("# game: point shop purchase refused: " + why);
    };
    if (goods == nullptr) {
        return refuse(kNoSuchGoods, "no goods \"" + code + "\"");
    }
    // A price equal to the balance passes and leaves 0 points. The test also keeps the subtraction
    // below from going under zero.
    if (goods->price > shop.points) {
        return refuse(kTooFewPoints, "too few points");
    }
    // The first blanked record is filled before the store grows. With three records and number 1
    // taken out, the next purchase lands in 1; with none blank it becomes number 3. Only a store
    // of 240 records without a blank one is full.
    auto empty = std::find_if(shop.store.begin(), shop.store.end(),
                              [](const RoadStoreRecord& r) { return r.type == 0; });
    if (empty == shop.store.end() && shop.store.size() >= kStoreRecords) {
        return refuse(kStoreFull, "the store is full");
    }
    if (empty == shop.store.end()) {
        // The insert may move the whole store, so the iterator is taken anew from its result.
        empty = shop.store.insert(shop.store.end(), RoadStoreRecord{});
    }
    *empty = {goods->type, goods->typeId, goods->count};
    const auto index = static_cast<uint8_t>(empty - shop.store.begin());
    shop.points -= goods->price;
    // The balance, the product code, the purchase's two values, no delivery into the bags; the
    // goods wait in the store.
    s.Send(0x2602, PacketWriter()
                       .U8(kBought)
                       .U32(shop.points)
                       .Text(code, kCodeBytes)
                       .U32(goods->price)
                       .U32(0)
                       .U8(0)
                       .Data());
    // The purchase answer does not say where the goods lie; this packet gives the record's index,
    // which a later take-out must send back.
    s.Send(
        0x2606,
        PacketWriter().U8(1).U8(index).U8(goods->type).U8(goods->typeId).U8(goods->count).Data());
    s.Note("# game: point shop sold " + code + " for " + std::to_string(goods->price) +
           " points into store record " + std::to_string(index) + ", " +
           std::to_string(shop.points) + " points left");
}

void AnswerPointShopGift(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The product code and the receiver's name, 21 bytes each.
    WorldRoadState& road = s.Road();
    // Two fields of 21 bytes make 42; any other length is dropped without an answer.
    if (!road.started || fields.size() != 2 * kCodeBytes) {
        return;
    }
    const std::string code = FieldText(fields, 0, kCodeBytes);
    const std::string name = FieldText(fields, kCodeBytes, kCodeBytes);
    const RoadPointGoods* goods = FindGoods(code);
    RoadPointShopState& shop = road.pointShop;
    const auto refuse = [&](uint8_t result, const std::string& why) {
        s.Send(0x2603, PacketWriter().U8(result).Data());
        s.Note("# game: point shop present refused: " + why);
    };
    if (goods == nullptr) {
        return refuse(kGiftNoSuchGoods, "no goods \"" + code + "\"");
    }
    // The name is tested before the points, so an unknown receiver gets result 3 even when the
    // balance is too low as well. Names must match in full.
    if (std::none_of(std::begin(kGiftReceivers), std::end(kGiftReceivers),
                     [&](const char* receiver) { return name == receiver; })) {
        return refuse(kGiftNoSuchName, "nobody called \"" + name + "\"");
    }
    if (goods->price > shop.points) {
        return refuse(kGiftTooFewPoints, "too few points");
    }
    // The price is taken before the answer is built, so the packet and the note both carry the new
    // balance.
    shop.points -= goods->price;
    s.Send(0x2603, PacketWriter()
                       .U8(kGiftSent)
                       .Text(name, kCodeBytes)
                       .U32(shop.points)
                       .Text(code, kCodeBytes)
                       .U32(goods->price)
                       .U32(0)
                       .Data());
    s.Note("# game: point shop sent " + code + " to " + name + " for " +
           std::to_string(goods->price) + " points, " + std::to_string(shop.points) +
           " points left");
}

void AnswerPointShopTake(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 1) {
        return;
    }
    const uint8_t index = fields[0];
    RoadPointShopState& shop = road.pointShop;
    uint8_t bag = 0, slot = 0;
    // The order matters: the index comes from the client and must be within the store before the
    // record is read, and a slot is searched only for a record that holds goods.
    if (index >= shop.store.size() || shop.store[index].type == 0 ||
        !FirstFreeRoadSlot(road, bag, slot)) {
        // Bag 0: nothing taken out.
        s.Send(0x2607, PacketWriter().U8(index).U8(0).U8(0).Data());
        s.Note("# game: point shop take-out refused");
        return;
    }
    RoadStoreRecord& record = shop.store[index];
    const RoadPointGoods* goods = nullptr;
    // A store record keeps type, id and count but no name, so the name is looked up again in the
    // goods table. Should two rows share type and id, the last one gives the name; without a match
    // it stays empty.
    for (const RoadPointGoods& g : kRoadPointGoods) {
        if (g.type == record.type && g.typeId == record.typeId) {
            goods = &g;
        }
    }
    road.items.push_back({bag, slot, record.type, record.typeId, record.count,
                          goods != nullptr ? goods->name : "", kRoadNotWorn});
    s.Send(0x2607, PacketWriter().U8(index).U8(bag).U8(slot).U32(0).U32(0).U32(0).Data());
    s.Note("# game: point shop store record " + std::to_string(index) + " taken into bag " +
           std::to_string(bag) + ", slot " + std::to_string(slot));
    // Blanked only after the item was built from it, since record refers to the store itself. A
    // repeated take-out of this index is now refused, and the next purchase may fill it.
    record = RoadStoreRecord{};
}

}  // namespace velmor::practice
