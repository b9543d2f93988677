// The guild messages: their decoders and the registration of every opcode of the group.

#include "net/brenlow_net.h"
#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"
#include "net/decoders/record_decoders.h"
#include "net/guild_records.h"
#include "net/packet_reader.h"

namespace {

using Net = IBrenlowNet;

void Decode_0D07(CPacketReader& r, Net& h, uint32_t) {
    MSG_0D07 m;
    m.value1 = r.ReadU8();
    h.OnPacket_0D07(m);
}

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
    r.ReadCount(count, 255);
    for (uint8_t i = 0; i < count; ++i) {
        GUILD_ITEM item;
        ReadRecord(r, item);
        h.OnPacket_0D29(item);
    }
}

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
    h.OnPacket_0D34(a, b, 0);
}

void Decode_0D20(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t f1 = ReadField<uint8_t>(r);
    uint8_t f2[130];
    ReadAll(r, f2);
    h.OnPacket_0D20(f1, f2);
}

}  // namespace

// The guild.
void RegisterGuildMessages(CPacketDispatchTable& table) {
    table.Handle(0x0D01, CallWithFieldsThenText<&Net::OnPacket_0D01, 25>);
    table.Handle(0x0D02, CallWithFieldsThenText<&Net::OnPacket_0D02, 25>);
    table.Handle(0x0D03, CallWithU8<&IBrenlowNet::OnPacket_0D03>);
    table.Handle(0x0D04, CallWithU32<&IBrenlowNet::OnPacket_0D04>);
    table.Handle(0x0D05, CallWithU32<&IBrenlowNet::OnPacket_0D05>);
    table.Handle(0x0D06, CallWithFields<&Net::OnPacket_0D06>);
    table.Handle(0x0D07, Decode_0D07);
    table.Handle(0x0D08, CallWithFieldsThenText<&Net::OnPacket_0D08, 25>);
    table.Handle(0x0D09, CallWithU8<&IBrenlowNet::OnPacket_0D09>);
    table.Handle(0x0D0A, CallWithFields<&Net::OnPacket_0D0A>);
    table.Handle(0x0D0B, CallWithFieldsThenText<&Net::OnPacket_0D0B, 21>);
    table.Handle(0x0D0C, CallWithFields<&Net::OnPacket_0D0C>);
    table.Handle(0x0D0D, CallWithoutFields<&IBrenlowNet::OnPacket_0D0D>);
    table.Handle(0x0D0E, CallWithoutFields<&IBrenlowNet::OnPacket_0D0E>);
    table.Handle(0x0D0F, DecodeCountedBlock<kGuildEntry0D0FBytes, &Net::OnPacket_0D0F>);
    table.Handle(0x0D10, Decode_0D10);
    table.Handle(0x0D11, CallWithU32<&IBrenlowNet::OnPacket_0D11>);
    table.Handle(0x0D12, DecodeCountedBlock<kGuildEntry29Bytes, &Net::OnPacket_0D12>);
    table.Handle(0x0D13, DecodeCountedBlock<kGuildEntry29Bytes, &Net::OnPacket_0D13>);
    table.Handle(0x0D14, Decode_0D14);
    table.Handle(0x0D15, CallWithU32<&IBrenlowNet::OnPacket_0D15>);
    table.Handle(0x0D16, DecodeCountedBlock<kGuildEntry0D16Bytes, &Net::OnPacket_0D16>);
    table.Handle(0x0D17, Decode_0D17);
    table.Handle(0x0D18, CallWithU32<&IBrenlowNet::OnPacket_0D18>);
    table.Handle(0x0D19, DecodeCountedBlock<kGuildEntry29Bytes, &Net::OnPacket_0D19>);
    table.Handle(0x0D20, Decode_0D20);
    table.Handle(0x0D21, Decode_0D21);
    table.Handle(0x0D22, CallWithFieldsThenText<&Net::OnPacket_0D02, 25>);
    table.Handle(0x0D23, CallWithU32<&IBrenlowNet::OnPacket_0D23>);
    table.Handle(0x0D24, DecodeCountedBlock<kGuildEntry0D24Bytes, &Net::OnPacket_0D24>);
    table.Handle(0x0D25, CallWithFields<&Net::OnPacket_0D25>);
    table.Handle(0x0D26, CallWithFields<&Net::OnPacket_0D26>);
    table.Handle(0x0D27, CallWithFields<&Net::OnPacket_0D27>);
    table.Handle(0x0D28, CallWithFields<&Net::OnPacket_0D28>);
    table.Handle(0x0D29, Decode_0D29);
    table.Handle(0x0D2F, DecodeCountedBlock<kGuildEntry0D2FBytes, &Net::OnPacket_0D2F>);
    table.Handle(0x0D30, Decode_0D30);
    table.Handle(0x0D31, DecodeGuildItemAndValue<&Net::OnPacket_0D31>);
    table.Handle(0x0D32, DecodeGuildItemAndValue<&Net::OnPacket_0D32>);
    table.Handle(0x0D33, CallWithFields<&Net::OnPacket_0D33>);
    table.Handle(0x0D34, Decode_0D34);
    table.Handle(0x0D35, DecodeCountedBlock<kGuildEntry0D35Bytes, &Net::OnPacket_0D35>);
    table.Handle(0x0D36, CallWithU8<&IBrenlowNet::OnPacket_0D36>);
    table.Handle(0x0D37, DecodeCountedBlock<kGuildEntry0D37Bytes, &Net::OnPacket_0D37>);
    table.Handle(0x0D38, CallWithU32<&IBrenlowNet::OnPacket_0D38>);
    table.Handle(0x0D39, CallWithU32<&IBrenlowNet::OnPacket_0D39>);
}
