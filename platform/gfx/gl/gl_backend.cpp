/*
 * Creates the OpenGL backend and wraps its record devices. MakeGlBackend opens a windowless
 * context to learn the version and limits and writes them into the backend's options;
 * WrapInGlDevice later gives a device its own context, on its window if it has one.
 */
#include "platform/gfx/gl/gl_backend.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/gfx/gl/context.h"
#include "platform/gfx/gl/device.h"

namespace plat::gfx {

Ref<IDevice> WrapInGlDevice(Ref<IDevice> recordDevice, record::Core& core, uint32_t createFlags,
                            const PresentParams& params, bool strictPrograms) {
    void* window = params.deviceWindow != nullptr ? params.deviceWindow->NativeHandle() : nullptr;
    auto context = gl::Context::Create(window, (createFlags & create_flags::Multithreaded) != 0);
    // A context that exists but cannot be entered is treated like none at all, and the record
    // device passed in is released on return.
    if (!context || context->Enter() == nullptr) {
        return nullptr;
    }
    gl::GlDeviceOptions options;
    options.strictPrograms = strictPrograms;
    return gl::MakeGlDevice(std::move(recordDevice), core, std::move(context), createFlags,
                            options);
}

ApiLevel ApiLevelOfGlVersion(int major, int minor) {
    // 4.0 passes on the major number alone, 3.3 on both, and 3.2 falls through to the lower level.
    if (major > 3 || (major == 3 && minor >= 3)) {
        return ApiLevel{9, 0, 'c'};
    }
    return ApiLevel{8, 1, ' '};
}

RecordBackend* MakeGlBackend() {
    RecordOptions options;
    {
        // What this machine's OpenGL offers, asked once of a context of its own.
        auto probe = gl::Context::Create(nullptr, false);
        if (!probe || probe->Enter() == nullptr) {
            return nullptr;
        }
        GLint major = 0, minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        options.apiLevel = ApiLevelOfGlVersion(major, minor);
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        // The query's result is raised to at least 2048, which also covers size staying 0.
        options.caps.maxTextureWidth = options.caps.maxTextureHeight =
            static_cast<uint32_t>(std::max(size, 2048));
        // The shader set's programs are rewritten up to this level.
        options.caps.vertexShaderVersion = {2, 0};
        options.caps.pixelShaderVersion = {2, 0};
        // Matches BindTextures, which sends no anisotropy without this extension.
        if (!epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
            options.caps.maxAnisotropy = 1;
        }
    }
    auto* backend = new RecordBackend(std::move(options));
    backend->drawWithGl_ = true;
    return backend;
}

}  // namespace plat::gfx
