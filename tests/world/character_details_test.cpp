// A player's details over the world's own character: the base looks a disguise gives back, a ride
// that waited for the looks, the disguise put on again over new looks, the costume's dye layers,
// the name tag made anew, and the town flag an appear value raises in the world manager.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/render/text_texture.h"
#include "net/world_records.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "tests/world/entity_fixture.h"
#include "world/entity/character.h"
#include "world/world_view.h"

namespace world_test {
namespace {

// Each test acts on a character of its own making or on one reached through a packet handler, then
// reads the public fields back. What has to be in place first is built here: the entity fixture,
// its lists, monster row 7 and the effect in slot 124.
class CharacterDetailsTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        LoadLists();
        GameStateBuilder(g_GameData).MonsterRows({Row(7)});
        // With slot 124 loaded, a later check that the character has no effect of row 124 cannot
        // pass merely because the effect was missing. A failure here is fatal, so the test body
        // does not run.
        ASSERT_EQ(EffectList[124].LoadFile("fx.EFT", "data/Effect"), 1);
    }

    // The details of character id: country 1, then race, hair, face, size 2, sex and job.
    static CHAR_DETAILS_MSG Details(uint32_t id, uint8_t race, uint8_t hair, uint8_t face,
                                    uint8_t sex, uint8_t job) {
        CHAR_DETAILS_MSG record;
        record.value1 = id;
        // The bytes go in one after another from element 2 of values2to12, in this order.
        // Details(77, 1, 6, 5, 1, 3) gives 1, 1, 6, 5, 2, 1, 3; elements 0 and 1 are not touched
        // here.
        const uint8_t looks[7] = {1, race, hair, face, 2, sex, job};
        std::memcpy(record.values2to12 + 2, looks, sizeof looks);
        std::strcpy(record.text16, "Aria");
        return record;
    }
};

// BeginTransform with appearanceState 1 only stores the ride. ShowPendingTransform builds the
// model once the state is 2, and returns true for that one call.
TEST_F(CharacterDetailsTest, ARideKeptWhileTheLooksWereUnknownMountsOnceTheyAreKnown) {
    const int32_t bones[4] = {11, 12, 13, 14};
    CCharacter c;
    c.appearanceState = 1;
    // The values checked below (1, 2, 4, 9 and 0.5) all differ, so a mix-up between those
    // arguments would show.
    c.BeginTransform(1, 0, 3, bones, 0, 2, 4, 9, 0.5f);
    EXPECT_FALSE(c.ShowPendingTransform()) << "the looks are still unknown";
    EXPECT_EQ(c.rideModel, nullptr);

    c.appearanceState = 2;
    EXPECT_TRUE(c.ShowPendingTransform());
    ASSERT_NE(c.rideModel, nullptr);
    EXPECT_EQ(c.mountKind, 1);
    // This compares addresses: the character keeps the caller's table, not a copy. The table must
    // therefore outlive the ride, and here it is declared before the character.
    EXPECT_EQ(c.mountBoneTable, bones);
    EXPECT_EQ(c.mountValue, 4);
    EXPECT_EQ(c.mountParam, 9u);
    EXPECT_EQ(c.mountScale, 0.5f);
    EXPECT_EQ(c.motion, 98) << "style 2 sits in pose 98";
    EXPECT_FALSE(c.HasEffectOfRow(124)) << "coming into view makes no change effect";

    // A second call must neither report a change nor replace the model, so the pointer has to stay
    // the same.
    const CMonster* ride = c.rideModel;
    EXPECT_FALSE(c.ShowPendingTransform()) << "already shown";
    EXPECT_EQ(c.rideModel, ride);

    CCharacter walker;
    walker.appearanceState = 2;
    EXPECT_FALSE(walker.ShowPendingTransform()) << "no ride";
}

