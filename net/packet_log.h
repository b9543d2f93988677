#pragma once
// The hex dump of outgoing packets for the network log. The connection writes one line per
// request when a log is set (none by default: the client keeps no network log).

#include <cstdint>
#include <string>
#include <string_view>

class IPacketLog {
public:
    virtual ~IPacketLog() = default;
    virtual void LogNet(std::string_view line) = 0;
};

// "SEND>> [oooo/llll] " with the opcode and the length in hexadecimal, then every byte as two
// upper-case hexadecimal digits and a space.
std::string FormatSendPacketLine(const uint8_t* data, uint32_t length, uint16_t opcode);
