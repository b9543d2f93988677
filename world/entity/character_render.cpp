// The character's drawing: the body part by part with its dyes, the translucent forms, the cloak
// (static or cloth), the weapon rules, the pet; its projected shadow; and the window preview.

#include <cmath>
#include <cstring>
#include <iterator>

#include "app/program/program_state.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/render_hooks.h"
#include "app/render/texture.h"
#include "app/render/vertex_shader.h"
#include "app/settings/settings.h"
#include "app/settings/view_range.h"
#include "asset/async_file_reader.h"
#include "effect/shadow.h"
#include "model/action_list.h"
#include "model/cloak_list.h"
#include "model/cloth.h"
#include "model/emblem.h"
#include "model/skinned_mesh.h"
#include "model/static_mesh.h"
#include "platform/core/crt_rand.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/terrain/water_renderer.h"
#include "state/game_data.h"
#include "state/item_data.h"
#include "state/item_types.h"
#include "world/entity/character.h"
#include "world/entity/item.h"
#include "world/entity/monster.h"
#include "world/game_render_client.h"
#include "world/world_mgr.h"

namespace {

using plat::gfx::Blend;
using plat::gfx::Cull;
using plat::gfx::IDevice;
using plat::gfx::RenderState;
using plat::gfx::SamplerState;
using plat::math::Matrix;
using plat::math::Vec3;

constexpr int kCostumeSlot = 15;
// Part 5 is drawn before part 4. The preview goes through the parts in plain order instead.
constexpr int kPartOrder[CCharacter::kPartCount] = {0, 1, 2, 3, 5, 4};
// Beyond this camera distance the cloak is only pinned to the bones and not simulated.
constexpr float kPinnedCloakDistance = 40.0f;
// Beyond this distance, up to kPinnedCloakDistance, the cloth is still simulated but Simulate gets
// 1 instead of 0.
constexpr float kFarClothDistance = 20.0f;
constexpr int kPetViewKind = 7;

void ToArray(const Matrix& m, float out[16]) {
    std::memcpy(out, &m.m[0][0], sizeof(float) * 16);
}
Matrix FromArray(const float in[16]) {
    Matrix m;
    std::memcpy(&m.m[0][0], in, sizeof(float) * 16);
    return m;
}

void SetConstant(IDevice& device, uint32_t reg, float x, float y, float z, float w) {
    const float values[4] = {x, y, z, w};
    device.SetVertexShaderConstantF(reg, values);
}

void SetMatrixConstants(IDevice& device, uint32_t reg, const Matrix& m) {
    device.SetVertexShaderConstantF(reg, std::span<const float>(&m.m[0][0], 16));
}

// The reflective water is on and ready; `pass` tells whether its reflection is drawing now.
bool ReflectiveWater(bool& pass) {
    // Cleared first, so the caller has a defined value on the early returns too.
    pass = false;
    if (g_Settings.VIDEO.WATER == 0) {
        return false;
    }
    CWaterRenderer* water = GameRenderClient().WaterRenderer();
    if (water == nullptr || !water->IsReady()) {
        return false;
    }
    pass = water->IsCapturing();
    return true;
}

// Registers 1-4 world x view x projection, 5 the light and 6 the eye in object space, 85-88 the
// world, 89 the view's translation row, and 95 for the reflective water.
void SetBodyConstants(IDevice& device, const Matrix& world) {
    CRenderDevice& render = CRenderDevice::Get();
    const Matrix wvp = plat::math::MatrixMultiply(
        plat::math::MatrixMultiply(world, render.m_matView), render.m_matProjection);
    // Transposed, each register holds one column of the product, and the shader gets each output
    // coordinate from a single dot product.
    SetMatrixConstants(device, 1, plat::math::MatrixTranspose(wvp));
    // Light and eye are brought into object space once here, so the vertices need no transform for
    // them. A world matrix without an inverse falls back to the identity.
    const Matrix inverse = plat::math::MatrixInverse(world).value_or(plat::math::MatrixIdentity());
    const Vec3 light =
        plat::math::Normalize(plat::math::TransformNormal(render.m_vLightDir, inverse));
    SetConstant(device, 5, light.x, light.y, light.z, 0.0f);
    const Vec3 eye = plat::math::TransformCoord(render.m_vEyePt, inverse);
    SetConstant(device, 6, eye.x, eye.y, eye.z, 1.0f);
    SetMatrixConstants(device, 85, plat::math::MatrixTranspose(world));
    const Matrix& view = render.m_matView;
    SetConstant(device, 89, view.m[3][0], view.m[3][1], view.m[3][2], view.m[3][3]);
    bool pass = false;
    if (ReflectiveWater(pass)) {
        if (!pass) {
            SetConstant(device, 95, 1.0f, 1.0f, 0.0f, 1.0f);
        } else if (render.m_vEyePt.y >= 0.0f) {
            SetConstant(device, 95, 1.0f, -1.0f, -0.025f, 1.0f);
        } else {
            SetConstant(device, 95, 1.0f, 1.0f, 0.035f, 1.0f);
        }
        // The body is drawn with the clip planes off. Render switches them on again before the
        // weapons.
        device.SetRenderState(RenderState::ClipPlaneEnable, 0u);
    }
}

void SetSamplers(IDevice& device) {
    const uint32_t anisotropy = device.GetCaps().maxAnisotropy;
    for (uint32_t stage = 0; stage < 3; ++stage) {
        // A bias of -1 picks a texture level one step more detailed than the distance asks for.
        device.SetSamplerStateF(stage, SamplerState::MipMapLodBias, -1.0f);
        device.SetSamplerState(stage, SamplerState::MaxAnisotropy, anisotropy);
    }
}

bool RequestDone(uint64_t id) {
    // Id 0 means no request was made, which counts as done.
    return id == 0 || CAsyncFileReader::Instance().IsDone(id);
}

}  // namespace

