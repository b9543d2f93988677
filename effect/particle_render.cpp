// Drawing a particle system: its texture frame, its blend pair and its particles as billboard
// quads or as small 3DE meshes.
#include <cstdint>

#include "app/render/render_device.h"
#include "app/render/texture.h"
#include "app/settings/settings.h"
#include "effect/effect_hooks.h"
#include "effect/effect_list.h"
#include "effect/particle_system.h"
#include "model/effect_model.h"
#include "platform/gfx/device.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "tables/excelxml/excel_xml_data.h"

using plat::math::Matrix;
using plat::math::Vec3;
namespace gfx = plat::gfx;

// SetBlend finds an entry by its place, so the order is part of the data: the entry at index i
// must hold value i + 1. Index 4, for example, reads value 5, D3DBLEND_SRCALPHA. An entry added or
// moved shifts the blend of the templates that store a later index.
const SParticleBlend kParticleBlends[kParticleBlendCount] = {
    {1, "D3DBLEND_ZERO"},
    {2, "D3DBLEND_ONE"},
    {3, "D3DBLEND_SRCCOLOR"},
    {4, "D3DBLEND_INVSRCCOLOR"},
    {5, "D3DBLEND_SRCALPHA"},
    {6, "D3DBLEND_INVSRCALPHA"},
    {7, "D3DBLEND_DESTALPHA"},
    {8, "D3DBLEND_INVDESTALPHA"},
    {9, "D3DBLEND_DESTCOLOR"},
    {10, "D3DBLEND_INVDESTCOLOR"},
    {11, "D3DBLEND_SRCALPHASAT"},
    {12, "D3DBLEND_BOTHSRCALPHA"},
    {13, "D3DBLEND_BOTHINVSRCALPHA"},
};

namespace {

// One quad corner as the device reads it from memory. The members must stay in the order that
// kQuadFvf describes: position, diffuse colour, then one texture coordinate pair.
struct SQuadVertex {
    float x, y, z;
    gfx::Color color;
    float u, v;
};
// 12 bytes of position, 4 of colour and 8 of texture coordinates. Padding or a wider colour would
// break the match with the vertex format.
static_assert(sizeof(SQuadVertex) == 24);
constexpr uint32_t kQuadFvf = gfx::fvf::Xyz | gfx::fvf::Diffuse | gfx::fvf::Tex1;

// The device blend of a template's blend index (value index + 1 counts from ZERO at 1).
void SetBlend(gfx::IDevice& device, gfx::RenderState state, int32_t index) {
    // An index outside 0..12 leaves the device's present blend in force.
    if (index < 0 || index >= kParticleBlendCount) {
        return;
    }
    const uint32_t value = kParticleBlends[index].value;
    // The table counts from 1 and gfx::Blend from 0, so index 5 reads value 6 and is set as 5.
    device.SetRenderState(state, static_cast<uint32_t>(static_cast<gfx::Blend>(value - 1)));
}

// A turn by an angle about axis 1 X, 2 Y or 3 Z; identity for any other axis.
Matrix AxisRotation(int32_t axis, float angle) {
    switch (axis) {
        case 1:
            return plat::math::MatrixRotationX(angle);
        case 2:
            return plat::math::MatrixRotationY(angle);
        case 3:
            return plat::math::MatrixRotationZ(angle);
        default:
            return Matrix{};
    }
}

gfx::Color PackColor(const float (&c)[4]) {
    return PackEffectColour({c[0], c[1], c[2], c[3]});
}

// The billboard matrix of a mode (0 camera-facing, 1 flat, 2 upright, 3 the system's own
// placement) standing at a particle's centre placed by the system.
Matrix BillboardAt(int32_t mode, const Matrix& place, const Vec3& centre) {
    const CRenderDevice& rd = CRenderDevice::Get();
    Matrix b;
    switch (mode) {
        case 1:
            b = rd.m_matBillboardFlat;
            break;
        case 2:
            b = rd.m_matBillboardUpright;
            break;
        case 3:
            b = place;
            break;
        default:
            // Mode 0 and any unknown mode take the inverse view matrix, whose rotation cancels the
            // camera's turn.
            b = rd.m_matInvView;
            break;
    }
    // The centre goes through the whole placement, but only the translation row of the result is
    // replaced. The quad or mesh therefore keeps the orientation of the chosen mode while its
    // centre follows the system's turn and position.
    const Vec3 at = plat::math::TransformCoord(centre, place);
    b.m[3][0] = at.x;
    b.m[3][1] = at.y;
    b.m[3][2] = at.z;
    return b;
}

}  // namespace

