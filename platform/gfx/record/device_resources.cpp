/*
 * Creates the objects the device hands out. A create call takes the mutex, describes the request
 * as text, refuses bad parameters with a Refused event and a null result, then asks the core
 * whether a failure was injected for that type, and only then makes the object and records it.
 * Shaders go through MakeShader after ParseVersion has read their version line, and the surface
 * calls through MakeSurface. Later calls depend on the usage and pool fixed here, for example when
 * a surface is bound as a target or used in a copy.
 */
#include "platform/gfx/record/device_impl.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/vertex_layout.h"

namespace plat::gfx::record {

Ref<ITexture> DeviceImpl::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                        uint32_t use, Format format, Pool pool) {
    std::lock_guard lock(core_->mutex);
    // Shows the request as it came in: a call with levels 0 is logged as "levels=0", even though
    // the texture then gets the full chain.
    const std::string what = std::to_string(width) + "x" + std::to_string(height) +
                             " levels=" + std::to_string(levels) + " " + std::string(Name(format)) +
                             " " + std::string(Name(pool)) + " " + UsageText(use);
    // Stays 0 for an empty size, so FullMipCount is never called with a zero side.
    const uint32_t full = width && height ? FullMipCount(width, height) : 0;
    // Depth usage and depth format must come together: a depth format without the usage is
    // refused, and so is the usage on a colour format. Both target usages also demand the default
    // pool. Asking for more levels than the full chain is refused: a 256x256 texture has 9, so 9
    // passes and 10 does not.
    const bool bad =
        width == 0 || height == 0 || width > caps_.maxTextureWidth ||
        height > caps_.maxTextureHeight || format == Format::Unknown || format == Format::Index16 ||
        format == Format::Index32 || levels > full ||
        ((use & (usage::RenderTarget | usage::DepthStencil)) != 0 && pool != Pool::Default) ||
        ((use & usage::DepthStencil) != 0) != IsDepthFormat(format);
    if (bad) {
        core_->Add(EventKind::Refused, "create tex refused: " + what);
        return nullptr;
    }
    // Comes after the parameter check, so a refused request does not reach the injected failures.
    // No Refused event is added on this path, which returns null like a refusal.
    if (core_->TakeInjectedFailure(ResourceType::Texture)) {
        return nullptr;
    }
    // Zero levels means the whole chain, so the object is given the real count, not the 0.
    auto* t = new TextureImpl(core_, width, height, levels == 0 ? full : levels, use, format, pool);
    core_->Add(EventKind::Create, "create " + Label(t) + " " + what);
    return Ref<ITexture>::Adopt(t);
}

Ref<IVertexBuffer> DeviceImpl::CreateVertexBuffer(uint32_t length, uint32_t use, uint32_t fvfBits,
                                                  Pool pool) {
    std::lock_guard lock(core_->mutex);
    const std::string what = std::to_string(length) + " " + UsageText(use) + " " +
                             FvfText(fvfBits) + " " + std::string(Name(pool));
    // The result counts only when fvfBits is not 0; a buffer without a format skips the layout
    // checks below.
    const FvfLayout layout = DescribeFvf(fvfBits);
    // A buffer with a format must hold at least one vertex: with a stride of 24, a length of 23 is
    // refused and 24 is accepted. Target usages make no sense on a vertex buffer and are refused
    // too.
    if (length == 0 || (fvfBits != 0 && (!layout.valid || length < layout.stride)) ||
        (use & (usage::RenderTarget | usage::DepthStencil)) != 0) {
        core_->Add(EventKind::Refused, "create vb refused: " + what);
        return nullptr;
    }
    if (core_->TakeInjectedFailure(ResourceType::VertexBuffer)) {
        return nullptr;
    }
    auto* vb = new VertexBufferImpl(core_, {length, use, fvfBits, pool});
    core_->Add(EventKind::Create, "create " + Label(vb) + " " + what);
    return Ref<IVertexBuffer>::Adopt(vb);
}

