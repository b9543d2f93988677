#include "tools/testserver/world_itemwork.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// An option text is 20 characters; its last two hold the enchant level (50 reads as none).
constexpr size_t kOptionLength = 20;
constexpr int kEnchantAt = 18;
constexpr int kMaxEnchant = 20;
// The entry lists of the rates request: ten places.
constexpr size_t kRatePlaces = 10;
// Results of the mix answers.
constexpr uint8_t kMixed = 0;
constexpr uint8_t kNotMixed = 1;
// The upgrade answer's result: not 0 is a success; its show flag lets the window show it.
constexpr uint8_t kUpgraded = 1;
constexpr uint8_t kShowResult = 1;

bool InBags(uint8_t bag, uint8_t slot) {
    return bag >= 1 && bag < kRoadBags && slot < kRoadBagSlots;
}

bool Is(const RoadItem* item, uint8_t type, uint8_t typeId) {
    return item != nullptr && item->type == type && item->typeId == typeId && item->count > 0;
}

int EnchantLevel(const RoadItem& item) {
    const std::string text(item.option.data());
    if (text.size() != kOptionLength) {
        return 0;
    }
    const char high = text[kEnchantAt], low = text[kEnchantAt + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9') {
        return 0;
    }
    const int level = (high - '0') * 10 + (low - '0');
    return level == 50 ? 0 : level > 50 ? level - 50 : level;
}

void SetEnchantLevel(RoadItem& item, int level) {
    std::string text(item.option.data());
    if (text.size() != kOptionLength) {
        text.assign(kOptionLength, '0');
    }
    text[kEnchantAt] = static_cast<char>('0' + level / 10);
    text[kEnchantAt + 1] = static_cast<char>('0' + level % 10);
    std::copy(text.begin(), text.end(), item.option.begin());
    item.option[kOptionLength] = '\0';
}

// Takes `count` from the item; a slot used up is emptied. Returns what is left.
uint8_t TakeFrom(WorldRoadState& road, RoadItem*& item, uint8_t count) {
    item->count = static_cast<uint8_t>(item->count > count ? item->count - count : 0);
    const uint8_t left = item->count;
    if (left == 0) {
        const RoadItem* gone = item;
        std::erase_if(road.items, [&](const RoadItem& i) { return &i == gone; });
        item = nullptr;
    }
    return left;
}

// How many of an item the bags hold in all their stacks.
int HeldInBags(const WorldRoadState& road, uint8_t type, uint8_t typeId) {
    int held = 0;
    for (const RoadItem& item : road.items) {
        held += InBags(item.bag, item.slot) && Is(&item, type, typeId) ? item.count : 0;
    }
    return held;
}

// Takes `count` of an item from its stacks in the bags' order (the caller has counted them),
// telling the client of each slot changed.
void TakeFromBags(PracticeSession& s, WorldRoadState& road, uint8_t type, uint8_t typeId,
                  uint8_t count) {
    while (count > 0) {
        RoadItem* stack = nullptr;
        for (RoadItem& item : road.items) {
            if (InBags(item.bag, item.slot) && Is(&item, type, typeId)) {
                stack = &item;
                break;
            }
        }
        if (stack == nullptr) {
            return;
        }
        const uint8_t take = std::min(count, stack->count);
        const uint8_t bag = stack->bag, slot = stack->slot;
        TakeFrom(road, stack, take);
        SendRoadSlot(s, bag, slot, stack);
        count = static_cast<uint8_t>(count - take);
    }
}

// A made item into the place: the mix answers' item record (bag, slot, type, type id,
// durability, six lapis codes, count, option text, item byte) after the result.
void SendMixed(PracticeSession& s, uint16_t opcode, const RoadItem& item) {
    PacketWriter w;
    w.U8(kMixed).U8(item.bag).U8(item.slot).U8(item.type).U8(item.typeId).U16(100);
    for (uint32_t code : item.lapis) {
        w.U32(code);
    }
    w.U8(item.count).Text(item.option.data(), 21).U8(0);
    s.Send(opcode, w.Data());
}

