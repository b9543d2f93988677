// The loopback addresses the tests' fixed-port servers take: a process's first candidates are its
// own whatever width the system's process ids have, none falls on 127.0.0.x or ends in .0 or
// .255, and a candidate whose port is taken is passed over.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tests/support/loopback_address.h"

namespace {

using velmor::test::AddressBytes;
using velmor::test::FreeLoopbackAddress;
using velmor::test::LoopbackCandidate;
using velmor::test::ProcessIdBits;

// An address of 127.0.0.0/8 outside 127.0.0.x that ends neither in .0 nor in .255.
void ExpectUsable(const std::string& address) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    ASSERT_EQ(std::sscanf(address.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail), 4) << address;
    EXPECT_EQ(a, 127u) << address;
    EXPECT_TRUE(b <= 255 && c <= 255 && d <= 255) << address;
    EXPECT_FALSE(b == 0 && c == 0) << address;
    EXPECT_TRUE(d != 0 && d != 255) << address;
}

// A listener on a port of an address, closed with the object.
class Listener {
public:
    Listener(const std::string& address, uint16_t port) {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        inet_pton(AF_INET, address.c_str(), &at.sin_addr);
        m_listening = bind(m_fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 &&
                      listen(m_fd, 1) == 0;
    }
    ~Listener() { close(m_fd); }
    bool Listening() const { return m_listening; }

private:
    int m_fd = -1;
    bool m_listening = false;
};

// Process ids of 15 bits (pid_max 32768) and of 22 (4194304): the first candidates of processes
// alive at once never meet, and a process keeps most of them.
TEST(LoopbackAddress, TheFirstCandidatesOfDifferentProcessesNeverMeet) {
    for (const unsigned bits : {15u, 22u}) {
        SCOPED_TRACE(bits);
        const uint32_t own = std::min(512u, 1u << (24 - bits));
        const uint32_t top = (1u << bits) - 1;
        std::vector<uint32_t> pids = {1, 2, 255, 256, top - 1, top};
        for (uint32_t pid = 4000; pid < 4300; ++pid) {
            pids.push_back(pid);
        }
        std::set<std::string> seen;
        for (const uint32_t pid : pids) {
            uint32_t usable = 0;
            for (uint32_t counter = 0; counter < own; ++counter) {
                const std::string address = LoopbackCandidate(pid, bits, counter);
                if (address.empty()) {
                    continue;
                }
                ++usable;
                ExpectUsable(address);
                EXPECT_TRUE(seen.insert(address).second) << address << " twice, pid " << pid;
            }
            // Only the smallest process ids fall on 127.0.0.x; few of a process's own end in .0
            // or .255.
            if (pid > 255) {
                EXPECT_GE(usable, own * 9 / 10) << pid;
            }
        }
    }
}

TEST(LoopbackAddress, PastItsOwnAProcessTakesSpreadCandidatesOfTheSameKind) {
    for (const unsigned bits : {15u, 22u}) {
        SCOPED_TRACE(bits);
        const uint32_t from = 1u << (24 - bits);
        std::set<std::string> seen;
        for (uint32_t counter = from; counter < from + 200; ++counter) {
            const std::string address = LoopbackCandidate(4242, bits, counter);
            if (!address.empty()) {
                ExpectUsable(address);
                seen.insert(address);
            }
        }
        EXPECT_GE(seen.size(), 190u);
    }
}

// A port taken on a candidate passes it over when the caller needs that port, not otherwise.
TEST(LoopbackAddress, ACandidateWhosePortIsTakenIsPassedOver) {
    const uint32_t pid = static_cast<uint32_t>(getpid());
    const unsigned bits = ProcessIdBits();
    uint32_t first = 0;
    while (LoopbackCandidate(pid, bits, first).empty()) {
        ++first;
    }
    const std::string busy = LoopbackCandidate(pid, bits, first);
    SCOPED_TRACE("the busy candidate " + busy);
    Listener listener(busy, 30810);
    ASSERT_TRUE(listener.Listening());

    uint32_t counter = first;
    EXPECT_EQ(FreeLoopbackAddress({30800}, pid, bits, counter), busy);
    EXPECT_EQ(counter, first + 1);

    counter = first;
    const std::string taken = FreeLoopbackAddress({30800, 30810}, pid, bits, counter);
    uint32_t next = first + 1;
    while (LoopbackCandidate(pid, bits, next).empty()) {
        ++next;
    }
    EXPECT_EQ(taken, LoopbackCandidate(pid, bits, next));
    EXPECT_EQ(counter, next + 1);
    Listener server(taken, 30810);
    EXPECT_TRUE(server.Listening()) << taken;
}

// The process's own calls: another address each time, on which its ports can be listened on.
TEST(LoopbackAddress, EachCallOfTheProcessGivesAnotherAddressWithItsPortsFree) {
    const std::string a = FreeLoopbackAddress({30800, 30810});
    const std::string b = FreeLoopbackAddress({30800, 30810});
    ExpectUsable(a);
    ExpectUsable(b);
    EXPECT_NE(a, b);
    const Listener login(a, 30800), game(a, 30810);
    EXPECT_TRUE(login.Listening() && game.Listening()) << a;
}

TEST(LoopbackAddress, TheBytesOfAnAddressAsAServerListCarriesThem) {
    EXPECT_EQ(AddressBytes("127.3.4.5"), (std::array<uint8_t, 4>{127, 3, 4, 5}));
    EXPECT_EQ(AddressBytes("127.0.0.1"), (std::array<uint8_t, 4>{127, 0, 0, 1}));
    EXPECT_EQ(AddressBytes("localhost"), (std::array<uint8_t, 4>{}));
}

}  // namespace
