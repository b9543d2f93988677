#include "asset/data_read_ahead.h"

#include <algorithm>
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
    if (sequential && count <= kStep / 2 && offset < dataSize && count <= dataSize - offset) {
        if (!m_bytes) {
            m_bytes = std::make_unique_for_overwrite<uint8_t[]>(kStep);
        }
        const uint64_t step = std::min(kStep, dataSize - offset);
        m_start = m_end = 0;
        if (Reader::ReadFully(descriptor, offset, m_bytes.get(), step)) {
            m_start = offset;
            m_end = offset + step;
            std::memcpy(buffer, m_bytes.get(), count);
            return true;
        }
    }
    hold.unlock();
    return Reader::ReadFully(descriptor, offset, buffer, count);
}

}  // namespace VelmorAsset
