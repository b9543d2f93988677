#pragma once
// File records as an archive index stores them: a u32 name length N (counting the NUL, at most
// 256), the NUL-terminated name, the offset (8 bytes, or 4 in the older layout), the length and
// the time stamp (u32 each). All little-endian.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "asset/file_record.h"

namespace VelmorAsset {

// A stored name counts its terminating NUL and may not be longer.
inline constexpr uint32_t kMaxIndexNameLength = 256;

// Bytes after the name: offset, length, time stamp.
inline constexpr size_t IndexRecordTail(bool wideOffsets) {
    return wideOffsets ? 16 : 12;
}

inline uint32_t LoadIndexU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The size of the well-formed record at `p` with at most `left` bytes available, or 0 when the
// record is cut short, its name is too long or has no NUL (the caller then reads it field by
// field for the exact failure).
inline size_t MeasureIndexRecord(const uint8_t* p, size_t left, bool wideOffsets) {
    if (left < 4) {
        return 0;
    }
    const uint32_t length = LoadIndexU32(p);
    if (length == 0 || length > kMaxIndexNameLength ||
        left - 4 < length + IndexRecordTail(wideOffsets)) {
        return 0;
    }
    // The NUL is nearly always the last byte.
    if (p[4 + length - 1] != 0 && std::memchr(p + 4, 0, length) == nullptr) {
        return 0;
    }
    return 4 + length + IndexRecordTail(wideOffsets);
}

// Decodes a record that MeasureIndexRecord accepted and moves `p` past it.
std::unique_ptr<File> DecodeIndexRecord(const uint8_t*& p, bool wideOffsets);

}  // namespace VelmorAsset
