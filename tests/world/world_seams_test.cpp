// What the rest of the program reaches through the world manager once the program's hooks are
// installed: the handlers' own character, the game camera, the sound listener, the camera shake
// of heavy hits, the scene's reading of the player and the arrival in a new zone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/render/frame_time.h"
#include "app/render/game_camera.h"
#include "app/render/render_device.h"
#include "app/render/render_hooks.h"
#include "shell/program_hooks.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "app/sound/sound_world.h"
#include "effect/skill_effects.h"
#include "platform/math/vector.h"
#include "scene/entity/entity.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/render/camera.h"
#include "scene/scene_engine_hooks.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "tools/writers/world_object_writer.h"
#include "tests/world/world_fixture.h"
#include "tools/writers/world_file_writer.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/window_manager.h"
#include "ui/lobby/lobby_wait.h"
#include "world/world_view.h"

namespace world_test {
namespace {

// A building that stands across every line: it is hit `hitAt` units from the line's start.
class Building : public SEntity {
public:
    Building(Vec3 centre, float hitAt) : m_fHitAt(hitAt) {
        sphereCentre = centre;
        sphereRadius = 5;
        position = centre;
    }
    bool IntersectRay(const Vec3& start, const Vec3& end, float& distance, Vec3& point,
                      float) override {
        if (m_fHitAt >= distance) {
            return false;
        }
        distance = m_fHitAt;
        point = start + plat::math::Normalize(end - start) * m_fHitAt;
        return true;
    }

private:
    float m_fHitAt;
};

class WorldSeamsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallDefaultShellServices();  // the program's hooks with them
        InstallDefaultSceneHooks();
        g_GameData.m_CharId = 41;
        g_GameData.m_PosX = 0;
        g_GameData.m_PosY = 0;
        g_GameData.m_PosZ = 0;
    }
    void TearDown() override {
        ResetSceneHooks();
        ResetShellServices();
        ResetProgramHooks();
        g_SceneState = 0;
        g_fFrameElapsedTime = 0.0f;
        g_GameData.m_CharId = 0;
        WorldTest::TearDown();
    }
};

TEST_F(WorldSeamsTest, TheHandlersOwnCharacterIsARegisteredCharacterOfTheWorld) {
    ASSERT_EQ(GetWorldView(), &WorldManagerView());
    IWorldCharacter* made = g_GameData.CreatePlayerCharacter();
    ASSERT_NE(made, nullptr);
    CCharacter* own = World().FindCharacter(41);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(made, own);
    EXPECT_EQ(World().myCharacter, own);
    EXPECT_EQ(own->kind, kCharacterKindPlayer);
    EXPECT_EQ(g_GameData.CreatePlayerCharacter(), nullptr) << "one own character at a time";
    EXPECT_EQ(World().characters.Size(), 1u);

    // The frame loop and the scene machine ask for it.
    EXPECT_TRUE(GetShellServices().playerCharacterExists());
    EXPECT_TRUE(GetSceneHooks().createPlayerCharacter()) << "it exists afterwards";
    // A lobby's clear keeps it; leaving the game does not.
    GetLobbyHooks().clearWorld();
    EXPECT_EQ(World().myCharacter, own);
    World().ClearWorld(true);
    EXPECT_FALSE(GetShellServices().playerCharacterExists());
}

TEST_F(WorldSeamsTest, AZoneChangeMakesANewOwnCharacterAndAnIdStillTakenMakesNone) {
    ASSERT_NE(g_GameData.CreatePlayerCharacter(), nullptr);
    g_SceneState = kSceneZoneChange;
    // The old own character is still in the map under the same id: the new one cannot join.
    EXPECT_FALSE(GetSceneHooks().createPlayerCharacter());
    EXPECT_EQ(World().myCharacter, nullptr) << "no pointer to the refused newcomer";
    EXPECT_EQ(World().characters.Size(), 1u);

    World().ClearWorld(true);
    EXPECT_TRUE(GetSceneHooks().createPlayerCharacter());
    EXPECT_EQ(World().myCharacter, World().FindCharacter(41));
}

