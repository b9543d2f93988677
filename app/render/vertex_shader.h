#pragma once
// CVertexShader: the programmable shaders the character and item renderers switch between:
// the skinned and the static vertex shader with their declarations, two water-reflection
// pixel shaders and four hue-rotation (dye) pixel shaders. Built with the device; on hardware
// below the needed level the set stays unusable and the renderers use the fixed pipeline.

#include <array>
#include <cstdint>

#include "platform/gfx/device.h"

// Whether the water renderer is drawing its reflection now comes through
// RenderHooks::waterReflection (app/render/render_hooks.h); without it the answer is no.

// A dye record as the item state keeps it: byte 0 the dyed flag (1 = dyed), byte 4 the
// brightness, byte 5 the saturation, bytes 6..7 (little-endian) the hue in degrees.
inline constexpr size_t kDyeRecordSize = 8;

// The constant a dye record gives: (hue / 360 x pi, saturation x 0.02, brightness x 0.002 + 1,
// 0); false for an undyed record.
bool DyeConstant(const uint8_t* record, float out[4]);

class CVertexShader {
public:
    CVertexShader() = default;
    virtual ~CVertexShader();
    CVertexShader(const CVertexShader&) = delete;
    CVertexShader& operator=(const CVertexShader&) = delete;

    // Makes the set on the device; 1 when everything was made. A device below vertex shader
    // 1.1, with one texture stage or without ModulateAlphaAddColor leaves it unusable; one
    // below pixel shader 1.1 turns the WATER setting off.
    int Build(plat::gfx::IDevice& device);
    // 0 fixed function, 1 skinned, 2 static; others do nothing.
    void Apply(int pipeline);
    // 0..2 in the water reflection (none, water 1, water 2); 3..6 the dye shaders.
    void ApplyPixelShader(int kind);
    // Sets the dye shader of a kind with a record's constant in a pixel-shader register; mode 1
    // prefers the alternate record when it is dyed; an undyed record with neutral set gives the
    // neutral (0, 1, 1, 0); otherwise no pixel shader.
    void ApplyDyeColor(int mode, const uint8_t* alternate, uint32_t constantRegister, bool neutral,
                       int kind, const uint8_t* dye);

    uint8_t m_bUsable = 0;
    uint8_t m_bPixelShader2 = 0;
    uint8_t m_bPixelShader1 = 0;
    plat::gfx::Ref<plat::gfx::IVertexShader> m_pSkinnedShader;
    plat::gfx::Ref<plat::gfx::IVertexDeclaration> m_pSkinnedDeclaration;
    plat::gfx::Ref<plat::gfx::IVertexShader> m_pStaticShader;
    plat::gfx::Ref<plat::gfx::IVertexDeclaration> m_pStaticDeclaration;
    plat::gfx::Ref<plat::gfx::IPixelShader> m_pWaterShader1;
    plat::gfx::Ref<plat::gfx::IPixelShader> m_pWaterShader2;
    // Seven further slots; the last four hold dye shaders 1 to 4.
    std::array<plat::gfx::Ref<plat::gfx::IPixelShader>, 7> m_pPixelShaders;

private:
    plat::gfx::IDevice* m_pDevice = nullptr;  // the device the set was built on
};

// The texts of the set as the device takes them (assembly) and their GLSL rewrites.
namespace shader_texts {
extern const char* const kSkinned;
extern const char* const kStatic;
extern const char* const kWater1;
extern const char* const kWater2;
extern const char* const kDye[4];
// Registers the rewrites of every text above (once).
void RegisterRewrites();
}  // namespace shader_texts
