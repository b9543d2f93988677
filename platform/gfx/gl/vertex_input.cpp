/*
 * Turns a flexible vertex format or a list of declaration elements into attribute descriptions for
 * the generated programs. Both routes fill the same VertexInput and set a mask bit for each
 * location they add, so a draw can treat them alike. A format's fields all lie in stream 0, while
 * declaration elements keep their own stream. Only GL constants are used here; no GL call is made.
 */
#include "platform/gfx/gl/vertex_input.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/gfx/gl/program_key.h"
#include "platform/gfx/vertex_layout.h"

namespace plat::gfx::gl {

VertexInput InputOfFvf(uint32_t fvf) {
    VertexInput in;
    const FvfLayout l = DescribeFvf(fvf);
    // An invalid format gives an input with no attributes, an empty mask and a stride of 0.
    if (!l.valid) {
        return in;
    }
    in.stride = l.stride;
    in.pretransformed = l.pretransformed;
    auto add = [&](int loc, int32_t offset, GLint size, GLenum type, bool norm) {
        // A negative offset marks a field the format does not have.
        if (offset >= 0) {
            in.attribs.push_back(
                {static_cast<int8_t>(loc), 0, static_cast<uint16_t>(offset), size, type, norm});
            in.mask |= 1u << loc;
        }
    };
    // A pretransformed position carries a fourth float, the reciprocal of w.
    add(kAttribPosition, l.position, l.pretransformed ? 4 : 3, GL_FLOAT, false);
    add(kAttribNormal, l.normal, 3, GL_FLOAT, false);
    add(kAttribPointSize, l.pointSize, 1, GL_FLOAT, false);
    // GL_BGRA in place of a count makes GL read bytes B, G, R, A as a colour in r, g, b, a order;
    // with unsigned bytes it requires normalisation.
    add(kAttribColor0, l.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, true);
    add(kAttribColor1, l.specular, GL_BGRA, GL_UNSIGNED_BYTE, true);
    for (uint32_t t = 0; t < l.texCount && t < 8; ++t) {
        add(kAttribTexCoord0 + static_cast<int>(t), l.texCoord[t], 2, GL_FLOAT, false);
    }
    return in;
}

VertexInput InputOfDeclaration(std::span<const VertexElement> elements) {
    VertexInput in;
    for (const VertexElement& e : elements) {
        int loc = -1;
        switch (e.usage) {
            case DeclUsage::Position:
                loc = kAttribPosition;
                break;
            case DeclUsage::PositionT:
                loc = kAttribPosition;
                in.pretransformed = true;
                break;
            case DeclUsage::Normal:
                loc = kAttribNormal;
                break;
            case DeclUsage::Color:
                loc = e.usageIndex == 0 ? kAttribColor0 : kAttribColor1;
                break;
            case DeclUsage::TexCoord:
                // Texture coordinate sets from index 8 up have no location and are dropped.
                loc = e.usageIndex < 8 ? kAttribTexCoord0 + e.usageIndex : -1;
                break;
            case DeclUsage::BlendWeight:
                loc = kAttribBlendWeight;
                break;
            case DeclUsage::BlendIndices:
                loc = kAttribBlendIndices;
                break;
            case DeclUsage::PSize:
                loc = kAttribPointSize;
                break;
            default:
                break;
        }
        // The negative test must come first, since shifting by -1 is undefined. When two elements
        // map to one location, the first in the list is kept.
        if (loc < 0 || e.type == DeclType::Unused || (in.mask & (1u << loc)) != 0) {
            continue;
        }
        // Starts as four plain floats; the cases below change only what differs, so UByte4 and
        // Short4 keep the size of 4.
        AttribDesc a{static_cast<int8_t>(loc), e.stream, e.offset, 4, GL_FLOAT, false};
        switch (e.type) {
            case DeclType::Float1:
                a.size = 1;
                break;
            case DeclType::Float2:
                a.size = 2;
                break;
            case DeclType::Float3:
                a.size = 3;
                break;
            case DeclType::Float4:
                a.size = 4;
                break;
            case DeclType::Color:
                a.size = GL_BGRA;
                a.type = GL_UNSIGNED_BYTE;
                a.normalized = true;
                break;
            case DeclType::UByte4:
                // Without normalisation a byte of 255 means 255.0; UByte4N makes it 1.0.
                a.type = GL_UNSIGNED_BYTE;
                break;
            case DeclType::UByte4N:
                a.type = GL_UNSIGNED_BYTE;
                a.normalized = true;
                break;
            case DeclType::Short2:
                a.size = 2;
                a.type = GL_SHORT;
                break;
            case DeclType::Short4:
                a.type = GL_SHORT;
                break;
            case DeclType::Unused:
                break;
        }
        in.attribs.push_back(a);
        in.mask |= 1u << loc;
        if (e.stream == 0) {
            // The stride is the furthest end of the elements taken from stream 0, in whatever
            // order they come: a Float3 at 0 and a Color at 12 give max(12, 16) = 16.
            in.stride = std::max(in.stride, static_cast<uint32_t>(e.offset) + DeclTypeSize(e.type));
        }
    }
    return in;
}

}  // namespace plat::gfx::gl
