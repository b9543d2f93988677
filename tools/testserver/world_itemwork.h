#pragma once
// The road's item work: the inventory's enchant windows (the lapisian upgrade, the lapis
// combination and extraction, the remodeling with its random options), the perfect lapisian mix
// that a charm opens, and the services of the two mixers on the meadow (the item mix, the rune
// mix, the lapis mix). The player carries what they need in the second bag's back half
// (kRoadItems); the server answers each request as the game server does: on the road every
// operation succeeds, takes what it uses from the bags and puts what it makes into them.

#include <array>
#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;

// The items (item table rows of the demo data; type, type id).
inline constexpr uint8_t kWorkBladeType = 1, kWorkBladeTypeId = 190;             // to upgrade
inline constexpr uint8_t kWorkLapisianType = 95, kWorkLapisianTypeId = 190;      // upgrades it
inline constexpr uint8_t kWorkDaggerType = 1, kWorkDaggerTypeId = 191;           // three mixed
inline constexpr uint8_t kWorkHonedType = 1, kWorkHonedTypeId = 192;             // into this
inline constexpr uint8_t kWorkRuneType = 101, kWorkRuneTypeId = 190;             // a stack of runes
inline constexpr uint8_t kWorkDustType = 101, kWorkDustTypeId = 191;             // with an additive
inline constexpr uint8_t kWorkBlazingType = 101, kWorkBlazingTypeId = 192;       // mixed into this
inline constexpr uint8_t kWorkLapisType = 30, kWorkLapisTypeId = 190;            // socketed, mixed
inline constexpr uint8_t kWorkBlazeLapisType = 30, kWorkBlazeLapisTypeId = 191;  // three make one
inline constexpr uint8_t kWorkStoneType = 101, kWorkStoneTypeId = 193;           // new options
inline constexpr uint8_t kWorkCharmType = 101, kWorkCharmTypeId = 194;           // perfects
inline constexpr uint8_t kWorkBlazeLapisianType = 95, kWorkBlazeLapisianTypeId = 191;
inline constexpr char kWorkBladeName[] = "Runed Blade";
inline constexpr char kWorkLapisName[] = "Ember Lapis";
inline constexpr char kWorkBlazeLapisName[] = "Blaze Lapis";
inline constexpr char kWorkStoneName[] = "Reforging Stone";
inline constexpr char kWorkCharmName[] = "Perfecting Charm";
inline constexpr char kWorkBlazeLapisianName[] = "Blaze Lapisian";
// The perfect lapisian mix takes this many lapisians of the first level group.
inline constexpr uint8_t kWorkPerfectNeed = 2;
inline constexpr char kWorkLapisianName[] = "Ember Lapisian";
inline constexpr char kWorkDaggerName[] = "Rusty Dagger";
inline constexpr char kWorkHonedName[] = "Honed Dagger";
inline constexpr char kWorkRuneName[] = "Ember Rune";
inline constexpr char kWorkDustName[] = "Ember Dust";
inline constexpr char kWorkBlazingName[] = "Blazing Rune";

// The fusion (a fusion item's window): the crystal that opens it (item kind 99), the shards and
// essences its recipes fuse, the catalyst that raises the rate (item kind 102) and the two
// recipes' swords. The player carries the crystal, three shards, a fire essence and a catalyst
// in the fifth bag (kRoadItems); no frost essence, so only the first recipe can be fused.
inline constexpr uint8_t kFusionCrystalType = 101, kFusionCrystalTypeId = 230;
inline constexpr uint8_t kFusionShardType = 101, kFusionShardTypeId = 231;
inline constexpr uint8_t kFusionFireType = 101, kFusionFireTypeId = 232;
inline constexpr uint8_t kFusionFrostType = 101, kFusionFrostTypeId = 233;
inline constexpr uint8_t kFusionCatalystType = 101, kFusionCatalystTypeId = 234;
inline constexpr uint8_t kFusionEmberSwordType = 1, kFusionEmberSwordTypeId = 230;
inline constexpr uint8_t kFusionFrostSwordType = 1, kFusionFrostSwordTypeId = 231;
inline constexpr uint8_t kFusionBag = 5;
inline constexpr uint8_t kFusionCrystalSlot = 8;
inline constexpr uint8_t kFusionShards = 4;
// The money that buys one percent of rate, and each recipe's base rate (hundredths of a
// percent) and materials, its product last.
inline constexpr uint32_t kFusionPrice = 100;
struct FusionPart {
    uint8_t type, typeId, count;
};
struct FusionRecipe {
    uint32_t rate;
    FusionPart materials[2];
    FusionPart product;
    const char* name;
};
inline constexpr FusionRecipe kFusionRecipes[] = {
    {6000,
     {{kFusionShardType, kFusionShardTypeId, 2}, {kFusionFireType, kFusionFireTypeId, 1}},
     {kFusionEmberSwordType, kFusionEmberSwordTypeId, 1},
     "Ember Sword"},
    {5000,
     {{kFusionShardType, kFusionShardTypeId, 2}, {kFusionFrostType, kFusionFrostTypeId, 1}},
     {kFusionFrostSwordType, kFusionFrostSwordTypeId, 1},
     "Frost Sword"},
};
// What free fusion makes: the materials the player puts together by hand, in any order and in
// any number of entries, and what they become. Two shards (the two the Ember Sword leaves)
// become the frost essence that the Frost Sword wants.
struct FreeFusion {
    FusionPart materials[1];
    FusionPart product;
    const char* name;
};
inline constexpr FreeFusion kFreeFusions[] = {
    {{{kFusionShardType, kFusionShardTypeId, 2}},
     {kFusionFrostType, kFusionFrostTypeId, 1},
     "Frost Essence"},
};

