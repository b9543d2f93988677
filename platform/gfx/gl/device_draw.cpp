/*
 * Clears, draws text and draws primitives in OpenGL after the record device has accepted the call.
 * The four primitive calls all end in Draw, which picks the vertex layout, states, program and
 * textures and then takes vertices either from user memory or from the bound buffers. SetAttribs
 * points the vertex attributes at them and skips what the last draw already set. A draw that
 * OpenGL cannot carry out is dropped silently, and the caller still gets the record device's
 * result.
 */
#include "platform/gfx/gl/device_impl.h"

#include <algorithm>

namespace plat::gfx::gl {

Result GlDevice::Clear(std::span<const Rect> rects, uint32_t flags, Color color, float z,
                       uint32_t stencil) {
    std::lock_guard lock(mutex_);
    const Result r = Inner()->Clear(rects, flags, color, z, stencil);
    ContextSlot* slot = Succeeded(r) ? Enter() : nullptr;
    if (slot == nullptr || !BindTargets(*slot)) {
        return r;
    }
    float c[4];
    ColorToFloats(color, c);
    // OpenGL clears obey the write masks, so masks left by an earlier draw would block part of the
    // clear.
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
    // A clear is confined to the viewport, which glClear ignores. The viewport is therefore turned
    // into a rectangle with exclusive right and bottom edges, and the scissor test enforces it.
    const Rect whole{static_cast<int32_t>(vp.x), static_cast<int32_t>(vp.y),
                     static_cast<int32_t>(vp.x + vp.width), static_cast<int32_t>(vp.y + vp.height)};
    glEnable(GL_SCISSOR_TEST);
    auto clearRect = [&](const Rect& rr) {
        const Rect x{std::max(rr.left, whole.left), std::max(rr.top, whole.top),
                     std::min(rr.right, whole.right), std::min(rr.bottom, whole.bottom)};
        // With a viewport of 640 by 480, the rectangle (600, 400)-(700, 500) is cut to a scissor
        // of 40 by 80 at (600, 400). One wholly outside is skipped, as a negative size would be an
        // OpenGL error.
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
    // The masks and scissor above bypassed the cache, so the next draw must send its states again.
    slot->stateGeneration = 0;
    return r;
}

void GlDevice::DrawGlyphs(const std::shared_ptr<FontFace>& face,
                          const std::vector<PlacedGlyph>& glyphs, Color color, const Rect* clip) {
    std::lock_guard lock(mutex_);
    ContextSlot* slot = Enter();
    if (slot == nullptr || !BindTargets(*slot)) {
        return;
    }
    SurfaceDesc d = target_->GetDesc();
    // The scissor test cuts text as it cuts every other draw (the news band keeps its scrolling
    // text inside the band this way).
    Rect cut;
    if (state_.Rs(RenderState::ScissorTestEnable) != 0) {
        cut = state_.scissor;
        // Both limits apply, so the overlap is used: scissor (0, 100)-(800, 130) with clip (10,
        // 90)-(400, 120) gives (10, 100)-(400, 120).
        if (clip != nullptr) {
            cut = Rect{std::max(cut.left, clip->left), std::max(cut.top, clip->top),
                       std::min(cut.right, clip->right), std::min(cut.bottom, clip->bottom)};
        }
        // cut is declared outside this block so that the pointer is still valid in the Draw call
        // below.
        clip = &cut;
    }
    text_.Draw(face, glyphs, color, clip, d.width, d.height);
    // The text drew with states and objects of its own.
    slot->stateGeneration = 0;
    // Unlike Present, this keeps the framebuffer cache, so drawing text has to leave the targets
    // bound.
    boundProgram_ = 0;
    boundTextures_.fill(~0u);
    attribsKnown_ = false;
}

Result GlDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primCount) {
    std::lock_guard lock(mutex_);
    const Result r = Inner()->DrawPrimitive(type, startVertex, primCount);
    if (Succeeded(r)) {
        Draw(type, primCount, nullptr, 0, startVertex, false, 0, 0, nullptr, Format::Index16);
    }
    return r;
}

Result GlDevice::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                      uint32_t numVertices, uint32_t startIndex,
                                      uint32_t primCount) {
    std::lock_guard lock(mutex_);
    const Result r = Inner()->DrawIndexedPrimitive(type, baseVertex, minIndex, numVertices,
                                                   startIndex, primCount);
    (void)minIndex;
    (void)numVertices;
    if (Succeeded(r)) {
        // The Index16 here is only a filler: with no user vertices, Draw takes the index size from
        // the bound index buffer. minIndex and numVertices are not needed by the OpenGL call.
        Draw(type, primCount, nullptr, 0, 0, true, baseVertex, startIndex, nullptr,
             Format::Index16);
    }
    return r;
}

Result GlDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primCount, const void* vertices,
                                 uint32_t stride) {
    std::lock_guard lock(mutex_);
    const Result r = Inner()->DrawPrimitiveUP(type, primCount, vertices, stride);
    // As in Direct3D 9, a draw from user memory leaves stream 0 unset. The caller has to set it
    // again before the next buffered draw.
    streams_[0] = {};
    if (Succeeded(r)) {
        Draw(type, primCount, vertices, stride, 0, false, 0, 0, nullptr, Format::Index16,
             VertexCountOf(type, primCount));
    }
    return r;
}

Result GlDevice::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                        uint32_t primCount, const void* indices, Format indexFormat,
                                        const void* vertices, uint32_t stride) {
    std::lock_guard lock(mutex_);
    const Result r = Inner()->DrawIndexedPrimitiveUP(type, minIndex, numVertices, primCount,
                                                     indices, indexFormat, vertices, stride);
    streams_[0] = {};
    indices_.Reset();
    if (Succeeded(r)) {
        // Indices count from the start of vertices, so the upload must also cover the vertices
        // before minIndex. With minIndex 4 and numVertices 8, 12 vertices are sent and index 4
        // still finds its vertex.
        Draw(type, primCount, vertices, stride, 0, true, 0, 0, indices, indexFormat,
             minIndex + numVertices);
    }
    return r;
}

