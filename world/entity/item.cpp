/*
 * Loads and draws items, either as weapon models hung on a character's skeleton or as drops lying
 * on the ground. An item finds its model in a list chosen by its type group, and LoadModel takes
 * references to the mesh and texture and builds the trail and effects. RenderAttached places and
 * draws the weapon, then hands the resulting matrix to the trail, the glows and the attached
 * effect. RenderGlows and RenderEffects draw those afterwards from the stored state, so they rely
 * on RenderAttached having run first. Ground items use four shared drop models instead, which
 * PreloadDropModels has to load beforehand.
 */
#include "world/entity/item.h"

#include <algorithm>
#include <cmath>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/render_hooks.h"
#include "app/render/texture.h"
#include "app/render/vertex_shader.h"
#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "effect/effect_list.h"
#include "effect/particle_system.h"
#include "effect/shadow.h"
#include "effect/sword_effect.h"
#include "effect/weapon_effect.h"
#include "model/animation.h"
#include "model/object_list.h"
#include "model/static_mesh.h"
#include "platform/math/matrix.h"
#include "platform/math/quaternion.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "state/motion_state.h"
#include "world/world_arrows.h"

using plat::math::Matrix;
using plat::math::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int32_t kDropModels = 4;  // three drop models and the gold
// This is an item type and is compared before any group lookup. The bow and dual blade values
// below are groups and are compared with CItem::type, which holds the group.
constexpr uint8_t kGoldType = 26;
constexpr uint8_t kBowGroup = 13;
constexpr uint8_t kDualBladeGroup = 15;
constexpr uint8_t kAlwaysBrightType = 44;
constexpr uint8_t kAlwaysBrightTypeId = 246;
constexpr int32_t kLastSheathCode = 115;

// One model list for each type group. The index is a uint8_t wherever the array is used, so 256
// entries cover every value without a range check.
CObjectData g_itemLists[256];

struct SDropModel {
    std::unique_ptr<C3DOMesh> mesh;
    std::unique_ptr<CTexture> texture;
};
// Callers count the models from 1 and the array from 0, so model 4, the gold, sits at index 3.
SDropModel g_dropModels[kDropModels];
bool g_dropModelsLoaded = false;

bool WeaponGlowOn() {
    return g_Settings.VIDEO.WEAPONEFF != 0;
}

// An entry whose texture alpha is no cut-out (the list's extra value, as for arrows): its alpha
// is the dye's highlight mask, it is not alpha-tested and takes the masked dye shader.
bool HasOpaqueTexture(const SItemModelEntry& entry) {
    return entry.extraValue != 0;
}

// The dye shader kinds a held weapon uses: the masked one, else the plain one whose texel alpha
// is scaled by the opacity.
constexpr int kMaskedWeaponDye = 3;
// Each kind goes with a way of reading the texel alpha: as a dye mask for textures without a
// cut-out, as transparency for the rest. ApplySurface must therefore choose the kind and the alpha
// test from the same flag.
constexpr int kPlainWeaponDye = 5;

// What ApplySurface changed and RestoreSurface puts back.
struct SurfaceStates {
    bool pixelShader = false;
    bool modulatedAlpha = false;
};

