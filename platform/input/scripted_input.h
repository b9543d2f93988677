#pragma once
// An input system whose keyboard and mouse read what a test sets: keys and buttons held,
// movement made, whether the window has the focus and whether each device exists. The devices
// follow the same foreground rule as the real ones. The script must outlive its devices.

#include <array>
#include <cstdint>

#include "platform/input/input_device.h"
#include "platform/input/key_press_latch.h"

namespace plat {

class ScriptedInput final : public IInputSystem {
public:
    bool keyboardPresent = true;
    bool mousePresent = true;
    bool focused = true;

    KeyboardSnapshot keys{};
    std::array<uint8_t, kMouseButtonCount> buttons{};
    // Movement not yet read: a successful mouse read reports it and starts again from zero.
    int32_t moveX = 0, moveY = 0, moveWheel = 0;

    // What the devices were asked.
    int acquireCalls = 0;
    int keyboardReads = 0;  // successful reads only
    int mouseReads = 0;

    // A key that goes down is a key-down event: it marks the key for KeyPressedSinceLastQuery
    // (key_press_latch.h).
    void SetKey(uint8_t code, bool down) {
        if (down && (keys[code] & kKeyDownBit) == 0) {
            NoteKeyPress(code);
        }
        keys[code] = down ? kKeyDownBit : 0;
    }
    void SetButton(int button, bool down) { buttons.at(button) = down ? kKeyDownBit : 0; }
    void Move(int32_t dx, int32_t dy, int32_t wheel = 0) {
        moveX += dx;
        moveY += dy;
        moveWheel += wheel;
    }

    std::unique_ptr<IKeyboardDevice> CreateKeyboard() override;
    std::unique_ptr<IMouseDevice> CreateMouse() override;
    // The host's view is the script's keys, whatever the devices last read.
    bool IsKeyDownNow(uint8_t code) override { return (keys[code] & kKeyDownBit) != 0; }
};

}  // namespace plat
