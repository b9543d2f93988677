// The world render on the recording device over builder worlds: the order of its steps, each
// group's reach, the projection, the screen overlay, the creature colour and what each kind of
// entity gets drawn with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/render/cursor.h"
#include "app/render/glow_effect.h"
#include "app/render/render_device.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "effect/shadow.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/entity/entity.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/scene_engine_hooks.h"
#include "scene/terrain/water_renderer.h"
#include "scene/world/world_objects.h"
#include "tests/world/world_frame_fixture.h"
#include "tools/writers/world_object_writer.h"
#include "world/game_render_client.h"

namespace world_test {
namespace {

using plat::gfx::Color;
using plat::gfx::EventKind;
using plat::gfx::Material;
using plat::gfx::RecordDevice;
using plat::gfx::RecordedDraw;
using plat::gfx::RenderState;
using plat::gfx::TransformType;
using Lines = std::vector<std::string>;
using plat::math::Vec4;

// Checks what the world's render does, and in which order, without looking at a picture. A
// subclass of the world writes a line for its render steps and entity draws and mostly passes the
// steps on to the real code, while the recording device keeps states, shader constants, text and
// draws. A test builds a field or a dungeon, sets the globals that steer the render (camera,
// settings, scene state, frame time), calls Render, and compares the log or the device's events
// since a mark. The step macro writes a bare name without a space, and the filter that picks the
// steps out of the log depends on that. Entity draws are replaced by log lines, so characters,
// monsters and items need no models.
#define LOGGED_STEP(name)  \
    void name() override { \
        Log(#name);        \
        CWorldMgr::name(); \
    }

// Every render step writes its name; the entities' own draws write what they were given.
class RenderRecordingWorld : public RecordingWorld {
public:
    // Set by the fixture before the first render. The item and character draws read the current
    // material and lighting from it, so it must not be null by then.
    RecordDevice* device = nullptr;
    // The entity draw distance each group left behind, by step.
    std::vector<std::pair<std::string, float>> drawDistances;

protected:
    // The name is written before the base call, so whatever a step causes inside itself appears
    // below its own name in the log.
    LOGGED_STEP(BeginRenderFrame)
    LOGGED_STEP(StoreViewMatrices)
    LOGGED_STEP(SetRenderProjection)
    LOGGED_STEP(BeginWaterPassClip)
    LOGGED_STEP(RenderDungeonGround)
    LOGGED_STEP(RenderFieldGround)
    LOGGED_STEP(SetWaterClipPlane)
    LOGGED_STEP(RenderDungeonPieces)
    LOGGED_STEP(SetOpaqueSceneStates)
    LOGGED_STEP(RenderDoorsAndLadders)
    LOGGED_STEP(RenderFirstAnimationGroup)
    LOGGED_STEP(RenderScreenOverlay)
    LOGGED_STEP(SetCreatureStates)
    LOGGED_STEP(SetCreatureColour)
    LOGGED_STEP(RenderMonsters)
    LOGGED_STEP(RenderNpcs)
    LOGGED_STEP(RenderWater)
    LOGGED_STEP(SetTransparentSceneStates)
    LOGGED_STEP(ResetAfterScenery)
    LOGGED_STEP(RenderClickMarker)
    LOGGED_STEP(RenderMeteors)
    LOGGED_STEP(RenderHitNumbers)
    LOGGED_STEP(RenderGridEffects)
    LOGGED_STEP(RenderWorldEffects)
    LOGGED_STEP(RenderKeyedEffects)
    LOGGED_STEP(RenderDuelEffects)
    LOGGED_STEP(RenderNpcEffects)
    LOGGED_STEP(RenderMonsterEffects)
    LOGGED_STEP(RenderCharacterEffects)
    LOGGED_STEP(RenderWeather)
    LOGGED_STEP(RenderGlow)
    LOGGED_STEP(RenderDistortion)
    LOGGED_STEP(RenderNameTags)
    LOGGED_STEP(RenderWorldObjectTooltip)
    LOGGED_STEP(RenderTacticsZones)

    void AdvanceAnimatedObjects() override {
        Log("AdvanceAnimatedObjects");
        // This line contains spaces, so the step filter drops it. It gives the time the animation
        // gets in this pass: 20 ms of frame time at a share of 0.5 gives 10.
        Log("animation ms " + Number(g_fFrameElapsedTime * 1000.0f * renderShare));
        CWorldMgr::AdvanceAnimatedObjects();
    }
    void RenderBuildings() override {
        Log("RenderBuildings");
        CWorldMgr::RenderBuildings();
        // Read after the base call, because the distance of interest is the one the group has left
        // in the global cull state.
        drawDistances.emplace_back("buildings", g_EntityCull.distance);
    }
    void RenderTrees() override {
        Log("RenderTrees");
        CWorldMgr::RenderTrees();
        drawDistances.emplace_back("trees", g_EntityCull.distance);
    }
    void RenderGrass() override {
        Log("RenderGrass");
        CWorldMgr::RenderGrass();
        drawDistances.emplace_back("grass", g_EntityCull.distance);
    }
    void RenderItems(float share) override {
        Log("RenderItems " + Number(share));
        CWorldMgr::RenderItems(share);
    }
    // The base is not called, so arrows leave just this line. The argument tells the two calls of
    // a frame apart: 1 among the creatures, 0 among the effects.
    void RenderArrows(int models) override { Log("RenderArrows " + std::to_string(models)); }
    void RenderCharacters(int mode, const Vec4& colour) override {
        // The mode is logged but the colour is not; the creature colour is checked through
        // creatureColour and the shader constants instead.
        Log("RenderCharacters " + std::to_string(mode));
        CWorldMgr::RenderCharacters(mode, colour);
    }
    void RenderCorpses(const Vec4& colour) override {
        Log("RenderCorpses");
        CWorldMgr::RenderCorpses(colour);
    }
    void RenderOwnCharacter(const Vec4& colour) override {
        Log("RenderOwnCharacter");
        CWorldMgr::RenderOwnCharacter(colour);
    }

    void DrawItem(CItem& item, float share) override {
        // The material is read at the moment of the draw, since the render puts it back
        // afterwards. Red and green are enough to tell a red highlight from a neutral colour.
        const Material m = device->GetMaterial();
        Log("draw item " + std::to_string(item.objectId) + " " + Number(share) + " diffuse " +
            Number(m.diffuse.r) + " " + Number(m.diffuse.g) + " ambient " + Number(m.ambient.r) +
            " " + Number(m.ambient.g));
    }
    void DrawCharacter(CCharacter& c, int mode) override {
        // Height and lighting are logged here because both hold for the draw alone: the render
        // lowers the character first and restores its position later.
        Log("draw character " + std::to_string(c.objectId) + " mode " + std::to_string(mode) +
            " y " + Number(c.position[1]) + " lighting " +
            std::to_string(device->GetRenderState(RenderState::Lighting)));
    }
    int DrawCharacterShadow(CCharacter& c) override {
        Log("projected shadow " + std::to_string(c.objectId));
        return 0;
    }
    void DrawCorpse(CCharacter& c) override { Log("draw corpse " + std::to_string(c.objectId)); }
    void DrawMonster(CMonster& m) override { Log("draw monster " + std::to_string(m.objectId)); }
    int DrawMonsterShadow(CMonster& m) override {
        Log("projected shadow monster " + std::to_string(m.objectId));
        return 0;
    }
    void DrawNpc(CNpc& n) override { Log("draw npc " + std::to_string(n.objectId)); }
    void DrawRoundShadowAt(const Vec3& point, float size) override {
        // Size comes first so that a test can match on a prefix such as "round shadow 0.3" and
        // ignore the height.
        Log("round shadow " + Number(size) + " at " + Number(point.y));
    }
    void DrawMarkerEffect(int slot) override { Log("marker " + std::to_string(slot)); }
    void DrawNpcEffects(CNpc& n) override { Log("npc effects " + std::to_string(n.objectId)); }
    void DrawMonsterEffects(CMonster& m) override {
        Log("monster effects " + std::to_string(m.objectId));
    }
    void DrawWeaponEffects(CItem& w, bool glows) override {
        Log("weapon effects " + std::to_string(w.objectId) + (glows ? " glows" : ""));
    }
    void DrawCharacterEffects(CCharacter& c) override {
        Log("character effects " + std::to_string(c.objectId));
    }
};

#undef LOGGED_STEP

bool MatricesNear(const plat::math::Matrix& a, const plat::math::Matrix& b) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The tolerance takes up rounding in the sines, cosines and the inverse; an exact
            // comparison could fail on the last digit.
            if (std::fabs(a.m[r][c] - b.m[r][c]) > 1e-4f) {
                return false;
            }
        }
    }
    return true;
}

