/*
 * Mirrors the pipeline state a caller sets and turns that mirror into OpenGL calls. Each setter
 * takes mutex_, hands the call to the inner device first and then updates its own copy; setters
 * that return a Result do so only on success. Changes are counted, not sent: stateGeneration_
 * tells ApplyStates that a context is behind, and uniformGeneration_ counts separately.
 * BindTargets, ApplyStates and BindTextures then compare the mirror with what the context slot or
 * the texture object last received, and issue GL calls for the differences.
 */
#include "platform/gfx/gl/device_impl.h"

namespace plat::gfx::gl {

Result GlDevice::SetRenderTarget(uint32_t index, ISurface* surface) {
    std::lock_guard lock(mutex_);
    const Result r = Inner()->SetRenderTarget(index, surface);
    if (Succeeded(r)) {
        // Only target 0 is mirrored, because BindTargets attaches a single colour surface. Other
        // indices reach the inner device and merely raise stateGeneration_.
        if (index == 0) {
            target_ = Ref<ISurface>::Share(surface);
            // The viewport is read back from the inner device instead of being worked out here, so
            // the mirror agrees with whatever a target change did to it.
            state_.viewport = Inner()->GetViewport();
            ++uniformGeneration_;
        }
        ++stateGeneration_;
    }
    return r;
}

Result GlDevice::SetDepthStencilSurface(ISurface* surface) {
    std::lock_guard lock(mutex_);
    const Result r = Inner()->SetDepthStencilSurface(surface);
    if (Succeeded(r)) {
        depth_ = Ref<ISurface>::Share(surface);
        // ApplyStates turns the depth test on only while depth_ is set, so a new depth surface has
        // to make the applied states stale even though no render state changed.
        ++stateGeneration_;
    }
    return r;
}

void GlDevice::SetViewport(const Viewport& v) {
    std::lock_guard lock(mutex_);
    Inner()->SetViewport(v);
    state_.viewport = v;
    ++stateGeneration_;
    // Both counters move: glViewport and glDepthRange come from ApplyStates, while the uniform
    // side is counted on its own.
    ++uniformGeneration_;
}

void GlDevice::SetScissorRect(const Rect& r) {
    std::lock_guard lock(mutex_);
    Inner()->SetScissorRect(r);
    state_.scissor = r;
    ++stateGeneration_;
}

void GlDevice::SetTransform(TransformType type, const Matrix& m) {
    std::lock_guard lock(mutex_);
    Inner()->SetTransform(type, m);
    state_.transforms[static_cast<size_t>(type)] = m;
    ++uniformGeneration_;
}

Result GlDevice::SetLight(uint32_t index, const Light& l) {
    std::lock_guard lock(mutex_);
    const Result r = Inner()->SetLight(index, l);
    // The inner device's success is the only check on index before it is used in the mirror's
    // array, so this test must stay ahead of the write.
    if (Succeeded(r)) {
        state_.lights[index] = l;
        ++uniformGeneration_;
    }
    return r;
}

Result GlDevice::LightEnable(uint32_t index, bool enable) {
    std::lock_guard lock(mutex_);
    const Result r = Inner()->LightEnable(index, enable);
    if (Succeeded(r)) {
        // The light is read back as well as switched, so the mirror holds the inner device's
        // values even for an index that never went through SetLight here.
        Inner()->GetLight(index, state_.lights[index]);
        state_.lightOn[index] = enable;
        ++uniformGeneration_;
    }
    return r;
}

void GlDevice::SetMaterial(const Material& m) {
    std::lock_guard lock(mutex_);
    Inner()->SetMaterial(m);
    state_.material = m;
    ++uniformGeneration_;
}

Result GlDevice::SetClipPlane(uint32_t index, const math::Plane& p) {
    std::lock_guard lock(mutex_);
    const Result r = Inner()->SetClipPlane(index, p);
    if (Succeeded(r)) {
        state_.clipPlanes[index] = p;
        ++uniformGeneration_;
    }
    return r;
}

void GlDevice::SetRenderState(RenderState state, uint32_t value) {
    std::lock_guard lock(mutex_);
    Inner()->SetRenderState(state, value);
    const auto i = static_cast<size_t>(state);
    // A state number beyond the mirror still reaches the inner device, but nothing is stored and
    // no counter moves, since no GL state could depend on it.
    if (i < state_.renderStates.size()) {
        state_.renderStates[i] = value;
        ++stateGeneration_;
        ++uniformGeneration_;
    }
}

// Stage states raise only uniformGeneration_: ApplyStates reads none of them, so a change here
// must not make it resend the fixed states.
void GlDevice::SetTextureStageState(uint32_t stage, StageState state, uint32_t value) {
    std::lock_guard lock(mutex_);
    Inner()->SetTextureStageState(stage, state, value);
    const auto i = static_cast<size_t>(state);
    if (stage < kMaxTextureStages && i < kStageStateCount) {
        state_.stageStates[stage][i] = value;
        ++uniformGeneration_;
    }
}

void GlDevice::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) {
    std::lock_guard lock(mutex_);
    Inner()->SetSamplerState(sampler, state, value);
    const auto i = static_cast<size_t>(state);
    // No counter is raised here, because BindTextures compares the sampler values with those last
    // given to the texture each time it runs.
    if (sampler < kMaxSamplers && i < kSamplerStateCount) {
        state_.samplerStates[sampler][i] = value;
    }
}

