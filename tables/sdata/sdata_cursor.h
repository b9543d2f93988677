/*
 * Turns raw table bytes into integers without depending on their alignment or on the byte order of
 * the machine. The integer reads all go through Take, which checks the bounds and moves the
 * position. The cursor holds only a view, so the buffer must outlive both the cursor and the
 * pointers that Take returns.
 */
#pragma once
// Little-endian loads and a bounded read position over a byte buffer. Every read checks the
// bytes that remain; a read that does not fit moves nothing and returns false.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

inline uint16_t LoadLE16(const uint8_t* p) {
    // The low byte comes first: the bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t LoadLE32(const uint8_t* p) {
    // Each byte is widened before its shift; left as a promoted int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t LoadLE64(const uint8_t* p) {
    return static_cast<uint64_t>(LoadLE32(p)) | (static_cast<uint64_t>(LoadLE32(p + 4)) << 32);
}

class SDataCursor {
public:
    // A start beyond the end is moved back to the end, so m_position never exceeds the size and
    // Remaining cannot wrap below zero.
    explicit SDataCursor(std::span<const uint8_t> bytes, size_t position = 0)
        : m_bytes(bytes), m_position(position <= bytes.size() ? position : bytes.size()) {}

    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_bytes.size() - m_position; }

    bool Skip(size_t count) {
        // Comparing with what remains, instead of adding to the position, keeps a huge count from
        // overflowing.
        if (count > Remaining()) {
            return false;
        }
        m_position += count;
        return true;
    }

    // The next `count` bytes, stepped past; null when fewer remain.
    const uint8_t* Take(size_t count) {
        if (count > Remaining()) {
            return nullptr;
        }
        const uint8_t* p = m_bytes.data() + m_position;
        m_position += count;
        return p;
    }

    bool ReadU8(uint8_t& value) {
        const uint8_t* p = Take(1);
        if (p == nullptr) {
            return false;
        }
        value = *p;
        return true;
    }

    bool ReadU16(uint16_t& value) {
        const uint8_t* p = Take(2);
        if (p == nullptr) {
            return false;
        }
        value = LoadLE16(p);
        return true;
    }

    bool ReadU32(uint32_t& value) {
        const uint8_t* p = Take(4);
        if (p == nullptr) {
            return false;
        }
        value = LoadLE32(p);
        return true;
    }

    bool ReadI32(int32_t& value) {
        // The bytes FF FF FF FF give -1; on a failed read the caller's value stays as it was.
        uint32_t raw = 0;
        if (!ReadU32(raw)) {
            return false;
        }
        value = static_cast<int32_t>(raw);
        return true;
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_position;
};
