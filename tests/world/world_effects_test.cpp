// Effects the world starts: at a point with its speed class, by name, from one template, fixed in
// the world's effect grid (also from the world file and the world objects), over an area; the
// floating numbers, the light flash and the quick slot's skill use on the selected player.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "app/render/frame_time.h"
#include "shell/program_hooks.h"
#include "effect/hit_render.h"
#include "platform/core/crt_rand.h"
#include "scene/render/camera.h"
#include "scene/scene_engine_hooks.h"
#include "state/game_records.h"
#include "tests/net/recording_transport.h"
#include "tests/support/terrain_writer.h"
#include "tools/writers/world_object_writer.h"
#include "tests/world/world_effects_fixture.h"
#include "tools/writers/world_file_writer.h"
#include "tools/writers/world_sound_writer.h"

namespace world_test {
namespace {

// Spawn calls pass these two as direction and up; the speed class test checks that they reach each
// system unchanged.
const Vec3 kFacing{0, 0, -1};
const Vec3 kUp{0, 1, 0};

// The returned pointer owns the monster until AddMonster takes it. Beyond the id and position it
// stays default-constructed.
std::unique_ptr<CMonster> Monster(uint32_t id, Vec3 position) {
    auto m = std::make_unique<CMonster>();
    m->objectId = id;
    m->position = position;
    return m;
}

// A character keeps its position as an array, so the vector is copied one component at a time. The
// country decides whether area effects and skills may hit it.
std::unique_ptr<CCharacter> Character(uint32_t id, Vec3 position, uint8_t country) {
    auto c = std::make_unique<CCharacter>();
    c->objectId = id;
    c->position[0] = position.x;
    c->position[1] = position.y;
    c->position[2] = position.z;
    c->country = country;
    return c;
}

// The distinct places the world's effects stand at, each with how many systems stand there.
std::map<std::tuple<float, float, float>, int> Places(const std::vector<CParticleSystem*>& fx) {
    // The keys are exact floats, so a test has to look a place up with the arithmetic the world
    // uses: 1 - 0.9f is a different float from 0.1f. One spawn of effect 0 from three.EFT puts
    // three systems at one place, so the size of the map counts targets hit, not systems.
    std::map<std::tuple<float, float, float>, int> out;
    for (const CParticleSystem* e : fx) {
        ++out[{e->m_vPosition.x, e->m_vPosition.y, e->m_vPosition.z}];
    }
    return out;
}

using WorldSpawnTest = WorldEffectsTest;

// The start delay is the template's delay times the class factor: class 0 turns 0.1, 0.2 and 0.4 s
// into 0.2, 0.4 and 0.8 s, class 9 shortens them to 0.066, 0.132 and 0.264 s, and classes 5 and 12
// leave them as the file has them.
TEST_F(WorldSpawnTest, SpeedClassesScaleTheDelaysAndEverySystemStandsLowered) {
    struct Case {
        uint8_t speedClass;
        float factor;
    };
    for (const Case& c : {Case{0, 2.0f}, Case{9, 0.66f}, Case{5, 1.0f}, Case{12, 1.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.speedClass));
        // The world carries over between cases, so without this the second case would find six
        // systems instead of three.
        World().effects.DeleteAll();
        World().SpawnEffectAt(kRow, 0, {1, 2, 3}, kFacing, kUp, c.speedClass);
        const std::vector<CParticleSystem*> fx = Effects();
        ASSERT_EQ(fx.size(), 3u);
        const float delays[] = {0.1f, 0.2f, 0.4f};
        for (size_t i = 0; i < fx.size(); ++i) {
            EXPECT_FLOAT_EQ(fx[i]->m_fStartDelay, delays[i] * c.factor);
            EXPECT_EQ(fx[i]->m_vPosition, (Vec3{1, 2 - 0.9f, 3}));
            EXPECT_EQ(fx[i]->m_vDirection, kFacing);
            EXPECT_EQ(fx[i]->m_vUp, kUp);
            EXPECT_EQ(fx[i]->m_nRow, kRow);
            EXPECT_EQ(fx[i]->m_bWorldCulled, 0);
            EXPECT_EQ(fx[i]->m_bySpeedClass, c.speedClass);
        }
    }
}

// The named record and the monster at the origin give the calls by name and over an area something
// to work on. The empty list at the end therefore comes from the setting and not from a failed
// lookup or a lack of targets.
TEST_F(WorldSpawnTest, WithEffectsOffNothingStarts) {
    g_Settings.ADVANCED.EFFECTS = 0;
    AddNamedEffect("spark", {});
    World().AddMonster(Monster(1, {0, 0, 0}));
    World().SpawnEffectAt(kRow, 0, {}, kFacing, kUp, 5);
    World().SpawnEffectByNameAt("spark", 0, {}, kFacing, kUp, 5);
    World().SpawnAreaEffect(1, 0, 0, 10, kRow, 0);
    World().SpawnAreaEffectByName(1, {}, 10, "spark", 0);
    EXPECT_TRUE(World().effects.Empty());
}

// The limit is checked for each system, not once per call: of the three systems of effect 0 the
// first finds 5000 in the list and is added, and the next two find 5001 and are dropped.
TEST_F(WorldSpawnTest, PastFiveThousandEffectsOnlyATemplateStillStarts) {
    for (int i = 0; i < 5000; ++i) {
        // The list takes over the raw pointer, so the test deletes nothing itself.
        World().effects.Add(new CParticleSystem);
    }
    World().SpawnEffectAt(kRow, 0, {}, kFacing, kUp, 5);
    EXPECT_EQ(World().effects.Size(), 5001u) << "at 5000 one more fits, then the limit holds";
    World().SpawnEffectAt(kRow, 0, {}, kFacing, kUp, 5);
    EXPECT_EQ(World().effects.Size(), 5001u);

    // A single template starts without regard to the limit. three.EFT has templates 0 to 2, so 2
    // is the last valid index and 3 the first one refused.
    World().SpawnEffectTemplateAt(kRow, 2, {4, 5, 6}, kFacing, kUp);
    ASSERT_EQ(World().effects.Size(), 5002u);
    const CParticleSystem& added = *World().effects.Items().back();
    EXPECT_EQ(added.m_nRow, kRow);
    EXPECT_EQ(added.m_vPosition, (Vec3{4, 5 - 0.9f, 6}));
    World().SpawnEffectTemplateAt(kRow, 3, {}, kFacing, kUp);
    EXPECT_EQ(World().effects.Size(), 5002u) << "a template the file lacks";
}

// The record is stored under the lower-case key "spark" and found from "SPARK", so the lookup
// ignores case, while the system keeps the caller's spelling.
TEST_F(WorldSpawnTest, ANamedEffectAddsItsOffsetAndKeepsItsName) {
    AddNamedEffect("Spark", {1, 2, 3});
    World().SpawnEffectByNameAt("SPARK", 0, {10, 10, 10}, kFacing, kUp, 0);
    const std::vector<CParticleSystem*> fx = Effects();
    ASSERT_EQ(fx.size(), 3u);
    // The record's first offset is added before the usual lowering: 10 + 2 - 0.9 for the height.
    // The second offset of the record stays zero here.
    EXPECT_EQ(fx[0]->m_vPosition, (Vec3{11, 12 - 0.9f, 13}));
    EXPECT_EQ(fx[0]->m_nRow, 0);
    EXPECT_EQ(fx[0]->m_EffectName, "SPARK");
    // Class 0 doubles the third template's delay, 0.4 to 0.8 s, so speed classes apply to named
    // effects too.
    EXPECT_FLOAT_EQ(fx[2]->m_fStartDelay, 0.8f);

    // Neither an unknown name nor a record without its file may add a system or fail; the count
    // stays at the three from the first call.
    World().SpawnEffectByNameAt("nothing", 0, {}, kFacing, kUp, 5);
    g_ExcelXmlData.m_EffectNames["nofile"];  // a record whose file is missing
    World().SpawnEffectByNameAt("nofile", 0, {}, kFacing, kUp, 5);
    EXPECT_EQ(World().effects.Size(), 3u);
}

TEST_F(WorldSpawnTest, PlacedEffectsComeFromRowOneAndGoToTheGrid) {
    // Releasing the row and setting just its path leaves it known but not loaded, which the
    // template count of 0 confirms. The first placed effect then has to load the file itself.
    EffectList[1].Release();
    ASSERT_TRUE(EffectList[1].SetPath("data/Effect/world.EFT"));
    ASSERT_EQ(EffectList[1].m_TemplateCount, 0);

    World().SpawnPlacedEffect(0, {150, 7, 320}, kFacing, kUp);
    EXPECT_GT(EffectList[1].m_TemplateCount, 0) << "loaded on first use";
    EXPECT_TRUE(World().effects.Empty());
    std::vector<CParticleSystem*> all;
    // Next takes no argument because the list holds its own cursor, so a second walk over the same
    // list must not start inside this loop.
    for (CParticleSystem* e = World().effectGrid.All().Begin(); e != nullptr;
         e = World().effectGrid.All().Next()) {
        all.push_back(e);
    }
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->m_vPosition, (Vec3{150, 7, 320})) << "not lowered";
    EXPECT_FLOAT_EQ(all[1]->m_fStartDelay, 0.2f);
    EXPECT_EQ(all[0]->m_nRow, 1);
    // Grid cells are 100 units wide and indexed by x, then z: x = 150 gives 1 and z = 320 gives 3.
    EXPECT_EQ(World().effectGrid.Cell(1, 3).Count(), 2);