// The held weapon's surface: the dye shader with the dye and the opacity (the fixed pipeline
// modulates the texture alpha by the opacity instead), the alpha test for cut-out textures and
// the blending unless the caller draws it unblended.
SurfaceStates ApplySurface(plat::gfx::IDevice& device, const SItemModelEntry& entry,
                           const SWeaponAttach& at, const DYE_DATA& dye) {
    using plat::gfx::Blend;
    using plat::gfx::RenderState;
    using plat::gfx::StageState;
    using plat::gfx::TextureOp;
    namespace tex_arg = plat::gfx::tex_arg;
    SurfaceStates applied;
    const bool opaque = HasOpaqueTexture(entry);
    CVertexShader* shaders = CRenderDevice::Get().m_pShaderSet;
    // While the water reflection is being drawn the dye shader is left out, so the weapon goes
    // through the fixed pipeline without its dye.
    const bool reflecting = g_Settings.VIDEO.WATER != 0 && GetRenderHooks().waterReflection &&
                            GetRenderHooks().waterReflection();
    if (shaders != nullptr && shaders->m_bUsable != 0 && !reflecting) {
        // The shaders' record: the flag, then the first word from byte 4.
        uint8_t packed[kDyeRecordSize] = {};
        packed[0] = dye.entries[0].on;
        for (int b = 0; b < 4; ++b) {
            // The value is written low byte first: 0x11223344 fills bytes 4 to 7 with 44, 33, 22,
            // 11. Bytes 1 to 3 stay zero from the initialiser.
            packed[4 + b] = static_cast<uint8_t>(dye.entries[0].value >> (8 * b));
        }
        shaders->ApplyDyeColor(0, nullptr, 0, true, opaque ? kMaskedWeaponDye : kPlainWeaponDye,
                               packed);
        // The plain dye shader reads the opacity from constant register 1, so it has to be set for
        // each weapon before its draw.
        const float alphaConstant[4] = {at.opacity, 0.0f, 0.0f, 0.0f};
        device.SetPixelShaderConstantF(1, alphaConstant);
        applied.pixelShader = true;
    }
    // A texture whose alpha is a dye mask must skip the alpha test, or parts of the weapon would
    // vanish where the mask is low.
    device.SetRenderState(RenderState::AlphaTestEnable, opaque ? 0u : 1u);
    const bool blend = at.noBlend == 0;
    device.SetRenderState(RenderState::AlphaBlendEnable, blend ? 1u : 0u);
    if (blend) {
        device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        if (!applied.pixelShader) {
            // The clamp keeps the alpha within eight bits, since an opacity above 1 would overflow
            // the shift and a negative one cannot be converted to unsigned. An opacity of 0.5
            // gives 128, so the factor is 0x80FFFFFF.
            const float a = std::clamp(at.opacity, 0.0f, 1.0f);
            device.SetRenderState(RenderState::TextureFactor,
                                  static_cast<uint32_t>(a * 255.0f + 0.5f) << 24 | 0x00FFFFFFu);
            device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
            device.SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
            device.SetTextureStageState(0, StageState::AlphaArg2, tex_arg::TFactor);
            applied.modulatedAlpha = true;
        }
    }
    return applied;
}

// Undoes just what the record says was changed. The alpha test and blend states stay as the weapon
// set them, so a later draw that depends on them must set its own.
void RestoreSurface(plat::gfx::IDevice& device, const SurfaceStates& applied) {
    using plat::gfx::StageState;
    using plat::gfx::TextureOp;
    namespace tex_arg = plat::gfx::tex_arg;
    if (applied.pixelShader) {
        device.SetPixelShader(nullptr);
    }
    if (applied.modulatedAlpha) {
        device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
        device.SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    }
}

// The shine of a shiny weapon: the sphere map on stage 1, its coordinates made from the view's
// reflection, added to the lit texture. False when the sphere map is not loaded.
bool BindShine(plat::gfx::IDevice& device) {
    using plat::gfx::StageState;
    using plat::gfx::TextureOp;
    namespace tex_arg = plat::gfx::tex_arg;
    plat::gfx::ITexture* sphere = g_RoundShadow.m_pSphereMapTexture.Get();
    if (sphere == nullptr) {
        return false;
    }
    device.SetTexture(1, sphere);
    // The high bits ask the device to generate the coordinates, and the low bits still name
    // coordinate set 1. The mesh therefore needs no second set of its own for the shine.
    device.SetTextureStageState(1, StageState::TexCoordIndex, plat::gfx::tex_coord::SphereMap | 1u);
    device.SetTextureStageState(1, StageState::ColorOp, TextureOp::Add);
    device.SetTextureStageState(1, StageState::ColorArg1, tex_arg::Texture);
    device.SetTextureStageState(1, StageState::ColorArg2, tex_arg::Current);
    // Alpha passes through from stage 0, so the shine brightens the colour without altering the
    // weapon's opacity.
    device.SetTextureStageState(1, StageState::AlphaOp, TextureOp::SelectArg1);
    device.SetTextureStageState(1, StageState::AlphaArg1, tex_arg::Current);
    return true;
}

