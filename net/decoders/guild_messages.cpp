// The guild messages: their decoders and the registration of every opcode of the group.

#include "net/brenlow_net.h"
#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"
#include "net/decoders/record_decoders.h"
#include "net/guild_records.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"

namespace {

using Net = IBrenlowNet;

// Only value1 is taken from the packet; whatever else the record holds stays as MSG_0D07 sets it
// up.
void Decode_0D07(CPacketReader& r, Net& h, uint32_t) {
    MSG_0D07 m;
    m.value1 = r.ReadU8();
    h.OnPacket_0D07(m);
}

// N is both the size of the returned block and the number of bytes consumed, so it must equal the
// field's wire length. Bytes a short packet lacks read as zero.
template <size_t N>
BYTE_BLOCK<N> ReadByValue(CPacketReader& r) {
    BYTE_BLOCK<N> block;
    r.Read(N, block.bytes);
    return block;
}

void Decode_0D10(CPacketReader& r, Net& h, uint32_t) {
    h.OnPacket_0D10(ReadByValue<50>(r));
}

void Decode_0D14(CPacketReader& r, Net& h, uint32_t) {
    // Read into a local first: C++ leaves the order of call arguments open, so reading both inside
    // the call could take the block before this byte.
    const uint8_t value = r.ReadU8();
    h.OnPacket_0D14(value, ReadByValue<29>(r));
}

void Decode_0D17(CPacketReader& r, Net& h, uint32_t) {
    h.OnPacket_0D17(ReadByValue<28>(r));
}

void Decode_0D30(CPacketReader& r, Net& h, uint32_t) {
    h.OnPacket_0D30(ReadByValue<185>(r));
}

// The trailing 130-byte block is read and not passed on.
void Decode_0D21(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t a = r.ReadU8();
    const uint32_t b = r.ReadU32();
    const uint8_t c = r.ReadU8();
    char text[26] = {};
    ReadText(r, text);
    uint8_t block[130];
    ReadBlock(r, block);
    h.OnPacket_0D21(a, b, c, text);
}

// One call per entry: the entries need no list of their own.
void Decode_0D29(CPacketReader& r, Net& h, uint32_t) {
    uint8_t count = 0;
    // A byte cannot exceed 255, so this limit never rejects a count.
    r.ReadCount(count, 255);
    for (uint8_t i = 0; i < count; ++i) {
        GUILD_ITEM item;
        ReadRecord(r, item);
        h.OnPacket_0D29(item);
    }
}

// The item is read first because the value follows it on the wire.
template <void (IBrenlowNet::*Operation)(const GUILD_ITEM&, uint32_t)>
void DecodeGuildItemAndValue(CPacketReader& r, Net& h, uint32_t) {
    GUILD_ITEM item;
    ReadRecord(r, item);
    const uint32_t value = r.ReadU32();
    (h.*Operation)(item, value);
}

void Decode_0D34(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t a = r.ReadU8();
    const uint32_t b = r.ReadU32();
    // The third argument is a constant, not a field of the packet.
    h.OnPacket_0D34(a, b, 0);
}

void Decode_0D20(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t f1 = ReadField<uint8_t>(r);
    uint8_t f2[130];
    // Byte elements make ReadAll issue one 130-byte read.
    ReadAll(r, f2);
    h.OnPacket_0D20(f1, f2);
}

}  // namespace

// The guild.
void RegisterGuildMessages(CPacketDispatchTable& table) {
// The decoders above are local to this file, so the rows that name them must be expanded here,
// below them.
#define MESSAGE_GROUP "net/decoders/guild_messages.def"
#include "net/decoders/message_rows.def"
}
