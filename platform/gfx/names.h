// Text names of the device's values, for recorded frames and logs.
#pragma once

#include <cstdint>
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
// "XyzRhw|Diffuse|Tex1"; "0" for none.
std::string FvfText(uint32_t fvf);
// "A8R8G8B8 256x256 Default RenderTarget"
std::string UsageText(uint32_t usage);
// Shortest decimal text of a float that reads back the same ("0.1", "-1", "1.00025").
std::string FloatText(float value);
// Eight upper-case hex digits.
std::string ColorText(Color color);

}  // namespace plat::gfx
