#pragma once
// The framework's zipped buffers: a 12-byte header (the bytes 43 4F 70 02, the unzipped size as
// a little-endian u32, one u32 nobody reads) followed by a zlib stream.

#include <cstddef>
#include <cstdint>

#include "corelibs/qzcommon/malloc_buffer.h"

class qzZip {
public:
    static constexpr uint32_t kMagic = 0x02704F43;
    static constexpr size_t kHeaderSize = 12;

    // Whether the buffer starts with the magic; shorter than four bytes is not zipped.
    static bool IsZip(const void* buffer, size_t length);

    // Inflates a zipped buffer of the given total length with zlib's uncompress into a new
    // buffer; outSize is the number of bytes produced. On failure outData is null and outSize
    // 0 (a null buffer leaves outSize as it was).
    static bool DeCompress(const void* buffer, size_t& outSize, qzMallocBuffer& outData,
                           size_t length);
};
