/*
 * Appends integers, floats, raw bytes and fixed-width text to one growing buffer, low byte first
 * and without padding, so the order of the chained calls is the layout of the message. MakeFrame
 * then puts the length and opcode before such a buffer, and Concat joins finished frames.
 */
#include "tools/writers/packet_writer.h"

#include <bit>

namespace velmor::test {

namespace {

// Shifting takes the bytes out by value, so the result doesn't depend on the host's byte order.
template <typename T>
void PutLittle(std::vector<uint8_t>& out, T value) {
    for (size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

PacketWriter& PacketWriter::U8(uint8_t value) {
    m_bytes.push_back(value);
    return *this;
}

PacketWriter& PacketWriter::U16(uint16_t value) {
    PutLittle(m_bytes, value);
    return *this;
}

PacketWriter& PacketWriter::U32(uint32_t value) {
    PutLittle(m_bytes, value);
    return *this;
}

PacketWriter& PacketWriter::U64(uint64_t value) {
    PutLittle(m_bytes, value);
    return *this;
}

PacketWriter& PacketWriter::F32(float value) {
    // Keeps the float's exact bit pattern; 1.0f goes out as 00 00 80 3F.
    return U32(std::bit_cast<uint32_t>(value));
}

PacketWriter& PacketWriter::Bytes(const std::vector<uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

PacketWriter& PacketWriter::Bytes(std::string_view bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

PacketWriter& PacketWriter::Text(std::string_view text, size_t width) {
    // A text that fills the width gets no closing zero. "name" in 21 bytes is followed by 17
    // zeros.
    const size_t used = text.size() < width ? text.size() : width;
    Bytes(text.substr(0, used));
    return Zeros(width - used);
}

PacketWriter& PacketWriter::Zeros(size_t count) {
    m_bytes.insert(m_bytes.end(), count, 0);
    return *this;
}

std::vector<uint8_t> MakeFrame(uint16_t opcode, const std::vector<uint8_t>& fields) {
    std::vector<uint8_t> frame;
    frame.reserve(4 + fields.size());
    // The length is 16 bits wide, so fields may take at most 65531 bytes. With 26 bytes of fields
    // it is 30, stored as 1E 00.
    PutLittle(frame, static_cast<uint16_t>(4 + fields.size()));
    PutLittle(frame, opcode);
    frame.insert(frame.end(), fields.begin(), fields.end());
    return frame;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

}  // namespace velmor::test