float CCharacter::SizeScale(uint8_t size) {
    switch (size) {
        case 0:
            return 0.96f;
        case 1:
            return 0.98f;
        case 3:
            return 1.02f;
        case 4:
            return 1.04f;
        // Size 2 and unknown values keep the model's own scale; the other sizes lie in steps of 2
        // percent around it.
        default:
            return 1.0f;
    }
}

// Missing meshes and textures count as loaded, so an empty part doesn't keep the character hidden.
// One unfinished request is enough to return false.
bool CCharacter::IsPartsLoaded() const {
    for (int part = 0; part < kPartCount; ++part) {
        if (partMeshes[part] != nullptr && !RequestDone(partMeshes[part]->m_nAsyncRequest)) {
            return false;
        }
        for (const CTexture* t : {partTextures[part], partMasks[part]}) {
            if (t != nullptr && !RequestDone(t->m_nAsyncRequest)) {
                return false;
            }
        }
    }
    return true;
}

// Bones 0 and 1 serve the main weapon and bones 2 and 3 the item in slot 6; the item's type group
// picks between the two.
int32_t CCharacter::WeaponAttachBone(int weapon) const {
    if (weapon == 0) {
        const uint8_t group = GetItemTypeGroup(equipType[kWeaponSlot]);
        return attachBones[(group == 13 || group == 14) ? 1 : 0];
    }
    const uint8_t group = GetItemTypeGroup(equipType[6]);
    return attachBones[(group == 5 || group == 15) ? 3 : 2];
}

// Weapons vanish in water, on a ladder or on a mount, except in state 2. A group 11 weapon also
// disappears after frame 13 of motion 56, and motions above 115 show none.
bool CCharacter::WeaponsShown() const {
    if (GetItemTypeGroup(equipType[kWeaponSlot]) == 11 && motion == 56 && motionTime > 13.0f) {
        return false;
    }
    if (state != 2 && (inWater != 0 || onLadder != 0 || mountKind != 0)) {
        return false;
    }
    return motion <= 115;
}

