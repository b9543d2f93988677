// The road's item services: the blacksmith's repair, the jeweller's compensation, the tailor's
// emblems, the gift box and the dyeing.

#include "tools/testserver/world_item_windows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

constexpr uint16_t kNpcsFacing = 0;
// The repairable item groups of the bags (the equipment is always repairable).
constexpr uint8_t kRepairable[][2] = {{1, 21}, {31, 36}, {45, 77}, {81, 92}};
// Groups an item of which keeps its options as they are.
constexpr uint8_t kNotCompensated[] = {22, 23, 24, 25, 27, 28, 29, 30, 39, 40, 95, 98, 100};
constexpr uint16_t kExpiryNotice = 885;
constexpr uint8_t kExpiryMinutes = 30;
// A dye record on the wire: three entries of (flag, value, value); the first entry's flag 1
// turns the dye on, its first value's top byte is the brightness, its second value's low byte
// the saturation and the two bytes above it the hue in degrees.
constexpr size_t kDyeBytes = 27;
constexpr uint16_t kDyeHues[5] = {0, 40, 120, 200, 280};
constexpr uint8_t kDyeSaturation = 50;
// The colour the dyeing applies of the five offered.
constexpr uint8_t kDyeChosen = 2;

void DyeRecord(PacketWriter& w, uint16_t hue) {
    w.U8(1).U32(0).U32(kDyeSaturation | static_cast<uint32_t>(hue) << 8);
    w.Zeros(kDyeBytes - 9);
}

bool ForNpc(const std::vector<uint8_t>& fields, size_t at, uint32_t npc) {
    return U32At(fields, at) == npc;
}

RoadItem* ItemIn(WorldRoadState& road, uint8_t bag, uint8_t slot) {
    const bool place = bag < kRoadBags && slot < (bag == 0 ? kRoadEquipmentCells : kRoadBagSlots);
    return place ? FindRoadItem(road, bag, slot) : nullptr;
}

bool Repairable(uint8_t bag, uint8_t type) {
    return bag == 0 ||
           std::any_of(std::begin(kRepairable), std::end(kRepairable),
                       [type](const uint8_t* r) { return type >= r[0] && type <= r[1]; });
}

void SendNpc(PracticeSession& s, uint32_t id, uint8_t kind, uint16_t type, float x, float z) {
    SendRoadNpc(s, id, kind, type, x, z, kNpcsFacing);
}

}  // namespace

uint16_t RoadMaxDurability(uint8_t type, uint8_t typeId) {
    return type == kRoadBladeType && typeId == kRoadBladeTypeId ? kRoadBladeMaxDurability : 0;
}

uint32_t RoadRepairPrice(uint16_t maximum, uint16_t durability, uint32_t price) {
    if (durability >= maximum) {
        return 0;
    }
    const double perPoint = static_cast<float>(price / 30.0);
    const auto cost = static_cast<uint32_t>(perPoint * (maximum - durability) / 400.0);
    return std::max<uint32_t>(cost, 1);
}

uint32_t RoadPackedDate(int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<uint32_t>(local.tm_year + 1900 - 2000) << 26 |
           static_cast<uint32_t>(local.tm_mon + 1) << 22 |
           static_cast<uint32_t>(local.tm_mday) << 17 | static_cast<uint32_t>(local.tm_hour) << 12 |
           static_cast<uint32_t>(local.tm_min) << 6 | static_cast<uint32_t>(local.tm_sec);
}

void SendRoadItemNpcs(PracticeSession& s) {
    constexpr float kX = kRoadItemNpcsX, kZ = kRoadItemNpcsZ;
    SendNpc(s, kRoadBlacksmithId, kRoadBlacksmithKind, kRoadBlacksmithType, kX, kZ);
    SendNpc(s, kRoadJewellerId, kRoadJewellerKind, kRoadJewellerType, kX + kRoadItemNpcsStep,
            kZ + kRoadItemNpcsBack);
    SendNpc(s, kRoadTailorId, kRoadTailorKind, kRoadTailorType, kX - kRoadItemNpcsStep,
            kZ + kRoadItemNpcsBack);
}