void GlDevice::SetTexture(uint32_t stage, ITexture* texture) {
    std::lock_guard lock(mutex_);
    Inner()->SetTexture(stage, texture);
    if (stage < kMaxSamplers) {
        // The reference taken here keeps the texture alive while it is bound. As with sampler
        // states no counter is needed: BindTextures looks at the binding itself.
        textureBindings_[stage] = Ref<ITexture>::Share(texture);
    }
}

void GlDevice::SetFVF(uint32_t value) {
    std::lock_guard lock(mutex_);
    Inner()->SetFVF(value);
    fvf_ = value;
    // A vertex format code and a declaration replace each other, so the old declaration is
    // released here. Clearing inputKnown_ drops what was concluded about the previous vertex
    // input.
    declaration_.Reset();
    inputKnown_ = false;
}

void GlDevice::SetVertexDeclaration(IVertexDeclaration* d) {
    std::lock_guard lock(mutex_);
    Inner()->SetVertexDeclaration(d);
    declaration_ = Ref<IVertexDeclaration>::Share(d);
    // Setting a null declaration leaves fvf_ as it was; only a real declaration overrides the
    // format code.
    if (d != nullptr) {
        fvf_ = 0;
    }
    inputKnown_ = false;
}

void GlDevice::SetStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t offset,
                               uint32_t stride) {
    std::lock_guard lock(mutex_);
    Inner()->SetStreamSource(stream, buffer, offset, stride);
    if (stream < streams_.size()) {
        // Assigning the whole entry releases the buffer held before and takes a reference to the
        // new one, so buffer, offset and stride change together.
        streams_[stream] = {Ref<IVertexBuffer>::Share(buffer), offset, stride};
    }
}

void GlDevice::SetIndices(IIndexBuffer* buffer) {
    std::lock_guard lock(mutex_);
    Inner()->SetIndices(buffer);
    indices_ = Ref<IIndexBuffer>::Share(buffer);
}

void GlDevice::SetVertexShader(IVertexShader* shader) {
    std::lock_guard lock(mutex_);
    Inner()->SetVertexShader(shader);
    // Only the id is kept, not a reference, and 0 stands for no shader. BindTextures relies on the
    // same convention when it tests key.pixelShader.
    vertexShader_ = shader != nullptr ? shader->Id() : 0;
}

void GlDevice::SetPixelShader(IPixelShader* shader) {
    std::lock_guard lock(mutex_);
    Inner()->SetPixelShader(shader);
    pixelShader_ = shader != nullptr ? shader->Id() : 0;
}

void GlDevice::SetVertexShaderConstantF(uint32_t start, std::span<const float> values) {
    std::lock_guard lock(mutex_);
    Inner()->SetVertexShaderConstantF(start, values);
    CopyConstants(state_.vsConstants, start, values);
    // One register is four floats, so end is the register after the last one written: start 4 with
    // 8 floats gives 4 + 2 = 6. vsConstantsSet is a high-water mark, and later writes to lower
    // registers do not reduce it. The test repeats the one in CopyConstants, so a write that was
    // not stored does not raise the mark.
    const size_t end = start + values.size() / 4;
    if (values.size() % 4 == 0 && end <= state_.vsConstants.size() / 4) {
        state_.vsConstantsSet = std::max(state_.vsConstantsSet, static_cast<uint32_t>(end));
    }
    ++uniformGeneration_;
}

