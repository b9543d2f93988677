/*
 * Checks what loading turns each section of the world object format into: corners, spheres,
 * numbering, image paths, effects and quest marks. Specs are written to bytes and read back, and
 * the results are looked up in g_WorldObjects. Some results depend on the language or on the
 * engine hooks at load time, so those are set before the load. Two tests compare the written size
 * with the format's record sizes, and another feeds in cut data and false counts, which have to be
 * refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "scene/scene_engine_hooks.h"
#include "tests/scene/world/world_fixture.h"
#include "tests/support/vector_near.h"

namespace scene_test {
namespace {

using plat::math::Vec3;
using velmor::test::ExpectNear;
using velmor::test::WorldObjectSpec;
using velmor::test::WriteWorldObjects;

TEST(WorldObjectCorners, BoxesTurnAboutTheirMinCorner) {
    const float box[6] = {10, 20, 30, 14, 22, 31};
    Vec3 corners[8];
    RotatedBoxCorners(box, 0, corners);
    // Corners 0 to 3 lie on the min z face and 4 to 7 on the max z face. Index 0 is the min corner
    // and index 4 the max corner.
    const Vec3 axisAligned[8] = {{10, 20, 30}, {10, 22, 30}, {14, 22, 30}, {14, 20, 30},
                                 {14, 22, 31}, {10, 22, 31}, {10, 20, 31}, {14, 20, 31}};
    for (int i = 0; i < 8; ++i) {
        ExpectNear(corners[i], axisAligned[i]);
    }
    // A quarter turn takes an offset (dx, dz) to (dz, -dx) and leaves y alone.
    RotatedBoxCorners(box, std::numbers::pi_v<float> / 2, corners);
    // Corner 3 is the offset (dx, 0, 0) = (4, 0, 0): it lands at min + (0, 0, -4).
    ExpectNear(corners[3], {10, 20, 26});
    // Corner 6, (0, 0, dz), lands at min + (dz, 0, 0).
    ExpectNear(corners[6], {11, 20, 30});
    // The min corner is the pivot and stays where it is.
    ExpectNear(corners[0], {10, 20, 30});
}

TEST_F(WorldObjectTest, CollisionBoxesKeepTheSphereOfTheUnturnedBox) {
    WorldObjectSpec spec;
    spec.collisionBoxes = {{{0, 0, 0, 4, 2, 6}, std::numbers::pi_v<float> / 2}};
    ASSERT_TRUE(Load(spec));
    const std::vector<SCollisionBox*> boxes = All(g_WorldObjects.collisionBoxes);
    ASSERT_EQ(boxes.size(), 1u);
    // Half the box measures 2, 1 and 3, which gives this centre and a radius of sqrt(14), about
    // 3.74. The turn moves the mesh corners but not the sphere, so the two need not cover the same
    // space.
    EXPECT_EQ(boxes[0]->sphereCentre, (Vec3{2, 1, 3}));
    EXPECT_FLOAT_EQ(boxes[0]->sphereRadius, std::sqrt(4.0f + 1.0f + 9.0f));
    // Six faces of two triangles each.
    EXPECT_EQ(boxes[0]->mesh.triangleCount, 12);
    ExpectNear(boxes[0]->mesh.positions[3], {0, 0, -4});
}

TEST_F(WorldObjectTest, GroupsWithoutBoxesTakeFourBytesAndAddNothing) {
    WorldObjectSpec spec;
    // The last {} leaves the group's count unset, so the number of its boxes is written.
    spec.groups = {{}, {{{{0, 0, 0, 1, 1, 1}, 0}, {{5, 5, 5, 6, 6, 6}, 0}}, {}}};
    const std::vector<uint8_t> bytes = WriteWorldObjects(spec);
    // Five counts, an empty group's count and a group of two 36-byte boxes.
    EXPECT_EQ(bytes.size(), 5u * 4 + 4 + 4 + 72);
    ASSERT_TRUE(Load(spec));
    const std::vector<SBoxGroup*> groups = All(g_WorldObjects.boxGroups);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->count, 2);
    // The corners of a group form one flat array; element 4 is the max corner of the first box.
    EXPECT_EQ(groups[0]->corners[4], (Vec3{1, 1, 1}));
}

TEST_F(WorldObjectTest, ThePlacementCountCoversRecordsAndTheirPathPoints) {
    WorldObjectSpec spec;
    spec.npcs = {{1, 7, {1, 0, 2}, 0, {}},
                 {3, 0x10009, {5, 0, 5}, std::numbers::pi_v<float> / 2, {{1, 1, 1}, {2, 2, 2}}},
                 {2, 4, {9, 0, 9}, 0, {}}};
    // 20 bytes of section counts, 28 for each record and 12 for each path point make 128.
    ASSERT_EQ(WriteWorldObjects(spec).size(), 5u * 4 + 3 * 28 + 2 * 12);
    ASSERT_TRUE(Load(spec));
    // This counts the three records only; the two path points are kept with their record.
    EXPECT_EQ(g_WorldObjects.npcCount, 3);
    ASSERT_EQ(g_WorldObjects.npcs.size(), 3u);
    const SNpcPlacement& second = g_WorldObjects.npcs[1];
    EXPECT_EQ(second.pointCount, 2);
    EXPECT_EQ(second.points[1], (Vec3{2, 2, 2}));
    EXPECT_EQ(second.typeId, 0x10009u);
    ExpectNear(second.facing, {-1, 0, 0});
    EXPECT_EQ(g_WorldObjects.npcs[2].position, (Vec3{9, 0, 9}));
}

TEST_F(WorldObjectTest, ZoneTitleImagesMoveIntoTheLanguageFolder) {
    // Kind 2 names become folder, slash, the first part between dots and ".tga", so "..zone.x.tga"
    // under language 1 gives "GER/zone.tga". Languages 0 and 7 yield no folder and leave a bare
    // slash. Names without any such part, and other kinds, stay as they are.
    const struct {
        int32_t language;
        int32_t kind;
        const char* name;
        const char* expected;
    } cases[] = {
        {3, 2, "area01.tga", "ITA/area01.tga"},
        {1, 2, "..zone.x.tga", "GER/zone.tga"},
        {7, 2, "area01.tga", "/area01.tga"},
        {0, 2, "area01", "/area01.tga"},
        {3, 2, "", ""},
        {3, 2, "...", "..."},
        {3, 0, "area01.tga", "area01.tga"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the load, which builds the path.
        g_Settings.LOGIN.LANGUAGE = c.language;
        WorldObjectSpec spec;
        spec.named = {{{0, 0, 0, 1, 1, 1}, 0, c.name, "second", c.kind, 99}};
        ASSERT_TRUE(Load(spec));
        SNamedObject* object = g_WorldObjects.namedObjects.At(0);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->name, c.expected);
        EXPECT_STREQ(object->text, "second");
        // The index is the position in the list; the 99 in the spec has no part in it.
        EXPECT_EQ(object->index, 0);
    }
    // A token long enough that the folder and extension no longer fit keeps the name.
    g_Settings.LOGIN.LANGUAGE = 3;
    WorldObjectSpec spec;
    // Folder and extension would make 4 + 254 + 4 = 262 characters, more than the 255 a name can
    // hold.
    spec.named = {{{0, 0, 0, 1, 1, 1}, 0, std::string(254, 'a'), "", 2, 0}};
    ASSERT_TRUE(Load(spec));
    EXPECT_EQ(std::string(g_WorldObjects.namedObjects.At(0)->name), std::string(254, 'a'));
}

TEST_F(WorldObjectTest, NamedObjectsAreNumberedAndCentredOnTheirCorners) {
    WorldObjectSpec spec;
    spec.named = {{{0, 0, 0, 2, 2, 2}, 0, "a", "", 0, 50},
                  {{10, 0, 10, 14, 2, 12}, 0, "b", "", 0, 50}};
    ASSERT_TRUE(Load(spec));
    const std::vector<SNamedObject*> named = All(g_WorldObjects.namedObjects);
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[1]->index, 1);
    // Midway between (10, 0, 10) and (14, 2, 12).
    EXPECT_EQ(named[1]->centre, (Vec3{12, 1, 11}));
}

TEST_F(WorldObjectTest, EveryCutSectionAndOversizedCountFails) {
    WorldObjectSpec spec;
    // Every section gets at least one record, so the cuts below fall inside each kind of data.
    spec.collisionBoxes = {{}};
    spec.areaBoxes = {{}};
    spec.groups = {{{{}}, {}}};
    spec.named = {{}};
    spec.npcs = {{1, 1, {}, 0, {{1, 1, 1}}}};
    const std::vector<uint8_t> whole = WriteWorldObjects(spec);
    {
        // The whole data has to load first; otherwise the failures below would prove nothing about
        // the cuts.
        qzByteReader source(whole);
        ASSERT_TRUE(LoadWorldObjects(source));
    }
    // Every shorter length has to fail, from no bytes at all up to one byte missing. A cut on a
    // record border fails as well, because more data is still due.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        qzByteReader source(std::span<const uint8_t>(whole.data(), cut));
        EXPECT_FALSE(LoadWorldObjects(source)) << "cut at " << cut;
    }
    WorldObjectSpec big;
    big.npcCount = 5;  // more than the records present
    big.npcs = {{}};
    EXPECT_FALSE(Load(big));
    WorldObjectSpec hugeGroup;
    // At 36 bytes a box this count needs far more than 32 bits can hold, so the size check must
    // not wrap around and accept it.
    hugeGroup.groups = {{{}, 0x7FFFFFFF}};
    EXPECT_FALSE(Load(hugeGroup));
}

TEST_F(WorldObjectTest, QuestMarksOnlyForNpcsThatTakeOrOfferAQuest) {
    FakeWorldState state;
    // The key is type and id. A first value of 1 gives a mark with canTake 0, and 2 gives one with
    // canTake 1, while 0 and 3 give no mark.
    state.quests[{1, 1}] = {1, 0, 0};
    state.quests[{1, 2}] = {2, 0x1234, 0xABCDEF};
    state.quests[{1, 3}] = {0, 0, 0};
    state.quests[{1, 4}] = {3, 0, 0};
    // Installed before the load, because the load itself builds the marks.
    GetSceneEngineHooks().gameState = state.Hooks();
    WorldObjectSpec spec;
    // Type and id are taken from their low byte and low 16 bits; id 5 has no NPC record.
    spec.npcs = {{0x101, 0x10001, {1, 0, 2}, 0, {}},
                 {1, 2, {3, 0, 4}, 0, {}},
                 {1, 3, {}, 0, {}},
                 {1, 4, {}, 0, {}},
                 {1, 5, {}, 0, {}}};
    ASSERT_TRUE(Load(spec));
    const std::vector<SQuestMark*> marks = All(g_WorldObjects.questMarks);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0]->canTake, 0);
    EXPECT_EQ(marks[0]->x, 1.0f);
    EXPECT_EQ(marks[0]->z, 2.0f);
    EXPECT_EQ(marks[0]->value16, 0);
    EXPECT_EQ(marks[1]->canTake, 1);
    EXPECT_EQ(marks[1]->value16, 0x1234);
    EXPECT_EQ(marks[1]->value32, 0xABCDEFu);

    // Without a game state the marks stay empty.
    GetSceneEngineHooks().gameState = {};
    // The NPC placements are still loaded, so the empty list comes from the missing hooks alone.
    // The rebuild also drops the two marks made by the load.
    RebuildNpcQuestMarks();
    EXPECT_TRUE(g_WorldObjects.questMarks.Empty());
}

TEST_F(WorldObjectTest, AreaBoxesStartEffectRowZeroOnlyOutsideTheLobbyLoad) {
    struct Started {
        Vec3 position, facing, up;
    };
    std::vector<Started> started;
    int32_t lobbyLoad = 0;
    SWorldHooks hooks;
    hooks.startAreaEffect = [&](const Vec3& p, const Vec3& f, const Vec3& u) {
        started.push_back({p, f, u});
    };
    // Captured by reference, so the second load below sees the changed value.
    hooks.lobbyLoad = [&] { return lobbyLoad; };
    GetSceneEngineHooks().world = hooks;
    WorldObjectSpec spec;
    spec.areaBoxes = {
        {{0, 0, 0, 4, 2, 6}, std::numbers::pi_v<float> / 2, "gate", {1, 2, 3, 4, 5, 6}},
        {{10, 0, 10, 12, 2, 12}, 0, "door", {}}};
    ASSERT_TRUE(Load(spec));
    ASSERT_EQ(started.size(), 2u);
    // The centre of the unturned box. Turned about its min corner, the centre would be at (3, 1,
    // -2); the angle shows only in the facing.
    EXPECT_EQ(started[0].position, (Vec3{2, 1, 3}));
    ExpectNear(started[0].facing, {-1, 0, 0});
    EXPECT_EQ(started[0].up, (Vec3{0, 1, 0}));
    const std::vector<SAreaBox*> areas = All(g_WorldObjects.areaBoxes);
    EXPECT_EQ(areas[1]->index, 1);
    EXPECT_EQ(areas[0]->values[2], 3);
    EXPECT_STREQ(areas[0]->name, "gate");

    // Forgets the two effects of the first load, so that only the second one is judged.
    started.clear();
    lobbyLoad = 1;
    ASSERT_TRUE(Load(spec));
    EXPECT_TRUE(started.empty());
}

TEST_F(WorldObjectTest, ALoadReplacesThePreviousWorldAndClearEmptiesEverything) {
    WorldObjectSpec first;
    first.collisionBoxes = {{}, {}};
    first.named = {{}};
    first.npcs = {{}};
    ASSERT_TRUE(Load(first));
    WorldObjectSpec second;
    // The second world has no named objects or NPCs, so anything left over from the first would
    // show in the counts.
    second.collisionBoxes = {{}};
    ASSERT_TRUE(Load(second));
    EXPECT_EQ(g_WorldObjects.collisionBoxes.Count(), 1);
    EXPECT_EQ(g_WorldObjects.namedObjects.Count(), 0);
    EXPECT_EQ(g_WorldObjects.npcCount, 0);
    ClearWorldObjectLists();
    EXPECT_EQ(g_WorldObjects.collisionBoxes.Count(), 0);
    EXPECT_TRUE(g_WorldObjects.npcs.empty());
}

}  // namespace
}  // namespace scene_test
