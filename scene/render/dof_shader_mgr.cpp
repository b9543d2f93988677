/*
 * Passes values, matrices and textures to an effect through parameter handles. ResolveHandles has
 * to run once the effect is in place, since the setters use the stored handles. CommitPass reads
 * the device's current transforms or viewport, depending on the pass index, so both index and
 * device state must be set before it. Without an effect the setters do nothing.
 */
#include "scene/render/dof_shader_mgr.h"

#include <cstring>
#include <span>

#include "platform/math/matrix.h"

using plat::gfx::Result;
using plat::gfx::TransformType;
using plat::math::Matrix;

// Indexed by Param, so the entries must stay in the enum's order.
const std::array<const char*, SDofShaderMgr::kParamCount> SDofShaderMgr::kParamNames = {
    "f3FogColor",        "g_far",       "g_near",           "matViewProjection", "BaseTex",
    "DepthTex",          "g_fBlurDist", "g_fViewportWidth", "g_fViewportHeight", "fDiffuseAlpha",
    "mWorldMatrixArray",
};

// The world matrix array is looked up before the diffuse alpha.
const std::array<SDofShaderMgr::Param, SDofShaderMgr::kParamCount> SDofShaderMgr::kLookupOrder = {
    kFogColor, kFar,           kNear,           kViewProjection,   kBaseTex,      kDepthTex,
    kBlurDist, kViewportWidth, kViewportHeight, kWorldMatrixArray, kDiffuseAlpha,
};

SDofShaderMgr::~SDofShaderMgr() = default;

void SDofShaderMgr::ResolveHandles() {
    for (Param p : kLookupOrder) {
        // Stored by parameter, not by position in the lookup order. Without an effect the handles
        // become 0.
        m_Handles[p] = m_pEffect ? m_pEffect->GetParameterByName(kParamNames[p]) : 0;
    }
}

// Answers 1 when an argument or the effect is missing or the name is unknown; otherwise the
// effect's own result as an int.
int SDofShaderMgr::SetNamedValue(const char* name, const void* value) {
    if (name == nullptr || value == nullptr || !m_pEffect) {
        return 1;
    }
    float f = 0.0f;
    // Four bytes are read before the name is compared, so the value must point to at least that
    // many, whatever the name. Copying them puts no demand on the pointer's alignment.
    std::memcpy(&f, value, sizeof f);
    Result r;
    if (std::strcmp(name, "ZNear") == 0) {
        r = m_pEffect->SetFloat(m_Handles[kNear], f);
    } else if (std::strcmp(name, "ZFar") == 0) {
        r = m_pEffect->SetFloat(m_Handles[kFar], f);
    } else if (std::strcmp(name, "BlurDist") == 0) {
        r = m_pEffect->SetFloat(m_Handles[kBlurDist], f);
    } else if (std::strcmp(name, "DiffuseAlpha") == 0) {
        r = m_pEffect->SetFloat(m_Handles[kDiffuseAlpha], f);
    } else if (std::strcmp(name, "FogColor") == 0) {
        uint32_t argb = 0;
        std::memcpy(&argb, value, sizeof argb);
        // The colour's bytes become fractions of 1 and alpha is dropped: 0xFF804000 gives about
        // (0.502, 0.251, 0).
        const float rgb[3] = {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                              static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                              static_cast<float>(argb & 0xFF) / 255.0f};
        r = m_pEffect->SetFloatArray(m_Handles[kFogColor], rgb);
    } else {
        return 1;
    }
    return static_cast<int>(r);
}

void SDofShaderMgr::SetWorldMatrices(uint32_t count, const Matrix* matrices) {
    if (!m_pEffect || m_nPassIndex != 4 || count == 0 || matrices == nullptr) {
        return;
    }
    // The caller's array must hold at least count matrices in a row.
    m_pEffect->SetMatrixArray(m_Handles[kWorldMatrixArray],
                              std::span<const Matrix>(matrices, count));
}

void SDofShaderMgr::CommitPass() {
    if (!m_pEffect || m_pDevice == nullptr) {
        return;
    }
    switch (m_nPassIndex) {
        case 0:
        case 1:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7: {
            const Matrix world = m_pDevice->GetTransform(TransformType::World);
            const Matrix view = m_pDevice->GetTransform(TransformType::View);
            const Matrix projection = m_pDevice->GetTransform(TransformType::Projection);
            // The parameter is called matViewProjection but receives world x view x projection, so
            // the object's world transform must be on the device before this call.
            // SEntAnimation::RenderPass sets it before drawing its parts.
            m_pEffect->SetMatrix(
                m_Handles[kViewProjection],
                plat::math::MatrixMultiply(plat::math::MatrixMultiply(world, view), projection));
            break;
        }
        case 2:
        case 8:
        case 9:
        case 10: {
            // These passes take the viewport's size instead of a matrix, and it is read anew each
            // time, so a resized viewport is picked up.
            const plat::math::Viewport viewport = m_pDevice->GetViewport();
            m_pEffect->SetFloat(m_Handles[kViewportWidth], static_cast<float>(viewport.width));
            m_pEffect->SetFloat(m_Handles[kViewportHeight], static_cast<float>(viewport.height));
            break;
        }
        default:
            break;
    }
}

void SDofShaderMgr::SetTextureByKind(int kind, plat::gfx::ITexture* texture) {
    if (!m_pEffect) {
        return;
    }
    // Other kinds are ignored. A null texture is passed on to the effect; SVertexAniPart::DrawPass
    // uses kind 1 this way for a part without a texture.
    if (kind == 1 || kind == 6) {
        m_pEffect->SetTexture(m_Handles[kBaseTex], texture);
    } else if (kind == 7) {
        m_pEffect->SetTexture(m_Handles[kDepthTex], texture);
    }
}