// The lapis code of a lapis item: its type id (the first lapis type).
uint32_t LapisCode(const RoadItem& lapis) {
    return lapis.typeId;
}

// The rate (a double's bits) and fee of a preview answer, after a byte the client passes by.
void SendPreview(PracticeSession& s, uint16_t opcode, uint32_t fee) {
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof kWorkLapisRate);
    std::memcpy(&bits, &kWorkLapisRate, sizeof bits);
    s.Send(opcode, PacketWriter().U8(0).U64(bits).U32(fee).Data());
}

RoadItem& Make(WorldRoadState& road, uint8_t bag, uint8_t slot, uint8_t type, uint8_t typeId,
               uint8_t count, const char* name) {
    road.items.push_back({bag, slot, type, typeId, count, name, kRoadNotWorn});
    return road.items.back();
}

}  // namespace

void SendWorkMixer(PracticeSession& s) {
    for (const auto& [id, type, x, z] :
         {std::tuple{kWorkMixerId, kWorkMixerType, kWorkMixerX, kWorkMixerZ},
          std::tuple{kWorkLapisMixerId, kWorkLapisMixerType, kWorkLapisMixerX, kWorkLapisMixerZ}}) {
        SendRoadNpc(s, id, kWorkMixerKind, type, x, z, kWorkMixerFacing);
    }
}

void AnswerUpgradeRates(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The target's bag and slot, then ten bags and ten slots of the listed lapisians (0: none).
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 2 + 2 * kRatePlaces) {
        return;
    }
    PacketWriter places, rates, fees;
    std::vector<uint8_t> slots;
    for (size_t i = 0; i < kRatePlaces; ++i) {
        const uint8_t bag = fields[2 + i], slot = fields[2 + kRatePlaces + i];
        const bool lapisian = Is(FindRoadBagItem(road, bag, slot), kWorkLapisianType, kWorkLapisianTypeId);
        places.U8(lapisian ? bag : 255);
        slots.push_back(lapisian ? slot : 255);
        rates.U32(lapisian ? kWorkUpgradeRate : 0);
        fees.U32(lapisian ? kWorkUpgradeFee : 0);
    }
    places.Bytes(slots).Bytes(rates.Data()).Bytes(fees.Data()).U32(0);
    s.Send(0x0816, places.Data());
}

void AnswerUpgrade(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // Lapisian bag and slot, item bag and slot, the low-rate flag, the NPC's object and type ids,
    // the repetition flag.
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 14) {
        return;
    }
    RoadItem* stone = FindRoadBagItem(road, fields[0], fields[1]);
    RoadItem* item = FindRoadBagItem(road, fields[2], fields[3]);
    if (!Is(stone, kWorkLapisianType, kWorkLapisianTypeId) || item == nullptr ||
        item->type != kWorkBladeType || item->typeId != kWorkBladeTypeId ||
        EnchantLevel(*item) >= kMaxEnchant || road.money < kWorkUpgradeFee) {
        s.Note("# game: upgrade refused");
        return;
    }
    const int level = EnchantLevel(*item) + 1;
    SetEnchantLevel(*item, level);
    road.money -= kWorkUpgradeFee;
    const uint8_t left = TakeFrom(road, stone, 1);
    PacketWriter w;
    w.U8(kUpgraded).U8(fields[0]).U8(fields[1]).U8(left).U8(item->bag).U8(item->slot);
    w.U32(road.money).U8(kShowResult).U8(0).Text(item->option.data(), 21);
    s.Send(0x0805, w.Data());
    s.Note("# game: upgraded " + std::string(item->name) + " to level " + std::to_string(level) +
           ", " + std::to_string(left) + " lapisians left, money " + std::to_string(road.money));
}

