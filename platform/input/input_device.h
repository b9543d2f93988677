#pragma once
// Keyboard and mouse as the game reads them: a device is taken (acquired) while the main window
// is in the foreground and read as a whole snapshot once per frame. The keyboard gives 256 bytes
// indexed by DirectInput key code (0x80 set while the key is down); the mouse gives its movement
// since the last read and eight button bytes.
//
// Foreground rule, the same for every backend: a read fails while the window lacks focus, and the
// device must then be acquired again. Acquiring without focus answers kInputLost once and
// kNotAcquired after that, so a caller that retries while it hears kInputLost always stops.
//
// The real devices read SDL's keyboard and mouse; tests install a ScriptedInput.

#include <array>
#include <cstdint>
#include <memory>

namespace plat {

inline constexpr int kKeyCount = 256;
inline constexpr uint8_t kKeyDownBit = 0x80;
inline constexpr int kMouseButtonCount = 8;
// Wheel movement of one notch.
inline constexpr int32_t kWheelNotch = 120;

using KeyboardSnapshot = std::array<uint8_t, kKeyCount>;

// Movement since the last successful read (wheel away from the player is positive) and the
// buttons: 0 left, 1 right, 2 middle, 3 and 4 the side buttons; 0x80 while down.
struct MouseSnapshot {
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheel = 0;
    std::array<uint8_t, kMouseButtonCount> buttons{};

    friend bool operator==(const MouseSnapshot&, const MouseSnapshot&) = default;
};

enum class InputResult {
    kOk,
    kInputLost,    // the window lost the foreground since the device was acquired
    kNotAcquired,  // the device is not acquired and cannot be now
};

class IInputDevice {
public:
    virtual ~IInputDevice() = default;
    virtual InputResult Acquire() = 0;
    virtual void Unacquire() = 0;
    // Brings the device's view of the hardware up to date before a read.
    virtual void Poll() = 0;
};

class IKeyboardDevice : public IInputDevice {
public:
    // Fills `out` on success; leaves it untouched on failure.
    virtual InputResult Read(KeyboardSnapshot& out) = 0;
};

class IMouseDevice : public IInputDevice {
public:
    // Fills `out` on success and starts the movement afresh; leaves it untouched on failure.
    virtual InputResult Read(MouseSnapshot& out) = 0;
};

class IInputSystem {
public:
    virtual ~IInputSystem() = default;
    // The device on the main window, not yet acquired; null when there is no such device or no
    // main window.
    virtual std::unique_ptr<IKeyboardDevice> CreateKeyboard() = 0;
    virtual std::unique_ptr<IMouseDevice> CreateMouse() = 0;
    // Whether a key (DirectInput code) is down at this moment, read from the host outside any
    // device snapshot; false where the host cannot tell.
    virtual bool IsKeyDownNow(uint8_t code) {
        (void)code;
        return false;
    }
};

// The program-wide input system; nullptr puts the real one back.
IInputSystem& InputSystem();
void SetInputSystem(IInputSystem* system);

// The foreground rule above, for the backends.
class ForegroundAcquisition {
public:
    InputResult Acquire(bool focused);
    void Unacquire() { m_acquired = false; }
    // Whether a read may go ahead now; a read without focus drops the acquisition.
    InputResult CheckRead(bool focused);

private:
    bool m_acquired = false;
    bool m_lostTold = false;
};

}  // namespace plat
