#pragma once
// Keys gone down since their last query, as the host's asynchronous key state keeps them: a
// key-down event (of the real keyboard, or of a test's ScriptedInput) marks its key, and asking
// about a key reads its mark and clears it. A tap between two frames counts; holding a key down
// counts once. Main thread queries; the marks may be set from any thread.

#include <cstdint>

namespace plat {

void NoteKeyPress(uint8_t code);
// Whether the key (DirectInput code) went down since the last time this was asked about it.
bool KeyPressedSinceLastQuery(uint8_t code);
// Every mark cleared (tests).
void ClearKeyPresses();

}  // namespace plat