Ref<IIndexBuffer> DeviceImpl::CreateIndexBuffer(uint32_t length, uint32_t use, Format format,
                                                Pool pool) {
    std::lock_guard lock(core_->mutex);
    const std::string what = std::to_string(length) + " " + UsageText(use) + " " +
                             std::string(Name(format)) + " " + std::string(Name(pool));
    // Only the two index formats are accepted; CreateTexture turns the same two away.
    if (length == 0 || (format != Format::Index16 && format != Format::Index32)) {
        core_->Add(EventKind::Refused, "create ib refused: " + what);
        return nullptr;
    }
    if (core_->TakeInjectedFailure(ResourceType::IndexBuffer)) {
        return nullptr;
    }
    auto* ib = new IndexBufferImpl(core_, {length, use, format, pool});
    core_->Add(EventKind::Create, "create " + Label(ib) + " " + what);
    return Ref<IIndexBuffer>::Adopt(ib);
}

// Runs under the caller's lock. kind appears only in the text, while use is what SetRenderTarget,
// SetDepthStencilSurface and the copy calls test later.
Ref<ISurface> DeviceImpl::MakeSurface(const char* kind, uint32_t width, uint32_t height,
                                      Format format, Pool pool, uint32_t use, bool lockable,
                                      bool formatOk) {
    const std::string what = std::string(kind) + " " + std::to_string(width) + "x" +
                             std::to_string(height) + " " + std::string(Name(format)) + " " +
                             std::string(Name(pool));
    if (width == 0 || height == 0 || !formatOk) {
        core_->Add(EventKind::Refused, "create surf refused: " + what);
        return nullptr;
    }
    if (core_->TakeInjectedFailure(ResourceType::Surface)) {
        return nullptr;
    }
    auto* s = new SurfaceImpl(core_, pool, format, width, height, use, lockable);
    core_->Add(EventKind::Create, "create " + Label(s) + " " + what);
    return Ref<ISurface>::Adopt(s);
}

Ref<ISurface> DeviceImpl::CreateRenderTarget(uint32_t width, uint32_t height, Format format,
                                             bool lockable) {
    std::lock_guard lock(core_->mutex);
    // A format with no pixel size is refused along with the depth formats, since colour targets
    // are filled and copied pixel by pixel.
    return MakeSurface("rendertarget", width, height, format, Pool::Default, usage::RenderTarget,
                       lockable, BytesPerPixel(format) != 0 && !IsDepthFormat(format));
}

Ref<ISurface> DeviceImpl::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                                    bool) {
    std::lock_guard lock(core_->mutex);
    return MakeSurface("depthstencil", width, height, format, Pool::Default, usage::DepthStencil,
                       false, IsDepthFormat(format));
}

Ref<ISurface> DeviceImpl::CreateOffscreenPlainSurface(uint32_t width, uint32_t height,
                                                      Format format, Pool pool) {
    std::lock_guard lock(core_->mutex);
    // The pool rule travels in formatOk as well, so a managed surface is refused by the same path
    // as a bad format. With no usage flags, the surface cannot be the target of StretchRect, but
    // one in system memory can serve UpdateSurface as source or GetRenderTargetData as
    // destination.
    return MakeSurface(
        "offscreen", width, height, format, pool, usage::None, true,
        format != Format::Unknown && !IsDepthFormat(format) && pool != Pool::Managed);
}

Ref<IVertexDeclaration> DeviceImpl::CreateVertexDeclaration(
    std::span<const VertexElement> elements) {
    std::lock_guard lock(core_->mutex);
    std::string what = "[";
    for (size_t i = 0; i < elements.size(); ++i) {
        const VertexElement& e = elements[i];
        // Each element reads stream:offset:type:usage, with the usage index set straight after the
        // usage. Stream 0, offset 12, type 2, usage 5 and index 1 give "0:12:2:51".
        what += (i ? " " : "") + std::to_string(e.stream) + ":" + std::to_string(e.offset) + ":" +
                std::to_string(static_cast<int>(e.type)) + ":" +
                std::to_string(static_cast<int>(e.usage)) + std::to_string(e.usageIndex);
    }
    what += "]";
    // Emptiness is the only thing checked; offsets, types and overlaps are taken as they come.
    if (elements.empty()) {
        core_->Add(EventKind::Refused, "create decl refused: empty");
        return nullptr;
    }
    if (core_->TakeInjectedFailure(ResourceType::VertexDeclaration)) {
        return nullptr;
    }
    auto* d = new DeclarationImpl(core_, elements);
    core_->Add(EventKind::Create, "create " + Label(d) + " " + what);
    return Ref<IVertexDeclaration>::Adopt(d);
}

