// The other messages of the fallback: their decoders and their registrations. None has a case
// of the dispatcher; the handler object runs them from its fallback like 0xA112.

#include "net/brenlow_net.h"
#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"

namespace {

using Net = IBrenlowNet;

// The first field is not used.
void Decode_0565(CPacketReader& r, Net& h, uint32_t) {
    r.ReadU32();
    uint8_t types[5];
    ReadAll(r, types);
    uint8_t typeIds[5];
    ReadAll(r, typeIds);
    const uint8_t count = r.ReadU8();
    const uint8_t a = r.ReadU8();
    const uint8_t b = r.ReadU8();
    h.OnPacket_0565(types, typeIds, count, a, b);
}

// The last field is not used.
void Decode_3402(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t kind = r.ReadU8();
    const uint32_t id = r.ReadU32();
    const auto effect = static_cast<int32_t>(r.ReadU32());
    r.ReadU32();
    h.OnPacket_3402(kind, id, effect);
}

// A notice id, a count and that many UTF-16 units.
void Decode_F90D(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t id = r.ReadU8();
    const uint8_t count = r.ReadU8();
    char16_t text[256] = {};
    for (uint8_t i = 0; i < count; ++i) {
        text[i] = static_cast<char16_t>(r.ReadU16());
    }
    h.OnPacket_F90D(id, count, text);
}

// The first field is not used.
void Decode_F90E(CPacketReader& r, Net& h, uint32_t) {
    r.ReadU8();
    const uint32_t map = r.ReadU32();
    char name[22] = {};
    ReadText(r, name);
    const uint8_t type = r.ReadU8();
    const uint8_t typeId = r.ReadU8();
    h.OnPacket_F90E(map, name, type, typeId);
}

}  // namespace

void RegisterMiscMessages(CPacketDispatchTable& table) {
#define MESSAGE_GROUP "net/decoders/misc_messages.def"
#include "net/decoders/message_rows.def"
}
