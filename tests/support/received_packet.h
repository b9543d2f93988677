#pragma once
// One packet received by a handler object, as the connection hands it on: the opcode, then the
// fields, through the program's dispatcher and decoders. Header only: the game library is linked
// by the suites that use it.

#include <cstdint>
#include <vector>

#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "state/net_work.h"
#include "tools/writers/packet_writer.h"

namespace velmor::test {

inline void ReceivePacket(CNetWork& net, uint16_t opcode, const PacketWriter& fields) {
    std::vector<uint8_t> packet = PacketWriter().U16(opcode).Data();
    const std::vector<uint8_t> body = fields.Data();
    packet.insert(packet.end(), body.begin(), body.end());
    CPacketReader reader(packet.data(), packet.size(), &net);
    DispatchPacket(reader, reader.ReadU16());
}

}  // namespace velmor::test