// Must follow every successful BindShine. Otherwise the sphere map and its generated coordinates
// would carry over into the next mesh that is drawn.
void UnbindShine(plat::gfx::IDevice& device) {
    using plat::gfx::StageState;
    using plat::gfx::TextureOp;
    device.SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
    device.SetTextureStageState(1, StageState::AlphaOp, TextureOp::Disable);
    device.SetTextureStageState(1, StageState::TexCoordIndex, 1u);
    device.SetTexture(1, nullptr);
}

// The turned placement of a sheathed or held weapon: a half turn about z, 0.04 along x.
Matrix TurnedOffset() {
    Matrix m = plat::math::MatrixRotationZ(kPi);
    // The fourth row is the translation, so the shift comes after the half turn: the point (0.1,
    // 0.2, 0) first becomes (-0.1, -0.2, 0) and then (-0.06, -0.2, 0).
    m.m[3][0] = 0.04f;
    return m;
}

// The bone a sheath code (100..115) hangs the weapon on, and whether it is the turned placement.
struct SSheath {
    int32_t bone;
    bool turned;
};
// Several codes share a placement: 100, 101, 108 and 109 all give bone 14 turned. A code outside
// the table falls back to bone 0 unturned. RenderAttached reads the turned flag from here too, so
// the trail follows any change to a row.
SSheath SheathOf(int32_t code) {
    switch (code) {
        case 100:
        case 101:
        case 108:
        case 109:
            return {14, true};
        case 102:
        case 103:
            return {17, true};
        case 104:
        case 112:
        case 113:
            return {14, false};
        case 105:
            return {17, false};
        case 106:
        case 107:
            return {18, false};
        case 110:
        case 111:
            return {18, true};
        case 114:
            return {20, false};
        case 115:
            return {21, false};
        default:
            return {0, false};
    }
}

// The 0/1 placement variant of a race's jobs.
int32_t JobVariant(int32_t race, int32_t job) {
    switch (race) {
        case 1:
            return job == 2 || job == 3 ? 0 : 1;
        case 2:
            return job == 4 || job == 5 ? 0 : 1;
        default:
            return job > 1 ? 1 : 0;
    }
}

// The bone's current matrix; none for a bone the skeleton does not have.
std::optional<Matrix> BoneOf(const CAniData* skeleton, int32_t bone) {
    // Both the bone count and the size of the array are checked, because the index must be valid
    // for each of them. A negative bone is refused before the cast to size_t, which would turn it
    // into a huge index.
    if (skeleton == nullptr || bone < 0 || bone >= skeleton->m_nBoneCount ||
        static_cast<size_t>(bone) >= skeleton->m_Bones.size()) {
        return std::nullopt;
    }
    return skeleton->m_Bones[static_cast<size_t>(bone)].current;
}

}  // namespace

// Returns the list itself, not a copy, so whatever is filled in here is what ModelEntry and
// LoadModel find for that group.
CObjectData& ItemModelList(uint8_t typeGroup) {
    return g_itemLists[typeGroup];
}

void ResetItemModelListsForTests() {
    for (CObjectData& list : g_itemLists) {
        list.Clear();
    }
}

bool PreloadDropModels() {
    // A repeated call after success costs nothing. After a failure the flag is still false, so the
    // next call starts again at the first model and replaces those already loaded.
    if (g_dropModelsLoaded) {
        return true;
    }
    static constexpr const char* kFiles[kDropModels][2] = {
        {"data/item/dds/drop_item001.DDS", "data/item/3do/drop_item001.3DO"},
        {"data/item/dds/drop_item002.DDS", "data/item/3do/drop_item002.3DO"},
        {"data/item/dds/drop_item003.DDS", "data/item/3do/drop_item003.3DO"},
        {"data/item/dds/gold.DDS", "data/item/3do/gold.3DO"},
    };
    for (int i = 0; i < kDropModels; ++i) {
        SDropModel& model = g_dropModels[i];
        model.texture = std::make_unique<CTexture>();
        if (!model.texture->Load(kFiles[i][0])) {
            // The failed object is dropped so that DropModelTexture returns null for it instead of
            // a texture without content. Models loaded before it stay available.
            model.texture.reset();
            return false;
        }
        model.mesh = std::make_unique<C3DOMesh>();
        if (!model.mesh->Load(kFiles[i][1])) {
            model.mesh.reset();
            return false;
        }
    }
    g_dropModelsLoaded = true;
    return true;
}

