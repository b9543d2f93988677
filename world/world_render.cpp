// CWorldMgr::Render: one image of the world in a fixed order. The ground (terrain or dungeon),
// the scene entities group by group, each culled against a frustum of its own reach, the screen
// overlay, the creatures with their shadows, the water and grass, the marker, effects and
// weather, the post effects, and last what lies in screen space.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "app/program/program_state.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/glow_effect.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "app/settings/view_range.h"
#include "effect/hit_render.h"
#include "effect/shadow.h"
#include "platform/core/clock.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/entity/draw_list.h"
#include "scene/entity/entity.h"
#include "scene/entity/static_model.h"
#include "scene/entity/vertex_ani.h"
#include "scene/render/camera.h"
#include "scene/render/render_context.h"
#include "scene/terrain/water_renderer.h"
#include "scene/world/world_areas.h"
#include "world/game_render_client.h"
#include "world/world_frame.h"
#include "world/world_mgr.h"
#include "world/world_window_hooks.h"

using namespace plat::gfx;
using plat::math::Matrix;
using plat::math::Vec3;
using plat::math::Vec4;

namespace {

constexpr float kLoginFarDistance = 10000.0f;
constexpr float kLoginFieldOfView = 1.1854f;
// A floor for the entity cull distance, applied in SetEntityDrawDistance: a group distance of 60
// gives 100 there, while the frustum of the same group is still built with 60.
constexpr float kLeastEntityDrawDistance = 100.0f;
constexpr float kHalfPi = 1.5707963267948966f;
// The top byte is the alpha: 0xC8 is 200 of 255, so the overlay quad covers about 78% of what lies
// behind it with a nearly black blue.
constexpr Color kUnderWaterTint = 0xC805020F;
constexpr Color kDimAmbient = 0xFF808080;
constexpr Color kLoginAmbient = 0xFFC6C6C6;
// Used with a greater-or-equal alpha test: pixels with an alpha below 80 of 255, about 0.31, are
// dropped before they can write colour or depth.
constexpr uint32_t kSceneAlphaRef = 0x50;
// Taken off a character's y just for the draw call and added back right after it, because the
// height and shadow code reads the unshifted position.
constexpr float kFeetBelowCentre = 0.9f;
constexpr float kRoundShadowWithWings = 0.5f;
constexpr float kRoundShadowCharacter = 0.3f;
constexpr float kRoundShadowMonster = 0.5f;
constexpr float kRoundShadowNpc = 0.3f;
constexpr float kGroundPatchSize = 0.01f;
constexpr float kMarkerPatchSize = 0.1f;
constexpr float kMarkerExtent = 0.02f;
constexpr float kDistortionVisible = 0.005f;
constexpr float kItemPointRise = 1.0f;
constexpr float kItemTolerance = 1.0f;
constexpr int32_t kLastWeaponMotion = 116;
// The character shader's constant registers.
constexpr uint32_t kRegisterLightAxis = 0;
constexpr uint32_t kRegisterDiffuse = 7;
constexpr uint32_t kRegisterColour = 8;
constexpr uint32_t kRegisterSpecular = 9;
constexpr Vec4 kUnderWaterColour{0.380392f, 0.509804f, 0.537255f, 1.0f};
// The click marker's slots laid on the ground, and those drawn as particles.
constexpr int kMarkerGroundSlots[] = {2, 4, 7};
constexpr int kMarkerParticleSlots[] = {0, 1, 3, 5, 6};
// The world-object tooltip's frame image and its white.
constexpr int32_t kTooltipFrame = 13;
constexpr Color kTooltipColour = 0xFFFFFFFF;

IDevice* Device() {
    return CRenderDevice::Get().GetDevice();
}

bool LoginScene() {
    return g_SceneState == kSceneLogin;
}

// The far distance of a group: every group reaches 10000 in the login scene.
float GroupDistance(int kind) {
    return LoginScene() ? kLoginFarDistance : GetViewDistance(kind);
}

CWaterRenderer* Water() {
    return GameRenderClient().WaterRenderer();
}

// The reflective water is drawing its pass right now.
bool InWaterPass() {
    const CWaterRenderer* water = Water();
    return water != nullptr && water->IsCapturing();
}

// Tells the reflection's own pass from the main image. The screen overlay and the hit numbers are
// left out of that pass through this test.
bool WaterPassWithWater() {
    return InWaterPass() && g_Settings.VIDEO.WATER != 0;
}

void SetVertexConstant(IDevice& device, uint32_t reg, const Vec4& v) {
    const float values[4] = {v.x, v.y, v.z, v.w};
    device.SetVertexShaderConstantF(reg, values);
}

Vec3 PositionOf(const CCharacter& c) {
    return {c.position[0], c.position[1], c.position[2]};
}

// The entities of one group inside the scene camera's frustum, nearest plane first.
SDrawList& GroupList() {
    // One list serves each group, and CollectGroup empties it first, so a group must be drawn
    // completely before the next is collected. The water's nested Render refills it as well: no
    // loop over this list may be open when RenderWater runs.
    static SDrawList list;
    return list;
}

// Culls with whatever planes g_Camera holds at this moment, so RebuildFrustum for the wanted reach
// has to come first. A caller that leaves it out gets the reach of the group before.
void CollectGroup(SEntityQuadTree& tree) {
    SDrawList& list = GroupList();
    list.Clear();
    tree.CollectVisible(&tree.root, 2, list, g_Camera.m_Planes);
}

// The alpha is kept in the shared device material and stays there until the next call. Whoever
// fades something has to put 1.0 back, since SetCreatureColour later copies this diffuse, alpha
// included, into a shader constant.
void SetMaterialAlpha(float alpha) {
    CRenderDevice& rd = CRenderDevice::Get();
    rd.m_Material.diffuse.a = alpha;
    rd.m_Material.ambient.a = alpha;
    if (IDevice* device = Device()) {
        device->SetMaterial(rd.m_Material);
    }
}

// The part of the frame's time that one pass should advance, cut to whole milliseconds: a frame of
// 0.025 s with a share of 0.5 gives 12, not 12.5.
uint32_t ElapsedMs(float share) {
    return static_cast<uint32_t>(g_fFrameElapsedTime * 1000.0f * share);
}

}  // namespace

