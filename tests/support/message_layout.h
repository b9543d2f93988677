#pragma once
// Server message layouts written as field lists, and the frame bodies built from them. A layout
// is a space-separated list of fields in wire order:
//   u8 u16 u32 f32     integers and floats of that width
//   bN                 a block of N bytes
//   tN                 a text field of N bytes (read with the bounded read)
//   u8=V, u16=V        a field with the fixed value V (counts, selectors)
//   K*FIELD, K*(...)   a field or a group repeated K times
//   ~FIELD             a field that is read but not passed to the handler
// Every byte not fixed gets a distinct non-zero value, so texts fill their whole width.

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmor::test {

struct LayoutField {
    char kind;  // 'u', 'f', 'b' or 't'
    uint32_t width;
    bool fixed = false;
    uint32_t value = 0;
    bool dropped = false;
};

struct MessageLayout {
    uint16_t opcode;
    const char* fields;
};

// Aborts the test program on a malformed layout.
std::vector<LayoutField> ParseLayout(std::string_view layout);
uint32_t LayoutBytes(const std::vector<LayoutField>& fields);
// The body after the opcode, as described above.
std::vector<uint8_t> LayoutBody(const std::vector<LayoutField>& fields);
// The message as the packet reader gets it: the layout's opcode, then its body.
std::vector<uint8_t> LayoutMessage(const MessageLayout& layout);
// The bytes of a body (of the layout's length) that reach the handler: all but the dropped
// fields'.
std::vector<uint8_t> PassedBytes(const std::vector<LayoutField>& fields,
                                 const std::vector<uint8_t>& body);

// The messages whose handler call hands over every field as it stands (in the wire order, which
// the recording handler restores where a call orders them otherwise), with their lists at
// capacity or as far as a frame holds. Messages called once per entry have one entry, and 0x2604
// none.
extern const std::vector<MessageLayout> kPlainServerLayouts;

// The fields of the opcode's layout in kPlainServerLayouts; aborts the test program when the
// table lacks it.
const char* PlainLayoutFields(uint16_t opcode);

}  // namespace velmor::test