// Turns m_nFrame into a texture in two steps: m_Frames gives the texture number, and the effect
// file, found by name or else by row, gives the texture. The early returns for an effect that
// can't be found leave the bound texture alone.
void CParticleSystem::SelectTexture() const {
    gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    // A system without frames clears stage 0, so it doesn't pick up the texture of an earlier
    // draw.
    if (m_Frames.empty()) {
        device->SetTexture(0, nullptr);
        return;
    }
    CEffectData* effect = nullptr;
    if (!m_EffectName.empty()) {
        const EffectEntry* record = g_ExcelXmlData.GetEffectData(m_EffectName);
        if (record == nullptr || !record->effect) {
            return;
        }
        effect = record->effect.get();
    } else {
        effect = GetEffectListRow(m_nRow);
        if (effect == nullptr) {
            return;  // a row of 350 or more keeps the texture as it was
        }
    }
    CTexture* texture = nullptr;
    // A frame number outside the list leaves the pointer null, and stage 0 is then cleared below.
    if (m_nFrame >= 0 && static_cast<size_t>(m_nFrame) < m_Frames.size()) {
        texture = effect->GetTexture(m_Frames[static_cast<size_t>(m_nFrame)]);
    }
    if (!m_EffectName.empty() && effect->m_TemplateCount == 0 && effect->m_TextureCount == 0) {
        return;  // the record's effect file is missing
    }
    device->SetTexture(0, texture != nullptr ? texture->m_pTexture.Get() : nullptr);
}

// Draws each particle with a call of its own, because each needs its own world matrix. Texture and
// blend pair must be set before, as Render and RenderWithMatrix do.
void CParticleSystem::DrawQuads(const Matrix& place, bool scaled) const {
    if (m_Particles.empty()) {
        return;
    }
    CRenderDevice& rd = CRenderDevice::Get();
    gfx::IDevice* device = rd.GetDevice();
    if (device == nullptr) {
        return;
    }
    // Stage 0 multiplies texture by vertex colour, for colour and alpha alike, so a particle's
    // colour tints the picture and its alpha fades it. Stage 1 is switched off to keep settings of
    // earlier draws out of the result.
    device->SetTextureStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::Modulate);
    device->SetTextureStageState(0, gfx::StageState::ColorArg1, gfx::tex_arg::Texture);
    device->SetTextureStageState(0, gfx::StageState::ColorArg2, gfx::tex_arg::Diffuse);
    device->SetTextureStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::Modulate);
    device->SetTextureStageState(0, gfx::StageState::AlphaArg1, gfx::tex_arg::Texture);
    device->SetTextureStageState(0, gfx::StageState::AlphaArg2, gfx::tex_arg::Diffuse);
    device->SetTextureStageState(1, gfx::StageState::ColorOp, gfx::TextureOp::Disable);
    device->SetTextureStageState(1, gfx::StageState::AlphaOp, gfx::TextureOp::Disable);
    // Without depth writes, overlapping quads of a system don't cut each other out, whatever order
    // the particles are in.
    device->SetRenderState(gfx::RenderState::ZWriteEnable, false);
    device->SetRenderState(gfx::RenderState::Lighting, false);
    device->SetRenderState(gfx::RenderState::ShadeMode, gfx::Shade::Flat);
    device->SetFVF(kQuadFvf);
    const bool mirrored = m_bMirrorTiling != 0;
    if (mirrored) {
        device->SetSamplerState(0, gfx::SamplerState::AddressU, gfx::Address::Mirror);
        device->SetSamplerState(0, gfx::SamplerState::AddressV, gfx::Address::Mirror);
    }
    // Mirrored quads span u from -1 to 1 and v from 0 to 2. With mirror addressing that shows the
    // picture four times, each copy flipped against its neighbours.
    const float u0 = mirrored ? -1.0f : 0.0f;
    const float v1 = mirrored ? 2.0f : 1.0f;

    for (const CParticle& p : m_Particles) {
        // With a swirl axis, StepParticle uses the velocity as an offset from the position, so the
        // two are added here: position (0, 1, 0) and offset (2, 0, 0) draw at (2, 1, 0).
        const Vec3 centre = m_nSwirlAxis == 0 ? p.m_vPosition : p.m_vPosition + p.m_vVelocity;
        const float h = p.m_fSize * 0.5f;
        const gfx::Color color = PackColor(p.m_Color);
        // The corners run top left, top right, bottom left, bottom right, the order a strip needs
        // to form the quad from two triangles.
        SQuadVertex quad[4] = {{-h, h, 0, color, u0, 0.0f},
                               {h, h, 0, color, 1.0f, 0.0f},
                               {-h, -h, 0, color, u0, v1},
                               {h, -h, 0, color, 1.0f, v1}};
        // Spin turns the corners themselves, so it acts before the scale, the start angle and the
        // billboard, which are in the world matrix. About axis 3 the quad stays in its plane; axes
        // 1 and 2 tilt it out.
        if (m_bSpin != 0) {
            const Matrix spin = AxisRotation(m_nSpinAxis, p.m_fSpinAngle);
            for (SQuadVertex& corner : quad) {
                const Vec3 turned =
                    plat::math::TransformCoord({corner.x, corner.y, corner.z}, spin);
                corner.x = turned.x;
                corner.y = turned.y;
                corner.z = turned.z;
            }
        }
        const Matrix b = BillboardAt(m_nBillboard, place, centre);
        Matrix r =
            p.m_fStartAngle != 0.0f ? AxisRotation(m_nStartAngleAxis, p.m_fStartAngle) : Matrix{};
        // The scale grows a quad about its own centre and leaves the distances between particles
        // alone, since the centre is in b. At scale 2 a quad of size 0.5 is drawn 1 wide at the
        // same place.
        if (scaled && m_bScale != 0) {
            r = plat::math::MatrixMultiply(plat::math::MatrixScaling(m_fScale, m_fScale, m_fScale),
                                           r);
        }
        device->SetTransform(gfx::TransformType::World, plat::math::MatrixMultiply(r, b));
        device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, quad, sizeof(SQuadVertex));
    }

    if (mirrored) {
        device->SetSamplerState(0, gfx::SamplerState::AddressU, gfx::Address::Wrap);
        device->SetSamplerState(0, gfx::SamplerState::AddressV, gfx::Address::Wrap);
    }
    device->SetRenderState(gfx::RenderState::ShadeMode, gfx::Shade::Gouraud);
    device->SetRenderState(gfx::RenderState::ZEnable, true);
    device->SetRenderState(gfx::RenderState::ZWriteEnable, true);
}

