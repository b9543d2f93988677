#include "platform/gfx/gl/device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/core/code_page.h"
#include "platform/gfx/font_face.h"
#include "platform/gfx/font_text.h"
#include "platform/gfx/forwarding_device.h"
#include "platform/gfx/gl/context.h"
#include "platform/gfx/gl/formats.h"
#include "platform/gfx/gl/gamma_pass.h"
#include "platform/gfx/gl/gl_enums.h"
#include "platform/gfx/gl/programs.h"
#include "platform/gfx/gl/text.h"
#include "platform/gfx/gl/vertex_input.h"
#include "platform/gfx/record/objects.h"
#include "platform/gfx/shader_rewrite.h"
#include "platform/gfx/vertex_layout.h"

namespace plat::gfx::gl {
namespace {

using record::IndexBufferImpl;
using record::PixelStore;
using record::SurfaceImpl;
using record::TextureImpl;
using record::VertexBufferImpl;

// GL objects made for one record object.
struct TexObj {
    GLuint texture = 0;
    GLuint renderbuffer = 0;  // depth surfaces made on their own
    Format format = Format::Unknown;
    uint32_t width = 0, height = 0, levels = 1;
    bool gpuOwned = false;           // render targets and depth: the GPU copy is the real one
    std::vector<uint32_t> uploaded;  // store version per level
    std::array<uint32_t, 6> sampler{~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
};

struct BufObj {
    GLuint buffer = 0;
    uint32_t version = 0;
};

struct DeadList {
    std::mutex mutex;
    std::vector<uint32_t> ids;
    bool deviceAlive = true;
};

// What a font asks of its device.
class GlyphSink {
public:
    virtual ~GlyphSink() = default;
    virtual void DrawGlyphs(const std::shared_ptr<FontFace>& face,
                            const std::vector<PlacedGlyph>& glyphs, Color color,
                            const Rect* clip) = 0;
};

// A record font that also draws its text: the record font checks, measures and records the
// call; the glyphs then go to the device.
class GlFont final : public IFont {
public:
    GlFont(Ref<IFont> inner, Ref<IDevice> device, GlyphSink& sink)
        : inner_(std::move(inner)),
          device_(std::move(device)),
          sink_(sink),
          face_(OpenFontFace(inner_->Desc())) {}
    ResourceType Type() const override { return inner_->Type(); }
    uint32_t Id() const override { return inner_->Id(); }
    void SetDebugName(std::string_view name) override { inner_->SetDebugName(name); }
    const std::string& DebugName() const override { return inner_->DebugName(); }
    const FontDesc& Desc() const override { return inner_->Desc(); }
    int32_t DrawTextA(std::string_view text, Rect& rect, uint32_t format, Color color) override {
        const Rect given = rect;
        const int32_t r = inner_->DrawTextA(text, rect, format, color);
        Show(AnsiToUtf16(text), given, format, color, r);
        return r;
    }
    int32_t DrawTextW(std::u16string_view text, Rect& rect, uint32_t format, Color color) override {
        const Rect given = rect;
        const int32_t r = inner_->DrawTextW(text, rect, format, color);
        Show(text, given, format, color, r);
        return r;
    }
    void OnLostDevice() override { inner_->OnLostDevice(); }
    void OnResetDevice() override { inner_->OnResetDevice(); }

private:
    void Show(std::u16string_view text, const Rect& rect, uint32_t format, Color color,
              int32_t drawn) {
        if (drawn == 0 || (format & text_format::CalcRect) != 0 || !face_) {
            return;
        }
        sink_.DrawGlyphs(face_, LayoutText(*face_, text, rect, format), color,
                         (format & text_format::NoClip) != 0 ? nullptr : &rect);
    }

    Ref<IFont> inner_;
    Ref<IDevice> device_;  // fonts keep their device, as the sink is part of it
    GlyphSink& sink_;
    std::shared_ptr<FontFace> face_;
};

// The calls it does not override, every getter among them, go to the record device unchanged:
// the record device holds the states, this one only mirrors what it draws with.
class GlDevice final : public ForwardingDevice<RecordDevice>, public GlyphSink {
public:
    GlDevice(Ref<IDevice> inner, record::Core& core, std::unique_ptr<Context> context,
             uint32_t createFlags, GlDeviceOptions options)
        : ForwardingDevice(*AsRecordDevice(inner.Get())),
          innerRef_(std::move(inner)),
          core_(core),
          context_(std::move(context)),
          options_(options),
          dead_(std::make_shared<DeadList>()) {
        (void)createFlags;
        {
            std::lock_guard lock(core_.mutex);
            core_.onRelease = [dead = dead_](uint32_t id) {
                std::lock_guard l(dead->mutex);
                if (dead->deviceAlive) {
                    dead->ids.push_back(id);
                }
            };
        }
        s3tc_ = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
        window_ = Inner()->GetPresentParams().deviceWindow;
    }

    ~GlDevice() override {
        {
            std::lock_guard lock(core_.mutex);
            core_.onRelease = nullptr;
        }
        {
            std::lock_guard l(dead_->mutex);
            dead_->deviceAlive = false;
        }
        if (context_->Enter() != nullptr) {
            for (auto& [id, t] : textures_) {
                FreeTex(t);
            }
            for (auto& [id, b] : buffers_) {
                glDeleteBuffers(1, &b.buffer);
            }
        }
        // The record device goes before the context, then the context with its objects.
        innerRef_.Reset();
        context_.reset();
    }

    // ---- What tests read: the record device's ----
    std::vector<RecordedEvent> Events(size_t from) const override { return Inner()->Events(from); }
    std::vector<std::string> Lines(size_t from) const override { return Inner()->Lines(from); }
    std::vector<std::string> Lines(EventKind kind, size_t from) const override {
        return Inner()->Lines(kind, from);
    }
    std::string Dump(size_t from) const override { return Inner()->Dump(from); }
    size_t Mark() const override { return Inner()->Mark(); }
    void ClearEvents() override { Inner()->ClearEvents(); }
    std::vector<RecordedDraw> Draws(size_t from) const override { return Inner()->Draws(from); }
    std::vector<std::string> LiveObjects(Pool pool) const override {
        return Inner()->LiveObjects(pool);
    }
    uint32_t LiveCount(ResourceType type) const override { return Inner()->LiveCount(type); }
    void SetRecording(bool on) override { Inner()->SetRecording(on); }
    void LoseDevice() override { Inner()->LoseDevice(); }
    void AllowReset() override { Inner()->AllowReset(); }
    void FailNextResets(int n) override { Inner()->FailNextResets(n); }
    void FailNextCreates(ResourceType type, int n) override { Inner()->FailNextCreates(type, n); }
    DeviceCaps& MutableCaps() override { return Inner()->MutableCaps(); }

