#pragma once
// Writes the framework's zipped buffers: 43 4F 70 02, the unzipped size (u32 LE), a free
// word (u32 LE) and the zlib stream of the data made with zlib's compress.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmor::test {

struct ZippedBufferOptions {
    // Size field to write instead of the data's real size.
    std::optional<uint32_t> sizeField;
    uint32_t word = 0;
};

std::vector<uint8_t> MakeZippedBuffer(std::string_view data,
                                      const ZippedBufferOptions& options = {});

}  // namespace velmor::test
