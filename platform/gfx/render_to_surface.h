// Drawing a scene into a surface instead of the back buffer: remembers render target 0, the
// depth buffer and the viewport, switches to the surface (with a depth buffer of its own when
// asked) for one scene and puts everything back afterwards. A default-pool object: release it
// before a device reset.
#pragma once

#include <memory>

#include "platform/gfx/device.h"

namespace plat::gfx {

class RenderToSurface {
public:
    // Null when the depth buffer cannot be made. depthFormat Unknown: no depth buffer.
    static std::unique_ptr<RenderToSurface> Create(IDevice& device, uint32_t width, uint32_t height,
                                                   Format format, Format depthFormat);
    ~RenderToSurface();

    // The surface must be a render target of the size given at creation. A null viewport
    // covers the whole surface.
    Result BeginScene(ISurface* surface, const Viewport* viewport);
    Result EndScene();

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    Format SurfaceFormat() const { return format_; }
    bool HasDepth() const { return static_cast<bool>(depth_); }

private:
    RenderToSurface(IDevice& device, uint32_t width, uint32_t height, Format format)
        : device_(device), width_(width), height_(height), format_(format) {}
    // Puts back the target, depth buffer and viewport saved when the scene began.
    void RestoreTargets();

    IDevice& device_;
    uint32_t width_, height_;
    Format format_;
    Ref<ISurface> depth_;
    bool inScene_ = false;
    Ref<ISurface> savedTarget_;
    Ref<ISurface> savedDepth_;
    Viewport savedViewport_;
};

}  // namespace plat::gfx
