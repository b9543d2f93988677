#pragma once
// What the requests need from outside the network layer: the handler object's checks (through
// the program's connection) and the game state's action stamp (NetHooks::actionStamp,
// net/net_hooks.h).

#include <cstdint>

class IBrenlowNet;

// The handler object of the program's connection, or null before start-up installs it.
IBrenlowNet* RequestHandler();

// Calls the action stamp with the clock's current tick.
void StampActionRequest();