    // ---- Lifecycle ----
    Result Reset(PresentParams& params) override {
        std::lock_guard lock(mutex_);
        // A reset drops every binding, and ours must not keep the old swap chain alive.
        target_.Reset();
        depth_.Reset();
        for (auto& t : textureBindings_) {
            t.Reset();
        }
        for (auto& s : streams_) {
            s = {};
        }
        indices_.Reset();
        declaration_.Reset();
        const Result r = Inner()->Reset(params);
        if (Succeeded(r)) {
            window_ = params.deviceWindow;
        }
        Invalidate();
        return r;
    }
    Result EndScene() override {
        std::lock_guard lock(mutex_);
        const Result r = Inner()->EndScene();
        if (Succeeded(r) && Enter() != nullptr) {
            glFlush();
        }
        return r;
    }

    Result Present() override {
        std::lock_guard lock(mutex_);
        const PresentParams p = Inner()->GetPresentParams();
        // A window that changed size (a resize or a switch to full screen) loses the device,
        // so that the owner's reset path makes a back buffer of the new size.
        if (Succeeded(Inner()->TestCooperativeLevel()) && p.windowed && window_ != nullptr &&
            window_->ClientWidth() > 0 && window_->ClientHeight() > 0 &&
            (static_cast<uint32_t>(window_->ClientWidth()) != p.backBufferWidth ||
             static_cast<uint32_t>(window_->ClientHeight()) != p.backBufferHeight)) {
            Inner()->LoseDevice();
            Inner()->AllowReset();
        }
        const Result r = Inner()->Present();
        if (!Succeeded(r)) {
            return r;
        }
        ContextSlot* slot = Enter();
        if (slot == nullptr || context_->OwnsWindow()) {
            // Headless: the picture stays in the back buffer for read-backs.
            return r;
        }
        const Ref<ISurface> back = Inner()->GetBackBuffer(0, 0);
        TexObj* t = back ? SurfaceTex(back.Get()) : nullptr;
        if (t != nullptr && context_->BeginPresent(*slot)) {
            int w = 0, h = 0;
            context_->WindowSize(w, h);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            const GammaRamp ramp = Inner()->GetGammaRamp(0);
            if (ramp == IdentityGammaRamp() ||
                !gamma_.Draw(*slot, t->texture, t->width, t->height, w, h, ramp)) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, slot->readFbo);
                glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                       t->texture, 0);
                glDisable(GL_SCISSOR_TEST);
                // Rows are kept top first; the window's are bottom first.
                glBlitFramebuffer(0, 0, static_cast<GLint>(t->width), static_cast<GLint>(t->height),
                                  0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            }
            context_->EndPresent(*slot);
            // The present drew with states and objects of its own.
            slot->stateGeneration = 0;
            slot->boundFboColor = slot->boundFboDepth = ~0u;
            boundProgram_ = 0;
            boundTextures_.fill(~0u);
            attribsKnown_ = false;
        }
        return r;
    }

    Result Clear(std::span<const Rect> rects, uint32_t flags, Color color, float z,
                 uint32_t stencil) override {
        std::lock_guard lock(mutex_);
        const Result r = Inner()->Clear(rects, flags, color, z, stencil);
        ContextSlot* slot = Succeeded(r) ? Enter() : nullptr;
        if (slot == nullptr || !BindTargets(*slot)) {
            return r;
        }
        float c[4];
        ColorToFloats(color, c);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFFFFFFFFu);
        glClearColor(c[0], c[1], c[2], c[3]);
        glClearDepth(z);
        glClearStencil(static_cast<GLint>(stencil));
        GLbitfield mask = 0;
        mask |= (flags & clear::Target) ? GL_COLOR_BUFFER_BIT : 0;
        mask |= (flags & clear::ZBuffer) ? GL_DEPTH_BUFFER_BIT : 0;
        mask |= (flags & clear::Stencil) ? GL_STENCIL_BUFFER_BIT : 0;
        const Viewport vp = Inner()->GetViewport();
        const Rect whole{static_cast<int32_t>(vp.x), static_cast<int32_t>(vp.y),
                         static_cast<int32_t>(vp.x + vp.width),
                         static_cast<int32_t>(vp.y + vp.height)};
        glEnable(GL_SCISSOR_TEST);
        auto clearRect = [&](const Rect& rr) {
            const Rect x{std::max(rr.left, whole.left), std::max(rr.top, whole.top),
                         std::min(rr.right, whole.right), std::min(rr.bottom, whole.bottom)};
            if (x.left < x.right && x.top < x.bottom) {
                glScissor(x.left, x.top, x.Width(), x.Height());
                glClear(mask);
            }
        };
        if (rects.empty()) {
            clearRect(whole);
        }
        for (const Rect& rr : rects) {
            clearRect(rr);
        }
        slot->stateGeneration = 0;
        return r;
    }

