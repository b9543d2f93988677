#pragma once
// Little-endian bytes out, field by field, for the writers of the game's binary files.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmor::test {

using Float3 = std::array<float, 3>;

// Bytes out, field by field.
class ByteWriter {
public:
    ByteWriter& I32(int32_t v);
    ByteWriter& U16(uint16_t v);
    ByteWriter& F32(float v);
    ByteWriter& Vec(const Float3& v);
    ByteWriter& Raw(const std::string& bytes);
    // A zero-padded field of size bytes (the text cut to fit).
    ByteWriter& Name(const std::string& text, size_t size = 256);
    const std::vector<uint8_t>& Bytes() const { return bytes; }
    std::string Text() const { return {bytes.begin(), bytes.end()}; }

    std::vector<uint8_t> bytes;
};

}  // namespace velmor::test
