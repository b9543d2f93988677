/*
 * Holds each sleeping thread on one condition variable until the gate is open or a ticket is left.
 * Sleeps are counted and their lengths kept under the same mutex, so a test can wait for a worker
 * to arrive before letting it go.
 */
#include "tests/support/gated_clock.h"

#include <chrono>
#include <thread>

namespace velmor::test {

void GatedClock::Release(int count) {
    std::lock_guard lock(m_mutex);
    m_tickets += count;
    m_changed.notify_all();
}

void GatedClock::Open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
}

void GatedClock::Close() {
    std::lock_guard lock(m_mutex);
    m_open = false;
}

void GatedClock::WaitForSleeps(int count) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_sleeps >= count; });
}

int GatedClock::SleepCount() const {
    std::lock_guard lock(m_mutex);
    return m_sleeps;
}

std::vector<uint32_t> GatedClock::SleepLengths() const {
    std::lock_guard lock(m_mutex);
    return m_lengths;
}

void GatedClock::Sleep(uint32_t milliseconds) {
    std::unique_lock lock(m_mutex);
    ++m_sleeps;
    m_lengths.push_back(milliseconds);
    // Wakes WaitForSleeps before this thread blocks, so a gated sleep already counts.
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_open || m_tickets > 0; });
    if (m_advanceOnSleep.load()) {
        m_ms.fetch_add(milliseconds);
    }
    if (m_open) {
        // Unlocked first, so the real pause does not hold up other threads. No ticket is spent
        // while open.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    // After Release(2), two gated sleeps end and a third waits.
    --m_tickets;
}

}  // namespace velmor::test
