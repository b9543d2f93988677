// The own player's collide-and-slide through the world's solid entities, boxes and dungeon mesh,
// and the line-of-sight test with its message and sound.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "app/sound/sound_file.h"
#include "app/sound/sound_hooks.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_output.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "platform/audio/recording_sound_device.h"
#include "platform/math/vector.h"
#include "scene/entity/entity.h"
#include "scene/entity/static_model.h"
#include "scene/render/camera.h"
#include "scene/world/world_objects.h"
#include "tables/text/chat_log.h"
#include "tables/text/system_message.h"
#include "tests/support/memory_wav_file.h"
#include "tests/support/still_sound_world.h"
#include "tests/world/solid_entity.h"
#include "tests/world/world_fixture.h"
#include "tools/writers/system_message_writer.h"
#include "tools/writers/wav_writer.h"
#include "tools/writers/world_object_writer.h"

namespace world_test {
namespace {

// Indices of the world's entity trees.
constexpr int kBuildings = 0;
constexpr int kShapes = 1;
constexpr int kTrees = 2;
constexpr int kGrass = 3;
constexpr int kAnimationGroup1 = 4;
constexpr int kAnimationGroup2 = 5;
constexpr int kDungeonPieces = 6;

// An entity in the middle of every tree that acts on each query it is handed.
class QueryProbe : public SEntity {
public:
    explicit QueryProbe(std::function<void(SCollisionQuery&)> act) : m_act(std::move(act)) {
        sphereCentre = position = {512, 0, 512};
        sphereRadius = 5000;
    }
    bool CollideEllipsoid(SCollisionQuery& query) override {
        ++calls;
        m_act(query);
        return false;
    }
    int calls = 0;

private:
    std::function<void(SCollisionQuery&)> m_act;
};

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool FiniteRecord(const SCollisionQuery& q) {
    return Finite(q.sweepVelocity) && Finite(q.sweepPosition) && Finite(q.worldVelocity) &&
           Finite(q.worldPosition) && Finite(q.radii) && Finite(q.requestedVelocity) &&
           Finite(q.requestedPosition) && Finite(q.velocity) && Finite(q.normalizedVelocity) &&
           Finite(q.basePoint) && std::isfinite(q.nearestDistance) && Finite(q.contactPoint);
}

class WorldCollisionTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        for (SEntityQuadTree& tree : World().quadTrees) {
            tree.Configure(WorldBuilder::kFieldSize);
        }
    }
    void TearDown() override {
        ClearWorldObjectLists();
        WorldTest::TearDown();
    }

    // The solid stands in tree `tree` of the world.
    Solid* Place(int tree, std::unique_ptr<Solid> solid) {
        World().quadTrees[tree].Insert(solid.get());
        solids_.push_back(std::move(solid));
        return solids_.back().get();
    }
    QueryProbe* Probe(int tree, std::function<void(SCollisionQuery&)> act) {
        probes_.push_back(std::make_unique<QueryProbe>(std::move(act)));
        World().quadTrees[tree].Insert(probes_.back().get());
        return probes_.back().get();
    }
    // The world-object list's collision boxes.
    static void WorldBoxes(const std::vector<TurnedBoxSpec>& boxes) {
        WorldObjectSpec spec;
        spec.collisionBoxes = boxes;
        const std::vector<uint8_t> bytes = WriteWorldObjects(spec);
        qzByteReader file(bytes);
        ASSERT_TRUE(LoadWorldObjects(file));
    }

    Vec3 Move(Vec3 from, Vec3 velocity, int32_t slide = 1) {
        Vec3 out;
        const Vec3& answer = World().CollideAndSlide(out, from.x, from.y, from.z, velocity.x,
                                                     velocity.y, velocity.z, slide);
        EXPECT_EQ(&answer, &out);
        return out;
    }

    // A building whose face toward -x stands at x = 10.
    Solid* WallAtTen(int tree = kBuildings) {
        return Place(tree, Solid::Box({10, -10, -10}, {20, 10, 10}));
    }

    std::vector<std::unique_ptr<Solid>> solids_;
    std::vector<std::unique_ptr<QueryProbe>> probes_;
};

// ---- Collide and slide ----

