#include "effect/weapon_effect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "app/render/asset_texture.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "asset/asset_access.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "platform/core/clock.h"
#include "platform/core/code_page.h"
#include "platform/core/crt_rand.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/roam_scene_chunk.h"

using plat::math::Matrix;
using plat::math::Vec3;
namespace gfx = plat::gfx;

CWeaponEffectTable g_WeaponEffectTable;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr uint32_t kAlphaReference = 80;
constexpr size_t kMostTexturePathName = 256;  // bytes of the name in the ANSI code page

struct SQuadVertex {
    float x, y, z;
    gfx::Color color;
    float u, v;
};
static_assert(sizeof(SQuadVertex) == 24);
constexpr uint32_t kQuadFvf = gfx::fvf::Xyz | gfx::fvf::Diffuse | gfx::fvf::Tex1;

// The smallest an entry takes in the file: the fields of version 2 with an empty name.
constexpr uint64_t kLeastEntryBytes = 4 + 4 + 4 + 4 + 4 + 4 + 4 + 3 + 12 + 4 + 4 + 1 + 4;

bool ReadEntry(qzByteReader& reader, int32_t version, WEAPON_EFFECT_ENTRY& entry) {
    int32_t nameUnits = 0;
    if (!reader.ReadI32(entry.rate, "rate") || !reader.ReadF32(entry.speedVariation) ||
        !reader.ReadI32(entry.blendMode) || !reader.ReadI32(entry.kind) ||
        !reader.ReadI32(entry.lifetime) || !reader.ReadF32(entry.alpha) ||
        !reader.ReadI32(nameUnits, "texture name length")) {
        return false;
    }
    if (nameUnits < 0 || static_cast<uint64_t>(nameUnits) * 2 > reader.Remaining()) {
        reader.Fail("texture name length out of range");
        return false;
    }
    // A longer name is read and cut to the buffer.
    for (int32_t i = 0; i < nameUnits; ++i) {
        uint16_t unit = 0;
        reader.ReadU16(unit);
        if (i < kWeaponEffectNameUnits - 1) {
            entry.textureName[i] = static_cast<char16_t>(unit);
        }
    }
    if (!reader.ReadU8(entry.red) || !reader.ReadU8(entry.green) || !reader.ReadU8(entry.blue) ||
        !reader.ReadF32(entry.offset.x) || !reader.ReadF32(entry.offset.y) ||
        !reader.ReadF32(entry.offset.z) || !reader.ReadF32(entry.radius) ||
        !reader.ReadF32(entry.halfSize) || !reader.ReadU8(entry.attached) ||
        !reader.ReadF32(entry.angularSpeed, "angular speed")) {
        return false;
    }
    if (version > 2 && !reader.ReadF32(entry.sizeVariation, "size variation")) {
        return false;
    }
    if (version > 3 && !reader.ReadF32(entry.rise, "rise")) {
        return false;
    }
    if (version > 5 && !reader.ReadI32(entry.reserved, "reserved")) {
        return false;
    }
    return true;
}

// rand() mod n for the C runtime's remainder, 0 for n 0.
int32_t RandMod(int32_t n) {
    return n == 0 ? 0 : plat::Rand() % n;
}

}  // namespace

void CWeaponEffectTable::Clear() {
    m_nRowCount = 0;
    for (auto& row : m_Rows) {
        row.reset();
    }
}

bool CWeaponEffectTable::Read(std::span<const uint8_t> bytes, const char* path) {
    Clear();
    qzByteReader reader(bytes);
    reader.SetPath(path);
    int32_t version = 0;
    int32_t rowCount = 0;
    if (!reader.ReadI32(version, "version") || !reader.Skip(12, "header") ||
        !reader.ReadI32(rowCount, "row count")) {
        qzReportFileProblem(reader);
        return false;
    }
    // Every row takes at least its index.
    if (rowCount < 0 || static_cast<uint64_t>(rowCount) * 4 > reader.Remaining()) {
        reader.Fail("row count out of range");
        qzReportFileProblem(reader);
        return false;
    }
    m_nRowCount = rowCount;
    int32_t rowsRead = 0;
    for (int32_t slot = 0; slot < kWeaponEffectRows && rowsRead < rowCount; ++slot) {
        int32_t index = 0;
        if (!reader.ReadI32(index, "row index")) {
            break;
        }
        if (index != slot) {
            continue;
        }
        int32_t entryCount = 0;
        if (!reader.ReadI32(entryCount, "entry count")) {
            break;
        }
        if (entryCount < 0 ||
            static_cast<uint64_t>(entryCount) * kLeastEntryBytes > reader.Remaining()) {
            reader.Fail("entry count out of range");
            break;
        }
        auto row = std::make_unique<WEAPON_EFFECT_ROW>();
        row->rowIndex = index;
        bool whole = true;
        for (int32_t e = 0; e < entryCount; ++e) {
            auto entry = std::make_unique<WEAPON_EFFECT_ENTRY>();
            if (!ReadEntry(reader, version, *entry)) {
                whole = false;
                break;
            }
            // Entries beyond the row's slots are read and dropped.
            if (row->entryCount < kWeaponEffectEntries) {
                row->entries[row->entryCount++] = std::move(entry);
            }
        }
        if (!whole) {
            break;
        }
        m_Rows[slot] = std::move(row);
        ++rowsRead;
    }
    if (reader.Failed()) {
        qzReportFileProblem(reader);
        Clear();
        return false;
    }
    return true;
}