void AnswerItemMix(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The three bags, the three slots, the NPC's object id and type id.
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 14) {
        return;
    }
    RoadItem* inputs[3] = {};
    for (int i = 0; i < 3; ++i) {
        inputs[i] = FindRoadBagItem(road, fields[i], fields[3 + i]);
        for (int j = 0; j < i; ++j) {
            if (inputs[j] == inputs[i]) {
                inputs[i] = nullptr;
            }
        }
        if (!Is(inputs[i], kWorkDaggerType, kWorkDaggerTypeId)) {
            s.Send(0x0807, PacketWriter()
                               .U8(kNotMixed)
                               .Zeros(4)
                               .U16(0)
                               .Zeros(24)
                               .U8(0)
                               .Text("", 21)
                               .U8(0)
                               .Data());
            s.Note("# game: item mix refused");
            return;
        }
    }
    const uint8_t bag = inputs[0]->bag, slot = inputs[0]->slot;
    for (int i = 0; i < 3; ++i) {
        const uint8_t b = inputs[i]->bag, sl = inputs[i]->slot;
        RoadItem* taken = inputs[i];
        TakeFrom(road, taken, 1);
        // The items are gone from the bags; the first input's place holds the made item.
        if (i > 0) {
            SendRoadSlot(s, b, sl, FindRoadItem(road, b, sl));
        }
        for (int j = i + 1; j < 3; ++j) {
            inputs[j] = FindRoadItem(road, fields[j], fields[3 + j]);
        }
    }
    const RoadItem& made =
        Make(road, bag, slot, kWorkHonedType, kWorkHonedTypeId, 1, kWorkHonedName);
    SendMixed(s, 0x0807, made);
    s.Note("# game: item mix made " + std::string(kWorkHonedName) + " in bag " +
           std::to_string(bag) + ", slot " + std::to_string(slot));
}

void AnswerRuneMix(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The rune's bag and slot, the additive's bag and slot, the NPC's object id and type id.
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 12) {
        return;
    }
    RoadItem* rune = FindRoadBagItem(road, fields[0], fields[1]);
    RoadItem* dust = FindRoadBagItem(road, fields[2], fields[3]);
    if (!Is(rune, kWorkRuneType, kWorkRuneTypeId) || rune->count < 2 ||
        !Is(dust, kWorkDustType, kWorkDustTypeId)) {
        s.Send(0x080D, PacketWriter().U8(kNotMixed).Data());
        s.Note("# game: rune mix refused");
        return;
    }
    uint8_t bag = 0, slot = 0;
    if (!FirstFreeRoadSlot(road, bag, slot)) {
        s.Send(0x080D, PacketWriter().U8(kNotMixed).Data());
        s.Note("# game: rune mix refused: no room");
        return;
    }
    TakeFrom(road, rune, 2);
    SendRoadSlot(s, fields[0], fields[1], rune);
    TakeFrom(road, dust, 1);
    SendRoadSlot(s, fields[2], fields[3], dust);
    if (FindRoadItem(road, bag, slot) != nullptr) {
        FirstFreeRoadSlot(road, bag, slot);
    }
    const RoadItem& made =
        Make(road, bag, slot, kWorkBlazingType, kWorkBlazingTypeId, 1, kWorkBlazingName);
    SendMixed(s, 0x080D, made);
    s.Note("# game: rune mix made " + std::string(kWorkBlazingName) + " in bag " +
           std::to_string(bag) + ", slot " + std::to_string(slot));
}

void AnswerCombinePreview(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The lapis's bag and slot, the item's, the material's (0, 0 for none).
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 6 ||
        !Is(FindRoadBagItem(road, fields[0], fields[1]), kWorkLapisType, kWorkLapisTypeId)) {
        return;
    }
    SendPreview(s, 0x0809, kWorkCombineFee);
}

