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
    const bool sequential = offset == m_lastEnd;
    m_lastEnd = offset + count;
    if (count <= kStep / 2) {
        const auto held = [&] {
            return offset >= m_start && offset < m_end && count <= m_end - offset;
        };
        if (!held() && sequential && offset < dataSize && count <= dataSize - offset) {
            if (!m_bytes) {
                m_bytes = std::make_unique_for_overwrite<uint8_t[]>(kStep);
            }
            const uint64_t step = std::min(kStep, dataSize - offset);
            m_start = m_end = 0;
            if (Reader::ReadFully(descriptor, offset, m_bytes.get(), step)) {
                m_start = offset;
                m_end = offset + step;
            }
        }
        if (held()) {
            std::memcpy(buffer, m_bytes.get() + (offset - m_start), count);
            return true;
        }
    }
    hold.unlock();
    return Reader::ReadFully(descriptor, offset, buffer, count);
}

}  // namespace VelmorAsset