int CWeaponEffectTable::Load(const char* path, CWeaponEffectTable& table) {
    table.Clear();
    CAssetFile file;
    if (path == nullptr || !file.Open(path)) {
        return 0;
    }
    const uint64_t length = file.BytesLeft();
    if (length > UINT32_MAX) {
        qzReportFileProblem(path, "the file is too large to read");
        return 0;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (!file.Read(bytes.data(), static_cast<uint32_t>(length))) {
        qzReportFileProblem(path, "the file cannot be read whole");
        return 0;
    }
    return table.Read(bytes, path) ? 1 : 0;
}

int LoadWeaponEffectTable() {
    return CWeaponEffectTable::Load(kWeaponEffectTablePath, g_WeaponEffectTable);
}

std::unique_ptr<CWeaponEffect> CWeaponEffectTable::CreateEffect(const CWeaponEffectTable* table,
                                                                int32_t row) {
    if (table == nullptr || row < 0 || row >= kWeaponEffectRows || !table->m_Rows[row]) {
        return nullptr;
    }
    const WEAPON_EFFECT_ROW& r = *table->m_Rows[row];
    auto effect = std::make_unique<CWeaponEffect>();
    for (int32_t i = 0; i < r.entryCount; ++i) {
        const WEAPON_EFFECT_ENTRY& e = *r.entries[i];
        CWeaponEffectEmitter& emitter = *effect->AddEmitter();
        emitter.m_nRate = e.rate;
        emitter.m_fSpeedVariation = e.speedVariation;
        emitter.m_nBlendMode = e.blendMode;
        emitter.m_nKind = e.kind;
        emitter.m_nLifetime = e.lifetime;
        emitter.m_fAlpha = e.alpha;
        std::memcpy(emitter.m_TextureName, e.textureName, sizeof emitter.m_TextureName);
        emitter.m_byRed = e.red;
        emitter.m_byGreen = e.green;
        emitter.m_byBlue = e.blue;
        emitter.m_vOffset = e.offset;
        emitter.m_fRadius = e.radius;
        emitter.m_fHalfSize = e.halfSize;
        emitter.m_bAttached = e.attached;
        emitter.m_fAngularSpeed = e.angularSpeed;
        emitter.m_fSizeVariation = e.sizeVariation;
        emitter.m_fRise = e.rise;
        if (emitter.m_TextureName[0] != 0) {
            emitter.LoadTexture();
        }
    }
    return effect;
}

std::unique_ptr<CWeaponEffect> CWeaponEffectTable::CreateWeaponEffect(uint8_t grade, uint8_t kind) {
    const int32_t g = std::min<int32_t>(grade, 10);
    if (kind >= 16) {
        return nullptr;
    }
    const int32_t row = g + kind * 6 - 10;
    if (row < 1) {
        return nullptr;
    }
    return CreateEffect(&g_WeaponEffectTable, row);
}

// ---- Emitters ----

CWeaponEffectEmitter::CWeaponEffectEmitter() : m_nLastUpdate(plat::Milliseconds()) {}

bool CWeaponEffectEmitter::LoadTexture() {
    m_pTexture = nullptr;
    size_t units = 0;
    while (units < static_cast<size_t>(kWeaponEffectNameUnits) && m_TextureName[units] != 0) {
        ++units;
    }
    std::string name =
        plat::Utf16ToCodePage(plat::AnsiCodePage(), std::u16string_view(m_TextureName, units));
    if (name.size() > kMostTexturePathName) {
        name.resize(kMostTexturePathName);
    }
    const std::string path = "data/effect/dds/" + name;
    gfx::Ref<gfx::ITexture> texture;
    if (LoadTextureFromAssetEx(path.c_str(), 0, 0, 0, texture) != 0 || !texture) {
        return false;
    }
    m_pTexture = texture;
    return true;
}

Matrix CWeaponEffectEmitter::CirclePoint() {
    if (m_fAngle > kTwoPi) {
        m_fAngle -= kTwoPi;
    }
    const float r = m_fRadius * 100.0f / 5000.0f;
    Vec3 p;
    switch (m_nKind) {
        case 6:
            p = plat::math::TransformCoord({0, r, 0}, plat::math::MatrixRotationX(m_fAngle));
            break;
        case 7:
            p = plat::math::TransformCoord({r, 0, 0}, plat::math::MatrixRotationY(m_fAngle));
            break;
        default:
            p = plat::math::TransformCoord({r, 0, 0}, plat::math::MatrixRotationZ(m_fAngle));
            break;
    }
    return plat::math::MatrixTranslation(p.x, p.y, p.z);
}

void CWeaponEffectEmitter::Update(float t) {
    if (m_nRate <= 0) {
        return;
    }
    if (!m_pBillboards) {
        m_pBillboards = std::make_unique<CWeaponBillboard[]>(kWeaponBillboards);
    }
    if (m_nKind == 5) {
        Emit();
        m_nLastUpdate = plat::Milliseconds();
        return;
    }
    const bool circles = m_nKind >= 6 && m_nKind <= 8;
    // At most one billboard a millisecond: a faster rate would never leave the loop.
    const uint32_t period = static_cast<uint32_t>(1000 / std::min(m_nRate, kWeaponEffectMostRate));
    m_nEmitTimer = static_cast<uint32_t>(static_cast<double>(m_nEmitTimer) + t * 1000.0f);
    int32_t last = -1;
    while (m_nEmitTimer > period) {
        const int32_t slot = Emit();
        m_nEmitTimer -= period;
        if (circles && slot >= 0) {
            m_pBillboards[slot].local = CirclePoint();
            last = slot;
        }
    }
    m_nLastUpdate = plat::Milliseconds();
    if (circles) {
        m_fAngle += m_fAngularSpeed * t;
        if (m_fAngle > kTwoPi) {
            m_fAngle -= kTwoPi;
        }
        if (last >= 0) {
            m_pBillboards[last].local = CirclePoint();
        }
    }
}

bool CWeaponEffectEmitter::MakeQuad() {
    gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return false;
    }
    gfx::Ref<gfx::IVertexBuffer> quad = device->CreateVertexBuffer(
        4 * sizeof(SQuadVertex), gfx::usage::WriteOnly, kQuadFvf, gfx::Pool::Managed);
    if (!quad) {
        return false;
    }
    void* data = nullptr;
    if (quad->Lock(0, 0, &data, gfx::lock::None) != gfx::Result::Ok || data == nullptr) {
        return false;
    }
    const float h = m_fHalfSize;
    const SQuadVertex vertices[4] = {{-h, -h, 0, 0xFFFFFFFF, 0, 1},
                                     {-h, h, 0, 0xFFFFFFFF, 0, 0},
                                     {h, h, 0, 0xFFFFFFFF, 1, 0},
                                     {h, -h, 0, 0xFFFFFFFF, 1, 1}};
    std::memcpy(data, vertices, sizeof vertices);
    quad->Unlock();
    m_pQuad = quad;
    return true;
}