// Runs twice in a frame when the reflective water captures its image: RenderWater calls the water
// renderer, which comes back in here with InWaterPass() true. Members set on the way, such as
// renderShare and creatureColour, are therefore written by both passes. The steps leave device
// states, the frustum and the material for their successors, so moving one means checking what the
// next relies on.
void CWorldMgr::Render() {
    // Checked once for the whole pass; most of the steps below dereference Device() without a test
    // of their own.
    IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    BeginRenderFrame();
    StoreViewMatrices();
    SetRenderProjection();
    BeginWaterPassClip();
    if (isDungeon != 0) {
        RenderDungeonGround();
    } else {
        RenderFieldGround();
    }
    SetWaterClipPlane();

    RenderDungeonPieces();
    SetOpaqueSceneStates();
    AdvanceAnimatedObjects();
    RenderBuildings();
    RenderDoorsAndLadders();
    RenderTrees();
    RenderFirstAnimationGroup();
    RenderScreenOverlay();

    SetCreatureStates();
    RebuildFrustum(GroupDistance(6));
    RenderItems(renderShare);
    SetCreatureColour();
    // Arrows, monsters and NPCs are drawn unblended, and blending comes back on for the
    // characters. DrawShadowOf switches it on for its patch in between and puts back the value it
    // found.
    device->SetRenderState(RenderState::AlphaBlendEnable, false);
    RenderArrows(1);
    RenderMonsters();
    RenderNpcs();
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    RenderCharacters(1, creatureColour);
    RenderCorpses(creatureColour);
    RenderOwnCharacter(creatureColour);
    RenderWater();
    SetTransparentSceneStates();
    RenderGrass();
    ResetAfterScenery();

    RenderClickMarker();
    // Asked once, so that all the effect steps of this pass agree even though they are spread over
    // the rest of the method.
    const bool effectsOn = EffectsOn();
    if (effectsOn) {
        RenderArrows(0);
        RenderMeteors();
    }
    // HIDE_DAMAGE alone does not hide the numbers: they disappear when it is set and effects are
    // off as well. With HIDE_DAMAGE set and effects on they are still drawn.
    if (!WaterPassWithWater() && !(g_Settings.USER.HIDE_DAMAGE != 0 && !effectsOn)) {
        RenderHitNumbers();
    }
    if (effectsOn) {
        RenderGridEffects();
        RenderWorldEffects();
    }
    // Outside the effectsOn test on purpose of order alone: keyed effects are drawn with effects
    // switched off too, after the grid and world effects when those are on.
    RenderKeyedEffects();
    if (effectsOn) {
        RenderDuelEffects();
        // ResetAfterScenery left the frustum at the reach of group 8; the creature effects go back
        // to group 6, the reach the creatures themselves were drawn with.
        RebuildFrustum(GroupDistance(6));
        RenderNpcEffects();
        RenderMonsterEffects();
        RenderCharacterEffects();
        if (!InWaterPass()) {
            RenderWeather();
        }
    }
    RenderGlow();
    if (effectsOn && g_ScreenDistortion.alpha >= kDistortionVisible) {
        RenderDistortion();
    }

    RenderNameTags();
    RenderWorldObjectTooltip();
    device->SetRenderState(RenderState::CullMode, Cull::None);
    RenderTacticsZones();
}

void CWorldMgr::BeginRenderFrame() {
    const CWaterRenderer* water = Water();
    // With the reflective water on, the world is drawn twice in one frame, and each pass moves the
    // animations on. Half the time per pass keeps the speed right: a 20 ms frame advances by 10 ms
    // in the reflection and 10 ms in the main image.
    renderShare = (water != nullptr && water->IsReady() && g_Settings.VIDEO.WATER != 0 &&
                   g_SceneState == kSceneInGame)
                      ? 0.5f
                      : 1.0f;
    SetMaterialAlpha(1.0f);
    GetWorldDrawCounters() = {};
    // The scenery fades in and out over half a second, measured from the eye that draws it.
    g_EntityCull.fadeStep = 2.0f * g_fFrameElapsedTime;
    g_EntityCull.eye = g_Camera.m_vEye;
}

void CWorldMgr::StoreViewMatrices() {
    CRenderDevice& rd = CRenderDevice::Get();
    // A degenerate view keeps the last inverse.
    if (const auto inverse = plat::math::MatrixInverse(rd.m_matView)) {
        rd.m_matInvView = *inverse;
    }
    // Takes the direction from the world's own camera target, not from the view matrix inverted
    // above.
    const Vec3 d = camera.m_vTargetLookAt - camera.m_vTargetEye;
    float yaw = 0.0f;
    if (d.x != 0.0f) {
        // Gives the heading measured from +z towards +x, and the test on d.x keeps the division
        // from a zero divisor. For d = (1, 0, 1) it is pi/2 - pi/4 = pi/4; for d = (-1, 0, 1) it
        // is pi/4 - pi/2 = -pi/4.
        yaw = d.x >= 0.0f ? kHalfPi - std::atan(d.z / d.x) : -std::atan(d.z / d.x) - kHalfPi;
    } else {
        // Straight along z: the limit of the same formula.
        yaw = d.z >= 0.0f ? 0.0f : -2.0f * kHalfPi;
    }
    // Upright billboards take the heading alone, so they turn with the camera but do not lean when
    // it looks up or down. The quarter turn about x is for those that lie flat.
    yawRotation = plat::math::MatrixRotationY(yaw);
    quarterTurn = plat::math::MatrixRotationX(kHalfPi);
    rd.m_matBillboardUpright = yawRotation;
    rd.m_matBillboardFlat = quarterTurn;
}

void CWorldMgr::SetRenderProjection() {
    CRenderDevice& rd = CRenderDevice::Get();
    if (LoginScene()) {
        // The same 10000 that GroupDistance returns in the login scene, so what the group frustums
        // let through is not cut off by a nearer far plane.
        rd.SetProjection(kLoginFieldOfView, g_Settings.m_fNearPlane, kLoginFarDistance);
    } else {
        // The level's own far distance: a dungeon's shorter view does not shorten it.
        rd.SetProjection(g_Settings.m_fFieldOfView, g_Settings.m_fNearPlane,
                         g_Settings.m_ViewDistance[kViewKindFar]);
    }
}

