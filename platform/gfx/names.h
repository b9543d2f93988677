// Text names of the device's values, for recorded frames and logs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx/types.h"

namespace plat::gfx {

std::string_view Name(RenderState state);
std::string_view Name(StageState state);
std::string_view Name(SamplerState state);
std::string_view Name(TransformType type);
std::string_view Name(PrimitiveType type);
std::string_view Name(Format format);
std::string_view Name(Pool pool);
std::string_view Name(Compare value);
std::string_view Name(Blend value);
std::string_view Name(BlendOp value);
std::string_view Name(Cull value);
std::string_view Name(Fill value);
std::string_view Name(Shade value);
std::string_view Name(Fog value);
std::string_view Name(MaterialSource value);
std::string_view Name(StencilOp value);
std::string_view Name(TextureOp value);
std::string_view Name(Address value);
std::string_view Name(Filter value);
std::string_view Name(LightType value);
std::string_view Name(ResourceType value);
std::string_view Name(Result value);

// "SrcAlpha", "true", "FF528BAD", "0.5": the value as the state means it.
std::string RenderStateValueText(RenderState state, uint32_t value);
std::string StageStateValueText(StageState state, uint32_t value);
std::string SamplerStateValueText(SamplerState state, uint32_t value);
// "Texture", "TFactor|Complement".
std::string TextureArgText(uint32_t arg);
// A bit of a set of flags and its name.
struct FlagName {
    uint32_t bit;
    std::string_view name;
};
// "Target|ZBuffer": the names of the bits set, in the order of the table; "0" for none.
std::string FlagsText(uint32_t value, std::span<const FlagName> names);
// "XyzRhw|Diffuse|Tex1"; "0" for none.
std::string FvfText(uint32_t fvf);
// "A8R8G8B8 256x256 Default RenderTarget"
std::string UsageText(uint32_t usage);
// Shortest decimal text of a float that reads back the same ("0.1", "-1", "1.00025").
std::string FloatText(float value);
// Eight upper-case hex digits.
std::string ColorText(Color color);
// "[m11,m12,m13,m14|m21,...|...,m44]": rows apart with "|".
std::string MatrixText(const Matrix& matrix);

}  // namespace plat::gfx
