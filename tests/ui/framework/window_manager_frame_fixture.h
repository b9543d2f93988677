// The window manager's frame over scripted windows: a fake clock, the tutorial tips already
// seen, and helpers that read which windows got Update or Draw in one frame.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/res_sprite.h"
#include "platform/core/clock.h"
#include "platform/gfx/gl/gl_backend.h"
#include "tests/support/fake_clock.h"
#include "tests/ui/framework/window_manager_fixture.h"
#include "ui/framework/window/item_icon.h"
#include "world/world_mgr.h"

namespace ui_test {

class WindowManagerFrameTest : public WindowManagerTest {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        m_clock.SetMilliseconds(100000);
        plat::SetClock(&m_clock);
        g_Settings.TUTORIAL = TutorialSettings{0, 0, 0, 0, 0, 0};
        g_Cursor.m_nX = 0;
        g_Cursor.m_nY = 0;
        g_Input.m_nLButton = kButtonUp;
        g_Input.m_nRButton = kButtonUp;
        g_fFrameElapsedTime = 0.0f;
    }
    void TearDown() override {
        g_Input.m_nLButton = kButtonUp;
        g_Input.m_nRButton = kButtonUp;
        g_fFrameElapsedTime = 0.0f;
        plat::SetClock(nullptr);
        WindowManagerTest::TearDown();
    }

    // The manager, with one quiet frame run so the lazily made windows exist.
    CWindowManager& Ready() {
        CWindowManager& manager = Manager();
        manager.ProcessInputRouting();
        Log().clear();
        return manager;
    }
    // One routing frame with the key (or -1); its result.
    int32_t Frame(int key = -1) {
        Keys(key);
        Log().clear();
        return Manager().ProcessInputRouting();
    }
    // The log lines ending in `what` ("Update", "Draw"), without the suffix.
    std::vector<std::string> Only(const std::string& what) {
        std::vector<std::string> out;
        const std::string suffix = " " + what;
        for (const std::string& line : Log()) {
            if (line.size() > suffix.size() &&
                line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
                out.push_back(line.substr(0, line.size() - suffix.size()));
            }
        }
        return out;
    }
    bool Logged(const std::string& line) {
        return std::find(Log().begin(), Log().end(), line) != Log().end();
    }
    void Place(CWindow& window, int32_t x, int32_t y, int32_t w, int32_t h) {
        window.m_nX = x;
        window.m_nY = y;
        window.m_nWidth = w;
        window.m_nHeight = h;
    }

    // The same frame again on the OpenGL backend (SDL's offscreen driver, Mesa), with the
    // frame and icon images loaded on it. Call from SetUp, after this fixture's own.
    void UseGlBackend() {
        Device()->EndScene();
        ReleaseFrameImages();
        CResSprite::ClearCache();
        Rd().ResetForTests();
        backend_ = Ref<RecordBackend>::Adopt(MakeGlBackend());
        ASSERT_TRUE(backend_) << "no OpenGL 3.3 core context";
        CreateDevice();
        ASSERT_EQ(LoadFrameImages(), 1);
        LoadIconImages();
    }

    plat::FakeClock m_clock;
};

}  // namespace ui_test