// The ground is drawn with the plane set here; SetWaterClipPlane changes to the objects' plane
// once the ground is done. Outside the water's capture neither plane is touched.
void CWorldMgr::BeginWaterPassClip() {
    if (CWaterRenderer* water = Water(); water != nullptr && water->IsCapturing()) {
        water->SetClipPlane();
    }
    Device()->SetRenderState(RenderState::DiffuseMaterialSource, MaterialSource::Color1);
}

namespace {

// The object effect is loaded only with post-processing on; without it everything draws with
// the fixed-function states.
SObjectShaderMgr* ObjectEffectInUse() {
    SObjectShaderMgr& shader = SRenderContext::Get()->objectShader;
    return shader.Effect() != nullptr ? &shader : nullptr;
}

}  // namespace

void CWorldMgr::RenderDungeonGround() {
    IDevice& device = *Device();
    device.SetRenderState(RenderState::Ambient, 0xFFFFFFFFu);
    CRenderDevice::Get().SetWorldIdentity();
    // Has to precede both ways of drawing the mesh, as each is handed the planes it rebuilds.
    // RestoreLighting and RestoreSamplers below then undo what the ground set up, before the
    // dungeon pieces are drawn.
    RebuildFrustum(GroupDistance(0));
    dungeonMesh.SetRenderStates();
    ApplyEnvironmentLighting(0);
    if (SObjectShaderMgr* shader = ObjectEffectInUse()) {
        // The technique is chosen by name on the shared object shader, so it must be set before
        // RenderShader; another user of that shader may have left a different one.
        shader->m_strTechnique = "RenderSceneDungeon";
        dungeonMesh.RenderShader(g_Camera.m_Planes);
    } else {
        dungeonMesh.Render(g_Camera.m_Planes);
    }
    RestoreLighting();
    SDungeonMesh::RestoreSamplers();
}

void CWorldMgr::RenderFieldGround() {
    IDevice& device = *Device();
    device.SetRenderState(RenderState::Ambient, 0xFFFFFFFFu);
    CRenderDevice::Get().SetWorldIdentity();
    RebuildFrustum(GroupDistance(0));
    ApplyEnvironmentLighting(0);
    if (!g_bThreeTextures) {
        // Fewer than three stages: the fog is a brightened copy of the environment's.
        const Color fog = CRenderDevice::Get().m_dwFogColor;
        // Multiplies a channel by 1.4 and caps it at full: 100 becomes 140, while 200 would be 280
        // and stays at 255. The cap also keeps a channel from spilling into its neighbour when the
        // three are shifted together.
        auto bright = [](uint32_t c) {
            const float v = static_cast<float>(c) / 255.0f;
            return static_cast<uint32_t>(std::lround(std::min(1.0f, v + v / 2.5f) * 255.0f));
        };
        device.SetRenderState(RenderState::FogColor,
                              0xFF000000u | bright((fog >> 16) & 0xFF) << 16 |
                                  bright((fog >> 8) & 0xFF) << 8 | bright(fog & 0xFF));
    }
    // The water's capture is tested first, so the reflection uses the cached ground even with
    // post-processing on.
    if (InWaterPass()) {
        terrain.RenderCached();
    } else if (g_Settings.ADVANCED.PPROCESSING != 0) {
        terrain.RenderPost();
    } else {
        terrain.Render();
    }
    // The brightened fog is meant for the ground alone. Setting the environment's colour again
    // does no harm where it was not changed, so it needs no condition.
    device.SetRenderState(RenderState::FogColor, CRenderDevice::Get().m_dwFogColor);
    RestoreLighting();
}

void CWorldMgr::SetWaterClipPlane() {
    if (CWaterRenderer* water = Water(); water != nullptr && water->IsCapturing()) {
        water->SetObjectClipPlane();
    }
    // From here on the method serves both passes, not just the water's: the effect clock runs at
    // twice the frame time, and the player's position is refreshed. Without an own character the
    // last position is kept.
    sceneEffectTime = g_fFrameElapsedTime * 2.0f;
    if (myCharacter != nullptr) {
        renderPlayerPosition = PositionOf(*myCharacter);
    }
}

namespace {

// Draws the collected group with each entity's fade as the material alpha and the scene
// lighting around it; `blend` decides the blending per entity.
template <class Blend, class Each>
void DrawGroup(CWorldMgr& world, Blend blend, Each each, uint32_t& counter) {
    // Expects CollectGroup to have filled the shared list. For each entity the order is blending,
    // fade, lighting, draw: the fade must be in the material before the entity renders.
    IDevice& device = *Device();
    SDrawList& list = GroupList();
    // False just for a dungeon without a sky. There the lighting applied for an entity is not
    // taken back after it, and it stays in force when the group ends.
    const bool lit = !(world.isDungeon != 0 && world.dungeonSky == 0);
    for (SEntity* e = list.Begin(); e != nullptr; e = list.Next()) {
        blend(device, *e);
        SetMaterialAlpha(e->fade);
        world.ApplyEnvironmentLighting(3);
        each(*e);
        if (lit) {
            world.RestoreLighting();
        }
        ++counter;
    }
    // Otherwise the fade of the last entity, say 0.3 for one just coming into view, would carry
    // over to whatever uses the material next.
    SetMaterialAlpha(1.0f);
}

void SetEntityDrawDistance(float distance) {
    g_EntityCull.distance = std::max(distance, kLeastEntityDrawDistance);
}

}  // namespace

void CWorldMgr::RenderDungeonPieces() {
    if (isDungeon == 0) {
        return;
    }
    Device()->SetRenderState(RenderState::Ambient, 0xFFFFFFFFu);
    const float far = GroupDistance(3);
    RebuildFrustum(far);
    SetEntityDrawDistance(far);
    // Drawn without a choice of blending per entity, unlike the buildings: the empty function
    // leaves the state as it is.
    CollectGroup(quadTrees[6]);
    DrawGroup(
        *this, [](IDevice&, SEntity&) {}, [](SEntity& e) { e.Render(); },
        GetWorldDrawCounters().statics);
}