// A scene entity that writes what it was drawn with.
class WatchedEntity : public SEntity {
public:
    // The device is taken as a reference to the pointer, so the entity follows a later change of
    // device. Device pointer, log and name are not copied and have to outlive the entity.
    WatchedEntity(RecordDevice*& device, std::vector<std::string>& log, const char* name)
        : device_(device), log_(log), name_(name) {}
    void Render() override {
        const Material m = device_->GetMaterial();
        // std::to_string writes six decimals, which is why the expected lines read "alpha
        // 0.500000".
        log_.push_back(std::string(name_) + " blend " +
                       std::to_string(device_->GetRenderState(RenderState::AlphaBlendEnable)) +
                       " alpha " + std::to_string(m.diffuse.a));
    }
    void Update(int32_t ms) override {
        log_.push_back(std::string(name_) + " update " + std::to_string(ms));
    }

private:
    RecordDevice*& device_;
    std::vector<std::string>& log_;
    const char* name_;
};

// Gives each test an empty recording world, a fixed camera and view range level 0. Tests add their
// own field or dungeon, and must detach objects they own themselves before they end, because
// TearDown clears the world after the test's locals are gone.
class WorldRenderTest : public WorldFrameTest {
protected:
    void SetUp() override {
        WorldFrameTest::SetUp();
        // The base setup has to run first: it provides the device that is handed on here.
        render_.device = device_;
        render_.realFrustum = true;
        ASSERT_TRUE(velmor::test::WorldBuilder(render_).ScreenQuad());
        // A camera at (512, 10, 400) looking along +z.
        g_Camera.SetProjection(0.785398163f, 1.0f, 0.1f, 1000.0f);
        g_Camera.m_vEye = {512.0f, 10.0f, 400.0f};
        g_Camera.m_vLookAt = {512.0f, 10.0f, 500.0f};
        g_Camera.m_vUp = {0.0f, 1.0f, 0.0f};
        // The view is applied after eye, target and up vector are all set, so that it is built
        // from the new values together.
        g_Camera.ApplyView();
        // Level 0 is what the expected distances rest on: a reach of 200 in a field, where level 2
        // gives 400.
        SetViewRange(0);
        // The cull state is global. A fade mode or distance left by another test would change
        // which entities are drawn and how transparent they are.
        ResetEntityCullState();
    }
    void TearDown() override {
        // The world is emptied while the base fixture is still up, in the reverse of the setup
        // order.
        render_.ClearWorld(true);
        ResetEntityCullState();
        WorldFrameTest::TearDown();
    }

    bool Field() {
        WorldBuilder build(render_);
        // The callback returns one value for every position, which makes the ground level, so
        // heights in the tests do not depend on where something stands.
        return build.Field(WorldBuilder::Steps([](int32_t, int32_t) { return uint16_t{10000}; }));
    }
    bool Dungeon() {
        WorldBuilder build(render_);
        return build.Dungeon(WorldBuilder::Bridge());
    }

    CCharacter* AddRenderPlayer(uint32_t id, Vec3 at, uint8_t country = 1) {
        auto c = std::make_unique<CCharacter>();
        c->objectId = id;
        c->kind = kCharacterKindPlayer;
        c->country = country;
        c->position[0] = at.x;
        c->position[1] = at.y;
        c->position[2] = at.z;
        // Ownership goes to the world; the returned pointer is for setting further fields and must
        // not be deleted by the test.
        CCharacter* kept = render_.AddCharacter(std::move(c));
        // Players start out visible, because one with 0 here is not drawn; tests of hidden players
        // set it back themselves.
        kept->visible = 1;
        return kept;
    }

