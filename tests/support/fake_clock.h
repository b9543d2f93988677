#pragma once
// The clock tests install in place of the system clock (plat::SetClock). It lives in the
// platform's namespace beside the clock interface it stands in for.

#include <cstdint>

#include "platform/core/clock.h"

namespace plat {

// A clock that moves only when told to. Sleep advances it, so code that waits never hangs in a
// test. Local time is UTC shifted by a fixed offset, so results do not depend on the machine.
class FakeClock final : public IClock {
public:
    static constexpr int64_t kFrequency = 1'000'000;  // counter ticks per second

    FakeClock() = default;

    // Moves every reading forward together.
    void Advance(uint64_t milliseconds);
    // Sets the wrapping millisecond reading (the others keep their value).
    void SetMilliseconds(uint32_t value) { m_milliseconds = value; }
    // Sets the wall time (milliseconds since 1970, UTC) and the local offset from UTC.
    void SetUnixTimeMs(int64_t value) { m_unixTimeMs = value; }
    void SetUtcOffsetSeconds(int32_t seconds) { m_utcOffsetSeconds = seconds; }
    uint64_t TotalSleptMs() const { return m_sleptMs; }

    uint32_t Milliseconds() override { return m_milliseconds; }
    int64_t CounterTicks() override { return m_counterTicks; }
    int64_t CounterFrequency() override { return kFrequency; }
    void Sleep(uint32_t milliseconds) override;
    int64_t UnixTime() override;
    CalendarTime LocalNow() override;
    bool ToLocal(int64_t unixTime, CalendarTime& out) override;
    bool FromLocal(const CalendarTime& local, int64_t& unixTime) override;

private:
    uint32_t m_milliseconds = 0;
    int64_t m_counterTicks = 0;
    int64_t m_unixTimeMs = 0;
    int32_t m_utcOffsetSeconds = 0;
    uint64_t m_sleptMs = 0;
};

}  // namespace plat