int32_t CWeaponEffectEmitter::Emit() {
    if (m_bDisabled != 0 || !m_pBillboards) {
        return -1;
    }
    if (!m_pQuad && !MakeQuad()) {
        return -1;
    }
    int32_t slot = -1;
    if (m_nKind == 5) {
        m_pBillboards = std::make_unique<CWeaponBillboard[]>(kWeaponBillboards);
        slot = 0;
    } else {
        for (int32_t i = 0; i < kWeaponBillboards; ++i) {
            if (m_pBillboards[i].free != 0) {
                slot = i;
                break;
            }
        }
        if (slot < 0) {
            return -1;
        }
    }

    const int32_t k = static_cast<int32_t>(m_fSpeedVariation * 100.0f);
    int32_t draw = 0;
    if (k > 0) {
        draw = plat::Rand() % k;
    } else if (k < 0) {
        draw = -(plat::Rand() % -k);
    }

    const float r = m_fRadius * 100.0f;
    const int32_t whole = static_cast<int32_t>(r);
    // A radius below one hundredth spreads nothing.
    auto u = [r, whole](float f) {
        return whole == 0 ? 0.0f : (static_cast<float>(RandMod(whole)) - r / 2.0f) * f;
    };
    auto c = [] { return static_cast<float>(plat::Rand() % 200 - 100); };
    Vec3 p;
    Vec3 d;
    switch (m_nKind) {
        case 0:
            d.x = c();
            d.y = c();
            d.z = c();
            break;
        case 1: {
            d.x = u(0.001f);
            d.y = u(0.001f);
            d.z = u(0.001f);
            const float reach = static_cast<float>(RandMod(whole)) / 500.0f;
            p = plat::math::Normalize(d) * reach;
            break;
        }
        case 2:
        case 3:
        case 4:
        case 9: {
            const float fx = m_nKind == 2 || m_nKind == 9 ? 0.002f : 0.0002f;
            const float fy = m_nKind == 3 ? 0.002f : 0.0002f;
            const float fz = m_nKind == 4 || m_nKind == 9 ? 0.002f : 0.0002f;
            p.x = u(fx);
            p.y = u(fy);
            p.z = u(fz);
            d = p;
            if (m_bAttached == 0) {
                p = plat::math::TransformCoord(p + m_vOffset, m_matWorld);
            }
            break;
        }
        case 5:
            p = m_vOffset;
            break;
        case 6:
        case 7:
            p = m_vOffset;
            d.x = c();
            d.y = c();
            d.z = c();
            break;
        case 8:
            p = {1, 0, 0};
            d.x = c();
            d.y = c();
            d.z = c();
            break;
        default:
            break;
    }

    float heightScale = 1.0f;
    const int32_t j = static_cast<int32_t>(m_fSizeVariation * 100.0f);
    if (j != 0) {
        const int32_t step = plat::Rand() % (2 * j) - j;
        if (step != 0) {
            heightScale = static_cast<float>(step) / 100.0f + 1.0f;
        }
    }
    if (m_bSnapToGround != 0 && m_pTerrain != nullptr) {
        // World units to height-grid points, and the raw step back to a world height.
        const STerrainParams& units = g_TerrainParams;
        p.y = m_pTerrain->GetTerrainHeight(p.x * units.inverseSpacing, p.z * units.inverseSpacing) *
                  units.heightScale +
              units.heightOffset;
    }

    CWeaponBillboard& b = m_pBillboards[slot];
    b = CWeaponBillboard{};
    b.start = plat::Milliseconds();
    b.free = 0;
    b.speed = static_cast<float>(draw) / 30.0f;
    b.lifetime = m_nLifetime;
    b.direction = plat::math::Normalize(d);
    b.red = m_byRed;
    b.green = m_byGreen;
    b.blue = m_byBlue;
    b.alpha = m_fAlpha;
    b.local = plat::math::MatrixTranslation(p.x, p.y, p.z);
    b.size = m_fHalfSize;
    b.heightScale = heightScale;
    b.widthScale = m_byShape == 3 ? 0.1f : 1.0f;
    b.rise = m_fRise;
    return slot;
}

