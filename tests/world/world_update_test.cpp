// The world's per-frame update: the order of its steps, the view test and fade of every entity
// kind, the requests it sends on its own, the battle music and the effect lists.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "effect/hit_render.h"
#include "effect/particle_system.h"
#include "model/effect_model.h"
#include "tests/net/recording_transport.h"
#include "tests/world/world_frame_fixture.h"

namespace world_test {
namespace {

using Lines = std::vector<std::string>;

// ---- Order ----

TEST_F(WorldFrameTest, UpdateRunsItsStepsInOrder) {
    // The fractions tell two uses of the position apart: the listener gets 150.7 and 260.2 as they
    // are, the grid collection gets them truncated to 150 and 260.
    AddOwnPlayer({150.7f, 0.0f, 260.2f});
    // These two steps are reached through global hooks and leave a line in the log only because
    // the hooks write one here.
    GetWorldDuelHooks().UpdateDuel = [this] { world_.log.push_back("duel"); };
    GetWorldDuelHooks().UpdateChallenge = [this] { world_.log.push_back("challenge"); };
    g_fFrameElapsedTime = 0.0169f;
    g_Camera.m_vEye = {3.0f, 4.0f, 5.0f};
    SetViewRange(1);  // kind 8: 80

    world_.Update();

    const Lines expected = {
        "volley",
        "timed events",
        "sky",
        "sound 3 5 16",  // whole milliseconds: 16.9 truncated
        "listener 150.7 0 260.2 front 0 0 1 top 0 1 0",
        "frustum 80",
        "world effects",
        "keyed effects",
        "collect 150 260",
        "grid effects",
        "arrows",
        "meteors",
        "numbers",
        "monsters",
        "npcs",
        "characters",
        "step character 1",
        "battle music 0",
        "corpses",
        "marker slots",
        "skill results",
        "duel",
        "challenge",
        "distortion",
    };
    // The whole log is compared, so a step that is added, dropped or moved fails the test and this
    // list must change with it.
    EXPECT_EQ(world_.log, expected);
}

TEST_F(WorldFrameTest, WithEffectsOffNoFrustumEffectListGridOrSkyButEntitiesStillRun) {
    AddOwnPlayer();
    // Against the full list above, this drops the sky, the frustum, the world effects, the grid's
    // collection and update, and the distortion. The keyed effects stay.
    g_Settings.ADVANCED.EFFECTS = 0;
    world_.Update();
    const Lines expected = {
        "volley",         "timed events", "sound 0 0 20", "listener 0 0 0 front 0 0 1 top 0 1 0",
        "keyed effects",  "arrows",       "meteors",      "numbers",
        "monsters",       "npcs",         "characters",   "step character 1",
        "battle music 0", "corpses",      "marker slots", "skill results"};
    EXPECT_EQ(world_.log, expected);
}

TEST_F(WorldFrameTest, TheEnvironmentStepsOnlyWithMapEffects) {
    for (const int32_t mapEffects : {1, 0}) {
        g_Settings.ADVANCED.MAPEFFECTS = mapEffects;
        // A cross-fade of no length that its next step ends.
        world_.envTransition = 1;
        // With its end at 0 the cross-fade is already over, so one environment step sets
        // envTransition back to 0. A value still at 1 therefore shows that the step did not run.
        world_.envTransitionEnd = 0;
        world_.Update();
        EXPECT_EQ(world_.envTransition, mapEffects != 0 ? 0 : 1) << mapEffects;
    }
    // The last pass runs with map effects off and leaves the cross-fade pending, so it is ended by
    // hand.
    world_.envTransition = 0;
}

TEST_F(WorldFrameTest, SkyStepsOnlyWithAnOwnCharacterUnderASky) {
    const struct {
        bool own;
        uint8_t dungeon;
        int32_t dungeonSky;
        bool sky;
    } cases[] = {
        {true, 0, 0, true},
        {true, 1, 1, true},
        {true, 1, 0, false},
        {false, 0, 0, false},
    };
    for (const auto& c : cases) {
        world_.log.clear();
        // Set in both cases, so that a case without a character does not depend on what the case
        // before it left behind.
        world_.myCharacter = c.own ? AddOwnPlayer() : nullptr;
        // Outside a dungeon the sky steps with dungeonSky at 0; inside one it needs dungeonSky
        // set. Without an own character it does not step even outdoors.
        world_.isDungeon = c.dungeon;
        world_.dungeonSky = c.dungeonSky;
        world_.Update();
        EXPECT_EQ(world_.Lines({"sky"}).size(), c.sky ? 1u : 0u)
            << c.own << " " << int(c.dungeon) << " " << c.dungeonSky;
        world_.ClearWorld(true);
    }
}

TEST_F(WorldFrameTest, WithoutAnOwnCharacterTheListenerAndTheGridFollowTheCamera) {
    // The negative coordinate shows how the grid position is rounded: -12.5 becomes -12, towards
    // zero, where rounding down would give -13.
    g_Camera.m_vEye = {-12.5f, 7.0f, 2150.9f};
    g_Camera.m_vViewDirUnit = {1.0f, 0.0f, 0.0f};
    g_Camera.m_vUp = {0.0f, 1.0f, 0.0f};
    world_.Update();
    EXPECT_EQ(world_.Lines({"listener", "collect"}),
              (Lines{"listener -12.5 7 2150.9 front 1 0 0 top 0 1 0", "collect -12 2150"}));
}

TEST_F(WorldFrameTest, TheFrustumReachesTheEffectsViewDistance) {
    // In game the three levels reach 60, 80 and 100, and the view limit brings the 100 of level 2
    // down to 50. The login scene has its own reach of 10000.
    const struct {
        uint8_t scene;
        int32_t level;
        uint8_t viewLimit;
        const char* line;
    } cases[] = {
        {kSceneLogin, 0, 0, "frustum 10000"}, {kSceneInGame, 0, 0, "frustum 60"},
        {kSceneInGame, 1, 0, "frustum 80"},   {kSceneInGame, 2, 0, "frustum 100"},
        {kSceneInGame, 2, 1, "frustum 50"},
    };
    for (const auto& c : cases) {
        world_.log.clear();
        g_SceneState = c.scene;
        SetViewRange(c.level);
        g_WorldViewLimit.m_bViewLimit = c.viewLimit;
        world_.Update();
        EXPECT_EQ(world_.Lines({"frustum"}), Lines{c.line}) << c.line;
    }
}

// ---- View test ----

TEST(WorldViewFadeTest, FadesOutBeyondTheFarPlaneAndVanishesSideways) {
    // Plane -1 means inside all planes and plane 1 is the far one. With a step of 0.1, an alpha of
    // 0.1 falls to exactly 0 and still counts as in view; 0.05 would fall to -0.05, so it is held
    // at 0 and the entity is out.
    const struct {
        int plane;
        float alpha;
        float alphaAfter;
        bool inView;
    } cases[] = {
        {-1, 0.5f, 0.6f, true},  {-1, 0.95f, 1.0f, true},  // inside: rises, at most 1
        {1, 0.5f, 0.4f, true},   {1, 0.1f, 0.0f, true},    // beyond the far plane: still in view
        {1, 0.05f, 0.0f, false},                           // dropped below 0
        {0, 0.5f, 0.6f, false},  {2, 0.0f, 0.1f, false},   // another plane: out at once, rising
        {5, 0.95f, 1.0f, false},
    };
    for (const auto& c : cases) {
        // The fade changes its alpha argument in place, so each case works on a copy.
        float alpha = c.alpha;
        EXPECT_EQ(ApplyWorldViewFade(c.plane, 0.1f, alpha), c.inView) << c.plane << " " << c.alpha;
        EXPECT_NEAR(alpha, c.alphaAfter, 1e-6f) << c.plane << " " << c.alpha;
    }
}

TEST(WorldViewFadeTest, TheFirstFailingPlaneCountsAndTheToleranceIsAMargin) {
    std::array<plat::math::Plane, 6> planes = OpenPlanes();
    // The normals point outwards: the plane's value is z - 100, positive beyond the plane. A point
    // fails when this value is greater than the tolerance, so 101 gives 1 and passes at tolerance
    // 1, while 101.5 gives 1.5 and fails.
    planes[1] = {0.0f, 0.0f, 1.0f, -100.0f};  // far: z beyond 100
    planes[3] = {1.0f, 0.0f, 0.0f, -10.0f};   // right: x beyond 10
    EXPECT_EQ(WorldViewFailingPlane(planes, {0, 0, 50}, 0.0f), -1);
    EXPECT_EQ(WorldViewFailingPlane(planes, {0, 0, 101}, 1.0f), -1) << "1 outside is tolerated";
    EXPECT_EQ(WorldViewFailingPlane(planes, {0, 0, 101.5f}, 1.0f), 1);
    // This point is outside both planes, and further outside the right one, by 10 against 1.5. The
    // lower index is returned, not the larger distance, and that decides between fading and
    // vanishing at once.
    EXPECT_EQ(WorldViewFailingPlane(planes, {20, 0, 101.5f}, 1.0f), 1) << "the far plane first";
    EXPECT_EQ(WorldViewFailingPlane(planes, {20, 0, 50}, 1.0f), 3);
}

// The scene camera's planes with only a far plane at z = 100 and a right plane at x = 10.
void UseFarAndSidePlanes() {
    // Opens all six planes first, then closes two. The planes last only while Update does not
    // rebuild the frustum, so a test using them has to keep that step from running.
    g_Camera.m_Planes = OpenPlanes();
    g_Camera.m_Planes[1] = {0.0f, 0.0f, 1.0f, -100.0f};
    g_Camera.m_Planes[3] = {1.0f, 0.0f, 0.0f, -10.0f};
}

TEST_F(WorldFrameTest, ACharacterBeyondTheFarPlaneFadesOverOneSecondOneSidewaysVanishesAtOnce) {
    g_Settings.ADVANCED.EFFECTS = 0;  // keep the planes of the test
    UseFarAndSidePlanes();
    AddOwnPlayer();
    // Each of the two fails just one plane: this one is 50 beyond the far plane, the other 40
    // beyond the right plane but well short of the far one.
    CCharacter* far = AddPlayer(2, {0.0f, 0.0f, 150.0f});
    CCharacter* side = AddPlayer(3, {50.0f, 0.0f, 50.0f});
    far->alpha = side->alpha = 1.0f;
    g_fFrameElapsedTime = 0.25f;
    for (int frame = 1; frame <= 4; ++frame) {
        world_.Update();
        EXPECT_NEAR(far->alpha, 1.0f - 0.25f * frame, 1e-5f) << frame;
        EXPECT_EQ(far->visible, 1u) << "still in view while fading, frame " << frame;
        EXPECT_EQ(side->visible, 0u) << frame;
        // Failing a side plane raises alpha instead of lowering it, so it stays at its cap of 1
        // while the character is hidden. That is why no fade-in follows when it returns.
        EXPECT_EQ(side->alpha, 1.0f) << frame;
    }
    // After four frames of 0.25 alpha is exactly 0 and the character still counts as in view. Only
    // this fifth step would take it below 0, and that hides it.
    world_.Update();
    EXPECT_EQ(far->visible, 0u);
    EXPECT_EQ(far->alpha, 0.0f);
    // Coming back from the side: fully opaque at once.
    side->position[0] = 0.0f;
    world_.Update();
    EXPECT_EQ(side->visible, 1u);
    EXPECT_EQ(side->alpha, 1.0f);
}

// Each kind's point and tolerance, taken before the entity moves in its step: the entity stands
// at `y` below a far plane at y = 10 (the plane's value is the point's height - 10) and its step
// lifts it by 1000.
TEST_F(WorldFrameTest, EachKindIsTestedAtItsOwnPointBeforeItMoves) {
    g_Settings.ADVANCED.EFFECTS = 0;
    g_Camera.m_Planes = OpenPlanes();
    g_Camera.m_Planes[1] = {0.0f, 1.0f, 0.0f, -10.0f};
    // If the view test came after the step, every entity would be about 1000 beyond the plane and
    // the cases expected in view would fail.
    world_.onCharacterStep = [](CCharacter& c) { c.position[1] += 1000.0f; };
    world_.onMonsterStep = [](CMonster& m) { m.position.y += 1000.0f; };
    // Twice the starting alpha of 0.25 used below, so an entity beyond the far plane drops below 0
    // and leaves the view in its first frame, without several frames of fading.
    g_fFrameElapsedTime = 0.5f;

    // Character: y + 0.1, tolerance 1 -> in view up to y = 10.9.
    const struct {
        // Worked through: 10.85 + 0.1 - 10 = 0.95 is within the tolerance of 1, while 10.95 + 0.1
        // - 10 = 1.05 is not.
        float y;
        bool inView;
    } characterCases[] = {{10.85f, true}, {10.95f, false}};
    for (const auto& c : characterCases) {
        CCharacter* other = AddPlayer(2, {0.0f, c.y, 0.0f});
        other->alpha = 0.25f;  // below the frame time: beyond the far plane it leaves the view
        world_.Update();
        EXPECT_EQ(other->visible != 0, c.inView) << "character at " << c.y;
        world_.ClearWorld(true);
    }

    // Corpse: the same point and tolerance.
    for (const auto& c : characterCases) {
        // Built by hand because AddPlayer adds a living character; AddCorpse takes ownership and
        // returns the pointer to look at.
        auto corpse = std::make_unique<CCharacter>();
        corpse->objectId = 9;
        corpse->position[1] = c.y;
        corpse->alpha = 0.25f;
        CCharacter* kept = world_.AddCorpse(std::move(corpse));
        world_.Update();
        EXPECT_EQ(kept->visible != 0, c.inView) << "corpse at " << c.y;
        world_.ClearWorld(true);
    }

    // Monster of height 4: y + 2 with tolerance 2 -> in view up to y = 10. Its place is set after
    // the add, which puts it on the ground.
    for (const auto& [y, inView] : {std::pair{9.9f, true}, std::pair{10.1f, false}}) {
        auto made = std::make_unique<CMonster>();
        made->objectId = 5;
        CMonster* monster = world_.AddMonster(std::move(made));
        monster->position.y = y;
        // Half the height is both the lift of the tested point and the tolerance: 9.9 + 2 - 10 =
        // 1.9 passes at 2, and 10.1 + 2 - 10 = 2.1 fails.
        monster->height = 4.0f;
        monster->viewAlpha = 0.25f;
        world_.Update();
        EXPECT_EQ(monster->inView != 0, inView) << "monster at " << y;
        world_.ClearWorld(true);
    }

    // NPC: y + 1 with tolerance 1 -> in view up to y = 10.
    for (const auto& [y, inView] : {std::pair{9.9f, true}, std::pair{10.1f, false}}) {
        auto made = std::make_unique<CNpc>();
        made->objectId = 6;
        CNpc* npc = world_.AddNpc(std::move(made));
        // An NPC has a fixed lift and tolerance of 1: 9.9 gives 0.9 and passes, 10.1 gives 1.1 and
        // fails. As with the monster, the place is set after the add.
        npc->position.y = y;
        npc->viewAlpha = 0.25f;
        world_.Update();
        EXPECT_EQ(npc->inView != 0, inView) << "npc at " << y;
        world_.ClearWorld(true);
    }
}

TEST_F(WorldFrameTest, APlacedEffectReachesAsFarAsItsExtentAndItsModel) {
    g_Camera.m_Planes = OpenPlanes();
    g_Camera.m_Planes[3] = {1.0f, 0.0f, 0.0f, -10.0f};
    // Turning the effects setting off, as other tests do to keep their planes, is no way out here:
    // it would also skip the update of the world effects under test.
    world_.realFrustum = false;  // the update's own rebuild would replace the planes
    CEffectModel model;
    model.m_fRadius = 2.0f;
    // The right plane is at x = 10. An extent of 3 moves the limit to 13, and a model adds its
    // radius of 2, which makes it 15; the cases stand 0.1 to either side of each limit.
    const struct {
        float x;
        float extent;
        bool withModel;
        bool visible;
    } cases[] = {
        {12.9f, 3.0f, false, true},
        {13.1f, 3.0f, false, false},
        {14.9f, 3.0f, true, true},
        {15.1f, 3.0f, true, false},
    };
    for (const auto& c : cases) {
        auto* effect = new CParticleSystem;
        // Without this flag a world effect is updated wherever it stands, and the cases outside
        // the plane would show nothing.
        effect->m_bWorldCulled = 1;
        effect->m_bEmitForever = 1;
        effect->m_fStartDelay = 10.0f;
        effect->m_vPosition = {c.x, 0.0f, 0.0f};
        effect->m_fExtent = c.extent;
        effect->m_pModel = c.withModel ? &model : nullptr;
        world_.effects.Add(effect);
        world_.Update();
        EXPECT_EQ(effect->m_bWorldVisible != 0, c.visible) << c.x << " " << c.withModel;
        // Updated only when visible: the start delay runs down by the frame time.
        EXPECT_FLOAT_EQ(effect->m_fStartDelay, c.visible ? 9.98f : 10.0f) << c.x;
        // The model lives on this test's stack and is used by several cases, so the effect lets go
        // of it before it is deleted.
        effect->m_pModel = nullptr;
        world_.effects.DeleteAll();
    }
}

// ---- Requests ----

class WorldRequestTest : public WorldFrameTest {
protected:
    // The opcodes sent since the last call.
    std::vector<uint16_t> TakeOpcodes() {
        // The opcode is the first two bytes, low byte first: bytes 01 03 read as 0x0301. Taking
        // the hex afterwards empties the transport, so the next call sees only newer requests.
        std::vector<uint16_t> out;
        for (const std::vector<uint8_t>& r : transport_.Sent()) {
            out.push_back(static_cast<uint16_t>(r[0] | r[1] << 8));
        }
        (void)transport_.TakeHex();
        return out;
    }
    static uint32_t IdOf(const std::vector<uint8_t>& r) {
        // The id follows the opcode, low byte first, so a request needs at least six bytes: 11 44
        // 00 00 reads as 0x4411. The top byte is widened before its shift because a value of 0x80
        // or more would not fit a signed int.
        return r[2] | r[3] << 8 | r[4] << 16 | static_cast<uint32_t>(r[5]) << 24;
    }