    // The step names of the log (the lines without a space, and the frustum lines).
    Lines Steps() const {
        Lines out;
        for (const std::string& line : render_.log) {
            // rfind with position 0 is a prefix test. "RenderItems 1" and "frustum 60" stay, while
            // "draw item 31 ..." and "animation ms 10" are dropped.
            if (line.find(' ') == std::string::npos || line.rfind("frustum", 0) == 0 ||
                line.rfind("RenderArrows", 0) == 0 || line.rfind("RenderItems", 0) == 0 ||
                line.rfind("RenderCharacters", 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    // The colour of the full-screen overlay quad, or 0 with no such quad.
    std::vector<Color> OverlayColours(size_t mark) const {
        // Without an overlay quad the list is empty. A quad with a fully transparent colour still
        // counts, so "not drawn" and "drawn with colour 0" can be told apart.
        std::vector<Color> out;
        for (const RecordedDraw& d : device_->Draws(mark)) {
            // Both conditions are needed: the vertex format marks screen-space drawing in general,
            // and the four vertices single out the quad.
            if (d.fvf == kScreenQuadFvf && d.vertexCount == 4) {
                out.push_back(d.Diffuse(0));
            }
        }
        return out;
    }

    RenderRecordingWorld render_;
};

TEST_F(WorldRenderTest, AFieldIsDrawnInItsFixedOrderWithEachGroupsReach) {
    ASSERT_TRUE(Field());
    // The distortion strength is global, so it is raised for this one render and set back to 0
    // straight after it.
    g_ScreenDistortion.alpha = 0.005f;
    render_.Render();
    g_ScreenDistortion.alpha = 0.0f;
    // A frustum line below a step is the reach set within or after it: 200 for buildings and
    // trees, 80 for grass. The one for items stands above RenderItems because the reach is set
    // before that step is called.
    const Lines expected = {"BeginRenderFrame",
                            "StoreViewMatrices",
                            "SetRenderProjection",
                            "BeginWaterPassClip",
                            "RenderFieldGround",
                            "frustum 200",  // kind 0
                            "SetWaterClipPlane",
                            "RenderDungeonPieces",
                            "SetOpaqueSceneStates",
                            "AdvanceAnimatedObjects",
                            "RenderBuildings",
                            "frustum 200",  // kind 4
                            "RenderDoorsAndLadders",
                            "RenderTrees",
                            "frustum 200",
                            "RenderFirstAnimationGroup",
                            "RenderScreenOverlay",
                            "SetCreatureStates",
                            "frustum 60",  // kind 6: items
                            "RenderItems 1",
                            "SetCreatureColour",
                            "RenderArrows 1",
                            "RenderMonsters",
                            "RenderNpcs",
                            "RenderCharacters 1",
                            "RenderCorpses",
                            "RenderOwnCharacter",
                            "RenderWater",
                            "SetTransparentSceneStates",
                            "RenderGrass",
                            "frustum 80",  // kind 5
                            "ResetAfterScenery",
                            "frustum 60",  // kind 8
                            "RenderClickMarker",
                            "RenderArrows 0",
                            "RenderMeteors",
                            "RenderHitNumbers",
                            "RenderGridEffects",
                            "RenderWorldEffects",
                            "RenderKeyedEffects",
                            "RenderDuelEffects",
                            "frustum 60",
                            "RenderNpcEffects",
                            "RenderMonsterEffects",
                            "RenderCharacterEffects",
                            "RenderWeather",
                            "RenderGlow",
                            "RenderDistortion",
                            "RenderNameTags",
                            "RenderWorldObjectTooltip",
                            "RenderTacticsZones"};
    // The whole list is compared, so a step added, removed or moved in the render has to be
    // reflected here.
    EXPECT_EQ(Steps(), expected);
    // The entity draw distance follows each group but never drops below 100.
    EXPECT_EQ(render_.drawDistances,
              (std::vector<std::pair<std::string, float>>{
                  {"buildings", 200.0f}, {"trees", 200.0f}, {"grass", 100.0f}}));
}

TEST_F(WorldRenderTest, TheBillboardMatricesFollowTheCamerasYaw) {
    ASSERT_TRUE(Field());
    CRenderDevice& rd = CRenderDevice::Get();
    // The device starts with a view along (1, 0, 2), a yaw of about 0.46. None of the cases has
    // that yaw, so a matrix left over from here would fail.
    rd.SetView({5.0f, 2.0f, 5.0f}, {6.0f, 2.0f, 7.0f}, {0.0f, 1.0f, 0.0f});
    // Worked through: (1, 1) gives pi/2 - pi/4 = pi/4; (-1, 1) gives pi/4 - pi/2 = -pi/4; (-1, -1)
    // gives -pi/4 - pi/2 = -3pi/4.
    const struct {
        Vec3 lookAt;
        float yaw;
    } cases[] = {
        {{1.0f, 0.0f, 1.0f}, 0.785398163f},    // dx >= 0: pi/2 - atan(dz / dx)
        {{-1.0f, 0.0f, 1.0f}, -0.785398163f},  // dx < 0: -atan(dz / dx) - pi/2
        {{-1.0f, 0.0f, -1.0f}, -2.35619449f},
    };
    for (const auto& c : cases) {
        // With the eye at the origin, the look-at point is the view direction itself.
        render_.camera.m_vTargetEye = {0.0f, 0.0f, 0.0f};
        render_.camera.m_vTargetLookAt = c.lookAt;
        render_.Render();
        EXPECT_TRUE(MatricesNear(rd.m_matBillboardUpright, plat::math::MatrixRotationY(c.yaw)))
            << c.lookAt.x << " " << c.lookAt.z;
    }
    // The flat billboard lies down by a quarter turn about x and does not take part in the yaw.
    EXPECT_TRUE(MatricesNear(rd.m_matBillboardFlat, plat::math::MatrixRotationX(1.5707963f)));
    // The stored inverse times the view must give the identity, which shows that both were updated
    // from the same camera.
    EXPECT_TRUE(MatricesNear(plat::math::MatrixMultiply(rd.m_matInvView, rd.m_matView),
                             plat::math::Matrix{}));
}

TEST_F(WorldRenderTest, ADungeonDrawsItsMeshAndPiecesAndNoOverlayWithoutASky) {
    ASSERT_TRUE(Dungeon());
    g_WorldViewLimit.m_bViewLimit = 1;  // a dungeon without a sky of its own
    // The mark is taken after the dungeon is built, so the draws examined below come from this
    // render alone.
    const size_t mark = device_->Mark();
    render_.Render();
    const Lines steps = Steps();
    // The first eleven lines reach as far as AdvanceAnimatedObjects. They hold what differs from a
    // field: the dungeon ground, a reach of 100 instead of 200, and a second frustum line from the
    // dungeon pieces.
    const Lines head(steps.begin(), steps.begin() + 11);
    EXPECT_EQ(head, (Lines{"BeginRenderFrame", "StoreViewMatrices", "SetRenderProjection",
                           "BeginWaterPassClip", "RenderDungeonGround", "frustum 100",
                           "SetWaterClipPlane", "RenderDungeonPieces", "frustum 100",
                           "SetOpaqueSceneStates", "AdvanceAnimatedObjects"}));
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "RenderFieldGround"), 0);
    EXPECT_TRUE(OverlayColours(mark).empty());
}

TEST_F(WorldRenderTest, WithEffectsOffOnlyTheKeyedEffectsAreDrawn) {
    ASSERT_TRUE(Field());
    g_Settings.ADVANCED.EFFECTS = 0;
    // Full strength makes sure that a missing distortion step is due to the effects setting and
    // not to a weak distortion.
    g_ScreenDistortion.alpha = 1.0f;
    render_.Render();
    g_ScreenDistortion.alpha = 0.0f;
    const Lines steps = Steps();
    // "RenderArrows 0" is the call from the effects part. The arrow call among the creatures is a
    // separate line and is not listed here.
    for (const char* absent :
         {"RenderArrows 0", "RenderMeteors", "RenderGridEffects", "RenderWorldEffects",
          "RenderDuelEffects", "RenderNpcEffects", "RenderMonsterEffects", "RenderCharacterEffects",
          "RenderWeather", "RenderDistortion"}) {
        EXPECT_EQ(std::count(steps.begin(), steps.end(), absent), 0) << absent;
    }
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "RenderKeyedEffects"), 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "RenderHitNumbers"), 1)
        << "numbers hide only with HIDE_DAMAGE";
    // The log keeps growing across renders, so it is emptied to judge the second one on its own.
    render_.log.clear();
    g_Settings.USER.HIDE_DAMAGE = 1;
    render_.Render();
    EXPECT_EQ(render_.Lines({"RenderHitNumbers"}), Lines{});
}

