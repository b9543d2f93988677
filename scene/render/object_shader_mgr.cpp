/*
 * Loads an effect, opens its technique and feeds it with state read back from the device. A
 * successful load stores the effect and then calls the virtual ResolveHandles, so the derived
 * manager can cache its parameter handles. CommitFrame uploads through those handles, and it
 * returns early until a load has supplied both effect and device. The transforms, light, material
 * and fog colour therefore have to be set on the device before CommitFrame runs.
 */
#include "scene/render/object_shader_mgr.h"

#include <span>

#include "platform/gfx/effect_compiler.h"
#include "platform/math/matrix.h"
#include "scene/render/render_context.h"

using plat::gfx::Color;
using plat::gfx::EffectHandle;
using plat::gfx::IDevice;
using plat::gfx::TransformType;
using plat::math::Matrix;
using plat::math::Vec4;

IObjectShaderMgr::~IObjectShaderMgr() = default;

int IObjectShaderMgr::SetNamedValue(const char*, const void*) {
    return 0;
}
void IObjectShaderMgr::SetWorldMatrices(uint32_t, const Matrix*) {}
void IObjectShaderMgr::CommitPass() {}
void IObjectShaderMgr::SetTextureByKind(int, plat::gfx::ITexture*) {}
void IObjectShaderMgr::ResolveHandles() {}

bool IObjectShaderMgr::LoadEffect(std::string_view source, std::string_view archivePath) {
    // Released before compiling, so a failed load leaves the manager without an effect instead of
    // with the previous one.
    ReleaseEffect();
    IDevice* device = SRenderContext::Get()->device;
    m_strLastError.clear();
    plat::gfx::Ref<plat::gfx::IEffect> effect =
        archivePath.empty()
            ? plat::gfx::CompileEffect(device, source, &m_strLastError)
            : plat::gfx::CompileArchiveEffect(device, archivePath, source, &m_strLastError);
    if (!effect) {
        return false;
    }
    m_pEffect = std::move(effect);
    // Has to follow the assignment above, because the override reads m_pEffect to look its handles
    // up.
    ResolveHandles();
    m_pDevice = device;
    return true;
}

// Only pass 0 is begun, and both it and the technique are still open on return; ending them and
// stepping through further passes is left to the caller. The count is returned but not stored in
// m_nPassCount.
int IObjectShaderMgr::BeginTechnique() {
    if (!m_pEffect) {
        return 0;
    }
    m_pEffect->SetTechnique(m_pEffect->GetTechniqueByName(m_strTechnique));
    uint32_t passes = 0;
    m_pEffect->Begin(&passes, 0);
    m_pEffect->BeginPass(0);
    return static_cast<int>(passes);
}

void IObjectShaderMgr::ReleaseEffect() {
    m_pEffect.Reset();
}

// ---- The static-object effect ------------------------------------------------------------

const std::array<const char*, SObjectShaderMgr::kParamCount> SObjectShaderMgr::kParamNames = {
    "g_LightDiffuse",
    "g_MaterialDiffuseColor",
    "g_MaterialAmbientColor",
    "g_LightDir",
    "g_MeshTexture",
    "g_LightmapTexture",
    "g_mWorldViewProjection",
    "g_mWorld",
    "g_FogDist",
    "g_FogColor",
    "g_fTime",
    "g_UnderwaterColor",
    "g_UnderwaterAmbientColor",
    "g_UnderwaterIntensity",
    "g_UnderwaterViewDist",
    "g_UnderwaterRefractionSpeedU",
    "g_UnderwaterRefractionSpeedV",
};

SObjectShaderMgr::SObjectShaderMgr() {
    m_strTechnique = "RenderSceneBasic";
}

SObjectShaderMgr::~SObjectShaderMgr() = default;

void SObjectShaderMgr::ResolveHandles() {
    // The index ties the Param enum to kParamNames, so the two must keep the same order:
    // kWorldViewProjection is 6 and entry 6 is "g_mWorldViewProjection". Swapping entries in just
    // one of them would send values to the wrong parameter. Without an effect the handles become
    // 0.
    for (int i = 0; i < kParamCount; ++i) {
        m_Handles[i] = m_pEffect ? m_pEffect->GetParameterByName(kParamNames[i]) : 0;
    }
}

void SObjectShaderMgr::CommitFrame() {
    if (!m_pEffect || m_pDevice == nullptr) {
        return;
    }
    plat::gfx::IEffect& fx = *m_pEffect;
    const Matrix world = m_pDevice->GetTransform(TransformType::World);
    const Matrix view = m_pDevice->GetTransform(TransformType::View);
    const Matrix projection = m_pDevice->GetTransform(TransformType::Projection);
    // Row vectors multiply from the left, so world is applied first, then view, then projection.
    fx.SetMatrix(m_Handles[kWorldViewProjection],
                 plat::math::MatrixMultiply(plat::math::MatrixMultiply(world, view), projection));
    fx.SetMatrix(m_Handles[kWorld], world);

    plat::gfx::Light light;
    m_pDevice->GetLight(0, light);
    const plat::gfx::Material material = m_pDevice->GetMaterial();
    // The fourth component of the light and material vectors is fixed at 1, so the alpha held by
    // the device does not reach the effect.
    fx.SetVector(m_Handles[kLightDiffuse],
                 Vec4{light.diffuse.r, light.diffuse.g, light.diffuse.b, 1.0f});
    fx.SetVector(m_Handles[kMaterialDiffuseColor],
                 Vec4{material.diffuse.r, material.diffuse.g, material.diffuse.b, 1.0f});
    const Vec4 ambient{material.ambient.r, material.ambient.g, material.ambient.b, 1.0f};
    fx.SetVector(m_Handles[kMaterialAmbientColor], ambient);
    fx.SetVector(m_Handles[kLightDir],
                 Vec4{light.direction.x, light.direction.y, light.direction.z, 1.0f});
    // The underwater ambient is the same material ambient under a second parameter.
    fx.SetVector(m_Handles[kUnderwaterAmbientColor], ambient);

    // The alpha byte of the fog colour is not used.
    const Color fog = m_pDevice->GetRenderState(plat::gfx::RenderState::FogColor);
    // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF804020 gives 128/255,
    // 64/255 and 32/255, about 0.50, 0.25 and 0.13.
    fx.SetVector(m_Handles[kFogColor], Vec4{static_cast<float>((fog >> 16) & 0xFF) / 255.0f,
                                            static_cast<float>((fog >> 8) & 0xFF) / 255.0f,
                                            static_cast<float>(fog & 0xFF) / 255.0f, 1.0f});
    fx.SetFloat(m_Handles[kTime], m_fTime);
}
