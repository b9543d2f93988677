#include "net/packet_log.h"

#include <cstdio>

std::string FormatSendPacketLine(const uint8_t* data, uint32_t length, uint16_t opcode) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char head[32];
    const int n = std::snprintf(head, sizeof head, "%s [%04X/%04X] ", "SEND>>", opcode, length);
    std::string line(head, n > 0 ? static_cast<size_t>(n) : 0);
    line.reserve(line.size() + 3 * static_cast<size_t>(length));
    for (uint32_t i = 0; i < length; ++i) {
        line += kHex[data[i] >> 4];
        line += kHex[data[i] & 0x0F];
        line += ' ';
    }
    return line;
}
