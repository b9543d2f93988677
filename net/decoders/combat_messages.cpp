// The player-action, combat and monster messages: their decoders and the registration of every
// opcode of the group.

#include <algorithm>

#include "net/brenlow_net.h"
#include "net/combat_records.h"
#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"
#include "net/decoders/record_decoders.h"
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
    table.Handle(0x0501, Decode_0501);
    table.Handle(0x0502, CallWithRecord<&Net::OnPacket_0502>);
    table.Handle(0x0503, CallWithFields<&Net::OnPacket_0503>);
    table.Handle(0x0504, CallWithFields<&Net::OnPacket_0504>);
    table.Handle(0x0505, CallWithFields<&Net::OnPacket_0505>);
    table.Handle(0x0506, CallWithFields<&Net::OnPacket_0506>);
    table.Handle(0x0507, CallWithRecord<&Net::OnPacket_0507>);
    table.Handle(0x0508, Decode_0508<0>);
    table.Ignore(0x0509);
    table.Handle(0x050A, CallWithFields<&Net::OnPacket_050A>);
    table.Handle(0x050B, CallWithFields<&Net::OnPacket_050B>);
    table.Handle(0x050C, CallWithFields<&Net::OnPacket_050C>);
    table.Handle(0x050D, CallWithRecord<&Net::OnPacket_050D>);
    table.Handle(0x050E, CallWithFields<&Net::OnPacket_050E>);
    table.Handle(0x050F, CallWithFields<&Net::OnPacket_050F>);
    table.Handle(0x0510, CallWithFields<&Net::OnPacket_0510>);
    table.Handle(0x0511, CallWithRecord<&Net::OnPacket_0511>);
    table.Handle(0x0512, CallWithFields<&Net::OnPacket_0512>);
    table.Handle(0x0513, CallWithFields<&Net::OnPacket_0513>);
    table.Handle(0x0514, CallWithFields<&Net::OnPacket_0514>);
    table.Handle(0x0515, CallWithFields<&Net::OnPacket_0515>);
    table.Handle(0x0516, CallWithFields<&Net::OnPacket_0516>);
    table.Handle(0x0517, CallWithFields<&Net::OnPacket_0517>);
    table.Handle(0x0518, CallWithRecord<&Net::OnPacket_0518>);
    table.Handle(0x0519, CallWithFields<&Net::OnPacket_0519>);
    table.Handle(0x051A, CallWithFields<&Net::OnPacket_051A>);
    table.Handle(0x051B, CallWithFields<&Net::OnPacket_051B>);
    table.Handle(0x051C, CallWithFields<&Net::OnPacket_051C>);
    table.Handle(0x051D, CallWithRecord<&Net::OnPacket_051D>);
    table.Handle(0x051E, Decode_0508<1>);
    table.Handle(0x051F, CallWithFields<&Net::OnPacket_051F>);
    table.Handle(0x0520, CallWithFields<&Net::OnPacket_0520>);
    table.Handle(0x0521, CallWithFields<&Net::OnPacket_0521>);
    table.Handle(0x0522, CallWithFields<&Net::OnPacket_0522>);
    table.Handle(0x0523, Decode_0523);
    table.Handle(0x0524, CallWithFields<&Net::OnPacket_0524>);
    table.Handle(0x0525, CallWithU16<&IBrenlowNet::OnPacket_0525>);
    table.Handle(0x0526, CallWithFields<&Net::OnPacket_0526>);
    table.Handle(0x0527, CallWithoutFields<&IBrenlowNet::OnPacket_0527>);
    table.Handle(0x0531, CallWithFields<&Net::OnPacket_0531>);
    table.Handle(0x0532, CallWithFields<&Net::OnPacket_0532>);
    table.Handle(0x0534, CallWithRecord<&Net::OnPacket_0534>);
    table.Handle(0x0536, CallWithRecord<&Net::OnPacket_0536>);
    table.Handle(0x0537, CallWithRecord<&Net::OnPacket_0537>);
    table.Handle(0x0540, CallWithRecord<&Net::OnPacket_0540>);
    table.Handle(0x0541, CallWithRecord<&Net::OnPacket_0541>);
    table.Handle(0x0551, CallWithFields<&Net::OnPacket_0551>);
    table.Handle(0x0554, CallWithFields<&Net::OnPacket_0554>);
    table.Handle(0x0555, CallWithU16<&IBrenlowNet::OnPacket_0555>);
    table.Handle(0x0558, CallWithFields<&Net::OnPacket_0558>);
    table.Handle(0x055B, Decode_055B);
    table.Handle(0x055C, CallWithRecord<&Net::OnPacket_055C>);
    table.Handle(0x055D, CallWithU8<&IBrenlowNet::OnPacket_055D>);
    table.Handle(0x0570, Decode_0570);
    table.Handle(0x0601, CallWithRecord<&Net::OnPacket_0601>);
    table.Handle(0x0602, CallWithU32<&IBrenlowNet::OnPacket_0602>);
    table.Handle(0x0603, CallWithFields<&Net::OnPacket_0603>);
    table.Handle(0x0604, CallWithU32<&IBrenlowNet::OnPacket_0604>);
    table.Handle(0x0605, CallWithFields<&Net::OnPacket_0605>);
    table.Handle(0x0606, CallWithFields<&Net::OnPacket_0606>);
    table.Handle(0x0607, CallWithFields<&Net::OnPacket_0607>);
    table.Handle(0x0608, CallWithFields<&Net::OnPacket_0608>);
    table.Handle(0x0609, CallWithFields<&Net::OnPacket_0609>);
    table.Handle(0x060B, CallWithFields<&Net::OnPacket_060B>);
    table.Handle(0x060C, CallWithFields<&Net::OnPacket_060C>);
    table.Handle(0x060D, CallWithFields<&Net::OnPacket_060D>);
    table.Handle(0x060E, CallWithFields<&Net::OnPacket_060E>);
    table.Handle(0x060F, CallWithFields<&Net::OnPacket_060F>);
    table.Handle(0x0610, CallWithFields<&Net::OnPacket_0610>);
    table.Handle(0x0611, CallWithoutFields<&IBrenlowNet::OnPacket_0611>);
}
