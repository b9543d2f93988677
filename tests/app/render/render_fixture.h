// The render device on a record backend, a fixed window, a fake display, clock and machine,
// and a client that notes each upward call with the device's event mark at that moment.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/clock.h"
#include "platform/core/crt_rand.h"
#include "platform/core/system_info.h"
#include "platform/gfx/record/record_device.h"
#include "platform/window/display.h"
#include "tests/support/colours.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_display.h"
#include "tests/support/fake_system_info.h"

namespace render_test {

using namespace plat::gfx;
using plat::math::Vec3;
using velmor::test::kBlack;
using velmor::test::kBlue;
using velmor::test::kDarkGrey;
using velmor::test::kGreen;
using velmor::test::kGrey;
using velmor::test::kRed;
using velmor::test::kWhite;
using velmor::test::kYellow;

// A recorded line with the object ids left out ("vb:shared", not "vb#3:shared"): each '#' with
// the digits after it.
inline std::string WithoutObjectIds(const std::string& line) {
    // A position past the end counts as no digit, so a line that ends in '#' is handled.
    const auto digit = [&](size_t i) {
        return i < line.size() && line[i] >= '0' && line[i] <= '9';
    };
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && digit(i + 1)) {
            // Stops on the last digit, and the outer loop's own step moves past it. In
            // "vb#3:shared" i goes from 2 to 3 here, then to 4, where ':' is copied. A '#' with no
            // digit behind it is kept.
            while (digit(i + 1)) {
                ++i;
            }
            continue;
        }
        out += line[i];
    }
    return out;
}

// Notes the calls made to it and answers from public fields that a test sets beforehand.
// StyleFontTable and GetPlayerPosition leave no note, so they do not show up in a Story.
class RecordingClient : public NullRenderDeviceClient {
public:
    // The mark is used as an event index: a call at mark 5 came after events 0 to 4 and before
    // event 5.
    std::vector<std::pair<size_t, std::string>> calls;  // device mark, call
    bool shaderSetBuilds = true;
    std::vector<StyleFontEntry> styles;
    std::optional<PlayerPositionLine> position;

    void SetSceneDevice(IDevice* device) override {
        // A null device gets a text of its own, so it cannot pass for a normal call in a compared
        // list.
        Note(device != nullptr ? "SetSceneDevice" : "SetSceneDevice(null)");
    }
    void SetRenderContextDevice() override { Note("SetRenderContextDevice"); }
    void CreateSceneRenderTargets() override { Note("CreateSceneRenderTargets"); }
    bool BuildShaderSet(IDevice&) override {
        Note("BuildShaderSet");
        return shaderSetBuilds;
    }
    void DestroyShaderSet() override { Note("DestroyShaderSet"); }
    std::vector<StyleFontEntry> StyleFontTable() override { return styles; }
    void ReleaseRendererObjects() override { Note("ReleaseRendererObjects"); }
    void OnDeviceLost() override { Note("OnDeviceLost"); }
    void ReloadWaterEffect() override { Note("ReloadWaterEffect"); }
    void RecreateRendererTargets() override { Note("RecreateRendererTargets"); }
    void RecreateWaterRenderer() override { Note("RecreateWaterRenderer"); }
    void RecreateGlowTargets() override { Note("RecreateGlowTargets"); }
    void OnDeviceReset() override { Note("OnDeviceReset"); }
    bool GetPlayerPosition(PlayerPositionLine& out) override {
        // Without a position the caller's struct is left as it was.
        if (position) {
            out = *position;
        }
        return position.has_value();
    }

private:
    // Takes the mark from the shared render device, not from a device passed to the call, and uses
    // 0 when there is no record device.
    void Note(std::string call) {
        RecordDevice* d = AsRecordDevice(CRenderDevice::Get().GetDevice());
        calls.emplace_back(d != nullptr ? d->Mark() : 0, std::move(call));
    }
};

// Installs the fakes before the shared CRenderDevice is reset, and leaves it to each test when to
// create the device. The fakes are members, so the globals pointing at them have to be cleared
// before the fixture is destroyed.
class RenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        g_Settings.VIDEO.FULLSCREEN = 0;
        g_Settings.VIDEO.SIZE_X = 1000;
        g_Settings.VIDEO.SIZE_Y = 800;
        plat::SetDisplay(&display_);
        plat::SetSystemInfo(&machine_);
        plat::SetClock(&clock_);
        plat::ResetRand();
        backend_ = Ref<RecordBackend>::Adopt(MakeRecordBackend());
        // Hands out the same backend that backend_ holds, so failures set through backend_ reach
        // the next Create. The lambda captures this fixture and therefore has to be removed in
        // TearDown.
        SetDefaultBackendOverride([this] { return Ref<IBackend>(backend_); });
        CRenderDevice::SetDeviceWindow(&window_);
        CRenderDevice::SetClient(&client_);
        CRenderDevice::Get().ResetForTests();
    }

    void TearDown() override {
        // Comes first, while the display, clock, window and client are still installed, so that
        // the reset can still reach them.
        CRenderDevice::Get().ResetForTests();
        CRenderDevice::SetClient(nullptr);
        CRenderDevice::SetDeviceWindow(nullptr);
        SetDefaultBackendOverride(nullptr);
        plat::SetDisplay(nullptr);
        plat::SetSystemInfo(nullptr);
        plat::SetClock(nullptr);
        ResetSettings();
    }

    CRenderDevice& Rd() { return CRenderDevice::Get(); }
    RecordDevice* Device() { return AsRecordDevice(Rd().GetDevice()); }

    void CreateDevice() {
        // A failed ASSERT leaves just this function; the calling test goes on.
        ASSERT_EQ(Rd().Create(), 1);
        ASSERT_NE(Device(), nullptr);
    }

    // The device's lines of some kinds from a mark on, with the client's calls put in where
    // they happened ("call X"), object ids left out ("vb:shared", not "vb#3:shared").
    std::vector<std::string> Story(size_t from, std::initializer_list<EventKind> kinds) {
        std::vector<std::string> story;
        const auto events = Device()->Events();
        size_t call = 0;
        auto callsUpTo = [&](size_t mark) {
            // The cursor moves forward and stops at the first later mark, so the marks have to be
            // in rising order, as they are for calls on one device. Calls from before the start
            // mark are passed over without being added, and the rest go in whatever kinds were
            // asked for.
            for (; call < client_.calls.size() && client_.calls[call].first <= mark; ++call) {
                if (client_.calls[call].first >= from) {
                    story.push_back("call " + client_.calls[call].second);
                }
            }
        };
        for (size_t i = from; i < events.size(); ++i) {
            callsUpTo(i);
            if (std::find(kinds.begin(), kinds.end(), events[i].kind) != kinds.end()) {
                story.push_back(WithoutObjectIds(events[i].text));
            }
        }
        // Adds the calls that came after the last event.
        callsUpTo(SIZE_MAX);
        return story;
    }

    plat::FakeDisplay display_;
    plat::FakeSystemInfo machine_;
    plat::FakeClock clock_;
    // The same size as the SIZE_X and SIZE_Y settings made in SetUp.
    FixedDeviceWindow window_{1000, 800};
    Ref<RecordBackend> backend_;
    RecordingClient client_;
};

}  // namespace render_test