    RecordingTransport transport_;
};

TEST_F(WorldRequestTest, TenCharactersComingNearAreAskedForOneEveryThirdFrame) {
    AddOwnPlayer();
    std::vector<CCharacter*> others;
    for (uint32_t id = 10; id < 20; ++id) {
        // All ten are in reach from the first frame: the furthest, at x = 19 and z = 50, is about
        // 53.5 away, under the limit of 80. The spacing of the requests therefore comes from the
        // pacing alone.
        others.push_back(AddPlayer(id, {static_cast<float>(id), 0.0f, 50.0f}));
        others.back()->statusRequested = 1;  // only the detail requests here
    }
    std::vector<std::pair<int, uint32_t>> sent;  // frame, id
    for (int frame = 1; frame <= 30; ++frame) {
        world_.Update();
        // The transport is read and emptied every frame, which is what ties each request to the
        // frame that sent it.
        for (const std::vector<uint8_t>& r : transport_.Sent()) {
            ASSERT_EQ(r[0] | r[1] << 8, 0x0303);
            sent.emplace_back(frame, IdOf(r));
        }
        (void)transport_.TakeHex();
    }
    ASSERT_EQ(sent.size(), 10u);
    for (size_t i = 0; i < sent.size(); ++i) {
        // The first goes out in frame 1 and the tenth in frame 1 + 3 * 9 = 28, so the 30 frames
        // above are enough for all of them.
        EXPECT_EQ(sent[i].first, static_cast<int>(1 + 3 * i)) << i;
        EXPECT_EQ(sent[i].second, 10 + i) << "in id order";
    }
    for (CCharacter* c : others) {
        EXPECT_EQ(c->appearanceState, 1) << c->objectId;
    }
}

TEST_F(WorldRequestTest, DetailsReachEightyAndKnownCharactersAreNotAsked) {
    AddOwnPlayer();
    CCharacter* known = AddPlayer(2, {0.0f, 0.0f, 10.0f});
    known->appearanceState = 2;
    known->statusRequested = 1;
    // Exactly 80 is already too far: the limit itself is excluded. Its state stays at 0, which
    // leaves it free to be asked for later.
    CCharacter* far = AddPlayer(3, {0.0f, 0.0f, 80.0f});
    far->statusRequested = 1;
    world_.Update();
    world_.Update();
    EXPECT_EQ(TakeOpcodes(), std::vector<uint16_t>{});
    EXPECT_EQ(far->appearanceState, 0);
}

TEST_F(WorldRequestTest, StatusIsAskedBelowTheLevelsOwnDistanceAndAgainAfterComingBack) {
    const struct {
        int32_t level;
        float distance;
    } cases[] = {{0, 60.0f}, {1, 80.0f}, {2, 100.0f}};
    for (const auto& c : cases) {
        SetViewRange(c.level);
        g_WorldViewLimit.m_bViewLimit = 1;  // a dungeon's view cap does not apply
        CCharacter* own = AddOwnPlayer();
        (void)own;
        CCharacter* other = AddPlayer(2, {0.0f, 0.0f, c.distance});
        // State 2 keeps the detail request away, so the status request is the only opcode that can
        // appear.
        other->appearanceState = 2;
        world_.Update();
        EXPECT_EQ(TakeOpcodes(), std::vector<uint16_t>{}) << "at the distance: " << c.distance;
        // Just inside the limit the request goes out. The further frames give a repeated request
        // the chance to show, and statusRequested holds it back.
        other->position[2] = c.distance - 0.1f;
        world_.Update();
        world_.Update();
        world_.Update();
        world_.Update();
        EXPECT_EQ(TakeOpcodes(), std::vector<uint16_t>{0x0301}) << "once: " << c.distance;
        EXPECT_EQ(other->statusRequested, 1);
        // Away and back: asked again.
        other->position[2] = c.distance + 5.0f;
        // A single frame out of reach clears the flag, and that alone is what allows the next
        // request.
        world_.Update();
        EXPECT_EQ(other->statusRequested, 0);
        other->position[2] = 1.0f;
        world_.Update();
        world_.Update();
        world_.Update();
        EXPECT_EQ(TakeOpcodes(), std::vector<uint16_t>{0x0301}) << "again: " << c.distance;
        world_.ClearWorld(true);
        // Clearing the world removes the entities; the frame state is reset separately, so that
        // each distance starts from the same conditions.
        ResetWorldFrameState();
    }
}

TEST_F(WorldRequestTest, MonstersAreAskedUnderSixtyAndAgainAfterReachingSixty) {
    AddOwnPlayer();
    auto made = std::make_unique<CMonster>();
    made->objectId = 0x4411;
    CMonster* monster = world_.AddMonster(std::move(made));
    // The limit of 60 is excluded, as the first update shows. The position is set after the add
    // because adding a monster puts it on the ground.
    monster->position = {0.0f, 0.0f, 60.0f};
    world_.Update();
    EXPECT_EQ(TakeOpcodes(), std::vector<uint16_t>{});
    monster->position.z = 59.9f;
    world_.Update();
    ASSERT_EQ(transport_.Sent().size(), 1u);
    // The id has to be read before TakeOpcodes, which empties the transport.
    EXPECT_EQ(IdOf(transport_.Sent()[0]), 0x4411u);
    EXPECT_EQ(TakeOpcodes(), std::vector<uint16_t>{0x0304});
    for (int i = 0; i < 5; ++i) {
        world_.Update();
    }
    EXPECT_EQ(TakeOpcodes(), std::vector<uint16_t>{}) << "asked once while near";
    monster->position.z = 60.0f;
    // Reaching 60 clears infoRequested, so one more frame nearby is enough to send the request
    // again.
    world_.Update();
    EXPECT_EQ(monster->infoRequested, 0);
    monster->position.z = 10.0f;
    world_.Update();
    EXPECT_EQ(TakeOpcodes(), std::vector<uint16_t>{0x0304});
}

TEST_F(WorldRequestTest, WithoutAnOwnCharacterNothingIsNearEnoughToAskOrFight) {
    // A player of country 2 this close would bring both a detail request and battle music if there
    // were an own character; only that one is left out.
    CCharacter* other = AddPlayer(2, {0.0f, 0.0f, 1.0f}, 2);
    other->appearanceReady = 1;
    auto made = std::make_unique<CMonster>();
    made->objectId = 3;
    world_.AddMonster(std::move(made));
    world_.Update();
    world_.Update();
    EXPECT_EQ(TakeOpcodes(), std::vector<uint16_t>{});
    EXPECT_EQ(other->appearanceState, 0);
    EXPECT_EQ(world_.Lines({"battle music"}), (Lines{"battle music 0", "battle music 0"}));
}

TEST_F(WorldRequestTest, CorpsesInViewAreMarkedAskedAndNeverAsked) {
    AddOwnPlayer();
    auto corpse = std::make_unique<CCharacter>();
    corpse->objectId = 7;
    corpse->position[2] = 5.0f;
    CCharacter* kept = world_.AddCorpse(std::move(corpse));
    for (int i = 0; i < 5; ++i) {
        world_.Update();
    }
    // The state goes from 0 to 1 as it does for a living character that has been asked for, but no
    // request is sent.
    EXPECT_EQ(kept->appearanceState, 1);
    EXPECT_EQ(TakeOpcodes(), std::vector<uint16_t>{});
}

// ---- Battle music ----

TEST_F(WorldFrameTest, AHostilePlayerWithinEightyStartsTheBattleMusicButNotOnQuietMaps) {
    // Each case changes one thing against the first: the distance reaching 80, the same country, a
    // map or stealth. Maps 40 and 42 are quiet while 41, between them, is not, so the quiet maps
    // are not a range.
    const struct {
        float distance;
        uint8_t country;
        uint16_t map;
        uint8_t stealth;
        bool on;
    } cases[] = {
        {79.9f, 2, 1, 0, true},   {80.0f, 2, 1, 0, false},  {79.9f, 1, 1, 0, false},
        {79.9f, 2, 40, 0, false}, {79.9f, 2, 42, 0, false}, {79.9f, 2, 41, 0, true},
        {79.9f, 2, 1, 1, false},
    };
    for (const auto& c : cases) {
        g_GameData.m_CharCountry = 1;
        g_GameData.m_MapId = c.map;
        AddOwnPlayer();
        CCharacter* other = AddPlayer(2, {0.0f, 0.0f, c.distance}, c.country);
        other->appearanceReady = 1;
        other->stealth = c.stealth;
        world_.log.clear();
        world_.Update();
        world_.Update();
        // Two updates bring two equal lines: the state is reported every frame, not only when it
        // changes.
        EXPECT_EQ(world_.Lines({"battle music"}),
                  Lines(2, c.on ? "battle music 1" : "battle music 0"))
            << c.distance << " country " << int(c.country) << " map " << c.map;
        world_.ClearWorld(true);
    }
}

// ---- Revenge mark ----

class MarkedCharacter : public CCharacter {
public:
    // All three overrides write to this one list, so a test can check their order relative to each
    // other.
    std::vector<std::string> calls;
    void RemoveEffectsOfRow(int row) override { calls.push_back("remove " + std::to_string(row)); }
    void AttachEffect(int row, int effectId, float height) override {
        calls.push_back("attach " + std::to_string(row) + " " + std::to_string(effectId) + " " +
                        std::to_string(static_cast<int>(height)));
    }
    void MapEffectRow(int from, int to) override {
        calls.push_back("chain " + std::to_string(from) + " " + std::to_string(to));
    }
};

TEST_F(WorldFrameTest, ARevengeCountShowsItsMarkOnceNearTheCamera) {
    AddOwnPlayer();
    auto made = std::make_unique<MarkedCharacter>();
    MarkedCharacter* marked = made.get();
    made->objectId = 44;
    made->appearanceState = 2;
    made->position[2] = 40.0f;
    world_.AddCharacter(std::move(made));
    // Marks are looked up by object id, so the key has to equal the character's 44.
    g_GameData.m_CharacterMarks[44] = 12;
    world_.camera.m_vTargetEye = {0.0f, 0.0f, 0.0f};

    world_.Update();
    EXPECT_TRUE(marked->calls.empty()) << "30 or more from the camera's target";
    marked->position[2] = 29.0f;
    world_.Update();
    // The second frame nearby must add no calls; markStarted is already set by then.
    world_.Update();
    // Both rows are removed before the new effect is attached, so an earlier mark does not stay
    // beside it. Row 264 is then chained to row 272.
    EXPECT_EQ(marked->calls,
              (Lines{"remove 264", "remove 272", "attach 264 0 0", "chain 264 272"}));
    EXPECT_EQ(marked->markStarted, 1);
    // Leaving and coming back shows it again.
    marked->position[2] = 31.0f;
    world_.Update();
    EXPECT_EQ(marked->markStarted, 0);
    // Cleared after the leaving frame, so the four calls counted below come from the return alone.
    marked->calls.clear();
    marked->position[2] = 5.0f;
    world_.Update();
    EXPECT_EQ(marked->calls.size(), 4u);
}

TEST_F(WorldFrameTest, NoMarkWithoutARevengeCount) {
    AddOwnPlayer();
    auto made = std::make_unique<MarkedCharacter>();
    MarkedCharacter* marked = made.get();
    made->objectId = 45;
    made->appearanceState = 2;
    made->position[2] = 5.0f;
    world_.AddCharacter(std::move(made));
    world_.Update();
    EXPECT_TRUE(marked->calls.empty());
    // The flag is set even when there is no count to show. It records that coming near has been
    // handled, not that a mark is visible.
    EXPECT_EQ(marked->markStarted, 1);
}

// ---- Effect lists ----

// A system that keeps running: its start delay only counts down, so each update shows.
CParticleSystem* Waiting(Vec3 at = {}) {
    // Whoever receives the pointer, such as a list, the grid or a marker slot, owns it. At the
    // usual frame time of 0.02 one update takes the delay from 100 to 99.98, which the tests use
    // as proof of a step.
    auto* e = new CParticleSystem;
    e->m_fStartDelay = 100.0f;
    e->m_vPosition = at;
    return e;
}
// A system that ends at its next update.
CParticleSystem* Ending(Vec3 at = {}) {
    auto* e = new CParticleSystem;
    e->m_vPosition = at;
    return e;
}

TEST_F(WorldFrameTest, FinishedWorldEffectsAreDeletedAndCulledOnesWaitOutsideTheView) {
    g_Camera.m_Planes[3] = {1.0f, 0.0f, 0.0f, -10.0f};
    CParticleSystem* running = Waiting();
    CParticleSystem* outside = Waiting({50.0f, 0.0f, 0.0f});
    // Only the flag separates this effect from the next one at the same place: with it the effect
    // waits untouched, without it the effect is updated and can finish.
    outside->m_bWorldCulled = 1;
    CParticleSystem* outsideUnculled = Ending({50.0f, 0.0f, 0.0f});
    world_.effects.Add(running);
    world_.effects.Add(outside);
    world_.effects.Add(outsideUnculled);
    world_.Update();
    EXPECT_EQ(world_.effects.Size(), 2u) << "the finished one went, wherever it stood";
    EXPECT_FLOAT_EQ(running->m_fStartDelay, 99.98f);
    EXPECT_FLOAT_EQ(outside->m_fStartDelay, 100.0f);
    EXPECT_EQ(outside->m_bWorldVisible, 0);
}

TEST_F(WorldFrameTest, GridEffectsAreViewTestedWhateverTheirFlagAndNeverRemoved) {
    // The own character decides which part of the grid is collected: three of the effects are
    // close by, and the one at 1550 is too far to be reached.
    AddOwnPlayer({150.0f, 0.0f, 150.0f});
    g_Camera.m_Planes[3] = {1.0f, 0.0f, 0.0f, -200.0f};  // x beyond 200 is outside
    CParticleSystem* inside = Waiting({120.0f, 0.0f, 120.0f});
    CParticleSystem* outside = Waiting({250.0f, 0.0f, 120.0f});  // culling flag off
    CParticleSystem* finished = Ending({130.0f, 0.0f, 130.0f});
    CParticleSystem* away = Waiting({1550.0f, 0.0f, 1550.0f});
    for (CParticleSystem* e : {inside, outside, finished, away}) {
        world_.effectGrid.Add(e, e->m_vPosition);
    }
    world_.Update();
    world_.Update();
    // Two updates of 0.02 each. A value of 99.98 would mean that one of the frames had missed it.
    EXPECT_FLOAT_EQ(inside->m_fStartDelay, 99.96f);
    EXPECT_EQ(outside->m_bWorldVisible, 0);
    EXPECT_FLOAT_EQ(outside->m_fStartDelay, 100.0f);
    EXPECT_FLOAT_EQ(away->m_fStartDelay, 100.0f) << "not collected";
    EXPECT_EQ(world_.effectGrid.All().Count(), 4) << "the finished one stays";
    EXPECT_EQ(finished->m_bWorldVisible, 1);
}

TEST_F(WorldFrameTest, AnEffectBeyondTheCellsIsNeverSteppedButGoesWithTheWorld) {
    int deleted = 0;
    // Counts its own deletion in the variable, which shows that the world frees the effect and
    // does so only once.
    auto* beyond = new Counted<CParticleSystem>(deleted);
    beyond->m_fStartDelay = 100.0f;
    beyond->m_vPosition = {2150.0f, 0.0f, 150.0f};
    world_.effectGrid.Add(beyond, beyond->m_vPosition);
    // The own character stands at the effect's own x and at two others near it, to show that no
    // position there gets the effect collected.
    for (float x : {2150.0f, 2050.0f, 2199.0f}) {
        AddOwnPlayer({x, 0.0f, 150.0f});
        world_.Update();
        // The world's pointer is cleared before the character with id 1 is erased, so that it does
        // not point at a deleted object.
        world_.myCharacter = nullptr;
        world_.characters.Erase(1);
    }
    EXPECT_FLOAT_EQ(beyond->m_fStartDelay, 100.0f);
    EXPECT_EQ(deleted, 0);
    world_.ClearWorld(false);
    EXPECT_EQ(deleted, 1);
}

TEST_F(WorldFrameTest, KeyedEffectsAreAllUpdatedAndNoneRemoved) {
    g_Camera.m_Planes[3] = {1.0f, 0.0f, 0.0f, -10.0f};
    CParticleSystem* outside = Waiting({50.0f, 0.0f, 0.0f});
    // In the world's effect list this flag and position would stop the update; for a keyed effect
    // neither matters.
    outside->m_bWorldCulled = 1;
    world_.keyedEffects.Set(3, outside);
    world_.keyedEffects.Set(4, Ending());
    g_Settings.ADVANCED.EFFECTS = 0;
    world_.Update();
    // The finished effect under key 4 is still there: the update does not take keyed effects out.
    EXPECT_EQ(world_.keyedEffects.Size(), 2u);
    EXPECT_FLOAT_EQ(outside->m_fStartDelay, 99.98f) << "no view test, effects setting or not";
}

TEST_F(WorldFrameTest, FinishedMarkerSlotsAreDeletedAndCleared) {
    world_.markerEffects[0] = Waiting();
    world_.markerEffects[5] = Ending();
    world_.Update();
    EXPECT_NE(world_.markerEffects[0], nullptr);
    EXPECT_FLOAT_EQ(world_.markerEffects[0]->m_fStartDelay, 99.98f);
    // Deleting alone would leave the slot pointing at freed memory for the next frame, so the slot
    // has to be null afterwards.
    EXPECT_EQ(world_.markerEffects[5], nullptr);
}

TEST_F(WorldFrameTest, FloatingNumbersRiseAndFadeAndGoOnceTheirLifeIsBelowZero) {
    auto* number = new CHitRender;
    number->m_vPosition = {1.0f, 2.0f, 3.0f};
    // The life runs 0.03, 0.01, -0.01 at 0.02 a frame, which puts the change of sign in the second
    // update.
    number->m_fLife = 0.03f;
    world_.hitRenders.Add(number);
    g_fFrameElapsedTime = 0.02f;
    world_.Update();
    ASSERT_EQ(world_.hitRenders.Size(), 1u);
    EXPECT_FLOAT_EQ(number->m_fLife, 0.01f);
    // Alpha falls by the frame time, 1 - 0.02, and the height rises by 0.3 a second: 0.3 * 0.02 =
    // 0.006.
    EXPECT_FLOAT_EQ(number->m_fAlpha, 0.98f);
    EXPECT_FLOAT_EQ(number->m_vPosition.y, 2.006f);
    world_.Update();
    ASSERT_EQ(world_.hitRenders.Size(), 1u) << "at -0.01 it is still drawn this frame";
    EXPECT_LT(number->m_fLife, 0.0f);
    // Removal looks at the life left by the frame before, so a number goes one update after it
    // fell below zero.
    world_.Update();
    EXPECT_EQ(world_.hitRenders.Size(), 0u);
}

}  // namespace
}  // namespace world_test
