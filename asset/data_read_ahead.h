#pragma once
// Reads of an archive's data file for its readers. Loaders often read neighbouring files one after
// another; when a small read starts where the last one ended, the same system call that brings its
// bytes also reads the next stretch of the file, and the following small reads are served from
// that stretch, so that reading a run of small files costs a few system calls instead of one each.
// A read that begins inside the stretch takes what the stretch holds and goes on after it. Other
// reads go straight to the file.

#include <cstdint>
#include <memory>
#include <mutex>

namespace VelmorAsset {

class DataReadAhead {
public:
    // A system call costs far more than copying some kilobytes from memory it has just filled, so
    // stretches are long; but short enough to stay in the processor's cache until they are used.
    static constexpr uint64_t kStep = 256 * 1024;

    // Reads exactly `count` bytes at `offset` of the data file (`dataSize` bytes when opened);
    // false when the file gives fewer. Safe to call from several threads.
    bool Read(int descriptor, uint64_t dataSize, uint64_t offset, uint8_t* buffer, uint64_t count);

private:
    std::mutex m_lock;
    std::unique_ptr<uint8_t[]> m_bytes;
    uint64_t m_start = 0;  // the stretch held: [m_start, m_end)
    uint64_t m_end = 0;
    uint64_t m_lastEnd = 0;  // where the last read ended
};

}  // namespace VelmorAsset