void CWorldMgr::SetOpaqueSceneStates() {
    IDevice& device = *Device();
    device.SetRenderState(RenderState::Ambient, LoginScene() ? kLoginAmbient : kDimAmbient);
    device.SetRenderState(RenderState::Lighting, true);
    device.LightEnable(0, true);
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device.SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device.SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
    device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device.SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    // On stage 0 Direct3D takes Current to be the diffuse colour, so the texture's alpha is
    // multiplied by the diffuse alpha. That is how a fade held in the material can reach the pixel
    // when the material is the diffuse source.
    device.SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Current);
    device.SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
    device.SetRenderState(RenderState::AlphaBlendEnable, true);
    device.SetRenderState(RenderState::AlphaTestEnable, true);
    device.SetRenderState(RenderState::AlphaRef, kSceneAlphaRef);
    device.SetRenderState(RenderState::AlphaFunc, Compare::GreaterEqual);
    device.SetRenderState(RenderState::AmbientMaterialSource, MaterialSource::Color1);
    // With MAPEFFECTS on, the diffuse colour comes from the vertices; with it off, from the
    // material.
    device.SetRenderState(RenderState::DiffuseMaterialSource, g_Settings.ADVANCED.MAPEFFECTS != 0
                                                                  ? MaterialSource::Color1
                                                                  : MaterialSource::Material);
}

void CWorldMgr::AdvanceAnimatedObjects() {
    animateManager.Update(static_cast<int32_t>(ElapsedMs(renderShare)));
}

void CWorldMgr::RenderBuildings() {
    const float far = GroupDistance(4);
    RebuildFrustum(far);
    SetEntityDrawDistance(far);
    for (int tree : {0, 1}) {
        CollectGroup(quadTrees[tree]);
        DrawGroup(
            *this,
            [](IDevice& device, SEntity& e) {
                // Blending is paid for just while a building fades. At a fade of exactly 1.0 it is
                // drawn unblended.
                device.SetRenderState(RenderState::AlphaBlendEnable, e.fade != 1.0f);
            },
            [](SEntity& e) { e.Render(); }, GetWorldDrawCounters().statics);
    }
}

void CWorldMgr::RenderDoorsAndLadders() {
    SetMaterialAlpha(1.0f);
    // Doors move inside their draw call, so they get the pass's share of the time; the full frame
    // time would open them twice as fast whenever the water adds its pass. The planes are still
    // those RenderBuildings made.
    doorManager.UpdateAndRender(g_Camera.m_Planes, static_cast<int32_t>(ElapsedMs(renderShare)));
    if (ObjectEffectInUse() != nullptr) {
        ladderManager.RenderShader(g_Camera.m_Planes);
    } else {
        ladderManager.Render(g_Camera.m_Planes);
    }
}

void CWorldMgr::RenderTrees() {
    IDevice& device = *Device();
    const float far = GroupDistance(4);
    // RenderFirstAnimationGroup follows without setting a reach, so it is culled with this frustum
    // and this entity distance too.
    RebuildFrustum(far);
    SetEntityDrawDistance(far);
    // Back faces are kept, so a flat piece of a tree shows from both sides. ResetAfterScenery sets
    // counter-clockwise culling again later.
    device.SetRenderState(RenderState::CullMode, Cull::None);
    device.SetRenderState(RenderState::AlphaTestEnable, true);
    CollectGroup(quadTrees[2]);
    DrawGroup(
        *this,
        [](IDevice& d, SEntity& e) {
            d.SetRenderState(RenderState::AlphaBlendEnable, e.fade < 1.0f);
        },
        [](SEntity& e) { e.Render(); }, GetWorldDrawCounters().statics);
}

void CWorldMgr::RenderFirstAnimationGroup() {
    const int32_t ms = static_cast<int32_t>(ElapsedMs(renderShare));
    CollectGroup(quadTrees[4]);
    // The first animation manager's tree holds its vertex-animated entities only.
    DrawGroup(
        *this, [](IDevice&, SEntity&) {},
        [ms](SEntity& e) { static_cast<SEntAnimation&>(e).UpdateAndRender(ms); },
        GetWorldDrawCounters().animated);
}

void CWorldMgr::RenderScreenOverlay() {
    // Leaves before the first state change, so in a dungeon without a sky neither the tint nor the
    // state changes at the end take place.
    if (isDungeon != 0 && dungeonSky == 0) {
        return;
    }
    IDevice& device = *Device();
    device.SetRenderState(RenderState::Lighting, false);
    device.LightEnable(0, false);
    device.SetRenderState(RenderState::AlphaBlendEnable, true);
    // The quad must not write depth: creatures come after it and are tested against the depth of
    // the ground and scenery. Because they come after it, the darkening falls on the scenery and
    // not on them.
    device.SetRenderState(RenderState::ZWriteEnable, false);
    device.SetRenderState(RenderState::AlphaTestEnable, false);
    device.SetRenderState(RenderState::FogEnable, false);
    device.SetRenderState(RenderState::ZEnable, false);
    if (!WaterPassWithWater()) {
        Color colour = kUnderWaterTint;
        // Under water means outdoors with the eye at or below height 0; a dungeon may lie at any
        // height without being tinted.
        if (!(isDungeon == 0 && g_Camera.m_vEye.y <= 0.0f)) {
            const float light = sky ? sky->m_fBrightness : 1.0f;
            // Black whose opacity grows as the sky darkens: a brightness of 1.0 gives 0 and
            // changes nothing, 0.5 gives 0.35 and an alpha byte of 89. The most it reaches is 0.7,
            // so the scene does not go fully black. Without a sky the brightness counts as 1.0.
            const float a = std::clamp((1.0f - light) * 0.7f, 0.0f, 1.0f);
            colour = static_cast<Color>(std::lround(a * 255.0f)) << 24;
        }
        // Fitted every frame: the screen may have changed size since the quad was made.
        FitScreenQuad(screenQuad);
        SetScreenQuadColour(screenQuad, colour);
        device.SetTexture(0, nullptr);
        // Both stages take the quad's own colour and ignore the texture. Modulate is put back
        // after the draw, or the textured draws that follow would come out in plain vertex
        // colours.
        device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg2);
        device.SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
        device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg2);
        device.SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Diffuse);
        DrawScreenQuad(screenQuad);
        device.SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
        device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    }
    device.SetRenderState(RenderState::ZEnable, true);
    device.SetRenderState(RenderState::ZWriteEnable, true);
    device.SetRenderState(RenderState::FogEnable, true);
    device.SetRenderState(RenderState::Ambient, envLight.colour);
}