TEST_F(WorldSeamsTest, TheHandlersMonstersJoinTheWorldsMonsterMapOncePerId) {
    IWorldView& view = WorldManagerView();
    std::unique_ptr<IWorldMonster> wolf = view.NewMonster();
    ASSERT_NE(wolf, nullptr);
    wolf->Values().objectId = 900;
    wolf->Values().position = Vec3{10.0f, 0.0f, 12.0f};
    IWorldMonster* added = view.AddMonster(std::move(wolf));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(view.FindMonster(900), added);
    EXPECT_EQ(static_cast<IWorldMonster*>(World().FindMonster(900)), added);
    EXPECT_EQ(added->Values().targetPosition.x, 10.0f) << "placed as the world places monsters";

    std::unique_ptr<IWorldMonster> twin = view.NewMonster();
    twin->Values().objectId = 900;
    EXPECT_EQ(view.AddMonster(std::move(twin)), nullptr) << "an id already taken";
    int count = 0;
    view.ForEachMonster([&](IWorldMonster&) { ++count; });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(view.FindMonster(901), nullptr);
}

TEST_F(WorldSeamsTest, TheArrivalInANewZoneStaysInsideTheWorldOnTheGroundWithTheCameraBehind) {
    struct Case {
        const char* what;
        uint16_t step;  // the whole field's
        float x, z;
        Vec3 placed;
    };
    const std::vector<Case> cases = {
        {"inside", 10500, 20, 30, {20, 10.9f, 30}},
        {"below 0 and past the size", 10500, -5, 2000, {0, 10.9f, 1024}},
        {"deep ground", 9000, 20, 30, {20, -0.4f, 30}},
    };
    g_SceneState = kSceneZoneChange;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World().ClearWorld(true);
        const uint16_t step = c.step;
        ASSERT_TRUE(build_.Field(WorldBuilder::Steps([step](int32_t, int32_t) { return step; })));
        g_GameData.m_PosX = c.x;
        g_GameData.m_PosZ = c.z;
        ASSERT_TRUE(GetSceneHooks().createPlayerCharacter());
        CCharacter* own = World().myCharacter;
        own->direction[0] = 0;
        own->direction[2] = 1;
        GetSceneHooks().enterWorld();
        EXPECT_FLOAT_EQ(own->position[0], c.placed.x);
        EXPECT_FLOAT_EQ(own->position[1], c.placed.y);
        EXPECT_FLOAT_EQ(own->position[2], c.placed.z);
        EXPECT_EQ(own->lastPosition[1], own->position[1]);
        EXPECT_EQ(g_Camera.m_vEye, (Vec3{c.placed.x, c.placed.y + 1.5f, c.placed.z - 5}));
        EXPECT_EQ(World().camera.m_fDistance, 10.0f);
    }
}

TEST_F(WorldSeamsTest, HeavyHitsShakeTheGameCameraForAtLeastTheirTime) {
    struct Case {
        float before;
        uint16_t skill;
        float after;
    };
    for (const Case& c : std::vector<Case>{{0.0f, 69, 2.0f}, {3.0f, 69, 3.0f}, {0.2f, 83, 0.5f}}) {
        SCOPED_TRACE(c.skill);
        World().camera.m_fShakeTime = c.before;
        GetSkillHitEffect(c.skill);
        EXPECT_FLOAT_EQ(World().camera.m_fShakeTime, c.after);
    }
}

TEST_F(WorldSeamsTest, TheSceneAndTheSoundReadThePlayerAndTheCameraOfTheWorld) {
    const SWorldHooks& world = GetSceneEngineHooks().world;
    Vec3 position;
    EXPECT_FALSE(world.playerPosition(position)) << "no own character";
    ASSERT_NE(g_GameData.CreatePlayerCharacter(), nullptr);
    World().myCharacter->position[0] = 7;
    World().myCharacter->position[1] = 8;
    World().myCharacter->position[2] = 9;
    ASSERT_TRUE(world.playerPosition(position));
    EXPECT_EQ(position, (Vec3{7, 8, 9}));
    EXPECT_EQ(world.dungeon(), &World().dungeonMesh);
    EXPECT_EQ(world.pickTrees(),
              (std::vector<SEntityQuadTree*>{&World().quadTrees[0], &World().quadTrees[1],
                                             &World().quadTrees[2]}));

    g_Camera.m_vEye = {1, 2, 3};
    const plat::SoundVector eye = GetSoundWorld().GetCameraEye();
    EXPECT_EQ(eye.x, 1);
    EXPECT_EQ(eye.y, 2);
    EXPECT_EQ(eye.z, 3);
    EXPECT_EQ(GetSoundWorld().GetPlayerTacticsZoneKind(), -1);
    EXPECT_FALSE(GetSoundWorld().IsDueling());
}

