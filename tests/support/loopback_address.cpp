/*
 * Turns a process id and a call counter into 127.a.b.c candidates and probes each by binding the
 * wanted ports, until one has them all free. The short overload keeps one counter for the whole
 * process behind a mutex and raises a test failure when the search runs dry. The longer one takes
 * process id, bit width and counter from its caller, so it keeps no state itself.
 */
#include "tests/support/loopback_address.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <mutex>

namespace velmor::test {

namespace {

// Linux allows process ids below 2^22 at most.
constexpr unsigned kMostPidBits = 22;
constexpr unsigned kAddressBits = 24;
constexpr int kCandidatesTried = 256;

// A spread of the process id and the counter over 64 bits, for the candidates past the
// process's own.
uint64_t Spread(uint32_t pid, uint32_t counter) {
    // The two inputs fill separate halves, so different pairs start from different values; the
    // shifts and multiplications then carry the process id down into the low 24 bits, the only
    // ones the caller keeps.
    uint64_t x = static_cast<uint64_t>(pid) << 32 | counter;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

// Whether a server could listen on the port: bound with the option the servers set, so that
// a connection of an earlier run waiting out its close does not count, but a listener does.
bool PortFree(const std::string& address, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    // An address that does not parse short-circuits to false before bind is tried.
    const bool free = inet_pton(AF_INET, address.c_str(), &at.sin_addr) == 1 &&
                      bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
    close(fd);
    return free;
}

}  // namespace

std::string LoopbackCandidate(uint32_t pid, unsigned pidBits, uint32_t counter) {
    // The clamp leaves the counter between 2 and 23 bits, so the shifts below stay in range.
    pidBits = std::clamp(pidBits, 1u, kMostPidBits);
    const unsigned counterBits = kAddressBits - pidBits;
    uint32_t index = 0;
    if (counter < (1u << counterBits)) {
        // Process 1000 with 22 bits and counter 1 gives 1000 << 2 | 1 = 4001, which is
        // 127.0.15.161.
        index = (pid & ((1u << pidBits) - 1)) << counterBits | counter;
    } else {
        index = static_cast<uint32_t>(Spread(pid, counter)) & ((1u << kAddressBits) - 1);
    }
    const uint32_t a = index >> 16, b = index >> 8 & 0xFF, c = index & 0xFF;
    if ((a == 0 && b == 0) || c == 0 || c == 0xFF) {
        return {};
    }
    return "127." + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c);
}

unsigned ProcessIdBits() {
    std::ifstream in("/proc/sys/kernel/pid_max");
    uint64_t pidMax = 0;
    if (!(in >> pidMax) || pidMax < 2) {
        return kMostPidBits;
    }
    // pid_max is one above the largest id, hence the minus one: 32768 gives 15 bits.
    return std::min(kMostPidBits, static_cast<unsigned>(std::bit_width(pidMax - 1)));
}

std::string FreeLoopbackAddress(const std::vector<uint16_t>& ports, uint32_t pid, unsigned pidBits,
                                uint32_t& counter) {
    for (int tried = 0; tried < kCandidatesTried; ++tried) {
        // The counter moves on for skipped and busy candidates too, so the next call never retries
        // them.
        const std::string candidate = LoopbackCandidate(pid, pidBits, counter++);
        if (!candidate.empty() && std::all_of(ports.begin(), ports.end(), [&](uint16_t port) {
                return PortFree(candidate, port);
            })) {
            return candidate;
        }
    }
    return {};
}

std::string FreeServerAddress() {
    return FreeLoopbackAddress({kLoginServerPort, kGameServerPort});
}

std::string FreeLoopbackAddress(std::initializer_list<uint16_t> ports) {
    static std::mutex mutex;
    static uint32_t counter = 0;
    static const unsigned pidBits = ProcessIdBits();
    const uint32_t pid = static_cast<uint32_t>(getpid());
    std::string address;
    {
        // Held through the whole search, so two threads cannot draw the same counter value.
        std::lock_guard lock(mutex);
        address = FreeLoopbackAddress(ports, pid, pidBits, counter);
    }
    if (address.empty()) {
        std::string wanted;
        for (const uint16_t port : ports) {
            wanted += " " + std::to_string(port);
        }
        ADD_FAILURE() << "no loopback address of process " << pid << " with the ports" << wanted
                      << " free among " << kCandidatesTried << " candidates";
    }
    return address;
}

std::array<uint8_t, 4> AddressBytes(const std::string& address) {
    in_addr at{};
    std::array<uint8_t, 4> bytes{};
    if (inet_pton(AF_INET, address.c_str(), &at) == 1) {
        // in_addr is already in network order, so a plain copy yields the bytes as written, 127
        // first.
        std::memcpy(bytes.data(), &at, bytes.size());
    }
    return bytes;
}

}  // namespace velmor::test
