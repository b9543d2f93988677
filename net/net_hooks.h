#pragma once
// What the network library asks of the layers above it, in one struct the game fills at start-up
// (InstallProgramHooks in shell/); an empty member is the stated default.
//   actionStamp - stores the tick of an action request in the game state and clears its
//                 action-ready flag (without it nothing is stamped).
// The handler object (IBrenlowNet, installed on the connection by start-up's createHandler) is
// the receiving side's own interface, not a hook.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct NetHooks {
    std::function<void(uint32_t tick)> actionStamp;
};

NetHooks& GetNetHooks();
// Every hook empty (tests).
void ResetNetHooks();
// The names of the hooks nobody installed.
std::vector<std::string> UninstalledNetHooks();