// One model object serves all the particles, so each FillVertices must be followed by its Draw
// before the next particle is filled in.
void CParticleSystem::DrawMeshes(const Matrix& place) const {
    CRenderDevice& rd = CRenderDevice::Get();
    gfx::IDevice* device = rd.GetDevice();
    if (device == nullptr || m_pModel == nullptr) {
        return;
    }
    device->SetRenderState(gfx::RenderState::ZWriteEnable, m_bMeshDepthWrite != 0);
    device->SetRenderState(gfx::RenderState::Lighting, false);
    device->SetRenderState(gfx::RenderState::ShadeMode, gfx::Shade::Flat);
    for (const CParticle& p : m_Particles) {
        Vec3 centre = m_nSwirlAxis == 0 ? p.m_vPosition : p.m_vPosition + p.m_vVelocity;
        // The height replaces y before the placement is applied, so it is measured in the system's
        // own frame and not in the world.
        if (m_bFixedHeight != 0) {
            centre.y = m_fFixedHeight;
        }
        const Matrix b = BillboardAt(m_nBillboard, place, centre);
        Matrix r;
        // Here the spin takes the place of the start angle; in DrawQuads the two add up.
        if (m_bSpin != 0) {
            r = AxisRotation(m_nSpinAxis, p.m_fSpinAngle);
        } else if (p.m_fStartAngle != 0.0f) {
            r = AxisRotation(m_nStartAngleAxis, p.m_fStartAngle);
        }
        device->SetTransform(gfx::TransformType::World, plat::math::MatrixMultiply(r, b));
        m_pModel->FillVertices(p.m_fModelTime,
                               {p.m_Color[0], p.m_Color[1], p.m_Color[2], p.m_Color[3]}, p.m_fSize);
        m_pModel->Draw(*device);
    }
    rd.SetWorldIdentity();
    device->SetRenderState(gfx::RenderState::ShadeMode, gfx::Shade::Gouraud);
    device->SetRenderState(gfx::RenderState::ZEnable, true);
    device->SetRenderState(gfx::RenderState::ZWriteEnable, true);
    device->SetRenderState(gfx::RenderState::Lighting, true);
}

void CParticleSystem::Render() {
    if (g_Settings.ADVANCED.EFFECTS == 0) {
        return;
    }
    CRenderDevice& rd = CRenderDevice::Get();
    gfx::IDevice* device = rd.GetDevice();
    if (device == nullptr) {
        return;
    }
    rd.SetWorldOriented(m_vDirection, m_vUp, m_vPosition);
    // A copy, because the device's world matrix is changed again while the meshes are drawn.
    const Matrix place = rd.m_matWorld;
    SelectTexture();
    SetBlend(*device, gfx::RenderState::SrcBlend, m_nSrcBlend);
    SetBlend(*device, gfx::RenderState::DestBlend, m_nDestBlend);
    // With m_bModelPath set, the model only guides the particles in Update, and they are drawn as
    // quads.
    if (m_pModel != nullptr && m_bModelPath == 0) {
        DrawMeshes(place);
        return;
    }
    const EffectHooks& hooks = GetEffectHooks();
    // Both hooks must be there, so that a projection begun is also ended; otherwise the system is
    // drawn as ordinary quads. The extent is a third of the second default size: 6 gives 2.
    if (m_nGroundProjection == 1 && hooks.beginGroundProjection && hooks.endGroundProjection) {
        const float extent = m_DefaultSizes[1] / 3.0f;
        hooks.beginGroundProjection(m_vPosition, extent, extent);
        DrawQuads(place, true);
        hooks.endGroundProjection(m_vPosition);
        return;
    }
    DrawQuads(place, true);
}

// Draws quads only, without the scale, and looks at neither the model nor the ground projection.
void CParticleSystem::RenderWithMatrix(const Matrix& parent) {
    gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    SelectTexture();
    SetBlend(*device, gfx::RenderState::SrcBlend, m_nSrcBlend);
    SetBlend(*device, gfx::RenderState::DestBlend, m_nDestBlend);
    DrawQuads(parent, false);
}
