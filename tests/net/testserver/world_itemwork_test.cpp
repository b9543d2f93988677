// The practice server's item work: the enchant windows' answers (the upgrade's rates and result,
// the lapis previews, combination and extraction, the remodel's offers and choice) and the
// mixes' (item, rune, lapis, perfect lapisian), each read back through the client's own
// decoders, with the bags and the money as the server keeps them, and no answer or a refusal
// for requests that name the wrong items.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_itemwork.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;

// Where the entry's bags hold the item work's items (world_road.h).
constexpr uint8_t kIwBag = 2;
// Daggers and lapis lie in runs of three places, 14 to 16 and 19 to 21, so the tests reach the
// others with + 1 and + 2. Moving one item here must keep these runs free.
constexpr uint8_t kIwBlade = 12, kIwLapisian = 13, kIwDagger = 14, kIwRune = 17, kIwDust = 18,
                  kIwLapis = 19, kIwStone = 22, kIwCharm = 23;
// The requests that carry an NPC name this one; its type goes along with the id.
constexpr uint32_t kIwNpc = kWorkMixerId;

// The stone's place comes before the item's, so swapping the arguments asks to upgrade the stone.
// Both are in the second bag.
std::vector<uint8_t> IwUpgrade(uint8_t stoneSlot, uint8_t itemSlot) {
    return PacketWriter()
        .U8(kIwBag)
        .U8(stoneSlot)
        .U8(kIwBag)
        .U8(itemSlot)
        .U8(1)
        .U32(kIwNpc)
        .U32(kWorkMixerType)
        .U8(0)
        .Data();
}

// The lapis's place comes first, then the blade's, which is fixed: the tests choose only which
// lapis goes in.
std::vector<uint8_t> IwCombine(uint8_t lapisSlot) {
    return PacketWriter()
        .U8(kIwBag)
        .U8(lapisSlot)
        .U8(kIwBag)
        .U8(kIwBlade)
        .U8(0)
        .U8(0)
        .U32(kIwNpc)
        .U32(kWorkMixerType)
        .Data();
}

// The four zero bytes stand between the blade's place and the NPC; the extraction they ask for
// empties every socket, as the answer's 255 shows.
std::vector<uint8_t> IwExtract() {
    return PacketWriter().U8(kIwBag).U8(kIwBlade).Zeros(4).U32(kIwNpc).U32(kWorkMixerType).Data();
}

// IwThree places of the second bag (bags first, then slots) and the NPC, as the item mix sends
// them.
std::vector<uint8_t> IwThree(uint8_t a, uint8_t b, uint8_t c) {
    // Other requests here send each place as a bag and slot pair, this one groups them: places 14,
    // 15 and 16 become 2, 2, 2, 14, 15, 16.
    return PacketWriter().U8(kIwBag).U8(kIwBag).U8(kIwBag).U8(a).U8(b).U8(c).Data();
}

// A mix request: its places, what follows them, then the mixer NPC that was talked to.
std::vector<uint8_t> IwMixRequest(std::vector<uint8_t> fields, const std::vector<uint8_t>& more) {
    // The fields are taken by value, so appending to them leaves the caller's bytes alone. For the
    // item and rune mixes the middle part is empty; the lapis and lapisian mixes put three zero
    // bytes there.
    const std::vector<uint8_t> npc = PacketWriter().U32(kIwNpc).U32(kWorkMixerType).Data();
    fields.insert(fields.end(), more.begin(), more.end());
    fields.insert(fields.end(), npc.begin(), npc.end());
    return fields;
}

// Reads an option text that starts at the given offset. It ends at the first zero or after 21
// bytes, the width of the field, so a text that fills its field needs no terminator. The offset
// must leave that many bytes in the message.
std::string IwText(const std::vector<uint8_t>& fields, size_t at) {
    const char* text = reinterpret_cast<const char*>(fields.data() + at);
    return std::string(text, strnlen(text, 21));
}

// The cast lets tests look into a const session; the result is const again, so nothing is changed
// through it. An empty place gives null. Look an item up anew after each answer, as answers add
// and remove items.
const RoadItem* IwAt(const RecordingSession& s, uint8_t bag, uint8_t slot) {
    return FindRoadItem(const_cast<WorldRoadState&>(s.road), bag, slot);
}

using WorldItemWorkTest = EnteredRoadTest;

