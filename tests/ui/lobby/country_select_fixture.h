// The faction select at 1280 x 1024 (scale 2/3 of the design) with scripted mouse frames, the
// requests it sends captured, and a handler object of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "net/requests/request_record.h"
#include "platform/input/scripted_input.h"
#include "platform/window/system_pointer.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tests/ui/lobby/lobby_fixture.h"
#include "ui/lobby/country_select.h"

namespace lobby_test {

class CountrySelectTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        g_nScreenWidth = 1280;
        g_nScreenHeight = 1024;
        g_Settings.VIDEO.FULLSCREEN = 1;
        g_Settings.VIDEO.SIZE_X = 1280;
        g_Settings.VIDEO.SIZE_Y = 1024;
        plat::SetInputSystem(&m_input);
        plat::SetSystemPointer(&m_pointer);
        ASSERT_EQ(g_Input.Create(), 1);
        // Buttons take their first frames to fade in; one long frame does it at once.
        g_fFrameElapsedTime = 10.0f;
        ResetStateHooks();
        g_pNetWork = &m_net;
        s_sent.clear();
        SetRequestTransport(&Capture);
    }
    void TearDown() override {
        m_screen.reset();
        SetRequestTransport(nullptr);
        g_pNetWork = nullptr;
        ResetStateHooks();
        g_Input.ResetForTests();
        plat::SetInputSystem(nullptr);
        plat::SetSystemPointer(nullptr);
        LobbyTest::TearDown();
    }

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        for (const char* name :
             {"Bg", "light_over", "light_select", "fury_over", "fury_select", "text/FuryNormal_USA",
              "text/LightNormal_USA", "text/LightOver_USA", "text/LightSelect_USA",
              "text/FuryOver_USA", "text/FurySelect_USA"}) {
            writer.AddFile(std::string("interface/CountrySelect/") + name + ".tga", Tga(32, 16));
        }
    }

    CCountrySelect& Screen() {
        if (!m_screen) {
            m_screen = std::make_unique<CCountrySelect>();
            for (const CSpriteList* set :
                 {&m_screen->m_Normal, &m_screen->m_LightHover, &m_screen->m_LightChosen,
                  &m_screen->m_FuryHover, &m_screen->m_FuryChosen}) {
                Name(*set);
            }
        }
        return *m_screen;
    }

    // One frame: the mouse at (x, y), the left button down or up; the screen's result.
    int Frame(int32_t x, int32_t y, bool down) {
        m_pointer.position = {x, y};
        m_input.SetButton(0, down);
        return Screen().Update();
    }
    // A press and a release at one point after a frame with the button up, so that the press
    // is a fresh one; the result of the release frame.
    int Click(int32_t x, int32_t y) {
        Frame(x, y, false);
        Frame(x, y, true);
        return Frame(x, y, false);
    }

    static int Capture(const uint8_t* record, size_t length) {
        s_sent.emplace_back(record, record + length);
        return static_cast<int>(length) + 2;
    }

    static inline std::vector<std::vector<uint8_t>> s_sent;
    plat::ScriptedInput m_input;
    plat::ScriptedSystemPointer m_pointer;
    CNetWork m_net;
    std::unique_ptr<CCountrySelect> m_screen;
};

}  // namespace lobby_test
