// The road's merchant: where it stands and what it answers to a purchase.

#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// The merchant faces the road (west).
constexpr uint8_t kMerchantKind = 1;
constexpr float kMerchantX = kRoadMerchantX;
constexpr float kMerchantZ = kRoadMerchantZ;
constexpr uint16_t kMerchantFacing = 90;
// Results of the purchase answer.
constexpr uint8_t kBought = 0;
constexpr uint8_t kTooLittleMoney = 1;
constexpr uint8_t kNoRoom = 2;

// Where `count` of the goods go: onto a stack of the same item with room for them, else into
// the first free slot of the bags (bag 1 first); false when there is no such place.
bool PlaceFor(WorldRoadState& road, const RoadGoods& goods, uint8_t count, uint8_t& bag,
              uint8_t& slot) {
    for (const RoadItem& item : road.items) {
        if (item.bag != 0 && item.type == goods.type && item.typeId == goods.typeId &&
            item.count + count <= goods.stack) {
            bag = item.bag;
            slot = item.slot;
            return true;
        }
    }
    return FirstFreeRoadSlot(road, bag, slot);
}

void SendRefusal(PracticeSession& s, const WorldRoadState& road, uint8_t result,
                 const std::string& why) {
    s.Send(0x0702, PacketWriter().U8(result).Zeros(5).U32(road.money).Data());
    s.Note("# game: purchase refused: " + why);
}

}  // namespace

void SendRoadMerchant(PracticeSession& s) {
    SendRoadNpc(s, kRoadMerchantId, kMerchantKind, kRoadMerchantType, kMerchantX, kMerchantZ,
                kMerchantFacing);
}

void AnswerShopBuy(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The merchant's object id, the goods index, the count and the merchant's NPC type id.
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 10) {
        return;
    }
    const uint32_t merchant = U32At(fields, 0);
    const uint8_t index = fields[4], count = fields[5];
    if (merchant != kRoadMerchantId || index >= std::size(kRoadShopGoods) || count == 0) {
        return;
    }
    const RoadGoods& goods = kRoadShopGoods[index];
    if (count > goods.stack) {
        return;
    }
    const uint32_t cost = goods.price * count;
    if (cost > road.money) {
        SendRefusal(s, road, kTooLittleMoney, "too little money");
        return;
    }
    uint8_t bag = 0, slot = 0;
    if (!PlaceFor(road, goods, count, bag, slot)) {
        SendRefusal(s, road, kNoRoom, "no room");
        return;
    }
    RoadItem* item = FindRoadItem(road, bag, slot);
    if (item == nullptr) {
        road.items.push_back({bag, slot, goods.type, goods.typeId, 0, goods.name, goods.wornIn});
        item = &road.items.back();
    }
    item->count = static_cast<uint8_t>(item->count + count);
    const uint32_t moneyBefore = road.money;
    road.money -= cost;
    // The result, the slot and what it holds now, the money left.
    s.Send(0x0702, PacketWriter()
                       .U8(kBought)
                       .U8(bag)
                       .U8(slot)
                       .U8(goods.type)
                       .U8(goods.typeId)
                       .U8(item->count)
                       .U32(road.money)
                       .Data());
    s.Note("# game: bought " + std::to_string(count) + " " + goods.name + " into bag " +
           std::to_string(bag) + ", slot " + std::to_string(slot) + ", money " +
           std::to_string(moneyBefore) + " -> " + std::to_string(road.money));
}

}  // namespace velmor::practice