TEST_F(WorldSeamsTest, TheGameCameraStopsItsEyeAtTheFloorBetweenItAndThePlayer) {
    ASSERT_TRUE(build_.Dungeon(WorldBuilder::Bridge()));
    ASSERT_NE(g_GameData.CreatePlayerCharacter(), nullptr);
    CCharacter* own = World().myCharacter;
    own->position[0] = 50;
    own->position[1] = 60;  // under the bridge
    own->position[2] = 50;
    CRenderDevice::Get().m_vEyePt = {50, 100, 50};  // above it
    World().camera.m_vEye = {50, 100, 50};
    g_fFrameElapsedTime = 0.05f;
    UpdateGameCamera();
    EXPECT_FLOAT_EQ(World().camera.m_vEye.y, 80.0f);
    EXPECT_FLOAT_EQ(World().camera.m_vEye.x, 50.0f);

    // Nothing in between: the eye eases on.
    CRenderDevice::Get().m_vEyePt = {50, 70, 50};
    World().camera.m_vEye = {50, 70, 50};
    World().camera.m_vTargetEye = {50, 70, 50};
    World().camera.m_vEyeDelta = {};
    World().camera.m_fEyeDistance = 0;
    UpdateGameCamera();
    EXPECT_FLOAT_EQ(World().camera.m_vEye.y, 70.0f);
}

TEST_F(WorldSeamsTest, TheGameCameraStopsItsEyeAtABuildingBetweenItAndThePlayer) {
    ASSERT_NE(g_GameData.CreatePlayerCharacter(), nullptr);
    CCharacter* own = World().myCharacter;
    own->position[0] = 100;
    own->position[1] = 10;
    own->position[2] = 100;
    g_fFrameElapsedTime = 0.05f;
    // The first tree is asked node by node, the others whole; each stops the eye.
    for (int tree : {0, 2}) {
        SCOPED_TRACE(tree);
        Building building({100, 10, 90}, 8);
        SEntityQuadTree& quadTree = World().quadTrees[tree];
        quadTree.Configure(1024);
        quadTree.Insert(&building);
        CRenderDevice::Get().m_vEyePt = {100, 10, 80};
        World().camera.m_vEye = {100, 10, 80};
        UpdateGameCamera();
        EXPECT_EQ(World().camera.m_vEye, (Vec3{100, 10, 88}));
        quadTree.Clear();
    }
}

TEST_F(WorldSeamsTest, TheFrameTheCameraAndTheCreationScreenReachTheWorldsSky) {
    CSky& sky = *World().sky;
    // The frame steps the sky's phase counter.
    sky.m_nPhaseMode = 1;
    sky.m_nPhaseCounter = 0;
    g_fFrameElapsedTime = 1.0f;
    GetShellServices().updateSky();
    EXPECT_EQ(sky.m_nPhaseCounter, 4369);

    // The camera's sun test clears the flag when it looks down on the player.
    ASSERT_NE(g_GameData.CreatePlayerCharacter(), nullptr);
    g_fFrameElapsedTime = 0.05f;
    CRenderDevice::Get().m_vEyePt = {0, 10, 0};
    CRenderDevice::Get().m_vLookAtPt = {0, 0, 0.01f};
    sky.m_bSunUp = 1;
    UpdateGameCamera();
    EXPECT_EQ(sky.m_bSunUp, 0);
    EXPECT_TRUE(GetRenderHooks().camera.HasLensFlare());
    EXPECT_EQ(&GetRenderHooks().camera.FlareIntensity(), &sky.m_Lensflare.m_fIntensity);

    // The creation screen's sky stands at its eye and hides its sun.
    GetLobbyHooks().updateSky({5, 6, 7});
    EXPECT_EQ(sky.m_vPosition, (Vec3{5, 6, 7}));
    sky.m_bSunUp = 1;
    GetLobbyHooks().renderSky();
    EXPECT_EQ(sky.m_bSunUp, 0);
}

