#pragma once
// The depth-of-field effect manager: the operations of IObjectShaderMgr given their meaning for
// the depth effect, chosen by the pass being drawn (m_nPassIndex).

#include <array>

#include "scene/render/object_shader_mgr.h"

class SDofShaderMgr : public IObjectShaderMgr {
public:
    enum Param {
        kFogColor,
        kFar,
        kNear,
        kViewProjection,
        kBaseTex,
        kDepthTex,
        kBlurDist,
        kViewportWidth,
        kViewportHeight,
        kDiffuseAlpha,
        kWorldMatrixArray,
        kParamCount
    };
    // Names by parameter.
    static const std::array<const char*, kParamCount> kParamNames;
    // The order the names are looked up in.
    static const std::array<Param, kParamCount> kLookupOrder;

    ~SDofShaderMgr() override;

    // "ZNear", "ZFar", "BlurDist", "DiffuseAlpha" (a float) and "FogColor" (a packed ARGB
    // colour), compared whole and case-sensitive; any other name sets nothing and answers 1.
    int SetNamedValue(const char* name, const void* value) override;
    // Only at pass 4, the skinned pass, and only for a non-zero count.
    void SetWorldMatrices(uint32_t count, const plat::math::Matrix* matrices) override;
    void CommitPass() override;
    // Kinds 1 and 6 bind the base texture, kind 7 the depth texture.
    void SetTextureByKind(int kind, plat::gfx::ITexture* texture) override;
    void ResolveHandles() override;

    plat::gfx::EffectHandle Handle(Param p) const { return m_Handles[p]; }

    std::array<plat::gfx::EffectHandle, kParamCount> m_Handles{};
};
