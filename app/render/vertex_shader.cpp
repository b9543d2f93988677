/*
 * Creates and binds the vertex shaders for skinned and static models and the pixel shaders for
 * water and dyes. Build sets m_bUsable once both vertex pipelines exist, and Apply and
 * ApplyPixelShader test it first. Apply chooses the vertex side; ApplyPixelShader chooses the
 * pixel side, where an active water reflection goes before the dye shaders. ApplyDyeColor turns a
 * dye record into a shader constant and binds the shader that goes with it.
 */
#include "app/render/vertex_shader.h"

#include "app/settings/settings.h"
#include "corelibs/qzcommon/byte_reader.h"

using namespace plat::gfx;

namespace {

// Null until installed, which counts as no reflection.
WaterReflectionQuery g_waterReflection = nullptr;

// The offsets leave no gaps: 12 + 12 + 4 + 12 + 8 make a 48-byte vertex, which the vertex data has
// to match.
constexpr VertexElement kSkinnedElements[] = {
    {0, 0, DeclType::Float3, DeclUsage::Position, 0},
    {0, 12, DeclType::Float3, DeclUsage::BlendWeight, 0},
    {0, 24, DeclType::Color, DeclUsage::BlendIndices, 0},
    {0, 28, DeclType::Float3, DeclUsage::Normal, 0},
    {0, 40, DeclType::Float2, DeclUsage::TexCoord, 0},
};

// 32 bytes, the same layout as the vertex format that pipeline 0 sets in Apply.
constexpr VertexElement kStaticElements[] = {
    {0, 0, DeclType::Float3, DeclUsage::Position, 0},
    {0, 12, DeclType::Float3, DeclUsage::Normal, 0},
    {0, 24, DeclType::Float2, DeclUsage::TexCoord, 0},
};

constexpr float kPi = 3.14159265358979f;

}  // namespace

void SetWaterReflectionQuery(WaterReflectionQuery query) {
    g_waterReflection = query;
}

// Reads bytes 0 and 4 to 7, so a record needs 8 bytes. Hue 180 gives 1.5708, 50 in byte 5 gives
// 1.0 and 50 in byte 4 gives 1.1. When the answer is false `out` is untouched, which ApplyDyeColor
// relies on.
bool DyeConstant(const uint8_t* record, float out[4]) {
    if (record == nullptr || record[0] != 1) {
        return false;
    }
    const uint16_t hue = LoadLE16(record + 6);
    out[0] = static_cast<float>(hue) / 360.0f * kPi;
    out[1] = static_cast<float>(record[5]) * 0.02f;
    out[2] = static_cast<float>(record[4]) * 0.002f + 1.0f;
    out[3] = 0.0f;
    return true;
}

CVertexShader::~CVertexShader() = default;

int CVertexShader::Build(IDevice& device) {
    m_pDevice = &device;
    const DeviceCaps& caps = device.GetCaps();
    if (caps.vertexShaderVersion < ShaderVersion{1, 1} || caps.maxSimultaneousTextures <= 1 ||
        caps.maxTextureBlendStages <= 1 || !caps.Supports(TextureOp::ModulateAlphaAddColor)) {
        return 0;
    }
    m_bPixelShader2 = caps.pixelShaderVersion >= ShaderVersion{2, 0} ? 1 : 0;
    if (caps.pixelShaderVersion < ShaderVersion{1, 1}) {
        m_bPixelShader1 = 0;
        // Changes the global setting itself, so its other readers see the water switched off too.
        g_Settings.VIDEO.WATER = 0;
    } else {
        m_bPixelShader1 = 1;
    }
    shader_texts::RegisterRewrites();

    m_pSkinnedDeclaration = device.CreateVertexDeclaration(kSkinnedElements);
    if (!m_pSkinnedDeclaration) {
        return 0;
    }
    m_pSkinnedShader = device.CreateVertexShader(shader_texts::kSkinned, nullptr);
    if (!m_pSkinnedShader) {
        return 0;
    }
    m_pStaticDeclaration = device.CreateVertexDeclaration(kStaticElements);
    if (!m_pStaticDeclaration) {
        return 0;
    }
    m_pStaticShader = device.CreateVertexShader(shader_texts::kStatic, nullptr);
    if (!m_pStaticShader) {
        return 0;
    }
    // Set before the pixel shaders are made: if one of those fails, Build returns 0 but both
    // vertex pipelines can still be applied.
    m_bUsable = 1;

    m_pWaterShader1 = device.CreatePixelShader(shader_texts::kWater1, nullptr);
    if (!m_pWaterShader1) {
        return 0;
    }
    m_pWaterShader2 = device.CreatePixelShader(shader_texts::kWater2, nullptr);
    if (!m_pWaterShader2) {
        return 0;
    }
    for (int i = 0; i < 4; ++i) {
        // Slots 3 to 6 match the kinds of ApplyPixelShader, which indexes with the kind itself:
        // kind 4 is kDye[1].
        m_pPixelShaders[static_cast<size_t>(3 + i)] =
            device.CreatePixelShader(shader_texts::kDye[i], nullptr);
        if (!m_pPixelShaders[static_cast<size_t>(3 + i)]) {
            return 0;
        }
    }
    return 1;
}