// The worlds the scenes load: a zone, the gamble area and a lobby world whose one area box would
// start the world's area effect.
class WorldLoadSeamsTest : public WorldSeamsTest {
protected:
    void SetUp() override {
        for (const auto& [path, bytes] : EmptyDungeonWorlds({"12.wld", "strip.wld"})) {
            AddFile(path, bytes);
        }
        WorldFileSpec lobby;
        lobby.tag = "DUN";
        lobby.dungeonName = "empty.dun";
        lobby.effectName = "L_portal.EFT";
        WorldObjectSpec objects;
        objects.areaBoxes = {AreaBoxSpec{{0, 0, 0, 4, 4, 4}, 0, "gate", {}}};
        lobby.objects = WriteWorldObjects(objects);
        AddFile("world/select_A.wld", WriteWorldFile(lobby));
        WorldSeamsTest::SetUp();
        g_Settings.ADVANCED.MAPEFFECTS = 0;
        GetSceneEngineHooks().world.startAreaEffect =
            [this](const Vec3& at, const Vec3&, const Vec3&) { areaEffects_.push_back(at); };
    }

    // The own character standing at a place, with another player beside it.
    CCharacter* OwnCharacterAt(Vec3 at) {
        const std::vector<CCharacter*> added = build_.Characters({{41, at}, {42, at}});
        World().myCharacter = added[0];
        return added[0];
    }

    std::vector<Vec3> areaEffects_;
};

TEST_F(WorldLoadSeamsTest, AZoneLoadEmptiesTheWorldWithItsPlayersThenLoadsTheZone) {
    OwnCharacterAt({5, 1, 5});
    g_GameData.m_MapId = 12;
    ASSERT_TRUE(GetSceneHooks().changeMap(12));
    EXPECT_EQ(World().myCharacter, nullptr);
    EXPECT_EQ(World().FindCharacter(42), nullptr);
    EXPECT_EQ(World().isDungeon, 1);
    EXPECT_STREQ(World().minimapImageName, "12.bmp");
    EXPECT_FALSE(GetSceneHooks().changeMap(13)) << "a zone without a world file";
    g_GameData.m_MapId = 0;
}

TEST_F(WorldLoadSeamsTest, TheGambleAreaKeepsTheOwnPositionForTheWayBack) {
    OwnCharacterAt({30, 2, 40});
    ASSERT_TRUE(GetSceneHooks().loadGambleWorld());
    EXPECT_EQ(g_GameData.m_PosX, 30.0f);
    EXPECT_EQ(g_GameData.m_PosY, 2.0f);
    EXPECT_EQ(g_GameData.m_PosZ, 40.0f);
    EXPECT_EQ(World().myCharacter, nullptr);
    EXPECT_EQ(World().FindCharacter(42), nullptr);
    EXPECT_EQ(World().isDungeon, 1);

    // Without an own character the arrival point stays as the server gave it.
    g_GameData.m_PosX = 7;
    ASSERT_TRUE(GetSceneHooks().loadGambleWorld());
    EXPECT_EQ(g_GameData.m_PosX, 7.0f);
}

TEST_F(WorldLoadSeamsTest, ALobbyWorldLoadsWithTheLobbySwitchHeldSoItsAreaBoxesStartNothing) {
    ASSERT_TRUE(GetLobbyHooks().loadWorld("select_A.wld"));
    EXPECT_TRUE(areaEffects_.empty());
    EXPECT_EQ(World().lobbyLoad, 0) << "put back after the load";
    // The same world loaded outside the lobby starts the box's effect.
    World().ClearWorld(false);
    ASSERT_TRUE(World().LoadWorldFile("select_A.wld", nullptr));
    EXPECT_EQ(areaEffects_.size(), 1u);
    EXPECT_FALSE(GetLobbyHooks().loadWorld("select_B.wld")) << "no such world";
    EXPECT_EQ(World().lobbyLoad, 0);
}