TEST_F(WorldItemWorkTest, TheUpgradeListsItsRatesAndRaisesTheBladeForALapisianAndTheFee) {
    // The panel asks for the blade's candidates: only the lapisian's place gets a rate and fee.
    PacketWriter query;
    // After the blade's place come ten candidate bags and then ten candidate slots, both filled up
    // with zeros: two bags and eight zeros, two slots and eight zeros. The first candidate is the
    // lapisian, the second the dagger.
    query.U8(kIwBag)
        .U8(kIwBlade)
        .U8(kIwBag)
        .U8(kIwBag)
        .Zeros(8)
        .U8(kIwLapisian)
        .U8(kIwDagger)
        .Zeros(8);
    AnswerUpgradeRates(s, query.Data());
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0816}));
    const std::vector<uint8_t>& rates = s.sent[0].fields;
    // The answer keeps the ten candidates in columns: bags from 0, slots from 10, four-byte rates
    // from 20 and fees from 60. Candidate i's rate is therefore at 20 + 4 * i, which makes 24 the
    // dagger's.
    ASSERT_EQ(rates.size(), 104u);
    EXPECT_EQ(rates[0], kIwBag);
    EXPECT_EQ(rates[10], kIwLapisian);
    // A candidate that doesn't fit keeps its column but has 255 for a bag, and its rate is 0.
    EXPECT_EQ(rates[1], 255) << "the dagger is no lapisian";
    EXPECT_EQ(U32(rates, 20), static_cast<uint32_t>(kWorkUpgradeRate));
    EXPECT_EQ(U32(rates, 60), static_cast<uint32_t>(kWorkUpgradeFee));
    EXPECT_EQ(U32(rates, 24), 0u);

    // Two upgrades: the level goes up each time, a lapisian and a fee each.
    for (const int level : {1, 2}) {
        // Only the messages are cleared; the blade, the lapisians and the money carry over, so the
        // second round starts from level 1.
        s.sent.clear();
        AnswerUpgrade(s, IwUpgrade(kIwLapisian, kIwBlade));
        ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0805})) << level;
        const std::vector<uint8_t>& f = s.sent[0].fields;
        EXPECT_EQ(f[0], 1) << "a success";
        // The stack starts with 5, so 4 are left after the first upgrade and 3 after the second.
        EXPECT_EQ(f[3], 5 - level) << "lapisians left";
        EXPECT_EQ(f[5], kIwBlade);
        EXPECT_EQ(U32(f, 6), kRoadPlayerMoney - level * kWorkUpgradeFee);
        EXPECT_EQ(f[10], 1) << "shown";
        // The level stands at the end of the option text, behind zeros, since this blade has no
        // other options yet.
        EXPECT_EQ(IwText(f, 12), "0000000000000000000" + std::to_string(level));
        ExpectClientReadsAnswers(s);
    }
    // The note gives the totals of both rounds: 5 - 2 lapisians and the starting money less two
    // fees.
    EXPECT_EQ(s.notes.back(),
              "# game: upgraded Runed Blade to level 2, 3 lapisians left, money 7277");
}

TEST_F(WorldItemWorkTest, UpgradesOfOtherItemsOrWithoutTheMoneyAreRefusedAndChangeNothing) {
    const struct {
        const char* what;
        std::vector<uint8_t> request;
        uint32_t money;
    } cases[] = {
        {"a dagger as the stone", IwUpgrade(kIwDagger, kIwBlade), kRoadPlayerMoney},
        {"a dagger as the item", IwUpgrade(kIwLapisian, kIwDagger), kRoadPlayerMoney},
        {"an empty place", IwUpgrade(kIwLapisian, 11), kRoadPlayerMoney},
        {"too little money", IwUpgrade(kIwLapisian, kIwBlade), kWorkUpgradeFee - 1},
        {"a short request", PacketWriter().U8(kIwBag).U8(kIwLapisian).Data(), kRoadPlayerMoney},
    };
    // There is no fresh setup for each row: a refused upgrade changes nothing, so each row finds
    // the bags as the one before it did.
    for (const auto& c : cases) {
        s.sent.clear();
        // Set in each row, because the row one short of the fee would otherwise pass its low money
        // on to the next.
        s.road.money = c.money;
        AnswerUpgrade(s, c.request);
        // A refused upgrade is silent, unlike a refused mix or fusion, which sends its result.
        EXPECT_TRUE(s.sent.empty()) << c.what;
        EXPECT_EQ(s.road.money, c.money) << c.what;
        EXPECT_EQ(IwAt(s, kIwBag, kIwLapisian)->count, 5) << c.what;
        // An empty option text means the blade has not gained a level.
        EXPECT_EQ(IwAt(s, kIwBag, kIwBlade)->option[0], '\0') << c.what;
    }
}