bool AnswerGiftBoxUse(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 2) {
        return false;
    }
    const uint8_t bag = fields[0], slot = fields[1];
    RoadItem* box = bag >= 1 ? ItemIn(road, bag, slot) : nullptr;
    if (box == nullptr || box->type != kRoadGiftBoxType || box->typeId != kRoadGiftBoxTypeId) {
        return false;
    }
    // The box goes (0x050A, nothing left in its slot) and its lantern takes its place.
    std::erase_if(road.items, [&](const RoadItem& i) { return &i == box; });
    s.Send(0x050A, PacketWriter()
                       .U32(road.playerId)
                       .U8(bag)
                       .U8(slot)
                       .U8(kRoadGiftBoxType)
                       .U8(kRoadGiftBoxTypeId)
                       .U8(0)
                       .Data());
    uint8_t toBag = 0, toSlot = 0;
    if (!FirstFreeRoadSlot(road, toBag, toSlot)) {
        s.Note("# game: the gift box's lantern found no room");
        return true;
    }
    road.items.push_back(
        {toBag, toSlot, kRoadLanternType, kRoadLanternTypeId, 1, "Festival Lantern", kRoadNotWorn});
    // The reveal: the pool's other prizes, how many, the item given.
    PacketWriter reveal;
    reveal.U32(0);
    for (size_t i = 0; i < 5; ++i) {
        reveal.U8(i < std::size(kRoadGiftPoolTypes) ? kRoadGiftPoolTypes[i] : 0);
    }
    for (size_t i = 0; i < 5; ++i) {
        reveal.U8(i < std::size(kRoadGiftPoolTypeIds) ? kRoadGiftPoolTypeIds[i] : 0);
    }
    reveal.U8(static_cast<uint8_t>(std::size(kRoadGiftPoolTypes)))
        .U8(kRoadLanternType)
        .U8(kRoadLanternTypeId);
    s.Send(0x0565, reveal.Data());
    // The item obtained: bag, slot, type, type id, count, durability, amount, six lapis codes,
    // item byte, value, five values, dye, name.
    s.Send(0x0205, PacketWriter()
                       .U8(toBag)
                       .U8(toSlot)
                       .U8(kRoadLanternType)
                       .U8(kRoadLanternTypeId)
                       .U8(1)
                       .U16(0)
                       .U32(0)
                       .Zeros(24)
                       .U8(0)
                       .U16(0)
                       .Zeros(20)
                       .Zeros(kDyeBytes)
                       .Text("Festival Lantern", 21)
                       .Data());
    // Its expiry date with the two values that travel with it, then the notice of the half hour
    // it has left (the server warns at 30 minutes left, as it is now).
    const uint32_t expiry =
        RoadPackedDate(static_cast<int64_t>(std::time(nullptr)) + kRoadLanternSeconds);
    s.Send(0x022E, PacketWriter().U8(toBag).U8(toSlot).U32(expiry).U32(0).U32(0).Data());
    s.Send(0x022F, PacketWriter()
                       .U8(kRoadLanternType)
                       .U8(kRoadLanternTypeId)
                       .U8(kExpiryMinutes)
                       .U16(kExpiryNotice)
                       .Data());
    s.Note("# game: opened the gift box: Festival Lantern into bag " + std::to_string(toBag) +
           ", slot " + std::to_string(toSlot) + ", 30 minutes left");
    return true;
}

void AnswerRepair(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // Bag, slot, the NPC's object id and its type id.
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 10 ||
        !ForNpc(fields, 2, kRoadBlacksmithId)) {
        return;
    }
    const uint8_t bag = fields[0], slot = fields[1];
    RoadItem* item = ItemIn(road, bag, slot);
    const uint16_t maximum = item != nullptr ? RoadMaxDurability(item->type, item->typeId) : 0;
    if (item == nullptr || !Repairable(bag, item->type) || item->durability >= maximum) {
        s.Note("# game: repair refused: nothing to repair there");
        return;
    }
    const uint32_t price = RoadRepairPrice(maximum, item->durability, kRoadBladePrice);
    if (price > road.money) {
        s.Note("# game: repair refused: too little money");
        return;
    }
    const uint16_t before = item->durability;
    const uint32_t moneyBefore = road.money;
    item->durability = maximum;
    road.money -= price;
    s.Send(0x0554, PacketWriter().U8(bag).U8(slot).U32(road.money).Data());
    s.Note("# game: repaired " + std::string(item->name) + " " + std::to_string(before) + " -> " +
           std::to_string(maximum) + ", money " + std::to_string(moneyBefore) + " -> " +
           std::to_string(road.money));
}

void AnswerCompensation(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 2) {
        return;
    }
    const uint8_t bag = fields[0], slot = fields[1];
    RoadItem* item = ItemIn(road, bag, slot);
    if (item == nullptr || std::find(std::begin(kNotCompensated), std::end(kNotCompensated),
                                     item->type) != std::end(kNotCompensated)) {
        s.Send(0x0808, PacketWriter().U8(1).Data());
        s.Note("# game: compensation refused");
        return;
    }
    // The next options in turn (the first when the item has others).
    const char* next = kRoadCompensatedOptions[0];
    for (size_t i = 0; i < std::size(kRoadCompensatedOptions); ++i) {
        if (std::strcmp(item->options, kRoadCompensatedOptions[i]) == 0) {
            next = kRoadCompensatedOptions[(i + 1) % std::size(kRoadCompensatedOptions)];
        }
    }
    item->options = next;
    s.Send(0x0808, PacketWriter().U8(0).U8(bag).U8(slot).Text(next, 21).Data());
    s.Note("# game: compensated " + std::string(item->name) + ": " + next);
}