void CWeaponEffectEmitter::AgeBillboard(CWeaponBillboard& b, float t) const {
    if (b.free != 0) {
        return;
    }
    const uint32_t age = plat::Milliseconds() - b.start;
    if (b.fading != 0) {
        if (b.alpha > 0.0f) {
            if (age > static_cast<uint32_t>(std::max(b.lifetime, 0))) {
                b.alpha -= 2.0f * t;
            } else {
                b.alpha = std::min(1.0f, b.alpha + 3.0f * t);
            }
        }
        if (b.alpha <= 0.0f) {
            b.free = 1;
        }
    } else if (age > static_cast<uint32_t>(std::max(b.lifetime, 0))) {
        b.free = 1;
    }
}

void CWeaponEffectEmitter::DrawBillboard(gfx::IDevice& device, CWeaponBillboard& b, float t) const {
    if (b.alpha <= 0.0f) {
        return;
    }
    const float h = b.speed * t * 0.3f;
    b.displacement = b.displacement + b.direction * h;
    b.displacement.y += 0.1f * t * b.rise;
    Vec3 point;
    if (m_bAttached != 0 || m_nKind == 5) {
        point = plat::math::TransformCoord(
            plat::math::TransformCoord(b.displacement + m_vOffset, b.local), m_matWorld);
    } else {
        point = plat::math::TransformCoord(b.displacement, b.local);
    }
    const Matrix facing = m_pBillboardMatrix != nullptr ? *m_pBillboardMatrix : Matrix{};
    Matrix world = plat::math::MatrixMultiply(
        facing, plat::math::MatrixScaling(b.widthScale, b.heightScale, b.widthScale));
    world.m[3][0] = point.x;
    world.m[3][1] = point.y;
    world.m[3][2] = point.z;
    device.SetTransform(gfx::TransformType::World, world);
    const float alpha = std::clamp(b.alpha, 0.0f, 1.0f);
    const gfx::Color factor = static_cast<gfx::Color>(alpha * 255.0f) << 24 |
                              static_cast<gfx::Color>(b.red) << 16 |
                              static_cast<gfx::Color>(b.green) << 8 | b.blue;
    device.SetRenderState(gfx::RenderState::TextureFactor, factor);
    device.DrawPrimitive(gfx::PrimitiveType::TriangleFan, 0, 2);
}

