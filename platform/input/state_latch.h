#pragma once
// The down and up states of a device's keys or buttons as the host's events bring them, handed
// out one read at a time so that a press made and released between two reads still shows. The
// host's own state, read at read time, would miss it: at 16 frames a second a frame outlasts a
// quick click.
//
// The rule, for each key or button:
//   - A read reports at most one change from what the previous read reported, taking the changes
//     in the order the events brought them. A press and release between two reads reads down in
//     the next snapshot and up in the one after; held across reads, it reads down.
//   - A press never comes in the read right after one that reported a release: it waits one
//     read. The snapshot before a press thus always shows the button up, as it does for a press
//     made long after a release, and code that takes a press as fresh only after an up frame
//     sees every click. A double click between two reads reads down, up, up, down, up; a held
//     button released and pressed again between two reads reads up, up, down.
//   - At most four changes (two clicks) wait. A further change cancels the last one waiting, so
//     the latest state stays right and a burst of clicks during a long stall is not replayed
//     for many frames afterwards.
//
// Events may come from any thread; reads come from one.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace plat {

class StateLatch {
public:
    // Keys or buttons 0..count-1, all up.
    explicit StateLatch(size_t count);

    // An event: `index` went down or up. One that repeats the latest state (a key's repeat) and
    // an index outside the latch change nothing.
    void Note(size_t index, bool down);
    // Drops the changes waiting and starts from the host's state `now` (non-zero: down): the next
    // read reports it, later events follow from there.
    void Restart(std::span<const uint8_t> now);
    // One read: each state by the rule above into out[0..count) (1 down, 0 up).
    void Read(std::span<uint8_t> out);

    static constexpr uint8_t kMaxWaiting = 4;

private:
    struct Entry {
        bool reported = false;  // what the last read gave
        uint8_t waiting = 0;    // changes since then, alternating, the first away from `reported`
        bool releasedLastRead = false;
    };

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

}  // namespace plat
