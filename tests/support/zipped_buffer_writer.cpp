/*
 * Compresses the data with zlib and puts a 12-byte header before the stream: four fixed bytes,
 * then two 32-bit words that PutU32 writes low byte first.
 */
#include "tests/support/zipped_buffer_writer.h"

#include <zlib.h>

#include <stdexcept>

namespace velmor::test {

namespace {
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}
}  // namespace

std::vector<uint8_t> MakeZippedBuffer(std::string_view data, const ZippedBufferOptions& options) {
    uLongf streamLength = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> stream(streamLength);
    if (compress(stream.data(), &streamLength, reinterpret_cast<const Bytef*>(data.data()),
                 static_cast<uLong>(data.size())) != Z_OK) {
        throw std::runtime_error("zlib compress failed");
    }
    std::vector<uint8_t> out{0x43, 0x4F, 0x70, 0x02};
    PutU32(out, options.sizeField.value_or(static_cast<uint32_t>(data.size())));
    PutU32(out, options.word);
    // compress lowered streamLength from the compressBound estimate to the bytes really written,
    // so the unused tail of the buffer stays out.
    out.insert(out.end(), stream.begin(), stream.begin() + static_cast<ptrdiff_t>(streamLength));
    return out;
}

}  // namespace velmor::test
