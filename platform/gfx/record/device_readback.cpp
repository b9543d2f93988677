/*
 * Copies and fills pixels between surfaces held in memory. The calls share one course: take the
 * mutex, reject null surfaces, settle the rectangles, build the event text, check pool, usage and
 * bounds, then change the pixels and add a Copy event. Whole supplies the rectangle when the
 * caller gives none, Inside guards the bounds, and CopyPixels relies on that check because it
 * makes none itself.
 */
#include "platform/gfx/record/device_impl.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/vertex_layout.h"

namespace plat::gfx::record {

Rect DeviceImpl::Whole(const PixelStore& s) {
    return {0, 0, static_cast<int32_t>(s.width), static_cast<int32_t>(s.height)};
}

// Right and bottom are exclusive, so they may equal the width and height. An empty or reversed
// rectangle fails, which also keeps zero sizes away from the scaling in CopyPixels.
bool DeviceImpl::Inside(const Rect& r, const PixelStore& s) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           r.right <= static_cast<int32_t>(s.width) && r.bottom <= static_cast<int32_t>(s.height);
}

// Both rectangles must already have passed Inside, since the addresses below are computed without
// a bounds check.
void DeviceImpl::CopyPixels(PixelStore& src, const Rect& sr, PixelStore& dst, const Rect& dr) {
    const uint32_t bpp = BytesPerPixel(src.format);
    // A size of 0 means the format has no plain pixels to copy. The return comes before the
    // version is raised, so the destination stays wholly untouched.
    if (bpp == 0 || bpp != BytesPerPixel(dst.format)) {
        return;
    }
    const uint8_t* s = src.Data();
    uint8_t* d = dst.Data();
    // Raised once for the copy, not once for each pixel.
    ++dst.version;
    for (int32_t y = 0; y < dr.Height(); ++y) {
        // Multiplying before dividing keeps the integer scaling right: from 2 rows to 4, y = 0, 1,
        // 2, 3 picks source rows 0, 0, 1, 1, while dividing first would pick row 0 each time. From
        // 4 rows to 2 it picks rows 0 and 2.
        const int32_t sy = sr.top + y * sr.Height() / dr.Height();
        for (int32_t x = 0; x < dr.Width(); ++x) {
            const int32_t sx = sr.left + x * sr.Width() / dr.Width();
            std::memcpy(d + static_cast<size_t>(dr.top + y) * dst.pitch +
                            static_cast<size_t>(dr.left + x) * bpp,
                        s + static_cast<size_t>(sy) * src.pitch + static_cast<size_t>(sx) * bpp,
                        bpp);
        }
    }
}

Result DeviceImpl::StretchRect(ISurface* source, const Rect* sourceRect, ISurface* dest,
                               const Rect* destRect, Filter filter) {
    std::lock_guard lock(core_->mutex);
    if (source == nullptr || dest == nullptr) {
        return Refuse("stretchrect refused: no surface");
    }
    auto* src = static_cast<SurfaceImpl*>(source);
    auto* dst = static_cast<SurfaceImpl*>(dest);
    const Rect sr = sourceRect ? *sourceRect : Whole(src->Store());
    const Rect dr = destRect ? *destRect : Whole(dst->Store());
    // Built before the checks, so a refusal names the same surfaces and rectangles as a success
    // would.
    std::string text = "stretchrect " + Label(source) + RectText(sr) + " -> " + Label(dest) +
                       RectText(dr) + " " + std::string(Name(filter));
    // Both surfaces must be in the default pool, and only a render target can receive the result.
    if (src->GetPool() != Pool::Default || dst->GetPool() != Pool::Default ||
        !Inside(sr, src->Store()) || !Inside(dr, dst->Store()) ||
        (dst->Usage() & usage::RenderTarget) == 0) {
        return Refuse(text + " refused");
    }
    CopyPixels(src->Store(), sr, dst->Store(), dr);
    core_->Add(EventKind::Copy, std::move(text));
    return Result::Ok;
}

Result DeviceImpl::UpdateSurface(ISurface* source, const Rect* sourceRect, ISurface* dest,
                                 const Point* destPoint) {
    std::lock_guard lock(core_->mutex);
    if (source == nullptr || dest == nullptr) {
        return Refuse("updatesurface refused: no surface");
    }
    auto* src = static_cast<SurfaceImpl*>(source);
    auto* dst = static_cast<SurfaceImpl*>(dest);
    const Rect sr = sourceRect ? *sourceRect : Whole(src->Store());
    const Point at = destPoint ? *destPoint : Point{0, 0};
    // The target takes its size from the source, so nothing is scaled: source (8,8,24,16) placed
    // at (100,50) gives (100,50,116,58).
    const Rect dr{at.x, at.y, at.x + sr.Width(), at.y + sr.Height()};
    std::string text =
        "updatesurface " + Label(source) + RectText(sr) + " -> " + Label(dest) + RectText(dr);
    // Uploads go one way, from system memory to the default pool, and the formats must match
    // because no conversion is done.
    if (src->GetPool() != Pool::SystemMem || dst->GetPool() != Pool::Default ||
        src->Store().format != dst->Store().format || !Inside(sr, src->Store()) ||
        !Inside(dr, dst->Store())) {
        return Refuse(text + " refused");
    }
    CopyPixels(src->Store(), sr, dst->Store(), dr);
    core_->Add(EventKind::Copy, std::move(text));
    return Result::Ok;
}

Result DeviceImpl::GetRenderTargetData(ISurface* renderTarget, ISurface* dest) {
    std::lock_guard lock(core_->mutex);
    if (renderTarget == nullptr || dest == nullptr) {
        return Refuse("getrendertargetdata refused: no surface");
    }
    auto* src = static_cast<SurfaceImpl*>(renderTarget);
    auto* dst = static_cast<SurfaceImpl*>(dest);
    std::string text = "getrendertargetdata " + Label(renderTarget) + " -> " + Label(dest);
    // The opposite direction to UpdateSurface. There are no rectangles here, so format, width and
    // height must all agree for a pixel by pixel copy.
    if ((src->Usage() & usage::RenderTarget) == 0 || dst->GetPool() != Pool::SystemMem ||
        src->Store().format != dst->Store().format || src->Store().width != dst->Store().width ||
        src->Store().height != dst->Store().height) {
        return Refuse(text + " refused");
    }
    CopyPixels(src->Store(), Whole(src->Store()), dst->Store(), Whole(dst->Store()));
    core_->Add(EventKind::Copy, std::move(text));
    return Result::Ok;
}

Result DeviceImpl::ColorFill(ISurface* surface, const Rect* rect, Color color) {
    std::lock_guard lock(core_->mutex);
    if (surface == nullptr) {
        return Refuse("colorfill refused: no surface");
    }
    auto* s = static_cast<SurfaceImpl*>(surface);
    const Rect r = rect ? *rect : Whole(s->Store());
    std::string text = "colorfill " + Label(surface) + RectText(r) + " " + ColorText(color);
    // Unlike StretchRect, this asks for no render target usage; the default pool and a rectangle
    // inside the surface are enough.
    if (s->GetPool() != Pool::Default || !Inside(r, s->Store())) {
        return Refuse(text + " refused");
    }
    s->Store().Fill(r, color);
    core_->Add(EventKind::Copy, std::move(text));
    return Result::Ok;
}

}  // namespace plat::gfx::record
