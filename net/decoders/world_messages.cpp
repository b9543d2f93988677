// The world, item and character-detail messages: their decoders and the registration of every
// opcode of the group.

#include <algorithm>
#include <cstring>

#include "net/brenlow_net.h"
#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"
#include "net/decoders/record_decoders.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "net/world_records.h"

namespace {

using Net = IBrenlowNet;

// The record starts uncleared because a whole read sets its members anyway. The second lambda
// supplies the cleared state for a packet that does not hold the full stretch, so a member added
// to the record must remain covered by both.
void Decode_0201(CPacketReader& r, Net& h, uint32_t) {
    UnclearedRecord<CHAR_SELF_MSG> storage;
    CHAR_SELF_MSG& m = storage.Get();
    ReadWhole(
        r, kWireBytes<CHAR_SELF_MSG>, [&m](auto& in) { ReadMember(in, m); },
        [&m] { m = CHAR_SELF_MSG{}; });
    h.OnPacket_0201(m);
}

// Only a result of 1 is followed by the seven 16-bit values; for another result the handler gets
// seven zeros.
void Decode_0214(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t result = r.ReadU8();
    uint16_t values[7] = {};
    if (result == 1) {
        ReadAll(r, values);
    }
    h.OnPacket_0214(result, values);
}

// Field 2 only follows a result of 1 (else its place holds the result); field 3 only when bytes
// remain after it.
void Decode_0215(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t result = r.ReadU8();
    // A result of 3, for example, reaches the handler as (3, 3, 0).
    uint16_t value = result;
    uint8_t extra = 0;
    if (result == 1) {
        value = r.ReadU16();
        // The message may end after the 16-bit value; `extra` then keeps its 0 and no read goes
        // past the end.
        if (r.Remaining() > 0) {
            extra = r.ReadU8();
        }
    }
    h.OnPacket_0215(result, value, extra);
}

void Decode_0225(CPacketReader& r, Net& h, uint32_t) {
    uint8_t count = 0;
    // The same capacity sizes `entries`, so an accepted count times the entry size fits the array.
    // A refused count ends the decoding with no call.
    if (!r.ReadCount(count, kMsg0225Capacity)) {
        return;
    }
    uint8_t entries[kMsg0225Capacity * kMsg0225EntryBytes] = {};
    r.Read(count * kMsg0225EntryBytes, entries);
    h.OnPacket_0225(count, entries);
}

// The handler gets the reader itself, already moved past the two bytes, and goes on from there.
void Decode_022E(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t a = r.ReadU8();
    const uint8_t b = r.ReadU8();
    h.OnPacket_022E(a, b, r);
}

// The first eight bytes are read only to move the reader on; the ninth is the one passed.
void Decode_0233(CPacketReader& r, Net& h, uint32_t) {
    uint8_t skipped[8];
    r.Read(sizeof skipped, skipped);
    h.OnPacket_0233(r.ReadU8());
}

void Decode_0234(CPacketReader& r, Net& h, uint32_t) {
    const uint16_t value = r.ReadU16();
    uint16_t count = 0;
    if (!r.ReadCount(count, kMsg0234Capacity)) {
        return;
    }
    uint8_t entries[kMsg0234Capacity * kMsg0234EntryBytes];
    const uint32_t read = count * kMsg0234EntryBytes;
    r.Read(read, entries);
    // Clears just the places after the accepted entries instead of the whole array beforehand. At
    // full capacity the length is 0 and nothing is cleared.
    std::memset(entries + read, 0, sizeof entries - read);
    h.OnPacket_0234(value, count, entries);
}

void Decode_0235(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t a = r.ReadU8();
    const uint8_t b = r.ReadU8();
    uint8_t bytes[3];
    uint32_t values[4][3];
    ReadAll(r, bytes);
    // Twelve 32-bit values arrive as four runs of three, so `values[1]` holds the fourth to the
    // sixth. Each run is passed as an array of its own.
    for (auto& group : values) {
        ReadAll(r, group);
    }
    const uint32_t last = r.ReadU32();
    h.OnPacket_0235(a, b, bytes, values[0], values[1], values[2], values[3], last);
}

// A float, then 4 and 15 16-bit values: 4 + 8 + 30 = 42 bytes on the wire.
void Decode_023A(CPacketReader& r, Net& h, uint32_t) {
    const float a = r.ReadF32();
    uint16_t four[4];
    uint16_t fifteen[15];
    ReadAll(r, four);
    ReadAll(r, fifteen);
    h.OnPacket_023A(a, four, fifteen);
}

void Decode_0240(CPacketReader& r, Net& h, uint32_t) {
    const uint32_t a = r.ReadU32();
    const uint8_t b = r.ReadU8();
    const uint8_t c = r.ReadU8();
    uint32_t values[4];
    ReadAll(r, values);
    uint8_t bytes[32];
    ReadBlock(r, bytes);
    h.OnPacket_0240(a, b, c, values[0], values[1], values[2], values[3], bytes);
}

void Decode_0251(CPacketReader& r, Net& h, uint32_t) {
    const uint16_t a = r.ReadU16();
    uint8_t block[32];
    ReadBlock(r, block);
    h.OnPacket_0251(a, block);
}

// Works as for 0x0201: one stretch when the packet holds the full record, otherwise a cleared
// record that takes what is there.
void Decode_0303(CPacketReader& r, Net& h, uint32_t) {
    UnclearedRecord<CHAR_DETAILS_MSG> storage;
    CHAR_DETAILS_MSG& m = storage.Get();
    ReadWhole(
        r, kWireBytes<CHAR_DETAILS_MSG>, [&m](auto& in) { ReadMember(in, m); },
        [&m] { m = CHAR_DETAILS_MSG{}; });
    h.OnPacket_0303(m);
}

void Decode_0307(CPacketReader& r, Net& h, uint32_t) {
    UnclearedRecord<MSG_0307> storage;
    MSG_0307& m = storage.Get();
    // The count goes straight into the record and must be accepted first, since the stretch's
    // size, the loop and both fills below rely on it staying within `entries`.
    if (!r.ReadCount(m.count, kMsg0307Capacity)) {
        return;
    }
    // The clearing lambda covers only the first `count` entries; the fill after the read handles
    // the others on either path. With a count of 2, entries 0 and 1 come from the packet and
    // clearing starts at entry 2.
    ReadWhole(
        r, kWireBytes<CHAR_LOOK_ENTRY> * m.count,
        [&m](auto& in) {
            for (uint8_t i = 0; i < m.count; ++i) {
                ReadMember(in, m.entries[i]);
            }
        },
        [&m] { std::fill(m.entries, m.entries + m.count, CHAR_LOOK_ENTRY{}); });
    // The entries past the count stay empty.
    std::fill(m.entries + m.count, m.entries + kMsg0307Capacity, CHAR_LOOK_ENTRY{});
    h.OnPacket_0307(m);
}

// The arrays only gather neighbouring fields of one type for reading; the handler takes the
// position and the seven bytes as separate arguments.
void Decode_0405(CPacketReader& r, Net& h, uint32_t) {
    const uint32_t a = r.ReadU32();
    float position[3];
    ReadAll(r, position);
    const uint16_t b = r.ReadU16();
    uint8_t bytes[7];
    ReadAll(r, bytes);
    uint8_t block13[17];
    uint8_t block14[17];
    ReadBlock(r, block13);
    ReadBlock(r, block14);
    char text[22] = {};
    ReadText(r, text);
    h.OnPacket_0405(a, position[0], position[1], position[2], b, bytes[0], bytes[1], bytes[2],
                    bytes[3], bytes[4], bytes[5], bytes[6], block13, block14, text);
}

}  // namespace

// 0x0205 passes 1 and first stores the slot's value; 0x0707 passes 0.
void Decode_0205(CPacketReader& r, IBrenlowNet& h, uint32_t flag) {
    ITEM_SLOT_MSG m;
    ReadRecord(r, m);
    // The slot call comes before the general one, so the slot's value is already handed over when
    // OnPacket_0205 runs. With flag 1 and bag 0 only the second call is made, as with flag 0 and
    // any bag.
    if (flag != 0 && m.bag != 0) {
        h.OnPacket_0205Slot(m.bag, m.slot, m.slotValue);
    }
    h.OnPacket_0205(m, flag);
}

// The world, items and character details.
void RegisterWorldMessages(CPacketDispatchTable& table) {
// Names the rows that fill `table` here. Decode_0205 stands outside the unnamed namespace because
// another group registers it too.
#define MESSAGE_GROUP "net/decoders/world_messages.def"
#include "net/decoders/message_rows.def"
}
