#pragma once
// Decoders of the messages that carry one field or none: read it and call the operation.

#include <cstdint>

#include "net/brenlow_net.h"
#include "net/packet_reader.h"

template <auto Operation>
void CallWithoutFields(CPacketReader&, IBrenlowNet& handler, uint32_t) {
    (handler.*Operation)();
}

// The route's fixed flag is the operation's one argument.
template <auto Operation>
void CallWithFlag(CPacketReader&, IBrenlowNet& handler, uint32_t flag) {
    (handler.*Operation)(flag);
}

template <auto Operation>
void CallWithU8(CPacketReader& reader, IBrenlowNet& handler, uint32_t) {
    (handler.*Operation)(reader.ReadU8());
}

template <auto Operation>
void CallWithU16(CPacketReader& reader, IBrenlowNet& handler, uint32_t) {
    (handler.*Operation)(reader.ReadU16());
}

template <auto Operation>
void CallWithU32(CPacketReader& reader, IBrenlowNet& handler, uint32_t) {
    (handler.*Operation)(reader.ReadU32());
}

// A block of N bytes, passed by address (zeros where the packet is short).
template <uint32_t N, auto Operation>
void CallWithBlock(CPacketReader& reader, IBrenlowNet& handler, uint32_t) {
    uint8_t block[N];
    reader.Read(N, block);
    (handler.*Operation)(block);
}
