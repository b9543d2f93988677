#pragma once
// The keyboard and mouse devices of the input object, each with the last two snapshots, and the
// key tests every window and the world call with the keyboard record.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/input/input_device.h"

// A keyboard and its last two 256-byte snapshots, indexed by DirectInput key code. The device is
// null when none could be opened; the snapshots then stay zero.
struct SKeyboardDevice {
    std::unique_ptr<plat::IKeyboardDevice> m_pDevice;
    std::array<plat::KeyboardSnapshot, 2> m_State{};
    int32_t m_nCurrent = 0;
    int32_t m_nPrevious = 1;

    const plat::KeyboardSnapshot& Current() const { return m_State[m_nCurrent]; }
    const plat::KeyboardSnapshot& Previous() const { return m_State[m_nPrevious]; }
    // Both snapshots zero, current 0 and previous 1: no key is down, pressed or released.
    void Clear();
};

// A mouse and its last two snapshots (movement and eight buttons).
struct SMouseDevice {
    std::unique_ptr<plat::IMouseDevice> m_pDevice;
    std::array<plat::MouseSnapshot, 2> m_State{};
    int32_t m_nCurrent = 0;
    int32_t m_nPrevious = 1;

    const plat::MouseSnapshot& Current() const { return m_State[m_nCurrent]; }
    const plat::MouseSnapshot& Previous() const { return m_State[m_nPrevious]; }
};

// Key tests by DirectInput key code. Codes come from the key bindings of the settings file, so
// one outside 0..255 (and a missing record) is simply never down.
bool IsKeyDown(const SKeyboardDevice* keyboard, int key);
// Down now, and its byte differs from the previous snapshot.
bool IsKeyPressed(const SKeyboardDevice* keyboard, int key);
// Its byte differs from the previous snapshot, and it is not down now.
bool IsKeyReleased(const SKeyboardDevice* keyboard, int key);

// Opens and polls the two devices through the program-wide input system.
class SDirectInput {
public:
    SDirectInput() = default;
    virtual ~SDirectInput();
    SDirectInput(const SDirectInput&) = delete;
    SDirectInput& operator=(const SDirectInput&) = delete;

    // Allocate the record and open its device on the main window; false when the device cannot
    // be opened (the record stays, without a device).
    bool CreateKeyboard();
    bool CreateMouse();
    // Makes the older snapshot the current one and reads into it; false when there is no device
    // or the device cannot be read even after acquiring it again.
    bool PollKeyboard(SKeyboardDevice* keyboard);
    bool PollMouse(SMouseDevice* mouse);
    // Unacquires and releases both devices and frees their records.
    void Release();

protected:
    plat::IInputSystem* m_pDirectInput = nullptr;
    std::unique_ptr<SKeyboardDevice> m_pKeyboardRecord;
    std::unique_ptr<SMouseDevice> m_pMouseRecord;
};
