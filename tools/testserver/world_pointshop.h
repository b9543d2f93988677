#pragma once
// The road's point shop: the shop token of the bags opens it (the server answers its use with the
// account's points and the shop), goods bought with points wait in the point shop's store, and a
// record taken out of the store lands in the bags' first free slot; goods sent as a present go to
// another character of the world.

#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;
struct RoadItem;

// The shop token: an item of the demo's item table that the player carries in its third bag.
inline constexpr uint8_t kRoadShopTokenType = 25;
inline constexpr uint8_t kRoadShopTokenTypeId = 221;
// The account's points at the world entry.
inline constexpr uint32_t kRoadPoints = 1000;

// The goods of the point shop, as the demo's goods table lists them: the product code, the price
// in points and the item (type, type id, count).
struct RoadPointGoods {
    const char* code;
    uint32_t price;
    uint8_t type;
    uint8_t typeId;
    uint8_t count;
    const char* name;
};
inline constexpr RoadPointGoods kRoadPointGoods[] = {
    {"DEMO_CAKES", 40, 25, 220, 5, "Honey Cake"},
    {"DEMO_CLOAK", 120, 24, 220, 1, "Dusk Cloak"},
    {"DEMO_VEST", 90, 17, 220, 1, "Ranger Vest"},
};

// One record of the point shop's store: the item and its count (type 0: empty).
struct RoadStoreRecord {
    uint8_t type = 0;
    uint8_t typeId = 0;
    uint8_t count = 0;
};
struct RoadPointShopState {
    uint32_t points = kRoadPoints;
    std::vector<RoadStoreRecord> store;
};

// The shop token used (0x050A): the points and the purchase log (0x2601), then the shop (0x2612).
// False when the item is no shop token (the use is someone else's to answer).
bool AnswerShopTokenUse(PracticeSession& session, const RoadItem& item);

// Answers, each to its request's fields.
// 0x2602: goods bought for points: the purchase (0x2602, nothing into the bags) and the goods
// into the store's first empty record (0x2606). Refused with its result for unknown goods (3),
// too few points (2) or a full store (1).
void AnswerPointShopBuy(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x2603: goods sent as a present to another character by name: the points are taken and the
// goods go to that character's own store (0x2603 with the name, the balance, the product code and
// the price). Refused with its result for unknown goods (1), a name no other character of the
// world bears (3) or too few points (10).
void AnswerPointShopGift(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x2607: a store record taken out into the bags' first free slot.
void AnswerPointShopTake(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
