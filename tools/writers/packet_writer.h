#pragma once
// Builds message fields and frames as they go over the wire: little-endian, packed, each field
// written by its width. Tests, fuzz seeds and the test server state their packets with it:
//   MakeFrame(0x0205, PacketWriter().U8(1).U32(7).Text("name", 21).Data())

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmor::test {

class PacketWriter {
public:
    PacketWriter& U8(uint8_t value);
    PacketWriter& U16(uint16_t value);
    PacketWriter& U32(uint32_t value);
    PacketWriter& U64(uint64_t value);
    PacketWriter& F32(float value);
    PacketWriter& Bytes(const std::vector<uint8_t>& bytes);
    PacketWriter& Bytes(std::string_view bytes);
    // A text field of `width` bytes: the text cut to fit, then zeros.
    PacketWriter& Text(std::string_view text, size_t width);
    PacketWriter& Zeros(size_t count);

    const std::vector<uint8_t>& Data() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// One frame: uint16 total length (counting itself), uint16 opcode, the fields.
std::vector<uint8_t> MakeFrame(uint16_t opcode, const std::vector<uint8_t>& fields = {});

// Frames one after another, as one stretch of the stream.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts);

}  // namespace velmor::test