void ReleaseDropModels() {
    for (SDropModel& model : g_dropModels) {
        model.mesh.reset();
        model.texture.reset();
    }
    g_dropModelsLoaded = false;
}

C3DOMesh* DropModelMesh(int model) {
    // Model numbers run from 1 to 4, and any other gives null. Null also comes back for a model
    // that is not loaded, so callers have to test the result.
    return model >= 1 && model <= kDropModels ? g_dropModels[model - 1].mesh.get() : nullptr;
}

CTexture* DropModelTexture(int model) {
    return model >= 1 && model <= kDropModels ? g_dropModels[model - 1].texture.get() : nullptr;
}

// Gold is recognised by its item type, and everything else goes by group. The groups are nearly
// those of DropModelOf, but group 94 has drop model 2 and still makes the default sound, so one
// switch cannot stand in for the other.
const char* DropLandingSound(uint8_t itemType) {
    if (itemType == kGoldType) {
        return "ui_moneydrop1.wav";
    }
    switch (GetItemTypeGroup(itemType)) {
        case 22:
        case 23:
        case 24:
        case 25:
        case 27:
        case 28:
        case 29:
        case 30:
        case 39:
        case 40:
        case 100:
            return "ui_itemdrop2.wav";
        default:
            return "ui_itemdrop1.wav";
    }
}

// The result is a model number for DropModelMesh and DropModelTexture, which count from 1. Groups
// without a case of their own lie on the ground as model 1.
int DropModelOf(uint8_t itemType) {
    if (itemType == kGoldType) {
        return 4;
    }
    switch (GetItemTypeGroup(itemType)) {
        case 22:
        case 23:
        case 24:
        case 30:
        case 39:
        case 40:
        case 94:
            return 2;
        case 25:
        case 27:
        case 28:
        case 29:
        case 100:
            return 3;
        default:
            return 1;
    }
}

float DropDelayOfKind(uint8_t dropKind) {
    // The delays do not rise with the kind: kind 3 waits 2 seconds and kind 4 only 1.5. A kind of
    // 5 or more lands without a delay.
    static constexpr float kDelays[5] = {0.0f, 0.1f, 1.0f, 2.0f, 1.5f};
    return dropKind < 5 ? kDelays[dropKind] : 0.0f;
}

// Takes the item type, not the group. The constructors therefore call it with their raw argument
// before that is reduced to a group, and the result is one of the conditions for the shine in
// RenderAttached.
bool CItem::IsShinyType(uint8_t itemType) {
    switch (itemType) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 9:
        case 10:
        case 15:
        case 45:
        case 46:
        case 47:
        case 48:
        case 49:
        case 50:
        case 57:
        case 58:
        case 65:
        case 146:
            return true;
        default:
            return false;
    }
}

// Loads nothing. An item made this way has no mesh until its fields are set and LoadModel is
// called.
CItem::CItem() = default;

CItem::CItem(uint8_t itemTypeIn, uint8_t itemTypeId)
    : shiny(IsShinyType(itemTypeIn) ? 1 : 0),
      type(GetItemTypeGroup(itemTypeIn)),
      typeId(itemTypeId),
      itemType(itemTypeIn) {
    LoadModel();
}

CItem::CItem(uint8_t itemTypeIn, int32_t modelIndexIn, uint8_t itemTypeId, uint8_t glowGrade)
    : modelIndex(modelIndexIn),
      shiny(IsShinyType(itemTypeIn) ? 1 : 0),
      type(GetItemTypeGroup(itemTypeIn)),
      typeId(itemTypeId),
      grade(glowGrade >= 50 ? 0 : glowGrade),
      itemType(itemTypeIn) {
    LoadModel();
}

CItem::~CItem() {
    DropModel();
}

