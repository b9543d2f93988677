#pragma once
// The item services of the road: a blacksmith who repairs, a jeweller who compensates an item's
// options and a tailor who sells cloak emblems stand together south of the start, and the
// player's second bag holds what their windows work on: a damaged blade with random options, a
// gift box, dye and a tunic to dye. The server answers a repair (0x0554: the item at its full
// durability, the price off the money), a compensation (0x0808: new options), an emblem bought or
// removed (0x0803, 0x0804), the gift box opened (0x050A: the box used up, the item-create reveal
// 0x0565, the lantern it holds 0x0205 with its expiry 0x022E and, as the lantern has only
// half an hour left, the expiry notice 0x022F) and the dyeing (0x055D, 0x055C, 0x055B).

#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;

// The three NPCs: object ids, NPC kinds and type ids of the demo's NPC file (a kind's records
// are numbered from 1 in the file's order: the blacksmith is the first smith, the jeweller and
// the tailor follow the merchant), where they stand.
inline constexpr uint32_t kRoadBlacksmithId = 821;
inline constexpr uint32_t kRoadJewellerId = 822;
inline constexpr uint32_t kRoadTailorId = 823;
inline constexpr uint8_t kRoadBlacksmithKind = 3;
inline constexpr uint8_t kRoadJewellerKind = 1;
inline constexpr uint8_t kRoadTailorKind = 1;
inline constexpr uint16_t kRoadBlacksmithType = 1;
inline constexpr uint16_t kRoadJewellerType = 2;
inline constexpr uint16_t kRoadTailorType = 3;
// The blacksmith stands at (100, 84), south of the start and west of the trainer, the jeweller
// east and the tailor west of him, a little further north (none stands in front of another from
// where the player talks to the others), all facing north.
inline constexpr float kRoadItemNpcsX = 100.0f;
inline constexpr float kRoadItemNpcsZ = 84.0f;
inline constexpr float kRoadItemNpcsStep = 4.0f;
inline constexpr float kRoadItemNpcsBack = 2.0f;

// The items of the second bag (world_road.h's kRoadItems holds them) and the one the gift box
// gives.
inline constexpr uint8_t kRoadBladeType = 1, kRoadBladeTypeId = 170;
inline constexpr uint8_t kRoadGiftBoxType = 25, kRoadGiftBoxTypeId = 170;
inline constexpr uint8_t kRoadDyeType = 25, kRoadDyeTypeId = 171;
inline constexpr uint8_t kRoadTunicType = 17, kRoadTunicTypeId = 170;
inline constexpr uint8_t kRoadLanternType = 25, kRoadLanternTypeId = 172;
// The blade's durability as the player carries it and at its full (the item table's quality),
// its price (the repair price follows from it) and its options: STR 3, DEX 5, REC 2, INT 8, WIS
// 4, LUC 10, enchant level 53.
inline constexpr uint16_t kRoadBladeDurability = 40;
inline constexpr uint16_t kRoadBladeMaxDurability = 120;
inline constexpr uint32_t kRoadBladePrice = 3000;
inline constexpr char kRoadBladeOptions[] = "03050208041000000053";
// What a compensation gives, in turn.
inline constexpr const char* kRoadCompensatedOptions[] = {"06040507031200000053",
                                                          "04090306050800000053"};
// The lantern lasts this long from the moment the box is opened.
inline constexpr int64_t kRoadLanternSeconds = 30 * 60 + 40;
// The gift box's other prizes, shown beside the lantern in the reveal.
inline constexpr uint8_t kRoadGiftPoolTypes[] = {25, 25};
inline constexpr uint8_t kRoadGiftPoolTypeIds[] = {1, 2};
// The emblem's price.
inline constexpr uint32_t kRoadEmblemPrice = 450000;
// The item type of the cloaks that take an emblem.
inline constexpr uint8_t kRoadCloakType = 24;

// The durability of an item at its full, as the item table has it (0 for items it gives none).
uint16_t RoadMaxDurability(uint8_t type, uint8_t typeId);
// The repair's price: a fortieth of the missing durability at a thirtieth of the item's price,
// at least 1 for a damaged item.
uint32_t RoadRepairPrice(uint16_t maximum, uint16_t durability, uint32_t price);
// The packed local date (year - 2000 in bits 26..31, month, day, hour, minute, second) of
// seconds since 1970.
uint32_t RoadPackedDate(int64_t seconds);

// Sends the three NPCs (0x0E01), with the road's people.
void SendRoadItemNpcs(PracticeSession& session);
// 0x050A for the gift box: true when the request was the box's (answered here).
bool AnswerGiftBoxUse(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0554: the item repaired at the blacksmith.
void AnswerRepair(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0808: the item's options compensated at the jeweller.
void AnswerCompensation(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0803 and 0x0804: a cloak's emblem bought or removed at the tailor. A purchase for a cloak
// and the price keeps the emblem on the cloak and answers result 1 with the money left; another
// item, an empty place or too little money is answered with result 0 and the money as it was.
// A removal takes the emblem off a cloak; for anything else there is no answer.
void AnswerEmblemSet(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerEmblemRemove(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x055D, 0x055C, 0x055B: whether the dye may colour the item, five colours offered, the colour
// applied (the dye used up by one).
void AnswerDyeCheck(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerDyeRoll(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerDyeApply(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