// The pose is written into the animation that the action list hands out, and that same object is
// returned. It must be drawn before it is sampled again at another time. Null means there is
// nothing to draw.
CAniData* CCharacter::SampleBody(float time) {
    if (actionList == nullptr) {
        return nullptr;
    }
    CAniData* animation = actionList->GetAnimation(motion);
    if (animation == nullptr) {
        return nullptr;
    }
    CAniData* next = motionPending != 0 ? actionList->GetAnimation(nextMotion) : nullptr;
    // While a motion change is pending, the two motions are blended. If the next one can't be had,
    // the current one plays on unblended.
    if (next != nullptr) {
        animation->SampleBlend(motionBlend, time, next);
    } else {
        animation->Sample(time);
    }
    return animation;
}

// Const for the character, but it changes the render device's model scale and world matrix, and
// later drawing reads them. The scale is set first because SetWorldOriented takes none as an
// argument.
void CCharacter::BodyWorldMatrix(float out[16]) const {
    CRenderDevice& render = CRenderDevice::Get();
    const float scale = SizeScale(size);
    render.m_matModelScale = plat::math::MatrixScaling(scale, scale, scale);
    // The callers lower a world character to its feet (a lobby preview stands there already).
    render.SetWorldOriented({direction[0], direction[1], direction[2]}, {up[0], up[1], up[2]},
                            {position[0], position[1], position[2]});
    ToArray(render.m_matWorld, out);
}

// Clearing the pointer matters because Render and RenderPreview call this on each draw while the
// wings option is off.
void CCharacter::ReleaseWingsModel() {
    delete wings;
    wings = nullptr;
}

void CCharacter::ReleasePetModel() {
    delete pet;
    pet = nullptr;
}

void CCharacter::DrawPetShadow(bool round) {
    // With round false nothing is drawn. The pet must exist, and its position is lowered by 0.9 to
    // its feet.
    if (round) {
        SShadowGround ground;
        ground.dungeon = g_WorldMgr.isDungeon;
        DrawRoundShadow(pet->position.x, pet->position.y - 0.9f, pet->position.z, 0.5f, ground);
    }
}

SWeaponAttach CCharacter::WeaponPlacement(const CAniData* animation, int hand,
                                          const Matrix& world) const {
    SWeaponAttach at;
    at.state = state;
    // The attach record wants a mutable skeleton pointer although the pose comes in as const.
    at.skeleton = const_cast<CAniData*>(animation);
    at.animationTime = motionTime;
    at.boneCode = WeaponAttachBone(hand);
    // The same 0.4 that Render gives the body parts, so weapon and body fade alike.
    at.opacity = IsTranslucent() ? 0.4f : 1.0f;
    at.shine = 1;
    at.hand = hand;
    at.race = race;
    at.job = job;
    at.sex = sex;
    at.world = world;
    return at;
}

// The weapons need a pose that is already sampled, since they hang on its bones. Without one
// nothing is drawn.
void CCharacter::RenderWeapons(const CAniData* animation, const float world[16]) {
    if (animation == nullptr) {
        return;
    }
    const Matrix worldMatrix = FromArray(world);
    for (int hand = 0; hand < 2; ++hand) {
        if (weapons[hand] != nullptr) {
            weapons[hand]->RenderAttached(WeaponPlacement(animation, hand, worldMatrix));
        }
    }
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (g_SceneState != kSceneCharacterCreate || device == nullptr) {
        return;
    }
    // The creation screen shows the weapons' glows on the figure, then puts its states back.
    const RenderState kept[] = {RenderState::AlphaBlendEnable, RenderState::SrcBlend,
                                RenderState::DestBlend, RenderState::AlphaTestEnable,
                                RenderState::ZWriteEnable};
    uint32_t values[std::size(kept)];
    for (size_t i = 0; i < std::size(kept); ++i) {
        // Read before the glows are drawn, because they change the blending that the rest of the
        // screen relies on.
        values[i] = device->GetRenderState(kept[i]);
    }
    for (CItem* weapon : weapons) {
        if (weapon != nullptr) {
            weapon->RenderGlows();
        }
    }
    for (size_t i = 0; i < std::size(kept); ++i) {
        device->SetRenderState(kept[i], values[i]);
    }
}