// The server's map move (0x0110 with status 0) locks the world's mouse input and holds the
// handler's zone-move flag. The loads that follow run through the scene machine with the
// program's hooks: the loading into the world and the zone change give the player the world
// back, the loading also forgets the modal boxes of the screens before it; the gamble area's
// loading clears the handler's flag and leaves the lock to the zone change that leads back.
class SceneLoadsUnlockTest : public WorldLoadSeamsTest {
protected:
    void SetUp() override {
        WorldLoadSeamsTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ResetScenesForTests();
        g_pNetWork = &net_;
        g_GameData.m_MapId = 12;
        SceneHooks& hooks = GetSceneHooks();
        // The fades run their own drawing loops; here they end at once.
        hooks.fade = [](const FadeRequest&) {};
        // The first loading's world preload makes the window manager (its models and effect
        // files are not this test's).
        hooks.preloadWorldResources = [] { return RebuildGameWindowManager(); };
    }
    void TearDown() override {
        TeardownGameUI();
        ResetScenesForTests();
        g_pNetWork = nullptr;
        g_nOpenModalBoxes = 0;
        g_GameData.m_MapId = 0;
        g_GameData.m_Obelisks.RemoveAll();
        g_GameData.m_ObeliskWarState = 0;
        WorldLoadSeamsTest::TearDown();
    }

    CNetWork net_;
};

TEST_F(SceneLoadsUnlockTest, TheLoadsAfterAServerMapMoveGiveThePlayerTheWorldBack) {
    struct Case {
        const char* name;
        uint8_t state;
        uint8_t nextState;
        uint8_t lockAfter;
        int32_t boxesAfter;
        bool ownCharacterAfter;
    };
    const std::vector<Case> cases = {
        {"loading into the world", kSceneLoading, kSceneInGame, 0, 0, true},
        {"zone change", kSceneZoneChange, kSceneInGame, 0, 2, true},
        {"gamble area", kSceneGambleLoading, kSceneGamble, 1, 2, false},
    };
    // The map move is taken only while the game's windows exist.
    net_.OnPacket_0110(0);
    ASSERT_EQ(World().zoneMovePending, 0);
    ASSERT_TRUE(RebuildGameWindowManager());
    ASSERT_NE(WindowManager(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net_.OnPacket_0110(0);
        ASSERT_EQ(World().zoneMovePending, 1) << "the map move locks the world's input";
        ASSERT_EQ(net_.m_ZoneMoveFlag, 1u);
        g_nOpenModalBoxes = 2;
        g_GameData.m_Obelisks.Set(4, new OBELISK_DATA{4, 'e', 0, 0});
        g_GameData.m_ObeliskWarState = 3;
        CRenderDevice::Get().GetDevice()->SetRenderState(plat::gfx::RenderState::ZEnable, false);

        g_SceneState = c.state;
        ASSERT_EQ(RunScene(), SceneResult::Continue);
        EXPECT_EQ(g_SceneState, c.nextState);
        EXPECT_FALSE(LoadingScreenExists());
        EXPECT_EQ(World().zoneMovePending, c.lockAfter);
        EXPECT_EQ(g_nOpenModalBoxes, c.boxesAfter);
        EXPECT_EQ(World().myCharacter != nullptr, c.ownCharacterAfter);
        EXPECT_EQ(g_GameData.m_Obelisks.Size(), 0u);
        EXPECT_EQ(g_GameData.m_ObeliskWarState, 0);
        if (c.state == kSceneLoading) {
            ASSERT_NE(WindowManager(), nullptr);
            EXPECT_EQ(net_.m_ZoneMoveFlag, 1u) << "the loading leaves the handler's flag";
        } else {
            EXPECT_EQ(net_.m_ZoneMoveFlag, 0u);
            EXPECT_EQ(
                CRenderDevice::Get().GetDevice()->GetRenderState(plat::gfx::RenderState::ZEnable),
                1u)
                << "the render states are set again";
        }
    }
}

}  // namespace
}  // namespace world_test