TEST_F(WorldItemWorkTest, TheLapisGoesIntoTheFirstSocketAndComesBackOutIntoAFreePlace) {
    // The preview tells the fee but takes nothing: the money after the real combination is down by
    // one fee only.
    AnswerCombinePreview(
        s, PacketWriter().U8(kIwBag).U8(kIwLapis).U8(kIwBag).U8(kIwBlade).Zeros(2).Data());
    AnswerCombine(s, IwCombine(kIwLapis));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0809, 0x0801}));
    EXPECT_EQ(U32(s.sent[0].fields, 9), kWorkCombineFee);
    const std::vector<uint8_t>& set = s.sent[1].fields;
    EXPECT_EQ(set[0], 1);
    EXPECT_EQ(set[3], 0) << "the lapis used up";
    EXPECT_EQ(set[6], 0) << "the first socket";
    EXPECT_EQ(U32(set, 7), kWorkLapisTypeId);
    EXPECT_EQ(U32(set, 11), kRoadPlayerMoney - kWorkCombineFee);
    // The stack held a single lapis, so its place is now empty, not just lower in count.
    EXPECT_EQ(IwAt(s, kIwBag, kIwLapis), nullptr);
    EXPECT_EQ(IwAt(s, kIwBag, kIwBlade)->lapis[0], kWorkLapisTypeId);
    // A second lapis takes the next socket.
    AnswerCombine(s, IwCombine(kIwLapis + 1));
    // Sockets fill in order, and the answer names the one taken counting from 0.
    EXPECT_EQ(s.sent.back().fields[6], 1);

    s.sent.clear();
    AnswerExtractPreview(s, PacketWriter().U8(kIwBag).U8(kIwBlade).Zeros(4).Data());
    AnswerExtract(s, IwExtract());
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x080A, 0x0802}));
    const std::vector<uint8_t>& out = s.sent[1].fields;
    // The rest of the answer is in columns of six, one entry per socket: bags from 4, slots from
    // 10, four-byte type ids from 16, counts from 40. The money left follows at 46.
    EXPECT_EQ(out[3], 255) << "every socket";
    // Both lapis into the first bag's free places (3 and 4), one each.
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 4, out.begin() + 16),
              (std::vector<uint8_t>{1, 1, 0, 0, 0, 0, 3, 4, 0, 0, 0, 0}));
    EXPECT_EQ(U32(out, 16), kWorkLapisTypeId);
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 40, out.begin() + 46),
              (std::vector<uint8_t>{1, 1, 0, 0, 0, 0}));
    // Two combinations and one extraction have been paid; the two previews were free.
    EXPECT_EQ(U32(out, 46), kRoadPlayerMoney - 2 * kWorkCombineFee - kWorkExtractFee);
    // A zero marks an empty socket, so the whole array must be zero again.
    EXPECT_EQ(IwAt(s, kIwBag, kIwBlade)->lapis, (std::array<uint32_t, 6>{}));
    ASSERT_NE(IwAt(s, 1, 3), nullptr);
    EXPECT_EQ(IwAt(s, 1, 3)->type, kWorkLapisType);
    ExpectClientReadsAnswers(s);

    // Nothing left to take out: refused.
    s.sent.clear();
    // Refused because the sockets are empty. The refusal is silent, so the note is the only sign
    // of it.
    AnswerExtract(s, IwExtract());
    EXPECT_TRUE(s.sent.empty());
    EXPECT_EQ(s.notes.back(), "# game: extraction refused");
}

