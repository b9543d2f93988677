/*
 * Repeats on the GPU the surface copies and fills that the record device has just carried out, and
 * reads rendered pixels back into the record store. Each method holds the lock, runs the record
 * device's call first and returns that result whatever GL does; GL work follows only on success
 * and with a context. SurfaceTex finds the GL object and brings it up to date when the store holds
 * the real pixels. StretchRect and ColorFill disturb the draw framebuffer and GL states, so they
 * mark what the slot remembers as stale before they return.
 */
#include "platform/gfx/gl/device_impl.h"

namespace plat::gfx::gl {

Result GlDevice::StretchRect(ISurface* source, const Rect* sourceRect, ISurface* dest,
                             const Rect* destRect, Filter filter) {
    std::lock_guard lock(mutex_);
    const Result r = Inner()->StretchRect(source, sourceRect, dest, destRect, filter);
    ContextSlot* slot = Succeeded(r) ? Enter() : nullptr;
    TexObj* s = slot ? SurfaceTex(source) : nullptr;
    TexObj* d = slot ? SurfaceTex(dest) : nullptr;
    // A depth surface made on its own has only a renderbuffer, so its texture is 0 and the GL copy
    // is skipped.
    if (s == nullptr || d == nullptr || s->texture == 0 || d->texture == 0) {
        return r;
    }
    const SurfaceDesc sd = source->GetDesc();
    const SurfaceDesc dd = dest->GetDesc();
    // A null rectangle means the whole surface: 256 by 128 gives {0, 0, 256, 128}.
    const Rect sr =
        sourceRect ? *sourceRect
                   : Rect{0, 0, static_cast<int32_t>(sd.width), static_cast<int32_t>(sd.height)};
    const Rect dr =
        destRect ? *destRect
                 : Rect{0, 0, static_cast<int32_t>(dd.width), static_cast<int32_t>(dd.height)};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, slot->readFbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->texture,
                           static_cast<GLint>(LevelOf(source)));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, slot->blitFbo);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d->texture,
                           static_cast<GLint>(LevelOf(dest)));
    // The scissor test also clips blits, so a rectangle left from drawing would cut the copy
    // short.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(
        sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom,
        GL_COLOR_BUFFER_BIT,
        filter == Filter::Linear || filter == Filter::Anisotropic ? GL_LINEAR : GL_NEAREST);
    // Generation 0 and the ~0u names match nothing in use, so the next draw sets its states and
    // targets again instead of trusting what this blit replaced.
    slot->stateGeneration = 0;
    slot->boundFboColor = slot->boundFboDepth = ~0u;
    return r;
}

Result GlDevice::UpdateSurface(ISurface* source, const Rect* sourceRect, ISurface* dest,
                               const Point* destPoint) {
    std::lock_guard lock(mutex_);
    const Result r = Inner()->UpdateSurface(source, sourceRect, dest, destPoint);
    ContextSlot* slot = Succeeded(r) ? Enter() : nullptr;
    TexObj* d = slot ? SurfaceTex(dest) : nullptr;
    // Only a gpuOwned texture needs the explicit copy: for the others SurfaceTex has already
    // uploaded each level whose store version moved.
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
            // Row length counts pixels, not bytes, and lets GL step over the rest of each store
            // row when the rectangle is narrower. A pitch of 1024 at 4 bytes per pixel gives 256.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(store.pitch / bpp));
            // First byte of the rectangle in the destination store: for the point (8, 2), pitch
            // 1024 and 4 bytes per pixel this is 2 * 1024 + 8 * 4 = 2080.
            const uint8_t* bits = store.Data() + static_cast<size_t>(at.y) * store.pitch +
                                  static_cast<size_t>(at.x) * bpp;
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(LevelOf(dest)), at.x, at.y,
                            sr.Width(), sr.Height(), f.format, f.type, bits);
            // Unpack row length is context state; left set, it would skew later uploads that
            // expect tightly packed rows.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            InvalidateTextureBindings(*slot);
        }
    }
    return r;
}

Result GlDevice::GetRenderTargetData(ISurface* renderTarget, ISurface* dest) {
    std::lock_guard lock(mutex_);
    const Result r = Inner()->GetRenderTargetData(renderTarget, dest);
    ContextSlot* slot = Succeeded(r) ? Enter() : nullptr;
    TexObj* s = slot ? SurfaceTex(renderTarget) : nullptr;
    if (s == nullptr || s->texture == 0) {
        return r;
    }
    PixelStore& store = static_cast<SurfaceImpl*>(dest)->Store();
    // The read below writes four bytes per pixel, so stores of other pixel sizes keep what the
    // record device put there.
    if (BytesPerPixel(store.format) != 4) {
        return r;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, slot->readFbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->texture,
                           static_cast<GLint>(LevelOf(renderTarget)));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(store.pitch / 4));
    uint8_t* bits = store.Data();
    // Reads the whole destination size from the corner of the source. Texture row 0 lands in store
    // row 0 without a flip, the same row order the uploads use.
    glReadPixels(0, 0, static_cast<GLsizei>(store.width), static_cast<GLsizei>(store.height),
                 GL_BGRA, GL_UNSIGNED_BYTE, bits);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // The fourth byte of this format carries no alpha, so it is set to opaque instead of keeping
    // whatever the target held.
    if (store.format == Format::X8R8G8B8) {
        for (uint32_t y = 0; y < store.height; ++y) {
            for (uint32_t x = 0; x < store.width; ++x) {
                bits[static_cast<size_t>(y) * store.pitch + x * 4 + 3] = 0xFF;
            }
        }
    }
    // The pixels changed behind the record device's back; the new version makes a GL texture that
    // mirrors this store upload them on its next use.
    ++store.version;
    return r;
}

Result GlDevice::ColorFill(ISurface* surface, const Rect* rect, Color color) {
    std::lock_guard lock(mutex_);
    const Result r = Inner()->ColorFill(surface, rect, color);
    ContextSlot* slot = Succeeded(r) ? Enter() : nullptr;
    TexObj* t = slot ? SurfaceTex(surface) : nullptr;
    if (t == nullptr || !t->gpuOwned || t->texture == 0) {
        return r;
    }
    const SurfaceDesc d = surface->GetDesc();
    const Rect rr =
        rect ? *rect : Rect{0, 0, static_cast<int32_t>(d.width), static_cast<int32_t>(d.height)};
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, slot->blitFbo);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture,
                           static_cast<GLint>(LevelOf(surface)));
    float c[4];
    ColorToFloats(color, c);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // glClear ignores the viewport but obeys the scissor, which is what confines the fill to the
    // rectangle: {10, 20, 30, 60} becomes origin (10, 20), size 20 by 40.
    glEnable(GL_SCISSOR_TEST);
    glScissor(rr.left, rr.top, rr.Width(), rr.Height());
    glClearColor(c[0], c[1], c[2], c[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    slot->stateGeneration = 0;
    slot->boundFboColor = slot->boundFboDepth = ~0u;
    return r;
}

}  // namespace plat::gfx::gl
