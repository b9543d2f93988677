/*
 * Sets up, resets, presents and tears down a device that runs each call on a record device first
 * and then repeats the successful ones in OpenGL. Sync copies the record device's state into
 * state_, from which the draws work. Enter is the gate to OpenGL: it makes the calling thread's
 * context current, forgets caches that belong to another context and deletes the OpenGL objects of
 * released resources. Methods that use it hold mutex_, because the caches are shared by all
 * threads.
 */
#include "platform/gfx/gl/device_impl.h"

namespace plat::gfx::gl {

// The base is initialised before the members, so AsRecordDevice reads inner before innerRef_ moves
// it away. Core is kept by reference and must outlive the device, whose destructor still locks its
// mutex.
GlDevice::GlDevice(Ref<IDevice> inner, record::Core& core, std::unique_ptr<Context> context,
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
        // The hook may run on a thread with no context, so it only queues the id, and Enter
        // deletes the object later. It holds its own share of the list, which therefore stays
        // valid after the device is gone.
        core_.onRelease = [dead = dead_](uint32_t id) {
            std::lock_guard l(dead->mutex);
            if (dead->deviceAlive) {
                dead->ids.push_back(id);
            }
        };
    }
    // The query needs a current context, so the device has to be constructed on the thread where
    // Context::Create left one bound.
    s3tc_ = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    window_ = Inner()->GetPresentParams().deviceWindow;
}

GlDevice::~GlDevice() {
    {
        std::lock_guard lock(core_.mutex);
        core_.onRelease = nullptr;
    }
    {
        // A hook still under way after this tests deviceAlive under the same mutex and queues
        // nothing.
        std::lock_guard l(dead_->mutex);
        dead_->deviceAlive = false;
    }
    // This calls the context's Enter, not the device's: deleting needs a current context but no
    // caches. If the thread gets none, the names are left to go with the contexts.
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

std::vector<std::string> GlDevice::Lines(EventKind kind, size_t from) const {
    return Inner()->Lines(kind, from);
}

std::vector<std::string> GlDevice::LiveObjects(Pool pool) const {
    return Inner()->LiveObjects(pool);
}

Result GlDevice::Reset(PresentParams& params) {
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
    // Forwarded only after the references above are dropped.
    const Result r = Inner()->Reset(params);
    if (Succeeded(r)) {
        window_ = params.deviceWindow;
    }
    // Runs after a failed reset too, because the bindings were dropped either way.
    Invalidate();
    return r;
}

Result GlDevice::EndScene() {
    std::lock_guard lock(mutex_);
    const Result r = Inner()->EndScene();
    if (Succeeded(r) && Enter() != nullptr) {
        // Submits the queued commands, without waiting for them, so that other contexts sharing
        // these textures can come to see the results.
        glFlush();
    }
    return r;
}

Result GlDevice::Present() {
    std::lock_guard lock(mutex_);
    const PresentParams p = Inner()->GetPresentParams();
    // A window that changed size (a resize or a switch to full screen) loses the device,
    // so that the owner's reset path makes a back buffer of the new size.
    if (Succeeded(Inner()->TestCooperativeLevel()) && p.windowed && window_ != nullptr &&
        window_->ClientWidth() > 0 && window_->ClientHeight() > 0 &&
        (static_cast<uint32_t>(window_->ClientWidth()) != p.backBufferWidth ||
         static_cast<uint32_t>(window_->ClientHeight()) != p.backBufferHeight)) {
        // A client area of 1024 by 768 over a back buffer of 800 by 600 gets here. A client size
        // of 0 does not, since no back buffer could match it.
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
        // An identity ramp skips the gamma pass. When the pass is tried and returns false, the
        // plain blit below shows the picture without the ramp.
        if (ramp == IdentityGammaRamp() ||
            !gamma_.Draw(*slot, t->texture, t->width, t->height, w, h, ramp)) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, slot->readFbo);
            glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   t->texture, 0);
            // The scissor test also cuts blits, so a rectangle left from the last draw would crop
            // the picture.
            glDisable(GL_SCISSOR_TEST);
            // Rows are kept top first; the window's are bottom first.
            glBlitFramebuffer(0, 0, static_cast<GLint>(t->width), static_cast<GLint>(t->height), 0,
                              h, w, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        }
        context_->EndPresent(*slot);
        // The present drew with states and objects of its own.
        slot->stateGeneration = 0;
        slot->boundFboColor = slot->boundFboDepth = ~0u;
        // 0 is no real program name, so the next draw binds its program again. Textures use ~0u
        // instead, because 0 there means nothing bound.
        boundProgram_ = 0;
        boundTextures_.fill(~0u);
        attribsKnown_ = false;
    }
    return r;
}

// Fixed states are read from the record device, while textures, streams, indices and shaders are
// simply cleared. The shader constants are zeroed, as the device interface has no getter for them.
void GlDevice::Sync() {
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
        // GetLight's result is ignored, so a call that fails without writing leaves this default
        // light.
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

ContextSlot* GlDevice::Enter() {
    ContextSlot* slot = context_->Enter();
    if (slot == nullptr) {
        return nullptr;
    }
    // The program, texture and attribute caches exist once per device, not per context, so they
    // describe only the slot used last.
    if (slot != lastSlot_) {
        // Another context: nothing of what the caches say holds there.
        lastSlot_ = slot;
        boundProgram_ = 0;
        boundTextures_.fill(~0u);
        attribsKnown_ = false;
        slot->stateGeneration = 0;
        slot->boundFboColor = slot->boundFboDepth = ~0u;
    }
    // Vertex arrays and framebuffers are not shared between contexts, so each slot makes its own
    // on first use.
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
        // Swapping keeps the lock short, so releasing threads do not wait for the deletions below.
        ids.swap(dead_->ids);
    }
    for (uint32_t id : ids) {
        if (auto it = textures_.find(id); it != textures_.end()) {
            FreeTex(it->second);
            textures_.erase(it);
            // OpenGL may hand a deleted name to a new texture, and a stale cache entry would then
            // pass for the new one. The framebuffer and attribute caches are reset for the same
            // reason.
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

Ref<IDevice> MakeGlDevice(Ref<IDevice> recordDevice, record::Core& core,
                          std::unique_ptr<Context> context, uint32_t createFlags,
                          GlDeviceOptions options) {
    auto* device =
        new GlDevice(std::move(recordDevice), core, std::move(context), createFlags, options);
    // Needs no lock, because no other thread has the device yet.
    device->Sync();
    return Ref<IDevice>::Adopt(device);
}

}  // namespace plat::gfx::gl
