/*
 * Runs the queries that work on loaded world objects: area lookup by point, box collision, ray
 * picking, event areas and renaming from a text file. Most tests turn a spec into bytes, load them
 * into the program-wide g_WorldObjects and then call one query. What the scene asks of the rest of
 * the program is answered by lambdas or a FakeWorldState placed in GetSceneEngineHooks(), and
 * these read test locals by reference, so a test changes a local and simply queries again. Picking
 * also tracks the title area the player stands in, so the order of picks matters in the banner
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/message_box.h"
#include "scene/dungeon/dungeon_mesh.h"
#include "scene/entity/entity.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/scene_engine_hooks.h"
#include "tests/scene/entity/entity_fixture.h"
#include "tests/scene/world/world_fixture.h"

namespace scene_test {
namespace {

using plat::math::Vec3;
using velmor::test::WorldObjectSpec;
using velmor::test::WriteUtf16Text;
using velmor::test::WriteWorldObjects;

TEST_F(WorldObjectTest, TheFirstAreaBoxHoldingThePointWinsFacesIncluded) {
    WorldObjectSpec spec;
    // Six numbers give the min corner, then the max corner. The first box has an angle of 1; if
    // the lookup turned it about its min corner, (10, 10, 10) and (7, 5, 7) would both fall
    // outside it.
    spec.areaBoxes = {{{0, 0, 0, 10, 10, 10}, 1.0f, "a", {}}, {{5, 0, 5, 20, 10, 20}, 0, "b", {}}};
    ASSERT_TRUE(Load(spec));
    // The misses lie close to a face, 20.001 against a max x of 20 and -0.1 against a min y of 0,
    // so a tolerance that wide would fail here.
    const struct {
        Vec3 point;
        int expected;  // index, -1 for none
    } cases[] = {
        {{10, 10, 10}, 0},  // on the corner of the first
        {{0, 0, 0}, 0},     // the angle plays no part
        {{7, 5, 7}, 0},     // in both: the earlier
        {{15, 5, 15}, 1},  {{20.001f, 5, 15}, -1}, {{15, -0.1f, 15}, -1},
    };
    for (const auto& c : cases) {
        SAreaBox* area = FindWorldAreaBoxAt(c.point);
        EXPECT_EQ(area != nullptr ? area->index : -1, c.expected)
            << c.point.x << "," << c.point.y << "," << c.point.z;
    }
}

TEST_F(WorldObjectTest, CollisionBoxesJoinTheQueryOnlyWithinTheirSphereAndOneUnit) {
    WorldObjectSpec spec;
    // A box of sphere radius sqrt(3) around (1, 1, 1).
    spec.collisionBoxes = {{{0, 0, 0, 2, 2, 2}, 0}};
    ASSERT_TRUE(Load(spec));
    // With all radii 1 the plain and the world fields can hold the same numbers. The move goes
    // along -x, towards the box.
    auto query = [](Vec3 at) {
        SCollisionQuery q;
        q.radii = {1, 1, 1};
        q.basePoint = q.worldPosition = at;
        q.velocity = q.worldVelocity = {-1, 0, 0};
        q.normalizedVelocity = {-1, 0, 0};
        return q;
    };
    SCollisionQuery near = query({3.5f, 1, 1});  // 2.5 from the centre: within 1.73 + 1
    // The return value is false for the hit and for the miss alike; only found tells them apart.
    EXPECT_FALSE(CollideWorldBoxes(near));
    EXPECT_EQ(near.found, 1);
    SCollisionQuery far = query({3.8f, 1, 1});  // 2.8: beyond
    // From x = 3.8 a unit sphere would touch the face at x = 2 after moving 0.8, well within this
    // move of 5. That found stays 0 shows the box is left out by the start position, not by the
    // length of the move.
    far.velocity = far.worldVelocity = {-5, 0, 0};
    EXPECT_FALSE(CollideWorldBoxes(far));
    EXPECT_EQ(far.found, 0);
}

// An entity that answers every segment with a hit at distance 1.
class BlockingEntity : public SEntity {
public:
    // The point is the entity's own position and need not agree with the distance. A distance of 1
    // is less than the 10 to the sign, so this hit comes first.
    bool IntersectRay(const Vec3&, const Vec3&, float& distance, Vec3& point, float) override {
        distance = 1;
        point = position;
        return true;
    }
};

// Loads one object 10 units along +x from the origin and one centred at (200, 1, 31). The pointers
// belong to g_WorldObjects, so a test that loads again must fetch them anew.
class NamedObjectPickTest : public WorldObjectTest {
protected:
    void SetUp() override {
        WorldObjectSpec spec;
        spec.named = {{{10, 0, -1, 12, 2, 1}, 0, "sign", "", 0, 0},
                      {{199, 0, 30, 201, 2, 32}, 0, "far", "", 0, 0}};
        ASSERT_TRUE(Load(spec));
        sign_ = g_WorldObjects.namedObjects.At(0);
        far_ = g_WorldObjects.namedObjects.At(1);
    }
    // The base call has to stay: it resets the world objects and restores the language.
    void TearDown() override {
        tree_.Clear();
        WorldObjectTest::TearDown();
    }

    SNamedObject* sign_ = nullptr;
    SNamedObject* far_ = nullptr;
    SEntityQuadTree tree_;
};

TEST_F(NamedObjectPickTest, TheNearestClickableObjectWithinReachAndLimit) {
    // The ray meets the near face at x = 10, so the distance is 10. The limit of exactly 10 below
    // already excludes it.
    EXPECT_EQ(PickNamedObject({0, 1, 0}, {1, 0, 0}, 100), sign_);
    // Beyond the limit, or pointing away.
    EXPECT_EQ(PickNamedObject({0, 1, 0}, {1, 0, 0}, 10), nullptr);
    EXPECT_EQ(PickNamedObject({0, 1, 0}, {0, 0, 1}, 100), nullptr);
    // The far object's centre lies 200 from the origin: never picked, though its box is hit.
    EXPECT_EQ(PickNamedObject({0, 1, 31}, {1, 0, 0}, 1000), nullptr);
    // Half a unit closer, the centre is 199.5 away and the object can be picked. The reach is
    // measured to the centre: from x = 0 the face at 199 was already nearer than 200.
    EXPECT_EQ(PickNamedObject({0.5f, 1, 31}, {1, 0, 0}, 1000), far_);
}

TEST_F(NamedObjectPickTest, AHitAtTheOriginDoesNotCount) {
    // The origin lies on the near face, so the distance is 0. The exit face at x = 12 does not
    // stand in for it.
    EXPECT_EQ(PickNamedObject({10, 1, 0}, {1, 0, 0}, 100), nullptr);
}

TEST_F(NamedObjectPickTest, ADungeonOrAnEntityInBetweenHidesTheObject) {
    // A dungeon wall at x = 5 across the ray.
    SDungeonMesh dungeon;
    SDungeonNode& root = dungeon.root;
    const float region[6] = {4, -10, -10, 6, 10, 10};
    std::copy(std::begin(region), std::end(region), root.region);
    std::copy(std::begin(region), std::end(region), root.geometry);
    MakeBoxCorners({4, -10, -10}, {6, 10, 10}, root.regionCorners);
    root.geometryCentre = {5, 0, 0};
    // Half the box measures 1, 10 and 10, a diagonal of about 14.2, so 15 encloses it.
    root.geometryRadius = 15;
    root.batches.resize(1);
    root.batchCount = 1;
    // Two triangles share the diagonal from corner 0 to corner 2 and form a wall that the ray
    // meets at distance 5, before the sign at 10.
    root.collision.positions = {{5, -10, -10}, {5, 10, -10}, {5, 10, 10}, {5, -10, 10}};
    root.collision.indices = {0, 1, 2, 0, 2, 3};
    root.collision.vertexCount = 4;
    root.collision.indexCount = 6;
    root.collision.triangleCount = 2;

    // The hook captures this pointer by reference, so setting it to null later removes the dungeon
    // without installing the hooks again.
    const SDungeonMesh* active = &dungeon;
    SWorldHooks hooks;
    hooks.dungeon = [&] { return active; };
    // The null entry checks that picking skips missing trees; tree_ itself is still empty and
    // unconfigured at the first two picks.
    hooks.pickTrees = [&] { return std::vector<SEntityQuadTree*>{nullptr, &tree_}; };
    GetSceneEngineHooks().world = hooks;
    EXPECT_EQ(PickNamedObject({0, 1, 0}, {1, 0, 0}, 100), nullptr);

    // With the wall gone the same ray finds the sign, which proves that the wall caused the miss.
    active = nullptr;
    EXPECT_EQ(PickNamedObject({0, 1, 0}, {1, 0, 0}, 100), sign_);

    tree_.Configure(1024);
    BlockingEntity blocker;
    // Position, sphere and corners all place the blocker on the ray at x = 5, so a bounds test
    // made before IntersectRay lets it through.
    blocker.position = blocker.sphereCentre = {5, 1, 0};
    blocker.sphereRadius = 1;
    MakeBoxCorners({4, 0, -1}, {6, 2, 1}, blocker.corners);
    tree_.Insert(&blocker);
    EXPECT_EQ(PickNamedObject({0, 1, 0}, {1, 0, 0}, 100), nullptr);
    // The blocker is a local that dies before TearDown, so the tree must let go of its pointer
    // here.
    tree_.Clear();
}

TEST_F(WorldObjectTest, ZoneTitleAreasShowTheirBannerOnEntryOnly) {
    // The language has to be set before the load, because the image path is built while loading.
    g_Settings.LOGIN.LANGUAGE = 3;
    WorldObjectSpec spec;
    spec.named = {{{0, 0, 0, 10, 10, 10}, 0, "north.tga", "", 2, 0},
                  {{10, 0, 0, 20, 10, 10}, 0, "south.tga", "", 2, 0}};
    ASSERT_TRUE(Load(spec));
    Vec3 player{5, 1, 5};
    bool hasPlayer = true;
    float remaining = 0;
    std::vector<std::string> shown;
    SWorldHooks hooks;
    hooks.playerPosition = [&](Vec3& out) {
        out = player;
        return hasPlayer;
    };
    hooks.bannerRemaining = [&] { return remaining; };
    // Writing the duration back to remaining imitates a running banner, which the next pick then
    // sees.
    hooks.showBanner = [&](float seconds, const char* image) {
        EXPECT_EQ(seconds, 5.0f);
        remaining = seconds;
        shown.push_back(image);
    };
    GetSceneEngineHooks().world = hooks;
    const Vec3 ray{0, 0, 1};

    // The ray starts at y = 50, far above both boxes, and hits nothing. Area entry is tracked by
    // the pick whether or not it finds an object.
    PickNamedObject({0, 50, 0}, ray, 100);
    EXPECT_EQ(shown, (std::vector<std::string>{"ITA/north.tga"}));
    EXPECT_EQ(g_WorldObjects.enteredAreaIndex, 0);
    // Staying inside shows nothing more, even after the banner ended.
    remaining = 0;
    PickNamedObject({0, 50, 0}, ray, 100);
    EXPECT_EQ(shown.size(), 1u);
    // Into the next area while the banner still shows: no banner, but the index follows.
    remaining = 2.0f;
    player = {15, 1, 5};
    PickNamedObject({0, 50, 0}, ray, 100);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(g_WorldObjects.enteredAreaIndex, 1);
    // Out of every area, and back in later: its banner shows.
    player = {50, 1, 50};
    PickNamedObject({0, 50, 0}, ray, 100);
    // Falling back to -1 is what makes the later step into the second area count as a new entry.
    EXPECT_EQ(g_WorldObjects.enteredAreaIndex, -1);
    remaining = 0;
    player = {15, 1, 5};
    PickNamedObject({0, 50, 0}, ray, 100);
    EXPECT_EQ(shown, (std::vector<std::string>{"ITA/north.tga", "ITA/south.tga"}));
    // Without the player's character no area is entered.
    hasPlayer = false;
    // The hook still writes a position inside the second area but returns false, and the return
    // value has to win.
    PickNamedObject({0, 50, 0}, ray, 100);
    EXPECT_EQ(g_WorldObjects.enteredAreaIndex, -1);
}

TEST_F(WorldObjectTest, EventAreasOnlyForRunningEventsWithAreasOnThisMap) {
    FakeWorldState state;
    state.mapId = 4;
    state.definitions = {100, 200, 300};
    using Event = FakeWorldState::Event;
    const std::vector<std::pair<float, float>> two = {{1, 2}, {3, 4}};
    // A row holds the running id with two values, whether an information record exists, that
    // record's key, value and switch, and the points by map. Each rejected row breaks just one
    // condition, so a lost check shows up as an extra area.
    state.events = {
        Event{{1, 11, 12}, true, {100, 7, 1}, {{4, two}}},       // kept
        Event{{2, 0, 0}, false, {200, 0, 1}, {{4, two}}},        // no information record
        Event{{3, 0, 0}, true, {200, 0, 0}, {{4, two}}},         // area switch off
        Event{{4, 0, 0}, true, {999, 0, 1}, {{4, two}}},         // no definition
        Event{{5, 0, 0}, true, {300, 0, 1}, {{5, two}}},         // points on another map
        Event{{6, 0, 0}, true, {300, 0, 1}, {{4, {}}}},          // no points
        Event{{7, 21, 22}, true, {300, 8, 1}, {{4, {{9, 9}}}}},  // kept
    };
    // The hooks point at state, so later changes to its events are seen without installing them
    // again.
    GetSceneEngineHooks().gameState = state.Hooks();
    RebuildEventAreaObjects();
    const std::vector<SEventArea*> areas = All(g_WorldObjects.eventAreas);
    ASSERT_EQ(areas.size(), 2u);
    // Each pair becomes x and z, with y set to 0.
    EXPECT_EQ(areas[0]->points, (std::vector<Vec3>{{1, 0, 2}, {3, 0, 4}}));
    EXPECT_EQ(areas[0]->eventKey, 100u);
    EXPECT_EQ(areas[0]->eventValue, 7u);
    EXPECT_EQ(areas[0]->runningValue1, 11u);
    EXPECT_EQ(areas[0]->runningValue2, 12u);
    EXPECT_EQ(areas[0]->flag, 1);
    EXPECT_EQ(areas[1]->eventKey, 300u);
    // A rebuild replaces the list.
    state.events.resize(1);
    // Only the first event is left; appending instead of replacing would give 3.
    RebuildEventAreaObjects();
    EXPECT_EQ(g_WorldObjects.eventAreas.Count(), 1);
}

// The name file through the mounted assets.
class WorldNameFileTest : public EntityTest {
protected:
    // The base here is EntityTest, so the world objects need their own reset. The message box hook
    // is program-wide and refers to locals of the finished test, so it must go too.
    void TearDown() override {
        ResetWorldObjects();
        plat::SetMessageBoxHook(nullptr);
        EntityTest::TearDown();
    }
    void LoadObjects() {
        WorldObjectSpec spec;
        for (int i = 0; i < 5; ++i) {
            // Only object 2 is a zone title (kind 2); the others can be renamed.
            spec.named.push_back({{}, 0, "old" + std::to_string(i), "", i == 2 ? 2 : 0, 0});
        }
        const std::vector<uint8_t> bytes = WriteWorldObjects(spec);
        qzByteReader source(bytes);
        ASSERT_TRUE(LoadWorldObjects(source));
    }
    std::string Name(int i) { return g_WorldObjects.namedObjects.At(i)->name; }
};

TEST_F(WorldNameFileTest, LinesRenameClickableObjectsByTheirPosition) {
    // The number before the tab is the position in the list, and a later line for the same
    // position wins. Position 9 lies beyond the five objects and changes nothing; the last line
    // counts although it has no line end.
    const std::u16string text =
        u"3\tTower\r\n2\tIgnored\r\n0\tGate\r\n9\tNowhere\r\nno number\r\n1\t" +
        std::u16string(300, u'x');
    Mount({{"world/4_ITA.txt", WriteUtf16Text(text)}});
    LoadObjects();
    ASSERT_TRUE(LoadWorldObjectNames("DATA\\world\\4_ITA.txt"));
    EXPECT_EQ(Name(3), "Tower");
    EXPECT_EQ(Name(2), "/old2.tga");  // a zone title keeps its image
    // "no number" reads as position 0 with an empty text.
    EXPECT_EQ(Name(0), "");
    // The 300 characters are cut to 255, not rejected.
    EXPECT_EQ(Name(1), std::string(255, 'x'));
    EXPECT_EQ(Name(4), "old4");
}

TEST_F(WorldNameFileTest, AFileWithoutAByteOrderMarkIsReportedToPrivilegedAccountsOnly) {
    Mount({{"world/1_.txt", WriteUtf16Text(u"0\tGate\n", false)}});
    LoadObjects();
    std::vector<plat::MessageBoxRequest> boxes;
    // Answering here records the request and keeps a real dialog from opening.
    plat::SetMessageBoxHook([&](const plat::MessageBoxRequest& request) {
        boxes.push_back(request);
        return plat::MessageBoxResult::Ok;
    });
    FakeWorldState state;
    GetSceneEngineHooks().gameState = state.Hooks();
    // A missing byte order mark is no failure: the load returns true with or without the report,
    // whereas a missing file returns false.
    ASSERT_TRUE(LoadWorldObjectNames("DATA\\world\\1_.txt"));
    EXPECT_TRUE(boxes.empty());
    state.privileged = true;
    ASSERT_TRUE(LoadWorldObjectNames("DATA\\world\\1_.txt"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "DATA\\world\\1_.txt is not a Unicode file. Please check!!");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_FALSE(LoadWorldObjectNames("DATA\\world\\missing.txt"));
}

}  // namespace
}  // namespace scene_test