// Gives back the references that LoadModel took. The pointers are nulled so that the destructor,
// or a reload, does not release the same reference twice.
void CItem::DropModel() {
    if (mesh != nullptr) {
        mesh->Release();
        mesh = nullptr;
    }
    if (texture != nullptr) {
        texture->Release();
        texture = nullptr;
    }
}

// The entry is looked up again on each call, so a changed modelIndex takes effect at once for
// placement and surface. The mesh and texture follow only after LoadModel.
const SItemModelEntry* CItem::ModelEntry() const {
    return g_itemLists[type].Entry(modelIndex);
}

void CItem::LoadModel() {
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(itemType, typeId);
    // An effect that already exists is kept, so loading again for another model does not restart
    // it. A caller that wants none must reset it after the load, as the weapon override does.
    if (info != nullptr && !effect && info->rec != 0) {
        effect = CWeaponEffectTable::CreateEffect(&g_WeaponEffectTable, info->rec);
    }
    if (!gradeEffect && grade > 4) {
        gradeEffect = CWeaponEffectTable::CreateWeaponEffect(grade, type);
    }
    g_SoundManager.PreloadWeaponSounds(type);
    // Set before the model is looked up, so it does not prove there is a mesh. The drawing methods
    // test the mesh themselves.
    loaded = 1;

    const CObjectData& list = g_itemLists[type];
    const SItemModelEntry* entry = list.Entry(modelIndex);
    // An index without an entry ends the load here and leaves the previous mesh, texture and trail
    // untouched. The weapon effects and sounds above have been handled by then.
    if (entry == nullptr) {
        return;
    }
    DropModel();
    if (C3DOMesh* m = list.MeshOf(*entry)) {
        mesh = m->Acquire();
    }
    if (CTexture* t = list.TextureOf(*entry)) {
        texture = t->AddRef();
    }

    // Dual blades get a fixed white trail that spans the depth from 0.1 to 0.5 and ignores the
    // entry's trail values. Other groups have a trail only where the entry enables one, and it
    // spans the height between the entry's start and end.
    if (type == kDualBladeGroup) {
        trail = std::make_unique<CSwordEffect>();
        trail->m_nTrailLength = 5;
        trail->m_byRed = trail->m_byGreen = trail->m_byBlue = 255;
        trail->m_byAlpha = 100;
        trail->m_fBottomHeight = 0.0f;
        trail->m_fTopHeight = 0.0f;
        trail->m_fBottomDepth = 0.1f;
        trail->m_fTopDepth = 0.5f;
    } else if (entry->trailEnabled != 0) {
        trail = std::make_unique<CSwordEffect>();
        trail->m_nTrailLength = 5;
        trail->m_byRed = entry->trailColour[0];
        trail->m_byGreen = entry->trailColour[1];
        trail->m_byBlue = entry->trailColour[2];
        trail->m_byAlpha = 100;
        trail->m_nBone = static_cast<int32_t>(entry->trailBone);
        trail->m_fBottomHeight = entry->trailStart;
        trail->m_fTopHeight = entry->trailEnd;
    }

    static constexpr int32_t kGlowRows[4] = {13, 14, 218, 219};
    // The group must be at least 1 because the effect index is the group minus one. Glow kind 1 on
    // group 5, for example, takes row 14 and effect 4.
    if (entry->glowKind >= 0 && entry->glowKind <= 3 && type >= 1) {
        std::unique_ptr<CParticleSystem> system =
            CreateParticleSystem(EffectList[kGlowRows[entry->glowKind]], type - 1);
        if (system) {
            // The row is kept on the system because RenderAttached and RenderEffects treat row 14
            // differently from the others.
            system->m_nRow = kGlowRows[entry->glowKind];
            system->m_vPosition = Vec3{0.0f, 0.0f, 0.0f};
            system->m_vDirection = Vec3{0.0f, 0.0f, -1.0f};
            system->m_vUp = Vec3{0.0f, 1.0f, 0.0f};
        }
        // Assigned even when no system could be created, so an attached effect from an earlier
        // model does not survive the load.
        attachedEffect = std::move(system);
    }
}

