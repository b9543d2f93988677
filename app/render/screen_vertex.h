#pragma once
// The vertex of the screen-space quads (fades, the glow's passes, sprites, text textures): a
// pre-transformed position, a colour and one texture coordinate, 28 bytes as the device takes it.

#include <cstdint>

#include "platform/gfx/types.h"

struct ScreenVertex {
    float x, y, z, rhw;
    plat::gfx::Color color;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

inline constexpr uint32_t kScreenVertexFvf =
    plat::gfx::fvf::XyzRhw | plat::gfx::fvf::Diffuse | plat::gfx::fvf::Tex1;