void AnswerExtractPreview(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The item's bag and slot, the tool flag, the socket, the tool's bag and slot.
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 6 || FindRoadBagItem(road, fields[0], fields[1]) == nullptr) {
        return;
    }
    SendPreview(s, 0x080A, kWorkExtractFee);
}

void AnswerCombine(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The lapis's bag and slot, the item's, the material's, the NPC's object and type ids.
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 14) {
        return;
    }
    RoadItem* lapis = FindRoadBagItem(road, fields[0], fields[1]);
    RoadItem* item = FindRoadBagItem(road, fields[2], fields[3]);
    const auto free = item != nullptr ? std::find(item->lapis.begin(), item->lapis.end(), 0u)
                                      : std::array<uint32_t, 6>::iterator{};
    if (!Is(lapis, kWorkLapisType, kWorkLapisTypeId) || item == nullptr ||
        item->type != kWorkBladeType || item->typeId != kWorkBladeTypeId ||
        free == item->lapis.end() || road.money < kWorkCombineFee) {
        s.Note("# game: combination refused");
        return;
    }
    const uint32_t code = LapisCode(*lapis);
    *free = code;
    const auto socket = static_cast<uint8_t>(free - item->lapis.begin());
    road.money -= kWorkCombineFee;
    const uint8_t left = TakeFrom(road, lapis, 1);
    // Success, the lapis's place and what is left of it, the item's place and the socket, the
    // code, the money, two bytes and the two values of a failure.
    s.Send(0x0801, PacketWriter()
                       .U8(1)
                       .U8(fields[0])
                       .U8(fields[1])
                       .U8(left)
                       .U8(item->bag)
                       .U8(item->slot)
                       .U8(socket)
                       .U32(code)
                       .U32(road.money)
                       .U8(0)
                       .U8(0)
                       .U32(0)
                       .U32(0)
                       .Data());
    s.Note("# game: set " + std::string(kWorkLapisName) + " into socket " +
           std::to_string(socket + 1) + " of " + item->name + ", money " +
           std::to_string(road.money));
}

void AnswerExtract(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The item's bag and slot, the tool flag, the socket, the tool's bag and slot, the NPC's
    // object and type ids.
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 14) {
        return;
    }
    RoadItem* item = FindRoadBagItem(road, fields[0], fields[1]);
    if (item == nullptr || std::count(item->lapis.begin(), item->lapis.end(), 0u) == 6 ||
        road.money < kWorkExtractFee) {
        s.Note("# game: extraction refused");
        return;
    }
    // Every lapis goes back into a free place of the bags; all sockets are emptied (socket 255).
    PacketWriter bags, slots, codes, counts;
    int returned = 0;
    const uint8_t itemBag = item->bag, itemSlot = item->slot;
    const std::array<uint32_t, 6> sockets = item->lapis;
    item->lapis.fill(0);
    for (uint32_t code : sockets) {
        uint8_t bag = 0, slot = 0;
        if (code == 0 || !FirstFreeRoadSlot(road, bag, slot)) {
            bags.U8(0);
            slots.U8(0);
            codes.U32(0);
            counts.U8(0);
            continue;
        }
        Make(road, bag, slot, kWorkLapisType, static_cast<uint8_t>(code), 1, kWorkLapisName);
        bags.U8(bag);
        slots.U8(slot);
        codes.U32(code);
        counts.U8(1);
        ++returned;
    }
    road.money -= kWorkExtractFee;
    PacketWriter w;
    w.U8(1).U8(itemBag).U8(itemSlot).U8(255);
    w.Bytes(bags.Data()).Bytes(slots.Data()).Bytes(codes.Data()).Bytes(counts.Data());
    w.U32(road.money);
    s.Send(0x0802, w.Data());
    s.Note("# game: took " + std::to_string(returned) + " lapis out of " + kWorkBladeName +
           ", money " + std::to_string(road.money));
}

