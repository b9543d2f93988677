#pragma once
// The scene's effect managers. IObjectShaderMgr holds one effect with its technique name and
// pass counters; the draw routines of entities, model parts and dungeon pieces talk to either
// manager through its virtual operations, which do nothing in the base. SObjectShaderMgr drives
// the static-object effect ("RenderSceneBasic"), SDofShaderMgr (dof_shader_mgr.h) the depth
// effect. Without an effect every operation returns at once and callers draw with
// fixed-function state, which is the normal case here: effect files are not compiled on this
// platform (platform/gfx/effect_compiler.h).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gfx/device.h"

class IObjectShaderMgr {
public:
    IObjectShaderMgr() = default;
    virtual ~IObjectShaderMgr();
    IObjectShaderMgr(const IObjectShaderMgr&) = delete;
    IObjectShaderMgr& operator=(const IObjectShaderMgr&) = delete;

    // Sets a parameter of the effect by its public name; 0 when set.
    virtual int SetNamedValue(const char* name, const void* value);
    virtual void SetWorldMatrices(uint32_t count, const plat::math::Matrix* matrices);
    // Uploads what the current pass needs from the device's state.
    virtual void CommitPass();
    virtual void SetTextureByKind(int kind, plat::gfx::ITexture* texture);
    // Looks the effect's parameter handles up by name.
    virtual void ResolveHandles();

    // Compiles effect text on the render context's device, after releasing the current effect.
    // False (and no effect) when it does not compile. With the archive path the text was read
    // from, a game effect file gives way to the client's own file of that name
    // (plat::gfx::CompileArchiveEffect).
    bool LoadEffect(std::string_view source, std::string_view archivePath = {});
    // Selects the technique by name, begins it and its pass 0; the pass count, 0 without an
    // effect.
    int BeginTechnique();
    void ReleaseEffect();

    plat::gfx::IEffect* Effect() const { return m_pEffect.Get(); }

    plat::gfx::IDevice* m_pDevice = nullptr;
    plat::gfx::Ref<plat::gfx::IEffect> m_pEffect;
    // Filled by the world manager for the depth effect, indexed by pass; not released here.
    std::array<plat::gfx::IVertexDeclaration*, 10> m_VertexDecls{};
    int m_nPassIndex = 0;
    int m_nPassCount = 0;
    std::string m_strTechnique;
    // The compiler's message of the last failed load.
    std::string m_strLastError;
};

class SObjectShaderMgr : public IObjectShaderMgr {
public:
    // The parameters, in the order they are looked up.
    enum Param {
        kLightDiffuse,
        kMaterialDiffuseColor,
        kMaterialAmbientColor,
        kLightDir,
        kMeshTexture,
        kLightmapTexture,
        kWorldViewProjection,
        kWorld,
        kFogDist,
        kFogColor,
        kTime,
        kUnderwaterColor,
        kUnderwaterAmbientColor,
        kUnderwaterIntensity,
        kUnderwaterViewDist,
        kUnderwaterRefractionSpeedU,
        kUnderwaterRefractionSpeedV,
        kParamCount
    };
    static const std::array<const char*, kParamCount> kParamNames;

    SObjectShaderMgr();
    ~SObjectShaderMgr() override;

    void ResolveHandles() override;
    // Uploads the frame's transforms, light 0, material, fog colour and time from the device.
    void CommitFrame();

    plat::gfx::EffectHandle Handle(Param p) const { return m_Handles[p]; }

    // Uploaded as "g_fTime"; nothing in the scene engine advances it.
    float m_fTime = 0.0f;
    std::array<plat::gfx::EffectHandle, kParamCount> m_Handles{};
};
