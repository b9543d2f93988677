/*
 * Makes the GL textures, renderbuffers and buffers behind the record device's objects, and vets
 * formats and shaders as objects are created. Creating a texture allocates nothing in GL:
 * TextureObj, SurfaceTex and BufferOf do that on first use, keyed by Id, and refill the object
 * when the store's version differs from the one last uploaded. Objects marked gpuOwned are not
 * refilled here, because drawing changes them without the store following. These lookups issue GL
 * calls, so the caller needs a current context from Enter first.
 */
#include "platform/gfx/gl/device_impl.h"
#include "platform/gfx/gl/shader_program.h"

namespace plat::gfx::gl {

Ref<ITexture> GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                      uint32_t use, Format format, Pool pool) {
    std::lock_guard lock(mutex_);
    // Under strictPrograms a format GL cannot hold is refused before the record device creates
    // anything, so no record object is left behind.
    if (options_.strictPrograms && !GlFormatOf(format, s3tc_).ok) {
        return nullptr;
    }
    return Inner()->CreateTexture(width, height, levels, use, format, pool);
}

Ref<IVertexShader> GlDevice::CreateVertexShader(std::string_view assembly, std::string* errors) {
    // The record device creates the shader first, then TakeShader looks for a rewrite by the
    // assembly text. A null result passes straight through, and a rewrite that does not compile
    // turns the call into a null return.
    return TakeShader(Inner()->CreateVertexShader(assembly, errors), assembly, errors);
}

Ref<IPixelShader> GlDevice::CreatePixelShader(std::string_view assembly, std::string* errors) {
    return TakeShader(Inner()->CreatePixelShader(assembly, errors), assembly, errors);
}

// Results are cached by GLSL text, with an empty log standing for success, so a repeated text
// costs one lookup and still reports the same error.
bool GlDevice::RewriteCompiles(bool vertex, const std::string& glsl, std::string* errors) {
    auto it = rewriteChecks_.find(glsl);
    if (it == rewriteChecks_.end()) {
        std::string log;
        if (Enter() != nullptr) {
            ProgramKey key = ProgramKey::Zero();
            key.vertexShader = vertex ? 1 : 0;
            key.pixelShader = vertex ? 0 : 1;
            // Only the stage under test gets text and a nonzero key entry; the other stage's
            // rewrite stays empty.
            const ProgramSource source =
                GenerateProgram(key, vertex ? glsl : std::string(), vertex ? std::string() : glsl);
            if (!StageCompiles(vertex, vertex ? source.vertex.c_str() : source.fragment.c_str(),
                               log) &&
                log.empty()) {
                // A driver may fail without a message, and an empty log would then be cached as
                // success.
                log = "does not compile";
            }
        }
        it = rewriteChecks_.emplace(glsl, std::move(log)).first;
    }
    if (!it->second.empty() && errors != nullptr) {
        *errors = it->second;
    }
    return it->second.empty();
}

Ref<IEffect> GlDevice::CreateEffect(std::span<const uint8_t> source, std::string* errors) {
    if (options_.strictPrograms) {
        // No effect file has a program here yet; callers take their fallback.
        if (errors != nullptr) {
            *errors = "not available";
        }
        return nullptr;
    }
    return Inner()->CreateEffect(source, errors);
}

Ref<IFont> GlDevice::CreateFont(const FontDesc& desc) {
    Ref<IFont> inner = Inner()->CreateFont(desc);
    if (!inner) {
        return inner;
    }
    // The font wraps the record device's font and receives this device twice: as a device
    // reference and as the sink that draws its glyphs.
    return Ref<IFont>::Adopt(new GlFont(std::move(inner), Ref<IDevice>::Share(this), *this));
}

// Needs a current context. Zeroing both names makes the entry count as not yet made, so a later
// lookup creates the object afresh.
void GlDevice::FreeTex(TexObj& t) {
    if (t.texture != 0) {
        glDeleteTextures(1, &t.texture);
    }
    if (t.renderbuffer != 0) {
        glDeleteRenderbuffers(1, &t.renderbuffer);
    }
    t.texture = t.renderbuffer = 0;
}

uint32_t GlDevice::LevelOf(ISurface* surface) {
    auto* s = static_cast<SurfaceImpl*>(surface);
    // A surface made on its own has a single level, held as level 0 of its own GL texture.
    return s->Container() != nullptr ? s->Level() : 0;
}

TexObj* GlDevice::TextureObj(ITexture* texture) {
    auto* t = static_cast<TextureImpl*>(texture);
    // Inserts an empty entry on first sight. Pointers to entries survive later insertions in an
    // unordered_map, which StretchRect relies on when it holds two at once.
    TexObj& o = textures_[t->Id()];
    if (o.texture == 0 && o.renderbuffer == 0) {
        SurfaceDesc d;
        t->GetLevelDesc(0, d);
        // When this fails both names stay 0, so the next lookup tries again.
        if (!MakeTex(o, d.format, d.width, d.height, t->LevelCount(),
                     (t->Usage() & (usage::RenderTarget | usage::DepthStencil)) != 0, false)) {
            return nullptr;
        }
    }
    if (!o.gpuOwned) {
        for (uint32_t level = 0; level < o.levels; ++level) {
            PixelStore& store = t->Store(level);
            // Each level is tracked alone: with version 3 uploaded and 5 in the store, only that
            // level is sent again.
            if (o.uploaded[level] != store.version) {
                Upload(o, level, store);
            }
        }
    }
    return &o;
}

