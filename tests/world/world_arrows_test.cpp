// Arrows and projectiles against a recording world: how long each waits and how fast it flies,
// the returning projectile's arc, arrows whose ends leave the world, what arrives with the hit,
// the lingering skill projectile, the drawing of both passes on the record backend, the javelin
// model's references and the shared arrow model.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/texture.h"
#include "app/settings/settings.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "model/animation.h"
#include "model/object_list.h"
#include "model/static_mesh.h"
#include "platform/core/crt_rand.h"
#include "platform/math/matrix.h"
#include "state/item_types.h"
#include "tests/world/fake_effect_world.h"
#include "tests/world/world_effects_fixture.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/model_list_writer.h"
#include "tools/writers/unskinned_mesh_writer.h"
#include "world/entity/item.h"
#include "world/world_arrows.h"

namespace world_test {
namespace {

using plat::gfx::RenderState;
using plat::gfx::TransformType;
using plat::math::Matrix;

// One frame of game time. A javelin's half second, for example, is exactly 32 steps.
constexpr float kStep = 1.0f / 64.0f;  // exact in binary, so waits come out on whole frames
constexpr uint32_t kAttacker = 1;
constexpr uint32_t kVictim = 9;
// An effect row that the arrow passes on to the world; the fake world writes it into its log lines
// as "row 104".
constexpr int kHitRow = 104;
constexpr uint8_t kLevel = 2;

// A quad over x, y -0.5..0.5 at z 0.5; with `keys` two morph keys and an end time of 10.
std::vector<uint8_t> QuadModel(bool keys = false) {
    StaticMeshSpec spec;
    for (auto [x, y, u, v] : {std::array{-0.5f, -0.5f, 0.0f, 1.0f},
                              {0.5f, -0.5f, 1.0f, 1.0f},
                              {-0.5f, 0.5f, 0.0f, 0.0f},
                              {0.5f, 0.5f, 1.0f, 0.0f}}) {
        // Texture v runs against y, 1 at the bottom edge and 0 at the top, so the picture stands
        // upright on the quad.
        spec.vertices.push_back({{x, y, 0.5f}, {0, 0, -1}, u, v});
    }
    // The two triangles share the diagonal between vertices 1 and 2.
    spec.triangles = {{0, 1, 2}, {2, 1, 3}};
    // Both keys repeat the base positions, so the animation has a length to run through while the
    // shape stays the same.
    if (keys) {
        spec.endTime = 10;
        for (int32_t time : {0, 10}) {
            MorphKeySpec key;
            key.time = time;
            for (const StaticVertexSpec& v : spec.vertices) {
                key.positions.push_back(v.position);
            }
            spec.keys.push_back(key);
        }
    }
    return WriteStaticMeshFile(spec);
}

// A 4 by 4 texture of one colour. The 16 texels are written low byte first, which puts blue first
// and alpha last, the memory order of A8R8G8B8.
std::vector<uint8_t> SolidTexture(uint32_t colour) {
    std::vector<uint8_t> texels;
    for (int i = 0; i < 16; ++i) {
        for (int shift : {0, 8, 16, 24}) {
            texels.push_back(static_cast<uint8_t>(colour >> shift));
        }
    }
    return WriteDds(DdsKind::A8R8G8B8, 4, 4, {texels});
}

// Sets up what the arrow tests share: the model files, both settings switched on, a fixed frame
// time and a freshly seeded random sequence. Tests build an arrow with Arrow, step it against a
// FakeEffectWorld with Fly or Update, and compare the world's log, or call Render and look at what
// the device recorded. The arrow model, the item model lists, the settings and the random state
// are global, so TearDown puts them back.
class ArrowTest : public WorldEffectsTest {
protected:
    void AddWorldFiles() override {
        AddFile("Item/3DO/arrow.3DO", QuadModel());
        AddFile("Item/DDS/arrow.DDS", SolidTexture(0xFF30C060));
        AddFile("Item/3DO/keyed.3DO", QuadModel(true));
        AddFile("Item/3DO/javelin.3DO", QuadModel());
        AddFile("Item/DDS/javelin.DDS", SolidTexture(0xFFC03060));
        // An effect whose one system draws a model.
        AddModel("quad.3DE");
        EffectFileSpec modelled;
        EffectTemplateSpec withModel;
        // Index 0 names the first entry of the file's model list, quad.3DE.
        withModel.modelIndex = 0;
        withModel.emitForever = 1;
        modelled.models = {"quad.3DE"};
        modelled.templates = {withModel};
        modelled.effects = {MakeEffect("ride", {{0, 0.0f}})};
        AddEffectFile("modelled.EFT", modelled);
    }

    void SetUp() override {
        WorldEffectsTest::SetUp();
        saved_ = g_Settings.ADVANCED;
        g_Settings.ADVANCED.EFFECTS = 1;
        g_Settings.ADVANCED.PROJECTILES = 1;
        // Update and Render take no time argument, so the frame time is set through this global.
        // It must equal kStep, because Fly adds kStep to its own clock for each Update.
        g_fFrameElapsedTime = kStep;
        // The sound of a normal hit is chosen by a random number, so the sequence has to start
        // from a known point.
        plat::ResetRand();
    }

    void TearDown() override {
        ReleaseArrowModel();
        // The javelin and bow tests fill the global model lists. Arrows held by a test body are
        // already destroyed here, since its locals go before TearDown runs.
        ResetItemModelListsForTests();
        g_Settings.ADVANCED = saved_;
        plat::ResetRand();
        WorldEffectsTest::TearDown();
    }

    // An arrow from the origin's height to victim 9 of attacker 1.
    static std::unique_ptr<CArrow> Arrow(int32_t kind, uint8_t targetType = 0, uint8_t result = 0) {
        auto arrow = std::make_unique<CArrow>();
        arrow->kind = kind;
        arrow->targetType = targetType;
        arrow->attackerId = kAttacker;
        arrow->victimId = kVictim;
        arrow->hitResult = result;
        arrow->hitValues[0] = 10;
        arrow->hitValues[1] = 20;
        arrow->hitValues[2] = 30;
        // A monster is hit 0.9 above its position, so a monster standing at y 0 is level with this
        // start, and the distance flown is simply the difference in x and z.
        arrow->position = {0.0f, 0.9f, 0.0f};
        return arrow;
    }