// Call it only while the render device still holds the world matrix that RenderShadow set; the
// weapons are placed from that and not from the feet passed in.
void CCharacter::RenderWeaponShadows(const CAniData* animation, const float /*feet*/[3]) {
    if (animation == nullptr) {
        return;
    }
    // The shadow frame the body was just drawn in.
    const Matrix frame = CRenderDevice::Get().m_matWorld;
    for (int hand = 0; hand < 2; ++hand) {
        if (weapons[hand] == nullptr) {
            continue;
        }
        const std::optional<Matrix> placed =
            weapons[hand]->GetAttachMatrix(WeaponPlacement(animation, hand, frame));
        // Without an attach matrix the weapon is left out of the shadow.
        if (placed) {
            weapons[hand]->RenderWithMatrix(*placed);
        }
    }
}

void CCharacter::Render(int stepCloth) {
    // With asynchronous loading the whole character waits until its parts are there, so it never
    // appears half dressed.
    if (g_Settings.ADVANCED.ASYNCLOAD != 0 && !IsPartsLoaded()) {
        return;
    }
    if (appearanceReady == 0) {
        return;
    }

    // The costume follows the setting and the costume slot.
    if (g_Settings.ADVANCED.COSTUMES == 0) {
        if (costumeOn != 0) {
            ClearCostume();
        }
    } else if (costumeOn == 0 && equipType[kCostumeSlot] != 0) {
        if (const ITEM_INFO* costume = g_GameData.m_DataFile.GetItemInfo(
                equipType[kCostumeSlot], equipTypeId[kCostumeSlot])) {
            // SetCostume runs only when the image differs from the one applied last, not on each
            // frame.
            if (costume->image != costumeApplied) {
                costumeApplied = costume->image;
                SetCostume(costume->image);
            }
        }
    }

    if (shapeModel != nullptr) {
        RenderShape();
        return;
    }
    if (passenger != 0) {
        return;
    }
    // A ride drawn without a mount kind replaces the body, so drawing ends there. With a mount
    // kind the rider is drawn as well, and for kind 3 RenderRide isn't called at all.
    if (mountKind != 3 && RenderRide() != 0 && mountKind == 0) {
        return;
    }

    CRenderDevice& render = CRenderDevice::Get();
    IDevice* device = render.GetDevice();
    if (device == nullptr || appearanceState == 0 || motion == 98) {
        return;
    }
    CAniData* body = SampleBody(motionTime);
    if (body == nullptr) {
        return;
    }

    const bool seeThrough = IsTranslucent();
    float partAlpha = 1.0f;
    if (seeThrough) {
        // The factor's alpha 0x64 is 100 of 255, about 0.39, close to the 0.4 handed to the parts.
        device->SetRenderState(RenderState::TextureFactor, 0x64FFFFFFu);
        device->SetRenderState(RenderState::AlphaBlendEnable, true);
        device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        partAlpha = 0.4f;
    } else {
        device->SetRenderState(RenderState::CullMode, Cull::None);
        device->SetRenderState(RenderState::TextureFactor, 0xFFFFFFFFu);
        device->SetRenderState(RenderState::AlphaBlendEnable, false);
    }
    device->SetRenderState(RenderState::AlphaTestEnable, false);

    float world[16];
    if (mountKind == 0) {
        BodyWorldMatrix(world);
    } else {
        const float scale = SizeScale(size);
        render.m_matModelScale = plat::math::MatrixScaling(scale, scale, scale);
        // A mounted body takes over the world matrix the render device holds at this point. Code
        // added between RenderRide and here must leave m_matWorld alone.
        ToArray(render.m_matWorld, world);
    }
    render.ApplyWorld();
    const Matrix worldMatrix = FromArray(world);
    // The constants are computed from the world matrix, so they have to follow its choice above.
    SetBodyConstants(*device, worldMatrix);
    if (render.m_pShaderSet != nullptr && render.m_pShaderSet->m_bUsable != 0) {
        render.m_pShaderSet->Apply(1);
    } else {
        // Skinned on the processor: the shared buffer's vertices.
        device->SetFVF(plat::gfx::fvf::Xyz | plat::gfx::fvf::Normal | plat::gfx::fvf::Tex1);
    }
    SetSamplers(*device);

    {
        // The braces end the pass object's life before the pipeline is reset below.
        PartPass pass(sentPart_);
        for (int part : kPartOrder) {
            DrawPart(part, partAlpha, seeThrough ? 1 : 0, body);
        }
    }

    // Back to the fixed pipeline.
    device->SetPixelShader(nullptr);
    // A character that is fading keeps blending on for what follows. An opaque one goes back to
    // alpha testing.
    if (alpha < 1.0f) {
        device->SetRenderState(RenderState::AlphaBlendEnable, true);
    } else {
        device->SetRenderState(RenderState::AlphaBlendEnable, false);
        device->SetRenderState(RenderState::AlphaTestEnable, true);
    }
    device->SetTexture(1, nullptr);
    if (render.m_pShaderSet != nullptr) {
        render.m_pShaderSet->Apply(0);
    }

    // A translucent character shows no cloak, neither the static mesh nor the cloth.
    const bool cloakShown = g_Settings.VIDEO.CLOAK != 0 && !seeThrough;
    if (cloakMesh != nullptr && cloakShown) {
        device->SetRenderState(RenderState::Lighting, false);
        device->SetFVF(plat::gfx::fvf::Xyz | plat::gfx::fvf::Normal | plat::gfx::fvf::Tex1);
        if (cloakTexture != nullptr) {
            cloakTexture->Apply();
        }
        // The shader set is already back at 0, so the cloak's vertices are skinned on the
        // processor and drawn in the fixed format set above.
        cloakMesh->SkinSoftware(body);
        cloakMesh->DrawSoftwareSkinned(*device);
        device->SetRenderState(RenderState::Lighting, true);
    }
    // An opaque body was drawn with both faces; from here on back faces are culled again.
    device->SetRenderState(RenderState::CullMode, Cull::CCW);

    StepDrawnEffects(body, world);

    if (g_Settings.ADVANCED.WINGS != 0) {
        RenderWingsModel(body);
    } else {
        ReleaseWingsModel();
    }

    bool reflectionPass = false;
    const bool reflective = ReflectiveWater(reflectionPass);
    if (WeaponsShown()) {
        if (reflective) {
            // SetBodyConstants switched the clip planes off for the body. With reflective water
            // the weapons need them on.
            device->SetRenderState(RenderState::ClipPlaneEnable, 1u);
        }
        RenderWeapons(body, world);
    }

    // This must come while the body's pose is still the sampled one, because the cloth's pins
    // follow its bones.
    if (cloakRecord != nullptr && cloth != nullptr && cloakShown) {
        RenderCloth(*body, worldMatrix, stepCloth);
    }

    if (reflective && reflectionPass) {
        GameRenderClient().WaterRenderer()->SetCharacterClipPlane();
    }

    RenderPassenger();

    if (pet != nullptr) {
        if (g_Settings.ADVANCED.PETS == 0) {
            // The pet is gone after this, so the drawing and shadow code that dereferences it has
            // to stay in the else branch.
            ReleasePetModel();
        } else {
            RenderPetModel();
            if (pet->action != 4 && g_Settings.VIDEO.SHADOW != 0) {
                const CCharacter* own = g_WorldMgr.myCharacter;
                // Without an own character the distance stays 0 and the pet counts as near.
                float distance = 0.0f;
                if (own != nullptr) {
                    const float dx = pet->position.x - own->position[0];
                    const float dy = pet->position.y - own->position[1];
                    const float dz = pet->position.z - own->position[2];
                    distance = std::sqrt(dx * dx + dy * dy + dz * dz);
                }
                // The round shadow is for pets beyond the view distance and for dungeons. In other
                // cases the call gets false and draws nothing.
                DrawPetShadow(distance > GetViewDistance(kPetViewKind) ||
                              g_WorldMgr.isDungeon != 0);
            }
        }
    }
}

