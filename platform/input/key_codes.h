#pragma once
// The DirectInput key codes the game's key tests and key bindings use (the keyboard's set-1
// scan codes, extended keys with 0x80 added), by physical key.

#include <cstdint>

namespace plat {

// The key code of a physical key given by its USB HID usage number (SDL's scancode); 0 for a key
// the game has no code for.
uint8_t KeyCodeFromScancode(int scancode);

}  // namespace plat