void CWorldMgr::SetCreatureStates() {
    IDevice& device = *Device();
    device.SetRenderState(RenderState::AlphaTestEnable, false);
    device.SetRenderState(RenderState::AmbientMaterialSource, MaterialSource::Material);
    device.SetRenderState(RenderState::DiffuseMaterialSource, g_Settings.ADVANCED.MAPEFFECTS != 0
                                                                  ? MaterialSource::Color1
                                                                  : MaterialSource::Material);
    // RenderScreenOverlay switched light 0 off for its quad; creatures need it again.
    device.LightEnable(0, true);
    CRenderDevice::Get().SetRenderStates3D();
}

void CWorldMgr::RenderItems(float share) {
    IDevice& device = *Device();
    const uint32_t now = plat::Milliseconds();
    for (auto& [id, entry] : items.Items()) {
        CItem& item = *entry;
        // Zero means no expiry. When the time has passed the item loses its owner, and the effects
        // stored under its object id go with it. This runs before the culling test, so items out
        // of sight expire as well. The erasing touches other containers than the one being walked.
        if (item.expireTime != 0 && item.expireTime < now) {
            item.ownerId = 0;
            item.expireTime = 0;
            keyedEffects.Erase(item.objectId);
            epicFocus.Erase(item.objectId);
        }
        // Tests a point one unit above the item's position, with one unit of tolerance, so an item
        // at the edge of the view does not vanish too early. A result of 0 or more is the plane
        // that rejected it.
        const Vec3 point{item.position.x, item.position.y + kItemPointRise, item.position.z};
        if (WorldViewFailingPlane(g_Camera.m_Planes, point, kItemTolerance) >= 0) {
            continue;
        }
        if (item.hovered != 0) {
            // A hovered item is tinted through the device's material alone. Putting back the saved
            // copy keeps the red from the items after it.
            const Material saved = device.GetMaterial();
            Material red = saved;
            red.diffuse = {1, 0, 0, 1};
            red.ambient = {1, 0, 0, 1};
            device.SetMaterial(red);
            DrawItem(item, share);
            device.SetMaterial(saved);
        } else {
            DrawItem(item, share);
        }
        ++GetWorldDrawCounters().items;
    }
}

void CWorldMgr::SetCreatureColour() {
    IDevice& device = *Device();
    device.SetRenderState(RenderState::FogEnable, false);
    SetVertexConstant(device, kRegisterLightAxis, {1.0f, 0.0f, 0.0f, 765.01f});
    SetVertexConstant(device, kRegisterSpecular, {1.0f, 1.0f, 1.0f, 20.0f});
    // Expects the alpha to be back at 1.0, as DrawGroup leaves it; a leftover fade would go into
    // the shader constant for all creatures.
    const ColorValue diffuse = CRenderDevice::Get().m_Material.diffuse;
    SetVertexConstant(device, kRegisterDiffuse, {diffuse.r, diffuse.g, diffuse.b, diffuse.a});
    ApplyEnvironmentLighting(1);
    const Color c = envLight.colour;
    // Splits the packed colour into shares of one: a channel of 0x80 is 128 / 255, about 0.5. The
    // result is kept in the member because the character steps load it again for each character.
    creatureColour = {static_cast<float>((c >> 16) & 0xFF) / 255.0f,
                      static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                      static_cast<float>(c & 0xFF) / 255.0f, 1.0f};
    // The same under-water test as in RenderScreenOverlay, so creatures change colour at the
    // moment the scenery is tinted.
    if (isDungeon == 0 && g_Camera.m_vEye.y <= 0.0f) {
        creatureColour = kUnderWaterColour;
    }
    SetVertexConstant(device, kRegisterColour, creatureColour);
}

// A dungeon can have floors above one another, so the search starts from the point's own height.
// The terrain has one height for each x and z, and y plays no part.
float CWorldMgr::GroundHeightUnder(const Vec3& p) const {
    if (isDungeon != 0) {
        return dungeonMesh.GetFloorHeightBelow(p.x, p.y, p.z);
    }
    return GetGroundHeight(p.x, p.z);
}

void CWorldMgr::DrawRoundShadowAt(const Vec3& point, float size) {
    SShadowGround ground;
    ground.dungeon = isDungeon;
    // In a dungeon the terrain fields keep their defaults, as there is no height grid to lay the
    // shadow on.
    if (isDungeon == 0) {
        ground.terrainSteps = terrain.Steps();
        ground.gridWidth = terrain.GridWidth();
    }
    DrawRoundShadow(point.x, point.y, point.z, size, ground);
}

// Picks one of two shadows. Beyond the shadow distance, and everywhere in a dungeon, it is the
// round one, and `projected` is not called. Otherwise `projected` prepares the shadow and has to
// return 1 before it is laid on the terrain. With another result nothing is drawn; there is no
// fallback to the round shadow.
void CWorldMgr::DrawShadowOf(float distance, const Vec3& feet, float roundSize,
                             const std::function<int()>& projected) {
    if (distance > g_Settings.m_ViewDistance[kViewKindShadow] || isDungeon != 0) {
        DrawRoundShadowAt(feet, roundSize);
        return;
    }
    if (projected() == 1) {
        IDevice& device = *Device();
        device.SetSamplerState(0, SamplerState::MagFilter, Filter::Linear);
        device.SetSamplerState(0, SamplerState::MinFilter, Filter::Linear);
        device.SetSamplerState(0, SamplerState::MipFilter, Filter::None);
        // The receiver's alpha is the shadow's: blended, or the patch would cover the ground.
        const uint32_t blending = device.GetRenderState(RenderState::AlphaBlendEnable);
        device.SetRenderState(RenderState::AlphaBlendEnable, true);
        device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        terrain.DrawGroundPatch(kGroundPatchSize, feet.x, feet.z);
        device.SetRenderState(RenderState::AlphaBlendEnable, blending);
        device.SetRenderState(RenderState::ZWriteEnable, true);
        // The projected shadow used its own texture coordinates and addressing. Without this reset
        // the next textured model would be drawn with them.
        device.SetTextureStageState(0, StageState::TexCoordIndex, 0u);
        device.SetTextureStageState(0, StageState::TextureTransformFlags,
                                    texture_transform::Disable);
        device.SetSamplerState(0, SamplerState::AddressU, Address::Wrap);
        device.SetSamplerState(0, SamplerState::AddressV, Address::Wrap);
    }
}