void CCharacter::RenderCloth(const CAniData& body, const Matrix& world, int stepCloth) {
    CRenderDevice& render = CRenderDevice::Get();
    IDevice* device = render.GetDevice();
    device->SetRenderState(RenderState::Lighting, false);
    // A pin whose bone the skeleton lacks holds nothing.
    const auto pinAll = [&](bool withWorld) {
        for (const SCloakPin& pin : cloakRecord->pins) {
            if (pin.node < 0 || pin.bone < 0 ||
                static_cast<size_t>(pin.bone) >= body.m_Bones.size()) {
                continue;
            }
            Matrix m = plat::math::MatrixMultiply(
                plat::math::MatrixTranslation(pin.x, pin.y, pin.z), body.m_Bones[pin.bone].current);
            if (withWorld) {
                m = plat::math::MatrixMultiply(m, world);
            }
            render.m_matClothPin = m;
            cloth->PinNode(pin.node);
        }
    };
    const bool emblemReady = emblemSet != nullptr && emblemSet->m_bLoaded != 0;
    if (distanceToCamera > kPinnedCloakDistance) {
        // Far away the nodes are pinned in model space and the device's world matrix carries them
        // to their place.
        pinAll(false);
        render.SetWorld(world);
        render.ApplyWorld();
        if (cloakTexture != nullptr) {
            cloakTexture->Apply();
        }
        cloth->DrawWithEmblem(emblemSet);
        if (emblemReady) {
            emblemSet->Draw();
        }
    } else if (motionLock != 2) {
        pinAll(true);
        Vec3 push{0.0f, 0.0f, 0.0f};
        // Bone 4 gives the direction: row 2 of its world matrix is its z axis, negated here. A
        // skeleton with fewer than five bones leaves the push at zero.
        if (body.m_Bones.size() > 4) {
            const Matrix bone = plat::math::MatrixMultiply(body.m_Bones[4].current, world);
            push = plat::math::Normalize({-bone.m[2][0], -bone.m[2][1], -bone.m[2][2]});
        }
        // The cloak is pushed out of the body along the back, and the wind blows the same way
        // with a small random strength.
        render.m_vClothPushDirection = push;
        // The wind is shared by the whole world and is overwritten for each cloak, so it has to be
        // set right before that cloak's simulation.
        g_WorldMgr.wind.direction = push;
        // A random value of 16384 gives a strength of about 0.05, and 32767 gives the top value of
        // 0.1.
        g_WorldMgr.wind.strength = static_cast<float>(plat::Rand()) / 32767.0f * 0.1f;
        render.m_fClothFloorHeight =
            g_WorldMgr.GetFloorHeightAt(position[0], position[1], position[2]);
        // The cloth only borrows the pose. It is set again on each draw because another motion
        // brings another animation object.
        cloth->m_pSkeleton = &body;
        cloth->SetAnchor(position[0], position[1], position[2]);
        // With another value the cloth is drawn as it stands, so a repeated draw in the same frame
        // need not move it on.
        if (stepCloth == 1) {
            cloth->Simulate(distanceToCamera > kFarClothDistance ? 1 : 0);
        }
        if (cloakTexture != nullptr) {
            cloakTexture->Apply();
        }
        cloth->Draw();
        if (emblemSet != nullptr) {
            for (int i = 0; i < 9; ++i) {
                // The points are taken after the simulation so that the emblem lies on the cloth
                // as it was just drawn. They are filled even while the emblem is still loading.
                emblemSet->m_Points[i] = cloth->GetEmblemPoint(i);
            }
            if (emblemReady) {
                emblemSet->Draw();
            }
        }
    }
    device->SetTexture(0, nullptr);
    device->SetRenderState(RenderState::Lighting, true);
}

