/*
 * Builds keyboard and mouse devices that read a ScriptedInput instead of hardware. Both take focus
 * and input values from that shared object at the time of the call and count their calls in it, so
 * it must outlive them. Each device has its own ForegroundAcquisition, and a loss of focus is
 * therefore reported to each separately.
 */
#include "platform/input/scripted_input.h"

namespace plat {

namespace {

class ScriptedKeyboard final : public IKeyboardDevice {
public:
    explicit ScriptedKeyboard(ScriptedInput& script) : m_script(script) {}

    InputResult Acquire() override {
        // Counted before the focus is checked, so refused attempts show too; the mouse adds to the
        // same counter.
        ++m_script.acquireCalls;
        return m_acquisition.Acquire(m_script.focused);
    }
    void Unacquire() override { m_acquisition.Unacquire(); }
    void Poll() override {}
    InputResult Read(KeyboardSnapshot& out) override {
        const InputResult r = m_acquisition.CheckRead(m_script.focused);
        if (r == InputResult::kOk) {
            out = m_script.keys;
            ++m_script.keyboardReads;
        }
        return r;
    }

private:
    ScriptedInput& m_script;
    ForegroundAcquisition m_acquisition;
};

class ScriptedMouse final : public IMouseDevice {
public:
    explicit ScriptedMouse(ScriptedInput& script) : m_script(script) {}

    InputResult Acquire() override {
        ++m_script.acquireCalls;
        return m_acquisition.Acquire(m_script.focused);
    }
    void Unacquire() override { m_acquisition.Unacquire(); }
    void Poll() override {}
    InputResult Read(MouseSnapshot& out) override {
        const InputResult r = m_acquisition.CheckRead(m_script.focused);
        if (r == InputResult::kOk) {
            out.x = m_script.moveX;
            out.y = m_script.moveY;
            out.wheel = m_script.moveWheel;
            out.buttons = m_script.buttons;
            // A read uses up the movement: with moveX at 5, one read gives 5 and the next 0 unless
            // the script sets it again. Buttons are a state and stay as they are, and a failed
            // read leaves the movement pending.
            m_script.moveX = m_script.moveY = m_script.moveWheel = 0;
            ++m_script.mouseReads;
        }
        return r;
    }

private:
    ScriptedInput& m_script;
    ForegroundAcquisition m_acquisition;
};

}  // namespace

std::unique_ptr<IKeyboardDevice> ScriptedInput::CreateKeyboard() {
    // Looked at only on creation; a device already made does not check it again.
    if (!keyboardPresent) {
        return nullptr;
    }
    return std::make_unique<ScriptedKeyboard>(*this);
}

std::unique_ptr<IMouseDevice> ScriptedInput::CreateMouse() {
    if (!mousePresent) {
        return nullptr;
    }
    return std::make_unique<ScriptedMouse>(*this);
}

}  // namespace plat
