#pragma once
// CWaterEffect: the water effect file data/Effect/Shader/water.fx compiled on the render
// context's device, with its parameter handles looked up by name. The device reset releases it
// before the reset and loads it again after; destruction releases it.

#include <array>

#include "platform/gfx/device.h"

class CWaterEffect {
public:
    enum Param {
        kWorldViewProj,
        kWorld,
        kTexture0,
        kTexture1,
        kEyePosition,
        kTime,
        kTextureScale,
        kWaveFreq,
        kWaveAmp,
        kBumpScale,
        kBumpSpeed,
        kDeepColor,
        kShallowColor,
        kWaterAmount,
        kReflectionColor,
        kReflectionAmount,
        kReflectionBlur,
        kFresnelPower,
        kFresnelBias,
        kHdrMultiplier,
        kLightBlendWeight,
        kSpecularPower,
        kLightDirection,
        kParamCount
    };
    static const std::array<const char*, kParamCount> kParamNames;

    CWaterEffect() = default;
    ~CWaterEffect() { Release(); }
    CWaterEffect(const CWaterEffect&) = delete;
    CWaterEffect& operator=(const CWaterEffect&) = delete;

    // False when the file is missing or does not compile; a previous effect is released first.
    bool Load();
    // Lets the effect and its handles go.
    void Release();

    plat::gfx::IEffect* Effect() const { return m_pEffect.Get(); }
    // Null for a parameter the file does not declare.
    plat::gfx::EffectHandle Handle(Param p) const { return m_Handles[p]; }

private:
    plat::gfx::Ref<plat::gfx::IEffect> m_pEffect;
    std::array<plat::gfx::EffectHandle, kParamCount> m_Handles{};
};