TEST_F(WorldRenderTest, TheProjectionReachesTheLevelsFarDistanceAlsoInADungeon) {
    // The login scene has its own angle and a far plane of 10000. In the game the angle is 45
    // degrees and the level sets the far plane: 200 at level 0, 400 at level 2, with or without
    // the view limit.
    const struct {
        uint8_t scene;
        int32_t level;
        uint8_t viewLimit;
        float fov;
        float far;
    } cases[] = {
        {kSceneLogin, 0, 0, 1.1854f, 10000.0f},
        {kSceneInGame, 0, 0, 0.785398163f, 200.0f},
        {kSceneInGame, 0, 1, 0.785398163f, 200.0f},
        {kSceneInGame, 2, 1, 0.785398163f, 400.0f},
    };
    ASSERT_TRUE(Field());
    for (const auto& c : cases) {
        g_SceneState = c.scene;
        SetViewRange(c.level);
        g_WorldViewLimit.m_bViewLimit = c.viewLimit;
        render_.Render();
        // The comparison below has no tolerance of its own as MatricesNear has, so the expected
        // matrix is made from the same aspect and near plane settings.
        const plat::math::Matrix expected = plat::math::MatrixPerspectiveFovLH(
            c.fov, g_Settings.m_fAspect, g_Settings.m_fNearPlane, c.far);
        EXPECT_EQ(device_->GetTransform(TransformType::Projection), expected)
            << int(c.scene) << " " << c.level << " " << int(c.viewLimit);
    }
}

TEST_F(WorldRenderTest, TheLoginSceneReachesTenThousandInEveryGroup) {
    ASSERT_TRUE(Field());
    g_SceneState = kSceneLogin;
    render_.Render();
    for (const std::string& line : render_.Lines({"frustum"})) {
        EXPECT_EQ(line, "frustum 10000");
    }
    // An empty list would pass the loop above without checking anything.
    EXPECT_FALSE(render_.Lines({"frustum"}).empty());
}

TEST_F(WorldRenderTest, TheOverlayTintsUnderWaterAndDarkensByTheLight) {
    // The dark colours fit an alpha of 0.7 * (1 - light): light 1 gives 0, light 0.5 gives 0.35 or
    // 0x59, and light -1 gives 1.4, held at 1 or 0xFF. An eye at exactly 0 already counts as under
    // water.
    const struct {
        bool dungeon;
        float eyeHeight;
        float light;
        Color colour;
    } cases[] = {
        {false, -1.0f, 1.0f, 0xC805020Fu}, {false, 0.0f, 1.0f, 0xC805020Fu},
        {false, 5.0f, 1.0f, 0x00000000u},  {false, 5.0f, 0.5f, 0x59000000u},  // 0.35 x 255
        {false, 5.0f, -1.0f, 0xFF000000u},                                    // clamped
        {true, -1.0f, 0.5f, 0x59000000u},  // a dungeon with a sky is never under water
    };
    for (const auto& c : cases) {
        // Field and dungeon cases follow each other on the same world object, so the previous one
        // is cleared before the next is built.
        render_.ClearWorld(true);
        ASSERT_TRUE(c.dungeon ? Dungeon() : Field());
        render_.dungeonSky = c.dungeon ? 1 : 0;
        render_.sky->m_fBrightness = c.light;
        // Moving the eye's height is enough here; the overlay goes by the eye position, not by
        // what is in view.
        g_Camera.m_vEye.y = c.eyeHeight;
        const size_t mark = device_->Mark();
        render_.Render();
        // The list must hold exactly one colour, so the quad is expected once per render even when
        // its alpha is 0.
        EXPECT_EQ(OverlayColours(mark), std::vector<Color>{c.colour})
            << c.dungeon << " " << c.eyeHeight << " " << c.light;
    }
}

