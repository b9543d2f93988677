#pragma once
// A device of the recording backend for fuzz targets and benchmarks that drive render code
// without a window or a test fixture.

#include "platform/gfx/record/record_device.h"

namespace velmor::test {

// The device draws into the window's fixed size; with recording off its calls are only counted,
// so a long run does not grow a log.
inline plat::gfx::Ref<plat::gfx::IDevice> MakeRecordDevice(plat::gfx::FixedDeviceWindow& window,
                                                           bool recording) {
    auto backend = plat::gfx::Ref<plat::gfx::RecordBackend>::Adopt(plat::gfx::MakeRecordBackend());
    plat::gfx::PresentParams params;
    params.deviceWindow = &window;
    plat::gfx::Ref<plat::gfx::IDevice> device =
        backend->CreateDevice(0, plat::gfx::create_flags::HardwareVertexProcessing, params);
    if (!recording) {
        plat::gfx::AsRecordDevice(device.Get())->SetRecording(false);
    }
    return device;
}

}  // namespace velmor::test