void AnswerRandomOptions(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The stone's bag and slot, the item's bag and slot.
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 4) {
        return;
    }
    RoadItem* stone = FindRoadBagItem(road, fields[0], fields[1]);
    RoadItem* item = FindRoadBagItem(road, fields[2], fields[3]);
    if (!Is(stone, kWorkStoneType, kWorkStoneTypeId) || item == nullptr || item->bag == 0) {
        s.Send(0x0834, PacketWriter().U8(kNotMixed).Text("", 21).Text("", 21).Data());
        s.Note("# game: random options refused");
        return;
    }
    // The offers keep the item's enchant level.
    RoadItemWorkState& work = road.itemWork;
    work = {true, item->bag, item->slot, {}};
    const int level = EnchantLevel(*item);
    for (size_t i = 0; i < 2; ++i) {
        char text[21] = {};
        std::snprintf(text, sizeof text, "%s%02d", i == 0 ? kWorkOptionsA : kWorkOptionsB, level);
        std::memcpy(work.options[i].data(), text, sizeof text);
    }
    TakeFrom(road, stone, 1);
    SendRoadSlot(s, fields[0], fields[1], stone);
    s.Send(0x0834, PacketWriter()
                       .U8(kMixed)
                       .Text(work.options[0].data(), 21)
                       .Text(work.options[1].data(), 21)
                       .Data());
    s.Note("# game: offered options " + std::string(work.options[0].data()) + " and " +
           work.options[1].data() + " for " + item->name);
}

void AnswerOptionChoice(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The choice: 0 keeps the item's options, 1 and 2 take an offer.
    WorldRoadState& road = s.Road();
    RoadItemWorkState& work = road.itemWork;
    RoadItem* item = work.offered ? FindRoadBagItem(road, work.bag, work.slot) : nullptr;
    if (!road.started || fields.size() != 1 || fields[0] > 2 || item == nullptr) {
        return;
    }
    work.offered = false;
    if (fields[0] != 0) {
        item->option = work.options[fields[0] - 1];
    }
    s.Send(0x0835, PacketWriter()
                       .U8(kMixed)
                       .U8(item->bag)
                       .U8(item->slot)
                       .Text(item->option.data(), 21)
                       .Data());
    s.Note("# game: option choice " + std::to_string(fields[0]) + ": " + item->name + " has " +
           (item->option[0] != 0 ? item->option.data() : "no options"));
}

namespace {

void AnswerMixOfThree(PracticeSession& s, const std::vector<uint8_t>& fields, uint16_t opcode) {
    // The three bags, the three slots, the catalyst's bag, slot and count, the NPC's object id
    // and type id.
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 17) {
        return;
    }
    std::array<RoadItem*, 3> inputs{};
    bool alike = opcode == 0x080B;
    for (size_t i = 0; i < 3 && alike; ++i) {
        inputs[i] = FindRoadBagItem(road, fields[i], fields[3 + i]);
        alike = Is(inputs[i], kWorkLapisType, kWorkLapisTypeId) &&
                std::find(inputs.begin(), inputs.begin() + i, inputs[i]) == inputs.begin() + i;
    }
    if (!alike) {
        s.Send(opcode, PacketWriter().U8(kNotMixed).Data());
        s.Note("# game: lapis mix refused");
        return;
    }
    const uint8_t bag = fields[0], slot = fields[3];
    for (size_t i = 0; i < 3; ++i) {
        RoadItem* taken = FindRoadBagItem(road, fields[i], fields[3 + i]);
        TakeFrom(road, taken, 1);
        if (i > 0) {
            SendRoadSlot(s, fields[i], fields[3 + i], taken);
        }
    }
    const RoadItem& made =
        Make(road, bag, slot, kWorkBlazeLapisType, kWorkBlazeLapisTypeId, 1, kWorkBlazeLapisName);
    SendMixed(s, opcode, made);
    s.Note("# game: lapis mix made " + std::string(kWorkBlazeLapisName) + " in bag " +
           std::to_string(bag) + ", slot " + std::to_string(slot));
}

}  // namespace

