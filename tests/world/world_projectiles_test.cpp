// Projectiles: the volleys queued as timed launches, the launches leaving when due, single
// arrows with their model and effect, the named twin's turned launch offset, the deferred volley
// replayed in full, and meteor showers.

#include <gtest/gtest.h>

#include <vector>

#include "corelibs/qzcommon/byte_reader.h"
#include "model/action_list.h"
#include "platform/core/crt_rand.h"
#include "tests/support/game_state_builder.h"
#include "tests/world/world_effects_fixture.h"
#include "tools/writers/model_file_writer.h"

namespace world_test {
namespace {

using velmor::test::GameStateBuilder;

// The mode that makes a volley or named projectile request wait in the world until
// RunDeferredVolley finds its tick in the past, instead of being carried out at once.
constexpr uint8_t kDeferred = 'd';

// A world that keeps what it fires.
class FiringWorld : public CWorldMgr {
public:
    // Recording the spawn without calling the base class lets a test read the exact launch data,
    // with no arrow left to be simulated.
    void SpawnArrow(const SArrowSpawn& arrow) override { arrows.push_back(arrow); }
    void SpawnMeteorSystem(const SMeteorSpawn& meteor) override { meteors.push_back(meteor); }

    // In spawn order, so an index matches the order of the launch calls. Tests that fire
    // repeatedly clear the list between rounds.
    std::vector<SArrowSpawn> arrows;
    std::vector<SMeteorSpawn> meteors;
};

// Gives each test a FiringWorld on a controlled clock. Requests go in through Volley or
// FireProjectile, and the results are read either from timedEvents, where launches wait for their
// tick, or from arrows, where they end up once launched.
class WorldProjectileTest : public WorldEffectsTest {
protected:
    // Start time in milliseconds. The due ticks expected below are offsets from it, so a test
    // moves time by setting the clock to kNow plus a delay.
    static constexpr uint32_t kNow = 10000;

    void SetUp() override {
        WorldEffectsTest::SetUp();
        clock_.SetMilliseconds(kNow);
        // The random state is shared by the whole process. Resetting it here and in TearDown keeps
        // a seed set by one test from reaching another.
        plat::ResetRand();
        world_ = std::make_unique<FiringWorld>();
    }
    void TearDown() override {
        // The world goes first, while the environment that the base fixture set up is still in
        // place.
        world_.reset();
        plat::ResetRand();
        WorldEffectsTest::TearDown();
    }

    // The world takes ownership, so the returned pointer is valid only as long as the world; tests
    // that replace world_ must add their characters again. The default facing is along +z.
    CCharacter* AddCharacter(uint32_t id, Vec3 position, Vec3 facing = {0, 0, 1}) {
        auto c = std::make_unique<CCharacter>();
        c->objectId = id;
        c->position[0] = position.x;
        c->position[1] = position.y;
        c->position[2] = position.z;
        c->direction[0] = facing.x;
        c->direction[1] = facing.y;
        c->direction[2] = facing.z;
        return world_->AddCharacter(std::move(c));
    }
    CMonster* AddMonster(uint32_t id, Vec3 position) {
        auto m = std::make_unique<CMonster>();
        m->objectId = id;
        m->position = position;
        CMonster* added = world_->AddMonster(std::move(m));
        added->position = position;  // whatever the ground is
        return added;
    }

    // A volley of `type` from attacker 1 at character target 2 with damage 100, 50, 7.
    void Volley(int type, int count, uint8_t mode = 0, uint16_t skill = 77) {
        // The fixed arguments are start point (0, 5, 0), effect row 30, effect id 6, skill level 3
        // and shot kind 9. After the shot kind come attacker 1, the flag for a character target
        // and target 2.
        world_->FireProjectileVolley({0, 5, 0}, 30, 6, skill, 3, type, 9, 1, 1, 2, 100, 50, 7, mode,
                                     count);
    }

