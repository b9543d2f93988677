#pragma once
// The game's render device on the recording backend, 1024 x 768, for benchmarks and fuzz targets
// that build and draw views without a window: a fake display, machine and clock are installed,
// the device's recording is off (drawing costs only the calls) and a scene is begun. Header only:
// its users link the game library that holds CRenderDevice.

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/clock.h"
#include "platform/core/system_info.h"
#include "platform/gfx/record/record_device.h"
#include "platform/window/display.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_display.h"
#include "tests/support/fake_system_info.h"

namespace velmor::test {

struct HeadlessRenderDevice {
    plat::FakeDisplay display;
    plat::FakeSystemInfo machine;
    plat::FakeClock clock;
    plat::gfx::FixedDeviceWindow window{1024, 768};
    plat::gfx::Ref<plat::gfx::RecordBackend> backend;

    // False when the device did not start.
    bool Start() {
        g_Settings.VIDEO.FULLSCREEN = 0;
        g_Settings.VIDEO.SIZE_X = 1024;
        g_Settings.VIDEO.SIZE_Y = 768;
        plat::SetDisplay(&display);
        plat::SetSystemInfo(&machine);
        plat::SetClock(&clock);
        backend = plat::gfx::Ref<plat::gfx::RecordBackend>::Adopt(plat::gfx::MakeRecordBackend());
        plat::gfx::SetDefaultBackendOverride(
            [this] { return plat::gfx::Ref<plat::gfx::IBackend>(backend); });
        CRenderDevice::SetDeviceWindow(&window);
        if (CRenderDevice::Get().Create() != 1) {
            return false;
        }
        plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
        plat::gfx::AsRecordDevice(device)->SetRecording(false);
        device->BeginScene();
        return true;
    }
};

}  // namespace velmor::test
