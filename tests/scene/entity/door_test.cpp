/*
 * Drives doors first as bare SEntDoor objects and then, with ladders, through the managers that
 * load them from sections. The bare tests start a group with OpenGroup and feed Update elapsed
 * milliseconds, so motion and resting time come from the numbers passed in and not from a real
 * clock. The manager tests mount model files, write a section into memory, load it, and then look
 * at the resulting lists, counts and pools. The managers are cleared before the base fixture takes
 * the texture cache and the archive away.
 */
#include <gtest/gtest.h>

#include "platform/math/vector.h"
#include "scene/entity/door_manager.h"
#include "scene/entity/ent_door.h"
#include "scene/entity/section_reader.h"
#include "tests/scene/entity/entity_fixture.h"

namespace scene_test {
namespace {

using plat::math::Vec3;
using velmor::test::DoorSpec;
using velmor::test::StaticModelSpec;
using velmor::test::WriteDoorSection;
using velmor::test::WriteEntitySection;
using velmor::test::WriteStaticModel;

// Each 100 ms update turns the door 12 degrees. Seven updates reach 84, and the eighth would give
// 96 but is cut to 90, which is also the moment open becomes 1 and moving drops to 0.
TEST(DoorTest, SwingingDoorOpensInEightStepsClampedAtTheLimit) {
    SEntDoor door;
    door.kind = 5;
    SEntDoor::OpenGroup(&door);
    for (int i = 1; i <= 7; ++i) {
        door.Update(100);
        EXPECT_FLOAT_EQ(door.swingAngle, 12.0f * static_cast<float>(i));
        EXPECT_EQ(door.open, 0);
    }
    door.Update(100);
    EXPECT_EQ(door.swingAngle, 90.0f);
    EXPECT_EQ(door.open, 1);
    EXPECT_EQ(door.moving, 0);
}

TEST(DoorTest, SlidingDoorMovesThreeUnitsInThreeSeconds) {
    SEntDoor door;
    door.kind = 0;
    door.facing = {0, 0, 1};
    door.up = {0, 1, 0};
    SEntDoor::OpenGroup(&door);
    door.Update(1500);
    EXPECT_FLOAT_EQ(door.slideDistance, 1.5f);
    EXPECT_EQ(door.open, 0);
    door.Update(1500);
    EXPECT_EQ(door.slideDistance, 3.0f);
    EXPECT_EQ(door.open, 1);
    // Kind 0 slides along facing x up = (0,0,1) x (0,1,0) = (-1,0,0).
    EXPECT_FLOAT_EQ(door.BuildTransform().m[3][0], -3.0f);
}

TEST(DoorTest, AnUnknownKindNeverMovesAndStandsAtItsPlacement) {
    SEntDoor door;
    door.kind = 9;
    door.position = {4, 5, 6};
    door.facing = {0, 0, 1};
    door.up = {0, 1, 0};
    SEntDoor::OpenGroup(&door);
    for (int i = 0; i < 10; ++i) {
        door.Update(1000);
    }
    EXPECT_EQ(door.open, 0);
    // OpenGroup still marks the door as moving, and with no motion that could finish, the flag
    // stays set after ten seconds of updates.
    EXPECT_EQ(door.moving, 1);
    EXPECT_EQ(door.BuildTransform(), door.PlacementMatrix());
}

TEST(DoorTest, AnOpenDoorClosesItselfWhenTheRestReachesTheDelay) {
    SEntDoor door;
    door.open = 1;
    // With the default delay, 29999 ms leaves the door resting and one more makes 30000, which
    // starts it. The rest clock goes back to 0 at that point, so the next rest is timed from the
    // beginning.
    door.Update(29999);
    EXPECT_EQ(door.moving, 0);
    door.Update(1);
    EXPECT_EQ(door.moving, 1);
    EXPECT_EQ(door.restClock, 0);
}

TEST(DoorTest, InverseLinkClosesAnOpenPartnerAndLeavesAClosedOne) {
    SEntDoor a, b;
    a.next = &b;
    b.previous = &a;
    // The flag sits on the door that is operated. Its partner is sent the opposite way: an open
    // one starts to close, while one that is already closed has nothing to do and stays still.
    a.inverseLink = 1;
    b.open = 1;
    SEntDoor::OpenGroup(&a);
    EXPECT_EQ(a.moving, 1);
    EXPECT_EQ(b.moving, 1);  // closing

    SEntDoor c, d;
    c.next = &d;
    d.previous = &c;
    c.inverseLink = 1;
    SEntDoor::OpenGroup(&c);
    EXPECT_EQ(c.moving, 1);
    EXPECT_EQ(d.moving, 0);
}

TEST(DoorTest, AChainThatLoopsBackEnds) {
    SEntDoor a, b, c;
    a.next = &b;
    b.next = &c;
    c.next = &a;
    a.previous = &c;
    b.previous = &a;
    c.previous = &b;
    // Starting at b, in the middle of the ring, requires the walk to reach doors on both sides and
    // still stop when the links lead back to a door it has seen.
    SEntDoor::OpenGroup(&b);
    EXPECT_EQ(a.moving + b.moving + c.moving, 3);
    // The doors are locals destroyed one after another, so the ring is cut while all three still
    // exist and no link can lead to a destroyed door.
    for (SEntDoor* d : {&a, &b, &c}) {
        d->previous = d->next = nullptr;
    }
}

// ---- Managers ------------------------------------------------------------------------------

class DoorManagerTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        StaticModelSpec door;
        door.box = {-0.5f, 0, -0.1f, 0.5f, 2, 0.1f};
        door.parts.push_back(QuadPart());
        StaticModelSpec ladder;
        ladder.box = {-0.5f, 0, -0.2f, 0.5f, 10, 0.2f};
        ladder.parts.push_back(QuadPart());
        Mount({{"entity/object/door", WriteStaticModel(door)},
               {"entity/object/ladder", WriteStaticModel(ladder)}});
    }
    // Both managers let go of their models here, while the texture cache and the mounted archive
    // are still there; the base TearDown removes both.
    void TearDown() override {
        doors_.Clear();
        ladders_.Clear();
        EntityTest::TearDown();
    }
    bool LoadDoors(const std::vector<uint8_t>& bytes) {
        qzByteReader source(bytes);
        return doors_.Load(source);
    }
    static DoorSpec Door(int32_t model, Vec3 at = {}) {
        DoorSpec d;
        d.placement.modelIndex = model;
        d.placement.position = {at.x, at.y, at.z};
        return d;
    }
    // The list keeps its walking position inside itself, between Begin and Next. Copying the
    // pointers out first lets a test index the doors freely without depending on that position.
    std::vector<SEntDoor*> DoorList() {
        std::vector<SEntDoor*> out;
        for (SEntDoor* d = doors_.doorList.Begin(); d != nullptr; d = doors_.doorList.Next()) {
            out.push_back(d);
        }
        return out;
    }

