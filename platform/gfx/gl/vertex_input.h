// Where a draw's vertex fields lie, from a flexible vertex format or a declaration, as the
// attribute locations of the generated programs.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/types.h"

namespace plat::gfx::gl {

struct AttribDesc {
    int8_t location = -1;
    uint16_t stream = 0;
    uint16_t offset = 0;
    int32_t size = 4;   // components, or GL_BGRA for packed colours
    uint32_t type = 0;  // GL type
    bool normalized = false;
};

struct VertexInput {
    std::vector<AttribDesc> attribs;
    uint32_t mask = 0;  // bit per attribute location present
    bool pretransformed = false;
    uint32_t stride = 0;
};

VertexInput InputOfFvf(uint32_t fvf);
VertexInput InputOfDeclaration(std::span<const VertexElement> elements);

}  // namespace plat::gfx::gl
