// The connection, login and character-selection messages: their decoders and the registration of
// every opcode of the group. Three of them change the receive cipher before their handler runs.

#include <algorithm>

#include "net/brenlow_net.h"
#include "net/cipher/packet_cipher.h"
#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"
#include "net/decoders/record_decoders.h"
#include "net/login_records.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"

namespace {

void Decode_0101(CPacketReader& r, IBrenlowNet& h, uint32_t) {
    CHAR_SLOT_MSG m;
    m.value1 = r.ReadU8();
    m.value2 = r.ReadU32();
    // A zero value2 ends the message: the remaining fields are not read and keep the record's
    // initial state, and the handler is still called.
    if (m.value2 != 0) {
        m.value3 = r.ReadU32();
        m.value4 = r.ReadU16();
        ReadAll(r, m.values5to11);
        ReadAll(r, m.values12to21);
        r.Read(sizeof m.block22, m.block22);
        r.Read(sizeof m.block23, m.block23);
        r.Read(sizeof m.block24, m.block24);
        r.ReadUpTo(m.name, sizeof m.name);
        // Byte 7 of block22, read before the name, tells whether block26 follows the name. Reading
        // it unconditionally would ask for bytes the message does not carry.
        if (m.block22[7] != 0) {
            r.Read(sizeof m.block26, m.block26);
        }
    }
    h.OnPacket_0101(m);
}

void Decode_0105(CPacketReader& r, IBrenlowNet& h, uint32_t) {
    CHAR_DETAIL_MSG m;
    ReadAll(r, m.values1to3);
    m.value4 = r.ReadU16();
    m.value5 = r.ReadU16();
    ReadAll(r, m.values6to8);
    m.value9 = r.ReadU16();
    ReadAll(r, m.values10to20);
    m.value21 = r.ReadU8();
    m.value22 = r.ReadU32();
    // A bounded read: a packet that ends early gives a shorter name without a short-message
    // report.
    r.ReadUpTo(m.guildName, sizeof m.guildName);
    h.OnPacket_0105(m);
}

void Decode_0106(CPacketReader& r, IBrenlowNet& h, uint32_t) {
    // The lambda runs only when the count fits the capacity. The entries live in ReadCharList's
    // own storage, so the pointer is good only during the handler call.
    ReadCharList<kCharListCapacity>(r, [&h](uint8_t count, const CHAR_LIST_ENTRY* entries) {
        h.OnPacket_0106(count, entries);
    });
}

void Decode_0107(CPacketReader&, IBrenlowNet& h, uint32_t) {
    // The message has no fields. The cipher changes first, so the handler already runs in the new
    // state.
    PacketCipher_ReturnToCharacterSelect();
    h.OnPacket_0107();
}

void Decode_0108(CPacketReader& r, IBrenlowNet& h, uint32_t) {
    MSG_0108 m;
    m.value1 = r.ReadU16();
    // A count above the capacity drops the message before any entry is written, which keeps the
    // loop below inside m.entries.
    if (!r.ReadCount(m.count, kMsg0108Capacity)) {
        return;
    }
    // Each entry takes 2 + 1 + 1 + 4 = 8 wire bytes, so a count of 3 reads 24.
    for (uint8_t i = 0; i < m.count; ++i) {
        MSG_0108_ENTRY& e = m.entries[i];
        e.value1 = r.ReadU16();
        e.value2 = r.ReadU8();
        e.value3 = r.ReadU8();
        e.value4 = r.ReadU32();
    }
    h.OnPacket_0108(m);
}

// A count and that many fixed-size entries, passed as one block in room for 255 whose rest is
// zero: 0x010A, 0x010B.
template <uint32_t EntryBytes, void (IBrenlowNet::*Operation)(uint8_t, const uint8_t*)>
void CallWithClearedBlock(CPacketReader& r, IBrenlowNet& h) {
    uint8_t count = 0;
    r.ReadCount(count, 255);
    // Cleared in full, unlike the room in ReadCountedBlock, so the handler may look past the
    // count. With 11-byte entries and a count of 3, 33 of the 2805 bytes are read and the other
    // 2772 stay zero.
    uint8_t block[255 * EntryBytes] = {};
    r.Read(count * EntryBytes, block);
    (h.*Operation)(count, block);
}

void Decode_010A(CPacketReader& r, IBrenlowNet& h, uint32_t) {
    CallWithClearedBlock<11, &IBrenlowNet::OnPacket_010A>(r, h);
}

void Decode_010B(CPacketReader& r, IBrenlowNet& h, uint32_t) {
    // The switch happens ahead of the handler, whatever the count turns out to be.
    PacketCipher_ApplyModeToReceive();
    CallWithClearedBlock<9, &IBrenlowNet::OnPacket_010B>(r, h);
}

void Decode_0111(CPacketReader& r, IBrenlowNet& h, uint32_t) {
    // The value precedes the 32-byte record on the wire, so it is read first although it is used
    // last. The record goes only to the cipher; the handler gets just the value.
    const uint32_t value = r.ReadU32();
    uint8_t record[32];
    r.Read(sizeof record, record);
    PacketCipher_SetStreamKeys(record);
    h.OnPacket_0111(value);
}

void Decode_0117(CPacketReader& r, IBrenlowNet& h, uint32_t) {
    const uint32_t value = r.ReadU32();
    char name[21] = {};
    r.ReadUpTo(name, sizeof name);
    h.OnPacket_0117(value, name);
}

void Decode_A101(CPacketReader& r, IBrenlowNet& h, uint32_t) {
    const uint8_t choice = r.ReadU8();
    const uint8_t exponentLength = r.ReadU8();
    const uint8_t modulusLength = r.ReadU8();
    uint8_t exponent[kMaxExponentBytes];
    uint8_t modulus[kMaxModulusBytes];
    // Both fields have a fixed width on the wire, so the two lengths do not steer the reads.
    // Reading only exponentLength bytes here would start the modulus at the wrong place.
    r.Read(sizeof exponent, exponent);
    r.Read(sizeof modulus, modulus);
    h.OnPacket_A101(choice, exponentLength, modulusLength, exponent, modulus);
}

void Decode_A104(CPacketReader& r, IBrenlowNet& h, uint32_t) {
    uint8_t text[15];
    r.Read(sizeof text, text);
    uint8_t count = 0;
    r.ReadCount(count, 255);
    // Values past the count are zero: with a count of 2, values[2] to values[254] stay 0.
    uint16_t values[255] = {};
    for (uint8_t i = 0; i < count; ++i) {
        values[i] = r.ReadU16();
    }
    h.OnPacket_A104(text, count, values);
}

void Decode_A201(CPacketReader& r, IBrenlowNet& h, uint32_t) {
    SERVER_LIST_MSG m;
    if (!r.ReadCount(m.count, kServerListCapacity)) {
        return;
    }
    // The records are copied as raw bytes in one read. A count of zero reads nothing and still
    // reaches the handler.
    r.Read(m.count * kServerRecordBytes, m.records);
    h.OnPacket_A201(m);
}

void Decode_A202(CPacketReader& r, IBrenlowNet& h, uint32_t) {
    const uint8_t result = r.ReadU8();
    uint8_t address[4];
    // Read as four single bytes, so they keep their wire order on any host.
    r.Read(sizeof address, address);
    h.OnPacket_A202(result, address);
}

void Decode_A303(CPacketReader& r, IBrenlowNet& h, uint32_t) {
    uint16_t length = 0;
    if (!r.ReadCount(length, CPacketReader::kCapacity - 4)) {
        return;
    }
    // The length limit is four below this size, so at least four zero bytes follow the data even
    // at the longest length.
    uint8_t bytes[CPacketReader::kCapacity] = {};
    r.Read(length, bytes);
    h.OnPacket_A303(length, bytes);
}

}  // namespace

// Connection, login and character selection, login server, server selection and game-server entry.
void RegisterLoginMessages(CPacketDispatchTable& table) {
// The macro must be defined ahead of the include, since it affects only the text after it.
#define MESSAGE_GROUP "net/decoders/login_messages.def"
#include "net/decoders/message_rows.def"
}
