/*
 * Loads the water effect from the mounted asset container, compiles it and looks its parameters up
 * once, so later access by Param is a plain array read. The old effect is released only after the
 * file has been read: a failed read keeps it, while a failed compile leaves no effect at all.
 */
#include "scene/terrain/water_effect.h"

#include <exception>
#include <string>
#include <vector>

#include "asset/asset_access.h"
#include "asset/data_container.h"
#include "asset/read_asset.h"
#include "asset/readers.h"
#include "platform/gfx/effect_compiler.h"
#include "scene/render/render_context.h"

namespace {

constexpr const char* kWaterEffectPath = "data/Effect/Shader/water.fx";

// The whole file, or false when it is missing or cannot be read.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& out) {
    VelmorAsset::DataContainer* container = GetMountedContainer();
    if (container == nullptr) {
        return false;
    }
    try {
        VelmorAsset::ReaderHolder reader = container->OpenReader(path);
        if (!reader) {
            return false;
        }
        uint8_t chunk[4096];
        for (;;) {
            const uint32_t n = VelmorAsset::ReadAsset(reader.get(), chunk, sizeof chunk);
            out.insert(out.end(), chunk, chunk + n);
            // A short chunk marks the end: 10000 bytes arrive as 4096, 4096 and 1808. A file of
            // exactly 8192 bytes takes a third read that returns 0.
            if (n < sizeof chunk) {
                return true;
            }
        }
    } catch (const std::exception& failure) {
        VelmorAsset::ReportAssetFailure(path, failure);
        return false;
    }
}

}  // namespace

// The order must match the Param enum, because a name's position here is also its slot in
// m_Handles.
const std::array<const char*, CWaterEffect::kParamCount> CWaterEffect::kParamNames = {
    "WorldViewProj",    "g_World",       "texture0",        "texture1",
    "eyePosition",      "time",          "textureScale",    "waveFreq",
    "waveAmp",          "BumpScale",     "bumpSpeed",       "deepColor",
    "shallowColor",     "waterAmount",   "reflectionColor", "reflectionAmount",
    "reflectionBlur",   "fresnelPower",  "fresnelBias",     "hdrMultiplier",
    "LightBlendWeight", "SpecularPower", "LightDirection"};

bool CWaterEffect::Load() {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(kWaterEffectPath, bytes)) {
        return false;
    }
    Release();
    std::string errors;
    m_pEffect = plat::gfx::CompileArchiveEffect(
        SRenderContext::Get()->device, kWaterEffectPath,
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &errors);
    if (!m_pEffect) {
        return false;
    }
    for (int i = 0; i < kParamCount; ++i) {
        m_Handles[static_cast<size_t>(i)] =
            m_pEffect->GetParameterByName(kParamNames[static_cast<size_t>(i)]);
    }
    return true;
}

void CWaterEffect::Release() {
    m_pEffect.Reset();
    // The handles came from the released effect, so they are cleared with it.
    m_Handles.fill(plat::gfx::EffectHandle{});
}