void GlDevice::SetPixelShaderConstantF(uint32_t start, std::span<const float> values) {
    std::lock_guard lock(mutex_);
    Inner()->SetPixelShaderConstantF(start, values);
    CopyConstants(state_.psConstants, start, values);
    ++uniformGeneration_;
}

// Raising both counters makes every context slot's remembered generation out of date, so the next
// ApplyStates sends the full state again even if no setter was called.
void GlDevice::Invalidate() {
    ++stateGeneration_;
    ++uniformGeneration_;
    Sync();
}

// Copies all or nothing: a span that is not whole registers of four floats, or that would run past
// the store, is dropped entirely. Start 4 with 8 floats fills elements 16 to 23. An empty span
// within range changes nothing.
void GlDevice::CopyConstants(std::vector<float>& store, uint32_t start,
                             std::span<const float> values) {
    // Widened before multiplying, so that a large start cannot wrap around in 32 bits and pass the
    // range check.
    const size_t first = static_cast<size_t>(start) * 4;
    if (values.size() % 4 == 0 && first + values.size() <= store.size()) {
        std::copy(values.begin(), values.end(), store.begin() + static_cast<ptrdiff_t>(first));
    }
}

// Attaches the current colour and depth surfaces to the slot's framebuffer. Framebuffer objects
// are not shared between contexts, so both the object and the record of its attachments live in
// the slot. Returns false, with the framebuffer binding untouched, when the target has no GL
// texture to draw into.
bool GlDevice::BindTargets(ContextSlot& slot) {
    TexObj* color = SurfaceTex(target_.Get());
    if (color == nullptr || color->texture == 0) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, slot.drawFbo);
    const uint32_t colorKey = target_->Id();
    // Surface ids are compared so that an unchanged target costs no attachment call, as changing
    // attachments makes the driver check the framebuffer again.
    if (slot.boundFboColor != colorKey) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color->texture,
                               static_cast<GLint>(LevelOf(target_.Get())));
        slot.boundFboColor = colorKey;
    }
    // Key 0 means no depth surface, so removing one is noticed as a change like any other.
    const uint32_t depthKey = depth_ ? depth_->Id() : 0;
    if (slot.boundFboDepth != depthKey) {
        TexObj* depth = depth_ ? SurfaceTex(depth_.Get()) : nullptr;
        // D24X8 counts as having stencil because GlFormatOf stores it as GL_DEPTH24_STENCIL8 too;
        // the two choices must stay in step.
        const bool stencil = depth_ && (depth_->GetDesc().format == Format::D24S8 ||
                                        depth_->GetDesc().format == Format::D24X8);
        // Both attachment points are cleared first. Going from D24S8 to D16 replaces only the
        // depth attachment, and without this the old surface would stay attached as stencil.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        if (depth != nullptr) {
            const GLenum attachment = stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
            if (depth->renderbuffer != 0) {
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER,
                                          depth->renderbuffer);
            } else {
                glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, depth->texture,
                                       0);
            }
        }
        slot.boundFboDepth = depthKey;
    }
    return true;
}

