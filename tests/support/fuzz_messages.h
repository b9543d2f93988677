#pragma once
// The fuzz targets' road into the program's dispatcher: a whole packet, an input whose first
// byte picks the opcode, and an input cut into a run of messages. Header only: the targets link
// the game library.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "state/net_work.h"
#include "tests/support/fuzz_seeds.h"

namespace velmor::test {

// Hands `packet` (the 16-bit opcode, then the fields) to the dispatcher as the connection does.
inline void DispatchWholePacket(CNetWork& net, std::span<const uint8_t> packet) {
    CPacketReader reader(packet.data(), packet.size(), &net);
    DispatchPacket(reader, reader.ReadU16());
}

// Hands the message `opcode` with `fields` to the dispatcher.
inline void DispatchFields(CNetWork& net, uint16_t opcode, std::span<const uint8_t> fields) {
    std::vector<uint8_t> packet{static_cast<uint8_t>(opcode), static_cast<uint8_t>(opcode >> 8)};
    packet.insert(packet.end(), fields.begin(), fields.end());
    DispatchWholePacket(net, packet);
}

// Hands the message an opcode-picked input stands for (see OpcodeMessage) to the dispatcher.
// The input and the table are not empty.
inline void DispatchOpcodeInput(CNetWork& net, std::span<const uint16_t> opcodes,
                                std::span<const uint8_t> input) {
    DispatchWholePacket(net, OpcodeMessage(opcodes, input));
}

// Cuts an input into a run of messages, each a pick byte (the target maps it to an opcode), a
// little-endian length of one or two bytes, a fixed number of steering bytes, then that many
// bytes of fields, cut short by the input's end. Between messages the target may take further
// bytes of its own (TakeByte).
class FuzzMessageCutter {
public:
    FuzzMessageCutter(std::span<const uint8_t> input, size_t lengthBytes = 1,
                      size_t steeringBytes = 0)
        : m_Input(input), m_LengthBytes(lengthBytes), m_SteeringBytes(steeringBytes) {}

    // Moves to the next message; false when fewer bytes remain than its header.
    bool Next() {
        const size_t header = 1 + m_LengthBytes + m_SteeringBytes;
        if (m_At + header > m_Input.size()) {
            return false;
        }
        m_Pick = m_Input[m_At];
        size_t length = m_Input[m_At + 1];
        if (m_LengthBytes == 2) {
            length |= static_cast<size_t>(m_Input[m_At + 2]) << 8;
        }
        m_Steering = m_Input.subspan(m_At + 1 + m_LengthBytes, m_SteeringBytes);
        length = std::min(length, m_Input.size() - m_At - header);
        m_Fields = m_Input.subspan(m_At + header, length);
        m_At += header + length;
        return true;
    }

    uint8_t Pick() const { return m_Pick; }
    uint8_t Steering(size_t i) const { return m_Steering[i]; }
    std::span<const uint8_t> Fields() const { return m_Fields; }
    // The input's byte just before the cutter's place (the message's last byte).
    uint8_t LastByte() const { return m_Input[m_At - 1]; }
    // The next byte of the input for the target's own use; 0 past its end.
    uint8_t TakeByte() { return m_At < m_Input.size() ? m_Input[m_At++] : 0; }

private:
    std::span<const uint8_t> m_Input;
    size_t m_LengthBytes;
    size_t m_SteeringBytes;
    size_t m_At = 0;
    uint8_t m_Pick = 0;
    std::span<const uint8_t> m_Steering;
    std::span<const uint8_t> m_Fields;
};

}  // namespace velmor::test
