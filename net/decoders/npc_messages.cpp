// The NPC shop, item enhancement, quest, NPC and priest messages: their decoders and the
// registration of every opcode of the group.

#include <cstring>

#include "net/brenlow_net.h"
#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"
#include "net/decoders/record_decoders.h"
#include "net/npc_records.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"

namespace {

using Net = IBrenlowNet;

// The packet interleaves the two values of an entry, and the handler wants them as two parallel
// arrays. With a count of 2 and the bytes 5, 6, 7, 8, `first` starts 5, 7 and `second` starts 6,
// 8; the places past the count stay 0.
void Decode_0701(CPacketReader& r, Net& h, uint32_t) {
    uint8_t count = 0;
    // The capacity also sizes both arrays, so the loop below depends on this check. A refused
    // count drops the message without a call to the handler.
    if (!r.ReadCount(count, kMsg0701Capacity)) {
        return;
    }
    uint8_t first[kMsg0701Capacity] = {};
    uint8_t second[kMsg0701Capacity] = {};
    ReadWhole(r, 2u * count, [&](auto& in) {
        for (uint8_t i = 0; i < count; ++i) {
            first[i] = in.ReadU8();
            second[i] = in.ReadU8();
        }
    });
    h.OnPacket_0701(count, first, second);
}

// One call per entry: the entries need no list of their own.
void Decode_0711(CPacketReader& r, Net& h, uint32_t) {
    const uint32_t id = r.ReadU32();
    uint8_t count = 0;
    // 255 is the largest value a uint8_t holds, so this limit turns no count away and the result
    // is not tested.
    r.ReadCount(count, 255);
    for (uint8_t i = 0; i < count; ++i) {
        SHOP_ITEM_ENTRY e;
        ReadRecord(r, e);
        h.OnPacket_0711(id, e);
    }
}

void Decode_0805(CPacketReader& r, Net& h, uint32_t) {
    uint8_t bytes[6];
    ReadAll(r, bytes);
    const uint32_t value = r.ReadU32();
    const uint8_t a = r.ReadU8();
    const uint8_t b = r.ReadU8();
    char text[22] = {};
    ReadText(r, text);
    // The three 255s are fixed arguments, not packet fields, and `text` is passed before `a` and
    // `b` although it is read after them.
    h.OnPacket_0805(bytes[0], bytes[1], bytes[2], bytes[3], 255, 255, 255, bytes[4], bytes[5],
                    value, text, a, b);
}

void Decode_0807(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t first = r.ReadU8();
    ENHANCED_ITEM item;
    ReadRecord(r, item);
    h.OnPacket_0807(first, item);
}

// The two bytes and the text follow only a result of 0. With another result the handler still
// runs, with zeros and an empty text.
void Decode_0808(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t result = r.ReadU8();
    uint8_t a = 0;
    uint8_t b = 0;
    char text[22] = {};
    if (result == 0) {
        a = r.ReadU8();
        b = r.ReadU8();
        ReadText(r, text);
    }
    h.OnPacket_0808(result, a, b, text);
}

// A result, and the item only when it is 0.
template <void (IBrenlowNet::*Operation)(uint8_t, const ENHANCED_ITEM&)>
void DecodeEnhanceResult(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t result = r.ReadU8();
    ENHANCED_ITEM item;
    if (result == 0) {
        ReadRecord(r, item);
    }
    (h.*Operation)(result, item);
}

void Decode_0816(CPacketReader& r, Net& h, uint32_t) {
    uint8_t record[kMsg0816Bytes] = {};
    // The preset has to come before the read, which writes to the same bytes; after it, it would
    // overwrite what the packet sent.
    std::memset(record, 0xFF, kMsg0816PresetBytes);
    r.Read(kMsg0816Bytes, record);
    h.OnPacket_0816(record);
}

// The last argument has two sources: the final byte of the message for kind 1, the kind itself
// otherwise. A kind of 3 arrives as (3, 0, 0, 0, 0, 3), with nothing read after it.
void Decode_0F01(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t kind = r.ReadU8();
    if (kind != 1) {
        h.OnPacket_0F01(kind, 0, 0, 0, 0, kind);
        return;
    }
    const uint16_t a = r.ReadU16();
    const uint16_t b = r.ReadU16();
    const uint8_t c = r.ReadU8();
    const uint8_t d = r.ReadU8();
    const uint8_t e = r.ReadU8();
    h.OnPacket_0F01(kind, a, b, c, d, e);
}

// Each field is read in a statement of its own because C++ leaves the order of evaluating call
// arguments open; reads placed inside the call could take the fields out of wire order.
void Decode_0830(CPacketReader& r, Net& h, uint32_t) {
    uint8_t f1[10];
    ReadAll(r, f1);
    uint8_t f2[10];
    ReadAll(r, f2);
    const uint32_t f3 = ReadField<uint32_t>(r);
    h.OnPacket_0830(f1, f2, f3);
}

void Decode_0831(CPacketReader& r, Net& h, uint32_t) {
    const uint32_t f1 = ReadField<uint32_t>(r);
    uint8_t f2[25];
    ReadAll(r, f2);
    uint8_t f3[25];
    ReadAll(r, f3);
    uint8_t f4[25];
    ReadAll(r, f4);
    h.OnPacket_0831(f1, f2, f3, f4);
}

void Decode_0834(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t f1 = ReadField<uint8_t>(r);
    char f2[22] = {};
    ReadText(r, f2);
    char f3[22] = {};
    ReadText(r, f3);
    h.OnPacket_0834(f1, f2, f3);
}

// The fields take 31 bytes on the wire: 4 + 2 + 1 + 1 + 4 + 4, then 15 single bytes.
void Decode_0903(CPacketReader& r, Net& h, uint32_t) {
    const uint32_t f1 = ReadField<uint32_t>(r);
    const uint16_t f2 = ReadField<uint16_t>(r);
    const uint8_t f3 = ReadField<uint8_t>(r);
    const uint8_t f4 = ReadField<uint8_t>(r);
    const uint32_t f5 = ReadField<uint32_t>(r);
    const uint32_t f6 = ReadField<uint32_t>(r);
    uint8_t f7[15];
    ReadAll(r, f7);
    h.OnPacket_0903(f1, f2, f3, f4, f5, f6, f7);
}

}  // namespace

// NPC shop, item enhancement, quests, NPCs and priest services.
void RegisterNpcMessages(CPacketDispatchTable& table) {
// The rows expand inside this function into calls on `table`, so the parameter must keep that
// name, and the decoders the rows use must be declared above.
#define MESSAGE_GROUP "net/decoders/npc_messages.def"
#include "net/decoders/message_rows.def"
}
