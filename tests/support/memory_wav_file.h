#pragma once
// One sound file held in memory, whatever name it is opened under: for tests and fuzz targets
// that install it as the source of the sound files without a disk or an archive. It moves as a
// file on disk does: a position past the end reads nothing, one before the start is refused.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "app/sound/sound_file.h"

namespace velmor::test {

class MemoryWavFile final : public ISoundFile {
public:
    explicit MemoryWavFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    uint32_t Read(void* buffer, uint32_t n) override {
        const uint64_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
        const auto count = static_cast<uint32_t>(std::min<uint64_t>(n, left));
        if (count > 0) {
            std::memcpy(buffer, m_bytes.data() + m_position, count);
        }
        m_position += count;
        return count;
    }
    int64_t Seek(uint64_t offset) override {
        m_position = offset;
        return static_cast<int64_t>(offset);
    }
    int64_t SeekRelative(int64_t offset) override {
        if (offset < 0 && static_cast<uint64_t>(-offset) > m_position) {
            return -1;
        }
        return Seek(m_position + static_cast<uint64_t>(offset));
    }
    uint64_t Size() const override { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_position = 0;
};

}  // namespace velmor::test