TEST_F(WorldCollisionTest, AMoveIntoAWallStopsJustShortAndAnAngledOneSlidesOnUnlessToldNot) {
    WallAtTen();
    struct Case {
        const char* name;
        Vec3 velocity;
        int32_t slide;
        float minX, maxX, minZ, maxZ;
    };
    // 0.05 short in ellipsoid space is 0.015 short of the body's 0.3 radius at x = 10.
    const Case cases[] = {
        {"straight in", {5, 0, 0}, 1, 9.684f, 9.686f, -1e-4f, 1e-4f},
        {"straight in, no slide", {5, 0, 0}, 0, 9.684f, 9.686f, -1e-4f, 1e-4f},
        {"at an angle slides along", {5, 0, 5}, 1, 9.685f, 9.7f, 4.9f, 5.01f},
        {"at an angle, no slide", {5, 0, 5}, 0, 9.685f, 9.7f, 1.6f, 1.8f},
        {"away from it", {-5, 0, 1}, 1, 3.0f, 3.0001f, 0.9999f, 1.0001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 at = Move({8, 1, 0}, c.velocity, c.slide);
        EXPECT_GE(at.x, c.minX);
        EXPECT_LE(at.x, c.maxX);
        EXPECT_GE(at.z, c.minZ);
        EXPECT_LE(at.z, c.maxZ);
        EXPECT_NEAR(at.y, 1.0f, 1e-5f);
    }
}

TEST_F(WorldCollisionTest, OnlyTheSolidTreesBlockAndTheTerrainNeverDoes) {
    // A steep hill under the whole path: the caller puts the player on the ground afterwards.
    ASSERT_TRUE(build_.Field(WorldBuilder::Steps([](int32_t c, int32_t) {
        return static_cast<uint16_t>(c >= 4 && c <= 8 ? 15000 : 10100);
    })));
    struct Case {
        int tree;
        bool blocks;
    };
    const Case cases[] = {
        {kBuildings, true},       {kShapes, true},           {kTrees, true},        {kGrass, false},
        {kAnimationGroup1, true}, {kAnimationGroup2, false}, {kDungeonPieces, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        WallAtTen(c.tree);
        const Vec3 at = Move({8, 1, 0}, {5, 0, 0});
        EXPECT_NEAR(at.x, c.blocks ? 9.685f : 13.0f, 1e-3f);
        World().quadTrees[c.tree].Clear();
    }
    EXPECT_NEAR(Move({8, 1, 0}, {5, 0, 0}).x, 13.0f, 1e-4f) << "the hill alone";
}

TEST_F(WorldCollisionTest, WorldObjectBoxesBlock) {
    WorldBoxes({TurnedBoxSpec{{10, -10, -10, 20, 10, 10}, 0}});
    EXPECT_NEAR(Move({8, 1, 0}, {5, 0, 0}).x, 9.685f, 1e-3f);
}

TEST_F(WorldCollisionTest, TheDungeonMeshBlocksOnlyInADungeon) {
    // Straight down onto the floor at 50, outside the bridge.
    ASSERT_TRUE(build_.Dungeon(WorldBuilder::Bridge()));
    Vec3 at = Move({20, 52, 20}, {0, -5, 0});
    EXPECT_NEAR(at.y, 50.0f + 0.9f + 0.045f, 1e-3f) << "0.05 short in ellipsoid space";
    World().isDungeon = 0;
    at = Move({20, 52, 20}, {0, -5, 0});
    EXPECT_NEAR(at.y, 47.0f, 1e-4f);
}

TEST_F(WorldCollisionTest, AMoveAcrossThatWouldEndLowerKeepsTheStartAndStillMovesUpOrDown) {
    // An overhang over the path that comes down toward the far side: the body's top meets it and
    // sliding along it would take the body down.
    Place(kBuildings,
          Solid::Face({9, 2.5f, -10}, {9, 2.5f, 10}, {12, -0.5f, 10}, {12, -0.5f, -10}));
    Vec3 at = Move({8, 1, 0}, {5, -0.5f, 0});
    EXPECT_NEAR(at.x, 8.0f, 1e-5f);
    EXPECT_NEAR(at.z, 0.0f, 1e-5f);
    EXPECT_NEAR(at.y, 0.5f, 1e-5f) << "the vertical pass ran";
    at = Move({8, 1, 0}, {5, 0, 0});
    EXPECT_NEAR(at.x, 8.0f, 1e-5f);
    EXPECT_NEAR(at.y, 1.0f, 1e-5f);
}

TEST_F(WorldCollisionTest, ACornerThatKeepsDeflectingIsGivenUpAfterSixSlides) {
    // A narrow V closing toward +x, its tip at x = 10; the move runs far into it.
    Place(kBuildings, Solid::Face({0, -10, 3}, {0, 10, 3}, {10, 10, 0}, {10, -10, 0}));
    Place(kBuildings, Solid::Face({0, -10, -3}, {0, 10, -3}, {10, 10, 0}, {10, -10, 0}));
    QueryProbe* counter = Probe(kShapes, [](SCollisionQuery&) {});
    const Vec3 at = Move({5, 1, 0.1f}, {100, 0, 0});
    EXPECT_EQ(counter->calls, CWorldMgr::kMaxSlides) << "one query per step, none after the sixth";
    EXPECT_TRUE(Finite(at));
    EXPECT_GT(at.x, 8.0f);
    EXPECT_LT(at.x, 10.0f) << "still in front of the tip";
    EXPECT_LT(std::fabs(at.z), 0.3f);
}

TEST_F(WorldCollisionTest, TheTestsRunInOrderAndOnlyANearerHitReplacesTheRecordedOne) {
    // Straight down from 80.9 outside the dungeon's bridge: its floor at 50 is met first, then
    // plates at other heights in every tree (the nearer ones replace the hit, the farther ones
    // do not), then a world-object box whose top at 79 is nearest of all.
    ASSERT_TRUE(build_.Dungeon(WorldBuilder::Bridge()));
    std::vector<Solid::Note> notes;
    const std::pair<int, float> plates[] = {
        {kBuildings, 70},     {kShapes, 60}, {kTrees, 75},          {kAnimationGroup1, 65},
        {kDungeonPieces, 77}, {kGrass, 78},  {kAnimationGroup2, 78}};
    for (const auto& [tree, height] : plates) {
        Place(tree, Solid::Plate(height, 0, 0, 100, 100))->NoteInto(&notes, std::to_string(tree));
    }
    WorldBoxes({TurnedBoxSpec{{0, 70, 0, 40, 79, 40}, 0}});

    const Vec3 at = Move({20, 80.9f, 20}, {0, -40, 0});
    // Distances in ellipsoid space: from the body's bottom (80.9 - 0.9) down to each surface.
    const auto distance = [](float surface) { return (80.0f - surface) / 0.9f; };
    ASSERT_EQ(notes.size(), 5u) << "grass and the second animation group are never asked";
    const struct {
        const char* tag;
        float nearest;
    } want[] = {{"0", distance(50)},
                {"1", distance(70)},
                {"2", distance(70)},
                {"4", distance(75)},
                {"6", distance(75)}};
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i].tag, want[i].tag);
        EXPECT_EQ(notes[i].found, 1);
        EXPECT_NEAR(notes[i].nearest, want[i].nearest, 1e-3);
    }
    EXPECT_NEAR(World().collisionState.nearestDistance, distance(79), 1e-3) << "the box last";
    EXPECT_NEAR(at.y, 79.0f + 0.9f + 0.045f, 1e-3f);

    // The record as the last (vertical) step filled it.
    const SCollisionQuery& q = World().collisionState;
    EXPECT_EQ(q.radii, (Vec3{0.3f, 0.9f, 0.3f}));
    EXPECT_EQ(q.requestedVelocity, (Vec3{0, -40, 0}));
    EXPECT_NEAR(q.requestedPosition.y, 80.9f, 1e-4f);
    EXPECT_NEAR(q.sweepVelocity.y, -40.0f / 0.9f, 1e-3f);
    EXPECT_NEAR(q.worldVelocity.y, -40.0f, 1e-3f);
    EXPECT_NEAR(q.worldPosition.x, 20.0f, 1e-4f);
    EXPECT_NEAR(q.basePoint.x, 20.0f / 0.3f, 1e-3f);
    EXPECT_EQ(q.normalizedVelocity, (Vec3{0, -1, 0}));
    EXPECT_EQ(q.found, 1);
}