TexObj* GlDevice::SurfaceTex(ISurface* surface) {
    if (surface == nullptr) {
        return nullptr;
    }
    auto* s = static_cast<SurfaceImpl*>(surface);
    // A texture's surface shares the texture's GL object, and LevelOf then picks the level to
    // attach.
    if (s->Container() != nullptr) {
        return TextureObj(s->Container());
    }
    // Textures and standalone surfaces share this map, so their Ids must not collide.
    TexObj& o = textures_[s->Id()];
    PixelStore& store = s->Store();
    if (o.texture == 0 && o.renderbuffer == 0) {
        const bool depth = IsDepthFormat(store.format);
        if (!MakeTex(o, store.format, store.width, store.height, 1,
                     (s->Usage() & (usage::RenderTarget | usage::DepthStencil)) != 0, depth)) {
            return nullptr;
        }
    }
    if (!o.gpuOwned && o.uploaded[0] != store.version) {
        Upload(o, 0, store);
    }
    return &o;
}

bool GlDevice::MakeTex(TexObj& o, Format format, uint32_t width, uint32_t height, uint32_t levels,
                       bool gpuOwned, bool renderbuffer) {
    GlFormat f = GlFormatOf(format, s3tc_);
    if (gpuOwned && !f.depth) {
        // Render targets draw in 32 bits whatever they were asked for.
        f = GlFormatOf(format == Format::X8R8G8B8 ? Format::X8R8G8B8 : Format::A8R8G8B8, s3tc_);
    }
    if (!f.ok) {
        return false;
    }
    // Keeps the format that was asked for, even when a render target was given 32-bit storage
    // above.
    o.format = format;
    o.width = width;
    o.height = height;
    o.levels = levels;
    o.gpuOwned = gpuOwned;
    // Version 0 means nothing uploaded yet, so a level whose store has a nonzero version is filled
    // on the next check.
    o.uploaded.assign(levels, 0);
    if (renderbuffer) {
        glGenRenderbuffers(1, &o.renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, o.renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, f.internalFormat, static_cast<GLsizei>(width),
                              static_cast<GLsizei>(height));
        return true;
    }
    glGenTextures(1, &o.texture);
    glBindTexture(GL_TEXTURE_2D, o.texture);
    // GL's default range runs far past the levels made here, and a missing level would leave the
    // texture incomplete for mipmap filters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    for (uint32_t level = 0; level < levels; ++level) {
        // Neither side may reach 0: at level 5 a 64 by 16 texture is 2 by 1, since 16 >> 5 is 0.
        const auto w = static_cast<GLsizei>(std::max(1u, width >> level));
        const auto h = static_cast<GLsizei>(std::max(1u, height >> level));
        if (f.compressed) {
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), f.internalFormat, w, h,
                                   0, static_cast<GLsizei>(SurfaceByteSize(format, w, h)), nullptr);
        } else {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                         static_cast<GLint>(f.internalFormat), w, h, 0, f.format, f.type, nullptr);
        }
    }
    if (f.swizzle[0] != 0 || f.swizzle[3] != 0) {
        // A zero entry leaves that channel reading its own component.
        const GLint swizzle[4] = {
            f.swizzle[0] ? f.swizzle[0] : GL_RED, f.swizzle[1] ? f.swizzle[1] : GL_GREEN,
            f.swizzle[2] ? f.swizzle[2] : GL_BLUE, f.swizzle[3] ? f.swizzle[3] : GL_ALPHA};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // Binding the new texture replaced whatever the active unit held, so the remembered bindings
    // are dropped. The renderbuffer path returns earlier as it touches no texture unit.
    boundTextures_.fill(~0u);
    return true;
}

void GlDevice::Upload(TexObj& o, uint32_t level, PixelStore& store) {
    const GlFormat f = GlFormatOf(store.format, s3tc_);
    if (store.locked) {
        // Half-written texels: the next draw after the unlock takes them.
        return;
    }
    // Set only after the lock check, so a skipped upload still shows a version mismatch and is
    // retried. A format without a GL match is marked as well, which stops repeated attempts.
    o.uploaded[level] = store.version;
    if (!f.ok) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, o.texture);
    boundTextures_.fill(~0u);
    const uint8_t* bits = store.Data();
    const auto w = static_cast<GLsizei>(store.width);
    const auto h = static_cast<GLsizei>(store.height);
    if (f.compressed) {
        glCompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h,
                                  f.internalFormat, static_cast<GLsizei>(store.Size()), bits);
    } else {
        const uint32_t bpp = BytesPerPixel(store.format);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Converts the pitch from bytes to pixels so that padding at the end of store rows is
        // skipped.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(store.pitch / bpp));
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, f.format, f.type,
                        bits);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
}

GLuint GlDevice::BufferOf(IResource* resource, const std::vector<uint8_t>& bytes, uint32_t version,
                          GLenum target) {
    BufObj& b = buffers_[resource->Id()];
    if (b.buffer == 0) {
        glGenBuffers(1, &b.buffer);
    }
    // Bound even when the data is current, because callers rely on the buffer being left bound to
    // this target.
    glBindBuffer(target, b.buffer);
    if (b.version != version) {
        // Replaces the whole contents on a version change, so a buffer that has grown or shrunk
        // needs no separate handling.
        glBufferData(target, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_DYNAMIC_DRAW);
        b.version = version;
    }
    return b.buffer;
}

}  // namespace plat::gfx::gl
