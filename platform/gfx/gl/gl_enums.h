// The device's values in OpenGL's terms, and the little matrix work the backend needs.
#pragma once

#include <cstdint>

#include "platform/gfx/types.h"

namespace plat::gfx::gl {

// Row-vector products, as the drawing code's matrices are written.
Matrix Mul(const Matrix& a, const Matrix& b);
math::Vec3 TransformPoint(const Matrix& m, math::Vec3 p);
math::Vec3 TransformNormal(const Matrix& m, math::Vec3 p);
// 0xAARRGGBB as red, green, blue, alpha in 0..1.
void ColorToFloats(Color c, float out[4]);

uint32_t CompareOf(uint32_t value);
uint32_t BlendOf(uint32_t value);
uint32_t BlendEquationOf(uint32_t value);
uint32_t StencilOpOf(uint32_t value);
uint32_t AddressOf(uint32_t value);
uint32_t PrimitiveOf(PrimitiveType type);

}  // namespace plat::gfx::gl
