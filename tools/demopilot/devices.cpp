#include "tools/demopilot/devices.h"

#include <algorithm>
#include <utility>

#include "app/input/input_hooks.h"
#include "app/settings/settings.h"

namespace velmor::demopilot {

namespace {

// Reads the real device as the program's poll would: a failed read acquires it (again while it
// answers "lost", a bounded number of times) and reads once more. True when a snapshot came.
template <typename Device, typename Snapshot>
bool ReadReal(Device& real, Snapshot& out) {
    real.Poll();
    if (real.Read(out) == plat::InputResult::kOk) {
        return true;
    }
    for (int i = 0; i < 8 && real.Acquire() == plat::InputResult::kInputLost; ++i) {
    }
    real.Poll();
    return real.Read(out) == plat::InputResult::kOk;
}

// A device over a real one (which may be missing). Before the hand-over it counts as acquired
// and polled whatever the real one says; after it, it says what the real one says.
template <typename Device>
class PilotDevice : public Device {
public:
    plat::InputResult Acquire() override {
        if (m_hands.handedOver) {
            return m_real ? m_real->Acquire() : plat::InputResult::kNotAcquired;
        }
        if (m_real) {
            m_real->Acquire();
        }
        return plat::InputResult::kOk;
    }
    void Unacquire() override {
        if (m_real) {
            m_real->Unacquire();
        }
    }
    void Poll() override {
        // Before the hand-over the read polls the real device itself (ReadReal).
        if (m_real && m_hands.handedOver) {
            m_real->Poll();
        }
    }

protected:
    PilotDevice(std::unique_ptr<Device> real, const PilotHands& hands)
        : m_real(std::move(real)), m_hands(hands) {}

    std::unique_ptr<Device> m_real;
    const PilotHands& m_hands;
};

class PilotKeyboard final : public PilotDevice<plat::IKeyboardDevice> {
public:
    PilotKeyboard(std::unique_ptr<plat::IKeyboardDevice> real, const PilotHands& hands)
        : PilotDevice(std::move(real), hands) {}

    plat::InputResult Read(plat::KeyboardSnapshot& out) override {
        if (m_hands.handedOver) {
            return m_real ? m_real->Read(out) : plat::InputResult::kNotAcquired;
        }
        plat::KeyboardSnapshot snapshot{};
        if (!m_real || !ReadReal(*m_real, snapshot)) {
            snapshot.fill(0);
        }
        for (size_t i = 0; i < m_hands.keys.size(); ++i) {
            if (m_hands.keys[i]) {
                snapshot[i] = plat::kKeyDownBit;
            }
        }
        out = snapshot;
        return plat::InputResult::kOk;
    }
};

// The program reads the keyboard only after a successful mouse read, so before the hand-over
// the mouse reads also without the focus, giving no movement and no buttons of its own then.
class PilotMouse final : public PilotDevice<plat::IMouseDevice> {
public:
    PilotMouse(std::unique_ptr<plat::IMouseDevice> real, const PilotHands& hands)
        : PilotDevice(std::move(real), hands) {}

    plat::InputResult Read(plat::MouseSnapshot& out) override {
        if (m_hands.handedOver) {
            return m_real ? m_real->Read(out) : plat::InputResult::kNotAcquired;
        }
        plat::MouseSnapshot snapshot;
        if (!m_real || !ReadReal(*m_real, snapshot)) {
            snapshot = plat::MouseSnapshot{};
        }
        if (m_hands.leftDown) {
            snapshot.buttons[0] = plat::kKeyDownBit;
        }
        if (m_hands.rightDown) {
            snapshot.buttons[1] = plat::kKeyDownBit;
        }
        out = snapshot;
        return plat::InputResult::kOk;
    }
};

}  // namespace

plat::PointerPosition PilotPointer::GetPosition() {
    if (!aimed) {
        return Real().GetPosition();
    }
    // The program scales the client area to the game's screen; the point goes back.
    int32_t width = g_Settings.VIDEO.SIZE_X, height = g_Settings.VIDEO.SIZE_Y;
    if (GetInputHooks().clientSize) {
        GetInputHooks().clientSize(width, height);
    }
    const int32_t sizeX = std::max(g_Settings.VIDEO.SIZE_X, 1);
    const int32_t sizeY = std::max(g_Settings.VIDEO.SIZE_Y, 1);
    const plat::PointerPosition client{
        static_cast<int32_t>((int64_t{at.x} * width + sizeX - 1) / sizeX),
        static_cast<int32_t>((int64_t{at.y} * height + sizeY - 1) / sizeY)};
    return g_Settings.VIDEO.FULLSCREEN != 0 ? at : Real().ClientToScreen(client);
}

std::unique_ptr<plat::IKeyboardDevice> PilotInput::CreateKeyboard() {
    return std::make_unique<PilotKeyboard>(m_real.CreateKeyboard(), hands);
}

std::unique_ptr<plat::IMouseDevice> PilotInput::CreateMouse() {
    return std::make_unique<PilotMouse>(m_real.CreateMouse(), hands);
}

bool PilotInput::IsKeyDownNow(uint8_t code) {
    return (!hands.handedOver && hands.keys[code]) || m_real.IsKeyDownNow(code);
}

}  // namespace velmor::demopilot