void AnswerLapisMix(PracticeSession& s, const std::vector<uint8_t>& fields) {
    AnswerMixOfThree(s, fields, 0x080B);
}

void AnswerLapisianMix(PracticeSession& s, const std::vector<uint8_t>& fields) {
    AnswerMixOfThree(s, fields, 0x080C);
}

void AnswerPerfectMix(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The charm's bag and slot, the lapisian's type and type id.
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 4) {
        return;
    }
    RoadItem* charm = FindRoadBagItem(road, fields[0], fields[1]);
    const int held = HeldInBags(road, fields[2], fields[3]);
    uint8_t bag = 0, slot = 0;
    if (!Is(charm, kWorkCharmType, kWorkCharmTypeId) || fields[2] != kWorkLapisianType ||
        fields[3] != kWorkLapisianTypeId || held < kWorkPerfectNeed ||
        !FirstFreeRoadSlot(road, bag, slot)) {
        // Result 1: refused (the window closes).
        s.Send(0x080E, PacketWriter().U8(kNotMixed).Data());
        s.Note("# game: perfect lapisian mix refused");
        return;
    }
    // The lapisians are taken from their stacks in the bags' order.
    TakeFromBags(s, road, fields[2], fields[3], kWorkPerfectNeed);
    const RoadItem& made = Make(road, bag, slot, kWorkBlazeLapisianType, kWorkBlazeLapisianTypeId,
                                1, kWorkBlazeLapisianName);
    SendMixed(s, 0x080E, made);
    s.Note("# game: perfect lapisian mix made " + std::string(kWorkBlazeLapisianName) + " from " +
           std::to_string(kWorkPerfectNeed) + " " + kWorkLapisianName + "s");
}

namespace {

constexpr size_t kFusionListed = 10;
constexpr size_t kFusionCells = 25;
constexpr size_t kFreeMaterials = 24;
constexpr uint8_t kFusionDone = 1;
constexpr uint8_t kFusionFailed = 2;
constexpr uint8_t kFusionRefused = 0;

// The item in a place of the bags when it is the kind asked for, else null.
RoadItem* BagItemOf(WorldRoadState& road, uint8_t bag, uint8_t slot, uint8_t type, uint8_t typeId) {
    RoadItem* item = FindRoadBagItem(road, bag, slot);
    return Is(item, type, typeId) ? item : nullptr;
}

// Whether the bags hold `count` of an item, one slot at a time (as the window counts them).
RoadItem* BagStackOf(WorldRoadState& road, const FusionPart& part) {
    for (RoadItem& item : road.items) {
        if (InBags(item.bag, item.slot) && Is(&item, part.type, part.typeId) &&
            item.count >= part.count) {
            return &item;
        }
    }
    return nullptr;
}

// What a fusion request asks besides its materials: the fusion item's place, the money paid for
// rate and the booster's place (bag 0: none).
struct FusionAsk {
    uint8_t crystalBag = 0, crystalSlot = 0;
    uint32_t money = 0;
    uint8_t boosterBag = 0, boosterSlot = 0;
};

// Why a fusion of these materials cannot be made (empty when it can); the free slot the product
// would go to.
std::string FusionRefusal(WorldRoadState& road, const FusionAsk& ask,
                          const std::vector<FusionPart>& materials, uint8_t& bag, uint8_t& slot) {
    for (const FusionPart& part : materials) {
        if (HeldInBags(road, part.type, part.typeId) < part.count) {
            return "materials missing";
        }
    }
    if (ask.boosterBag != 0 && BagItemOf(road, ask.boosterBag, ask.boosterSlot,
                                         kFusionCatalystType, kFusionCatalystTypeId) == nullptr) {
        return "no such booster";
    }
    if (ask.money > road.money || ask.money > kFusionPrice * 5) {
        return "money";
    }
    if (!FirstFreeRoadSlot(road, bag, slot)) {
        return "no room";
    }
    return {};
}

// The fusion made: the money, the materials and the booster taken, the product into (bag, slot),
// each slot changed told to the client, then the result.
void Fuse(PracticeSession& s, uint16_t opcode, const FusionAsk& ask,
          const std::vector<FusionPart>& materials, const FusionPart& product, const char* name,
          uint8_t bag, uint8_t slot) {
    WorldRoadState& road = s.Road();
    road.money -= ask.money;
    for (const FusionPart& part : materials) {
        TakeFromBags(s, road, part.type, part.typeId, part.count);
    }
    if (ask.boosterBag != 0) {
        RoadItem* booster = FindRoadItem(road, ask.boosterBag, ask.boosterSlot);
        TakeFrom(road, booster, 1);
        SendRoadSlot(s, ask.boosterBag, ask.boosterSlot, booster);
    }
    Make(road, bag, slot, product.type, product.typeId, product.count, name);
    SendRoadSlot(s, bag, slot, FindRoadItem(road, bag, slot));
    s.Send(opcode, PacketWriter().U8(kFusionDone).Data());
    s.Note("# game: fused " + std::string(name) + " into bag " + std::to_string(bag) + ", slot " +
           std::to_string(slot) + (ask.boosterBag != 0 ? " with the booster" : " without a booster") +
           ", " + std::to_string(ask.money) + " money paid");
}

void RefuseFusion(PracticeSession& s, uint16_t opcode, const std::string& why) {
    s.Send(opcode, PacketWriter().U8(kFusionRefused).Data());
    s.Note("# game: fusion refused: " + why);
}

}  // namespace

