#include "app/input/direct_input.h"

#include <utility>

namespace {

bool KeyByte(const SKeyboardDevice* keyboard, int key, uint8_t& now, uint8_t& before) {
    if (keyboard == nullptr || key < 0 || key >= plat::kKeyCount) {
        return false;
    }
    now = keyboard->Current()[static_cast<size_t>(key)];
    before = keyboard->Previous()[static_cast<size_t>(key)];
    return true;
}

// Nothing new could be read: the last snapshot stays the current one, so that a failed read
// reports no key or button as pressed or released.
void KeepLastSnapshot(plat::KeyboardSnapshot& current, const plat::KeyboardSnapshot& last) {
    current = last;
}
void KeepLastSnapshot(plat::MouseSnapshot& current, const plat::MouseSnapshot& last) {
    current = last;
    current.x = current.y = current.wheel = 0;  // and no movement
}

template <class Record>
bool PollDevice(Record* record) {
    if (record == nullptr || !record->m_pDevice) {
        return false;
    }
    std::swap(record->m_nCurrent, record->m_nPrevious);
    auto& current = record->m_State[record->m_nCurrent];
    auto& device = *record->m_pDevice;
    device.Poll();
    if (device.Read(current) == plat::InputResult::kOk) {
        return true;
    }
    // Devices answer "lost" only once per lost focus; the bound guards against one that does not.
    for (int i = 0; i < 8 && device.Acquire() == plat::InputResult::kInputLost; ++i) {
    }
    device.Poll();
    if (device.Read(current) == plat::InputResult::kOk) {
        return true;
    }
    KeepLastSnapshot(current, record->m_State[record->m_nPrevious]);
    return false;
}

// Opens a device the way both kinds are opened: made on the main window, then acquired (an
// acquisition that fails now is retried by the first poll).
template <class Record, class Make>
std::unique_ptr<Record> OpenDevice(Make make) {
    auto record = std::make_unique<Record>();
    record->m_pDevice = make();
    if (record->m_pDevice) {
        record->m_pDevice->Acquire();
    }
    return record;
}

}  // namespace

void SKeyboardDevice::Clear() {
    for (auto& state : m_State) {
        state.fill(0);
    }
    m_nCurrent = 0;
    m_nPrevious = 1;
}

bool IsKeyDown(const SKeyboardDevice* keyboard, int key) {
    uint8_t now = 0, before = 0;
    return KeyByte(keyboard, key, now, before) && (now & plat::kKeyDownBit) != 0;
}

bool IsKeyPressed(const SKeyboardDevice* keyboard, int key) {
    uint8_t now = 0, before = 0;
    return KeyByte(keyboard, key, now, before) && (now & plat::kKeyDownBit) != 0 && now != before;
}

bool IsKeyReleased(const SKeyboardDevice* keyboard, int key) {
    uint8_t now = 0, before = 0;
    return KeyByte(keyboard, key, now, before) && now != before && (now & plat::kKeyDownBit) == 0;
}

SDirectInput::~SDirectInput() {
    Release();
}

bool SDirectInput::CreateKeyboard() {
    plat::IInputSystem* input = m_pDirectInput;
    m_pKeyboardRecord = OpenDevice<SKeyboardDevice>(
        [input] { return input != nullptr ? input->CreateKeyboard() : nullptr; });
    return m_pKeyboardRecord->m_pDevice != nullptr;
}

bool SDirectInput::CreateMouse() {
    plat::IInputSystem* input = m_pDirectInput;
    m_pMouseRecord = OpenDevice<SMouseDevice>(
        [input] { return input != nullptr ? input->CreateMouse() : nullptr; });
    return m_pMouseRecord->m_pDevice != nullptr;
}

bool SDirectInput::PollKeyboard(SKeyboardDevice* keyboard) {
    return PollDevice(keyboard);
}

bool SDirectInput::PollMouse(SMouseDevice* mouse) {
    return PollDevice(mouse);
}

void SDirectInput::Release() {
    if (m_pKeyboardRecord && m_pKeyboardRecord->m_pDevice) {
        m_pKeyboardRecord->m_pDevice->Unacquire();
    }
    if (m_pMouseRecord && m_pMouseRecord->m_pDevice) {
        m_pMouseRecord->m_pDevice->Unacquire();
    }
    m_pKeyboardRecord.reset();
    m_pMouseRecord.reset();
    m_pDirectInput = nullptr;
}
