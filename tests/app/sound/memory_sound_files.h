#pragma once
// Sound files held in memory for the tests of the sound code: installed as the source of
// OpenSoundFile while the object lives, counting opens and how many files are open.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace velmor::test {

class MemorySoundFiles {
public:
    MemorySoundFiles();
    ~MemorySoundFiles();
    MemorySoundFiles(const MemorySoundFiles&) = delete;
    MemorySoundFiles& operator=(const MemorySoundFiles&) = delete;

    void Add(const std::string& path, std::vector<uint8_t> bytes);
    // Reads of `path` stop at `offset` as a failing disk would; the size stays the full one.
    void FailReadsFrom(const std::string& path, uint64_t offset);

    int OpenCount(const std::string& path) const;
    int OpenNow() const { return m_openNow; }
    int64_t BytesRead() const { return m_bytesRead; }

private:
    friend class MemorySoundFile;

    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<uint8_t>> m_files;
    std::map<std::string, int> m_opens;
    std::map<std::string, uint64_t> m_readLimits;
    std::atomic<int> m_openNow{0};
    std::atomic<int64_t> m_bytesRead{0};
};

}  // namespace velmor::test