// The mixer: an NPC of kind 1 whose record offers the item mix and the rune mix (function type
// 15), west of the hunter on the meadow, facing the start.
inline constexpr uint32_t kWorkMixerId = 831;
inline constexpr uint8_t kWorkMixerKind = 1;
inline constexpr uint16_t kWorkMixerType = 31;
inline constexpr float kWorkMixerX = 112.0f;
inline constexpr float kWorkMixerZ = 90.0f;
inline constexpr uint16_t kWorkMixerFacing = 135;

// The lapis mixer: an NPC of kind 1 whose record offers the lapis mix (function type 20),
// south of the mixer, far enough that the mixer stands behind the camera on the way to it.
inline constexpr uint32_t kWorkLapisMixerId = 832;
inline constexpr uint16_t kWorkLapisMixerType = 32;
inline constexpr float kWorkLapisMixerX = 112.0f;
inline constexpr float kWorkLapisMixerZ = 78.0f;

// What a combination and an extraction cost and how likely they are (percent).
inline constexpr uint32_t kWorkCombineFee = 300;
inline constexpr uint32_t kWorkExtractFee = 200;
inline constexpr double kWorkLapisRate = 75.0;
// The two option texts a remodel offers, before the item's enchant level (the last two
// characters, which the remodel keeps).
inline constexpr char kWorkOptionsA[] = "050300000000000000";
inline constexpr char kWorkOptionsB[] = "000004070000000000";

// What an upgrade costs and how likely it is (millionths), as the upgrade window's panel shows.
inline constexpr int32_t kWorkUpgradeFee = 250;
inline constexpr int32_t kWorkUpgradeRate = 800000;

// What the item work remembers between two requests: the option texts a remodel offered, for
// the item in (bag, slot).
struct RoadItemWorkState {
    bool offered = false;
    uint8_t bag = 0;
    uint8_t slot = 0;
    std::array<std::array<char, 21>, 2> options{};
};

// The mixers standing in the zone (0x0E01), sent with the road's people.
void SendWorkMixer(PracticeSession& session);

// Answers, each to its request's fields.
// 0x0816: the rate and fee of each listed lapisian (the upgrade window's panel).
void AnswerUpgradeRates(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0805: the lapisian upgrade: one lapisian used, the fee paid, the item one level up.
void AnswerUpgrade(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0807: the item mix: three alike items of the mix list become one mixed item.
void AnswerItemMix(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x080D: the rune mix: two runes and one additive become a stronger rune.
void AnswerRuneMix(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0809 and 0x080A: the rate and fee of a planned combination or extraction.
void AnswerCombinePreview(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerExtractPreview(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0801: a lapis set into the item's first free socket, the fee paid.
void AnswerCombine(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0802: every lapis of the item taken out into the bags' free places, the fee paid.
void AnswerExtract(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0834: a reforging stone used for two new option texts to choose from; 0x0835: the choice
// (0 keeps the item's own).
void AnswerRandomOptions(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerOptionChoice(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x080B and 0x080C: three lapis become one of the next kind (the lapisian mix is refused on
// the road: no lapisians of it are handed out).
void AnswerLapisMix(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerLapisianMix(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x080E: the charm and two lapisians of a kind become one of the next kind.
void AnswerPerfectMix(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0830: the recipes a fusion item offers (the crystal's two; none for another item) and the
// price of one percent.
void AnswerFusionList(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0831: a recipe's base rate and materials, its product last (all zero for an unknown one).
void AnswerFusionRecipe(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0832: a recipe fused: its materials, the booster and the money paid are taken, the product
// goes into the first free slot (0x0206 for each slot changed), result 1 (the road's fusions
// succeed); without the crystal, the materials, the money or room, result 0 and nothing taken.
void AnswerFusion(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0833: a free fusion (the crystal's place, the money, the booster's place, the 24 materials'
// types, type ids and counts): materials the bags hold that a free formula knows are taken with
// the booster and the money, and its product goes into the first free slot, result 1; a
// combination no formula knows fails, result 2, and takes nothing; without the crystal, the
// materials, the booster, the money or room, result 0 and nothing taken.
void AnswerFreeFusion(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