void CWorldMgr::RenderMonsters() {
    // Shadow distances are measured from the own character and not from the camera, which may
    // stand well behind it. The camera's eye stands in when there is no character.
    const Vec3 own = myCharacter != nullptr ? PositionOf(*myCharacter) : g_Camera.m_vEye;
    for (auto& [id, entry] : monsters.Items()) {
        CMonster& m = *entry;
        if (m.inView == 0) {
            continue;
        }
        DrawMonster(m);
        ++GetWorldDrawCounters().creatures;
        // A monster without hit points, or in action 4, is still drawn but casts no shadow.
        if (m.action != 4 && m.hp != 0) {
            const Vec3 feet{m.position.x, GroundHeightUnder(m.position), m.position.z};
            DrawShadowOf(plat::math::Length(m.position - own), feet, kRoundShadowMonster,
                         [&] { return DrawMonsterShadow(m); });
        }
    }
}

void CWorldMgr::RenderNpcs() {
    const Vec3 own = myCharacter != nullptr ? PositionOf(*myCharacter) : g_Camera.m_vEye;
    for (auto& [id, entry] : npcs.Items()) {
        CNpc& n = *entry;
        if (n.inView == 0) {
            continue;
        }
        DrawNpc(n);
        ++GetWorldDrawCounters().creatures;
        if (n.hasModel != 0) {
            const Vec3 feet{n.position.x, GroundHeightUnder(n.position), n.position.z};
            DrawShadowOf(plat::math::Length(n.position - own), feet, kRoundShadowNpc,
                         [&] { return DrawNpcShadow(n); });
        }
    }
}

void CWorldMgr::RenderCharacters(int mode, const Vec4& colour) {
    IDevice& device = *Device();
    const uint8_t ownCountry = myCharacter != nullptr ? myCharacter->country : 0;
    for (auto& [id, entry] : characters.Items()) {
        CCharacter& c = *entry;
        // The own character is left to RenderOwnCharacter, which knows about first person and the
        // light at its feet.
        if (&c == myCharacter || c.visible == 0) {
            continue;
        }
        // Stealth 1 hides a character from other countries, while its own countrymen still see it.
        // With `invisible` set as well, any stealth value hides it from everyone, countrymen
        // included.
        if ((c.stealth == 1 && c.country != ownCountry) || (c.stealth != 0 && c.invisible != 0)) {
            continue;
        }
        if (c.fullBright != 0) {
            device.SetRenderState(RenderState::Lighting, false);
            SetVertexConstant(device, kRegisterColour, {1.0f, 1.0f, 1.0f, 1.0f});
        } else {
            // Loaded anew for each character, because a full-bright one drawn before may have left
            // white in the register.
            SetVertexConstant(device, kRegisterColour, colour);
        }
        c.position[1] -= kFeetBelowCentre;
        DrawCharacter(c, mode);
        c.position[1] += kFeetBelowCentre;
        if (c.fullBright != 0) {
            device.SetRenderState(RenderState::Lighting, true);
        }
        ++GetWorldDrawCounters().creatures;
        const Vec3 p = PositionOf(c);
        const float ground = GroundHeightUnder(p);
        if (c.deathForm < 2 && c.stealth == 0 && g_Settings.VIDEO.SHADOW != 0) {
            // Without an own character the distance counts as 0, which picks the near, projected
            // shadow outdoors.
            const float distance =
                myCharacter != nullptr ? plat::math::Length(p - PositionOf(*myCharacter)) : 0.0f;
            DrawShadowOf(distance, {p.x, ground, p.z},
                         c.wings != nullptr ? kRoundShadowWithWings : kRoundShadowCharacter,
                         [&] { return DrawCharacterShadow(c); });
        }
    }
}

void CWorldMgr::RenderCorpses(const Vec4& colour) {
    IDevice& device = *Device();
    for (auto& [id, entry] : corpses.Items()) {
        CCharacter& c = *entry;
        if (c.visible == 0) {
            continue;
        }
        // Set for each corpse, since RenderCharacters may have ended on a full-bright character.
        // Corpses get no shadow and no stealth test here.
        SetVertexConstant(device, kRegisterColour, colour);
        c.position[1] -= kFeetBelowCentre;
        DrawCorpse(c);
        c.position[1] += kFeetBelowCentre;
        ++GetWorldDrawCounters().creatures;
    }
}

void CWorldMgr::RenderOwnCharacter(const Vec4& colour) {
    if (myCharacter == nullptr || firstPerson != 0) {
        return;
    }
    IDevice& device = *Device();
    CCharacter& c = *myCharacter;
    if (c.fullBright != 0) {
        device.SetRenderState(RenderState::Lighting, false);
        SetVertexConstant(device, kRegisterColour, {1.0f, 1.0f, 1.0f, 1.0f});
    } else {
        SetVertexConstant(device, kRegisterColour, colour);
    }
    c.position[1] -= kFeetBelowCentre;
    DrawCharacter(c, 1);  // the main pass: its cloak steps too
    c.position[1] += kFeetBelowCentre;
    if (c.fullBright != 0) {
        device.SetRenderState(RenderState::Lighting, true);
    }
    ++GetWorldDrawCounters().creatures;
    const Vec3 p = PositionOf(c);
    // Outdoors a full-bright own character returns from inside this block, so it gets the light
    // and no shadow. In a dungeon, where there is no terrain to lay the patch on, it falls through
    // to the shadow code.
    if (c.fullBright != 0 && isDungeon == 0) {
        // A pool of light at its feet in place of a shadow.
        CRenderDevice::Get().m_vShadowTarget = {p.x, p.y - kFeetBelowCentre, p.z};
        g_ProjectionLight.Apply();
        device.SetRenderState(RenderState::AlphaBlendEnable, true);
        device.SetRenderState(RenderState::AlphaTestEnable, false);
        device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        // Adding to the ground instead of mixing with it is what makes the patch a light. The
        // usual blend factor is put back after it, for the draws that count on it.
        device.SetRenderState(RenderState::DestBlend, Blend::One);
        terrain.DrawGroundPatch(kGroundPatchSize, p.x, p.z);
        device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        return;
    }
    if (c.deathForm < 2 && c.stealth == 0 && g_Settings.VIDEO.SHADOW != 0) {
        const float ground = GroundHeightUnder(p);
        // No distance test for the own character.
        DrawShadowOf(0.0f, {p.x, ground, p.z},
                     c.wings != nullptr ? kRoundShadowWithWings : kRoundShadowCharacter,
                     [&] { return DrawCharacterShadow(c); });
    }
}

