#pragma once
// The pilot's hands: a keyboard, a mouse and a pointer laid over the real ones. Until the pilot
// hands over, they read also while the window lacks the focus (an offscreen window never has it),
// with the pilot's keys and buttons laid over what the real devices give; the real devices are
// acquired whenever they can be, so that the player's own input counts too. Once handed over,
// they answer exactly as the real devices do (a failed read makes the program acquire again,
// as it does when the focus comes back).

#include <array>
#include <cstdint>
#include <memory>

#include "platform/input/input_device.h"
#include "platform/window/system_pointer.h"

namespace velmor::demopilot {

// What the pilot presses in the current frame, and whether it has handed over.
struct PilotHands {
    std::array<bool, plat::kKeyCount> keys{};
    bool leftDown = false;
    bool rightDown = false;
    bool handedOver = false;
};

// The system pointer as the program's own, except while the pilot aims: then it stands on the
// pilot's point of the game's screen. The program's own is looked up at each use: the pilot is
// installed before video starts, when it is still the headless stand-in, which never follows the
// player's mouse.
class PilotPointer final : public plat::ISystemPointer {
public:
    plat::PointerPosition GetPosition() override;
    void SetPosition(plat::PointerPosition screen) override { Real().SetPosition(screen); }
    plat::PointerPosition ClientToScreen(plat::PointerPosition client) override {
        return Real().ClientToScreen(client);
    }
    plat::PointerPosition ScreenToClient(plat::PointerPosition screen) override {
        return Real().ScreenToClient(screen);
    }
    int32_t Show(bool show) override { return Real().Show(show); }
    bool IsVisible() override { return Real().IsVisible(); }

    bool aimed = false;
    plat::PointerPosition at;  // on the game's screen

private:
    static plat::ISystemPointer& Real() { return plat::DefaultSystemPointer(); }
};

// The input system whose devices are the pilot's over the real ones.
class PilotInput final : public plat::IInputSystem {
public:
    explicit PilotInput(plat::IInputSystem& real) : m_real(real) {}

    std::unique_ptr<plat::IKeyboardDevice> CreateKeyboard() override;
    std::unique_ptr<plat::IMouseDevice> CreateMouse() override;
    bool IsKeyDownNow(uint8_t code) override;

    PilotHands hands;

private:
    plat::IInputSystem& m_real;
};

}  // namespace velmor::demopilot
