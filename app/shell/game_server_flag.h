#pragma once
// 1 once a game server has accepted the client: set by the server list's connect and by the
// in-game server change.

#include <cstdint>

extern int32_t g_bGameServer;
