#pragma once
// The real keyboard and mouse: SDL's keyboard state and mouse state of the main window.

#include "platform/input/input_device.h"

namespace plat {

class SdlInputSystem final : public IInputSystem {
public:
    static SdlInputSystem& Instance();
    std::unique_ptr<IKeyboardDevice> CreateKeyboard() override;
    std::unique_ptr<IMouseDevice> CreateMouse() override;
    bool IsKeyDownNow(uint8_t code) override;
};

}  // namespace plat