    std::unique_ptr<FiringWorld> world_;
};

TEST_F(WorldProjectileTest, AnAimedVolleyLeavesFromAlternateSidesOfTheAttacker) {
    // Both skills must give the same volley, except that 546 holds every member back by another
    // 1000 ms.
    for (uint16_t skill : {77, 546}) {
        SCOPED_TRACE(skill);
        world_ = std::make_unique<FiringWorld>();
        AddCharacter(1, {10, 0, 10});
        AddCharacter(2, {10, 0, 20});
        Volley(5, 3, 0, skill);
        // Bound after world_ is replaced, because a reference into the previous world's queue
        // would dangle.
        const auto& q = world_->timedEvents;
        ASSERT_EQ(q.size(), 3u);
        const uint32_t late = skill == 546 ? 1000 : 0;
        // up x d = (0, 1, 0) x (0, 0, 1) = (1, 0, 0) for members 0 and 2.
        const float sideX[] = {11.5f, 8.5f, 11.5f};
        for (size_t i = 0; i < q.size(); ++i) {
            // Members leave 300 ms apart: ticks 10000, 10300 and 10600 for skill 77, and 11000,
            // 11300 and 11600 for skill 546.
            EXPECT_EQ(q[i].dueTick, kNow + 300 * i + late);
            // The start comes from the attacker at (10, 0, 10), not from the start point passed
            // in: 1.5 to alternating sides and 2 up.
            EXPECT_EQ(q[i].start, (Vec3{sideX[i], 2, 10}));
            EXPECT_EQ(q[i].kind, 4);
            // Each damage value is split over the members by integer division, and the remainder
            // is lost: 100 / 3 = 33, 50 / 3 = 16, 7 / 3 = 2.
            EXPECT_EQ(q[i].damage[0], 33);
            EXPECT_EQ(q[i].damage[1], 16);
            EXPECT_EQ(q[i].damage[2], 2);
            EXPECT_EQ(q[i].effectRow, 30);
            EXPECT_EQ(q[i].effectId, 6);
            EXPECT_EQ(q[i].skillId, skill);
            EXPECT_EQ(q[i].skillLevel, 3);
            EXPECT_EQ(q[i].shotKind, 9);
            EXPECT_EQ(q[i].targetId, 2u);
            EXPECT_EQ(q[i].aimAtPoint, 0);
        }
    }
}

TEST_F(WorldProjectileTest, VolleysWithoutAttackerOrMembersQueueNothing) {
    AddCharacter(2, {10, 0, 20});
    Volley(5, 3);  // attacker 1 is not in the world
    // With attacker and target both present, the count is the only remaining reason for the calls
    // below to queue nothing.
    AddCharacter(1, {0, 0, 0});
    for (int type : {5, 6, 7}) {
        Volley(type, 0);
        Volley(type, -2);
    }
    EXPECT_TRUE(world_->timedEvents.empty());
    // An empty volley must not fall back to firing a single arrow either.
    EXPECT_TRUE(world_->arrows.empty());
}

TEST_F(WorldProjectileTest, AStackedVolleyLeavesFromItsStartPoint) {
    // Neither attacker nor target is in the world: type 6 takes its start from the argument, so it
    // needs no attacker, unlike type 5.
    Volley(6, 2);
    const auto& q = world_->timedEvents;
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].start, (Vec3{0, 5, 0}));
    EXPECT_EQ(q[1].start, (Vec3{0, 5, 0}));
    EXPECT_EQ(q[1].dueTick, kNow + 300);
    EXPECT_EQ(q[1].damage[0], 50);
    EXPECT_EQ(q[1].kind, 4);
}

TEST_F(WorldProjectileTest, RainFallsAroundTheTargetWithTheFullDamage) {
    AddCharacter(2, {100, 3, 200});
    // The volley draws from the global generator. Seeding a separate one with the same value lets
    // the test predict each draw.
    plat::Srand(1234);
    Volley(7, 3);
    plat::CrtRand rand(1234);
    const auto& q = world_->timedEvents;
    ASSERT_EQ(q.size(), 3u);
    for (size_t i = 0; i < q.size(); ++i) {
        // Two draws per member, x before z; swapping them or adding a draw would shift every later
        // point. The remainder by 9 less 4 gives whole offsets from -4 to 4.
        const float dx = static_cast<float>(rand.Next() % 9 - 4);
        const float dz = static_cast<float>(rand.Next() % 9 - 4);
        // The aim point lies 0.9 above the target's position: 3 + 0.9 = 3.9.
        EXPECT_EQ(q[i].aimPoint, (Vec3{100 + dx, 3.9f, 200 + dz}));
        EXPECT_EQ(q[i].aimAtPoint, 1);
        EXPECT_EQ(q[i].start, (Vec3{0, 5, 0}));
        // Unlike types 5 and 6, rain does not divide the damage by the count.
        EXPECT_EQ(q[i].damage[0], 100);
        EXPECT_EQ(q[i].damage[2], 7);
        // Rain sets this mode itself; the request was made with mode 0.
        EXPECT_EQ(q[i].mode, 4);
        EXPECT_EQ(q[i].dueTick, kNow + 300 * i);
    }
}

