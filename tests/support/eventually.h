#pragma once
// Waits for what another thread does (a mixer playing, a feeder filling a ring): polls `done`
// until it holds, pausing between polls, for at most `limit` of real time. The limit is far
// beyond what the work needs, so only a fault (or a badly overloaded machine, or a sanitizer's
// slowdown several times over) reaches it; a test never waits a fixed time for another thread.
//
//   EXPECT_TRUE(Eventually([&] { return !buffer->IsPlaying(); }));

#include <chrono>
#include <thread>

namespace velmor::test {

inline constexpr std::chrono::milliseconds kEventuallyLimit{30000};

template <typename Done>
bool Eventually(Done done, std::chrono::milliseconds limit = kEventuallyLimit,
                std::chrono::milliseconds pause = std::chrono::milliseconds(1)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return done();
        }
        std::this_thread::sleep_for(pause);
    }
    return true;
}

}  // namespace velmor::test
