// Internal to the gl backend: the device. It forwards every call to a record device, which
// keeps the objects, checks the calls and records them (so a frame's lines are the same on
// both backends), and then draws the call with OpenGL.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/record/record_device.h"

namespace plat::gfx::gl {

class Context;

struct GlDeviceOptions {
    // The `gl` backend itself refuses shaders and effects it has no program for; a record
    // backend drawing through OpenGL for tests takes them and draws with the fixed pipeline.
    bool strictPrograms = true;
};

Ref<IDevice> MakeGlDevice(Ref<IDevice> recordDevice, record::Core& core,
                          std::unique_ptr<Context> context, uint32_t createFlags,
                          GlDeviceOptions options);

}  // namespace plat::gfx::gl