TEST_F(WorldItemWorkTest, TheRemodelOffersTwoOptionTextsThatKeepTheLevelAndTheChoiceTakesOne) {
    // Gives the blade level 1 first. Both offered texts below must end in 01, which shows that the
    // remodel changes the options and not the level.
    AnswerUpgrade(s, IwUpgrade(kIwLapisian, kIwBlade));
    s.sent.clear();
    // Without an offer a choice gets no answer.
    AnswerOptionChoice(s, {1});
    EXPECT_TRUE(s.sent.empty());

    AnswerRandomOptions(s, PacketWriter().U8(kIwBag).U8(kIwStone).U8(kIwBag).U8(kIwBlade).Data());
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0206, 0x0834}));
    // The last byte is the count left: one of two stones. It is taken when the offer is made,
    // before any choice.
    EXPECT_EQ(s.sent[0].fields, (std::vector<uint8_t>{kIwBag, kIwStone, 101, 193, 1}))
        << "a stone used";
    const std::vector<uint8_t>& offers = s.sent[1].fields;
    EXPECT_EQ(offers[0], 0);
    // The result byte comes first, then two texts of 21 bytes each, so the second starts at 1 + 21
    // = 22.
    EXPECT_EQ(IwText(offers, 1), std::string(kWorkOptionsA) + "01");
    EXPECT_EQ(IwText(offers, 22), std::string(kWorkOptionsB) + "01");
    // Choices count from 1: 1 takes the first text, 2 the second.
    AnswerOptionChoice(s, {2});
    ASSERT_EQ(s.sent.size(), 3u);
    const std::vector<uint8_t>& chosen = s.sent[2].fields;
    EXPECT_EQ(std::vector<uint8_t>(chosen.begin(), chosen.begin() + 3),
              (std::vector<uint8_t>{0, kIwBag, kIwBlade}));
    EXPECT_EQ(IwText(chosen, 3), std::string(kWorkOptionsB) + "01");
    // The answer alone is not enough; the item in the server's state must hold the chosen text
    // too.
    EXPECT_EQ(std::string(IwAt(s, kIwBag, kIwBlade)->option.data()),
              std::string(kWorkOptionsB) + "01");
    ExpectClientReadsAnswers(s);

    // Choice 0 keeps the item's options; the offer is spent either way.
    AnswerRandomOptions(s, PacketWriter().U8(kIwBag).U8(kIwStone).U8(kIwBag).U8(kIwBlade).Data());
    // The blade still has the second text from the earlier choice, so that is what a choice of 0
    // must send back.
    AnswerOptionChoice(s, {0});
    EXPECT_EQ(IwText(s.sent.back().fields, 3), std::string(kWorkOptionsB) + "01");
    const size_t answers = s.sent.size();
    // If the spent offer were still open, this would swap in the first text and send an answer.
    AnswerOptionChoice(s, {1});
    EXPECT_EQ(s.sent.size(), answers);
    // The stones are used up: the next request is refused.
    AnswerRandomOptions(s, PacketWriter().U8(kIwBag).U8(kIwStone).U8(kIwBag).U8(kIwBlade).Data());
    EXPECT_EQ(s.sent.back().opcode, 0x0834);
    EXPECT_EQ(s.sent.back().fields[0], 1);
}

TEST_F(WorldItemWorkTest, TheMixesTakeTheirInputsAndPutWhatTheyMakeIntoTheBags) {
    const auto with = IwMixRequest;
    const struct {
        const char* what;
        // The mixes share one signature, so a row can name the function that answers it.
        void (*answer)(PracticeSession&, const std::vector<uint8_t>&);
        std::vector<uint8_t> request;
        uint16_t opcode;
        std::vector<uint16_t> messages;
        // Where the product lands depends on what the mix frees. The daggers and the lapis are
        // used up, so their product takes the first input's place. The runes and dust, like the
        // lapisians, leave part of their stacks, and the product goes to the first free place,
        // slot 3 of bag 1.
        uint8_t madeBag, madeSlot, madeType, madeTypeId;
    } cases[] = {
        {"the item mix",
         AnswerItemMix,
         with(IwThree(kIwDagger, kIwDagger + 1, kIwDagger + 2), {}),
         0x0807,
         {0x0206, 0x0206, 0x0807},
         kIwBag,
         kIwDagger,
         kWorkHonedType,
         kWorkHonedTypeId},
        {"the rune mix",
         AnswerRuneMix,
         with(PacketWriter().U8(kIwBag).U8(kIwRune).U8(kIwBag).U8(kIwDust).Data(), {}),
         0x080D,
         {0x0206, 0x0206, 0x080D},
         1,
         3,
         kWorkBlazingType,
         kWorkBlazingTypeId},
        {"the lapis mix",
         AnswerLapisMix,
         with(IwThree(kIwLapis, kIwLapis + 1, kIwLapis + 2), {0, 0, 0}),
         0x080B,
         {0x0206, 0x0206, 0x080B},
         kIwBag,
         kIwLapis,
         kWorkBlazeLapisType,
         kWorkBlazeLapisTypeId},
        {"the perfect lapisian mix",
         AnswerPerfectMix,
         PacketWriter()
             .U8(kIwBag)
             .U8(kIwCharm)
             .U8(kWorkLapisianType)
             .U8(kWorkLapisianTypeId)
             .Data(),
         0x080E,
         {0x0206, 0x080E},
         1,
         3,
         kWorkBlazeLapisianType,
         kWorkBlazeLapisianTypeId},
    };
    for (const auto& c : cases) {
        // Called by hand to start each mix from the bags as they are on entry. Without it, a lapis
        // or a free place used by one row would be missing in the next.
        SetUp();
        c.answer(s, c.request);
        // The used inputs are reported first, each as 0x0206, and the mix's own answer comes last.
        // The item mix sends two of them for three daggers, as the first dagger's place is taken
        // by the product.
        ASSERT_EQ(s.Opcodes(), c.messages) << c.what;
        const std::vector<uint8_t>& made = s.sent.back().fields;
        // The answer opens with result 0, then the product's place, type and type id. For mixes 0
        // is the success; the fusions further down use 1.
        EXPECT_EQ(std::vector<uint8_t>(made.begin(), made.begin() + 5),
                  (std::vector<uint8_t>{0, c.madeBag, c.madeSlot, c.madeType, c.madeTypeId}))
            << c.what;
        const RoadItem* item = IwAt(s, c.madeBag, c.madeSlot);
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_EQ(item->typeId, c.madeTypeId) << c.what;
        ExpectClientReadsAnswers(s);
    }
    // What the mixes used is gone: the daggers but the first's place, two runes and a dust, two
    // lapisians.
    SetUp();
    AnswerItemMix(s, with(IwThree(kIwDagger, kIwDagger + 1, kIwDagger + 2), {}));
    EXPECT_EQ(IwAt(s, kIwBag, kIwDagger + 1), nullptr);
    EXPECT_EQ(IwAt(s, kIwBag, kIwDagger + 2), nullptr);
    AnswerRuneMix(s, with(PacketWriter().U8(kIwBag).U8(kIwRune).U8(kIwBag).U8(kIwDust).Data(), {}));
    // Two of four runes and one of two dusts are used, so both stacks stay in their places.
    EXPECT_EQ(IwAt(s, kIwBag, kIwRune)->count, 2);
    EXPECT_EQ(IwAt(s, kIwBag, kIwDust)->count, 1);
    AnswerPerfectMix(s, PacketWriter()
                            .U8(kIwBag)
                            .U8(kIwCharm)
                            .U8(kWorkLapisianType)
                            .U8(kWorkLapisianTypeId)
                            .Data());
    // This mix takes several lapisians from the one stack instead of one from each of several
    // places.
    EXPECT_EQ(IwAt(s, kIwBag, kIwLapisian)->count, 5 - kWorkPerfectNeed);
}