// After a change of resolution the overlay covers the new screen, not the one the world was set
// up on.
TEST_F(WorldRenderTest, TheOverlayFollowsAChangeOfScreenSize) {
    ASSERT_TRUE(Field());
    g_Camera.m_vEye.y = -1.0f;
    // The screen size is global and is put back at the end, so that later tests see the size they
    // started with.
    const int width = g_nScreenWidth, height = g_nScreenHeight;
    // The second size is smaller than the first, so the quad has to shrink as well as grow within
    // the same world.
    for (const auto& [w, h] : {std::pair{1600, 900}, std::pair{800, 600}}) {
        g_nScreenWidth = w;
        g_nScreenHeight = h;
        const size_t mark = device_->Mark();
        render_.Render();
        const std::vector<RecordedDraw> draws = device_->Draws(mark);
        const RecordedDraw* quad = nullptr;
        for (const RecordedDraw& d : draws) {
            if (d.fvf == kScreenQuadFvf && d.vertexCount == 4) {
                // This points into the local list of draws, which therefore has to stay alive
                // through the checks below.
                quad = &d;
            }
        }
        ASSERT_NE(quad, nullptr) << w;
        // The quad is shifted by half a pixel but keeps its full size: at 1600 wide it runs from
        // -0.5 to 1599.5. The vertices go bottom left, top left, bottom right, top right.
        EXPECT_EQ(quad->Position(1).x, -0.5f) << "top left";
        EXPECT_EQ(quad->Position(1).y, -0.5f);
        EXPECT_EQ(quad->Position(2).x, static_cast<float>(w) - 0.5f) << "bottom right";
        EXPECT_EQ(quad->Position(2).y, static_cast<float>(h) - 0.5f);
        EXPECT_EQ(quad->Position(3).x, static_cast<float>(w) - 0.5f);
        EXPECT_EQ(quad->Position(0).y, static_cast<float>(h) - 0.5f);
        // The world's quad also records the size it was last made for, and that has to follow the
        // screen.
        EXPECT_EQ(render_.screenQuad.screenWidth, w);
        EXPECT_EQ(render_.screenQuad.screenHeight, h);
    }
    g_nScreenWidth = width;
    g_nScreenHeight = height;
}

TEST_F(WorldRenderTest, CreaturesGetTheCharacterShaderConstantsAndTheUnderWaterColour) {
    ASSERT_TRUE(Field());
    size_t mark = device_->Mark();
    render_.Render();
    Lines constants = device_->Lines(EventKind::Shader, mark);
    // The lambda refers to the list rather than copying it, so it also searches the lines assigned
    // after the second render.
    const auto has = [&constants](const std::string& line) {
        return std::find(constants.begin(), constants.end(), line) != constants.end();
    };
    EXPECT_TRUE(has("vsconst c0 (1,0,0,765.01)"));
    EXPECT_TRUE(has("vsconst c9 (1,1,1,20)"));
    EXPECT_EQ(render_.creatureColour.w, 1.0f);

    g_Camera.m_vEye.y = -0.5f;
    // A new mark leaves out the constants of the first render, which would otherwise be searched
    // along with these.
    mark = device_->Mark();
    render_.Render();
    constants = device_->Lines(EventKind::Shader, mark);
    // The under-water colour is (97, 130, 137) divided by 255, with full alpha: 97 / 255 =
    // 0.380392.
    EXPECT_TRUE(has("vsconst c8 (0.380392,0.509804,0.537255,1)"));
}

TEST_F(WorldRenderTest, BuildingsBlendOnlyBelowFullAlphaAndTreesLikewise) {
    ASSERT_TRUE(Field());
    // Tree 0 is drawn by the building step and tree 2 by the tree step, which also fixes the order
    // of the expected lines.
    render_.quadTrees[0].Configure(WorldBuilder::kFieldSize);
    render_.quadTrees[2].Configure(WorldBuilder::kFieldSize);
    std::vector<std::string> log;
    const struct {
        const char* name;
        int tree;
        float fade;
    } placed[] = {{"half", 0, 0.5f}, {"whole", 0, 1.0f}, {"tree", 2, 0.5f}, {"solid", 2, 1.0f}};
    std::vector<std::unique_ptr<WatchedEntity>> entities;
    // The entities stand at z 420, 430, 440 and 450: ahead of the camera at 400 and well within
    // the reach of 200.
    float z = 420.0f;
    for (const auto& p : placed) {
        auto e = std::make_unique<WatchedEntity>(render_.device, log, p.name);
        e->position = {512.0f, 10.0f, z};
        e->sphereCentre = e->position;
        e->sphereRadius = 1.0f;
        for (Vec3& corner : e->corners) {
            corner = e->position;
        }
        e->fade = p.fade;
        // The quadtree gets a plain pointer while the vector below keeps ownership.
        render_.quadTrees[p.tree].Insert(e.get());
        entities.push_back(std::move(e));
        z += 10.0f;
    }
    // Fades hold still in a frame without time: the entities keep the alphas they were given.
    g_EntityCull.fadeMode = 1;
    // No elapsed time means a fade step of 0, so 0.5 stays 0.5 and can be compared as text.
    g_fFrameElapsedTime = 0.0f;
    render_.Render();
    // Blending is off at exactly 1 and on below it, in both groups. The alpha reaches the entity
    // through the material's diffuse colour.
    EXPECT_EQ(log, (Lines{"half blend 1 alpha 0.500000", "whole blend 0 alpha 1.000000",
                          "tree blend 1 alpha 0.500000", "solid blend 0 alpha 1.000000"}));
    for (auto& e : entities) {
        (void)e;
    }
    // The trees must let go of the entities before the vector destroys them; TearDown comes too
    // late for that.
    render_.quadTrees[0].Clear();
    render_.quadTrees[2].Clear();
}

// A building that comes into view fades in over half a second of frames, as seen from the
// camera's eye: the world render sets the fade step and the eye every frame. One beyond the
// cull distance from the eye fades out again.
TEST_F(WorldRenderTest, ScenerySeenFromTheEyeFadesInOverHalfASecond) {
    ASSERT_TRUE(Field());
    render_.quadTrees[0].Configure(WorldBuilder::kFieldSize);
    std::vector<std::string> log;
    WatchedEntity hut(render_.device, log, "hut");
    hut.position = {512.0f, 10.0f, 420.0f};
    hut.sphereCentre = hut.position;
    hut.sphereRadius = 1.0f;
    for (Vec3& corner : hut.corners) {
        corner = hut.position;
    }
    render_.quadTrees[0].Insert(&hut);
    g_EntityCull.fadeMode = 1;
    // A frame of 0.1 s in a fade of 0.5 s gives a step of 0.2, so full alpha is reached in the
    // fifth frame.
    g_fFrameElapsedTime = 0.1f;
    // The sixth frame shows that the alpha stays at 1 and blending stays off once the fade is
    // over.
    for (int frame = 0; frame < 6; ++frame) {
        render_.Render();
    }
    // The test never sets the step or the eye itself, so these values must have come from the
    // render.
    EXPECT_EQ(g_EntityCull.fadeStep, 0.2f);
    EXPECT_EQ(g_EntityCull.eye, g_Camera.m_vEye);
    EXPECT_EQ(log, (Lines{"hut blend 1 alpha 0.200000", "hut blend 1 alpha 0.400000",
                          "hut blend 1 alpha 0.600000", "hut blend 1 alpha 0.800000",
                          "hut blend 0 alpha 1.000000", "hut blend 0 alpha 1.000000"}))
        << "alpha of each frame";
    // The hut is a local variable, so its pointer has to leave the tree before the test returns.
    render_.quadTrees[0].Clear();
}