void CWorldMgr::RenderWater() {
    IDevice& device = *Device();
    CRenderDevice::Get().SetWorldIdentity();
    if (isDungeon == 0) {
        CWaterRenderer* water = Water();
        if (g_Settings.VIDEO.WATER != 0 && g_SceneState == kSceneInGame && water != nullptr) {
            // Its first pass draws this world once more through Render; a pass in progress
            // draws nothing further.
            water->Render();
        }
        // The nested pass has run through all the world's states by now, so the texture stages and
        // material sources are set again. This happens even when no water was drawn.
        device.SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
        device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
        device.SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
        device.SetRenderState(RenderState::AmbientMaterialSource, MaterialSource::Material);
        device.SetRenderState(RenderState::DiffuseMaterialSource, MaterialSource::Color1);
        // The plain sea replaces the reflective water when that setting is off. Its clock runs at
        // double speed: a frame of 0.016 s passes 32.
        if (g_Settings.VIDEO.WATER == 0) {
            sea.Render(static_cast<int32_t>(g_fFrameElapsedTime * 2000.0f));
        }
    }
}

void CWorldMgr::SetTransparentSceneStates() {
    IDevice& device = *Device();
    device.LightEnable(0, false);
    device.SetRenderState(RenderState::AmbientMaterialSource, MaterialSource::Material);
    device.SetRenderState(RenderState::DiffuseMaterialSource, g_Settings.ADVANCED.MAPEFFECTS != 0
                                                                  ? MaterialSource::Color1
                                                                  : MaterialSource::Material);
    device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device.SetRenderState(RenderState::CullMode, Cull::None);
    device.SetRenderState(RenderState::AlphaBlendEnable, true);
    device.SetRenderState(RenderState::AlphaTestEnable, false);
    // Grass is still tested against the scene's depth but does not write its own, so its
    // see-through edges cannot blank out what is drawn behind them later.
    device.SetRenderState(RenderState::ZWriteEnable, false);
    device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
}

void CWorldMgr::RenderGrass() {
    // Grass goes away when both settings are 0; either of them is enough to keep it.
    if (g_Settings.ADVANCED.MAPEFFECTS == 0 && g_Settings.VIDEO.TEXTURE == 0) {
        return;
    }
    const int32_t ms = static_cast<int32_t>(ElapsedMs(renderShare));
    if (isDungeon != 0) {
        if (myCharacter == nullptr) {
            return;
        }
        SDrawList& list = GroupList();
        list.Clear();
        // Filled with CollectAll instead of CollectGroup, hence the explicit Clear before it. The
        // dungeon branch updates and draws its entities directly, without the fade and lighting
        // that DrawGroup adds outdoors.
        quadTrees[5].CollectAll(&quadTrees[5].root, list, g_Camera.m_Planes);
        for (SEntity* e = list.Begin(); e != nullptr; e = list.Next()) {
            e->Update(ms);
            e->Render();
            ++GetWorldDrawCounters().animated;
        }
        CollectGroup(quadTrees[3]);
        for (SEntity* e = list.Begin(); e != nullptr; e = list.Next()) {
            e->Update(ms);
            e->Render();
            ++GetWorldDrawCounters().grass;
        }
        return;
    }
    const float far = GroupDistance(5);
    RebuildFrustum(far);
    SetEntityDrawDistance(far);
    IDevice& device = *Device();
    const auto bias = [&device](float value) {
        for (uint32_t s = 0; s < 3; ++s) {
            // The state takes a 32-bit integer, so the float's bits are handed over unchanged; a
            // plain conversion would turn -1.0 into a wholly different bias.
            device.SetSamplerState(s, SamplerState::MipMapLodBias, std::bit_cast<uint32_t>(value));
        }
    };
    for (int tree : {3, 5}) {
        CollectGroup(quadTrees[tree]);
        DrawGroup(
            *this, [&](IDevice&, SEntity&) { bias(-1.0f); },
            [&](SEntity& e) {
                e.Update(ms);
                e.Render();
                bias(0.0f);
            },
            tree == 3 ? GetWorldDrawCounters().grass : GetWorldDrawCounters().animated);
    }
}

void CWorldMgr::ResetAfterScenery() {
    IDevice& device = *Device();
    CRenderDevice::Get().SetWorldIdentity();
    device.LightEnable(0, true);
    device.SetRenderState(RenderState::CullMode, Cull::CCW);
    // The click marker and the grid and world effects come next, and they start with this reach.
    RebuildFrustum(GroupDistance(8));
}

