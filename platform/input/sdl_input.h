#pragma once
// The real keyboard and mouse of the main window. Keys and buttons come from SDL's key and button
// events through a StateLatch (state_latch.h), so that a key tapped or a button clicked between
// two reads still shows in the next snapshot; the mouse's movement is SDL's relative state.
// Acquiring a device drops the events it saw while it was not acquired and starts again from
// SDL's state of the moment, as it drops the movement.

#include <cstdint>
#include <functional>

#include "platform/input/input_device.h"

namespace plat {

class SdlInputSystem final : public IInputSystem {
public:
    // Whether the window with this SDL window id is in the foreground.
    using FocusQuery = std::function<bool(uint32_t windowId)>;

    // The program's: a window is in the foreground while it has SDL's keyboard focus.
    static SdlInputSystem& Instance();
    SdlInputSystem();
    // Devices whose foreground is what `hasFocus` says (a headless display never gives a window
    // the focus, so tests tell it).
    explicit SdlInputSystem(FocusQuery hasFocus);

    std::unique_ptr<IKeyboardDevice> CreateKeyboard() override;
    std::unique_ptr<IMouseDevice> CreateMouse() override;
    bool IsKeyDownNow(uint8_t code) override;

private:
    FocusQuery m_hasFocus;
};

}  // namespace plat
