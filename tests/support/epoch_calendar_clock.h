#pragma once
// A base for test clocks that drive intervals only: their calendar stands still at 1970-01-01
// 00:00:00 (UnixTime 0, a zeroed local time), and every conversion succeeds with those values.

#include <cstdint>

#include "platform/core/clock.h"

namespace velmor::test {

class EpochCalendarClock : public plat::IClock {
public:
    int64_t UnixTime() override { return 0; }
    plat::CalendarTime LocalNow() override { return {}; }
    bool ToLocal(int64_t, plat::CalendarTime& out) override {
        out = {};
        return true;
    }
    bool FromLocal(const plat::CalendarTime&, int64_t& unixTime) override {
        unixTime = 0;
        return true;
    }
};

}  // namespace velmor::test