void CWorldMgr::RenderClickMarker() {
    if (markerShown == 0 || isDungeon != 0 || myCharacter == nullptr) {
        return;
    }
    IDevice& device = *Device();
    const float* at = myCharacter->targetPosition;
    CRenderDevice::Get().m_vShadowTarget = {at[0], at[1], at[2]};
    // The ground part is first rendered into the shadow target and then projected onto the terrain
    // as one patch. If the pass cannot begin, that part is skipped and the particle slots below
    // are still drawn.
    if (g_ProjectionShadow.BeginShadowPassAt(kMarkerExtent, kMarkerExtent)) {
        for (int slot : kMarkerGroundSlots) {
            if (markerEffects[slot] != nullptr) {
                DrawMarkerEffect(slot);
            }
        }
        g_ProjectionShadow.EndShadowPass();
        g_ProjectionShadow.ApplyProjection();
        device.SetRenderState(RenderState::AlphaBlendEnable, true);
        device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        // Additive, so the marker brightens the ground. The factor and the depth writes are put
        // back at the end of the block, before the particle slots.
        device.SetRenderState(RenderState::DestBlend, Blend::One);
        device.SetRenderState(RenderState::AlphaTestEnable, false);
        device.SetSamplerState(0, SamplerState::MipFilter, Filter::None);
        device.SetRenderState(RenderState::ZWriteEnable, false);
        terrain.DrawGroundPatch(kMarkerPatchSize, at[0], at[2]);
        device.SetTextureStageState(0, StageState::TexCoordIndex, 0u);
        device.SetTextureStageState(0, StageState::TextureTransformFlags,
                                    texture_transform::Disable);
        device.SetSamplerState(0, SamplerState::AddressU, Address::Wrap);
        device.SetSamplerState(0, SamplerState::AddressV, Address::Wrap);
        device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        device.SetRenderState(RenderState::ZWriteEnable, true);
    }
    for (int slot : kMarkerParticleSlots) {
        if (markerEffects[slot] != nullptr) {
            DrawMarkerEffect(slot);
        }
    }
}

void CWorldMgr::DrawMarkerEffect(int slot) {
    markerEffects[slot]->Render();
}

void CWorldMgr::RenderHitNumbers() {
    for (CHitRender* number : hitRenders) {
        number->Draw();
    }
}

void CWorldMgr::RenderGridEffects() {
    auto& collected = effectGrid.Collected();
    for (CParticleSystem* e = effectGrid.FirstCollected(); e != nullptr; e = collected.Next()) {
        if (e->m_bWorldVisible != 0) {
            e->Render();
            ++GetWorldDrawCounters().effects;
        }
    }
}

void CWorldMgr::RenderWorldEffects() {
    for (CParticleSystem* e : effects) {
        if (e->m_bWorldVisible != 0) {
            e->Render();
            ++GetWorldDrawCounters().effects;
        }
    }
}

void CWorldMgr::RenderKeyedEffects() {
    for (auto& [id, e] : keyedEffects.Items()) {
        // An id can be present without an effect, so the pointer is tested. RenderItems removes
        // entries from this same container when an item expires.
        if (e != nullptr) {
            e->Render();
            ++GetWorldDrawCounters().effects;
        }
    }
}

void CWorldMgr::RenderNpcEffects() {
    for (auto& [id, npc] : npcs.Items()) {
        if (npc->inView != 0) {
            DrawNpcEffects(*npc);
        }
    }
}

void CWorldMgr::RenderMonsterEffects() {
    for (auto& [id, monster] : monsters.Items()) {
        if (monster->inView != 0) {
            DrawMonsterEffects(*monster);
        }
    }
}

void CWorldMgr::RenderCharacterEffects() {
    const bool glows = g_Settings.VIDEO.WEAPONEFF != 0;
    for (auto& [id, entry] : characters.Items()) {
        CCharacter& c = *entry;
        // Stricter than RenderCharacters: any stealth suppresses the effects, even for countrymen
        // who still see the character, so that a glow does not give it away. The own character is
        // not skipped in this loop.
        if (c.visible == 0 || c.stealth != 0) {
            continue;
        }
        // Weapons show their effects only in hand: not swimming, climbing, riding, in another
        // shape or in the motions from 116 on.
        if (c.inWater == 0 && c.onLadder == 0 && c.rideModel == nullptr &&
            c.shapeModel == nullptr && c.motion < kLastWeaponMotion) {
            for (CItem* weapon : c.weapons) {
                if (weapon != nullptr) {
                    // The glow setting is passed along and does not skip the call, so the weapon's
                    // other effects are left to DrawWeaponEffects.
                    DrawWeaponEffects(*weapon, glows);
                }
            }
        }
        DrawCharacterEffects(c);
        if (c.shapeModel != nullptr) {
            DrawMonsterEffects(*c.shapeModel);
        }
        if (c.rideModel != nullptr) {
            DrawMonsterEffects(*c.rideModel);
        }
    }
}

void CWorldMgr::RenderDuelEffects() {
    if (const auto& hook = GetWorldDuelHooks().RenderDuelEffects) {
        hook();
    }
}

void CWorldMgr::RenderWeather() {
    if (sky) {
        sky->RenderWeather(SkyEnvironment());
    }
}

void CWorldMgr::RenderGlow() {
    // The reflection gets no glow: it would be applied to the captured image and then again to the
    // finished one.
    if (g_pGlowEffect == nullptr || InWaterPass()) {
        return;
    }
    // No new glow in character select and creation; the end step still runs.
    if (g_SceneState != kSceneCharacterSelect && g_SceneState != kSceneCharacterCreate) {
        g_pGlowEffect->Apply();
    }
    g_pGlowEffect->Blend();
}

void CWorldMgr::RenderDistortion() {
    DrawScreenDistortion();
}

void CWorldMgr::RenderWorldObjectTooltip() {
    // The pick also keeps track of the zone title area the player stands in.
    const SNamedObject* object = PickNamedObject(pickOrigin, pickDirection, pickDistance);
    // Tested after the pick, not before it, so the zone tracking goes on while the interface is
    // hidden and during the water's pass.
    if (object == nullptr || g_Settings.m_bInterfaceVisible == 0 || InWaterPass()) {
        return;
    }
    CRenderDevice& rd = CRenderDevice::Get();
    TextExtent extent{};
    rd.MeasureText(static_cast<int>(std::strlen(object->name)), object->name, &extent,
                   kFontDefault);
    const int32_t x = g_Cursor.m_nX;
    const int32_t y = g_Cursor.m_nY;
    if (const auto& frameBox = GetWorldWindowHooks().drawFrameBox) {
        // The frame starts 18 above the cursor and the text 11 above it and 5 to the right, which
        // puts the name 7 below the top of its frame.
        frameBox(kTooltipFrame, extent.height, x, y - 18, extent.width + 3, kTooltipColour);
    }
    // The name is passed as an argument to "%s", so a percent sign inside it is printed and not
    // read as a format.
    rd.DrawTextColor(x + 5, y - 11, kTooltipColour, "%s", object->name);
}
