// The world's heights, the camera placed on a player, its values at construction, ClearWorld
// with and without the characters, the release at shutdown and the device objects' release.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effect/hit_render.h"
#include "scene/render/camera.h"
#include "scene/world/world_objects.h"
#include "tests/world/world_fixture.h"

namespace world_test {
namespace {

// A device object that notes its release in a shared log.
class NotedObject : public plat::gfx::RefCounted {
public:
    // Holds a reference to the caller's log, and the destructor writes to it, so the vector must
    // outlive each object built on it.
    NotedObject(std::vector<int>& log, int slot) : m_log(log), m_slot(slot) {}
    ~NotedObject() override { m_log.push_back(m_slot); }

private:
    std::vector<int>& m_log;
    int m_slot;
};

uint16_t Ramp(int32_t column, int32_t /*row*/) {
    // For x = 20 the column is 10, the stored value 10500 and the height 10. The row plays no
    // part, so z never changes the answer, and the cast holds up to column 1110 before 16 bits
    // overflow.
    return static_cast<uint16_t>(10000 + 50 * column);  // height = column = x / 2
}

class WorldLifetimeTest : public WorldTest {};

TEST_F(WorldLifetimeTest, HeightsComeFromTheTerrainOnAFieldAndFromTheFloorBelowInADungeon) {
    ASSERT_TRUE(build_.Field(WorldBuilder::Steps(Ramp)));
    struct Case {
        float x, y, z;
        float ground;
    };
    // The first two cases share x and z and differ only in y, one far below and one far above the
    // ground at 10, so equal answers show that a field ignores y. The third reaches column 50,
    // stored as 12500.
    for (const Case& c : std::vector<Case>{{20, -50, 30, 10}, {20, 500, 30, 10}, {100, 0, 7, 50}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
        EXPECT_FLOAT_EQ(World().GetGroundHeight(c.x, c.z), c.ground);
        EXPECT_FLOAT_EQ(World().GetFloorHeightAt(c.x, c.y, c.z), c.ground) << "y is not used";
    }

    // The same world now switches to a dungeon. At (50, 50) two floors lie over each other, at 80
    // and at 50: without a y the upper one is returned, with a y the nearest floor below it. At
    // (10, 10) there is only the floor at 50.
    ASSERT_TRUE(build_.Dungeon(WorldBuilder::Bridge()));
    EXPECT_FLOAT_EQ(World().GetGroundHeight(50, 50), 80.0f);
    EXPECT_FLOAT_EQ(World().GetFloorHeightAt(50, 90, 50), 80.0f) << "above the bridge";
    EXPECT_FLOAT_EQ(World().GetFloorHeightAt(50, 60, 50), 50.0f) << "under the bridge";
    EXPECT_FLOAT_EQ(World().GetGroundHeight(10, 10), 50.0f);
}

TEST_F(WorldLifetimeTest, TheCameraIsPlacedBehindAndAboveThePlayer) {
    CCharacter player;
    player.position[0] = 10.0f;
    player.position[2] = 10.0f;
    player.direction[2] = 1.0f;
    // A recognisable eye that the placement would not produce, so the check below can tell an
    // untouched scene camera from one that was moved.
    g_Camera.m_vEye = {1, 2, 3};
    World().SetCameraFromPlayer(&player, false);
    // The player stands at (10, 0, 10) facing +z, so the eye goes 5 back along the facing, to z =
    // 5, and 1.5 up.
    EXPECT_EQ(World().camera.m_vTargetEye, (Vec3{10, 1.5f, 5}));
    EXPECT_EQ(World().camera.m_vTargetLookAt, (Vec3{10, 0.4999999f, 10}));
    EXPECT_EQ(g_Camera.m_vEye, (Vec3{1, 2, 3})) << "only the targets without applyNow";
    EXPECT_EQ(World().camera.m_fDistance, 0.0f);

    // Tilted on purpose: applying the placement must also put the up vector back to +y.
    g_Camera.m_vUp = {1, 0, 0};
    World().SetCameraFromPlayer(&player, true);
    EXPECT_EQ(g_Camera.m_vEye, (Vec3{10, 1.5f, 5}));
    EXPECT_EQ(g_Camera.m_vLookAt, (Vec3{10, 0.4999999f, 10}));
    EXPECT_EQ(g_Camera.m_vUp, (Vec3{0, 1, 0}));
    // Not measured from the two points above, which are only about 5.1 apart; applying sets it,
    // while the call without applyNow left it at 0.
    EXPECT_EQ(World().camera.m_fDistance, 10.0f);
}

TEST_F(WorldLifetimeTest, ANewWorldStartsWithItsConstructionValues) {
    // A separate local world, so nothing done to the fixture's world can pass for a construction
    // value.
    CWorldMgr world;
    EXPECT_EQ(world.moveState, 2);
    EXPECT_EQ(world.gmFlag, 1);
    EXPECT_EQ(world.skyEnabled, 1);
    EXPECT_EQ(world.wind.direction, (Vec3{0, 1, 0}));
    EXPECT_EQ(world.wind.strength, 1.0f);
    EXPECT_EQ(world.pickDistance, 999999.0f);
    EXPECT_EQ(world.isDungeon, 0);
    EXPECT_EQ(world.myCharacter, nullptr);
    EXPECT_EQ(world.currentAreaBox, nullptr);
    EXPECT_EQ(world.markerShown, 0);
    EXPECT_EQ(world.chasing, 0);
}

class WorldClearTest : public WorldTest {
protected:
    // A field with every kind of entry the clear empties, and two characters, the own one
    // among them.
    void Fill() {
        // ASSERT macros need a function returning void, and a failure leaves only Fill: the
        // calling test still goes on.
        ASSERT_TRUE(build_.Field(WorldBuilder::Steps(Ramp)));
        for (uint32_t id : {1u, 2u}) {
            // The counter rises when one of these characters is deleted, which lets the tests tell
            // a kept character from a deleted one and notice a second deletion.
            auto c = std::make_unique<Counted<CCharacter>>(charactersDeleted_);
            c->objectId = id;
            c->position[1] = 10.0f;
            World().AddCharacter(std::move(c));
        }
        // A plain pointer to an entry the character list owns, so whoever deletes the characters
        // must also reset it.
        World().myCharacter = World().FindCharacter(1);
        auto corpse = std::make_unique<CCharacter>();
        corpse->objectId = 3;
        World().AddCorpse(std::move(corpse));
        build_.Monsters({{4, {20, 0, 30}, 0, {}}});
        build_.Npcs({{5, {20, 0, 30}, 0, {}}});
        auto item = std::make_unique<CItem>();
        item->objectId = 6;
        World().AddItem(std::move(item), 4);
        World().effects.Add(new CParticleSystem);
        World().effects2.Add(new CParticleSystem);
        World().hitRenders.Add(new CHitRender);
        auto* placed = new CParticleSystem;
        // Chosen to go with cell (1, 2), the one looked at after the clear.
        placed->m_vPosition = {150, 0, 250};
        World().effectGrid.Add(placed, placed->m_vPosition);
        // The box belongs to the fixture; the world only points at it, so clearing has to drop the
        // pointer and leave the box alone.
        World().currentAreaBox = &areaBox_;
        // Nothing above adds to these two lists by name, so they are checked here; otherwise
        // finding them empty after the clear would prove nothing.
        ASSERT_FALSE(World().keyedEffects.Empty());
        ASSERT_FALSE(World().epicFocus.Empty());
    }

    void ExpectEverythingButCharactersEmpty() {
        EXPECT_EQ(World().currentAreaBox, nullptr);
        // A placed effect can be reached through the whole list and through its cell, so both have
        // to be empty or one would still lead to a cleared effect.
        EXPECT_EQ(World().effectGrid.All().Count(), 0);
        EXPECT_EQ(World().effectGrid.Cell(1, 2).Count(), 0);
        EXPECT_TRUE(World().effects.Empty());
        EXPECT_TRUE(World().effects2.Empty());
        EXPECT_TRUE(World().hitRenders.Empty());
        EXPECT_TRUE(World().items.Empty());
        EXPECT_TRUE(World().monsters.Empty());
        EXPECT_TRUE(World().npcs.Empty());
        EXPECT_TRUE(World().corpses.Empty());
        EXPECT_TRUE(World().keyedEffects.Empty());
        EXPECT_TRUE(World().epicFocus.Empty());
        EXPECT_EQ(World().terrain.GridWidth(), 0) << "the terrain is unloaded";
    }

    int charactersDeleted_ = 0;
    SAreaBox areaBox_;
};

TEST_F(WorldClearTest, AZoneChangeKeepsTheCharactersAndTheOwnPlayer) {
    Fill();
    // Taken before the clear, so the checks compare identity: the same object must survive, not an
    // equal one.
    CCharacter* own = World().myCharacter;
    World().ClearWorld(false);
    ExpectEverythingButCharactersEmpty();
    EXPECT_EQ(World().characters.Size(), 2u);
    EXPECT_EQ(World().myCharacter, own);
    EXPECT_EQ(World().FindCharacter(1), own);
    EXPECT_EQ(charactersDeleted_, 0);
}

TEST_F(WorldClearTest, LeavingTheGameDeletesEachCharacterOnceAndForgetsTheOwnPlayer) {
    Fill();
    World().ClearWorld(true);
    ExpectEverythingButCharactersEmpty();
    EXPECT_TRUE(World().characters.Empty());
    EXPECT_EQ(charactersDeleted_, 2);
    EXPECT_EQ(World().myCharacter, nullptr) << "no pointer to a deleted player is left";
    // A second clear runs on an empty world; the count staying at 2 shows that no character is
    // deleted again.
    World().ClearWorld(true);
    EXPECT_EQ(charactersDeleted_, 2);
}

TEST_F(WorldClearTest, TheWorldBuiltAgainAnswersTheSameHeights) {
    Fill();
    const float before = World().GetGroundHeight(20, 30);
    World().ClearWorld(true);
    // The clear unloaded the terrain, so the field has to be built again before a height can be
    // asked for.
    ASSERT_TRUE(build_.Field(WorldBuilder::Steps(Ramp)));
    EXPECT_FLOAT_EQ(World().GetGroundHeight(20, 30), before);
    // Pins the actual value, since two equal but wrong heights would pass the comparison above.
    EXPECT_FLOAT_EQ(before, 10.0f);
}

TEST_F(WorldClearTest, ReleaseEmptiesTheWorldFreesTheMarkersAndMayRunTwice) {
    Fill();
    // Iterates by reference to the pointer, so the new systems land in the world's own slots.
    // Release has to null these slots as well as free them, because it may run again.
    for (CParticleSystem*& marker : World().markerEffects) {
        marker = new CParticleSystem;
    }
    World().Release();
    ExpectEverythingButCharactersEmpty();
    EXPECT_TRUE(World().characters.Empty());
    EXPECT_EQ(World().myCharacter, nullptr);
    for (CParticleSystem* marker : World().markerEffects) {
        EXPECT_EQ(marker, nullptr);
    }
    World().Release();
    EXPECT_EQ(charactersDeleted_, 2);
}

TEST_F(WorldLifetimeTest, TheDeviceObjectsGoThirdFirstSecond) {
    std::vector<int> released;
    for (int slot = 0; slot < 3; ++slot) {
        // Slots are numbered from 1 in the log, so the expected 3, 1, 2 reads as third, first,
        // second. Adopt hands the new object to the slot's reference, and the object logs its
        // number when it is destroyed.
        World().deviceObjects[slot] =
            plat::gfx::Ref<plat::gfx::RefCounted>::Adopt(new NotedObject(released, slot + 1));
    }
    ReleaseWorldDeviceObjects(World());
    EXPECT_EQ(released, (std::vector<int>{3, 1, 2}));
    for (const auto& object : World().deviceObjects) {
        EXPECT_FALSE(object);
    }
    // The references are already empty, so a repeated release must add nothing to the log.
    ReleaseWorldDeviceObjects(World());
    EXPECT_EQ(released.size(), 3u);
}

}  // namespace
}  // namespace world_test