    // ---- Creation: the record device's objects; GL objects follow on first use ----
    Ref<ITexture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t use,
                                Format format, Pool pool) override {
        std::lock_guard lock(mutex_);
        if (options_.strictPrograms && !GlFormatOf(format, s3tc_).ok) {
            return nullptr;
        }
        return Inner()->CreateTexture(width, height, levels, use, format, pool);
    }

    template <typename Interface>
    Ref<Interface> TakeShader(Ref<Interface> made, std::string_view assembly, std::string* errors) {
        if (!made) {
            return made;
        }
        std::lock_guard lock(mutex_);
        if (const std::string* glsl = FindShaderRewrite(assembly)) {
            shaderGlsl_[made->Id()] = *glsl;
        } else if (options_.strictPrograms) {
            if (errors != nullptr) {
                *errors = "not available";
            }
            return nullptr;
        }
        return made;
    }
    Ref<IVertexShader> CreateVertexShader(std::string_view assembly, std::string* errors) override {
        return TakeShader(Inner()->CreateVertexShader(assembly, errors), assembly, errors);
    }
    Ref<IPixelShader> CreatePixelShader(std::string_view assembly, std::string* errors) override {
        return TakeShader(Inner()->CreatePixelShader(assembly, errors), assembly, errors);
    }
    Ref<IEffect> CreateEffect(std::span<const uint8_t> source, std::string* errors) override {
        if (options_.strictPrograms) {
            // No effect file has a program here yet; callers take their fallback.
            if (errors != nullptr) {
                *errors = "not available";
            }
            return nullptr;
        }
        return Inner()->CreateEffect(source, errors);
    }
    Ref<IFont> CreateFont(const FontDesc& desc) override {
        Ref<IFont> inner = Inner()->CreateFont(desc);
        if (!inner) {
            return inner;
        }
        return Ref<IFont>::Adopt(new GlFont(std::move(inner), Ref<IDevice>::Share(this), *this));
    }

    void DrawGlyphs(const std::shared_ptr<FontFace>& face, const std::vector<PlacedGlyph>& glyphs,
                    Color color, const Rect* clip) override {
        std::lock_guard lock(mutex_);
        ContextSlot* slot = Enter();
        if (slot == nullptr || !BindTargets(*slot)) {
            return;
        }
        SurfaceDesc d = target_->GetDesc();
        text_.Draw(face, glyphs, color, clip, d.width, d.height);
        // The text drew with states and objects of its own.
        slot->stateGeneration = 0;
        boundProgram_ = 0;
        boundTextures_.fill(~0u);
        attribsKnown_ = false;
    }

    // ---- Surfaces and copies ----
    Result SetRenderTarget(uint32_t index, ISurface* surface) override {
        std::lock_guard lock(mutex_);
        const Result r = Inner()->SetRenderTarget(index, surface);
        if (Succeeded(r)) {
            if (index == 0) {
                target_ = Ref<ISurface>::Share(surface);
                state_.viewport = Inner()->GetViewport();
                ++uniformGeneration_;
            }
            ++stateGeneration_;
        }
        return r;
    }
    Result SetDepthStencilSurface(ISurface* surface) override {
        std::lock_guard lock(mutex_);
        const Result r = Inner()->SetDepthStencilSurface(surface);
        if (Succeeded(r)) {
            depth_ = Ref<ISurface>::Share(surface);
            ++stateGeneration_;
        }
        return r;
    }

    Result StretchRect(ISurface* source, const Rect* sourceRect, ISurface* dest,
                       const Rect* destRect, Filter filter) override {
        std::lock_guard lock(mutex_);
        const Result r = Inner()->StretchRect(source, sourceRect, dest, destRect, filter);
        ContextSlot* slot = Succeeded(r) ? Enter() : nullptr;
        TexObj* s = slot ? SurfaceTex(source) : nullptr;
        TexObj* d = slot ? SurfaceTex(dest) : nullptr;
        if (s == nullptr || d == nullptr || s->texture == 0 || d->texture == 0) {
            return r;
        }
        const SurfaceDesc sd = source->GetDesc();
        const SurfaceDesc dd = dest->GetDesc();
        const Rect sr = sourceRect ? *sourceRect
                                   : Rect{0, 0, static_cast<int32_t>(sd.width),
                                          static_cast<int32_t>(sd.height)};
        const Rect dr =
            destRect ? *destRect
                     : Rect{0, 0, static_cast<int32_t>(dd.width), static_cast<int32_t>(dd.height)};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, slot->readFbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->texture,
                               static_cast<GLint>(LevelOf(source)));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, slot->blitFbo);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d->texture,
                               static_cast<GLint>(LevelOf(dest)));
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBlitFramebuffer(
            sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom,
            GL_COLOR_BUFFER_BIT,
            filter == Filter::Linear || filter == Filter::Anisotropic ? GL_LINEAR : GL_NEAREST);
        slot->stateGeneration = 0;
        slot->boundFboColor = slot->boundFboDepth = ~0u;
        return r;
    }

    Result UpdateSurface(ISurface* source, const Rect* sourceRect, ISurface* dest,
                         const Point* destPoint) override {
        std::lock_guard lock(mutex_);
        const Result r = Inner()->UpdateSurface(source, sourceRect, dest, destPoint);
        ContextSlot* slot = Succeeded(r) ? Enter() : nullptr;
        TexObj* d = slot ? SurfaceTex(dest) : nullptr;
        if (d != nullptr && d->gpuOwned && d->texture != 0) {
            // The record store holds the copied rectangle; the rest lives on the GPU.
            const SurfaceDesc sd = source->GetDesc();
            const Rect sr = sourceRect ? *sourceRect
                                       : Rect{0, 0, static_cast<int32_t>(sd.width),
                                              static_cast<int32_t>(sd.height)};
            const Point at = destPoint ? *destPoint : Point{0, 0};
            PixelStore& store = static_cast<SurfaceImpl*>(dest)->Store();
            const GlFormat f = GlFormatOf(store.format, s3tc_);
            const uint32_t bpp = BytesPerPixel(store.format);
            if (f.ok && !f.compressed && bpp != 0) {
                glBindTexture(GL_TEXTURE_2D, d->texture);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(store.pitch / bpp));
                const uint8_t* bits = store.Data() + static_cast<size_t>(at.y) * store.pitch +
                                      static_cast<size_t>(at.x) * bpp;
                glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(LevelOf(dest)), at.x, at.y,
                                sr.Width(), sr.Height(), f.format, f.type, bits);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                InvalidateTextureBindings(*slot);
            }
        }
        return r;
    }

    Result GetRenderTargetData(ISurface* renderTarget, ISurface* dest) override {
        std::lock_guard lock(mutex_);
        const Result r = Inner()->GetRenderTargetData(renderTarget, dest);
        ContextSlot* slot = Succeeded(r) ? Enter() : nullptr;
        TexObj* s = slot ? SurfaceTex(renderTarget) : nullptr;
        if (s == nullptr || s->texture == 0) {
            return r;
        }
        PixelStore& store = static_cast<SurfaceImpl*>(dest)->Store();
        if (BytesPerPixel(store.format) != 4) {
            return r;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, slot->readFbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->texture,
                               static_cast<GLint>(LevelOf(renderTarget)));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(store.pitch / 4));
        uint8_t* bits = store.Data();
        glReadPixels(0, 0, static_cast<GLsizei>(store.width), static_cast<GLsizei>(store.height),
                     GL_BGRA, GL_UNSIGNED_BYTE, bits);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        if (store.format == Format::X8R8G8B8) {
            for (uint32_t y = 0; y < store.height; ++y) {
                for (uint32_t x = 0; x < store.width; ++x) {
                    bits[static_cast<size_t>(y) * store.pitch + x * 4 + 3] = 0xFF;
                }
            }
        }
        ++store.version;
        return r;
    }

    Result ColorFill(ISurface* surface, const Rect* rect, Color color) override {
        std::lock_guard lock(mutex_);
        const Result r = Inner()->ColorFill(surface, rect, color);
        ContextSlot* slot = Succeeded(r) ? Enter() : nullptr;
        TexObj* t = slot ? SurfaceTex(surface) : nullptr;
        if (t == nullptr || !t->gpuOwned || t->texture == 0) {
            return r;
        }
        const SurfaceDesc d = surface->GetDesc();
        const Rect rr =
            rect ? *rect
                 : Rect{0, 0, static_cast<int32_t>(d.width), static_cast<int32_t>(d.height)};
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, slot->blitFbo);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture,
                               static_cast<GLint>(LevelOf(surface)));
        float c[4];
        ColorToFloats(color, c);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glEnable(GL_SCISSOR_TEST);
        glScissor(rr.left, rr.top, rr.Width(), rr.Height());
        glClearColor(c[0], c[1], c[2], c[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        slot->stateGeneration = 0;
        slot->boundFboColor = slot->boundFboDepth = ~0u;
        return r;
    }

    // ---- States: recorded, mirrored here for drawing ----
    void SetViewport(const Viewport& v) override {
        std::lock_guard lock(mutex_);
        Inner()->SetViewport(v);
        state_.viewport = v;
        ++stateGeneration_;
        ++uniformGeneration_;
    }
    void SetScissorRect(const Rect& r) override {
        std::lock_guard lock(mutex_);
        Inner()->SetScissorRect(r);
        state_.scissor = r;
        ++stateGeneration_;
    }
    void SetTransform(TransformType type, const Matrix& m) override {
        std::lock_guard lock(mutex_);
        Inner()->SetTransform(type, m);
        state_.transforms[static_cast<size_t>(type)] = m;
        ++uniformGeneration_;
    }
    Result SetLight(uint32_t index, const Light& l) override {
        std::lock_guard lock(mutex_);
        const Result r = Inner()->SetLight(index, l);
        if (Succeeded(r)) {
            state_.lights[index] = l;
            ++uniformGeneration_;
        }
        return r;
    }
    Result LightEnable(uint32_t index, bool enable) override {
        std::lock_guard lock(mutex_);
        const Result r = Inner()->LightEnable(index, enable);
        if (Succeeded(r)) {
            Inner()->GetLight(index, state_.lights[index]);
            state_.lightOn[index] = enable;
            ++uniformGeneration_;
        }
        return r;
    }
    void SetMaterial(const Material& m) override {
        std::lock_guard lock(mutex_);
        Inner()->SetMaterial(m);
        state_.material = m;
        ++uniformGeneration_;
    }
    Result SetClipPlane(uint32_t index, const math::Plane& p) override {
        std::lock_guard lock(mutex_);
        const Result r = Inner()->SetClipPlane(index, p);
        if (Succeeded(r)) {
            state_.clipPlanes[index] = p;
            ++uniformGeneration_;
        }
        return r;
    }

    void SetRenderState(RenderState state, uint32_t value) override {
        std::lock_guard lock(mutex_);
        Inner()->SetRenderState(state, value);
        const auto i = static_cast<size_t>(state);
        if (i < state_.renderStates.size()) {
            state_.renderStates[i] = value;
            ++stateGeneration_;
            ++uniformGeneration_;
        }
    }
    void SetTextureStageState(uint32_t stage, StageState state, uint32_t value) override {
        std::lock_guard lock(mutex_);
        Inner()->SetTextureStageState(stage, state, value);
        const auto i = static_cast<size_t>(state);
        if (stage < kMaxTextureStages && i < kStageStateCount) {
            state_.stageStates[stage][i] = value;
            ++uniformGeneration_;
        }
    }
    void SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override {
        std::lock_guard lock(mutex_);
        Inner()->SetSamplerState(sampler, state, value);
        const auto i = static_cast<size_t>(state);
        if (sampler < kMaxSamplers && i < kSamplerStateCount) {
            state_.samplerStates[sampler][i] = value;
        }
    }
    void SetTexture(uint32_t stage, ITexture* texture) override {
        std::lock_guard lock(mutex_);
        Inner()->SetTexture(stage, texture);
        if (stage < kMaxSamplers) {
            textureBindings_[stage] = Ref<ITexture>::Share(texture);
        }
    }

    void SetFVF(uint32_t value) override {
        std::lock_guard lock(mutex_);
        Inner()->SetFVF(value);
        fvf_ = value;
        declaration_.Reset();
        inputKnown_ = false;
    }
    void SetVertexDeclaration(IVertexDeclaration* d) override {
        std::lock_guard lock(mutex_);
        Inner()->SetVertexDeclaration(d);
        declaration_ = Ref<IVertexDeclaration>::Share(d);
        if (d != nullptr) {
            fvf_ = 0;
        }
        inputKnown_ = false;
    }
    void SetStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t offset,
                         uint32_t stride) override {
        std::lock_guard lock(mutex_);
        Inner()->SetStreamSource(stream, buffer, offset, stride);
        if (stream < streams_.size()) {
            streams_[stream] = {Ref<IVertexBuffer>::Share(buffer), offset, stride};
        }
    }
    void SetIndices(IIndexBuffer* buffer) override {
        std::lock_guard lock(mutex_);
        Inner()->SetIndices(buffer);
        indices_ = Ref<IIndexBuffer>::Share(buffer);
    }
    void SetVertexShader(IVertexShader* shader) override {
        std::lock_guard lock(mutex_);
        Inner()->SetVertexShader(shader);
        vertexShader_ = shader != nullptr ? shader->Id() : 0;
    }
    void SetPixelShader(IPixelShader* shader) override {
        std::lock_guard lock(mutex_);
        Inner()->SetPixelShader(shader);
        pixelShader_ = shader != nullptr ? shader->Id() : 0;
    }
    void SetVertexShaderConstantF(uint32_t start, std::span<const float> values) override {
        std::lock_guard lock(mutex_);
        Inner()->SetVertexShaderConstantF(start, values);
        CopyConstants(state_.vsConstants, start, values);
    }
    void SetPixelShaderConstantF(uint32_t start, std::span<const float> values) override {
        std::lock_guard lock(mutex_);
        Inner()->SetPixelShaderConstantF(start, values);
        CopyConstants(state_.psConstants, start, values);
    }

    // ---- Drawing ----
    Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primCount) override {
        std::lock_guard lock(mutex_);
        const Result r = Inner()->DrawPrimitive(type, startVertex, primCount);
        if (Succeeded(r)) {
            Draw(type, primCount, nullptr, 0, startVertex, false, 0, 0, nullptr, Format::Index16);
        }
        return r;
    }
    Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                uint32_t numVertices, uint32_t startIndex,
                                uint32_t primCount) override {
        std::lock_guard lock(mutex_);
        const Result r = Inner()->DrawIndexedPrimitive(type, baseVertex, minIndex, numVertices,
                                                       startIndex, primCount);
        (void)minIndex;
        (void)numVertices;
        if (Succeeded(r)) {
            Draw(type, primCount, nullptr, 0, 0, true, baseVertex, startIndex, nullptr,
                 Format::Index16);
        }
        return r;
    }
    Result DrawPrimitiveUP(PrimitiveType type, uint32_t primCount, const void* vertices,
                           uint32_t stride) override {
        std::lock_guard lock(mutex_);
        const Result r = Inner()->DrawPrimitiveUP(type, primCount, vertices, stride);
        streams_[0] = {};
        if (Succeeded(r)) {
            Draw(type, primCount, vertices, stride, 0, false, 0, 0, nullptr, Format::Index16,
                 VertexCountOf(type, primCount));
        }
        return r;
    }
    Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                  uint32_t primCount, const void* indices, Format indexFormat,
                                  const void* vertices, uint32_t stride) override {
        std::lock_guard lock(mutex_);
        const Result r = Inner()->DrawIndexedPrimitiveUP(type, minIndex, numVertices, primCount,
                                                         indices, indexFormat, vertices, stride);
        streams_[0] = {};
        indices_.Reset();
        if (Succeeded(r)) {
            Draw(type, primCount, vertices, stride, 0, true, 0, 0, indices, indexFormat,
                 minIndex + numVertices);
        }
        return r;
    }

    // Mirrors what the record device holds now (after creation and every reset).
    void Sync() {
        for (int i = 0; i < kRenderStateCount; ++i) {
            state_.renderStates[static_cast<size_t>(i)] =
                Inner()->GetRenderState(static_cast<RenderState>(i));
        }
        for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
            for (int i = 0; i < kStageStateCount; ++i) {
                state_.stageStates[s][static_cast<size_t>(i)] =
                    Inner()->GetTextureStageState(s, static_cast<StageState>(i));
            }
        }
        for (uint32_t s = 0; s < kMaxSamplers; ++s) {
            for (int i = 0; i < kSamplerStateCount; ++i) {
                state_.samplerStates[s][static_cast<size_t>(i)] =
                    Inner()->GetSamplerState(s, static_cast<SamplerState>(i));
            }
            textureBindings_[s].Reset();
        }
        for (int i = 0; i < kTransformCount; ++i) {
            state_.transforms[static_cast<size_t>(i)] =
                Inner()->GetTransform(static_cast<TransformType>(i));
        }
        for (uint32_t i = 0; i < kMaxLights; ++i) {
            state_.lights[i] = Light{};
            Inner()->GetLight(i, state_.lights[i]);
            state_.lightOn[i] = Inner()->GetLightEnable(i);
        }
        state_.material = Inner()->GetMaterial();
        for (uint32_t i = 0; i < kMaxUserClipPlanes; ++i) {
            state_.clipPlanes[i] = Inner()->GetClipPlane(i);
        }
        state_.viewport = Inner()->GetViewport();
        state_.scissor = Inner()->GetScissorRect();
        fvf_ = Inner()->GetFVF();
        declaration_.Reset();
        inputKnown_ = false;
        for (auto& s : streams_) {
            s = {};
        }
        indices_.Reset();
        vertexShader_ = pixelShader_ = 0;
        target_ = Inner()->GetRenderTarget(0);
        depth_ = Inner()->GetDepthStencilSurface();
        std::fill(state_.vsConstants.begin(), state_.vsConstants.end(), 0.0f);
        std::fill(state_.psConstants.begin(), state_.psConstants.end(), 0.0f);
    }

