/*
 * Redirects one scene at a time into a caller's surface. The references to the device's own
 * targets are held just from BeginScene until RestoreTargets, which EndScene, the destructor and a
 * failed begin all reach.
 */
#include "platform/gfx/render_to_surface.h"

namespace plat::gfx {

std::unique_ptr<RenderToSurface> RenderToSurface::Create(IDevice& device, uint32_t width,
                                                         uint32_t height, Format format,
                                                         Format depthFormat) {
    std::unique_ptr<RenderToSurface> rts(new RenderToSurface(device, width, height, format));
    if (depthFormat != Format::Unknown) {
        rts->depth_ = device.CreateDepthStencilSurface(width, height, depthFormat, false);
        if (!rts->depth_) {
            return nullptr;
        }
    }
    return rts;
}

RenderToSurface::~RenderToSurface() {
    // The device is held by plain reference, so it must outlive this object.
    if (inScene_) {
        EndScene();
    }
}

Result RenderToSurface::BeginScene(ISurface* surface, const Viewport* viewport) {
    if (inScene_ || surface == nullptr) {
        return Result::InvalidCall;
    }
    const SurfaceDesc desc = surface->GetDesc();
    if (desc.width != width_ || desc.height != height_) {
        return Result::InvalidCall;
    }
    savedTarget_ = device_.GetRenderTarget(0);
    savedDepth_ = device_.GetDepthStencilSurface();
    savedViewport_ = device_.GetViewport();
    if (Result r = device_.SetRenderTarget(0, surface); r != Result::Ok) {
        // Nothing on the device has been switched yet, so dropping the saved references is enough.
        savedTarget_.Reset();
        savedDepth_.Reset();
        return r;
    }
    device_.SetDepthStencilSurface(depth_.Get());
    // Set after the target, so a binding that resets the viewport cannot overwrite this one;
    // RestoreTargets keeps the same order.
    device_.SetViewport(viewport != nullptr ? *viewport : Viewport{0, 0, width_, height_, 0, 1});
    const Result r = device_.BeginScene();
    if (r != Result::Ok) {
        RestoreTargets();
        return r;
    }
    inScene_ = true;
    return Result::Ok;
}

Result RenderToSurface::EndScene() {
    if (!inScene_) {
        return Result::InvalidCall;
    }
    // Cleared first, so the targets go back once even when the device's EndScene fails, and the
    // destructor does not end the scene again.
    inScene_ = false;
    const Result r = device_.EndScene();
    RestoreTargets();
    return r;
}

void RenderToSurface::RestoreTargets() {
    device_.SetRenderTarget(0, savedTarget_.Get());
    device_.SetDepthStencilSurface(savedDepth_.Get());
    device_.SetViewport(savedViewport_);
    savedTarget_.Reset();
    savedDepth_.Reset();
}

}  // namespace plat::gfx
