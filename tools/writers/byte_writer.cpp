/*
 * Appends numbers, vectors and text to one growing byte vector, low byte first; the append methods
 * return the writer so that calls chain, and floats go out through I32 as their bit pattern.
 */
#include "tools/writers/byte_writer.h"

#include <bit>

namespace velmor::test {

ByteWriter& ByteWriter::I32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    return *this;
}
ByteWriter& ByteWriter::U16(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
}
ByteWriter& ByteWriter::F32(float v) {
    return I32(std::bit_cast<int32_t>(v));
}
ByteWriter& ByteWriter::Vec(const Float3& v) {
    return F32(v[0]).F32(v[1]).F32(v[2]);
}
ByteWriter& ByteWriter::Raw(const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
}
// Cutting and then resizing gives exactly size bytes: "abc" at size 5 gains two zeros, while a
// text that fills the field has no terminator.
ByteWriter& ByteWriter::Name(const std::string& text, size_t size) {
    std::string field = text.substr(0, size);
    field.resize(size, '\0');
    return Raw(field);
}

}  // namespace velmor::test