void GlDevice::ApplyStates(ContextSlot& slot) {
    // The generation is remembered per context, so each context catches up by itself. Any setter
    // whose value is used below must raise stateGeneration_, or its change is lost to this early
    // return.
    if (slot.stateGeneration == stateGeneration_) {
        return;
    }
    slot.stateGeneration = stateGeneration_;
    glViewport(static_cast<GLint>(state_.viewport.x), static_cast<GLint>(state_.viewport.y),
               static_cast<GLsizei>(state_.viewport.width),
               static_cast<GLsizei>(state_.viewport.height));
    glDepthRange(state_.viewport.minZ, state_.viewport.maxZ);
    // With no depth surface the test is off whatever ZEnable says.
    const bool depthOn = state_.Rs(RenderState::ZEnable) != 0 && depth_;
    if (depthOn) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareOf(state_.Rs(RenderState::ZFunc)));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(state_.Rs(RenderState::ZWriteEnable) != 0 ? GL_TRUE : GL_FALSE);
    // With counter-clockwise as the front, set below, Cull::CW drops GL's front faces and
    // Cull::CCW its back faces. The windings are thus swapped, as fits a picture kept with its
    // rows top first, where y runs opposite to GL's. Changing the cull face or glFrontFace alone
    // would show the inside of models.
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
        uint32_t src = state_.Rs(RenderState::SrcBlend), dst = state_.Rs(RenderState::DestBlend);
        // The two Both modes set source and destination together and override DestBlend, which a
        // single call to BlendOf cannot express. BothSrcAlpha becomes SrcAlpha with InvSrcAlpha,
        // and BothInvSrcAlpha the reverse.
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
        // GL rejects a negative width or height and would keep the previous rectangle. Clamping to
        // 0 turns an inverted rectangle into an empty one, which lets no pixel through.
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
    // Both values are read as floats. The slope factor passes through unchanged, while the
    // constant is scaled to GL's units: a DepthBias of 0.001 becomes about 16777.
    const float bias = state_.RsF(RenderState::DepthBias);
    const float slope = state_.RsF(RenderState::SlopeScaleDepthBias);
    if (bias != 0.0f || slope != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // The bias is in depth units of 0..1; a 24-bit buffer has 2^24 of them.
        glPolygonOffset(slope, bias * 16777215.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    // GL raises an error for a point size of 0 or less, so smaller sizes are drawn as 1.
    glPointSize(std::max(1.0f, state_.RsF(RenderState::PointSize)));
    const uint32_t planes = state_.Rs(RenderState::ClipPlaneEnable);
    // Bit i of the mask switches clip distance i: a mask of 5 enables 0 and 2 and disables the
    // rest. Every distance is set one way or the other, so none stays on from an earlier mask.
    for (int i = 0; i < kMaxUserClipPlanes; ++i) {
        if (planes & (1u << i)) {
            glEnable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));
        } else {
            glDisable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));
        }
    }
}

// Puts each stage's texture on the unit of the same number and brings its sampling parameters up
// to date. A pixel shader may use eight units; without one, only the emulated stages are visited.
void GlDevice::BindTextures(const ProgramKey& key) {
    const uint32_t count = key.pixelShader != 0 ? 8u : static_cast<uint32_t>(kEmulatedStages);
    for (uint32_t s = 0; s < count; ++s) {
        ITexture* texture = textureBindings_[s].Get();
        if (texture == nullptr) {
            // An empty stage keeps whatever its unit held before; the unit is not unbound.
            continue;
        }
        // A texture made or refilled here is bound while it is filled: on its own unit,
        // not on the one of the stage before, which is already set for this draw.
        glActiveTexture(GL_TEXTURE0 + s);
        TexObj* t = TextureObj(texture);
        if (t == nullptr) {
            continue;
        }
        // This check comes after TextureObj, since that call may create or fill the texture and so
        // decides which GL name is right.
        if (boundTextures_[s] != t->texture) {
            glBindTexture(GL_TEXTURE_2D, t->texture);
            boundTextures_[s] = t->texture;
        }
        const auto& ss = state_.samplerStates[s];
        // Sampling parameters set with glTexParameter belong to the texture object, not to the
        // unit, so the last values sent are kept in the texture's own record. With a single level
        // the mip filter is taken as 0, so changing that state does not resend anything for such a
        // texture.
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
            // Filter values from Linear upward count as linear, as GL has only nearest and linear
            // here; anisotropy is a separate parameter below.
            const bool magLinear = wanted[2] >= static_cast<uint32_t>(Filter::Linear);
            const bool minLinear = wanted[3] >= static_cast<uint32_t>(Filter::Linear);
            const auto mip = static_cast<Filter>(wanted[4]);
            // GL joins the minifying and mip filters in one value: linear with a Point mip filter
            // gives GL_LINEAR_MIPMAP_NEAREST. If neither branch applies, the filter uses no mip
            // levels.
            GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
            if (mip == Filter::Point) {
                minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
            } else if (mip >= Filter::Linear) {
                minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
            }
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                            magLinear ? GL_LINEAR : GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
            if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
                // The minifying filter alone decides on anisotropy. 1.0 turns it off, and is also
                // the least GL accepts, hence the lower bound on the requested value.
                const bool aniso = wanted[3] == static_cast<uint32_t>(Filter::Anisotropic);
                glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                aniso ? static_cast<float>(std::max(1u, wanted[5])) : 1.0f);
            }
        }
    }
    // Leaves unit 0 active whichever stages had textures, so later code does not depend on the
    // last stage visited.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace plat::gfx::gl