TEST_F(WorldItemWorkTest, MixesOfTheWrongItemsAreRefusedWithTheirResult) {
    const auto with = IwMixRequest;
    const struct {
        const char* what;
        void (*answer)(PracticeSession&, const std::vector<uint8_t>&);
        std::vector<uint8_t> request;
        uint16_t opcode;
    } cases[] = {
        {"one dagger twice", AnswerItemMix, with(IwThree(kIwDagger, kIwDagger, kIwDagger + 2), {}),
         0x0807},
        {"a lapis among the daggers", AnswerItemMix,
         with(IwThree(kIwDagger, kIwLapis, kIwDagger + 2), {}), 0x0807},
        {"dust as the rune", AnswerRuneMix,
         with(PacketWriter().U8(kIwBag).U8(kIwDust).U8(kIwBag).U8(kIwDust).Data(), {}), 0x080D},
        {"daggers as lapis", AnswerLapisMix,
         with(IwThree(kIwDagger, kIwDagger + 1, kIwDagger + 2), {0, 0, 0}), 0x080B},
        {"lapis as lapisians", AnswerLapisianMix,
         with(IwThree(kIwLapis, kIwLapis + 1, kIwLapis + 2), {0, 0, 0}), 0x080C},
        {"a dagger as the charm", AnswerPerfectMix,
         PacketWriter()
             .U8(kIwBag)
             .U8(kIwDagger)
             .U8(kWorkLapisianType)
             .U8(kWorkLapisianTypeId)
             .Data(),
         0x080E},
    };
    // Each row breaks one demand of its mix. The dagger named twice matters most: three places are
    // given, but they hold only two items, and the same item must not count twice.
    for (const auto& c : cases) {
        SetUp();
        // A copy, so it still shows the state before the mix once the list has changed.
        const std::vector<RoadItem> before = s.road.items;
        c.answer(s, c.request);
        // A refusal is the mix's own answer alone; a 0x0206 ahead of it would mean an input was
        // taken.
        ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{c.opcode})) << c.what;
        // Any result but 0 counts as a refusal here; the test does not tie the rows to particular
        // codes.
        EXPECT_NE(s.sent[0].fields[0], 0) << c.what;
        EXPECT_EQ(s.road.items.size(), before.size()) << c.what;
        ExpectClientReadsAnswers(s);
    }
}

