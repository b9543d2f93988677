/*
 * Serves sound files from byte vectors through an installed opener. Each open looks up the path
 * under the mutex and returns a reader with its own position over the stored bytes. Readers report
 * back through the owner's atomic counters, without the mutex, so the owner must outlive them.
 */
#include "tests/app/sound/memory_sound_files.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/sound/sound_file.h"

namespace velmor::test {

class MemorySoundFile final : public ISoundFile {
public:
    // The bytes are not copied. Adding other paths leaves them in place, since std::map does not
    // move its elements.
    MemorySoundFile(MemorySoundFiles& owner, const std::vector<uint8_t>& bytes, uint64_t limit)
        : m_owner(owner), m_bytes(bytes), m_limit(std::min<uint64_t>(limit, bytes.size())) {
        ++m_owner.m_openNow;
    }
    ~MemorySoundFile() override { --m_owner.m_openNow; }

    uint32_t Read(void* buffer, uint32_t n) override {
        // A seek may have gone past the limit, where the plain difference would wrap. With limit
        // 100 and position 90, a read of 20 gives 10 bytes.
        const uint64_t left = m_position < m_limit ? m_limit - m_position : 0;
        const uint64_t count = std::min<uint64_t>(n, left);
        if (count > 0) {
            std::memcpy(buffer, m_bytes.data() + m_position, count);
        }
        m_position += count;
        m_owner.m_bytesRead += static_cast<int64_t>(count);
        return static_cast<uint32_t>(count);
    }
    int64_t Seek(uint64_t offset) override {
        m_position = offset;
        return static_cast<int64_t>(m_position);
    }
    int64_t SeekRelative(int64_t offset) override {
        // A move to before the start is refused and leaves the position as it was.
        if (offset < 0 && static_cast<uint64_t>(-offset) > m_position) {
            return -1;
        }
        // A negative offset wraps as unsigned and the sum wraps back: 10 with -4 gives 6.
        m_position += static_cast<uint64_t>(offset);
        return static_cast<int64_t>(m_position);
    }
    uint64_t Size() const override { return m_bytes.size(); }

private:
    MemorySoundFiles& m_owner;
    const std::vector<uint8_t>& m_bytes;
    uint64_t m_limit;
    uint64_t m_position = 0;
};

MemorySoundFiles::MemorySoundFiles() {
    SetSoundFileOpener([this](const std::string& path) -> std::unique_ptr<ISoundFile> {
        std::lock_guard lock(m_mutex);
        // Counted before the lookup, so opens of missing files count too.
        ++m_opens[path];
        auto it = m_files.find(path);
        if (it == m_files.end()) {
            return nullptr;
        }
        // The limit is fixed at opening; a later FailReadsFrom affects only later opens.
        auto limit = m_readLimits.find(path);
        return std::make_unique<MemorySoundFile>(
            *this, it->second, limit == m_readLimits.end() ? UINT64_MAX : limit->second);
    });
}

MemorySoundFiles::~MemorySoundFiles() {
    SetSoundFileOpener(nullptr);
}

void MemorySoundFiles::Add(const std::string& path, std::vector<uint8_t> bytes) {
    std::lock_guard lock(m_mutex);
    m_files[path] = std::move(bytes);
}

void MemorySoundFiles::FailReadsFrom(const std::string& path, uint64_t offset) {
    std::lock_guard lock(m_mutex);
    m_readLimits[path] = offset;
}

int MemorySoundFiles::OpenCount(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    auto it = m_opens.find(path);
    return it == m_opens.end() ? 0 : it->second;
}

}  // namespace velmor::test