    World().SpawnPlacedEffect(-1, {}, kFacing, kUp);
    EXPECT_EQ(World().effectGrid.All().Count(), 2) << "a negative id starts nothing";
    // world.EFT has effects 0 and 1, so id 9 becomes effect 1. Its first template starts at 0.3 s
    // and its second is number 7, which does not exist, so one system joins the two already in the
    // grid.
    World().SpawnPlacedEffect(9, {}, kFacing, kUp);
    EXPECT_EQ(World().effectGrid.All().Count(), 3)
        << "an id past the last is the last effect, which stops at the template it lacks";
    EXPECT_FLOAT_EQ(World().effectGrid.All().At(2)->m_fStartDelay, 0.3f);
}

// Row 1 is loaded by hand because no world file is read here. The hook takes no effect id; the two
// systems in the cell are the two templates of effect 0, at x = 250 and z = 50, hence cell (2, 0).
TEST_F(WorldSpawnTest, AWorldObjectStartsEffectZeroOfTheWorldsFileThroughTheProgramsHook) {
    ASSERT_EQ(EffectList[1].LoadFile("world.EFT", "data/Effect"), 1);
    InstallProgramHooks();
    // This is a reference into the installed hooks, so it must not be called once they are reset
    // at the end of the test.
    const auto& start = GetSceneEngineHooks().world.startAreaEffect;
    ASSERT_TRUE(start);
    start({250, 0, 50}, kFacing, kUp);
    EXPECT_EQ(World().effectGrid.Cell(2, 0).Count(), 2);
    ResetProgramHooks();
}

// Adds a small world file with flat terrain, no sounds, no objects and two placed effects, far
// enough apart to land in different grid cells: x = 10 in column 0 and x = 520 in column 5.
class PlacedWorldFileTest : public WorldEffectsTest {
protected:
    // The base SetUp calls this before it mounts the archive; files added later would not be in
    // it.
    void AddWorldFiles() override {
        WorldFileSpec spec;
        spec.terrain = WriteTerrainSection(FlatTerrainSection(spec.size));
        // The last value of each entry is the effect id within world.EFT: 0 starts two systems,
        // and 1 starts one before its missing template.
        spec.placedEffects = {PlacedEffectSpec{{10, 1, 10}, {0, 0, 1}, {0, 1, 0}, 0},
                              PlacedEffectSpec{{520, 2, 30}, {0, 0, 1}, {0, 1, 0}, 1}};
        spec.sounds = WriteWorldSounds({});
        spec.objects = WriteWorldObjects({});
        AddFile("world/12.wld", WriteWorldFile(spec));
        AddFile("world/Field/12/12_00_L.dds", TinyDds());
    }
};

// The same file is loaded twice, first with map effects on and then off, so the setting is what
// makes the difference in the grid.
TEST_F(PlacedWorldFileTest, AWorldFilesPlacedEffectsStartWithMapEffectsOn) {
    g_GameData.m_MapId = 12;
    g_Settings.m_nMemoryTier = 1;
    ASSERT_TRUE(World().LoadWorldFile("12.wld", nullptr));
    EXPECT_EQ(World().effectGrid.Cell(0, 0).Count(), 2) << "effect 0: two systems";
    EXPECT_EQ(World().effectGrid.Cell(5, 0).Count(), 1) << "effect 1 stops at its missing one";

    // The first load left three systems in the grid. The final count of 0 holds only if they are
    // gone and the second load adds none.
    World().ClearWorld(false);
    g_Settings.ADVANCED.MAPEFFECTS = 0;
    ASSERT_TRUE(World().LoadWorldFile("12.wld", nullptr));
    EXPECT_EQ(World().effectGrid.All().Count(), 0);
}

using WorldAreaEffectTest = WorldEffectsTest;

// The monsters are added as 4, 2, 3 but the hit falls on 3, so the search does not follow the
// order of adding. Monster 3 is about 0.71 from the centre in the ground plane and monster 2 is
// 1.5 away. The rule limits monsters only: the character 3 units away is still hit, by the radius
// of 50.
TEST_F(WorldAreaEffectTest, SomeRowsHitOnlyTheFirstMonsterWithinOneUnit) {
    // Monster 2 is within the radius but not within 1.0; 3 is within 1.0 in the ground plane
    // whatever its height; 4 would be too, but 3 comes first.
    World().AddMonster(Monster(4, {0.2f, 0, 0}));
    World().AddMonster(Monster(2, {1.5f, 0, 0}));
    World().AddMonster(Monster(3, {0.5f, 0, 0.5f}));
    World().FindMonster(3)->position.y = 40.0f;
    World().AddCharacter(Character(9, {3, 1, 0}, 0));
    World().AddCharacter(Character(8, {4, 1, 0}, 1));
    for (int row : {231, 244}) {
        SCOPED_TRACE(row);
        World().effects.DeleteAll();
        World().SpawnAreaEffect(1, 0, 0, 50, row, 0);
        const auto places = Places(Effects());
        // Two places mean one monster and one character. Character 8 is also within the radius but
        // belongs to country 1 and gets nothing.
        EXPECT_EQ(places.size(), 2u);
        // A monster's point is raised by 0.9 before the spawn lowers it by the same amount, so the
        // effect stands at its own height. A character's point is not raised and ends up 0.9
        // lower.
        EXPECT_EQ(places.count({0.5f, 40.0f, 0.5f}), 1u) << "the monster itself, raised 0.9";
        EXPECT_EQ(places.count({3.0f, 1 - 0.9f, 0.0f}), 1u) << "the character of country 0";
        EXPECT_EQ(Effects().front()->m_bySpeedClass, 5);
    }
}

// Monsters at 4.9 and 5.1 bracket the radius of 5. Character 7 is nearer than character 8, so its
// country alone keeps it out; character 9 is of the right country but about 12.7 away.
TEST_F(WorldAreaEffectTest, OtherRowsHitEveryMonsterAndForeignCharacterWithinTheRadius) {
    World().AddMonster(Monster(1, {0, 0, 4.9f}));
    World().AddMonster(Monster(2, {0, 0, 5.1f}));
    World().AddMonster(Monster(3, {-3, 0, 0}));
    World().AddCharacter(Character(7, {1, 0, 1}, 1));  // own country
    World().AddCharacter(Character(8, {2, 0, 2}, 0));
    World().AddCharacter(Character(9, {9, 0, 9}, 0));  // too far
    World().SpawnAreaEffect(1, 0, 0, 5, kRow, 0);
    const auto places = Places(Effects());
    EXPECT_EQ(places.size(), 3u);
    EXPECT_EQ(places.count({0, 0, 4.9f}), 1u);
    EXPECT_EQ(places.count({-3, 0, 0}), 1u);
    EXPECT_EQ(places.count({2, -0.9f, 2}), 1u);

    World().effects.DeleteAll();
    // Row -1 starts nothing, although the same targets are still in range.
    World().SpawnAreaEffect(1, 0, 0, 5, -1, 0);
    EXPECT_TRUE(World().effects.Empty());
}

// Both monsters are within one unit, so the number of places shows which rule a name follows: one
// for the first monster only, two for everything in the radius. The lower-case spelling in the
// second case shows that the rule ignores case as the lookup does.
TEST_F(WorldAreaEffectTest, NamedAreaEffectsFollowTheFirstMonsterRuleByName) {
    AddNamedEffect("MissileRage", {});
    AddNamedEffect("ArrowBomberShot", {});
    AddNamedEffect("Blaze", {});
    World().AddMonster(Monster(1, {0.5f, 0, 0}));
    World().AddMonster(Monster(2, {0.6f, 0, 0}));
    struct Case {
        const char* name;
        size_t places;
    };
    for (const Case& c : {Case{"MissileRage", 1}, Case{"arrowbombershot", 1}, Case{"Blaze", 2}}) {
        SCOPED_TRACE(c.name);
        World().effects.DeleteAll();
        // The centre is 25 units up with a radius of 10, and the monsters on the ground are still
        // hit: height does not count in the distance.
        World().SpawnAreaEffectByName(1, {0, 25, 0}, 10, c.name, 0);
        const auto places = Places(Effects());
        EXPECT_EQ(places.size(), c.places);
        EXPECT_EQ(places.count({0.5f, 0, 0}), 1u);
    }
}

using WorldHitNumberTest = WorldEffectsTest;

// An offset of -1 or below is replaced by a rise of 1.2, so -1.5 puts the number at 10 + 1.2,
// while -0.5 is used as it is. Kind 1 has size 0.18 whoever it belongs to; for the other kinds id
// 0 gives 0.15 and a real id 0.13.
TEST_F(WorldHitNumberTest, NumbersRiseByTheirOffsetAndTakeTheirSize) {
    g_GameData.m_CharId = 5;
    World().AddCharacter(Character(7, {}, 0));
    struct Case {
        uint32_t id;
        float offset;
        uint8_t kind;
        float rise;
        float size;
        int own;
    };
    const Case cases[] = {
        {7, -1.0f, 0, 1.2f, 0.13f, 0},  {7, -1.5f, 0, 1.2f, 0.13f, 0},
        {7, -0.5f, 0, -0.5f, 0.13f, 0}, {7, 0.3f, 1, 0.3f, 0.18f, 0},
        {0, 0.0f, 0, 0.0f, 0.15f, 0},   {0, 0.0f, 1, 0.0f, 0.18f, 0},
        {5, 2.0f, 2, 2.0f, 0.13f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.offset << " " << int(c.kind));
        World().hitRenders.DeleteAll();
        World().AddHitRender(c.id, {1, 10, 3}, c.offset, 1234, c.kind, 4);
        ASSERT_EQ(World().hitRenders.Size(), 1u);
        // The list holds pointers, so the first star gives the pointer and the second the number
        // itself.
        const CHitRender& n = **World().hitRenders.begin();
        EXPECT_EQ(n.m_vPosition, (Vec3{1, 10 + c.rise, 3}));
        EXPECT_EQ(n.m_fSize, c.size);
        EXPECT_EQ(n.m_bOwnPlayer, c.own);
        EXPECT_EQ(n.m_wValue, 1234);
        EXPECT_EQ(n.m_byKind, c.kind);
        EXPECT_EQ(n.m_byColour, 4);
        EXPECT_EQ(n.m_fAlpha, 1.0f);
        EXPECT_EQ(n.m_fLife, 1.0f);
    }
}

// Stealth hides numbers over other players only. The own id is shown despite its stealth, and an
// id without a character has no stealth to look at, so its number is added.
TEST_F(WorldHitNumberTest, NoNumberOverAnotherPlayerInStealth) {
    g_GameData.m_CharId = 5;
    World().AddCharacter(Character(5, {}, 0))->stealth = 1;
    World().AddCharacter(Character(7, {}, 0))->stealth = 1;
    World().AddHitRender(7, {}, 0, 10, 0, 0);
    EXPECT_TRUE(World().hitRenders.Empty());
    World().AddHitRender(5, {}, 0, 10, 0, 0);
    EXPECT_EQ(World().hitRenders.Size(), 1u) << "the own player sees its numbers";
    World().AddHitRender(99, {}, 0, 10, 0, 0);
    EXPECT_EQ(World().hitRenders.Size(), 2u) << "an id not in the world";
}

// The first flash starts at 4000 and lasts 3000 ms, so the second, at 5000, comes while it is
// still running. It must move the light and restart the time instead of waiting for the first to
// end.
TEST_F(WorldEffectsTest, ALightFlashLightsItsOwnSpot) {
    clock_.SetMilliseconds(4000);
    World().LightFlash({1, 2, 3});
    EXPECT_EQ(World().sunLight.colour[0], 200);
    EXPECT_EQ(World().sunLight.colour[1], 200);
    EXPECT_EQ(World().sunLight.colour[2], 255);
    EXPECT_EQ(World().sunLight.colour[3], 5);
    EXPECT_EQ(World().sunLight.duration, 3000u);
    EXPECT_EQ(World().sunLight.startTick, 4000u);

    clock_.SetMilliseconds(5000);
    World().LightFlash({7, 8, 9});
    plat::gfx::Light light;
    ASSERT_EQ(device_->GetLight(1, light), plat::gfx::Result::Ok);
    EXPECT_EQ(light.type, plat::gfx::LightType::Point);
    EXPECT_EQ(light.position, (Vec3{7, 8, 9})) << "where this flash is, not the last one";
    // EXPECT_FLOAT_EQ allows only four units in the last place, so the light needs the rounded
    // 1.1765 itself; 1.5 * 200 / 255 = 1.17647 would fail.
    EXPECT_FLOAT_EQ(light.diffuse.r, 1.1765f);
    EXPECT_FLOAT_EQ(light.diffuse.g, 1.1765f);
    EXPECT_FLOAT_EQ(light.diffuse.b, 1.5f);
    EXPECT_EQ(light.range, 2.0f);
    EXPECT_EQ(light.falloff, 1.0f);
    EXPECT_TRUE(device_->GetLightEnable(1));
    EXPECT_EQ(World().sunLight.startTick, 5000u);
}

// Sets up the own player 5 and character 7 in country 1 and character 8 in country 0. Skill 300
// gets an effect record and 301 is left without one, which lets a test tell a skill that may be
// used from one that may not.
class WorldSkillUseTest : public WorldEffectsTest {
protected:
    void SetUp() override {
        WorldEffectsTest::SetUp();
        g_GameData.m_CharId = 5;
        g_GameData.m_Country = 1;
        g_ExcelXmlData.m_SkillEffects[300] = SkillEffectInfo{};
        World().AddCharacter(Character(5, {}, 1));
        World().AddCharacter(Character(7, {}, 1));
        World().AddCharacter(Character(8, {}, 0));
    }
    // Built with the fixture, before SetUp runs, and records what the world sends.
    RecordingTransport transport_;
};

TEST_F(WorldSkillUseTest, APlayerTargetMustBeAnotherCountrysCharacterInTheWorld) {
    // The second field is the key into the skill effect records, and the first is the skill number
    // that goes into the packet.
    const SKILL_DATA skill{12, 300, 1, 0, 0, 0};
    const SKILL_DATA plain{12, 301, 1, 0, 0, 0};
    struct Case {
        const char* what;
        const SKILL_DATA* slot;
        uint32_t kind;
        uint32_t target;
        bool used;
    };
    // Kind 2 is a player target and kind 0 a monster. The last case reuses id 7, refused as a
    // player of the own country, and is accepted because a monster target skips the character
    // checks.
    const Case cases[] = {
        {"no slot", nullptr, 0, 8, false},
        {"a skill without effects", &plain, 2, 8, false},
        {"the player itself", &skill, 2, 5, false},
        {"not in the world", &skill, 2, 9, false},
        {"the own country", &skill, 2, 7, false},
        {"another country", &skill, 2, 8, true},
        {"a monster target", &skill, 0, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_GameData.m_TargetKindNow = c.kind;
        g_GameData.m_TargetIdNow = c.target;
        EXPECT_EQ(World().UseSkillOnTarget(c.slot), c.used);
        // Taking the packets also empties the record, so each case sees only its own. In the
        // expected bytes 0c is skill number 12 and 05000000 is id 5, low byte first.
        const std::vector<std::string> sent = transport_.TakeHex();
        if (c.used) {
            EXPECT_EQ(sent, (std::vector<std::string>{"11050c05000000"}))
                << "the skill number and the player's own id";
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }
}

}  // namespace
}  // namespace world_test

namespace world_test {
namespace {

// Runs the placed-effect steps through the program's hooks, with a camera whose view is cut by a
// single plane, so that a test can choose by x alone what is seen.
class WorldLobbyEffectsTest : public WorldEffectsTest {
protected:
    void SetUp() override {
        WorldEffectsTest::SetUp();
        // The camera and the frame time are globals that these tests overwrite; TearDown puts the
        // saved values back for the tests that follow.
        saved_ = g_Camera;
        frameTime_ = g_fFrameElapsedTime;
        // Only one plane counts: everything beyond x = 200 is out of view.
        g_Camera.m_Planes = {};
        // The plane's value is x - 200 and positive means out of view: an effect at x = 250 gives
        // 50, one at x = 150 gives -50. The zeroed planes give 0 everywhere and reject nothing.
        g_Camera.m_Planes[SCamera::kRight] = {1, 0, 0, -200};
        InstallProgramHooks();
    }
    void TearDown() override {
        ResetProgramHooks();
        g_Camera = saved_;
        g_fFrameElapsedTime = frameTime_;
        WorldEffectsTest::TearDown();
    }