// Follows what happens when details reach a disguised character: the look fields are overwritten,
// the base looks are replaced, and the disguise is applied again on top. Taking it off must then
// give the new looks, not those from before.
TEST_F(CharacterDetailsTest, ADisguiseGoesOnAgainOverTheNewLooks) {
    struct Case {
        const char* what;
        bool shownBefore;  // the looks were known when the disguise came
        bool disguised;
    };
    const Case cases[] = {
        {"a disguise already shown", true, true},
        {"a disguise that waited for the looks", false, true},
        {"no disguise", true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh character for each case, so no disguise or base looks carry over from the one
        // before.
        CCharacter c;
        c.race = 0;
        c.job = 0;
        c.hair = 4;
        c.appearanceState = k.shownBefore ? 2 : 1;
        if (k.disguised) {
            c.SetDisguise(2);
        }
        // The details: race 1, sex 1, job 3, hair 6, face 5.
        c.appearanceState = 2;
        c.race = 1;
        c.sex = 1;
        c.job = 3;
        c.hair = 6;
        c.face = 5;
        // These are the looks that ClearDisguise gives back below: hair 6, not the 4 the character
        // had when the disguise came.
        c.SetBaseLooks(1, 1, 3, 6, 5);
        // The result tells whether there was a disguise to put on again. Without one it is false
        // and the new race stays as it was set.
        EXPECT_EQ(c.ReapplyDisguise(), k.disguised);
        if (!k.disguised) {
            EXPECT_EQ(c.race, 1);
            EXPECT_EQ(c.disguise, 0);
            continue;
        }
        EXPECT_EQ(c.race, 3) << "race 1 of job 3 disguises as race 3";
        EXPECT_EQ(c.hair, 0);
        // The field does not hold the 2 passed to SetDisguise; it reads 12 here, and 0 when there
        // is no disguise.
        EXPECT_EQ(c.disguise, 12);
        c.ClearDisguise();
        EXPECT_EQ(c.race, 1);
        EXPECT_EQ(c.sex, 1);
        EXPECT_EQ(c.job, 3);
        EXPECT_EQ(c.hair, 6);
        EXPECT_EQ(c.face, 5);
    }
}

TEST_F(CharacterDetailsTest, CostumeDyeLayersAndTheNameTag) {
    CCharacter c;
    c.SetCostumeDyeLayer(1, 1, 0x00780A05u, 7);
    EXPECT_EQ(c.costumeDye.entries[1].on, 1);
    EXPECT_EQ(c.costumeDye.entries[1].value, 0x00780A05u);
    EXPECT_EQ(c.costumeDye.entries[1].extra, 7u);
    // One index just past each end. Were they clamped instead of refused, 3 would switch on entry
    // 2 and -1 entry 0, the two entries checked next.
    c.SetCostumeDyeLayer(3, 1, 1, 1);
    c.SetCostumeDyeLayer(-1, 1, 1, 1);
    EXPECT_EQ(c.costumeDye.entries[0].on, 0) << "layers outside 0..2 change nothing";
    EXPECT_EQ(c.costumeDye.entries[2].on, 0);

    // Texture, width and text all start with something in them, so each reset is visible.
    c.nameTag = std::make_unique<TextTexture>();
    c.nameTagHalfWidth = 12;
    c.nameTagText = "Old";
    c.ReleaseNameTexture();
    EXPECT_EQ(c.nameTag, nullptr);
    EXPECT_EQ(c.nameTagHalfWidth, 0);
    EXPECT_TRUE(c.nameTagText.empty()) << "the next frame makes it from the name";
}

// The same steps driven by the real packet handler. The ride and the disguise both come before the
// details, and one packet must settle both.
TEST_F(CharacterDetailsTest, DetailsOfADisguisedRiderShowTheRideAndTheDisguiseOverNewLooks) {
    CCharacter& c = Player(77, "");
    const int32_t bones[4] = {11, 12, 13, 14};
    c.BeginTransform(1, 0, 3, bones, 0, 0, 0, 0, 1.0f);  // before the details: values only
    c.SetDisguise(2);
    c.nameTag = std::make_unique<TextTexture>();
    c.nameTagText = "?";
    CNetWork net;
    // Id 77 matches the player made above. The looks are those of the earlier disguise test, so
    // race 3 and disguise 12 are expected again.
    net.OnPacket_0303(Details(77, 1, 6, 5, 1, 3));
    EXPECT_EQ(c.appearanceState, 2);
    EXPECT_NE(c.rideModel, nullptr) << "the waiting ride";
    EXPECT_EQ(c.disguise, 12);
    EXPECT_EQ(c.race, 3);
    EXPECT_EQ(c.name, "Aria");
    EXPECT_EQ(c.nameTag, nullptr);
    c.ClearDisguise();
    EXPECT_EQ(c.race, 1);
    EXPECT_EQ(c.hair, 6);
    EXPECT_EQ(c.face, 5);
}

// The handler writes the flag into the global world manager and the view reads it there. Value 3
// raises it to 1, a later 0 does not lower it, and only the reset does.
TEST_F(CharacterDetailsTest, AnAppearValueRaisesTheWorldsTownFlagUntilANewWorld) {
    IWorldView& view = WorldManagerView();
    EXPECT_FALSE(view.TownFlag());
    CNetWork net;
    CHAR_SELF_MSG record;
    record.value1 = 61;
    net.OnPacket_0201(record);
    EXPECT_FALSE(view.TownFlag()) << "value 0";
    record.value1 = 62;
    record.values4to8[3] = 3;
    net.OnPacket_0201(record);
    EXPECT_EQ(g_WorldMgr.townFlag, 1);
    EXPECT_TRUE(view.TownFlag());
    record.value1 = 61;
    record.values4to8[3] = 0;
    net.OnPacket_0201(record);
    EXPECT_TRUE(view.TownFlag()) << "it stays";
    g_GameData.m_MapId = 3;
    EXPECT_TRUE(g_GameData.CanUseTownItem());

    // The view was taken before the reset and is still used after it, so it must keep reading the
    // live manager.
    ResetWorldMgrForTests();
    EXPECT_FALSE(view.TownFlag());
}

}  // namespace
}  // namespace world_test
