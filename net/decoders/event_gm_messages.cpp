// The event and GM messages: their decoders and the registration of every opcode of the group. The
// GM chat lines are registered with the chat (net/decoders/chat_messages.cpp), whose layouts they
// share.

#include <utility>

#include "net/brenlow_net.h"
#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"
#include "net/decoders/record_decoders.h"
#include "net/event_gm_records.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"

namespace {

using Net = IBrenlowNet;
using ShortText = CountedText<uint8_t, kShortTextCapacity>;
using PacketText = CountedText<uint16_t, kPacketTextCapacity>;

void Decode_E103(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t a = r.ReadU8();
    const uint32_t b = r.ReadU32();
    const uint32_t c = r.ReadU32();
    char text[1001];
    ReadLongText(r, text);
    h.OnPacket_E103(a, text, b, c);
}

// Field 14 is read and dropped; fields 10 to 13 and 15 are passed before field 9.
void Decode_E104(CPacketReader& r, Net& h, uint32_t) {
    const uint32_t f1 = r.ReadU32();
    const uint32_t f2 = r.ReadU32();
    char f3[501];
    char f4[1001];
    ReadLongText(r, f3);
    ReadLongText(r, f4);
    const uint8_t f5 = r.ReadU8();
    char f6[1001];
    char f7[2001];
    char f8[1001];
    ReadLongText(r, f6);
    ReadLongText(r, f7);
    ReadLongText(r, f8);
    const uint32_t f9 = r.ReadU32();
    uint32_t f10to13[4];
    ReadAll(r, f10to13);
    r.ReadU8();
    const uint8_t f15 = r.ReadU8();
    h.OnPacket_E104(f1, f2, f3, f4, f5, f6, f7, f8, f10to13[0], f10to13[1], f10to13[2], f10to13[3],
                    f15, f9);
}

void Decode_E106(CPacketReader& r, Net& h, uint32_t) {
    const uint32_t a = r.ReadU32();
    const uint32_t b = r.ReadU32();
    const uint8_t c = r.ReadU8();
    const uint32_t d = r.ReadU32();
    char text[4001];
    ReadLongText(r, text);
    h.OnPacket_E106(a, b, c, d, text);
}

// The record is passed by value with its label map empty: the handler fills it.
void Decode_E110(CPacketReader& r, Net& h, uint32_t) {
    TARGET_INFO_MSG m;
    ReadAll(r, m.values1to3);
    ReadAll(r, m.values4to15);
    h.OnPacket_E110(std::move(m));
}

void Decode_F106(CPacketReader& r, Net& h, uint32_t) {
    PacketText text;
    if (!text.Read(r)) {
        return;
    }
    h.OnPacket_F106(text.count, text.text);
}

void Decode_F201(CPacketReader& r, Net& h, uint32_t) {
    const uint16_t a = r.ReadU16();
    const uint32_t b = r.ReadU32();
    const uint32_t c = r.ReadU32();
    char name[22] = {};
    ReadText(r, name);
    PacketText text;
    if (!text.Read(r)) {
        return;
    }
    h.OnPacket_F201(a, b, c, name, text.count, text.text);
}

// A byte length and that many bytes of text, bounded by the packet.
void Decode_F603(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t length = r.ReadU8();
    char text[256] = {};
    r.ReadUpTo(text, length);
    h.OnPacket_F603(text);
}

void Decode_F901(CPacketReader& r, Net& h, uint32_t) {
    MSG_F901 m;
    m.value1 = r.ReadU8();
    m.value2 = r.ReadU16();
    m.value3 = r.ReadU32();
    m.value4 = r.ReadU32();
    ReadAll(r, m.values5to14);
    m.value15 = r.ReadU8();
    m.value16 = r.ReadU8();
    m.value17 = r.ReadU8();
    r.ReadCount(m.count, kGmItemCapacity);
    ReadEntries<GM_ITEM_ENTRY, kWireBytes<GM_ITEM_ENTRY>>(
        r, m.entries, m.count, [](auto& in, GM_ITEM_ENTRY& e) { ReadMember(in, e); });
    h.OnPacket_F901(m);
}

// A byte count and that many UTF-16 units; the handler gets only the text.
template <void (IBrenlowNet::*Operation)(const char16_t*)>
void DecodeShortText(CPacketReader& r, Net& h, uint32_t) {
    ShortText text;
    text.Read(r);
    (h.*Operation)(text.text);
}

}  // namespace

// Events and GM administration.
void RegisterEventGmMessages(CPacketDispatchTable& table) {
#define MESSAGE_GROUP "net/decoders/event_gm_messages.def"
#include "net/decoders/message_rows.def"
}