TEST_F(WorldCollisionTest, NoNumberThatIsNotFiniteLeavesTheSweep) {
    // A vertical-only move sweeps across with no velocity at all.
    Vec3 at = Move({5, 1, 5}, {0, -0.5f, 0});
    EXPECT_NEAR(at.x, 5.0f, 1e-5f);
    EXPECT_NEAR(at.y, 0.5f, 1e-5f);
    EXPECT_NEAR(at.z, 5.0f, 1e-5f);
    EXPECT_TRUE(FiniteRecord(World().collisionState));

    at = Move({5, 1, 5}, {0, 0, 0});
    EXPECT_NEAR(at.x, 5.0f, 1e-5f);
    EXPECT_NEAR(at.y, 1.0f, 1e-5f);
    EXPECT_TRUE(FiniteRecord(World().collisionState));

    // A contact reported at the base point itself leaves no sliding plane: the base point stays.
    QueryProbe* probe = Probe(kBuildings, [](SCollisionQuery& q) {
        q.found = 1;
        q.nearestDistance = 0.01;
        q.contactPoint = q.basePoint;
    });
    for (const int32_t slide : {1, 0}) {
        SCOPED_TRACE(slide);
        at = Move({5, 1, 5}, {2, 0, 1}, slide);
        EXPECT_TRUE(Finite(at));
        EXPECT_NEAR(at.x, 5.0f, 1e-5f);
        EXPECT_NEAR(at.y, 1.0f, 1e-5f);
        EXPECT_NEAR(at.z, 5.0f, 1e-5f);
        EXPECT_TRUE(FiniteRecord(World().collisionState));
    }
    EXPECT_GT(probe->calls, 0);
}

