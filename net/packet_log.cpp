/*
 * Turns an outgoing packet into one line of text, a short head and then three characters per byte.
 */
#include "net/packet_log.h"

#include <algorithm>
#include <cstdio>

#include "net/requests/login_requests.h"

std::string FormatSendPacketLine(const uint8_t* data, uint32_t length, uint16_t opcode) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char head[32];
    // Four digits are a minimum; a length of eight gives 23 characters, which still fit with the
    // terminator.
    const int n = std::snprintf(head, sizeof head, "%s [%04X/%04X] ", "SEND>>", opcode, length);
    std::string line(head, n > 0 ? static_cast<size_t>(n) : 0);
    line.reserve(line.size() + 3 * static_cast<size_t>(length));
    // A request that carries a credential shows its opcode only.
    const uint32_t shown = IsSecretRequest(opcode) ? std::min<uint32_t>(length, 2) : length;
    // Runs to length, not shown, so masked bytes keep their columns.
    for (uint32_t i = 0; i < length; ++i) {
        if (i >= shown) {
            line += "** ";
            continue;
        }
        line += kHex[data[i] >> 4];
        line += kHex[data[i] & 0x0F];
        line += ' ';
    }
    return line;
}
