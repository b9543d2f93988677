/*
 * Selects the input system in use and carries out the foreground rule for the devices. Two flags
 * drive the rule: whether the device is held, and whether its loss has already been told by
 * Acquire.
 */
#include "platform/input/input_device.h"

#include "platform/input/sdl_input.h"

namespace plat {

namespace {

IInputSystem* g_inputSystem = nullptr;

}  // namespace

IInputSystem& InputSystem() {
    return g_inputSystem != nullptr ? *g_inputSystem : SdlInputSystem::Instance();
}

void SetInputSystem(IInputSystem* system) {
    g_inputSystem = system;
}

InputResult ForegroundAcquisition::Acquire(bool focused) {
    if (focused) {
        m_acquired = true;
        m_lostTold = false;
        return InputResult::kOk;
    }
    m_acquired = false;
    // CheckRead leaves m_lostTold alone, so after a read that lost the focus the next unfocused
    // Acquire still answers kInputLost once.
    if (!m_lostTold) {
        m_lostTold = true;
        return InputResult::kInputLost;
    }
    return InputResult::kNotAcquired;
}

InputResult ForegroundAcquisition::CheckRead(bool focused) {
    if (!m_acquired) {
        return InputResult::kNotAcquired;
    }
    if (!focused) {
        m_acquired = false;
        return InputResult::kInputLost;
    }
    return InputResult::kOk;
}

}  // namespace plat
