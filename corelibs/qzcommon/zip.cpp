/*
 * Recognises and inflates the framework's zipped buffers. DeCompress checks the magic through
 * IsZip, sizes one output block from the header's size field, limited by what the stream could
 * yield, and hands the block over only when zlib succeeds. Each of its failures is reported
 * through qzReportError before it returns false.
 */
#include "corelibs/qzcommon/zip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "corelibs/qzcommon/error.h"

namespace {

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Deflate never expands more than 1032 to 1, so a size field above this bound can only be a
// lie: the buffer for it is cut to what the stream can produce.
size_t MaxInflatedSize(size_t streamLength) {
    constexpr size_t kRatio = 1032;
    constexpr size_t kSlack = 1024;
    // Tested by division, since the product itself could wrap. A 100-byte stream gives 100 * 1032
    // + 1024 = 104224.
    if (streamLength > (SIZE_MAX - kSlack) / kRatio) {
        return SIZE_MAX;
    }
    return streamLength * kRatio + kSlack;
}

}  // namespace

bool qzZip::IsZip(const void* buffer, size_t length) {
    if (qzIsInvalidPointer(buffer)) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_INVALID_PARAMETER, "qzZip::IsZip", "qzZip", 90);
        return false;
    }
    // The length test comes first, so a shorter buffer is not read at all.
    return length >= 4 && ReadU32(static_cast<const uint8_t*>(buffer)) == kMagic;
}

bool qzZip::DeCompress(const void* buffer, size_t& outSize, qzMallocBuffer& outData,
                       size_t length) {
    // Released before the input is touched, so buffer must not lie inside the block outData holds.
    outData.reset();
    if (qzIsInvalidPointer(buffer)) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_INVALID_PARAMETER, "qzZip::DeCompress", "qzZip",
                      160);
        return false;
    }
    if (!IsZip(buffer, length)) {
        outSize = 0;
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_INVALID_MAGICNUM, "qzZip::DeCompress", "qzZip",
                      200);
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // A header cut short is a truncated stream.
    const size_t streamLength = length >= kHeaderSize ? length - kHeaderSize : 0;
    const size_t declared = length >= 8 ? ReadU32(bytes + 4) : 0;
    const size_t capacity = std::min(declared, MaxInflatedSize(streamLength));

    qzMallocBuffer data = qzAllocBuffer(capacity);
    if (data == nullptr) {
        outSize = 0;
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_OUT_OF_MEMORY, "qzZip::DeCompress", "qzZip", 173);
        return false;
    }
    // Works both ways: uncompress takes the capacity from it and leaves the number of bytes
    // written, which may be below the declared size. A stream that needs more than the capacity
    // fails.
    uLongf produced = capacity;
    // Buffers of 4 to 11 bytes pass IsZip without a complete header, so they fail here without a
    // call to zlib.
    const int result = length >= kHeaderSize && streamLength <= ULONG_MAX
                           ? uncompress(data.get(), &produced, bytes + kHeaderSize,
                                        static_cast<uLong>(streamLength))
                           : Z_DATA_ERROR;
    if (result != Z_OK) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_DECOMPRESS_FAILED, "qzZip::DeCompressNoHeader",
                      "qzZip", 222);
        outSize = 0;
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_DECOMPRESS_FAILED, "qzZip::DeCompress", "qzZip",
                      189);
        return false;
    }
    outSize = produced;
    outData = std::move(data);
    return true;
}