void CVertexShader::Apply(int pipeline) {
    if (!m_bUsable || m_pDevice == nullptr) {
        return;
    }
    switch (pipeline) {
        // Back to the fixed pipeline, pixel side included. Pipelines 1 and 2 leave the pixel
        // shader as it is.
        case 0:
            m_pDevice->SetFVF(fvf::Xyz | fvf::Normal | fvf::Tex1);
            m_pDevice->SetVertexShader(nullptr);
            m_pDevice->SetPixelShader(nullptr);
            break;
        case 1:
            m_pDevice->SetVertexDeclaration(m_pSkinnedDeclaration.Get());
            m_pDevice->SetVertexShader(m_pSkinnedShader.Get());
            break;
        case 2:
            m_pDevice->SetVertexDeclaration(m_pStaticDeclaration.Get());
            m_pDevice->SetVertexShader(m_pStaticShader.Get());
            break;
        default:
            break;
    }
}

void CVertexShader::ApplyPixelShader(int kind) {
    if (!m_bUsable || m_pDevice == nullptr) {
        return;
    }
    // During a reflection this branch decides alone: kinds 0 to 2 bind, and other kinds leave the
    // device's present shader in place.
    if (g_Settings.VIDEO.WATER != 0 && g_waterReflection != nullptr && g_waterReflection()) {
        switch (kind) {
            case 0:
                m_pDevice->SetPixelShader(nullptr);
                break;
            case 1:
                m_pDevice->SetPixelShader(m_pWaterShader1.Get());
                break;
            case 2:
                m_pDevice->SetPixelShader(m_pWaterShader2.Get());
                break;
            default:
                break;
        }
        return;
    }
    // Without pixel shader 2.0 the dye kinds end in the else branch and draw with no pixel shader.
    if (kind >= 3 && kind <= 6 && m_bPixelShader2) {
        m_pDevice->SetPixelShader(m_pPixelShaders[static_cast<size_t>(kind)].Get());
    } else {
        m_pDevice->SetPixelShader(nullptr);
    }
}

void CVertexShader::ApplyDyeColor(int mode, const uint8_t* alternate, uint32_t constantRegister,
                                  bool neutral, int kind, const uint8_t* dye) {
    if (dye != nullptr) {
        const uint8_t* record = dye;
        // The alternate record replaces the dye only in mode 1 and when its own first byte marks
        // it as set.
        if (mode == 1 && alternate != nullptr && alternate[0] == 1) {
            record = alternate;
        }
        // The same values as a record with hue 0, 50 in byte 5 and 0 in byte 4. They stay when
        // DyeConstant refuses the record, so `neutral` can run the shader without a dye.
        float constant[4] = {0.0f, 1.0f, 1.0f, 0.0f};
        const bool dyed = DyeConstant(record, constant);
        if (dyed || neutral) {
            ApplyPixelShader(kind);
            if (m_pDevice != nullptr) {
                m_pDevice->SetPixelShaderConstantF(constantRegister, constant);
            }
            return;
        }
    }
    // Reached with no record, or with an unset one when `neutral` is false; unbinding keeps the
    // previous object's dye off this one.
    if (m_bUsable && m_pDevice != nullptr) {
        m_pDevice->SetPixelShader(nullptr);
    }
}