TEST_F(WorldProjectileTest, OnlyLaunchesDueStrictlyBeforeNowLeave) {
    Volley(6, 3);
    world_->RunTimedEvents();
    EXPECT_TRUE(world_->arrows.empty()) << "due now is not yet past";
    // The launches are due at 10000, 10300 and 10600. At 10300 the first is past, while the second
    // is exactly due and so stays queued with the third.
    clock_.SetMilliseconds(kNow + 300);
    world_->RunTimedEvents();
    ASSERT_EQ(world_->arrows.size(), 1u);
    EXPECT_EQ(world_->timedEvents.size(), 2u);
    // One millisecond beyond the last due tick, so a single call releases both remaining launches.
    clock_.SetMilliseconds(kNow + 601);
    world_->RunTimedEvents();
    EXPECT_EQ(world_->arrows.size(), 3u);
    EXPECT_TRUE(world_->timedEvents.empty());
}

TEST_F(WorldProjectileTest, AQueuedLaunchCarriesItsEffectByRowOrByName) {
    SProjectileLaunch byRow;
    byRow.effectRow = 30;
    byRow.skillLevel = 4;
    byRow.start = {1, 2, 3};
    byRow.kind = 4;
    byRow.aimPoint = {5, 6, 7};
    byRow.aimAtPoint = 1;
    SProjectileLaunch byName = byRow;
    // Row 0 means that the launch has no effect row, and the name is used instead.
    byName.effectRow = 0;
    byName.effectName = "Fireball";
    world_->LaunchQueuedProjectile(byRow);
    world_->LaunchQueuedProjectile(byName);
    ASSERT_EQ(world_->arrows.size(), 2u);
    const SArrowSpawn& a = world_->arrows[0];
    // Launching raises the start by 0.7, so y goes from 2 to 2.7.
    EXPECT_EQ(a.launch.start, (Vec3{1, 2.7f, 3}));
    EXPECT_EQ(a.attachRow, 30);
    // This is the skill level. The kind is also 4 here; the single arrow test below, with level 3,
    // tells the two apart.
    EXPECT_EQ(a.attachEffectId, 4);
    EXPECT_EQ(a.launch.aimPoint, (Vec3{5, 6, 7}));
    EXPECT_EQ(a.launch.kind, 4);
    EXPECT_EQ(a.waitMs, 0u);
    // A row of -1 marks an arrow whose effect is attached by name.
    EXPECT_EQ(world_->arrows[1].attachRow, -1);
    EXPECT_EQ(world_->arrows[1].attachName, "Fireball");
}

class WorldLaunchWaitTest : public WorldProjectileTest {
protected:
    // Provides the animation that the action list entries name, with a single default bone, in the
    // folder the list is read for.
    void AddWorldFiles() override {
        AniFileSpec ani;
        ani.bones = {AniBoneSpec{}};
        AddFile("Character/Test/cast.ANI", WriteAnimation(ani));
    }
};