TEST_F(WorldRenderTest, AnExpiredItemLosesItsOwnerAndMarkersAndAHoveredOneIsRed) {
    ASSERT_TRUE(Field());
    clock_.SetMilliseconds(5000);
    auto expired = std::make_unique<CItem>();
    expired->objectId = 31;
    expired->ownerId = 7;
    // One millisecond before the clock's 5000, so this item has run out; the next one, at exactly
    // 5000, has not.
    expired->expireTime = 4999;
    expired->position = {512.0f, 10.0f, 420.0f};
    auto hovered = std::make_unique<CItem>();
    hovered->objectId = 32;
    hovered->ownerId = 7;
    hovered->expireTime = 5000;  // not before now: kept
    hovered->hovered = 1;
    hovered->position = {512.0f, 10.0f, 430.0f};
    auto behind = std::make_unique<CItem>();
    behind->objectId = 33;
    // The camera stands at z 400 and looks towards larger z, so 300 is behind it.
    behind->position = {512.0f, 10.0f, 300.0f};
    // The world's table receives the released raw pointers, and the test no longer deletes the
    // items.
    render_.items.Set(31, expired.release());
    render_.items.Set(32, hovered.release());
    render_.items.Set(33, behind.release());
    // Both items get an effect under their own id, to show that the clean-up removes the expired
    // item's entry and leaves the other.
    render_.keyedEffects.Set(31, new CParticleSystem);
    render_.keyedEffects.Set(32, new CParticleSystem);
    render_.epicFocus.Set(31, new CWorldMgr::_EpicFocusInfo);
    // The highlight changes the device's material, so the state from before is kept to check that
    // it returns.
    const Material before = device_->GetMaterial();

    render_.Render();

    const CItem* e = render_.FindItem(31);
    // An expired item stays in the world and is still drawn. It loses its owner, and its time goes
    // to 0.
    EXPECT_EQ(e->ownerId, 0u);
    EXPECT_EQ(e->expireTime, 0u);
    EXPECT_EQ(render_.keyedEffects.Find(31), nullptr);
    EXPECT_EQ(render_.epicFocus.Find(31), nullptr);
    EXPECT_NE(render_.keyedEffects.Find(32), nullptr);
    EXPECT_EQ(render_.FindItem(32)->ownerId, 7u);
    const Lines draws = render_.Lines({"draw item"});
    ASSERT_EQ(draws.size(), 2u) << "the one behind the camera is not drawn";
    // The first twelve characters cover just "draw item 31"; the material of an item without the
    // highlight is not fixed by this test.
    EXPECT_EQ(draws[0].substr(0, 12), "draw item 31");
    EXPECT_EQ(draws[1], "draw item 32 1 diffuse 1 0 ambient 1 0");
    EXPECT_EQ(device_->GetMaterial().diffuse, before.diffuse) << "restored after the red";
}

TEST_F(WorldRenderTest, OtherCharactersDrawLoweredAndStealthOfAnotherCountryIsSkipped) {
    ASSERT_TRUE(Field());
    // The own character is in country 1, and that decides who sees whom: stealth hides player 3 of
    // country 2 but not player 2 of country 1.
    CCharacter* own = AddRenderPlayer(1, {512.0f, 10.0f, 405.0f}, 1);
    render_.myCharacter = own;
    CCharacter* friendHidden = AddRenderPlayer(2, {512.0f, 10.0f, 420.0f}, 1);
    friendHidden->stealth = 1;
    CCharacter* enemyHidden = AddRenderPlayer(3, {512.0f, 10.0f, 421.0f}, 2);
    enemyHidden->stealth = 1;
    CCharacter* invisible = AddRenderPlayer(4, {512.0f, 10.0f, 422.0f}, 1);
    // Here the invisible flag hides a player even though the country is the same.
    invisible->stealth = 2;
    invisible->invisible = 1;
    CCharacter* bright = AddRenderPlayer(5, {512.0f, 10.0f, 423.0f}, 2);
    bright->fullBright = 1;
    CCharacter* outOfView = AddRenderPlayer(6, {512.0f, 10.0f, 424.0f}, 2);
    outOfView->visible = 0;
    render_.Render();
    // Characters are drawn 0.9 lower, hence 9.1 for a height of 10. Full brightness turns lighting
    // off for player 5, and the own character comes last because it has its own step after the
    // others.
    EXPECT_EQ(render_.Lines({"draw character"}),
              (Lines{"draw character 2 mode 1 y 9.1 lighting 1",
                     "draw character 5 mode 1 y 9.1 lighting 0",
                     "draw character 1 mode 1 y 9.1 lighting 1"}));
    EXPECT_EQ(bright->position[1], 10.0f) << "put back after drawing";
}

