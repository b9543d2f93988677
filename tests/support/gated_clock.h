#pragma once
// A clock for code that sleeps on worker threads: each Sleep waits until the test lets it go,
// so a test knows exactly how many rounds a worker has run. Open lets every sleep pass at once
// (after a millisecond of real time, so that a worker never spins). Safe from any thread. The
// millisecond reading is 0 until a test sets or advances it, and with AdvanceOnSleep each
// sleep moves it on by its length as the sleep ends; the other readings are fixed.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "tests/support/epoch_calendar_clock.h"

namespace velmor::test {

class GatedClock final : public EpochCalendarClock {
public:
    // Lets `count` more sleeps end.
    void Release(int count = 1);
    // Every sleep, now and later, ends; Close gates them again.
    void Open();
    void Close();
    // Waits until Sleep was entered `count` times in all.
    void WaitForSleeps(int count);
    int SleepCount() const;
    // The length asked of each sleep so far, in order.
    std::vector<uint32_t> SleepLengths() const;

    void SetMilliseconds(uint32_t value) { m_ms.store(value); }
    void Advance(uint32_t ms) { m_ms.fetch_add(ms); }
    void AdvanceOnSleep(bool on) { m_advanceOnSleep.store(on); }

    uint32_t Milliseconds() override { return m_ms.load(); }
    int64_t CounterTicks() override { return 0; }
    int64_t CounterFrequency() override { return 1000; }
    void Sleep(uint32_t milliseconds) override;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_tickets = 0;
    int m_sleeps = 0;
    bool m_open = false;
    std::vector<uint32_t> m_lengths;
    std::atomic<uint32_t> m_ms{0};
    std::atomic<bool> m_advanceOnSleep{false};
};

}  // namespace velmor::test