void AnswerFusionList(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 2) {
        return;
    }
    const bool crystal =
        BagItemOf(road, fields[0], fields[1], kFusionCrystalType, kFusionCrystalTypeId) != nullptr;
    std::vector<uint8_t> types(kFusionListed, 0), typeIds(kFusionListed, 0);
    for (size_t i = 0; crystal && i < std::size(kFusionRecipes); ++i) {
        types[i] = kFusionRecipes[i].product.type;
        typeIds[i] = kFusionRecipes[i].product.typeId;
    }
    s.Send(0x0830, PacketWriter().Bytes(types).Bytes(typeIds).U32(kFusionPrice).Data());
    s.Note(crystal ? "# game: fusion recipes listed" : "# game: fusion recipes: none");
}

void AnswerFusionRecipe(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 6) {
        return;
    }
    const uint32_t index = U32At(fields, 2);
    const FusionRecipe* recipe = index < std::size(kFusionRecipes) &&
                                         kFusionRecipes[index].product.type == fields[0] &&
                                         kFusionRecipes[index].product.typeId == fields[1]
                                     ? &kFusionRecipes[index]
                                     : nullptr;
    std::vector<uint8_t> types(kFusionCells, 0), typeIds(kFusionCells, 0), counts(kFusionCells, 0);
    if (recipe != nullptr) {
        for (size_t i = 0; i < std::size(recipe->materials); ++i) {
            types[i] = recipe->materials[i].type;
            typeIds[i] = recipe->materials[i].typeId;
            counts[i] = recipe->materials[i].count;
        }
        types.back() = recipe->product.type;
        typeIds.back() = recipe->product.typeId;
        counts.back() = recipe->product.count;
    }
    s.Send(0x0831, PacketWriter()
                       .U32(recipe != nullptr ? recipe->rate : 0)
                       .Bytes(types)
                       .Bytes(typeIds)
                       .Bytes(counts)
                       .Data());
    s.Note(recipe != nullptr ? "# game: fusion recipe " + std::string(recipe->name)
                             : std::string("# game: fusion recipe unknown"));
}

