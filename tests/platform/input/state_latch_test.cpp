// The latch's restart from the host's state, which the devices' tests cannot reach: SDL's own
// key and button state does not follow the events a test pushes. The rule for the events
// themselves is driven through the real devices in tests/app/input/quick_click_test.cpp.
#include "platform/input/state_latch.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace plat {
namespace {

// The states of a two-entry latch over `reads` reads: "D" or "U" per entry, a space between
// reads.
std::string LatchReads(StateLatch& latch, int reads) {
    std::string out;
    for (int i = 0; i < reads; ++i) {
        std::array<uint8_t, 2> states{};
        latch.Read(states);
        if (!out.empty()) {
            out += ' ';
        }
        for (const uint8_t s : states) {
            out += s != 0 ? 'D' : 'U';
        }
    }
    return out;
}

TEST(StateLatchTest, RestartStartsFromTheHostStateAndDropsTheChangesWaiting) {
    StateLatch latch(2);
    // A click on 0 and a press of 1 are waiting; the host then says 0 is up and 1 is held.
    latch.Note(0, true);
    latch.Note(0, false);
    latch.Note(1, true);
    latch.Restart(std::array<uint8_t, 2>{0, 1});
    EXPECT_EQ(LatchReads(latch, 2), "UD UD") << "no click replayed";
    // Events follow from there; a key's repeat of the state it has changes nothing.
    latch.Note(1, true);
    latch.Note(1, false);
    EXPECT_EQ(LatchReads(latch, 2), "UU UU");

    // Down when the device was let go, up when it is taken again: the next read releases it.
    latch.Note(0, true);
    EXPECT_EQ(LatchReads(latch, 1), "DU");
    latch.Restart(std::array<uint8_t, 2>{0, 0});
    EXPECT_EQ(LatchReads(latch, 2), "UU UU");

    // A restart right after a release lets a held press show at once.
    latch.Restart(std::array<uint8_t, 2>{1, 0});
    EXPECT_EQ(LatchReads(latch, 1), "DU");
    latch.Note(0, false);
    EXPECT_EQ(LatchReads(latch, 1), "UU");
    latch.Restart(std::array<uint8_t, 2>{1, 0});
    EXPECT_EQ(LatchReads(latch, 1), "DU");

    // A host state shorter than the latch reads as up; indexes outside the latch are dropped.
    latch.Restart(std::array<uint8_t, 1>{1});
    latch.Note(2, true);
    EXPECT_EQ(LatchReads(latch, 1), "DU");
}

}  // namespace
}  // namespace plat