// Returns 1 when a shadow was drawn and its projection applied, otherwise 0. A shape model or a
// ride model takes over the whole job from the body.
int CCharacter::RenderShadow() {
    if (appearanceReady == 0 || appearanceState == 0) {
        return 0;
    }
    if (shapeModel != nullptr) {
        return RenderShapeShadow();
    }
    if (rideModel != nullptr) {
        return RenderRideShadow();
    }
    if (passenger != 0) {
        return 0;
    }
    CAniData* body = SampleBody(motionTime);
    if (body == nullptr) {
        return 0;
    }
    CRenderDevice& render = CRenderDevice::Get();
    IDevice* device = render.GetDevice();
    // These limits keep the mesh index below in range.
    if (device == nullptr || race > 3 || sex > 1 || bodyKind > 1) {
        return 0;
    }
    const float feet[3] = {position[0], position[1] - 0.9f, position[2]};
    // Set before SetLightView, which is given no target of its own.
    render.m_vShadowTarget = {feet[0], feet[1], feet[2]};
    Matrix lightView;
    g_ProjectionShadow.SetLightView(lightView);
    // The shadow frame looks the other way.
    render.m_matModelScale = plat::math::MatrixIdentity();
    render.SetWorldOriented({-direction[0], direction[1], -direction[2]}, {up[0], up[1], up[2]},
                            {feet[0], feet[1], feet[2]});
    const Matrix world = render.m_matWorld;

    // Four meshes for each race: race 2, sex 1 and bodyKind 1 give 8 + 2 + 1 = 11, and the highest
    // index is 15.
    C3DCMesh& mesh = g_ProjectionShadow.m_ShadowMeshes[race * 4 + sex * 2 + bodyKind];
    // The light's view already stands at the feet: the body is measured in its frame alone, or
    // the feet's offset would count twice and the shadow would shrink to a speck of its target,
    // blown up over the whole ground patch.
    Matrix frame = world;
    frame.m[3][0] = frame.m[3][1] = frame.m[3][2] = 0.0f;
    float maxX = 0.0f, maxY = 0.0f;
    // The body sets the first extent and the weapons below widen the same two values, so both have
    // to be measured before the pass begins.
    mesh.MeasureExtent(body, maxX, maxY, lightView, frame);
    // Stricter than WeaponsShown: in water or on a ladder the shadow has no weapons, even in state
    // 2.
    const bool withWeapons = motion < 116 && inWater == 0 && onLadder == 0;
    if (withWeapons) {
        // The held weapons widen the target too (in the same frame as the body), or a long
        // blade's shadow is cut off.
        for (int hand = 0; hand < 2; ++hand) {
            CItem* weapon = weapons[hand];
            if (weapon == nullptr || weapon->mesh == nullptr) {
                continue;
            }
            const std::optional<Matrix> placed =
                weapon->GetAttachMatrix(WeaponPlacement(body, hand, frame));
            if (placed) {
                weapon->mesh->MeasureExtent(*placed, maxX, maxY, lightView);
            }
        }
    }
    if (!g_ProjectionShadow.BeginCharacterShadowPass(maxX, maxY)) {
        // The pass didn't start, so there is none to end.
        return 0;
    }
    // Drawing uses the full world matrix with the feet's offset. The frame without the offset was
    // only for measuring.
    device->SetTransform(plat::gfx::TransformType::World, world);
    mesh.SkinSoftware(body);
    mesh.DrawSoftwareSkinned(*device);
    if (withWeapons) {
        RenderWeaponShadows(body, feet);
    }
    g_ProjectionShadow.EndShadowPass();
    // The shadow texture goes onto what is drawn next, with the scene camera's view and
    // projection back on the device.
    g_ProjectionShadow.ApplyProjection();
    return 1;
}