    // Steps the arrow until it finishes or arrives (at most `seconds`); the time it started to
    // move and the time of its arrival, -1 for what did not happen.
    struct Flight {
        float start = -1.0f;
        float arrival = -1.0f;
        float highest = -1000.0f;
        int lastResult = 1;
    };
    // Runs Update frame by frame on its own clock. Both times are taken after the clock has moved
    // on, so start is the end of the first frame in which the position changed. An arrow that ends
    // while still waiting keeps an arrival of -1, but one that ends in mid-flight gets a time as
    // well; tests that care about the hit therefore check the log too.
    static Flight Fly(CArrow& arrow, IEffectWorld& world, float seconds = 5.0f) {
        Flight f;
        float t = 0.0f;
        while (t < seconds) {
            const plat::math::Vec3 before = arrow.position;
            // Kept from before the step because a skill projectile still answers 1 on arrival; for
            // it, the change of arrived from 0 is the sign that it has landed.
            const int wasArrived = arrow.arrived;
            f.lastResult = arrow.Update(world);
            t += kStep;
            if (f.start < 0.0f && (arrow.position.x != before.x || arrow.position.y != before.y ||
                                   arrow.position.z != before.z)) {
                f.start = t;
            }
            f.highest = std::max(f.highest, arrow.position.y);
            if (f.lastResult == 0 || (wasArrived == 0 && arrow.arrived != 0)) {
                if (f.start >= 0.0f) {
                    f.arrival = t;
                }
                return f;
            }
        }
        return f;
    }

    // The oriented world matrix of the render device for a facing, up and position.
    static Matrix Oriented(plat::math::Vec3 facing, plat::math::Vec3 up, plat::math::Vec3 at) {
        // Borrows the render device to build the expected matrix, so the tests check which facing,
        // up and position an arrow passes and not the matrix arithmetic. The old world matrix is
        // put back, which keeps a comparison with the device's own transform independent of the
        // order in which the two arguments are evaluated.
        CRenderDevice& render = CRenderDevice::Get();
        const Matrix kept = render.m_matWorld;
        render.SetWorldOriented(facing, up, at);
        const Matrix m = render.m_matWorld;
        render.SetWorld(kept);
        return m;
    }