void AnswerFusion(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The fusion item's bag and slot, the money paid, the recipe's index, the booster's bag and
    // slot (0, 0 for none).
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 12) {
        return;
    }
    const FusionAsk ask{fields[0], fields[1], U32At(fields, 2), fields[10], fields[11]};
    const uint32_t index = U32At(fields, 6);
    if (BagItemOf(road, ask.crystalBag, ask.crystalSlot, kFusionCrystalType,
                  kFusionCrystalTypeId) == nullptr) {
        return RefuseFusion(s, 0x0832, "no fusion item");
    }
    if (index >= std::size(kFusionRecipes)) {
        return RefuseFusion(s, 0x0832, "no such recipe");
    }
    const FusionRecipe& recipe = kFusionRecipes[index];
    // Each material from one stack that holds its count, as the window finds them.
    for (const FusionPart& part : recipe.materials) {
        if (BagStackOf(road, part) == nullptr) {
            return RefuseFusion(s, 0x0832, "materials missing");
        }
    }
    const std::vector<FusionPart> materials(std::begin(recipe.materials),
                                            std::end(recipe.materials));
    uint8_t bag = 0, slot = 0;
    if (const std::string why = FusionRefusal(road, ask, materials, bag, slot); !why.empty()) {
        return RefuseFusion(s, 0x0832, why);
    }
    Fuse(s, 0x0832, ask, materials, recipe.product, recipe.name, bag, slot);
}

void AnswerFreeFusion(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The fusion item's bag and slot, the money paid, the booster's bag and slot, then the
    // materials' 24 types, 24 type ids and 24 counts (zero past the last).
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 8 + 3 * kFreeMaterials) {
        return;
    }
    const FusionAsk ask{fields[0], fields[1], U32At(fields, 2), fields[6], fields[7]};
    if (BagItemOf(road, ask.crystalBag, ask.crystalSlot, kFusionCrystalType,
                  kFusionCrystalTypeId) == nullptr) {
        return RefuseFusion(s, 0x0833, "no fusion item");
    }
    // The materials of each kind counted together, in the order they first appear.
    std::vector<FusionPart> materials;
    for (size_t i = 0; i < kFreeMaterials; ++i) {
        const uint8_t type = fields[8 + i], typeId = fields[8 + kFreeMaterials + i],
                      count = fields[8 + 2 * kFreeMaterials + i];
        if (type == 0 || typeId == 0) {
            break;
        }
        auto same = std::find_if(materials.begin(), materials.end(), [&](const FusionPart& p) {
            return p.type == type && p.typeId == typeId;
        });
        if (same == materials.end()) {
            materials.push_back({type, typeId, 0});
            same = materials.end() - 1;
        }
        if (same->count > UINT8_MAX - count) {
            return RefuseFusion(s, 0x0833, "materials missing");
        }
        same->count = static_cast<uint8_t>(same->count + count);
    }
    if (materials.empty()) {
        return RefuseFusion(s, 0x0833, "no materials");
    }
    uint8_t bag = 0, slot = 0;
    if (const std::string why = FusionRefusal(road, ask, materials, bag, slot); !why.empty()) {
        return RefuseFusion(s, 0x0833, why);
    }
    for (const FreeFusion& formula : kFreeFusions) {
        const bool known =
            materials.size() == std::size(formula.materials) &&
            std::all_of(std::begin(formula.materials), std::end(formula.materials),
                        [&](const FusionPart& want) {
                            return std::any_of(materials.begin(), materials.end(),
                                               [&](const FusionPart& have) {
                                                   return have.type == want.type &&
                                                          have.typeId == want.typeId &&
                                                          have.count == want.count;
                                               });
                        });
        if (known) {
            return Fuse(s, 0x0833, ask, materials, formula.product, formula.name, bag, slot);
        }
    }
    s.Send(0x0833, PacketWriter().U8(kFusionFailed).Data());
    s.Note("# game: free fusion failed: no formula for " + std::to_string(materials.size()) +
           " kinds of material");
}

}  // namespace velmor::practice
