// The road's answers to the items the player uses from the bags.

#include <algorithm>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

// The item group of the healing draughts.
constexpr uint8_t kPotionType = 25;

}  // namespace

void AnswerItemUse(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The bag and the slot of the item.
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 2) {
        return;
    }
    if (AnswerCharItemUse(s, fields) || AnswerGiftBoxUse(s, fields)) {
        return;
    }
    const uint8_t bag = fields[0], slot = fields[1];
    RoadItem* item = FindRoadBagItem(road, bag, slot);
    if (item != nullptr && AnswerShopTokenUse(s, *item)) {
        return;
    }
    if (item == nullptr || item->type != kPotionType || item->count == 0) {
        s.Note("# game: item use refused");
        return;
    }
    const uint32_t hpBefore = road.hp;
    road.hp = std::min(kRoadPlayerMaxHp, road.hp + kRoadPotionHeal);
    const std::string name = item->name;
    const uint8_t type = item->type, typeId = item->typeId;
    const uint8_t left = --item->count;
    if (left == 0) {
        std::erase_if(road.items, [&](const RoadItem& i) { return &i == item; });
    }
    // The user, the slot, the item and the count left in the slot (0: used up).
    s.Send(0x050A, velmor::test::PacketWriter()
                       .U32(road.playerId)
                       .U8(bag)
                       .U8(slot)
                       .U8(type)
                       .U8(typeId)
                       .U8(left)
                       .Data());
    SendRoadPlayerPoints(s, road);
    s.Note("# game: used " + name + ", HP " + std::to_string(hpBefore) + " -> " +
           std::to_string(road.hp) + ", " + std::to_string(left) + " left");
}

}  // namespace velmor::practice
