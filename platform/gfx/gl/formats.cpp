/*
 * Maps each texture format to the GL storage format, upload layout and channel swizzle that
 * reproduce it. The result's ok flag must be checked first, because an unusable format can still
 * come back with other fields filled in.
 */
#include "platform/gfx/gl/formats.h"

#include <epoxy/gl.h>

namespace plat::gfx::gl {

GlFormat GlFormatOf(Format format, bool s3tc) {
    GlFormat f;
    f.ok = true;
    auto set = [&](GLenum internal, GLenum fmt, GLenum type) {
        f.internalFormat = internal;
        f.format = fmt;
        f.type = type;
    };
    switch (format) {
        case Format::A8R8G8B8:
            set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE);
            break;
        case Format::X8R8G8B8:
            set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE);
            // The fourth byte carries no meaning in this format, so alpha is read as one instead
            // of whatever was uploaded.
            f.swizzle[3] = GL_ONE;
            break;
        case Format::R5G6B5:
            set(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
            break;
        // The packed _REV types count from the lowest bit, so with GL_BGRA blue takes bits 0 to 4
        // and alpha bit 15.
        case Format::X1R5G5B5:
            set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
            f.swizzle[3] = GL_ONE;
            break;
        case Format::A1R5G5B5:
            set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
            break;
        case Format::A4R4G4B4:
            set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
            break;
        case Format::A8:
            set(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
            f.swizzle[0] = f.swizzle[1] = f.swizzle[2] = GL_ZERO;
            // Core GL has no alpha-only format, so the single byte is stored in red and read back
            // as alpha.
            f.swizzle[3] = GL_RED;
            break;
        case Format::L8:
            set(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
            // Luminance is one stored channel repeated into red, green and blue, with alpha fixed
            // at one.
            f.swizzle[0] = f.swizzle[1] = f.swizzle[2] = GL_RED;
            f.swizzle[3] = GL_ONE;
            break;
        case Format::A8L8:
            set(GL_RG8, GL_RG, GL_UNSIGNED_BYTE);
            f.swizzle[0] = f.swizzle[1] = f.swizzle[2] = GL_RED;
            f.swizzle[3] = GL_GREEN;
            break;
        case Format::V8U8:
            set(GL_RG8_SNORM, GL_RG, GL_BYTE);
            break;
        case Format::DXT1:
        case Format::DXT3:
        case Format::DXT5:
            f.compressed = true;
            // Block formats depend on the context offering S3TC. The upload format and type stay
            // 0, as compressed uploads take only the internal format.
            f.ok = s3tc;
            f.internalFormat = format == Format::DXT1   ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                               : format == Format::DXT3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
                                                        : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
            break;
        case Format::D16:
            set(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
            f.depth = true;
            break;
        case Format::D24S8:
        // The unused eight bits are stored as stencil, and BindTargets therefore attaches both
        // formats as depth and stencil.
        case Format::D24X8:
            set(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
            f.depth = true;
            break;
        case Format::D32:
            set(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT);
            f.depth = true;
            break;
        default:
            f.ok = false;
            break;
    }
    return f;
}

}  // namespace plat::gfx::gl