// ---- Line of sight ----

// A field at height 2 with a ridge of height 52 at x = 416 across the whole field (the terrain's
// coarse triangles rise to it from x = 384 and fall from it to x = 448), the terrain's patches
// culled for a camera over the field, the message table, a chat log and the sound manager on
// the recording device.
class LineOfSightTest : public WorldCollisionTest {
protected:
    void SetUp() override {
        WorldCollisionTest::SetUp();
        g_Settings.LOGIN.LANGUAGE = 4;
        AddFile("SystemMessage/USA.txt",
                SystemMessageFile().Message(457, "Your target is not in sight.").Bytes());
        UnmountDataArchive();
        Mount();
        ASSERT_NE(&CreateChatLog(), nullptr);
        ASSERT_STREQ(GetMsg(457), "Your target is not in sight.");

        GetSoundHooks() = StillSoundWorld();
        SetSoundDeviceFactory([this] { return sound_; });
        SetSoundFileOpener([this](const std::string& path) -> std::unique_ptr<ISoundFile> {
            opened_.push_back(path);
            return std::make_unique<MemoryWavFile>(WriteWav(1, 22050, 16, PatternBytes(40)));
        });
        ASSERT_TRUE(g_SoundManager.Init());

        ASSERT_TRUE(build_.Field(WorldBuilder::Steps([](int32_t c, int32_t) {
            return static_cast<uint16_t>(c >= 200 && c <= 215 ? 12600 : 10100);
        })));
        g_Camera.m_vEye = {512, 1500, 500};
        g_Camera.m_vLookAt = {512, 0, 512};
        g_Camera.m_vUp = {0, 1, 0};
        g_Camera.SetProjection(1.5f, 1.0f, 1.0f, 4000.0f);
        g_Camera.ApplyView();
        g_Camera.UpdateFrustum(4000.0f);
        World().terrain.CullBlock(World().terrain.Block(0));
        World().camera.m_vTargetEye = {7, 8, 9};
    }
    void TearDown() override {
        g_SoundManager.Release();
        SetSoundFileOpener(nullptr);
        SetSoundDeviceFactory(nullptr);
        ResetSoundHooks();
        DestroyChatLog();
        WorldCollisionTest::TearDown();
    }

    // Lines added to the lists of the chat log since the last call, with their type (a line shows
    // in every tab that takes its type).
    std::vector<std::pair<std::u16string, int32_t>> NewChatLines() {
        std::vector<std::pair<std::u16string, int32_t>> lines;
        CChatLog* log = GetChatLog();
        for (size_t list = 0; list < log->m_Lines.size(); ++list) {
            for (int32_t i = seenLines_[list]; i < log->m_nLineCount[list]; ++i) {
                const ChatLine& line =
                    log->m_Lines[list][static_cast<size_t>(i - seenLines_[list])];
                lines.emplace_back(line.text, line.type);
            }
            seenLines_[list] = log->m_nLineCount[list];
        }
        return lines;
    }
    // Plays since the last call, each as its creation line.
    std::vector<std::string> NewPlays() {
        std::vector<std::string> plays;
        std::string created;
        for (const std::string& line : sound_->Log()) {
            if (line.rfind("create #", 0) == 0 || line.rfind("duplicate #", 0) == 0) {
                created = line;
            } else if (line.size() > 5 && line.compare(line.size() - 5, 5, " play") == 0) {
                plays.push_back(created);
            }
        }
        sound_->ClearLog();
        return plays;
    }