TEST_F(WorldLaunchWaitTest, ASkillWhoseAnimationLaunchesLateHoldsTheArrowBack) {
    // Slot 1 launches at 800 (300 ms after the usual 500), slot 2 at 500.
    ActionListSpec spec;
    // The fifth value holds the launch time as the raw bits of a float.
    ActionEntrySpec late{"cast.ANI", {0, 0, 0, 0, FloatBits(800.0f), 0}};
    ActionEntrySpec usual{"cast.ANI", {0, 0, 0, 0, FloatBits(500.0f), 0}};
    // The empty first entry fills slot 0, so that the skill rows' ani values 1 and 2 select the
    // late and the usual entry.
    spec.entries = {ActionEntrySpec{}, late, usual};
    const std::vector<uint8_t> bytes = WriteActionList(spec);
    qzByteReader reader(bytes);
    CAniListData list;
    ASSERT_TRUE(list.Read(reader, "data/Character/Test"));
    GameStateBuilder(g_GameData)
        .SkillRows({{{"id", 40}, {"skilllevel", 3}, {"ani", 1}},
                    {{"id", 41}, {"skilllevel", 3}, {"ani", 2}}});
    // The character only borrows the list, which is local to this test.
    AddCharacter(1, {})->actionList = &list;
    AddMonster(3, {});

    struct Case {
        uint32_t attacker;
        uint16_t skill;
        uint32_t wait;
    };
    // Skill 40 waits 800 - 500 = 300 ms and skill 41 waits 500 - 500 = 0. A monster attacker and a
    // skill without a row, 42, get no wait.
    for (const Case& c : {Case{1, 40, 300}, Case{1, 41, 0}, Case{3, 40, 0}, Case{1, 42, 0}}) {
        SCOPED_TRACE(testing::Message() << c.attacker << " " << c.skill);
        world_->arrows.clear();
        SProjectileLaunch launch;
        launch.attackerId = c.attacker;
        launch.skillId = c.skill;
        launch.skillLevel = 2;  // the skill of the next level names the animation
        world_->LaunchQueuedProjectile(launch);
        ASSERT_EQ(world_->arrows.size(), 1u);
        EXPECT_EQ(world_->arrows[0].waitMs, c.wait);
    }
    // The list dies when this body ends, but the world lives until TearDown, so the borrowed
    // pointer has to be cleared here.
    world_->FindCharacter(1)->actionList = nullptr;
}