void CItem::RenderDropped(float speed) {
    using plat::gfx::RenderState;
    using plat::gfx::StageState;
    using plat::gfx::TextureOp;
    namespace tex_arg = plat::gfx::tex_arg;
    const float step = g_fFrameElapsedTime * speed;
    // A ground item made with its own model keeps its item type aside (type is its group).
    const uint8_t dropType = itemType != 0 ? itemType : type;
    // True only in the frame where the delay runs out, so the landing sound plays once: with 0.05
    // left and a step of 0.1 it plays now, and the delay is then held at 0. An item that starts
    // without a delay makes no sound here.
    if (dropDelay > 0.0f && dropDelay - step <= 0.0f) {
        g_SoundManager.PlaySound(plat::SoundVector{position.x, position.y, position.z},
                                 DropLandingSound(dropType), 10.0f);
    }
    dropDelay -= step;
    // Until the delay has passed the item is not drawn and its brightness does not move.
    if (dropDelay > 0.0f) {
        return;
    }
    dropDelay = 0.0f;

    CRenderDevice& render = CRenderDevice::Get();
    render.SetWorldOriented(direction, up, position);
    render.ApplyWorld();

    if (dropType == kAlwaysBrightType && typeId == kAlwaysBrightTypeId) {
        brightness = 1.0f;
    } else if (brightening != 0) {
        // The brightness swings between 0.3 and 1.0 at 2 per second, scaled by `speed`. At speed 1
        // each direction takes 0.35 seconds. Reaching an end clamps the value and reverses the
        // direction.
        brightness += 2.0f * step;
        if (brightness >= 1.0f) {
            brightness = 1.0f;
            brightening = 0;
        }
    } else {
        brightness -= 2.0f * step;
        if (brightness <= 0.3f) {
            brightness = 0.3f;
            brightening = 1;
        }
    }

    plat::gfx::IDevice* device = render.GetDevice();
    if (device == nullptr) {
        return;
    }
    // The brightness becomes one grey level for all three channels: 0.5 gives 128 and the factor
    // 0xFF808080. With lighting off, this factor alone shades the texture.
    const uint32_t b = brightness >= 1.0f ? 255u
                       : brightness <= 0.0f
                           ? 0u
                           : static_cast<uint32_t>(std::lround(brightness * 255.0f));
    device->SetRenderState(RenderState::TextureFactor, 0xFF000000u | b << 16 | b << 8 | b);
    device->SetRenderState(RenderState::Lighting, 0u);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::TFactor);
    const int model = DropModelOf(dropType);
    if (CTexture* t = DropModelTexture(model)) {
        t->Apply();
    } else {
        device->SetTexture(0, nullptr);
    }
    if (C3DOMesh* m = DropModelMesh(model)) {
        device->SetFVF(kStaticVertexFvf);
        m->Draw(*device);
    }
    // Lit meshes drawn later expect their diffuse colour in the second argument and lighting
    // switched on, so both are put back.
    device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
    device->SetRenderState(RenderState::Lighting, 1u);
}