    std::shared_ptr<plat::RecordingSoundDevice> sound_ =
        std::make_shared<plat::RecordingSoundDevice>();
    std::vector<std::string> opened_;
    int32_t seenLines_[kChatListCount] = {};
};

TEST_F(LineOfSightTest, WhatStandsBetweenDecidesAndBothEndsAreRaisedToEyeHeight) {
    struct Case {
        const char* name;
        int tree;  // -1: no entity
        Vec3 low, high;
        Vec3 from, to;
        int32_t free;
    };
    const Vec3 from{300, 2, 100};
    const Vec3 to{340, 2, 100};
    const Vec3 low{318, 0, 95};
    const Vec3 high{322, 10, 105};
    const Case cases[] = {
        {"nothing between", -1, {}, {}, from, to, 1},
        {"a building", kBuildings, low, high, from, to, 0},
        {"a shape", kShapes, low, high, from, to, 0},
        {"a dungeon piece", kDungeonPieces, low, high, from, to, 0},
        {"a tree", kTrees, low, high, from, to, 1},
        {"grass", kGrass, low, high, from, to, 1},
        {"the first animation group", kAnimationGroup1, low, high, from, to, 1},
        {"a wall below eye height", kBuildings, low, {322, 2.3f, 105}, from, to, 1},
        {"a wall just above it", kBuildings, low, {322, 2.7f, 105}, from, to, 0},
        {"the ridge", -1, {}, {}, {300, 2, 100}, {500, 2, 100}, 0},
        {"before the ridge", -1, {}, {}, {300, 2, 100}, {380, 2, 100}, 1},
        {"down to the ground at the terrain hit",
         -1,
         {},
         {},
         {320.5f, 10.5f, 300.25f},
         {320.5f, 1.5f, 300.25f},
         1},
        {"down below the ground", -1, {}, {}, {320.5f, 10.5f, 300.25f}, {320.5f, 1.4f, 300.25f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tree >= 0) {
            Place(c.tree, Solid::Box(c.low, c.high));
        }
        EXPECT_EQ(World().CheckLineOfSight(c.from.x, c.from.y, c.from.z, c.to.x, c.to.y, c.to.z),
                  c.free);
        const auto lines = NewChatLines();
        const auto plays = NewPlays();
        if (c.free == 1) {
            EXPECT_TRUE(lines.empty());
            EXPECT_TRUE(plays.empty());
        } else {
            ASSERT_FALSE(lines.empty());
            for (const auto& [text, type] : lines) {
                EXPECT_EQ(text, u"Your target is not in sight.");
                EXPECT_EQ(type, 5);
            }
            ASSERT_EQ(plays.size(), 1u);
            EXPECT_EQ(plays[0].find(" 3d"), std::string::npos) << "2D: " << plays[0];
        }
        if (c.tree >= 0) {
            World().quadTrees[c.tree].Clear();
        }
    }
    ASSERT_FALSE(opened_.empty());
    for (const std::string& path : opened_) {
        EXPECT_NE(path.find("ui_error001.wav"), std::string::npos) << path;
    }
}

TEST_F(LineOfSightTest, TheDungeonMeshBlocksOnlyInADungeon) {
    // From under the bridge at 80 to above it.
    ASSERT_TRUE(build_.Dungeon(WorldBuilder::Bridge()));
    EXPECT_EQ(World().CheckLineOfSight(50, 60, 50, 52, 90, 52), 0);
    EXPECT_FALSE(NewChatLines().empty());
    EXPECT_EQ(World().CheckLineOfSight(50, 60, 50, 52, 70, 52), 1);
    World().isDungeon = 0;
    EXPECT_EQ(World().CheckLineOfSight(50, 60, 50, 52, 90, 52), 1);
}

}  // namespace
}  // namespace world_test
