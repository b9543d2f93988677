// A record device on a fixed 640 x 480 window, shared by the gfx tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/record/record_device.h"

namespace plat::gfx::testing {

class RecordDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend_ = Ref<RecordBackend>::Adopt(MakeRecordBackend());
        params_.deviceWindow = &window_;
        params_.enableAutoDepthStencil = true;
        params_.autoDepthStencilFormat = Format::D24S8;
        params_.lockableBackBuffer = true;
        deviceRef_ = backend_->CreateDevice(0, create_flags::HardwareVertexProcessing, params_);
        ASSERT_TRUE(deviceRef_);
        device_ = AsRecordDevice(deviceRef_.Get());
        ASSERT_NE(device_, nullptr);
        device_->ClearEvents();
    }

    bool HasLine(const std::string& line, size_t from = 0) const {
        const auto lines = device_->Lines(from);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // The first line from a mark that starts with a prefix, or "" when none does.
    std::string LineStarting(const std::string& prefix, size_t from = 0) const {
        for (const std::string& line : device_->Lines(from)) {
            if (line.rfind(prefix, 0) == 0) {
                return line;
            }
        }
        return {};
    }

    FixedDeviceWindow window_{640, 480};
    PresentParams params_;
    Ref<RecordBackend> backend_;
    Ref<IDevice> deviceRef_;
    RecordDevice* device_ = nullptr;
};

}  // namespace plat::gfx::testing