    static ::testing::AssertionResult Near(const Matrix& got, const Matrix& want) {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                // The tolerance is absolute and applies to the translation row too; the positions
                // used with it are small, such as (3, 2, 1).
                if (std::fabs(got.m[r][c] - want.m[r][c]) > 1e-4f) {
                    return ::testing::AssertionFailure()
                           << "element " << r << "," << c << ": " << got.m[r][c] << " against "
                           << want.m[r][c];
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    // The javelin list: entry 0 see-through, entry 1 opaque.
    static void JavelinList() {
        ItemModelListSpec spec;
        spec.meshNames = {"javelin.3DO"};
        spec.textureNames = {"javelin.DDS"};
        ItemModelEntrySpec clear;
        ItemModelEntrySpec opaque;
        // An extraValue of 1 is what SetModel reports as opaque. Both entries use the list's one
        // mesh and one texture, which the reference count test relies on.
        opaque.extraValue = 1;
        spec.entries = {clear, opaque};
        const std::vector<uint8_t> bytes = WriteItemModelList(spec);
        qzByteReader reader(bytes);
        // SetModel picks its entries from this global list, so the list has to be filled before an
        // arrow asks for a model.
        ASSERT_TRUE(ArrowModelList().Read(reader));
    }

    AdvancedSettings saved_;
};

// ---- Waiting and flying ----

TEST_F(ArrowTest, EachKindAndSpeedClassWaitsItsTimeThenCoversAnyDistanceInAFifthOfASecond) {
    // The wait is a progress count divided by a rate. The speed class is 5 + attackSpeed -
    // weaponSpeed, so 7 against 4 gives class 8, 2 against 7 gives 0 and 9 against 4 gives 10. A
    // bow arrow counts to 30: at class 8's rate of 42 that takes 30 / 42 = 0.71 seconds, at 15 for
    // class 0 two seconds, and at 50 for class 10 0.6 seconds. The javelin's 15 and the skill
    // projectile's 12 run at 30 a second, which gives 0.5 and 0.4.
    struct Case {
        const char* what;
        int32_t kind;
        bool weapon;  // the attacker and its weapon's information are known
        uint8_t attackSpeed, weaponSpeed;
        float wait;
        float distance;
    };
    const Case cases[] = {
        {"no weapon information: class 5, 30 a second up to 30", 0, false, 0, 0, 1.0f, 40.0f},
        {"class 5 from close by", 0, false, 0, 0, 1.0f, 1.5f},
        {"attack speed 3 above the weapon's: class 8", 0, true, 7, 4, 30.0f / 42.0f, 40.0f},
        {"the weapon's speed itself: class 5", 0, true, 4, 4, 1.0f, 40.0f},
        {"class 0, the slowest", 0, true, 2, 7, 2.0f, 40.0f},
        {"class -1 takes 30 a second", 0, true, 1, 7, 1.0f, 40.0f},
        {"an unlisted class (10) takes 50", 0, true, 9, 4, 0.6f, 40.0f},
        {"a javelin waits up to 15", 1, false, 0, 0, 0.5f, 40.0f},
        {"a skill projectile waits up to 12", 2, false, 0, 0, 0.4f, 40.0f},
        {"a volley member waits up to 30", 4, false, 0, 0, 1.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeEffectWorld world;
        // In the other cases the attacker is not in the world at all. The arrow then uses class 5,
        // and its hit is still sent.
        if (c.weapon) {
            world.players[kAttacker] = {};
            world.speeds[kAttacker] = {c.attackSpeed, c.weaponSpeed};
        }
        world.monsters[kVictim].position = {c.distance, 0.0f, 0.0f};
        std::unique_ptr<CArrow> arrow = Arrow(c.kind);
        const Flight f = Fly(*arrow, world);
        // The wait may end inside a frame, so the start can come up to one step late but not
        // early.
        EXPECT_GE(f.start, c.wait - 1e-4f);
        EXPECT_LT(f.start, c.wait + kStep + 1e-4f);
        ASSERT_GT(f.arrival, 0.0f);
        // At 0.2 seconds a flight takes 12.8 steps, so it lands on the 13th. Start is noted at the
        // end of the first of them, which makes the measured time up to one step shorter; the
        // bounds leave room for that.
        EXPECT_GE(f.arrival - f.start, 0.2f - 2.0f * kStep);
        EXPECT_LE(f.arrival - f.start, 0.2f + kStep);
        EXPECT_FLOAT_EQ(arrow->startDistance, c.distance);
        // The speed is fixed from the starting distance: 40 units fly at 200 a second and 1.5
        // units at 7.5, both covered in a fifth of a second.
        EXPECT_FLOAT_EQ(arrow->flightSpeed, 5.0f * c.distance);
        // It lands at the monster's centre, 0.9 over its feet.
        EXPECT_FLOAT_EQ(arrow->position.x, c.distance);
        EXPECT_FLOAT_EQ(arrow->position.y, 0.9f);
        EXPECT_EQ(world.Lines("player hit").size(), 1u);
    }
}

TEST_F(ArrowTest, AnArrowInFlightTurnsToItsStepOnlyWhenTheStepLeansOnEveryAxis) {
    FakeEffectWorld world;
    world.monsters[kVictim].position = {30.0f, 5.0f, 0.0f};
    std::unique_ptr<CArrow> level = Arrow(2);
    // At 5.9 the arrow is level with the monster's centre, 5 + 0.9, so the step has no y part and,
    // with both at z 0, no z part.
    level->position = {0.0f, 5.9f, 0.0f};
    // Starting at a skill projectile's full count of 12 skips the wait, so the very first Update
    // moves the arrow.
    level->progress = 12.0f;
    ASSERT_EQ(level->Update(world), 1);
    EXPECT_EQ(level->direction, (plat::math::Vec3{0.0f, 0.0f, -1.0f}))
        << "a step along x alone keeps the facing";

    world.monsters[kVictim].position = {30.0f, 10.0f, 40.0f};
    std::unique_ptr<CArrow> slanted = Arrow(2);
    slanted->progress = 12.0f;
    ASSERT_EQ(slanted->Update(world), 1);
    // From (0, 0.9, 0) to the monster's centre at (30, 10.9, 40) the offset is (30, 10, 40), about
    // 50.99 long. The new direction is that offset at unit length, roughly (0.59, 0.20, 0.78).
    const float length = std::sqrt(30.0f * 30.0f + 10.0f * 10.0f + 40.0f * 40.0f);
    EXPECT_NEAR(slanted->direction.x, 30.0f / length, 1e-5f);
    EXPECT_NEAR(slanted->direction.y, 10.0f / length, 1e-5f);
    EXPECT_NEAR(slanted->direction.z, 40.0f / length, 1e-5f);
}

// This kind flies from its victim's side to its attacker, so the attacker is the end that decides
// where it lands. Target type 2 means the attacker is a monster: the projectile lands at its
// centre and the hit goes out as a monster hit. With type 1 it lands at the character's own
// position.
TEST_F(ArrowTest, AReturningProjectileArcsBackToItsAttacker) {
    struct Case {
        const char* what;
        uint8_t targetType;
        float landingHeight;  // a monster's centre, a character's position
        const char* hit;
    };
    const Case cases[] = {
        {"to a character", 1, 0.0f, "player hit 1 type 1 victim 9 values 10 20 30 result 2"},
        {"to a monster", 2, 0.9f, "monster hit 1 type 2 victim 9 values 10 20 30 result 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeEffectWorld world;
        // The attacker's id exists both as a character and as a monster, so the landing height and
        // the hit line show which of the two the target type picked.
        world.players[kAttacker] = {};
        world.monsters[kAttacker] = {};
        world.players[kVictim].position = {20.0f, 0.0f, 0.0f};
        world.monsters[kVictim].position = {20.0f, 0.0f, 0.0f};
        std::unique_ptr<CArrow> arrow = Arrow(CArrow::kReturning, c.targetType, 2);
        // Replaces the start given by Arrow: the flight begins at the victim, 20 units from the
        // attacker at the origin.
        arrow->position = {20.0f, 0.0f, 0.0f};
        const Flight f = Fly(*arrow, world);
        ASSERT_GT(f.arrival, 0.0f);
        // The landing height is below the peak by more than a unit, which a straight flight
        // between these two ends could not reach.
        EXPECT_GT(f.highest, c.landingHeight + 1.0f) << "it climbs over the first half";
        EXPECT_FLOAT_EQ(arrow->position.x, 0.0f);
        EXPECT_FLOAT_EQ(arrow->position.y, c.landingHeight);
        EXPECT_EQ(world.Lines(c.targetType == 2 ? "monster hit" : "player hit"),
                  (std::vector<std::string>{c.hit}));
        EXPECT_EQ(arrow->arrived, 1);
    }
}

// Target type 0 looks for a monster victim and type 1 for a character, while a returning
// projectile needs its attacker. Once the end it needs is missing, Update answers 0 and the world
// receives no hit, effect or sound.
TEST_F(ArrowTest, AnArrowWhoseEndLeftTheWorldEndsWithoutAHit) {
    struct Case {
        const char* what;
        int32_t kind;
        uint8_t targetType;
        bool victimThere;
        bool attackerThere;
        bool victimLeavesInFlight;
    };
    const Case cases[] = {
        {"the monster victim is gone", 0, 0, false, true, false},
        {"the character victim is gone", 2, 1, false, true, false},
        {"the victim leaves while the arrow flies", 0, 0, true, true, true},
        {"a returning projectile's attacker is gone", 3, 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeEffectWorld world;
        if (c.attackerThere) {
            world.players[kAttacker] = {};
        }
        if (c.victimThere) {
            // A monster and a character both, so only the one the target type names counts.
            world.monsters[kVictim].position = {40.0f, 0.0f, 0.0f};
            world.players[kVictim].position = {40.0f, 0.0f, 0.0f};
        } else {
            // Another kind of entity under the victim's id does not stand in for it.
            (c.targetType == 0 ? world.players : world.monsters)[kVictim] = {};
        }
        std::unique_ptr<CArrow> arrow = Arrow(c.kind, c.targetType);
        int result = 1;
        // 400 frames are 6.25 seconds, more than the wait and flight of these arrows, so a loop
        // that runs out means the arrow did not end.
        for (int frame = 0; frame < 400 && result == 1; ++frame) {
            const plat::math::Vec3 before = arrow->position;
            result = arrow->Update(world);
            // The first change in x shows that the arrow has left its wait. The victim is removed
            // after that step, so the next Update is the first to miss it.
            if (c.victimLeavesInFlight && arrow->position.x != before.x) {
                world.monsters.clear();
            }
        }
        EXPECT_EQ(result, 0);
        // front is reached only when the log is not empty, because the message is evaluated only
        // on failure.
        EXPECT_TRUE(world.log.empty()) << world.log.front();
    }
}

// ---- Arrival ----

TEST_F(ArrowTest, OnArrivalTheHitGoesToTheAttackerWithItsEffectsAndSound) {
    // A normal hit plays sound 13 or 14, chosen by the next random number. This draws the same
    // number from a generator of its own with seed 1, so the expected text follows the generator
    // and is not a fixed choice.
    const uint32_t variant = 13u + static_cast<uint32_t>(plat::CrtRand(1).Next() % 2);
    // Monster and character victims are placed so that the arrow lands at the same point for both,
    // which lets one position text serve all cases.
    const std::string at = " at (4 0.9 0) range 10";
    const std::string hit0 = "player hit 1 type 0 victim 9 values 10 20 30 result ";
    const std::string hit1 = "player hit 1 type 1 victim 9 values 10 20 30 result ";
    const std::string hit2 = "monster hit 1 type 2 victim 9 values 10 20 30 result ";
    struct Case {
        const char* what;
        int32_t kind;
        uint8_t targetType;
        uint8_t result;
        int32_t hitRow;
        uint8_t areaRadius;
        int effects;
        std::vector<std::string> log;
        int finished;  // what the arrival's Update answers
    };
    // Row 0 means the effect is looked up by the name in hitEffectName, -1 means no effect, and
    // other rows are used by number. The spark is row 2 with the hit result as its id, and only
    // bow arrows and javelins leave one. An area effect appears at the victim's own position, not
    // at the arrow's, hence y 0 for the monster and 0.9 for the character.
    const Case cases[] = {
        {"a bow arrow's hit on a monster",
         0,
         0,
         0,
         kHitRow,
         0,
         1,
         {hit0 + "0", "attach monster 9 row 104 id 2", "attach monster 9 row 2 id 0",
          "sound " + std::to_string(variant) + " 13" + at},
         0},
        {"a bow arrow's strong hit",
         0,
         0,
         1,
         kHitRow,
         0,
         1,
         {hit0 + "1", "attach monster 9 row 104 id 2", "attach monster 9 row 2 id 1",
          "sound 15 13" + at},
         0},
        {"a javelin's hit on a character",
         1,
         1,
         0,
         kHitRow,
         0,
         1,
         {hit1 + "0", "attach player 9 row 104 id 2", "attach player 9 row 2 id 0",
          "sound " + std::to_string(variant) + " 11" + at},
         0},
        {"no hit: the hit still goes, no spark and no sound",
         0,
         0,
         2,
         kHitRow,
         0,
         1,
         {hit0 + "2", "attach monster 9 row 104 id 2"},
         0},
        {"a hit without effect skips the hit row's effect too",
         0,
         0,
         100,
         kHitRow,
         0,
         1,
         {hit0 + "100"},
         0},
        {"a monster's arrow: its pending hit, the effects on the character",
         0,
         2,
         0,
         kHitRow,
         0,
         1,
         {hit2 + "0", "attach player 9 row 104 id 2", "attach player 9 row 2 id 0",
          "sound " + std::to_string(variant) + " 13" + at},
         0},
        {"a monster's hit without effect keeps the hit row's effect",
         0,
         2,
         100,
         kHitRow,
         0,
         1,
         {hit2 + "100", "attach player 9 row 104 id 2"},
         0},
        {"the named hit effect (row 0)",
         0,
         1,
         2,
         0,
         0,
         1,
         {hit1 + "2", "attach player 9 name Blast id 2"},
         0},
        {"no hit effect (row -1)", 0, 0, 2, -1, 0, 1, {hit0 + "2"}, 0},
        {"an area hit in place of the hit row's effect, with the attacker's country",
         0,
         0,
         2,
         kHitRow,
         3,
         1,
         {hit0 + "2", "area country 3 at (4 0 0) radius 3 row 104 id 2"},
         0},
        {"a named area hit with EFFECTS on",
         0,
         0,
         2,
         0,
         3,
         1,
         {hit0 + "2", "area country 3 at (4 0 0) radius 3 name Blast id 2"},
         0},
        {"a named area hit with EFFECTS off", 0, 0, 2, 0, 3, 0, {hit0 + "2"}, 0},
        {"a monster's area hit with country 2",
         0,
         2,
         2,
         kHitRow,
         3,
         1,
         {hit2 + "2", "area country 2 at (4 0.9 0) radius 3 row 104 id 2"},
         0},
        {"a skill projectile's hit sounds effect sound 48 and lingers",
         2,
         0,
         1,
         kHitRow,
         0,
         1,
         {hit0 + "1", "attach monster 9 row 104 id 2", "sound 0 48" + at},
         1},
        {"a skill projectile that does not hit is silent",
         4,
         0,
         2,
         kHitRow,
         0,
         1,
         {hit0 + "2", "attach monster 9 row 104 id 2"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has to start the sequence again, or the hits of earlier cases would have used
        // up the number that variant was computed from.
        plat::ResetRand();
        g_Settings.ADVANCED.EFFECTS = c.effects;
        FakeEffectWorld world;
        SEffectEntity attacker;
        // Country 3 shows up in a character's area hit. A monster's arrow logs country 2 although
        // this character exists under the same id.
        attacker.country = 3;
        world.players[kAttacker] = attacker;
        world.monsters[kAttacker] = {};
        world.monsters[kVictim].position = {4.0f, 0.0f, 0.0f};
        // A character is hit at its position and not 0.9 above it, so it stands at 0.9 to share
        // the monster's landing point.
        world.players[kVictim].position = {4.0f, 0.9f, 0.0f};
        std::unique_ptr<CArrow> arrow = Arrow(c.kind, c.targetType, c.result);
        arrow->hitRow = c.hitRow;
        arrow->hitEffectName = "Blast";
        arrow->hitEffectId = kLevel;
        arrow->areaRadius = c.areaRadius;
        const Flight f = Fly(*arrow, world);
        ASSERT_GT(f.arrival, 0.0f);
        EXPECT_EQ(f.lastResult, c.finished);
        EXPECT_EQ(world.log, c.log);
    }
}

TEST_F(ArrowTest, AnArrivedSkillProjectileLingersFiveSecondsForItsParticles) {
    FakeEffectWorld world;
    world.monsters[kVictim].position = {4.0f, 0.0f, 0.0f};
    std::unique_ptr<CArrow> arrow = Arrow(3);
    arrow->kind = 2;
    ASSERT_GT(Fly(*arrow, world).arrival, 0.0f);
    EXPECT_EQ(arrow->progress, 0.0f) << "the arrival starts the count afresh";
    // The victim goes right after the landing. In flight this would end the arrow at the next
    // Update; a lingering one stays.
    world.monsters.clear();
    world.log.clear();
    // Lingering needs neither its attacker nor its victim any more.
    float t = 0.0f;
    // Each Update that answers 1 adds a step, so t is the time lingered. The limit of 6 seconds
    // stops the loop should the arrow never end.
    while (arrow->Update(world) == 1) {
        t += kStep;
        ASSERT_LT(t, 6.0f);
    }
    EXPECT_NEAR(t, 5.0f, kStep);
    EXPECT_TRUE(world.log.empty()) << "the hit went once";
}

TEST_F(ArrowTest, ALaunchLateInItsAnimationWaitsBeforeItsWarmUp) {
    FakeEffectWorld world;
    world.monsters[kVictim].position = {40.0f, 0.0f, 0.0f};
    std::unique_ptr<CArrow> arrow = Arrow(2);
    // This delay runs out before the usual wait begins: 0.25 + 0.4 = 0.65 seconds. Each of the two
    // may end inside a frame, so the upper bound allows two steps in place of one.
    arrow->wait = 0.25f;
    const Flight f = Fly(*arrow, world);
    EXPECT_GE(f.start, 0.25f + 0.4f - 1e-4f);
    EXPECT_LT(f.start, 0.25f + 0.4f + 2.0f * kStep);
}

TEST_F(ArrowTest, AVolleyMemberAimedAtAPointFliesThereAndHitsItsVictim) {
    FakeEffectWorld world;
    world.monsters[kVictim].position = {40.0f, 0.0f, 0.0f};
    std::unique_ptr<CArrow> arrow = Arrow(4);
    arrow->aimAtPoint = 1;
    // The point lies well short of the victim at x 40, so the landing place shows which of the two
    // was used.
    arrow->aimPoint = {10.0f, 0.9f, 3.0f};
    ASSERT_GT(Fly(*arrow, world).arrival, 0.0f);
    // Exact equality holds because the arrow is set onto its target on arrival and does not stop a
    // fraction before or beyond it.
    EXPECT_EQ(arrow->position, arrow->aimPoint);
    EXPECT_EQ(world.Lines("player hit").size(), 1u);
}

// ---- The flying effect ----

TEST_F(ArrowTest, TheFlyingEffectTakesTheArrowsDirectionWithoutALimit) {
    std::unique_ptr<CArrow> arrow = Arrow(2);
    arrow->direction = {1.0f, 0.0f, 0.0f};
    arrow->AttachEffect(kRow, 0);
    // Has to hold before the loop below, which uses i to index the three delays.
    ASSERT_EQ(arrow->particles.Size(), 3u);
    const float delays[] = {0.1f, 0.2f, 0.4f};
    int i = 0;
    for (CParticleSystem* system : arrow->particles) {
        EXPECT_EQ(system->m_nRow, kRow);
        EXPECT_FLOAT_EQ(system->m_fStartDelay, delays[i++]);
        EXPECT_EQ(system->m_vPosition, (plat::math::Vec3{}));
        EXPECT_EQ(system->m_vDirection, arrow->direction);
    }
    // 400 more attachments of three systems each, with the first three, make 1203.
    for (int n = 0; n < 400; ++n) {
        arrow->AttachEffect(kRow, 0);
    }
    EXPECT_EQ(arrow->particles.Size(), 1203u) << "arrows take any number of systems";
    arrow->AttachEffect(-1, 0);
    EXPECT_EQ(arrow->particles.Size(), 1203u);

    std::unique_ptr<CArrow> named = Arrow(2);
    AddNamedEffect("Spark", {});
    named->AttachEffectByName("Spark", 1);
    ASSERT_EQ(named->particles.Size(), 1u);
    EXPECT_EQ((*named->particles.begin())->m_nRow, 0);
    EXPECT_EQ((*named->particles.begin())->m_EffectName, "Spark");
    named->AttachEffectByName("Unknown", 0);
    EXPECT_EQ(named->particles.Size(), 1u);
}

// ---- Drawing ----

TEST_F(ArrowTest, WithProjectilesOffNothingIsDrawnOrStepped) {
    // The model is loaded while PROJECTILES is still on; otherwise nothing would be drawn for want
    // of a model and the test would prove nothing about the setting.
    ASSERT_TRUE(LoadArrowModel());
    g_Settings.ADVANCED.PROJECTILES = 0;
    std::unique_ptr<CArrow> bow = Arrow(0);
    // 40 is past both the bow arrow's 30 and the skill projectile's 12, so neither is held back by
    // its wait.
    bow->progress = 40.0f;
    std::unique_ptr<CArrow> skill = Arrow(2);
    skill->progress = 40.0f;
    skill->AttachEffect(kRow, 0);
    const size_t mark = device_->Mark();
    bow->Render(1);
    skill->Render(0);
    DrawArrowModel(0.0f);
    EXPECT_TRUE(device_->Events(mark).empty());
    for (CParticleSystem* system : skill->particles) {
        // One step of the effect pass would have shortened the first system's delay of 0.1; the
        // other systems are not looked at.
        EXPECT_FLOAT_EQ(system->m_fStartDelay, 0.1f) << "not stepped";
        break;
    }
}

TEST_F(ArrowTest, ABowArrowDrawsTheSharedModelOnceFlyingWithLightingOff) {
    ASSERT_TRUE(LoadArrowModel());
    struct Case {
        const char* what;
        plat::math::Vec3 direction;
        plat::math::Vec3 orientation;
    };
    // For drawing, the y of the direction changes sign when z is positive and x is not zero. The
    // directions have unit length, for example 0.36 + 0.2304 + 0.4096 = 1, so the expected matrix
    // differs through that sign alone.
    const Case cases[] = {
        {"toward +z off the z axis: its height negated",
         {0.6f, 0.48f, 0.64f},
         {0.6f, -0.48f, 0.64f}},
        {"toward +z along the axis: as it is", {0.0f, 0.6f, 0.8f}, {0.0f, 0.6f, 0.8f}},
        {"toward -z: as it is", {0.6f, 0.48f, -0.64f}, {0.6f, 0.48f, -0.64f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CArrow> arrow = Arrow(0);
        arrow->position = {3.0f, 2.0f, 1.0f};
        arrow->direction = c.direction;
        arrow->progress = 29.9f;
        size_t mark = device_->Mark();
        arrow->Render(1);
        EXPECT_TRUE(device_->Draws(mark).empty()) << "still waiting";
        arrow->progress = 30.0f;
        // Switched on first, so that the 0 found afterwards can only come from Render, which
        // leaves lighting off after a bow arrow.
        device_->SetRenderState(RenderState::Lighting, 1u);
        mark = device_->Mark();
        arrow->Render(1);
        const auto draws = device_->Draws(mark);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].textures[0], ArrowModelTexture()->m_pTexture->Id());
        EXPECT_EQ(device_->GetRenderState(RenderState::Lighting), 0u);
        EXPECT_TRUE(Near(device_->GetTransform(TransformType::World),
                         Oriented(c.orientation, arrow->up, arrow->position)));
        mark = device_->Mark();
        arrow->Render(0);
        EXPECT_TRUE(device_->Draws(mark).empty()) << "a bow arrow has no effect pass";
    }
}

TEST_F(ArrowTest, AJavelinDrawsItsModelTurnedAndOpaqueOnlyWhenItsEntrySaysSo) {
    JavelinList();
    for (int entry : {0, 1}) {
        SCOPED_TRACE(entry == 1 ? "opaque" : "see-through");
        std::unique_ptr<CArrow> arrow = Arrow(1);
        arrow->SetModel(entry);
        ASSERT_NE(arrow->model, nullptr);
        // SetModel copies the entry's extraValue into opaque: 0 for the first entry and 1 for the
        // second, the same as the index here.
        EXPECT_EQ(arrow->opaque, entry);
        arrow->position = {3.0f, 2.0f, 1.0f};
        arrow->direction = {0.0f, 0.0f, -1.0f};
        arrow->progress = 14.9f;
        size_t mark = device_->Mark();
        arrow->Render(1);
        EXPECT_TRUE(device_->Draws(mark).empty());
        arrow->progress = 15.0f;
        // Both states start on. An opaque javelin has to switch them off, while a see-through one
        // leaves them as they were.
        device_->SetRenderState(RenderState::AlphaBlendEnable, 1u);
        device_->SetRenderState(RenderState::AlphaTestEnable, 1u);
        mark = device_->Mark();
        arrow->Render(1);
        const auto draws = device_->Draws(mark);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].textures[0], arrow->texture->m_pTexture->Id());
        // The model gets a quarter turn about z and then one about y before the arrow's
        // orientation is applied. The turn stands on the left of the product; swapped, it would
        // also swing the arrow's position round the origin.
        const Matrix turn = plat::math::MatrixMultiply(plat::math::MatrixRotationZ(1.5707963f),
                                                       plat::math::MatrixRotationY(1.5707963f));
        EXPECT_TRUE(Near(device_->GetTransform(TransformType::World),
                         plat::math::MatrixMultiply(
                             turn, Oriented(arrow->direction, arrow->up, arrow->position))));
        const uint32_t blending = entry == 1 ? 0u : 1u;
        EXPECT_EQ(device_->GetRenderState(RenderState::AlphaBlendEnable), blending);
        EXPECT_EQ(device_->GetRenderState(RenderState::AlphaTestEnable), blending);
        EXPECT_EQ(device_->GetRenderState(RenderState::Lighting), 1u) << "lighting back on";
    }
    // Without SetModel the arrow has no mesh, so even at 40, well past the javelin's 15, Render
    // has to leave it out.
    std::unique_ptr<CArrow> bare = Arrow(1);
    bare->progress = 40.0f;
    const size_t mark = device_->Mark();
    bare->Render(1);
    EXPECT_TRUE(device_->Draws(mark).empty()) << "a javelin without a model";
}

TEST_F(ArrowTest, AJavelinHoldsOneReferenceOnItsModelAndTextureUntilItGoes) {
    JavelinList();
    CObjectData& list = ArrowModelList();
    // The list owns the mesh and the texture without counting itself, so m_nRefCount is the number
    // of arrows using them and falls back to 0 with the last one.
    C3DOMesh* mesh = list.m_Meshes[0].get();
    CTexture* texture = list.m_Textures[0].get();
    {
        std::unique_ptr<CArrow> arrow = Arrow(1);
        arrow->SetModel(0);
        EXPECT_EQ(mesh->m_nRefCount, 1);
        EXPECT_EQ(texture->m_nRefCount, 1);
        arrow->SetModel(1);
        // Both entries lead to the same mesh, so taking the new reference without giving back the
        // old one would show as 2 here.
        EXPECT_EQ(mesh->m_nRefCount, 1) << "the previous reference went back";
        EXPECT_EQ(texture->m_nRefCount, 1);
        // The list has entries 0 and 1, so 2 is the first index past its end. The arrow keeps
        // entry 1 with its opaque flag and its reference, and -1 is ignored in the same way.
        arrow->SetModel(2);
        EXPECT_EQ(arrow->opaque, 1) << "an index past the list changes nothing";
        EXPECT_EQ(mesh->m_nRefCount, 1);
        arrow->SetModel(-1);
        EXPECT_EQ(mesh->m_nRefCount, 1);
    }
    EXPECT_EQ(mesh->m_nRefCount, 0);
    EXPECT_EQ(texture->m_nRefCount, 0);
}

TEST_F(ArrowTest, TheEffectPassStepsAFlyingProjectilesSystemsAndLetsThemDieOutAfterArrival) {
    std::unique_ptr<CArrow> arrow = Arrow(2);
    arrow->position = {50.0f, 1.0f, 50.0f};
    arrow->AttachEffect(kRow, 0);
    for (CParticleSystem* system : arrow->particles) {
        // Makes the systems emit from their first step: no delay, and about 15 particles in a
        // frame of 1 / 64 second at 1000 a second. With zero velocity the particles stay where
        // they were born, so their position can be checked.
        system->m_fStartDelay = 0.0f;
        system->m_bEmitForever = 1;
        system->m_fRateMin = system->m_fRateMax = 1000.0f;
        system->m_vVelocityMin = system->m_vVelocityMax = {};
    }
    // The last system emits one a second both ways: it goes at once after arrival.
    CParticleSystem* slow = *std::prev(arrow->particles.end());
    // At one a second a single frame yields about 0.016 of a particle, so this system has none
    // alive when the arrow arrives, while the other two do.
    slow->m_fRateMin = slow->m_fRateMax = 1.0f;

    arrow->progress = 11.9f;
    arrow->Render(0);
    for (CParticleSystem* system : arrow->particles) {
        EXPECT_TRUE(system->m_Particles.empty()) << "not yet flying";
    }
    arrow->progress = 12.0f;
    arrow->Render(0);
    CParticleSystem* first = *arrow->particles.begin();
    ASSERT_FALSE(first->m_Particles.empty());
    // The system's own position is zero, so the 50 in x and z can only come from the arrow.
    const plat::math::Vec3 p = first->m_Particles.front().m_vPosition;
    EXPECT_NEAR(p.x, 50.0f, 1e-3f) << "born under the arrow's translation";
    EXPECT_NEAR(p.z, 50.0f, 1e-3f);

    std::unique_ptr<CArrow> volley = Arrow(4);
    volley->AttachEffect(kRow, 0);
    // 29 is far beyond the 12 at which other skill projectiles start, which shows that the
    // volley's own limit applies to the effect pass as well.
    volley->progress = 29.0f;
    volley->Render(0);
    for (CParticleSystem* system : volley->particles) {
        EXPECT_FLOAT_EQ(system->m_fStartDelay, 0.1f) << "a volley member flies from 30";
        break;
    }

    // After arrival the pass ends the emission of the systems, but one that still has living
    // particles stays until they are gone. Removing them all at once would make the trail vanish
    // at the moment of the hit.
    arrow->arrived = 1;
    arrow->Render(0);
    EXPECT_EQ(arrow->particles.Size(), 2u) << "the one-a-second system went at once";
    for (CParticleSystem* system : arrow->particles) {
        EXPECT_EQ(system->m_bEmitForever, 0);
        EXPECT_EQ(system->m_fEmitTime, 0.0f);
    }
}

// A system that draws a model is placed differently from one of plain particles: the pass writes
// the arrow's position, orientation and up into the system itself. It also has no particles to
// wait for, so it goes after one more draw even though its template emits forever.
TEST_F(ArrowTest, AModelledSystemRidesOnTheArrowAndGoesOnceDrawnAfterArrival) {
    constexpr int kModelRow = 30;
    ASSERT_EQ(EffectList[kModelRow].LoadFile("modelled.EFT", "data/Effect"), 1);
    std::unique_ptr<CArrow> arrow = Arrow(3);
    arrow->position = {4.0f, 5.0f, 6.0f};
    arrow->direction = {0.6f, 0.48f, 0.64f};
    arrow->AttachEffect(kModelRow, 0);
    ASSERT_EQ(arrow->particles.Size(), 1u);
    // The reference is good until the last Render, which removes the system from the arrow; after
    // that only the list may be looked at.
    CParticleSystem& system = **arrow->particles.begin();
    ASSERT_NE(system.m_pModel, nullptr);
    arrow->progress = 12.0f;
    arrow->Render(0);
    ASSERT_EQ(arrow->particles.Size(), 1u);
    EXPECT_EQ(system.m_vPosition, arrow->position);
    // The same sign change as for a bow arrow: z is positive and x is not zero, so y is negated.
    // The arrow's own direction is left alone.
    EXPECT_EQ(system.m_vDirection, (plat::math::Vec3{0.6f, -0.48f, 0.64f})) << "the orientation";
    EXPECT_EQ(system.m_vUp, arrow->up);
    arrow->arrived = 1;
    arrow->Render(0);
    EXPECT_TRUE(arrow->particles.Empty()) << "drawn once more after arrival, then gone";
}

TEST_F(ArrowTest, TheSharedModelSkipsTheDrawThatRunsPastItsEndAndStartsAgain) {
    ASSERT_TRUE(LoadArrowModel());
    C3DOMesh& keyed = *ArrowModelMesh();
    // Loads the keyed quad, whose end time is 10, into the shared mesh itself. The texture loaded
    // before stays, as the last check shows.
    ASSERT_TRUE(keyed.Load("data/Item/3DO/keyed.3DO"));
    size_t mark = device_->Mark();
    DrawArrowModel(5.0f);
    EXPECT_EQ(device_->Draws(mark).size(), 1u);
    EXPECT_FLOAT_EQ(keyed.m_fTime, 5.0f);
    mark = device_->Mark();
    // 12 is by itself past the end time of 10. This call draws nothing and sets the time back to
    // 0, so the next one starts the animation again.
    DrawArrowModel(12.0f);
    EXPECT_TRUE(device_->Draws(mark).empty());
    EXPECT_FLOAT_EQ(keyed.m_fTime, 0.0f);
    mark = device_->Mark();
    DrawArrowModel(0.0f);
    const auto draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].textures[0], ArrowModelTexture()->m_pTexture->Id());
}

TEST_F(ArrowTest, TheSharedModelLoadsOnlyWithProjectilesOnAndFailsWithoutItsFiles) {
    g_Settings.ADVANCED.PROJECTILES = 0;
    // With the setting off the load counts as a success although nothing is loaded, so a true
    // answer does not promise a mesh. DrawArrowModel has to cope with that when the setting is
    // switched on later.
    EXPECT_TRUE(LoadArrowModel());
    EXPECT_EQ(ArrowModelMesh(), nullptr);
    const size_t mark = device_->Mark();
    g_Settings.ADVANCED.PROJECTILES = 1;
    DrawArrowModel(0.0f);
    EXPECT_TRUE(device_->Draws(mark).empty()) << "nothing loaded, nothing drawn";
    ASSERT_TRUE(LoadArrowModel());
    EXPECT_NE(ArrowModelMesh(), nullptr);
    EXPECT_NE(ArrowModelTexture(), nullptr);
    ReleaseArrowModel();
    EXPECT_EQ(ArrowModelMesh(), nullptr);
}

TEST_F(ArrowTest, ABowDrawsTheArrowOnItsStringOnlyWhileItsCharacterAttacks) {
    ASSERT_TRUE(LoadArrowModel());
    uint8_t bowType = 0;
    // Searches for a type of group 13 so that the test does not depend on a particular number. The
    // counter is an int because a uint8_t would wrap from 255 to 0 and never reach the limit.
    for (int type = 1; type < 256 && bowType == 0; ++type) {
        if (GetItemTypeGroup(static_cast<uint8_t>(type)) == 13) {
            bowType = static_cast<uint8_t>(type);
        }
    }
    ASSERT_NE(bowType, 0);
    ItemModelListSpec spec;
    spec.meshNames = {"javelin.3DO"};
    spec.textureNames = {"javelin.DDS"};
    spec.entries = {ItemModelEntrySpec{}};
    const std::vector<uint8_t> bytes = WriteItemModelList(spec);
    qzByteReader reader(bytes);
    // The bow takes its mesh from this list when it is constructed, so the list must be filled
    // before the item is made.
    ASSERT_TRUE(ItemModelList(13).Read(reader));
    CItem bow(bowType, 0, 1, 0);
    ASSERT_NE(bow.mesh, nullptr);
    CAniData skeleton;
    // One bone is enough for the bow to be attached to.
    skeleton.m_nBoneCount = 1;
    skeleton.m_Bones.resize(1);
    struct Case {
        const char* what;
        int32_t state;
        int projectiles;
        size_t draws;
    };
    // State 2 is the attack. The arrow needs both that state and PROJECTILES on, and each of the
    // last two cases takes away one of the two while the bow is still drawn.
    const Case cases[] = {
        {"attacking: the bow, then the arrow", 2, 1, 2},
        {"standing: the bow alone", 0, 1, 1},
        {"attacking with PROJECTILES off: the bow alone", 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_Settings.ADVANCED.PROJECTILES = c.projectiles;
        SWeaponAttach at;
        at.state = c.state;
        at.skeleton = &skeleton;
        at.animationTime = 0.0f;
        const size_t mark = device_->Mark();
        bow.RenderAttached(at);
        const auto draws = device_->Draws(mark);
        ASSERT_EQ(draws.size(), c.draws);
        if (c.draws == 2) {
            // The second draw carries the shared arrow's texture, so the bow came first and the
            // arrow after it.
            EXPECT_EQ(draws[1].textures[0], ArrowModelTexture()->m_pTexture->Id());
        }
    }
}

// Replaces the whole file set of ArrowTest with the arrow's texture alone, which leaves the mesh
// as the one arrow file that is missing.
class ArrowFilesMissingTest : public ArrowTest {
protected:
    void AddWorldFiles() override { AddFile("Item/DDS/arrow.DDS", SolidTexture(0xFF30C060)); }
};

TEST_F(ArrowFilesMissingTest, AMissingMeshFailsTheLoad) {
    EXPECT_FALSE(LoadArrowModel());
    // The load fails with PROJECTILES on, unlike the skipped load with it off, and leaves no mesh
    // behind even though the texture file exists.
    EXPECT_EQ(ArrowModelMesh(), nullptr);
}

}  // namespace
}  // namespace world_test