// The fusion's requests: the crystal's place, and a recipe fused from it (its place, the money,
// the recipe's index, the booster's place).
std::vector<uint8_t> IwFusionList(uint8_t bag, uint8_t slot) {
    return PacketWriter().U8(bag).U8(slot).Data();
}
// A booster slot of 0 means no booster, and its bag is then sent as 0 too. The money and the
// recipe's index are four bytes each, with the first recipe at 0.
std::vector<uint8_t> IwFuse(uint32_t money, uint32_t recipe, uint8_t boosterSlot) {
    return PacketWriter()
        .U8(kFusionBag)
        .U8(kFusionCrystalSlot)
        .U32(money)
        .U32(recipe)
        .U8(boosterSlot != 0 ? kFusionBag : 0)
        .U8(boosterSlot)
        .Data();
}
// The materials lie right behind the crystal: shards, fire essence, catalyst. The fusion test uses
// this order as a range, so they must stay next to each other.
constexpr uint8_t kIwShards = kFusionCrystalSlot + 1, kIwFire = kFusionCrystalSlot + 2,
                  kIwCatalyst = kFusionCrystalSlot + 3;

TEST_F(WorldItemWorkTest, TheCrystalListsItsRecipesAndEachRecipeItsMaterials) {
    AnswerFusionList(s, IwFusionList(kFusionBag, kFusionCrystalSlot));
    AnswerFusionList(s, IwFusionList(kFusionBag, kIwShards));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0830, 0x0830}));
    // Ten product types, ten type ids, then the price. Each recipe has the same index in both
    // columns: Ember Sword 0, Frost Sword 1, and zeros for the eight unused.
    EXPECT_EQ(s.sent[0].fields, PacketWriter()
                                    .U8(kFusionEmberSwordType)
                                    .U8(kFusionFrostSwordType)
                                    .Zeros(8)
                                    .U8(kFusionEmberSwordTypeId)
                                    .U8(kFusionFrostSwordTypeId)
                                    .Zeros(8)
                                    .U32(kFusionPrice)
                                    .Data());
    // An item that is no crystal still gets an answer of full length, price included, with all ten
    // places empty.
    EXPECT_EQ(s.sent[1].fields, PacketWriter().Zeros(20).U32(kFusionPrice).Data())
        << "the shards offer no recipe";

    // The Frost Sword's recipe (index 1): two shards and a frost essence, the sword in the last
    // of the 25 places; a product that does not match its index gets nothing.
    s.sent.clear();
    // The request names the product and its index, and both must agree.
    AnswerFusionRecipe(
        s, PacketWriter().U8(kFusionFrostSwordType).U8(kFusionFrostSwordTypeId).U32(1).Data());
    // Index 0 is the Ember Sword, so asking for the Frost Sword there does not match.
    AnswerFusionRecipe(
        s, PacketWriter().U8(kFusionFrostSwordType).U8(kFusionFrostSwordTypeId).U32(0).Data());
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0831, 0x0831}));
    const std::vector<uint8_t>& recipe = s.sent[0].fields;
    // Four bytes of money, then three columns of 25: types from 4, type ids from 29, counts from
    // 54. Materials fill them from the front and the product has the last place, at + 24.
    ASSERT_EQ(recipe.size(), 4u + 75u);
    EXPECT_EQ(U32(recipe, 0), 5000u);
    EXPECT_EQ(std::vector<uint8_t>(recipe.begin() + 4, recipe.begin() + 7),
              (std::vector<uint8_t>{kFusionShardType, kFusionFrostType, 0}));
    EXPECT_EQ(std::vector<uint8_t>(recipe.begin() + 29, recipe.begin() + 32),
              (std::vector<uint8_t>{kFusionShardTypeId, kFusionFrostTypeId, 0}));
    EXPECT_EQ(std::vector<uint8_t>(recipe.begin() + 54, recipe.begin() + 57),
              (std::vector<uint8_t>{2, 1, 0}));
    EXPECT_EQ(recipe[4 + 24], kFusionFrostSwordType);
    EXPECT_EQ(recipe[29 + 24], kFusionFrostSwordTypeId);
    EXPECT_EQ(recipe[54 + 24], 1);
    // The mismatch is answered at full length with zeros, not left unanswered.
    EXPECT_EQ(s.sent[1].fields, PacketWriter().U32(0).Zeros(75).Data());
    ExpectClientReadsAnswers(s);
}

