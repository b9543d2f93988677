/*
 * Translates the device's numeric state values into OpenGL constants and holds the small matrix
 * and colour helpers that go with them. The value mappings are total: a number they do not know
 * gets a harmless default instead of an invalid GL enum. Matrices here work on row vectors, with
 * the translation in the fourth row.
 */
#include "platform/gfx/gl/gl_enums.h"

#include <epoxy/gl.h>

namespace plat::gfx::gl {

// With row vectors the product applies a first and b second, so the order of arguments matters.
Matrix Mul(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) {
                s += a.m[i][k] * b.m[k][j];
            }
            r.m[i][j] = s;
        }
    }
    return r;
}

// Treats the point as having w = 1, which adds the fourth row as translation. The resulting w is
// neither computed nor divided by, so this does not suit projection matrices.
math::Vec3 TransformPoint(const Matrix& m, math::Vec3 p) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

// Leaves out the fourth row, since a direction does not move with translation. The result is not
// normalised, so a scaling matrix changes its length.
math::Vec3 TransformNormal(const Matrix& m, math::Vec3 p) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2]};
}

// The colour is packed with alpha in the top byte, but the output order is red, green, blue,
// alpha: 0x80FF0000 gives 1, 0, 0 and about 0.502.
void ColorToFloats(Color c, float out[4]) {
    out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(c & 0xFF) / 255.0f;
    out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

uint32_t CompareOf(uint32_t v) {
    // The value is the position in the table, so the order of entries must follow the numbering of
    // the states. From 8 up the comparison passes always.
    static const GLenum kMap[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                  GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return v < 8 ? kMap[v] : GL_ALWAYS;
}

uint32_t BlendOf(uint32_t v) {
    switch (static_cast<Blend>(v)) {
        case Blend::Zero:
            return GL_ZERO;
        case Blend::One:
            return GL_ONE;
        case Blend::SrcColor:
            return GL_SRC_COLOR;
        case Blend::InvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case Blend::SrcAlpha:
            return GL_SRC_ALPHA;
        case Blend::InvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case Blend::DestAlpha:
            return GL_DST_ALPHA;
        case Blend::InvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case Blend::DestColor:
            return GL_DST_COLOR;
        case Blend::InvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
        case Blend::SrcAlphaSat:
            return GL_SRC_ALPHA_SATURATE;
        // ApplyStates has already split this mode into two factors when it is the source; here it
        // can only answer with one.
        case Blend::BothSrcAlpha:
            return GL_SRC_ALPHA;
        case Blend::BothInvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case Blend::BlendFactor:
            return GL_CONSTANT_COLOR;
        case Blend::InvBlendFactor:
            return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    return GL_ONE;
}

uint32_t BlendEquationOf(uint32_t v) {
    switch (static_cast<BlendOp>(v)) {
        case BlendOp::Add:
            return GL_FUNC_ADD;
        case BlendOp::Subtract:
            return GL_FUNC_SUBTRACT;
        case BlendOp::RevSubtract:
            return GL_FUNC_REVERSE_SUBTRACT;
        case BlendOp::Min:
            return GL_MIN;
        case BlendOp::Max:
            return GL_MAX;
    }
    return GL_FUNC_ADD;
}

uint32_t StencilOpOf(uint32_t v) {
    // Indexed by value like the comparison table. GL_INCR and GL_DECR stop at the ends of the
    // range, while the _WRAP pair runs over: 255 plus one stays 255 or becomes 0.
    static const GLenum kMap[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                  GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return v < 8 ? kMap[v] : GL_KEEP;
}

uint32_t AddressOf(uint32_t v) {
    switch (static_cast<Address>(v)) {
        case Address::Wrap:
            return GL_REPEAT;
        case Address::Mirror:
            return GL_MIRRORED_REPEAT;
        case Address::Clamp:
            return GL_CLAMP_TO_EDGE;
        case Address::Border:
            return GL_CLAMP_TO_BORDER;
        // OpenGL 3.3 core has no mode that mirrors once and then clamps. Repeated mirroring gives
        // the same picture for coordinates from -1 to 1 and differs beyond them.
        case Address::MirrorOnce:
            return GL_MIRRORED_REPEAT;
    }
    return GL_REPEAT;
}

uint32_t PrimitiveOf(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::PointList:
            return GL_POINTS;
        case PrimitiveType::LineList:
            return GL_LINES;
        case PrimitiveType::LineStrip:
            return GL_LINE_STRIP;
        case PrimitiveType::TriangleList:
            return GL_TRIANGLES;
        case PrimitiveType::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case PrimitiveType::TriangleFan:
            return GL_TRIANGLE_FAN;
    }
    // Reached only by a value outside the enumeration, which is drawn as a triangle list.
    return GL_TRIANGLES;
}

}  // namespace plat::gfx::gl