    // A placed effect of the grid at (x, 0, z) waiting `delay` seconds.
    CParticleSystem* Place(float x, float z, float delay) {
        auto* e = new CParticleSystem;
        e->m_vPosition = {x, 0, z};
        e->m_fStartDelay = delay;
        // The grid picks the cell from the position given here, so the position has to be set
        // before the effect is added.
        World().effectGrid.Add(e, e->m_vPosition);
        return e;
    }
    static void Step(SPlacedEffectStep step, Vec3 around) {
        GetSceneEngineHooks().world.placedEffects(step, around);
    }

    SCamera saved_;
    float frameTime_ = 0;
};

// The camera is in cell (1, 1). The effects in cells (1, 0), (1, 1) and (2, 2) are near enough to
// be collected, and the one in (1, 4) is three cells away. Collected and seen effects lose the
// frame's 0.25 s from their delay; the other two keep 1.0.
TEST_F(WorldLobbyEffectsTest, TheLobbyAdvancesThePlacedEffectsAroundItsCameraThatItSees) {
    CParticleSystem* seen = Place(150, 150, 1.0f);
    CParticleSystem* edge = Place(199, 50, 1.0f);    // its sphere still reaches into view
    CParticleSystem* aside = Place(250, 250, 1.0f);  // collected but out of view
    CParticleSystem* far = Place(150, 450, 1.0f);    // cell (1, 4): not collected
    auto* waiting = new CParticleSystem;
    waiting->m_fStartDelay = 1.0f;
    World().effects.Add(waiting);
    World().effects.Add(new CParticleSystem);  // nothing to emit: it has ended

    g_fFrameElapsedTime = 0.25f;
    Step(SPlacedEffectStep::kUpdate, {150.9f, 20, 150.9f});
    EXPECT_FLOAT_EQ(seen->m_fStartDelay, 0.75f);
    EXPECT_FLOAT_EQ(edge->m_fStartDelay, 0.75f);
    EXPECT_FLOAT_EQ(aside->m_fStartDelay, 1.0f);
    EXPECT_FLOAT_EQ(far->m_fStartDelay, 1.0f);
    ASSERT_EQ(World().effects.Size(), 1u) << "the ended free-standing effect is deleted";
    EXPECT_FLOAT_EQ(waiting->m_fStartDelay, 0.75f);
    EXPECT_EQ(World().effectGrid.All().Count(), 4) << "placed effects stay for the world's life";
}

// With a frame of one second a delay of 0.5 drops to -0.5, and the accumulator keeps only the
// fraction of what it has gained: 0.75 plus 2.5 leaves 0.25, and a rate of 30 leaves nothing. An
// effect that neither emits nor waits is skipped, so its delay stays at 0.
TEST_F(WorldLobbyEffectsTest, StartingAtARandomPointMovesEachEffectOnByItsOwnRate) {
    CParticleSystem* plain = Place(50, 50, 0.5f);  // 30 a second: a whole number of steps
    CParticleSystem* half = Place(60, 50, 0.5f);
    half->m_fRateMin = half->m_fRateMax = 2.5f;
    half->m_fEmitAccumulator = 0.75f;
    CParticleSystem* ones = Place(70, 50, 0.5f);
    ones->m_fRateMin = ones->m_fRateMax = 1.0f;
    ones->m_fEmitAccumulator = 0.3f;
    CParticleSystem* idle = Place(80, 50, 0.0f);  // neither emitting nor waiting
    idle->m_fRateMin = idle->m_fRateMax = 2.5f;
    CParticleSystem* ranged = Place(90, 50, 0.0f);
    ranged->m_bEmitForever = 1;
    ranged->m_fRateMin = 1.0f;
    ranged->m_fRateMax = 3.0f;

    // The program's generator and the local one get the same seed, so the local one predicts the
    // rate drawn in the step. This works only while the effects with a fixed rate draw nothing
    // before the ranged one.
    plat::Srand(99);
    plat::CrtRand rand(99);
    // The draw runs from 0 to 32767, which maps onto the effect's range of 1 to 3 a second.
    const float rate = 1.0f + 2.0f * static_cast<float>(rand.Next()) / 32767.0f;
    g_fFrameElapsedTime = 1.0f;
    Step(SPlacedEffectStep::kStartAtRandomPoint, {50, 0, 50});
    EXPECT_FLOAT_EQ(plain->m_fStartDelay, -0.5f);
    EXPECT_FLOAT_EQ(plain->m_fEmitAccumulator, 0.0f);
    EXPECT_FLOAT_EQ(half->m_fEmitAccumulator, 0.25f) << "0.75 + 0.5 keeps its fraction";
    EXPECT_FLOAT_EQ(ones->m_fStartDelay, -0.5f);
    EXPECT_FLOAT_EQ(ones->m_fEmitAccumulator, 0.3f) << "a rate range of 1 and 1 is left alone";
    EXPECT_FLOAT_EQ(idle->m_fEmitAccumulator, 0.0f);
    EXPECT_FLOAT_EQ(idle->m_fStartDelay, 0.0f);
    EXPECT_FLOAT_EQ(ranged->m_fEmitAccumulator, rate - std::trunc(rate));
}

}  // namespace
}  // namespace world_test
