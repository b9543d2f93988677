#pragma once
// What a window test drives and watches, in one object: scripted frames of mouse and keyboard
// (the cursor, the left button with its previous state, the keyboard record's keys this frame
// and last), the scripted input system behind the asynchronous key queries, the scripted input
// method, a fake clock, the requests the senders hand to the transport, the system chat lines
// with the message parameters they were added with, the interface sounds played, a CONFIG.INI in
// the working folder and the game state's rows.
//
//   WindowHarness h;            // installs everything, the destructor takes it away
//   h.Frame(100, 50, kButtonPressed, kButtonUp);
//   h.Press(100, 50, [&] { return dialog.Update(); });  // press and release: the click's result
//   h.Game().ItemRows({{{"itemtype", 1}, {"itemtypeid", 2}, {"name", "Sword"}}});
//
// Header only: the game library is linked by the suites that use it, not by the support library.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "net/requests/request_record.h"
#include "platform/core/clock.h"
#include "platform/ime/ime.h"
#include "platform/input/key_press_latch.h"
#include "platform/input/scripted_input.h"
#include "state/game_data.h"
#include "state/state_hooks.h"
#include "tables/text/msg_params.h"
#include "tests/support/fake_clock.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/ui_sound.h"
#include "tools/writers/ini_writer.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/input_focus.h"

namespace velmor::test {

// A system chat line and the parameters its text was filled with.
struct CapturedChatLine {
    int32_t id = 0;
    int32_t colour = 0;
    int32_t type = 0;
    int32_t number = 0;  // <v>
    std::string item;    // <i>

    friend bool operator==(const CapturedChatLine&, const CapturedChatLine&) = default;
};

class WindowHarness {
public:
    // `sounds`: the interface sound ids to preload, whose plays SoundPlays counts.
    explicit WindowHarness(std::initializer_list<uint32_t> sounds = {kSoundIdButton,
                                                                     kSoundIdWindow}) {
        plat::SetInputSystem(&input);
        plat::ClearKeyPresses();
        plat::SetIme(&ime);
        plat::SetClock(&clock);
        g_Input.m_pKeyboard = &keyboard;
        g_Input.m_nLButton = g_Input.m_nPrevLButton = 0;
        g_bTextInputActive = 0;
        g_bChatInputActive = 0;
        Requests().clear();
        SetRequestTransport(&Record);
        GetStateHooks().systemChatLine = [this](int32_t id, int32_t colour, int32_t type) {
            chat.push_back({id, colour, type, g_MsgParams.ParamV, g_MsgParams.ParamI});
        };
        g_GameData.RestoreDefaults();
        ResetMsgParams();
        m_sound.Install(sounds);
    }
    ~WindowHarness() {
        m_sound.Remove();
        g_GameData.RestoreDefaults();
        GetStateHooks().systemChatLine = nullptr;
        SetRequestTransport(nullptr);
        Requests().clear();
        g_bTextInputActive = 0;
        g_bChatInputActive = 0;
        g_Input.m_pKeyboard = nullptr;
        g_Input.m_nLButton = g_Input.m_nPrevLButton = 0;
        plat::SetClock(nullptr);
        plat::SetIme(nullptr);
        plat::ClearKeyPresses();
        plat::SetInputSystem(nullptr);
    }
    WindowHarness(const WindowHarness&) = delete;
    WindowHarness& operator=(const WindowHarness&) = delete;

    // One frame of input: the mouse at (x, y), the left button's state and its state the frame
    // before, the keys down now and the keys that were down the frame before. A key that is down
    // now but was not also counts as pressed for the asynchronous key query.
    void Frame(int32_t x, int32_t y, int32_t left, int32_t previousLeft,
               std::initializer_list<uint8_t> keysNow = {},
               std::initializer_list<uint8_t> keysBefore = {}) {
        // Set again each frame: a fixture's input reset may have dropped it.
        g_Input.m_pKeyboard = &keyboard;
        g_Cursor.m_nX = x;
        g_Cursor.m_nY = y;
        g_Input.m_nLButton = left;
        g_Input.m_nPrevLButton = previousLeft;
        keyboard.Clear();
        for (const uint8_t key : keysBefore) {
            keyboard.m_State[static_cast<size_t>(keyboard.m_nPrevious)][key] = plat::kKeyDownBit;
        }
        for (int code = 0; code < plat::kKeyCount; ++code) {
            const auto key = static_cast<uint8_t>(code);
            const bool down = std::find(keysNow.begin(), keysNow.end(), key) != keysNow.end();
            if (down) {
                keyboard.m_State[static_cast<size_t>(keyboard.m_nCurrent)][key] =
                    plat::kKeyDownBit;
            }
            input.SetKey(key, down);
        }
    }
    // A frame with the mouse at rest and no key down.
    void Idle(int32_t x = -100, int32_t y = -100) { Frame(x, y, kButtonUp, kButtonUp); }

    // A click at (x, y): a press frame and a release frame, each followed by `update`. Returns
    // the press frame's and the release frame's results.
    std::pair<int32_t, int32_t> Press(int32_t x, int32_t y,
                                      const std::function<int32_t()>& update) {
        Frame(x, y, kButtonPressed, kButtonUp);
        const int32_t pressed = update();
        Frame(x, y, kButtonReleased, kButtonPressed);
        const int32_t released = update();
        return {pressed, released};
    }
    // The result of the frame a click at (x, y) completes.
    int32_t Click(int32_t x, int32_t y, const std::function<int32_t()>& update) {
        return Press(x, y, update).second;
    }

    // The game state's rows and items.
    GameStateBuilder Game() { return GameStateBuilder(g_GameData); }
    // CONFIG.INI in the folder (the working folder of the test, as a rule); returns its path.
    std::string WriteConfig(const IniWriter& ini, const std::string& folder = ".") {
        return ini.WriteTo(folder, "CONFIG.INI");
    }

    // The records sent since the last call; clears them.
    std::vector<std::vector<uint8_t>> TakeRequests() {
        std::vector<std::vector<uint8_t>> out;
        out.swap(Requests());
        return out;
    }
    // The ids of the chat lines added since the last call; clears them.
    std::vector<int32_t> TakeChatIds() {
        std::vector<int32_t> ids;
        for (const CapturedChatLine& line : chat) {
            ids.push_back(line.id);
        }
        chat.clear();
        return ids;
    }
    // The interface sounds played since the last call.
    int SoundPlays() { return m_sound.Plays(); }

    plat::ScriptedInput input;
    plat::ScriptedIme ime;
    plat::FakeClock clock;
    SKeyboardDevice keyboard;
    std::vector<CapturedChatLine> chat;

private:
    static std::vector<std::vector<uint8_t>>& Requests() {
        static std::vector<std::vector<uint8_t>> records;
        return records;
    }
    static int Record(const uint8_t* record, size_t length) {
        Requests().emplace_back(record, record + length);
        return static_cast<int>(length);
    }

    ui_test::UiSound m_sound;
};

}  // namespace velmor::test
