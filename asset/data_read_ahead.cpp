#include "asset/data_read_ahead.h"

#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "asset/readers.h"

namespace VelmorAsset {

bool DataReadAhead::Read(int descriptor, uint64_t dataSize, uint64_t offset, uint8_t* buffer,
                         uint64_t count) {
    if (count == 0) {
        return true;
    }
    std::unique_lock<std::mutex> hold(m_lock);
    bool sequential = offset == m_lastEnd;
    if (offset >= m_start && offset < m_end) {
        const uint64_t held = std::min(count, m_end - offset);
        std::memcpy(buffer, m_bytes.get() + (offset - m_start), held);
        offset += held;
        buffer += held;
        count -= held;
        if (count == 0) {
            m_lastEnd = offset;
            return true;
        }
        sequential = true;  // the rest starts where the stretch ends
    }
    m_lastEnd = offset + count;
    if (sequential && count <= kStep / 2 && offset < dataSize && count < dataSize - offset) {
        if (!m_bytes) {
            m_bytes = std::make_unique_for_overwrite<uint8_t[]>(kStep);
        }
        // The caller's bytes go straight to its buffer, the stretch after them to ours: one call,
        // and no second copy of the bytes asked for.
        const uint64_t after = offset + count;
        const uint64_t step = std::min(kStep, dataSize - after);
        iovec parts[2] = {{buffer, count}, {m_bytes.get(), step}};
        m_start = m_end = 0;
        ssize_t got;
        do {
            got = preadv(descriptor, parts, 2, static_cast<off_t>(offset));
        } while (got < 0 && errno == EINTR);
        if (got > 0 && static_cast<uint64_t>(got) > count) {
            // The stretch keeps what arrived, even when the file ends sooner than it did at open.
            m_start = after;
            m_end = after + (static_cast<uint64_t>(got) - count);
            return true;
        }
        if (got > 0 && static_cast<uint64_t>(got) == count) {
            return true;
        }
        if (got > 0) {
            // A short answer: the rest of the caller's bytes, read on their own.
            offset += static_cast<uint64_t>(got);
            buffer += got;
            count -= static_cast<uint64_t>(got);
        }
    }
    hold.unlock();
    return Reader::ReadFully(descriptor, offset, buffer, count);
}

}  // namespace VelmorAsset
