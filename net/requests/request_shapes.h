#pragma once
// The requests that are an opcode alone or an opcode with one value or one name: most senders of
// the in-world groups are one of these.

#include <cstdint>

#include "net/requests/login_requests.h"
#include "net/requests/request_record.h"

namespace request_shapes {

inline int Empty(uint16_t opcode) {
    return CRequestRecord(opcode).Send();
}
inline int WithU8(uint16_t opcode, uint8_t value) {
    return CRequestRecord(opcode).U8(value).Send();
}
inline int WithU16(uint16_t opcode, uint16_t value) {
    return CRequestRecord(opcode).U16(value).Send();
}
inline int WithU32(uint16_t opcode, uint32_t value) {
    return CRequestRecord(opcode).U32(value).Send();
}
// A character name in its text[21] field.
inline int WithName(uint16_t opcode, const char* name) {
    return CRequestRecord(opcode).Text(name, kCharNameField).Send();
}

}  // namespace request_shapes