void AnswerEmblemSet(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // Bag, slot, the three layers' ids and colours.
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 26) {
        return;
    }
    const uint8_t bag = fields[0], slot = fields[1];
    RoadItem* cloak = ItemIn(road, bag, slot);
    const bool ok = cloak != nullptr && cloak->type == kRoadCloakType &&
                    road.money >= kRoadEmblemPrice;
    if (ok) {
        // The cloak keeps its emblem: the three layers' ids, then their colours.
        road.money -= kRoadEmblemPrice;
        for (size_t i = 0; i < cloak->lapis.size(); ++i) {
            cloak->lapis[i] = U32At(fields, 2 + 4 * i);
        }
    }
    // Success, bag, slot; the three layers as (id, colour) pairs; the money.
    PacketWriter w;
    w.U8(ok ? 1 : 0).U8(bag).U8(slot);
    for (size_t layer = 0; layer < 3; ++layer) {
        w.U64(U32At(fields, 2 + 4 * layer) | static_cast<uint64_t>(U32At(fields, 14 + 4 * layer))
                                                 << 32);
    }
    w.U32(road.money);
    s.Send(0x0803, w.Data());
    if (!ok) {
        s.Note("# game: emblem refused");
        return;
    }
    s.Note("# game: emblem set on " + std::string(cloak->name) + ": layers " +
           std::to_string(cloak->lapis[0]) + " " + std::to_string(cloak->lapis[1]) + " " +
           std::to_string(cloak->lapis[2]) + ", colours " + std::to_string(cloak->lapis[3]) +
           " " + std::to_string(cloak->lapis[4]) + " " + std::to_string(cloak->lapis[5]) +
           ", money " + std::to_string(road.money + kRoadEmblemPrice) + " -> " +
           std::to_string(road.money));
}

void AnswerEmblemRemove(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 2) {
        return;
    }
    RoadItem* cloak = ItemIn(road, fields[0], fields[1]);
    if (cloak == nullptr || cloak->type != kRoadCloakType) {
        s.Note("# game: emblem removal refused");
        return;
    }
    cloak->lapis = {};
    s.Send(0x0804, PacketWriter().U8(fields[0]).U8(fields[1]).Data());
    s.Note("# game: emblem removed");
}

void AnswerDyeCheck(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The dye's bag and slot, the item's bag and slot.
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 4) {
        return;
    }
    const RoadItem* dye = ItemIn(road, fields[0], fields[1]);
    const RoadItem* item = ItemIn(road, fields[2], fields[3]);
    const bool ok = dye != nullptr && dye->type == kRoadDyeType && dye->typeId == kRoadDyeTypeId &&
                    item != nullptr && item->type >= 16 && item->type <= 24;
    // The answer's one byte (the client's decoder reads one): non-zero lets the client check
    // the item itself, 0 refuses it.
    s.Send(0x055D, PacketWriter().U8(ok ? 1 : 0).Data());
    s.Note(ok ? "# game: dye may colour " + std::string(item->name) : "# game: dye refused");
}

void AnswerDyeRoll(PracticeSession& s, const std::vector<uint8_t>&) {
    if (!s.Road().started) {
        return;
    }
    PacketWriter w;
    for (const uint16_t hue : kDyeHues) {
        DyeRecord(w, hue);
    }
    s.Send(0x055C, w.Data());
    s.Note("# game: five colours offered");
}

void AnswerDyeApply(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 4) {
        return;
    }
    RoadItem* dye = ItemIn(road, fields[0], fields[1]);
    const RoadItem* item = ItemIn(road, fields[2], fields[3]);
    if (dye == nullptr || dye->type != kRoadDyeType || dye->typeId != kRoadDyeTypeId ||
        dye->count == 0 || item == nullptr) {
        s.Note("# game: dyeing refused");
        return;
    }
    const std::string name = item->name;
    PacketWriter w;
    w.U8(kDyeChosen);
    DyeRecord(w, kDyeHues[kDyeChosen]);
    s.Send(0x055B, w.Data());
    // One dye used up.
    const uint8_t bag = dye->bag, slot = dye->slot;
    const uint8_t left = --dye->count;
    if (left == 0) {
        std::erase_if(road.items, [&](const RoadItem& i) { return &i == dye; });
    }
    s.Send(0x0206,
           PacketWriter().U8(bag).U8(slot).U8(kRoadDyeType).U8(kRoadDyeTypeId).U8(left).Data());
    s.Note("# game: dyed " + name + " with colour " + std::to_string(kDyeChosen) + ", " +
           std::to_string(left) + " dye left");
}

}  // namespace velmor::practice