// The slot's vertex array must be bound already, since pointers and enabled flags are stored in
// it. Stream 0 comes in as arguments because it may be user memory; other streams come from
// streams_.
void GlDevice::SetAttribs(const VertexInput& input, uint32_t stride0, GLuint buffer0,
                          size_t offset0) {
    // A member rather than a local, so its storage is reused from draw to draw.
    pointers_.clear();
    uint32_t enabled = 0;
    for (const AttribDesc& a : input.attribs) {
        GLuint buffer = buffer0;
        size_t base = offset0;
        auto stride = static_cast<GLsizei>(stride0);
        if (a.stream != 0) {
            const Stream& s = streams_[a.stream];
            // An attribute whose stream has no buffer is left out of the enabled mask, so it reads
            // the constant set below.
            if (!s.buffer) {
                continue;
            }
            auto* vb = static_cast<VertexBufferImpl*>(s.buffer.Get());
            buffer = BufferOf(vb, vb->Bytes(), vb->Version(), GL_ARRAY_BUFFER);
            base = s.offset;
            stride = static_cast<GLsizei>(s.stride);
        }
        const auto loc = static_cast<GLuint>(a.location);
        pointers_.push_back({loc, buffer, base + a.offset, stride, a.size, a.type, a.normalized});
        enabled |= 1u << loc;
    }
    // Draws from one vertex format in one buffer (every draw from user memory) point the
    // same way each time.
    if (!attribsKnown_ || pointers_ != lastPointers_) {
        for (const Pointer& p : pointers_) {
            // glVertexAttribPointer records whichever buffer is bound at that moment, so each
            // pointer binds its own first.
            glBindBuffer(GL_ARRAY_BUFFER, p.buffer);
            glVertexAttribPointer(p.location, p.size, p.type, p.normalized ? GL_TRUE : GL_FALSE,
                                  p.stride, reinterpret_cast<const void*>(p.offset));
        }
        lastPointers_ = pointers_;
    }
    for (uint32_t loc = 0; loc < kAttribCount; ++loc) {
        // With enabled 0b101 and slot_enabled_ 0b011, location 0 is left alone, 1 is switched off
        // and 2 is switched on. When nothing is known, every location is set one way or the other.
        const bool want = (enabled & (1u << loc)) != 0;
        const bool have = (slot_enabled_ & (1u << loc)) != 0;
        if (want && (!have || !attribsKnown_)) {
            glEnableVertexAttribArray(loc);
        } else if (!want && (have || !attribsKnown_)) {
            glDisableVertexAttribArray(loc);
            // What a missing field reads as: white diffuse, black specular.
            const float v = loc == kAttribColor0 ? 1.0f : 0.0f;
            // A disabled array supplies this constant to every vertex. Alpha is 1 except for the
            // specular colour, where it is 0.
            glVertexAttrib4f(loc, v, v, v, loc == kAttribColor1 ? 0.0f : 1.0f);
        }
    }
    slot_enabled_ = enabled;
    attribsKnown_ = true;
}

// Non-null vertices select user memory, and then userVertexCount must cover every vertex the draw
// can reach. The caller holds mutex_.
void GlDevice::Draw(PrimitiveType type, uint32_t primCount, const void* vertices, uint32_t stride,
                    uint32_t startVertex, bool indexed, int32_t baseVertex, uint32_t startIndex,
                    const void* userIndices, Format userIndexFormat, uint32_t userVertexCount) {
    ContextSlot* slot = Enter();
    if (slot == nullptr || !BindTargets(*slot)) {
        return;
    }
    // The layout is worked out at the first draw after it becomes unknown and then reused. A
    // declaration takes precedence over the FVF.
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
        // One bit per stage with a texture: stages 0 and 2 give 5. The mask is part of the program
        // key, so the choice of program depends on it.
        textureMask |= textureBindings_[stage] ? 1u << stage : 0u;
    }
    // A shader without GLSL text counts as 0, the same as no shader.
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
    // Bound before any buffer work, because the element buffer binding belongs to the vertex
    // array.
    glBindVertexArray(slot->vao);

    const uint32_t count = VertexCountOf(type, primCount);
    if (vertices != nullptr) {
        // Four vertices of 24 bytes make an upload of 96 bytes.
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
            // The null pointer is byte offset 0 in the index buffer just filled, not a missing
            // array.
            glDrawElements(PrimitiveOf(type), static_cast<GLsizei>(count),
                           size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
        } else {
            glDrawArrays(PrimitiveOf(type), 0, static_cast<GLsizei>(count));
        }
        return;
    }
    const Stream& s = streams_[0];
    // Stream 0 is required here even when the layout reads only other streams.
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
    // The returned name is not needed, but the call is: the draw below reads its indices from the
    // element buffer this leaves bound.
    BufferOf(ib, ib->Bytes(), ib->Version(), GL_ELEMENT_ARRAY_BUFFER);
    const size_t size = ib->GetDesc().format == Format::Index32 ? 4 : 2;
    // The offset is in bytes, so startIndex 30 with 16-bit indices becomes 60. OpenGL adds
    // baseVertex to each index it fetches, which lets several meshes share one vertex buffer.
    glDrawElementsBaseVertex(PrimitiveOf(type), static_cast<GLsizei>(count),
                             size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(startIndex * size), baseVertex);
}

}  // namespace plat::gfx::gl
