// The player-action, combat and monster messages: their decoders and the registration of every
// opcode of the group.

#include <algorithm>

#include "net/brenlow_net.h"
#include "net/combat_records.h"
#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"
#include "net/decoders/record_decoders.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"

namespace {

using Net = IBrenlowNet;

void Decode_0501(CPacketReader& r, Net& h, uint32_t) {
    const uint32_t id = r.ReadU32();
    const uint8_t flags = r.ReadU8();
    const uint16_t value = r.ReadU16();
    float position[3];
    ReadAll(r, position);
    h.OnPacket_0501(id, flags & 0x3F, (flags >> 6) & 1, (flags & 0x80) == 0 ? 1 : 0, value,
                    position[0], position[1], position[2]);
}

// 0x0508 and 0x051E share a layout and an operation; the kind tells them apart.
template <uint8_t Kind>
void Decode_0508(CPacketReader& r, Net& h, uint32_t) {
    const uint32_t a = r.ReadU32();
    uint16_t values[3];
    ReadAll(r, values);
    const uint32_t b = r.ReadU32();
    const uint32_t c = r.ReadU32();
    h.OnPacket_0508(Kind, a, values[0], values[1], values[2], b, c);
}

void Decode_0523(CPacketReader& r, Net& h, uint32_t) {
    const uint32_t id = r.ReadU32();
    const uint8_t present = r.ReadU8();
    char16_t text[kMsg0523TextCapacity + 1] = {};
    if (present != 0) {
        uint8_t count = 0;
        r.ReadCount(count, kMsg0523TextCapacity);
        for (uint8_t i = 0; i < count; ++i) {
            text[i] = static_cast<char16_t>(r.ReadU16());
        }
    }
    h.OnPacket_0523(id, present, text);
}

// Field 5 counts the meant entries of the two lists: with flag 1 the entries from it on read
// as -1 (none).
void Decode_0570(CPacketReader& r, Net& h, uint32_t) {
    const uint32_t a = r.ReadU32();
    const uint8_t b = r.ReadU8();
    const uint32_t c = r.ReadU32();
    const uint32_t d = r.ReadU32();
    const uint32_t count = r.ReadU32();
    uint32_t first[10];
    uint32_t second[10];
    ReadAll(r, first);
    ReadAll(r, second);
    if (b == 1 && count < 10) {
        std::fill(first + count, first + 10, 0xFFFFFFFFu);
        std::fill(second + count, second + 10, 0xFFFFFFFFu);
    }
    h.OnPacket_0570(a, b, c, d, first, second);
}

void Decode_055B(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t f1 = ReadField<uint8_t>(r);
    VALUE_GROUP f2[3];
    ReadMember(r, f2);
    h.OnPacket_055B(f1, f2);
}

}  // namespace

// Player actions, combat and monsters.
void RegisterCombatMessages(CPacketDispatchTable& table) {
#define MESSAGE_GROUP "net/decoders/combat_messages.def"
#include "net/decoders/message_rows.def"
}
