#pragma once
// What the requests need from outside the network layer: the handler object's checks (through
// the program's connection) and the game state's action stamp.

#include <cstdint>

class IBrenlowNet;

// The handler object of the program's connection, or null before start-up installs it.
IBrenlowNet* RequestHandler();

// Stores the tick of an action request in the game state and clears its action-ready flag.
using ActionStampHook = void (*)(uint32_t tick);
// Null removes it (then nothing is stamped).
void SetActionStampHook(ActionStampHook hook);
// Calls the hook with the clock's current tick.
void StampActionRequest();