// Skips blanks and comments, then expects the version at once. For "; test", a new line and
// "vs_1_1", it passes the comment, takes the line end as a blank, and reads 1 and 1. The prefix
// must be three characters long, because exactly three are compared.
bool DeviceImpl::ParseVersion(std::string_view text, std::string_view prefix,
                              ShaderVersion& version) {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n') {
            ++i;
        } else if (text.substr(i, 2) == "//" || text[i] == ';') {
            // Stops at the line end without consuming it; the outer loop then skips it as a blank.
            // A comment that runs to the end of the text leaves i at its size.
            while (i < text.size() && text[i] != '\n') {
                ++i;
            }
        } else {
            break;
        }
    }
    // Valid even when i equals the size: the view is then empty and fails the length test below.
    text = text.substr(i);
    // The length test must stay first, since the others index up to character 5. Both version
    // parts must be digits.
    if (text.size() < 6 || text.substr(0, 3) != prefix || text[3] < '0' || text[3] > '9' ||
        text[4] != '_' || text[5] < '0' || text[5] > '9') {
        return false;
    }
    version = {static_cast<uint8_t>(text[3] - '0'), static_cast<uint8_t>(text[5] - '0')};
    return true;
}

Ref<IVertexShader> DeviceImpl::CreateVertexShader(std::string_view assembly, std::string* errors) {
    return MakeShader<IVertexShader>(ResourceType::VertexShader, assembly, errors, "vs_",
                                     caps_.vertexShaderVersion);
}

Ref<IPixelShader> DeviceImpl::CreatePixelShader(std::string_view assembly, std::string* errors) {
    return MakeShader<IPixelShader>(ResourceType::PixelShader, assembly, errors, "ps_",
                                    caps_.pixelShaderVersion);
}

Ref<IEffect> DeviceImpl::CreateEffect(std::span<const uint8_t> source, std::string* errors) {
    std::lock_guard lock(core_->mutex);
    // The source is not compiled or parsed. The effect is given only its length and the pass count
    // from the core's options, so any source that is not empty is accepted.
    if (source.empty()) {
        if (errors != nullptr) {
            *errors = "empty effect";
        }
        core_->Add(EventKind::Refused, "create fx refused: empty");
        return nullptr;
    }
    if (core_->TakeInjectedFailure(ResourceType::Effect)) {
        if (errors != nullptr) {
            *errors = "creation failed";
        }
        return nullptr;
    }
    auto* e = new EffectImpl(core_, source.size(), core_->options.effectPassCount);
    core_->Add(EventKind::Create,
               "create " + Label(e) + " " + std::to_string(source.size()) + " bytes");
    return Ref<IEffect>::Adopt(e);
}

Ref<IFont> DeviceImpl::CreateFont(const FontDesc& desc) {
    std::lock_guard lock(core_->mutex);
    // A face name and a height other than zero are required; weight and italic are not checked.
    if (desc.face.empty() || desc.height == 0) {
        core_->Add(EventKind::Refused, "create font refused");
        return nullptr;
    }
    if (core_->TakeInjectedFailure(ResourceType::Font)) {
        return nullptr;
    }
    auto* f = new FontImpl(core_, desc);
    core_->Add(EventKind::Create, "create " + Label(f) + " " + desc.face + " " +
                                      std::to_string(desc.height) + " weight " +
                                      std::to_string(desc.weight) + (desc.italic ? " italic" : ""));
    return Ref<IFont>::Adopt(f);
}

}  // namespace plat::gfx::record