TEST_F(WorldRenderTest, RoundShadowsBeyondTheShadowDistanceOrInADungeon) {
    g_Settings.VIDEO.SHADOW = 1;
    g_Settings.m_ViewDistance[kViewKindShadow] = 10.0f;
    // The shadow distance is 10. A player 20 away gets a round shadow, 0.5 with wings and 0.3
    // without; at 5 away it is a projected one, except in a dungeon, where it is round again.
    const struct {
        bool dungeon;
        float distance;
        bool wings;
        const char* shadow;
    } cases[] = {
        {false, 20.0f, true, "round shadow 0.5"},
        {false, 20.0f, false, "round shadow 0.3"},
        {false, 5.0f, false, "projected shadow 2"},
        {true, 5.0f, false, "round shadow 0.3"},
    };
    for (const auto& c : cases) {
        render_.ClearWorld(true);
        ASSERT_TRUE(c.dungeon ? Dungeon() : Field());
        // Cleared after the world is built, so that the log holds this case's render alone.
        render_.log.clear();
        CCharacter* own = AddRenderPlayer(1, {512.0f, 10.0f, 405.0f});
        render_.myCharacter = own;
        own->stealth = 1;  // no shadow of its own in this test
        // The distance is counted from the own player at z 405, so a case of 20 puts the other one
        // at 425.
        CCharacter* other = AddRenderPlayer(2, {512.0f, 10.0f, 405.0f + c.distance});
        CMonster wings;
        other->wings = c.wings ? &wings : nullptr;
        render_.Render();
        // The wings object ends with this pass of the loop while the character stays in the world,
        // so the pointer has to be taken off first.
        other->wings = nullptr;
        const Lines shadows = render_.Lines({"round shadow", "projected shadow"});
        ASSERT_EQ(shadows.size(), 1u) << c.dungeon << " " << c.distance;
        // Only the length of the expected text is compared, since a round shadow line goes on with
        // its height.
        EXPECT_EQ(shadows[0].substr(0, std::string(c.shadow).size()), c.shadow)
            << c.dungeon << " " << c.distance << " " << c.wings;
    }
}

TEST_F(WorldRenderTest, AFullBrightOwnPlayerInAFieldGetsAPoolOfLightInsteadOfAShadow) {
    ASSERT_TRUE(Field());
    g_Settings.VIDEO.SHADOW = 0;  // the pool comes whatever the setting
    CCharacter* own = AddRenderPlayer(1, {512.0f, 10.0f, 405.0f});
    render_.myCharacter = own;
    own->fullBright = 1;
    const size_t mark = device_->Mark();
    render_.Render();
    EXPECT_EQ(render_.Lines({"round shadow", "projected shadow"}), Lines{});
    const Lines states = device_->Lines(EventKind::RenderState, mark);
    // A destination blend of One adds to what is already there, which brightens the ground where a
    // shadow would darken it.
    EXPECT_NE(std::find(states.begin(), states.end(), "rs DestBlend=One"), states.end());
    // The pool is aimed at the lowered height used for drawing, 10 - 0.9 = 9.1, not at the
    // character's own position.
    EXPECT_EQ(CRenderDevice::Get().m_vShadowTarget, (Vec3{512.0f, 9.1f, 405.0f}));
}

TEST_F(WorldRenderTest, TheClickMarkerLaysThreeSlotsOnTheGroundAndDrawsTheOthers) {
    ASSERT_TRUE(Field());
    // The slots laid on the ground need the shadow's render target, so it is created before the
    // render and released at the end.
    ASSERT_EQ(g_ProjectionShadow.CreateTarget(), 1);
    CCharacter* own = AddRenderPlayer(1, {512.0f, 10.0f, 405.0f});
    render_.myCharacter = own;
    // Each slot needs an effect of its own; the eight marker lines expected below show that there
    // are slots 0 to 7.
    for (CParticleSystem*& slot : render_.markerEffects) {
        slot = new CParticleSystem;
    }
    render_.markerShown = 1;
    render_.Render();
    // Slots 2, 4 and 7 are the ones laid on the ground and come first; the rest follow in rising
    // order.
    EXPECT_EQ(render_.Lines({"marker"}), (Lines{"marker 2", "marker 4", "marker 7", "marker 0",
                                                "marker 1", "marker 3", "marker 5", "marker 6"}));
    render_.log.clear();
    // The effects remain in their slots, so this shows that the flag alone keeps the marker from
    // being drawn.
    render_.markerShown = 0;
    render_.Render();
    EXPECT_EQ(render_.Lines({"marker"}), Lines{});
    g_ProjectionShadow.ReleaseTarget();
}

TEST_F(WorldRenderTest, WithReflectiveWaterAFieldIsDrawnTwiceAtHalfTheTimeEach) {
    ASSERT_TRUE(Field());
    // The setting has to be on before the water renderer is made again, as the renderer is
    // expected to be ready right after.
    g_Settings.VIDEO.WATER = 1;
    GameRenderClient().RecreateWaterRenderer();
    CWaterRenderer* water = GameRenderClient().WaterRenderer();
    ASSERT_NE(water, nullptr);
    ASSERT_TRUE(water->IsReady());
    // The water's pass calls back into the same world, so one Render contains another, and both
    // write to the same log.
    GetSceneEngineHooks().water.renderWorld = [this] { render_.Render(); };
    render_.Render();
    // The callback holds a pointer to this test and must not stay in the global hooks after it.
    GetSceneEngineHooks().water.renderWorld = nullptr;
    GameRenderClient().ReleaseWater();

    EXPECT_EQ(render_.Lines({"BeginRenderFrame"}).size(), 2u) << "once more in the water's pass";
    // Both passes move things by half a share, so that together they advance by one frame and not
    // by two.
    EXPECT_EQ(render_.Lines({"RenderItems"}), (Lines{"RenderItems 0.5", "RenderItems 0.5"}));
    // 20 ms of frame time: 10 in each render, one frame's worth in all.
    EXPECT_EQ(render_.Lines({"animation ms"}), (Lines{"animation ms 10", "animation ms 10"}));
    // The pass draws no numbers and no weather: only the screen's render does.
    EXPECT_EQ(render_.Lines({"RenderHitNumbers"}).size(), 1u);
    EXPECT_EQ(render_.Lines({"RenderWeather"}).size(), 1u);
    // The water's pass runs inside the screen's, at the water step.
    const Lines steps = Steps();
    // The search starts after the first line, which is the outer render's own BeginRenderFrame,
    // and so finds the nested one.
    const auto second = std::find(steps.begin() + 1, steps.end(), "BeginRenderFrame");
    ASSERT_NE(second, steps.end());
    // The step writes its name before it calls the base, so the nested frame begins directly below
    // RenderWater.
    EXPECT_EQ(*(second - 1), "RenderWater");
}

