/*
 * Keeps for each key or button what the last read reported and a count of changes waiting after
 * it, which Note grows or shrinks, Read uses up one at a time and Restart sets anew, all under one
 * mutex.
 */
#include "platform/input/state_latch.h"

#include <algorithm>

namespace plat {

StateLatch::StateLatch(size_t count) : m_entries(count) {}

void StateLatch::Note(size_t index, bool down) {
    std::lock_guard lock(m_mutex);
    if (index >= m_entries.size()) {
        return;
    }
    Entry& e = m_entries[index];
    // Waiting changes alternate, so the parity of their count gives the latest state: reported up
    // with 3 waiting (down, up, down) ends down.
    const bool latest = e.reported != ((e.waiting & 1) != 0);
    if (down == latest) {
        return;
    }
    if (e.waiting < kMaxWaiting) {
        ++e.waiting;
    } else {
        // The last change waiting was the opposite of this one: both go.
        --e.waiting;
    }
}

void StateLatch::Restart(std::span<const uint8_t> now) {
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        const bool down = i < now.size() && now[i] != 0;
        e.waiting = down != e.reported ? 1 : 0;
        // Cleared so that a key held at the restart reads down in the very next read.
        e.releasedLastRead = false;
    }
}

void StateLatch::Read(std::span<uint8_t> out) {
    std::lock_guard lock(m_mutex);
    const size_t n = std::min(out.size(), m_entries.size());
    for (size_t i = 0; i < n; ++i) {
        Entry& e = m_entries[i];
        if (e.waiting > 0 && !e.releasedLastRead) {
            e.reported = !e.reported;
            --e.waiting;
            e.releasedLastRead = !e.reported;
        } else {
            e.releasedLastRead = false;
        }
        out[i] = e.reported ? 1 : 0;
    }
}

}  // namespace plat