void CWeaponEffectEmitter::Render(float t) {
    gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (!m_pQuad || !m_pBillboards || device == nullptr) {
        return;
    }
    device->SetTexture(0, m_pTexture.Get());
    const bool tinted = m_nBlendMode == 0 || m_nBlendMode == 1;
    const uint32_t second = tinted ? gfx::tex_arg::TFactor : gfx::tex_arg::Current;
    device->SetTextureStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::Modulate);
    device->SetTextureStageState(0, gfx::StageState::ColorArg1, gfx::tex_arg::Texture);
    device->SetTextureStageState(0, gfx::StageState::ColorArg2, second);
    device->SetTextureStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::Modulate);
    device->SetTextureStageState(0, gfx::StageState::AlphaArg1, gfx::tex_arg::Texture);
    device->SetTextureStageState(0, gfx::StageState::AlphaArg2, second);
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, true);
    device->SetRenderState(gfx::RenderState::SrcBlend, gfx::Blend::SrcAlpha);
    device->SetRenderState(gfx::RenderState::ZWriteEnable, false);
    device->SetRenderState(gfx::RenderState::FillMode, gfx::Fill::Solid);
    device->SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::Filter::Linear);
    device->SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::Filter::Linear);
    device->SetSamplerState(0, gfx::SamplerState::MipFilter, gfx::Filter::Linear);
    const bool additive = m_nBlendMode == 0 || m_nBlendMode == 3;
    device->SetRenderState(gfx::RenderState::DestBlend,
                           additive ? gfx::Blend::One : gfx::Blend::InvSrcAlpha);
    const bool alphaTest = m_nBlendMode == 2 || m_nBlendMode == 3;
    device->SetRenderState(gfx::RenderState::AlphaTestEnable, alphaTest);
    if (alphaTest) {
        device->SetRenderState(gfx::RenderState::AlphaRef, kAlphaReference);
        device->SetRenderState(gfx::RenderState::AlphaFunc, gfx::Compare::GreaterEqual);
    }
    device->SetStreamSource(0, m_pQuad.Get(), 0, sizeof(SQuadVertex));
    for (int32_t i = 0; i < kWeaponBillboards; ++i) {
        CWeaponBillboard& b = m_pBillboards[i];
        if (m_nKind != 5) {
            AgeBillboard(b, t);
        }
        if (b.free == 0) {
            DrawBillboard(*device, b, t);
        }
    }
    device->SetRenderState(gfx::RenderState::ZWriteEnable, true);
    device->SetTextureStageState(0, gfx::StageState::ColorArg2, gfx::tex_arg::Diffuse);
    device->SetTextureStageState(0, gfx::StageState::AlphaArg2, gfx::tex_arg::Diffuse);
}

// ---- Effects ----

CWeaponEffectEmitter* CWeaponEffect::AddEmitter() {
    auto emitter = std::make_unique<CWeaponEffectEmitter>();
    emitter->m_nRate = 20;
    emitter->m_fSpeedVariation = 0.2f;
    emitter->m_nLifetime = 2000;
    emitter->m_fAlpha = 0.50196f;
    emitter->m_byRed = 100;
    emitter->m_byGreen = 100;
    emitter->m_byBlue = 255;
    emitter->m_fHalfSize = 0.19607843f;
    emitter->m_nIndex = static_cast<int32_t>(m_Emitters.size());
    m_Emitters.push_back(std::move(emitter));
    return m_Emitters.back().get();
}

void CWeaponEffect::SetWorldMatrix(const Matrix& world) {
    for (auto& emitter : m_Emitters) {
        emitter->m_matWorld = world;
    }
}

void CWeaponEffect::Update() {
    for (auto& emitter : m_Emitters) {
        emitter->Update(g_fFrameElapsedTime);
    }
}

void CWeaponEffect::Render() {
    CRenderDevice& rd = CRenderDevice::Get();
    gfx::IDevice* device = rd.GetDevice();
    if (device == nullptr) {
        return;
    }
    m_matBillboard = rd.m_matInvView;
    device->SetFVF(kQuadFvf);
    for (auto& emitter : m_Emitters) {
        emitter->m_pBillboardMatrix = &m_matBillboard;
        emitter->Render(g_fFrameElapsedTime);
    }
}