TEST_F(WorldItemWorkTest, AFusionTakesTheMaterialsTheBoosterAndTheMoneyAndMakesTheProduct) {
    // The fire essence is used up and leaves the list before the catalyst is taken: the
    // catalyst must still be the one taken.
    std::vector<RoadItem> others;
    for (const RoadItem& item : s.road.items) {
        // Leaves out the three places the fusion will change and copies the rest, to compare
        // against afterwards.
        if (item.bag != kFusionBag || item.slot < kIwShards || item.slot > kIwCatalyst) {
            others.push_back(item);
        }
    }
    uint8_t freeBag = 0, freeSlot = 0;
    // Asked before the fusion, since the product will take this place. Afterwards it would no
    // longer be free.
    ASSERT_TRUE(FirstFreeRoadSlot(s.road, freeBag, freeSlot));
    // Recipe 0 needs two shards and a fire essence; 200 is the money put in, and the catalyst is
    // the booster.
    AnswerFusion(s, IwFuse(200, 0, kIwCatalyst));
    // Materials first, then the booster, then the product, and the result last.
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0206, 0x0206, 0x0206, 0x0206, 0x0832}));
    EXPECT_EQ(s.sent[0].fields, PacketWriter()
                                    .U8(kFusionBag)
                                    .U8(kIwShards)
                                    .U8(kFusionShardType)
                                    .U8(kFusionShardTypeId)
                                    .U8(kFusionShards - 2)
                                    .Data());
    // A place that has become empty is reported with type, type id and count all 0.
    EXPECT_EQ(s.sent[1].fields, PacketWriter().U8(kFusionBag).U8(kIwFire).Zeros(3).Data());
    EXPECT_EQ(s.sent[2].fields, PacketWriter().U8(kFusionBag).U8(kIwCatalyst).Zeros(3).Data());
    EXPECT_EQ(s.sent[3].fields, PacketWriter()
                                    .U8(freeBag)
                                    .U8(freeSlot)
                                    .U8(kFusionEmberSwordType)
                                    .U8(kFusionEmberSwordTypeId)
                                    .U8(1)
                                    .Data());
    // For fusions 1 is the success and 0 the refusal.
    EXPECT_EQ(s.sent[4].fields, PacketWriter().U8(1).Data());
    EXPECT_EQ(s.road.money, kRoadPlayerMoney - 200);
    EXPECT_EQ(IwAt(s, kFusionBag, kIwFire), nullptr);
    EXPECT_EQ(IwAt(s, kFusionBag, kIwCatalyst), nullptr);
    EXPECT_NE(IwAt(s, kFusionBag, kFusionCrystalSlot), nullptr) << "the crystal stays";
    // Every other item stays as it was.
    for (const RoadItem& item : others) {
        // The product is not in the copied list, so it can't upset this comparison.
        const RoadItem* now = IwAt(s, item.bag, item.slot);
        ASSERT_NE(now, nullptr) << item.name;
        EXPECT_EQ(now->count, item.count) << item.name;
    }
    ExpectClientReadsAnswers(s);
}

TEST_F(WorldItemWorkTest, FusionsWithoutWhatTheyNeedAreRefusedAndTakeNothing) {
    const struct {
        const char* what;
        std::vector<uint8_t> request;
    } cases[] = {
        {"another item as the fusion item",
         PacketWriter().U8(kFusionBag).U8(kIwShards).U32(0).U32(0).U8(0).U8(0).Data()},
        {"no such recipe", IwFuse(0, 2, 0)},
        {"the frost essence missing", IwFuse(0, 1, 0)},
        {"the shards as the booster", IwFuse(0, 0, kIwShards)},
        {"more than five percents' money", IwFuse(kFusionPrice * 5 + 1, 0, 0)},
    };
    // The rows change one thing each. The list has recipes 0 and 1, so index 2 is the first that
    // doesn't exist, and recipe 1 fails because the bags hold no frost essence.
    for (const auto& c : cases) {
        SetUp();
        const std::vector<RoadItem> before = s.road.items;
        AnswerFusion(s, c.request);
        ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0832})) << c.what;
        // Each refusal is the same single 0, so the client is not told the reason. The money put
        // in is not taken either.
        EXPECT_EQ(s.sent[0].fields, PacketWriter().U8(0).Data()) << c.what;
        EXPECT_EQ(s.road.items.size(), before.size()) << c.what;
        EXPECT_EQ(s.road.money, kRoadPlayerMoney) << c.what;
    }
}

// A free fusion's request: the crystal's place, the money, the booster's place and the materials
// (one entry each, as the window lists them), zero past the last.
std::vector<uint8_t> IwFreeFuse(uint32_t money, const std::vector<FusionPart>& materials,
                                uint8_t boosterSlot = 0, uint8_t crystalSlot = kFusionCrystalSlot) {
    // The request has 24 places for materials in three columns, and the loop below fills them
    // without a check, so a caller may pass 24 parts at most.
    std::vector<uint8_t> types(24, 0), typeIds(24, 0), counts(24, 0);
    for (size_t i = 0; i < materials.size(); ++i) {
        types[i] = materials[i].type;
        typeIds[i] = materials[i].typeId;
        counts[i] = materials[i].count;
    }
    // Unlike IwFuse, no recipe index is sent: the server has to find the formula from the
    // materials alone.
    return PacketWriter()
        .U8(kFusionBag)
        .U8(crystalSlot)
        .U32(money)
        .U8(boosterSlot != 0 ? kFusionBag : 0)
        .U8(boosterSlot)
        .Bytes(types)
        .Bytes(typeIds)
        .Bytes(counts)
        .Data();
}
// One shard per entry, so a test asks for two by listing it twice.
constexpr FusionPart kIwShard{kFusionShardType, kFusionShardTypeId, 1};
constexpr FusionPart kIwFireEssence{kFusionFireType, kFusionFireTypeId, 1};