// Returns the weapon's world matrix, or nothing when the model entry, the bone or the placement
// record cannot be found. The matrices multiply from the weapon outwards: placement, then bone,
// then the character's world.
std::optional<Matrix> CItem::GetAttachMatrix(const SWeaponAttach& at) {
    const SItemModelEntry* entry = ModelEntry();
    if (entry == nullptr) {
        return std::nullopt;
    }
    Matrix m;
    if (entry->hasPlacements == 0) {
        // Codes below 100 name a bone directly and mean a held weapon; higher ones are sheath
        // codes. Group 9 alone is also turned while held.
        if (at.boneCode < 100) {
            const std::optional<Matrix> bone = BoneOf(at.skeleton, at.boneCode);
            if (!bone) {
                return std::nullopt;
            }
            m = type == 9 ? plat::math::MatrixMultiply(TurnedOffset(), *bone) : *bone;
        } else {
            const SSheath sheath =
                at.boneCode > kLastSheathCode ? SSheath{0, false} : SheathOf(at.boneCode);
            const std::optional<Matrix> bone = BoneOf(at.skeleton, sheath.bone);
            if (!bone) {
                return std::nullopt;
            }
            // In the unturned case the three half turns cancel out, leaving the identity apart
            // from rounding, so the weapon hangs exactly as the bone lies.
            const Matrix placement =
                sheath.turned ? TurnedOffset()
                              : plat::math::MatrixMultiply(
                                    plat::math::MatrixMultiply(plat::math::MatrixRotationZ(kPi),
                                                               plat::math::MatrixRotationY(kPi)),
                                    plat::math::MatrixRotationX(kPi));
            m = plat::math::MatrixMultiply(placement, *bone);
        }
    } else {
        // A placement needs a race and sex the record table has.
        if (at.race < 0 || at.race > 3 || at.sex < 0 || at.sex > 1 || at.hand < 0 || at.hand > 1) {
            return std::nullopt;
        }
        // The table is read as hand, sex, job variant and race, with strides 1, 2, 4 and 8. Race
        // 2, job 4, sex 1, hand 0 gives 0 + 2 + 0 + 16 = 18, and the largest index is 31.
        const int32_t record = at.hand + 2 * at.sex + 4 * JobVariant(at.race, at.job) + 8 * at.race;
        const SItemPlacement& placement = entry->placements[record];
        const std::optional<Matrix> bone = BoneOf(at.skeleton, placement.bone);
        if (!bone) {
            return std::nullopt;
        }
        const plat::math::Quat rotation{placement.rotation[0], placement.rotation[1],
                                        placement.rotation[2], placement.rotation[3]};
        // Kept in a member because RenderAttached passes it to the trail as its offset from the
        // bone. The rotation comes first, so the position is measured along the bone's axes.
        localMatrix = plat::math::MatrixMultiply(
            plat::math::MatrixRotationQuaternion(rotation),
            plat::math::MatrixTranslation(placement.position[0], placement.position[1],
                                          placement.position[2]));
        m = plat::math::MatrixMultiply(localMatrix, *bone);
    }
    return plat::math::MatrixMultiply(m, at.world);
}

void CItem::RenderAttached(const SWeaponAttach& at) {
    using plat::gfx::RenderState;
    const SItemModelEntry* entry = ModelEntry();
    if (entry == nullptr || mesh == nullptr) {
        return;
    }
    // Cleared first because GetAttachMatrix writes it only for entries with placements, and a
    // matrix from an earlier draw must not linger.
    localMatrix = plat::math::MatrixIdentity();
    // With background loading the mesh and texture may still be arriving, so their loads are
    // advanced before anything uses them.
    if (g_Settings.m_bBackgroundLoading != 0) {
        mesh->PollAsyncLoad();
        if (texture != nullptr) {
            texture->CompleteAsyncLoad();
        }
    }
    const std::optional<Matrix> world = GetAttachMatrix(at);
    if (!world) {
        return;
    }
    CRenderDevice& render = CRenderDevice::Get();
    plat::gfx::IDevice* device = render.GetDevice();
    if (device == nullptr) {
        return;
    }
    if (texture != nullptr) {
        texture->Apply();
    } else {
        device->SetTexture(0, nullptr);
    }
    render.SetWorld(*world);
    render.ApplyWorld();
    const SurfaceStates surface = ApplySurface(*device, *entry, at, dye);
    if (type == kBowGroup && at.state == motion_state::kAttacking) {
        // The drawn bow bends with the attack, so its mesh is morphed to the animation time before
        // the draw. The arrow below gets the same time and is drawn before the surface and world
        // matrix are put back.
        mesh->SetAnimTime(at.animationTime);
        mesh->UpdateMorph();
    }
    device->SetFVF(kStaticVertexFvf);
    if (type == kBowGroup && at.state == motion_state::kAttacking) {
        mesh->Draw(*device);
        // The arrow on the string, in the bow's pose.
        DrawArrowModel(at.animationTime);
    } else {
        // BindShine stands last in the chain, so stage 1 is touched only when every other
        // condition holds. `shine` then also tells whether there is something to unbind.
        const bool shine = shiny != 0 && at.shine != 0 && g_Settings.ADVANCED.EFFECTS != 0 &&
                           WeaponGlowOn() && BindShine(*device);
        mesh->Draw(*device);
        if (shine) {
            UnbindShine(*device);
        }
    }
    RestoreSurface(*device, surface);
    render.SetWorldIdentity();
    render.ApplyWorld();

    // The trail ranges are set again on each draw, because the same weapon can move between the
    // hand and a sheath.
    if (trail) {
        if (type == kDualBladeGroup) {
            trail->m_fBottomHeight = 0.0f;
            trail->m_fTopHeight = 0.0f;
            trail->m_fBottomDepth = 0.1f;
            trail->m_fTopDepth = 0.5f;
        } else {
            const bool turned = at.boneCode >= 100 && at.boneCode <= kLastSheathCode &&
                                SheathOf(at.boneCode).turned;
            // The half turn about z also reverses the height axis, so the trail's range changes
            // sign with it: a start of 0.2 becomes -0.2.
            trail->m_fBottomHeight = turned ? -entry->trailStart : entry->trailStart;
            trail->m_fTopHeight = turned ? -entry->trailEnd : entry->trailEnd;
            trail->m_fBottomDepth = 0.0f;
            trail->m_fTopDepth = 0.0f;
        }
        if (entry->hasPlacements != 0) {
            trail->m_matOffset = localMatrix;
        }
        trail->m_fFrame = at.animationTime;
        trail->SetAnimation(at.skeleton, at.world);
    }
    if (attachedEffect) {
        if (attachedEffect->m_nRow == 14) {
            attachedEffect->UpdateWithMatrix(*world);
        } else {
            // Stored because RenderEffects draws these rows later with this matrix. Row 14 gets
            // the matrix in its update and is drawn without one.
            effectMatrix = *world;
            attachedEffect->UpdateWithMatrix(effectMatrix);
        }
    }
    if (WeaponGlowOn()) {
        for (CWeaponEffect* glow : {effect.get(), gradeEffect.get()}) {
            if (glow != nullptr) {
                // The matrix is set before the update so that each glow advances at the weapon's
                // place in this frame; the drawing follows in RenderGlows.
                glow->SetWorldMatrix(*world);
                glow->Update();
            }
        }
    }
}

