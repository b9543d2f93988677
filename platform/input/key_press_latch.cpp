/*
 * Keeps one atomic mark per key code, set by a press and taken by a query.
 */
#include "platform/input/key_press_latch.h"

#include <array>
#include <atomic>

#include "platform/input/input_device.h"

namespace plat {

namespace {

std::array<std::atomic<bool>, kKeyCount> g_pressed{};

}  // namespace

void NoteKeyPress(uint8_t code) {
    g_pressed[code].store(true);
}

bool KeyPressedSinceLastQuery(uint8_t code) {
    // Reading and clearing are one atomic step, so a press noted by another thread in between is
    // not lost.
    return g_pressed[code].exchange(false);
}

void ClearKeyPresses() {
    for (std::atomic<bool>& pressed : g_pressed) {
        pressed.store(false);
    }
}

}  // namespace plat
