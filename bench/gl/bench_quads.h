// What the OpenGL benchmarks draw: pre-transformed, coloured, textured vertices on a square target.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "platform/gfx/device.h"
#include "platform/gfx/record/record_device.h"
#include "platform/gfx/types.h"

namespace velmor::bench {

inline constexpr uint32_t kQuadTarget = 512;

struct QuadVertex {
    float x, y, z, rhw;
    plat::gfx::Color color;
    float u, v;
};

// A device of the backend drawing into a window of the target's size, made as the program makes
// it (its call log off), and the grey 16 x 16 texture the quads sample.
struct QuadDevice {
    plat::gfx::FixedDeviceWindow window{kQuadTarget, kQuadTarget};
    plat::gfx::Ref<plat::gfx::IDevice> device;
    plat::gfx::Ref<plat::gfx::ITexture> texture;

    // False, with the benchmark skipped, when there is no backend or it makes no device.
    bool Make(benchmark::State& state, plat::gfx::IBackend* backend) {
        using namespace plat::gfx;
        if (backend == nullptr) {
            state.SkipWithError("backend not available");
            return false;
        }
        PresentParams params;
        params.deviceWindow = &window;
        device = backend->CreateDevice(0, create_flags::HardwareVertexProcessing, params);
        if (!device) {
            state.SkipWithError("no device");
            return false;
        }
        AsRecordDevice(device.Get())->SetRecording(false);
        texture = device->CreateTexture(16, 16, 1, usage::None, Format::A8R8G8B8, Pool::Managed);
        LockedRect locked;
        texture->LockRect(0, locked, nullptr, lock::None);
        std::memset(locked.bits, 0xC0, 16 * 16 * 4);
        texture->UnlockRect(0);
        return true;
    }
};

}  // namespace velmor::bench
