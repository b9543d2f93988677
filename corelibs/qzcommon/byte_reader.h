#pragma once
// The one reader of little-endian files: a span of bytes and a position. Every read checks the
// bytes that remain; counts from a file are checked against what is left before anything is
// allocated, in 64-bit arithmetic. The first read that does not fit moves nothing, records where
// and what went wrong, and makes every later read fail too (the failure sticks), so that a loader
// can report one sentence for a damaged file: qzReportFileProblem(path, reader).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

// Little-endian values at a pointer the caller has already checked.
inline uint16_t LoadLE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t LoadLE32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t LoadLE64(const uint8_t* p) {
    return static_cast<uint64_t>(LoadLE32(p)) | (static_cast<uint64_t>(LoadLE32(p + 4)) << 32);
}

inline float LoadLEF32(const uint8_t* p) {
    const uint32_t bits = LoadLE32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Where and why a read failed. `what` is the sentence after the file's path: "vertex count
// 4000000 at offset 0x1c exceeds the 2184 bytes left".
struct qzReadFailure {
    uint64_t offset = 0;
    std::string what;
};

class qzByteReader {
public:
    qzByteReader() = default;
    explicit qzByteReader(std::span<const uint8_t> bytes, size_t position = 0)
        : m_bytes(bytes), m_position(position <= bytes.size() ? position : bytes.size()) {}

    // The archive path of the file being read, for reports; the caller keeps the text alive.
    // Empty for bytes that come from no file.
    void SetPath(std::string_view path) { m_path = path; }
    std::string_view Path() const { return m_path; }

    size_t Position() const { return m_position; }
    size_t Size() const { return m_bytes.size(); }
    size_t Remaining() const { return m_bytes.size() - m_position; }
    std::span<const uint8_t> Bytes() const { return m_bytes; }

    // True once a read or a check has failed; every read fails from then on.
    bool Failed() const { return m_failed; }
    const qzReadFailure& Failure() const { return m_failure; }

    // True when count records of size bytes each fit in what is left; otherwise records "<what>
    // <count> at offset <where the count was read> exceeds the <n> bytes left". A negative count
    // fails too.
    bool Holds(int64_t count, uint64_t size, const char* what = "count") {
        if (!m_failed && count >= 0 &&
            (size == 0 || static_cast<uint64_t>(count) <= Remaining() / size)) {
            return true;
        }
        FailCount(what, count);
        return false;
    }

    bool Skip(uint64_t count, const char* what = nullptr) { return Take(count, what) != nullptr; }

    // The next `count` bytes, stepped past; null when fewer remain.
    const uint8_t* Take(uint64_t count, const char* what = nullptr) {
        if (m_failed || count > Remaining()) {
            FailRead(count, what);
            return nullptr;
        }
        const uint8_t* p = m_bytes.data() + m_position;
        m_last = m_position;
        m_position += static_cast<size_t>(count);
        return p;
    }

    // Copies the next `count` bytes.
    bool ReadBytes(void* out, uint64_t count, const char* what = nullptr) {
        const uint8_t* p = Take(count, what);
        if (p == nullptr) {
            return false;
        }
        if (count > 0) {
            std::memcpy(out, p, static_cast<size_t>(count));
        }
        return true;
    }

    bool ReadU8(uint8_t& value, const char* what = nullptr) {
        const uint8_t* p = Take(1, what);
        if (p == nullptr) {
            return false;
        }
        value = *p;
        return true;
    }
    bool ReadU16(uint16_t& value, const char* what = nullptr) {
        const uint8_t* p = Take(2, what);
        if (p == nullptr) {
            return false;
        }
        value = LoadLE16(p);
        return true;
    }
    bool ReadU32(uint32_t& value, const char* what = nullptr) {
        const uint8_t* p = Take(4, what);
        if (p == nullptr) {
            return false;
        }
        value = LoadLE32(p);
        return true;
    }
    bool ReadI32(int32_t& value, const char* what = nullptr) {
        const uint8_t* p = Take(4, what);
        if (p == nullptr) {
            return false;
        }
        value = static_cast<int32_t>(LoadLE32(p));
        return true;
    }
    bool ReadF32(float& value, const char* what = nullptr) {
        const uint8_t* p = Take(4, what);
        if (p == nullptr) {
            return false;
        }
        value = LoadLEF32(p);
        return true;
    }
    bool ReadU64(uint64_t& value, const char* what = nullptr) {
        const uint8_t* p = Take(8, what);
        if (p == nullptr) {
            return false;
        }
        value = LoadLE64(p);
        return true;
    }

    // A fixed-length text field of `size` bytes into out (of outSize bytes, at least 1). The
    // copy always ends inside out: a field without a terminator is cut at outSize - 1. A short
    // field leaves out empty.
    bool ReadString(char* out, size_t outSize, uint64_t size, const char* what = nullptr) {
        const uint8_t* p = Take(size, what);
        if (p == nullptr) {
            out[0] = '\0';
            return false;
        }
        const size_t copy = size < outSize ? static_cast<size_t>(size) : outSize - 1;
        std::memcpy(out, p, copy);
        out[copy] = '\0';
        return true;
    }
    template <size_t N>
    bool ReadString(char (&out)[N], const char* what = nullptr) {
        return ReadString(out, N, N, what);
    }

    // The offset where the value last read began.
    size_t LastOffset() const { return m_last; }

    // Records a failure found by the caller in the value last read: "<what> at offset <where
    // that value began>". Nothing when a failure is already recorded.
    void Fail(const std::string& what);
    // The same at an offset of the caller's choosing.
    void FailAt(uint64_t offset, const std::string& what);

private:
    void FailRead(uint64_t count, const char* what);
    void FailCount(const char* what, int64_t count);

    std::span<const uint8_t> m_bytes;
    std::string_view m_path;
    size_t m_position = 0;
    size_t m_last = 0;
    bool m_failed = false;
    qzReadFailure m_failure;
};
