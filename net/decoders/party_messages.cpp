// The trade, party and party-list messages: their decoders and the registration of every opcode
// of the group.

#include "net/brenlow_net.h"
#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"
#include "net/decoders/record_decoders.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "net/party_records.h"
#include "net/requests/request_record.h"

namespace {

using Net = IBrenlowNet;

// The member's name is a plain 21-byte block in 0x0B01 and a text field elsewhere.
enum class Name { Block, Text };

// The fixed part of a member, up to and with its buff count, then 7 bytes per buff.
constexpr uint32_t kMemberHeadBytes = 67;
constexpr uint32_t kBuffBytes = 7;

// Inlined, so that a whole stretch's place stays in a register.
template <typename In>
[[gnu::always_inline]] inline void ReadMemberHead(In& r, PARTY_MEMBER& m, Name name) {
    m.id = r.ReadU32();
    if (name == Name::Block) {
        r.Read(sizeof m.name - 1, m.name);
    } else {
        ReadText(r, m.name);
    }
    m.value3 = r.ReadU16();
    m.value4 = r.ReadU8();
    ReadAll(r, m.values5to10);
    m.value11 = r.ReadU16();
    ReadAll(r, m.values12to14);
    m.buffCount = r.ReadU8();
}

// Inlined, so that a whole stretch's place stays in a register.
template <typename In>
[[gnu::always_inline]] inline void ReadBuffs(In& r, PARTY_MEMBER& m) {
    for (uint8_t i = 0; i < m.buffCount; ++i) {
        PARTY_BUFF_MSG& b = m.buffs[i];
        b.value1 = r.ReadU16();
        b.value2 = r.ReadU8();
        b.value3 = r.ReadU32();
    }
}

void ReadMember(CPacketReader& r, PARTY_MEMBER& m, Name name) {
    ReadWhole(r, kMemberHeadBytes, [&](auto& in) { ReadMemberHead(in, m, name); });
    ReadWhole(r, kBuffBytes * m.buffCount, [&m](auto& in) { ReadBuffs(in, m); });
}

// A list of members, each after a u16 lead when `lead` is set. Whole members are read in place
// with the walk kept in registers; from the first member cut short on, the reader's rule applies.
void ReadMembers(CPacketReader& r, PARTY_MEMBER* members, uint8_t count, bool lead, Name name) {
    const uint32_t head = (lead ? 2 : 0) + kMemberHeadBytes;
    const uint8_t* const start = r.Data() + r.Position();
    const uint8_t* at = start;
    const uint8_t* const end = start + r.Remaining();
    uint8_t i = 0;
    for (; i < count; ++i) {
        if (static_cast<size_t>(end - at) < head) {
            break;
        }
        const uint32_t size = head + kBuffBytes * at[head - 1];  // the buff count ends the head
        if (static_cast<size_t>(end - at) < size) {
            break;
        }
        CWholeFields in(at, size);
        PARTY_MEMBER& m = members[i];
        // A whole member sets every field that clearing would, but these two.
        m.lead = lead ? in.ReadU16() : 0;
        m.name[sizeof m.name - 1] = 0;
        ReadMemberHead(in, m, name);
        ReadBuffs(in, m);
        at += size;
    }
    r.Take(static_cast<uint32_t>(at - start));
    for (; i < count; ++i) {
        ClearPartyMember(members[i]);
        if (lead) {
            members[i].lead = r.ReadU16();
        }
        ReadMember(r, members[i], name);
    }
}

void Decode_0B01(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t first = r.ReadU8();
    uint8_t count = 0;
    if (!r.ReadCount(count, kPartyCapacity)) {
        return;
    }
    PARTY_MEMBER members[kPartyCapacity];
    ReadMembers(r, members, count, false, Name::Block);
    h.OnPacket_0B01(first, count, members);
}

void Decode_0B04(CPacketReader& r, Net& h, uint32_t) {
    PARTY_MEMBER m;
    ClearPartyMember(m);
    ReadMember(r, m, Name::Text);
    h.OnPacket_0B04(m);
}

void Decode_0B0B(CPacketReader& r, Net& h, uint32_t) {
    uint8_t a[3];
    ReadAll(r, a);
    const uint16_t b = r.ReadU16();
    const uint8_t c = r.ReadU8();
    const uint8_t d = r.ReadU8();
    uint8_t count = 0;
    if (!r.ReadCount(count, kUnionPartyCapacity)) {
        return;
    }
    PARTY_MEMBER members[kUnionPartyCapacity];
    ReadMembers(r, members, count, true, Name::Text);
    h.OnPacket_0B0B(a[0], a[1], a[2], b, c, d, count, members);
}

void Decode_0B0C(CPacketReader& r, Net& h, uint32_t) {
    PARTY_MEMBER m;
    ClearPartyMember(m);
    m.lead = r.ReadU16();
    ReadMember(r, m, Name::Text);
    h.OnPacket_0B0C(m);
}

// No handler: the server's check is answered at once with the same two fields.
void Decode_0B1B(CPacketReader& r, Net&, uint32_t) {
    const uint32_t value = r.ReadU32();
    const uint8_t flag = r.ReadU8();
    CRequestRecord(0x0B1B).U32(value).U8(flag).Send();
}

}  // namespace

// Trade, party and party lists.
void RegisterPartyMessages(CPacketDispatchTable& table) {
#define MESSAGE_GROUP "net/decoders/party_messages.def"
#include "net/decoders/message_rows.def"
}
