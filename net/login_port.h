#pragma once
// The login server's port. The client connects to the login server on this port at whatever
// address it is given; the game servers' addresses come from the login server afterwards.

#include <cstdint>

inline constexpr uint16_t kLoginServerPort = 30800;
