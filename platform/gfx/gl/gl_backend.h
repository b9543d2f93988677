// The `gl` backend: devices that keep the record backend's objects and recorded lines and
// also draw every frame with OpenGL 3.3 core through SDL2 and libepoxy. The fixed-function
// states are turned into generated GLSL programs; shader texts run as the GLSL rewrites
// registered for them (shader_rewrite.h).
#pragma once

#include <cstdint>

#include "platform/gfx/device.h"
#include "platform/gfx/record/record_device.h"

namespace plat::gfx {

namespace record {
struct Core;
}  // namespace record

// A new backend with one reference whose devices draw with OpenGL; its caps and its level are
// what the OpenGL context offers. Null when no OpenGL 3.3 core context can be made.
RecordBackend* MakeGlBackend();

// The level an OpenGL context's version stands for: 3.3 and later draw everything the game asks
// of its graphics level 9.0c; an older version answers level 8, which start-up refuses.
ApiLevel ApiLevelOfGlVersion(int major, int minor);

// Puts an OpenGL device around a record device that was just made (internal to the backends).
// With strictPrograms the device refuses shaders and effects it has no program for (the `gl`
// backend); without, it takes what the record device takes (tests drawing through OpenGL).
// Null when no context can be made.
Ref<IDevice> WrapInGlDevice(Ref<IDevice> recordDevice, record::Core& core, uint32_t createFlags,
                            const PresentParams& params, bool strictPrograms);

}  // namespace plat::gfx
