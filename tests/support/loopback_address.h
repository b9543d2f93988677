#pragma once
// A loopback address of the test process's own, for servers that listen on fixed ports: the
// client's login port is kLoginServerPort (net/login_port.h) whatever it connects to, and the
// practice server's game port is kGameServerPort. CTest runs a suite's tests side by side and two
// checkouts may run their suites at once, so every process takes addresses of its own in
// 127.0.0.0/8, derived from its process id:
//
//   const std::string at = FreeLoopbackAddress({kLoginServerPort, kGameServerPort});
//   SCOPED_TRACE("the servers at " + at);
//
// The address is 127 followed by 24 bits: the process id (as wide as the system's largest
// process id needs) above a counter of the process's calls. The counter's first values give
// every live process addresses that no other live process gets; past them the candidates are
// spread over the whole network by a hash. Either way a candidate is taken only when every port
// the caller needs can be bound on it. 127.0.0.x is left to hand-run demos and the tests that
// listen on system-chosen ports, and addresses ending in .0 or .255 are passed over.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "net/login_port.h"

namespace velmor::test {

// The candidate `counter` of the process `pid`, on a system whose process ids take `pidBits`
// bits (22 at most); empty for the addresses passed over.
std::string LoopbackCandidate(uint32_t pid, unsigned pidBits, uint32_t counter);

// The bits the system's process ids take: from the kernel's pid_max, else the most Linux allows.
unsigned ProcessIdBits();

// From candidate `counter` on, the first on which every port of `ports` is free (bound with the
// servers' own option and let go again); `counter` ends past it. Empty when none of the next
// 256 candidates is.
std::string FreeLoopbackAddress(const std::vector<uint16_t>& ports, uint32_t pid, unsigned pidBits,
                                uint32_t& counter);

// The same for this process, its counter going on from call to call (each call another
// address); a test failure and an empty address when none is free.
std::string FreeLoopbackAddress(std::initializer_list<uint16_t> ports);

// The practice server's game port; the client's login port is kLoginServerPort
// (net/login_port.h).
inline constexpr uint16_t kGameServerPort = 30810;

// An address of this process's own with both of them free: a login and game server's.
std::string FreeServerAddress();

// The four bytes of a dotted IPv4 address, as a server list carries them; zeros when it is not
// one.
std::array<uint8_t, 4> AddressBytes(const std::string& address);

}  // namespace velmor::test
