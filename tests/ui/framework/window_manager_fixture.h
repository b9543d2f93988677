// The window manager over scripted windows: a 1024 x 768 screen, messages "M<id>", the interface
// images it loads, a keyboard the test presses, the window sound (id 32) on the recording sound
// device, the requests it sends and the system lines it adds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "net/requests/request_record.h"
#include "scene/world/world_objects.h"
#include "state/game_data.h"
#include "state/state_hooks.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/support/hex.h"
#include "tests/support/scripted_windows.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tests/ui/framework/ui_sound.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/window_manager.h"
#include "world/entity/character.h"
#include "world/world_input.h"
#include "world/world_mgr.h"

namespace ui_test {

// Keeps the globals the manager reads in a known state for each test. The manager is not made in
// SetUp but on the first call of Manager(), so a test can still change settings or game data
// before it exists.
class WindowManagerTest : public UiTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        const auto solid = [](int w, int h) {
            return velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, 0xFFFFFFFF));
        };
        writer.AddFile("interface/Etc/time_pop.tga", solid(64, 32));
        writer.AddFile("interface/Common/tooltip_arrow.tga", solid(16, 8));
    }

    void SetUp() override {
        UiTest::SetUp();
        sound_.Install({kSoundIdWindow});
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        g_GameData.RestoreDefaults();
        g_Settings.OPTION = OptionSettings{};
        g_Settings.m_bInterfaceVisible = 1;
        ResetMsgParams();
        for (int id : {204, 210, 818, 5367, 8034, 8043, 10003, 10007, 10008, 10009, 10100, 10106,
                       12004, 12005}) {
            const std::string text = "M" + std::to_string(id);
            SystemMessages().Set(id, std::u16string(text.begin(), text.end()));
        }
        // Comes after the loop, which also sets 204, so that this message keeps its parameter
        // mark.
        SystemMessages().Set(204, u"M204 <p>");
        s_sent.clear();
        SetRequestTransport(&Record);
        // The hook captures this fixture, so TearDown has to reset the state hooks before the
        // object goes away.
        GetStateHooks().systemChatLine = [this](int32_t id, int32_t colour, int32_t type) {
            m_lines.push_back(std::to_string(id) + " " + std::to_string(colour) + " " +
                              std::to_string(type));
        };
        g_Input.m_pKeyboard = &m_keyboard;
        g_bTextInputActive = 0;
        // The notice queue does not exist until something is pushed. The dummy notice creates it,
        // and the Clear below removes the dummy again, so tests start with an empty queue.
        if (!GetUIMsgObjMng()) {
            PushSlotNotice(0, 0, 0, 0, 0, 0);
        }
        GetUIMsgObjMng()->Clear();
        m_windows.Install();
    }

    // The manager goes first, while the scripted windows and hooks it was built on are still
    // installed. The world's raw pointer is cleared before m_own is freed, so it never points to a
    // dead character.
    void TearDown() override {
        m_manager.reset();
        m_windows.Remove();
        GetWindowManagerHooks() = {};
        g_WorldMgr.myCharacter = nullptr;
        m_own.reset();
        ClearWorldObjectLists();
        if (GetUIMsgObjMng()) {
            GetUIMsgObjMng()->Clear();
        }
        g_Input.m_pKeyboard = nullptr;
        g_bTextInputActive = 0;
        SetRequestTransport(nullptr);
        ResetStateHooks();
        FreeSystemMessages();
        g_GameData.RestoreDefaults();
        sound_.Remove();
        UiTest::TearDown();
    }

    // Clearing the log after construction hides what the windows log while they are made. After
    // m_manager.reset() the next call builds a fresh manager in the same way.
    CWindowManager& Manager() {
        if (!m_manager) {
            m_manager = std::make_unique<CWindowManager>();
            Log().clear();
        }
        return *m_manager;
    }
    std::vector<std::string>& Log() { return m_windows.script.log; }
    velmor::test::WindowScript& Script() { return m_windows.script; }

    // One frame with this key pressed (down now, up before); none with -1.
    void Keys(int key) {
        m_keyboard.Clear();
        if (key >= 0) {
            m_keyboard.m_State[static_cast<size_t>(m_keyboard.m_nCurrent)][static_cast<size_t>(key)] =
                0x80;
        }
    }
    int Bound(int binding) const { return g_Settings.OPTION.KEY[binding]; }

    // The own character in the world, in that state.
    CCharacter& Own(int32_t state) {
        // Later calls reuse the same character and change only its state, so a position set
        // earlier is kept.
        if (!m_own) {
            m_own = std::make_unique<CCharacter>();
            g_WorldMgr.myCharacter = m_own.get();
        }
        m_own->state = state;
        return *m_own;
    }

    // The requests since the last call, as hex.
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& record : s_sent) {
            out.push_back(velmor::test::ToHex(record));
        }
        s_sent.clear();
        return out;
    }
    // The swap leaves m_lines empty, so a call returns only the lines added since the previous
    // one, as "id colour type".
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        out.swap(m_lines);
        return out;
    }

    // Being static, it can be installed without an object, and so its store s_sent is static as
    // well. That store outlives a single test, which is why SetUp clears it. The bytes are copied,
    // so the caller's buffer may be reused.
    static int Record(const uint8_t* record, size_t length) {
        s_sent.emplace_back(record, record + length);
        return static_cast<int>(length);
    }

    static inline std::vector<std::vector<uint8_t>> s_sent;
    UiSound sound_;
    velmor::test::ScriptedWindows m_windows;
    std::unique_ptr<CWindowManager> m_manager;
    SKeyboardDevice m_keyboard;
    std::unique_ptr<CCharacter> m_own;
    std::vector<std::string> m_lines;
};

}  // namespace ui_test