TEST_F(WorldRenderTest, WithoutTheWaterSwitchOrOutsideTheGameTheWorldIsDrawnOnceAtFullTime) {
    ASSERT_TRUE(Field());
    for (const auto& [water, scene] : {std::pair{0, kSceneInGame}, std::pair{1, kSceneLogin}}) {
        render_.log.clear();
        // The renderer is made with the switch on in both cases and the case's own value is set
        // afterwards. What keeps the second pass away is then the switch or the scene, not a
        // renderer that was never made.
        g_Settings.VIDEO.WATER = 1;
        GameRenderClient().RecreateWaterRenderer();
        g_Settings.VIDEO.WATER = water;
        g_SceneState = scene;
        // The callback is in place here too, so an unwanted water pass would show up as a further
        // RenderItems line.
        GetSceneEngineHooks().water.renderWorld = [this] { render_.Render(); };
        render_.Render();
        GetSceneEngineHooks().water.renderWorld = nullptr;
        GameRenderClient().ReleaseWater();
        EXPECT_EQ(render_.Lines({"RenderItems"}), Lines{"RenderItems 1"}) << water;
    }
}

TEST_F(WorldRenderTest, TheWorldObjectUnderTheMouseShowsItsNameAtTheMouse) {
    ASSERT_TRUE(Field());
    WorldObjectSpec spec;
    // The box runs from (520, 0, 440) to (530, 20, 450).
    spec.named = {{{520, 0, 440, 530, 20, 450}, 0, "Old Well", "", 0, 0}};
    // The object takes the normal way in: it is written out as bytes and loaded back, and the
    // bytes have to stay alive while the reader works on them.
    const std::vector<uint8_t> bytes = WriteWorldObjects(spec);
    qzByteReader source(bytes);
    ASSERT_TRUE(LoadWorldObjects(source));
    render_.pickOrigin = {512.0f, 10.0f, 400.0f};
    // From (512, 10, 400) this direction leads to (525, 10, 445), the middle of the box. The ray
    // enters the box at z 440, about 41.6 from its origin.
    render_.pickDirection = plat::math::Normalize(Vec3{13.0f, 0.0f, 45.0f});
    g_Cursor.m_nX = 300;
    g_Cursor.m_nY = 200;
    // A pick distance of 20 ends before the box at about 41.6, so a nearer hit wins and no name is
    // shown. With the interface hidden there is no name either.
    const struct {
        float pickDistance;
        int32_t interfaceShown;
        bool shown;
    } cases[] = {{999999.0f, 1, true}, {999999.0f, 0, false}, {20.0f, 1, false}};
    for (const auto& c : cases) {
        render_.pickDistance = c.pickDistance;
        g_Settings.m_bInterfaceVisible = c.interfaceShown;
        const size_t mark = device_->Mark();
        render_.Render();
        bool drawn = false;
        for (const std::string& line : device_->Lines(EventKind::Text, mark)) {
            if (line.find("\"Old Well\"") != std::string::npos) {
                drawn = true;
                // The text stands 5 to the right of the mouse and 11 above it: 300 + 5 and 200 -
                // 11.
                EXPECT_NE(line.find("(305,189,"), std::string::npos) << line;
                EXPECT_NE(line.find("FFFFFFFF"), std::string::npos) << line;
            }
        }
        EXPECT_EQ(drawn, c.shown) << c.pickDistance << " " << c.interfaceShown;
    }
    // The loaded objects are global, so they are removed to keep them out of other tests.
    ResetWorldObjects();
}

TEST_F(WorldRenderTest, EntitiesInViewDrawTheirEffectsAndWeaponsOnlyInHand) {
    ASSERT_TRUE(Field());
    // Ids 51 and 61 are in view, 52 and 62 are not, so one npc and one monster are expected to
    // draw effects.
    for (uint32_t id : {51u, 52u}) {
        auto npc = std::make_unique<CNpc>();
        npc->objectId = id;
        render_.AddNpc(std::move(npc))->inView = id == 51 ? 1 : 0;
        auto monster = std::make_unique<CMonster>();
        monster->objectId = id + 10;
        render_.AddMonster(std::move(monster))->inView = id == 51 ? 1 : 0;
    }
    CItem sword, shield;
    sword.objectId = 1;
    shield.objectId = 2;
    CMonster mount, shape;
    mount.objectId = 70;
    shape.objectId = 71;
    // All seven characters share the same sword and shield, so the number of weapon lines tells
    // how many of them had their weapons in hand.
    const auto character = [&](uint32_t id, const std::function<void(CCharacter&)>& set) {
        CCharacter* c = AddRenderPlayer(id, {512.0f, 10.0f, 420.0f});
        c->weapons[0] = &sword;
        c->weapons[1] = &shield;
        set(*c);
    };
    character(81, [](CCharacter&) {});
    // Characters 82 to 85 each change one thing that takes the weapons out of hand: water, motion
    // 116, a mount, another shape. They still draw their own effects, while 86 and 87 draw
    // nothing.
    character(82, [](CCharacter& c) { c.inWater = 1; });
    character(83, [](CCharacter& c) { c.motion = 116; });
    character(84, [&](CCharacter& c) { c.rideModel = &mount; });
    character(85, [&](CCharacter& c) { c.shapeModel = &shape; });
    character(86, [](CCharacter& c) { c.stealth = 1; });
    character(87, [](CCharacter& c) { c.visible = 0; });
    g_Settings.VIDEO.WEAPONEFF = 0;

    render_.Render();

    // The effects of a mount or shape follow their character's own line, and they go through the
    // monster draw: 70 after 84, 71 after 85.
    EXPECT_EQ(
        render_.Lines({"npc effects", "monster effects", "weapon effects", "character effects"}),
        (Lines{"npc effects 51", "monster effects 61", "weapon effects 1", "weapon effects 2",
               "character effects 81", "character effects 82", "character effects 83",
               "character effects 84", "monster effects 70", "character effects 85",
               "monster effects 71"}));
    render_.log.clear();
    // The setting changes whether the weapons glow, not whether their effects are drawn.
    g_Settings.VIDEO.WEAPONEFF = 1;
    render_.Render();
    EXPECT_EQ(render_.Lines({"weapon effects"}),
              (Lines{"weapon effects 1 glows", "weapon effects 2 glows"}));
    // Weapons, mount and shape are locals of this test, but the characters live on until TearDown
    // clears the world, so the pointers are taken out first.
    for (auto& [id, c] : render_.characters.Items()) {
        c->weapons[0] = c->weapons[1] = nullptr;
        c->rideModel = c->shapeModel = nullptr;
    }
}

}  // namespace
}  // namespace world_test