    SEntDoorManager doors_;
    SEntSadariManager ladders_;
};

// The record with model -1 creates no door but still uses up a number. Counting from 0, it takes
// 0, the delayed door gets 1, and both doors of the pair get 2.
TEST_F(DoorManagerTest, NumbersCountRecordsAndPairsShareOne) {
    DoorSpec delayed = Door(0);
    delayed.autoCloseDelay = 5000;
    ASSERT_TRUE(LoadDoors(WriteDoorSection({"door"}, {Door(-1), delayed}, {{Door(0), Door(0)}})));
    const std::vector<SEntDoor*> list = DoorList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(doors_.doorCount, 3);
    EXPECT_EQ(list[0]->number, 1);
    EXPECT_EQ(list[1]->number, 2);
    EXPECT_EQ(list[2]->number, 2);
    EXPECT_EQ(list[1]->next, list[2]);
    EXPECT_EQ(list[2]->previous, list[1]);

    // The loader switches auto-close off whatever the delay.
    SEntDoor* door = list[0];
    EXPECT_EQ(door->autoCloseDelay, 5000);
    door->open = 1;
    // Twenty updates of 1000 ms make 20000 ms, four times the stored delay of 5000, and still the
    // open door does not start to close.
    for (int i = 0; i < 20; ++i) {
        door->Update(1000);
    }
    EXPECT_EQ(door->moving, 0);
}