TEST_F(WorldItemWorkTest, AFreeFusionOfAKnownFormulaTakesItsMaterialsAndMakesItsProduct) {
    // Two entries of one shard each: the formula's two shards, taken from the one stack.
    uint8_t freeBag = 0, freeSlot = 0;
    // The product is expected in the place that is free before the fusion, as with the recipes.
    ASSERT_TRUE(FirstFreeRoadSlot(s.road, freeBag, freeSlot));
    AnswerFreeFusion(s, IwFreeFuse(150, {kIwShard, kIwShard}, kIwCatalyst));
    // Two entries of the same item lead to one 0x0206 for the stack, with both shards taken off at
    // once. Then follow the booster, the product and the result.
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0206, 0x0206, 0x0206, 0x0833}));
    EXPECT_EQ(s.sent[0].fields, PacketWriter()
                                    .U8(kFusionBag)
                                    .U8(kIwShards)
                                    .U8(kFusionShardType)
                                    .U8(kFusionShardTypeId)
                                    .U8(kFusionShards - 2)
                                    .Data());
    EXPECT_EQ(s.sent[1].fields, PacketWriter().U8(kFusionBag).U8(kIwCatalyst).Zeros(3).Data());
    EXPECT_EQ(s.sent[2].fields, PacketWriter()
                                    .U8(freeBag)
                                    .U8(freeSlot)
                                    .U8(kFusionFrostType)
                                    .U8(kFusionFrostTypeId)
                                    .U8(1)
                                    .Data());
    EXPECT_EQ(s.sent[3].fields, PacketWriter().U8(1).Data());
    EXPECT_EQ(s.road.money, kRoadPlayerMoney - 150);
    // The fire essence lies in the same bag but was not listed, and only what the request lists
    // may be taken.
    ASSERT_NE(IwAt(s, kFusionBag, kIwFire), nullptr) << "the fire essence was not asked for";
    ExpectClientReadsAnswers(s);
}

TEST_F(WorldItemWorkTest, FreeFusionsNoFormulaKnowsFailAndTheIllFormedAreRefused) {
    const struct {
        const char* what;
        std::vector<uint8_t> request;
        // 2 means a well-formed request that matches no formula, 0 one that is refused beforehand.
        // Three shards give 2 although two make a formula, so the amounts must match exactly.
        uint8_t result;
    } cases[] = {
        {"a shard and the fire essence: no formula", IwFreeFuse(0, {kIwShard, kIwFireEssence}), 2},
        {"three shards: no formula", IwFreeFuse(0, {kIwShard, kIwShard, kIwShard}), 2},
        {"the shards as the fusion item", IwFreeFuse(0, {kIwShard, kIwShard}, 0, kIwShards), 0},
        {"more shards than the bags hold",
         IwFreeFuse(0, std::vector<FusionPart>(kFusionShards + 1, kIwShard)), 0},
        {"no materials", IwFreeFuse(0, {}), 0},
        {"the fire essence as the booster", IwFreeFuse(0, {kIwShard, kIwShard}, kIwFire), 0},
        {"more than five percents' money",
         IwFreeFuse(kFusionPrice * 5 + 1, {kIwShard, kIwShard}), 0},
    };
    // More shards than the bags hold gives 0 and not 2, so what the player has is checked before a
    // formula is looked for.
    for (const auto& c : cases) {
        SetUp();
        const std::vector<RoadItem> before = s.road.items;
        AnswerFreeFusion(s, c.request);
        ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0833})) << c.what;
        EXPECT_EQ(s.sent[0].fields, PacketWriter().U8(c.result).Data()) << c.what;
        // Holds for result 2 as well: a try that matches no formula costs neither materials nor
        // money.
        EXPECT_EQ(s.road.items.size(), before.size()) << c.what;
        EXPECT_EQ(s.road.money, kRoadPlayerMoney) << c.what;
        ExpectClientReadsAnswers(s);
    }
}

}  // namespace