private:
    struct Stream {
        Ref<IVertexBuffer> buffer;
        uint32_t offset = 0;
        uint32_t stride = 0;
    };

    void Invalidate() {
        ++stateGeneration_;
        ++uniformGeneration_;
        Sync();
    }

    static void CopyConstants(std::vector<float>& store, uint32_t start,
                              std::span<const float> values) {
        const size_t first = static_cast<size_t>(start) * 4;
        if (values.size() % 4 == 0 && first + values.size() <= store.size()) {
            std::copy(values.begin(), values.end(), store.begin() + static_cast<ptrdiff_t>(first));
        }
    }

    // Makes the calling thread's context current and frees what released objects left.
    ContextSlot* Enter() {
        ContextSlot* slot = context_->Enter();
        if (slot == nullptr) {
            return nullptr;
        }
        if (slot != lastSlot_) {
            // Another context: nothing of what the caches say holds there.
            lastSlot_ = slot;
            boundProgram_ = 0;
            boundTextures_.fill(~0u);
            attribsKnown_ = false;
            slot->stateGeneration = 0;
            slot->boundFboColor = slot->boundFboDepth = ~0u;
        }
        if (!slot->objectsMade) {
            glGenVertexArrays(1, &slot->vao);
            glBindVertexArray(slot->vao);
            glGenFramebuffers(1, &slot->drawFbo);
            glGenFramebuffers(1, &slot->readFbo);
            glGenFramebuffers(1, &slot->blitFbo);
            glGenBuffers(1, &slot->streamVbo);
            glGenBuffers(1, &slot->streamIbo);
            slot->objectsMade = true;
        }
        std::vector<uint32_t> ids;
        {
            std::lock_guard l(dead_->mutex);
            ids.swap(dead_->ids);
        }
        for (uint32_t id : ids) {
            if (auto it = textures_.find(id); it != textures_.end()) {
                FreeTex(it->second);
                textures_.erase(it);
                InvalidateTextureBindings(*slot);
                slot->boundFboColor = slot->boundFboDepth = ~0u;
            }
            if (auto it = buffers_.find(id); it != buffers_.end()) {
                glDeleteBuffers(1, &it->second.buffer);
                buffers_.erase(it);
                attribsKnown_ = false;
            }
            shaderGlsl_.erase(id);
        }
        return slot;
    }

    static void FreeTex(TexObj& t) {
        if (t.texture != 0) {
            glDeleteTextures(1, &t.texture);
        }
        if (t.renderbuffer != 0) {
            glDeleteRenderbuffers(1, &t.renderbuffer);
        }
        t.texture = t.renderbuffer = 0;
    }

    void InvalidateTextureBindings(ContextSlot&) { boundTextures_.fill(~0u); }

    static uint32_t LevelOf(ISurface* surface) {
        auto* s = static_cast<SurfaceImpl*>(surface);
        return s->Container() != nullptr ? s->Level() : 0;
    }

    // The GL object of a texture, made and filled as needed.
    TexObj* TextureObj(ITexture* texture) {
        auto* t = static_cast<TextureImpl*>(texture);
        TexObj& o = textures_[t->Id()];
        if (o.texture == 0 && o.renderbuffer == 0) {
            SurfaceDesc d;
            t->GetLevelDesc(0, d);
            if (!MakeTex(o, d.format, d.width, d.height, t->LevelCount(),
                         (t->Usage() & (usage::RenderTarget | usage::DepthStencil)) != 0, false)) {
                return nullptr;
            }
        }
        if (!o.gpuOwned) {
            for (uint32_t level = 0; level < o.levels; ++level) {
                PixelStore& store = t->Store(level);
                if (o.uploaded[level] != store.version) {
                    Upload(o, level, store);
                }
            }
        }
        return &o;
    }

    // The GL object a surface draws into or reads from.
    TexObj* SurfaceTex(ISurface* surface) {
        if (surface == nullptr) {
            return nullptr;
        }
        auto* s = static_cast<SurfaceImpl*>(surface);
        if (s->Container() != nullptr) {
            return TextureObj(s->Container());
        }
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

    bool MakeTex(TexObj& o, Format format, uint32_t width, uint32_t height, uint32_t levels,
                 bool gpuOwned, bool renderbuffer) {
        GlFormat f = GlFormatOf(format, s3tc_);
        if (gpuOwned && !f.depth) {
            // Render targets draw in 32 bits whatever they were asked for.
            f = GlFormatOf(format == Format::X8R8G8B8 ? Format::X8R8G8B8 : Format::A8R8G8B8, s3tc_);
        }
        if (!f.ok) {
            return false;
        }
        o.format = format;
        o.width = width;
        o.height = height;
        o.levels = levels;
        o.gpuOwned = gpuOwned;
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
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
        for (uint32_t level = 0; level < levels; ++level) {
            const auto w = static_cast<GLsizei>(std::max(1u, width >> level));
            const auto h = static_cast<GLsizei>(std::max(1u, height >> level));
            if (f.compressed) {
                glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), f.internalFormat,
                                       w, h, 0, static_cast<GLsizei>(SurfaceByteSize(format, w, h)),
                                       nullptr);
            } else {
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                             static_cast<GLint>(f.internalFormat), w, h, 0, f.format, f.type,
                             nullptr);
            }
        }
        if (f.swizzle[0] != 0 || f.swizzle[3] != 0) {
            const GLint swizzle[4] = {
                f.swizzle[0] ? f.swizzle[0] : GL_RED, f.swizzle[1] ? f.swizzle[1] : GL_GREEN,
                f.swizzle[2] ? f.swizzle[2] : GL_BLUE, f.swizzle[3] ? f.swizzle[3] : GL_ALPHA};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        boundTextures_.fill(~0u);
        return true;
    }

    void Upload(TexObj& o, uint32_t level, PixelStore& store) {
        const GlFormat f = GlFormatOf(store.format, s3tc_);
        if (store.locked) {
            // Half-written texels: the next draw after the unlock takes them.
            return;
        }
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
            glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(store.pitch / bpp));
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, f.format, f.type,
                            bits);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
    }

    GLuint BufferOf(IResource* resource, const std::vector<uint8_t>& bytes, uint32_t version,
                    GLenum target) {
        BufObj& b = buffers_[resource->Id()];
        if (b.buffer == 0) {
            glGenBuffers(1, &b.buffer);
        }
        glBindBuffer(target, b.buffer);
        if (b.version != version) {
            glBufferData(target, static_cast<GLsizeiptr>(bytes.size()), bytes.data(),
                         GL_DYNAMIC_DRAW);
            b.version = version;
        }
        return b.buffer;
    }

    // Binds render target 0 and the depth buffer; false when there is nothing to draw into.
    bool BindTargets(ContextSlot& slot) {
        TexObj* color = SurfaceTex(target_.Get());
        if (color == nullptr || color->texture == 0) {
            return false;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, slot.drawFbo);
        const uint32_t colorKey = target_->Id();
        if (slot.boundFboColor != colorKey) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   color->texture, static_cast<GLint>(LevelOf(target_.Get())));
            slot.boundFboColor = colorKey;
        }
        const uint32_t depthKey = depth_ ? depth_->Id() : 0;
        if (slot.boundFboDepth != depthKey) {
            TexObj* depth = depth_ ? SurfaceTex(depth_.Get()) : nullptr;
            const bool stencil = depth_ && (depth_->GetDesc().format == Format::D24S8 ||
                                            depth_->GetDesc().format == Format::D24X8);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0,
                                   0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      0);
            if (depth != nullptr) {
                const GLenum attachment =
                    stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
                if (depth->renderbuffer != 0) {
                    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER,
                                              depth->renderbuffer);
                } else {
                    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D,
                                           depth->texture, 0);
                }
            }
            slot.boundFboDepth = depthKey;
        }
        return true;
    }

    void ApplyStates(ContextSlot& slot) {
        if (slot.stateGeneration == stateGeneration_) {
            return;
        }
        slot.stateGeneration = stateGeneration_;
        glViewport(static_cast<GLint>(state_.viewport.x), static_cast<GLint>(state_.viewport.y),
                   static_cast<GLsizei>(state_.viewport.width),
                   static_cast<GLsizei>(state_.viewport.height));
        glDepthRange(state_.viewport.minZ, state_.viewport.maxZ);
        const bool depthOn = state_.Rs(RenderState::ZEnable) != 0 && depth_;
        if (depthOn) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(CompareOf(state_.Rs(RenderState::ZFunc)));
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDepthMask(state_.Rs(RenderState::ZWriteEnable) != 0 ? GL_TRUE : GL_FALSE);
        switch (static_cast<Cull>(state_.Rs(RenderState::CullMode))) {
            case Cull::None:
                glDisable(GL_CULL_FACE);
                break;
            case Cull::CW:
                glEnable(GL_CULL_FACE);
                glCullFace(GL_FRONT);
                break;
            case Cull::CCW:
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                break;
        }
        glFrontFace(GL_CCW);
        const auto fill = static_cast<Fill>(state_.Rs(RenderState::FillMode));
        glPolygonMode(GL_FRONT_AND_BACK, fill == Fill::Point       ? GL_POINT
                                         : fill == Fill::Wireframe ? GL_LINE
                                                                   : GL_FILL);
        if (state_.Rs(RenderState::AlphaBlendEnable) != 0) {
            glEnable(GL_BLEND);
            uint32_t src = state_.Rs(RenderState::SrcBlend),
                     dst = state_.Rs(RenderState::DestBlend);
            if (src == static_cast<uint32_t>(Blend::BothSrcAlpha)) {
                src = static_cast<uint32_t>(Blend::SrcAlpha);
                dst = static_cast<uint32_t>(Blend::InvSrcAlpha);
            } else if (src == static_cast<uint32_t>(Blend::BothInvSrcAlpha)) {
                src = static_cast<uint32_t>(Blend::InvSrcAlpha);
                dst = static_cast<uint32_t>(Blend::SrcAlpha);
            }
            glBlendFunc(BlendOf(src), BlendOf(dst));
            glBlendEquation(BlendEquationOf(state_.Rs(RenderState::BlendOp)));
            float bf[4];
            ColorToFloats(state_.Rs(RenderState::BlendFactor), bf);
            glBlendColor(bf[0], bf[1], bf[2], bf[3]);
        } else {
            glDisable(GL_BLEND);
        }
        const uint32_t mask = state_.Rs(RenderState::ColorWriteEnable);
        glColorMask((mask & color_write::Red) != 0, (mask & color_write::Green) != 0,
                    (mask & color_write::Blue) != 0, (mask & color_write::Alpha) != 0);
        if (state_.Rs(RenderState::ScissorTestEnable) != 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(state_.scissor.left, state_.scissor.top, std::max(0, state_.scissor.Width()),
                      std::max(0, state_.scissor.Height()));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (state_.Rs(RenderState::StencilEnable) != 0) {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(CompareOf(state_.Rs(RenderState::StencilFunc)),
                          static_cast<GLint>(state_.Rs(RenderState::StencilRef)),
                          state_.Rs(RenderState::StencilMask));
            glStencilMask(state_.Rs(RenderState::StencilWriteMask));
            glStencilOp(StencilOpOf(state_.Rs(RenderState::StencilFail)),
                        StencilOpOf(state_.Rs(RenderState::StencilZFail)),
                        StencilOpOf(state_.Rs(RenderState::StencilPass)));
        } else {
            glDisable(GL_STENCIL_TEST);
        }
        const float bias = state_.RsF(RenderState::DepthBias);
        const float slope = state_.RsF(RenderState::SlopeScaleDepthBias);
        if (bias != 0.0f || slope != 0.0f) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            // The bias is in depth units of 0..1; a 24-bit buffer has 2^24 of them.
            glPolygonOffset(slope, bias * 16777215.0f);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        glPointSize(std::max(1.0f, state_.RsF(RenderState::PointSize)));
        const uint32_t planes = state_.Rs(RenderState::ClipPlaneEnable);
        for (int i = 0; i < kMaxUserClipPlanes; ++i) {
            if (planes & (1u << i)) {
                glEnable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));
            } else {
                glDisable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));
            }
        }
    }

    void BindTextures(const ProgramKey& key) {
        const uint32_t count = key.pixelShader != 0 ? 8u : static_cast<uint32_t>(kEmulatedStages);
        for (uint32_t s = 0; s < count; ++s) {
            ITexture* texture = textureBindings_[s].Get();
            if (texture == nullptr) {
                continue;
            }
            // A texture made or refilled here is bound while it is filled: on its own unit,
            // not on the one of the stage before, which is already set for this draw.
            glActiveTexture(GL_TEXTURE0 + s);
            TexObj* t = TextureObj(texture);
            if (t == nullptr) {
                continue;
            }
            if (boundTextures_[s] != t->texture) {
                glBindTexture(GL_TEXTURE_2D, t->texture);
                boundTextures_[s] = t->texture;
            }
            const auto& ss = state_.samplerStates[s];
            const std::array<uint32_t, 6> wanted{
                ss[static_cast<size_t>(SamplerState::AddressU)],
                ss[static_cast<size_t>(SamplerState::AddressV)],
                ss[static_cast<size_t>(SamplerState::MagFilter)],
                ss[static_cast<size_t>(SamplerState::MinFilter)],
                t->levels > 1 ? ss[static_cast<size_t>(SamplerState::MipFilter)] : 0u,
                ss[static_cast<size_t>(SamplerState::MaxAnisotropy)]};
            if (wanted != t->sampler) {
                t->sampler = wanted;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S,
                                static_cast<GLint>(AddressOf(wanted[0])));
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                                static_cast<GLint>(AddressOf(wanted[1])));
                const bool magLinear = wanted[2] >= static_cast<uint32_t>(Filter::Linear);
                const bool minLinear = wanted[3] >= static_cast<uint32_t>(Filter::Linear);
                const auto mip = static_cast<Filter>(wanted[4]);
                GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
                if (mip == Filter::Point) {
                    minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
                } else if (mip >= Filter::Linear) {
                    minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
                }
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                                magLinear ? GL_LINEAR : GL_NEAREST);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                                static_cast<GLint>(minFilter));
                if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
                    const bool aniso = wanted[3] == static_cast<uint32_t>(Filter::Anisotropic);
                    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                    aniso ? static_cast<float>(std::max(1u, wanted[5])) : 1.0f);
                }
            }
        }
        glActiveTexture(GL_TEXTURE0);
    }

    struct Pointer {
        GLuint location, buffer;
        size_t offset;
        GLsizei stride;
        GLint size;
        GLenum type;
        bool normalized;
        friend bool operator==(const Pointer&, const Pointer&) = default;
    };

    void SetAttribs(const VertexInput& input, uint32_t stride0, GLuint buffer0, size_t offset0) {
        pointers_.clear();
        uint32_t enabled = 0;
        for (const AttribDesc& a : input.attribs) {
            GLuint buffer = buffer0;
            size_t base = offset0;
            auto stride = static_cast<GLsizei>(stride0);
            if (a.stream != 0) {
                const Stream& s = streams_[a.stream];
                if (!s.buffer) {
                    continue;
                }
                auto* vb = static_cast<VertexBufferImpl*>(s.buffer.Get());
                buffer = BufferOf(vb, vb->Bytes(), vb->Version(), GL_ARRAY_BUFFER);
                base = s.offset;
                stride = static_cast<GLsizei>(s.stride);
            }
            const auto loc = static_cast<GLuint>(a.location);
            pointers_.push_back(
                {loc, buffer, base + a.offset, stride, a.size, a.type, a.normalized});
            enabled |= 1u << loc;
        }
        // Draws from one vertex format in one buffer (every draw from user memory) point the
        // same way each time.
        if (!attribsKnown_ || pointers_ != lastPointers_) {
            for (const Pointer& p : pointers_) {
                glBindBuffer(GL_ARRAY_BUFFER, p.buffer);
                glVertexAttribPointer(p.location, p.size, p.type, p.normalized ? GL_TRUE : GL_FALSE,
                                      p.stride, reinterpret_cast<const void*>(p.offset));
            }
            lastPointers_ = pointers_;
        }
        for (uint32_t loc = 0; loc < kAttribCount; ++loc) {
            const bool want = (enabled & (1u << loc)) != 0;
            const bool have = (slot_enabled_ & (1u << loc)) != 0;
            if (want && (!have || !attribsKnown_)) {
                glEnableVertexAttribArray(loc);
            } else if (!want && (have || !attribsKnown_)) {
                glDisableVertexAttribArray(loc);
                // What a missing field reads as: white diffuse, black specular.
                const float v = loc == kAttribColor0 ? 1.0f : 0.0f;
                glVertexAttrib4f(loc, v, v, v, loc == kAttribColor1 ? 0.0f : 1.0f);
            }
        }
        slot_enabled_ = enabled;
        attribsKnown_ = true;
    }

    void Draw(PrimitiveType type, uint32_t primCount, const void* vertices, uint32_t stride,
              uint32_t startVertex, bool indexed, int32_t baseVertex, uint32_t startIndex,
              const void* userIndices, Format userIndexFormat, uint32_t userVertexCount = 0) {
        ContextSlot* slot = Enter();
        if (slot == nullptr || !BindTargets(*slot)) {
            return;
        }
        if (!inputKnown_) {
            input_ = declaration_ ? InputOfDeclaration(declaration_->Elements()) : InputOfFvf(fvf_);
            inputKnown_ = true;
        }
        const VertexInput& input = input_;
        if (input.attribs.empty()) {
            return;
        }
        ApplyStates(*slot);
        uint32_t textureMask = 0;
        for (uint32_t stage = 0; stage < kEmulatedStages; ++stage) {
            textureMask |= textureBindings_[stage] ? 1u << stage : 0u;
        }
        const ProgramKey key =
            MakeProgramKey(state_, input, shaderGlsl_.contains(vertexShader_) ? vertexShader_ : 0,
                           shaderGlsl_.contains(pixelShader_) ? pixelShader_ : 0, textureMask);
        Program* program = programs_.Get(key, shaderGlsl_);
        if (program == nullptr) {
            return;
        }
        if (boundProgram_ != program->name) {
            glUseProgram(program->name);
            boundProgram_ = program->name;
        }
        SendUniforms(*program, state_, uniformGeneration_);
        BindTextures(key);
        glBindVertexArray(slot->vao);

        const uint32_t count = VertexCountOf(type, primCount);
        if (vertices != nullptr) {
            const size_t bytes = static_cast<size_t>(userVertexCount) * stride;
            glBindBuffer(GL_ARRAY_BUFFER, slot->streamVbo);
            // Orphaning keeps the driver from waiting for the previous draw.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices, GL_STREAM_DRAW);
            SetAttribs(input, stride, slot->streamVbo, 0);
            if (indexed) {
                const size_t size = userIndexFormat == Format::Index32 ? 4 : 2;
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->streamIbo);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * size),
                             userIndices, GL_STREAM_DRAW);
                glDrawElements(PrimitiveOf(type), static_cast<GLsizei>(count),
                               size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
            } else {
                glDrawArrays(PrimitiveOf(type), 0, static_cast<GLsizei>(count));
            }
            return;
        }
        const Stream& s = streams_[0];
        if (!s.buffer) {
            return;
        }
        auto* vb = static_cast<VertexBufferImpl*>(s.buffer.Get());
        const GLuint buffer = BufferOf(vb, vb->Bytes(), vb->Version(), GL_ARRAY_BUFFER);
        SetAttribs(input, s.stride, buffer, s.offset);
        if (!indexed) {
            glDrawArrays(PrimitiveOf(type), static_cast<GLint>(startVertex),
                         static_cast<GLsizei>(count));
            return;
        }
        if (!indices_) {
            return;
        }
        auto* ib = static_cast<IndexBufferImpl*>(indices_.Get());
        BufferOf(ib, ib->Bytes(), ib->Version(), GL_ELEMENT_ARRAY_BUFFER);
        const size_t size = ib->GetDesc().format == Format::Index32 ? 4 : 2;
        glDrawElementsBaseVertex(PrimitiveOf(type), static_cast<GLsizei>(count),
                                 size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(startIndex * size), baseVertex);
    }

    Ref<IDevice> innerRef_;  // the record device that Inner() borrows
    record::Core& core_;
    std::unique_ptr<Context> context_;
    GlDeviceOptions options_;
    std::shared_ptr<DeadList> dead_;
    std::recursive_mutex mutex_;
    bool s3tc_ = false;
    IDeviceWindow* window_ = nullptr;

    std::unordered_map<uint32_t, TexObj> textures_;
    std::unordered_map<uint32_t, BufObj> buffers_;
    std::unordered_map<uint32_t, std::string> shaderGlsl_;
    ProgramCache programs_;
    TextRenderer text_;
    GLuint boundProgram_ = 0;
    GammaPass gamma_;
    ContextSlot* lastSlot_ = nullptr;
    std::array<GLuint, 8> boundTextures_{};
    uint32_t slot_enabled_ = 0;
    std::vector<Pointer> pointers_, lastPointers_;
    VertexInput input_;
    bool inputKnown_ = false;
    bool attribsKnown_ = false;
    uint64_t stateGeneration_ = 1;
    uint64_t uniformGeneration_ = 1;

    FixedState state_;
    std::array<Ref<ITexture>, kMaxSamplers> textureBindings_;
    uint32_t fvf_ = 0;
    Ref<IVertexDeclaration> declaration_;
    std::array<Stream, 16> streams_;
    Ref<IIndexBuffer> indices_;
    uint32_t vertexShader_ = 0, pixelShader_ = 0;
    Ref<ISurface> target_, depth_;
};

}  // namespace

Ref<IDevice> MakeGlDevice(Ref<IDevice> recordDevice, record::Core& core,
                          std::unique_ptr<Context> context, uint32_t createFlags,
                          GlDeviceOptions options) {
    auto* device =
        new GlDevice(std::move(recordDevice), core, std::move(context), createFlags, options);
    device->Sync();
    return Ref<IDevice>::Adopt(device);
}

}  // namespace plat::gfx::gl