// One model is loaded, so 5 is past the end and -1 is below the start. The valid half of each pair
// is dropped too, so no door is left with a missing partner, yet the load itself succeeds.
TEST_F(DoorManagerTest, APairWithOneBadRecordCreatesNothing) {
    ASSERT_TRUE(
        LoadDoors(WriteDoorSection({"door"}, {}, {{Door(0), Door(5)}, {Door(-1), Door(0)}})));
    EXPECT_EQ(doors_.doorCount, 0);
    EXPECT_TRUE(DoorList().empty());
}

TEST_F(DoorManagerTest, ShortSectionsAndMissingModelsFail) {
    std::vector<uint8_t> bytes = WriteDoorSection({"door"}, {Door(0)}, {});
    bytes.resize(bytes.size() - 10);
    EXPECT_FALSE(LoadDoors(bytes));
    doors_.Clear();
    EXPECT_FALSE(LoadDoors(WriteDoorSection({"nothing"}, {}, {})));
    EXPECT_EQ(doors_.modelCount, 0);
    // The model taken for the failed load went back to the pool.
    EXPECT_EQ(doors_.modelPool.FreeObjects(), doors_.modelPool.ObjectsCreated());
}

TEST_F(DoorManagerTest, UsingADoorNeedsThePlayerCloseAndIgnoresAMovingOne) {
    ASSERT_TRUE(LoadDoors(WriteDoorSection({"door"}, {Door(0, {0, 0, 0})}, {})));
    SEntDoor* door = DoorList().at(0);
    // The ray runs through the middle of the door's box in each call, so the player's distance
    // from the sphere centre decides the first two results: 1.0 is too far and 0.5 is near enough.
    const SRay ray{{0, 1, -5}, {0, 0, 1}};
    const Vec3 centre = door->sphereCentre;
    EXPECT_FALSE(doors_.UseDoorAt(centre + Vec3{1.0f, 0, 0}, ray));
    EXPECT_EQ(door->moving, 0);
    EXPECT_TRUE(doors_.UseDoorAt(centre + Vec3{0.5f, 0, 0}, ray));
    EXPECT_EQ(door->moving, 1);
    door->Update(100);
    const float angle = door->swingAngle;
    // Using a door in motion still returns true, but it neither reverses nor restarts it: the
    // angle stays where the last update left it.
    EXPECT_TRUE(doors_.UseDoorAt(centre, ray));
    EXPECT_EQ(door->moving, 1);
    EXPECT_EQ(door->open, 0);
    EXPECT_EQ(door->swingAngle, angle);
}

TEST_F(DoorManagerTest, LadderEndsAndTheFootWithinReach) {
    const std::vector<uint8_t> bytes =
        WriteEntitySection({"ladder"}, {{0, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}}});
    qzByteReader source(bytes);
    ASSERT_TRUE(ladders_.Load(source));
    SEntSadari* ladder = ladders_.ladderList.Begin();
    ASSERT_NE(ladder, nullptr);
    // Both ends lie on the box's low z face, at -0.2, with the heights taken from the box: 0 for
    // the bottom and 10 for the top.
    EXPECT_EQ(ladder->bottom, (Vec3{0, 0, -0.2f}));
    EXPECT_EQ(ladder->top, (Vec3{0, 10, -0.2f}));

    // Feet 0.9 below the position; 0.6 from the foot counts, 0.61 does not.
    EXPECT_FALSE(ladders_.FindLadderAt(0, 0.9f, -0.2f - 0.61f));
    EXPECT_EQ(ladders_.current, nullptr);
    EXPECT_TRUE(ladders_.FindLadderAt(0, 0.9f, -0.2f - 0.6f));
    EXPECT_EQ(ladders_.current, ladder);
    // The value 1 stands for the bottom end and 0 for the top.
    EXPECT_EQ(ladders_.end, 1);
    // This position is level with the top end and 0.3 + 0.2 = 0.5 away from it in z.
    EXPECT_TRUE(ladders_.FindLadderAt(0, 10, 0.3f));
    EXPECT_EQ(ladders_.end, 0);
    ladders_.Clear();
    // current points at a ladder owned by the list, so Clear has to reset it along with the
    // ladders.
    EXPECT_EQ(ladders_.current, nullptr);
    EXPECT_EQ(ladders_.reserved, -1);
}

}  // namespace
}  // namespace scene_test