TEST_F(WorldProjectileTest, OtherTypesFireOneArrowWithItsModelAndEffect) {
    // For ammunition the projectile type is the item type and the effect row is the item's id, so
    // this row matches the type 59 case, which Volley fires with row 30.
    GameStateBuilder(g_GameData).ItemRows({{{"itemtype", 59}, {"itemtypeid", 30}}});
    struct Case {
        int type;
        int kind;
        bool item;
        int arrowModel;
        int attachRow;
    };
    // Row 30 serves a different purpose by type: the item id for 59, the arrow model for 1, the
    // attached effect for 2 and 4, and nothing for 0 and 8. A value of -1 means unset.
    const Case cases[] = {
        {59, 1, true, -1, -1},  // ammunition: the item's model, flying as a javelin
        {1, 1, false, 30, -1}, {2, 2, false, -1, 30}, {4, 4, false, -1, 30},
        {0, 0, false, -1, -1}, {8, 0, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        world_->arrows.clear();
        Volley(c.type, 3);
        // The count of 3 is ignored for these types, and the arrow leaves at once without passing
        // through the queue.
        ASSERT_EQ(world_->arrows.size(), 1u);
        const SArrowSpawn& a = world_->arrows[0];
        EXPECT_EQ(a.launch.kind, c.kind);
        EXPECT_EQ(a.modelItem != nullptr, c.item);
        EXPECT_EQ(a.arrowModel, c.arrowModel);
        EXPECT_EQ(a.attachRow, c.attachRow);
        if (c.attachRow >= 0) {
            EXPECT_EQ(a.attachEffectId, 3) << "the skill level";
        }
        EXPECT_EQ(a.launch.start, (Vec3{0, 5.7f, 0}));
        EXPECT_EQ(a.launch.effectId, 6);
        EXPECT_EQ(a.launch.damage[0], 100) << "a single arrow carries the whole damage";
    }
    world_->arrows.clear();
    // Type 11 with row 31 has no item row, so the whole request is dropped rather than fired
    // without a model.
    world_->FireProjectileVolley({}, 31, 0, 0, 0, 11, 0, 1, 1, 2, 0, 0, 0, 0, 1);
    EXPECT_TRUE(world_->arrows.empty()) << "ammunition the item table lacks";
    EXPECT_TRUE(world_->timedEvents.empty());
}

TEST_F(WorldProjectileTest, TheNamedLaunchOffsetTurnsWithTheAttackersFacing) {
    // The record holds two launch offsets, and the last argument of FireProjectile picks between
    // them. Their z runs along the attacker's facing: (0, 1, 2) with facing (1, 0, 0) becomes (2,
    // 1, 0), the height staying as it is.
    AddNamedEffect("Bolt", {0, 0, 1}, {0, 1, 2});
    struct Case {
        Vec3 facing;
        uint8_t second;
        Vec3 offset;
    };
    const Case cases[] = {
        {{1, 0, 0}, 0, {1, 0, 0}}, {{-1, 0, 0}, 0, {-1, 0, 0}},
        {{0, 0, 1}, 0, {0, 0, 1}}, {{0, 5, -3}, 0, {0, 0, -1}},  // flattened first
        {{1, 0, 0}, 1, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facing.x << " " << c.facing.z << " " << c.second);
        world_ = std::make_unique<FiringWorld>();
        AddCharacter(1, {}, c.facing);
        // The name differs in case from the record "Bolt" and must still find it; the arrow then
        // keeps the spelling of the caller.
        world_->FireProjectile("hi", "bolt", 5, 2, {10, 0, 10}, 3, 0, 1, 0, 3, 9, 0, 0, 0, 1,
                               c.second);
        ASSERT_EQ(world_->arrows.size(), 1u);
        const SArrowSpawn& a = world_->arrows[0];
        EXPECT_NEAR(a.launch.start.x, 10 + c.offset.x, 1e-5f);
        EXPECT_NEAR(a.launch.start.y, 0.7f + c.offset.y, 1e-5f);
        EXPECT_NEAR(a.launch.start.z, 10 + c.offset.z, 1e-5f);
        EXPECT_EQ(a.attachName, "bolt");
        EXPECT_EQ(a.attachEffectId, 2);
        EXPECT_EQ(a.launch.text, "hi");
        EXPECT_EQ(a.launch.kind, 3);
    }
}

TEST_F(WorldProjectileTest, AMonstersNamedVolleyTurnsWithItsTargetDirection) {
    AddNamedEffect("Bolt", {0, 0, 1});
    CMonster* monster = AddMonster(4, {20, 0, 20});
    monster->facing = {0, 0, 1};
    // Set at right angles to the current facing, so the expected x positions show which of the two
    // turns the offset.
    monster->targetFacing = {-1, 0, 0};
    AddCharacter(2, {20, 0, 30});
    world_->FireProjectile("", "Bolt", 5, 2, {}, 5, 0, 4, 1, 2, 60, 0, 0, 0, 2, 0);
    const auto& q = world_->timedEvents;
    ASSERT_EQ(q.size(), 2u);
    // d = (0, 0, 1): members leave 1.5 to +x, then to -x, each moved by the turned (-1, 0, 0).
    EXPECT_NEAR(q[0].start.x, 20 + 1.5f - 1, 1e-5f);
    EXPECT_NEAR(q[1].start.x, 20 - 1.5f - 1, 1e-5f);
    // The height is the 2 that an aimed volley adds to the attacker's position. The further 0.7
    // comes only when the queued launch leaves.
    EXPECT_NEAR(q[0].start.y, 2.0f, 1e-5f);
    // Row 0 together with the name is what later makes LaunchQueuedProjectile attach the effect by
    // name.
    EXPECT_EQ(q[0].effectRow, 0);
    EXPECT_EQ(q[0].effectName, "Bolt");
    EXPECT_EQ(q[0].damage[0], 30);

    world_->arrows.clear();
    world_->FireProjectile("", "unknown", 5, 2, {}, 0, 0, 4, 1, 2, 0, 0, 0, 0, 1, 0);
    EXPECT_TRUE(world_->arrows.empty()) << "an unknown record fires nothing";
}

TEST_F(WorldProjectileTest, ADeferredVolleyIsReplayedInFullOnceDue) {
    AddCharacter(1, {10, 0, 10});
    AddCharacter(2, {10, 0, 20});
    Volley(5, 3, kDeferred, 88);
    EXPECT_TRUE(world_->timedEvents.empty());
    // The request itself is stored, due 150 ms later, and is not yet split into launches.
    EXPECT_EQ(world_->volleyPending, 1);
    EXPECT_EQ(world_->volleyDueTick, kNow + 150);

    clock_.SetMilliseconds(kNow + 150);
    world_->RunDeferredVolley();
    EXPECT_TRUE(world_->timedEvents.empty()) << "not before its tick has passed";

    clock_.SetMilliseconds(kNow + 151);
    world_->RunDeferredVolley();
    // The replay clears the pending mark and carries the volley out, although it was requested
    // with the deferred mode; it must not be stored again.
    EXPECT_EQ(world_->volleyPending, 0);
    const auto& q = world_->timedEvents;
    ASSERT_EQ(q.size(), 3u) << "the stored count";
    EXPECT_EQ(q[0].skillId, 88);
    EXPECT_EQ(q[0].effectRow, 30);
    EXPECT_EQ(q[0].effectId, 6);
    EXPECT_EQ(q[0].damage[0], 33);
    // Member times count from the replay, not from the request: 10151 + 2 * 300 = 10751.
    EXPECT_EQ(q[2].dueTick, kNow + 151 + 600);

    world_->RunDeferredVolley();
    EXPECT_EQ(q.size(), 3u) << "replayed once";
}

TEST_F(WorldProjectileTest, ASecondDeferredRequestFiresAtOnceAndDropsTheFirst) {
    Volley(6, 2, kDeferred);
    clock_.SetMilliseconds(kNow + 50);
    // There is room for one stored request. This call finds it occupied, so it fires immediately
    // despite its deferred mode.
    world_->FireProjectileVolley({7, 7, 7}, 40, 1, 90, 1, 6, 0, 1, 1, 2, 10, 0, 0, kDeferred, 1);
    // One launch is the second request's count; the first would have added two.
    ASSERT_EQ(world_->timedEvents.size(), 1u);
    EXPECT_EQ(world_->timedEvents[0].start, (Vec3{7, 7, 7}));
    EXPECT_EQ(world_->volleyPending, 0);
    // Well past the first request's due tick of 10150, so a request that was still stored would
    // fire now.
    clock_.SetMilliseconds(kNow + 1000);
    world_->RunDeferredVolley();
    EXPECT_EQ(world_->timedEvents.size(), 1u) << "the stored request is gone";
}

TEST_F(WorldProjectileTest, ADeferredNamedProjectileKeepsItsNamesAndText) {
    AddNamedEffect("Bolt", {0, 0, 1});
    AddCharacter(1, {}, {1, 0, 0});
    world_->FireProjectile("txt", "Bolt", 5, 2, {10, 0, 10}, 2, 0, 1, 0, 3, 9, 0, 0, kDeferred, 1,
                           0);
    EXPECT_TRUE(world_->arrows.empty());
    clock_.SetMilliseconds(kNow + 200);
    world_->RunDeferredVolley();
    // Type 2 is a single arrow, so the replay spawns it directly, with no need for RunTimedEvents.
    ASSERT_EQ(world_->arrows.size(), 1u);
    const SArrowSpawn& a = world_->arrows[0];
    EXPECT_EQ(a.attachName, "Bolt");
    EXPECT_EQ(a.launch.text, "txt");
    EXPECT_EQ(a.launch.skillId, 5);
    // The attacker faces +x, which turns the offset (0, 0, 1) into (1, 0, 0): 10 + 1 = 11.
    EXPECT_NEAR(a.launch.start.x, 11, 1e-5f) << "the offset turned by the facing";
}

TEST_F(WorldProjectileTest, MeteorShowersLeaveOnlyWithEffectsOn) {
    world_->AddMeteorSystem({1, 0, 0}, {5, 0, 5}, 87, 3);
    ASSERT_EQ(world_->meteors.size(), 1u);
    EXPECT_EQ(world_->meteors[0].from, (Vec3{1, 0, 0}));
    EXPECT_EQ(world_->meteors[0].to, (Vec3{5, 0, 5}));
    EXPECT_EQ(world_->meteors[0].effectRow, 87);
    EXPECT_EQ(world_->meteors[0].spread, 3);
    // Switched off only after one shower has been recorded, so the unchanged count shows that the
    // second call was dropped.
    g_Settings.ADVANCED.EFFECTS = 0;
    world_->AddMeteorSystem({}, {}, 87, 3);
    EXPECT_EQ(world_->meteors.size(), 1u);
}

}  // namespace
}  // namespace world_test