// Draws the bare model at a given matrix, with no skeleton, dye, shine, trail or glow. The matrix
// replaces the whole placement that GetAttachMatrix would otherwise work out.
void CItem::RenderWithMatrix(const Matrix& matrix) {
    using plat::gfx::RenderState;
    using plat::gfx::StageState;
    using plat::gfx::TextureOp;
    namespace tex_arg = plat::gfx::tex_arg;
    const SItemModelEntry* entry = ModelEntry();
    if (entry == nullptr || mesh == nullptr) {
        return;
    }
    CRenderDevice& render = CRenderDevice::Get();
    plat::gfx::IDevice* device = render.GetDevice();
    if (device == nullptr) {
        return;
    }
    render.SetWorld(matrix);
    render.ApplyWorld();
    // Cut-out texels are tested away; a texture whose alpha is no cut-out carries it along.
    const bool opaque = HasOpaqueTexture(*entry);
    if (opaque) {
        device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
        device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
        device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Current);
    } else {
        device->SetRenderState(RenderState::AlphaTestEnable, 1u);
    }
    if (texture != nullptr) {
        texture->Apply();
    } else {
        device->SetTexture(0, nullptr);
    }
    device->SetFVF(kStaticVertexFvf);
    mesh->Draw(*device);
    // Only the modulated alpha is put back, to the plain texture alpha that RestoreSurface also
    // leaves behind.
    if (opaque) {
        device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
        device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    }
}

// Uses the matrices from the last RenderAttached, and skips an effect the item does not have.
void CItem::RenderGlows() {
    for (CWeaponEffect* glow : {effect.get(), gradeEffect.get()}) {
        if (glow != nullptr) {
            glow->Render();
        }
    }
}

void CItem::RenderEffects() {
    if (trail) {
        trail->Render();
    }
    if (attachedEffect) {
        // The choice must match the one in RenderAttached: effectMatrix is not updated for row 14,
        // so drawing that row with it would use a stale place.
        if (attachedEffect->m_nRow == 14) {
            attachedEffect->Render();
        } else {
            attachedEffect->RenderWithMatrix(effectMatrix);
        }
    }
}