void CCharacter::RenderPreview(float speed) {
    if (appearanceReady == 0 || actionList == nullptr || !actionList->IsLoaded()) {
        return;
    }
    CAniData* pose = actionList->GetAnimation(0);
    CRenderDevice& render = CRenderDevice::Get();
    IDevice* device = render.GetDevice();
    if (pose == nullptr || !pose->IsLoaded() || device == nullptr) {
        return;
    }
    // The preview has its own clock and plays animation 0, so the character's motion and
    // motionTime don't affect its pose.
    previewTime += g_fFrameElapsedTime * speed;
    if (previewTime > static_cast<float>(pose->m_nEndFrame)) {
        // Past the last frame it starts over at 0 and drops the remainder.
        previewTime = 0.0f;
    }

    // Kept because the figure is drawn without fog in a scene that may have it; the value is put
    // back at the end.
    const uint32_t fog = device->GetRenderState(RenderState::FogEnable);
    device->SetRenderState(RenderState::FogEnable, false);
    SetConstant(*device, 8, 1.0f, 1.0f, 1.0f, 1.0f);
    // The parts, cloak, wings and weapons below all take their bones from this one sample.
    pose->Sample(previewTime);
    device->SetRenderState(RenderState::AlphaBlendEnable, false);
    device->SetRenderState(RenderState::AlphaTestEnable, false);
    // A figure stands where its window put it: the window's world, not the body's place.
    float world[16];
    // Copied before anything is drawn, so that the weapons at the end get the same world as the
    // body.
    ToArray(render.m_matWorld, world);
    render.ApplyWorld();
    SetBodyConstants(*device, render.m_matWorld);
    const bool shaders = render.m_pShaderSet != nullptr && render.m_pShaderSet->m_bUsable != 0;
    if (shaders) {
        render.m_pShaderSet->Apply(1);
    } else {
        device->SetFVF(plat::gfx::fvf::Xyz | plat::gfx::fvf::Normal | plat::gfx::fvf::Tex1);
    }

    for (int part = 0; part < kPartCount; ++part) {
        if (g_Settings.ADVANCED.ASYNCLOAD != 0) {
            if (partMeshes[part] != nullptr) {
                // The preview doesn't wait for all parts as Render does. It polls the meshes
                // itself and goes on to draw each part.
                partMeshes[part]->PollAsyncLoad();
            }
        }
        // Part 5 is drawn with both faces, the other parts with back faces culled.
        device->SetRenderState(RenderState::CullMode, part == 5 ? Cull::None : Cull::CCW);
        DrawPart(part, 1.0f, 0, pose);
    }

    // Shader and upper texture stages are cleared, or the cloak and whatever is drawn next would
    // inherit them.
    device->SetPixelShader(nullptr);
    device->SetTexture(1, nullptr);
    device->SetTexture(2, nullptr);
    if (render.m_pShaderSet != nullptr) {
        render.m_pShaderSet->Apply(0);
    }
    // Only the static cloak mesh appears here; the simulated cloth is left to Render.
    if (cloakMesh != nullptr && g_Settings.VIDEO.CLOAK != 0) {
        device->SetRenderState(RenderState::CullMode, Cull::None);
        device->SetRenderState(RenderState::Lighting, false);
        device->SetRenderState(RenderState::AlphaTestEnable, false);
        if (cloakTexture != nullptr) {
            cloakTexture->Apply();
        }
        cloakMesh->SkinSoftware(pose);
        cloakMesh->DrawSoftwareSkinned(*device);
        device->SetRenderState(RenderState::Lighting, true);
        device->SetRenderState(RenderState::CullMode, Cull::CCW);
    }
    if (g_Settings.ADVANCED.WINGS != 0) {
        RenderWingsModel(pose);
    } else {
        ReleaseWingsModel();
    }
    // WeaponsShown isn't asked, so the figure holds its weapons even while the character is
    // swimming or riding.
    RenderWeapons(pose, world);
    device->SetRenderState(RenderState::FogEnable, fog);
}
