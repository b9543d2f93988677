// The point-shop, war-mode, mail-box, gamble and bank messages: their decoders and the
// registration of every opcode of the group.

#include <algorithm>
#include <cstring>

#include "net/brenlow_net.h"
#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"
#include "net/decoders/record_decoders.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "net/shop_mail_records.h"

namespace {

using Net = IBrenlowNet;

// A 32-bit value, then a counted block of entries.
template <uint32_t EntryBytes, void (IBrenlowNet::*Operation)(uint32_t, uint8_t, const uint8_t*)>
void DecodeValueAndEntries(CPacketReader& r, Net& h, uint32_t) {
    const uint32_t value = r.ReadU32();
    ReadCountedBlock<EntryBytes>(r, [&h, value](uint8_t count, const uint8_t* entries) {
        (h.*Operation)(value, count, entries);
    });
}

// A byte count, then one call per entry with the entry's fields.
template <auto Operation>
void CallForEachEntry(CPacketReader& r, Net& h, uint32_t) {
    uint8_t count = 0;
    r.ReadCount(count, 255);
    for (uint8_t i = 0; i < count; ++i) {
        CallReadingFields<Operation>(r, h, Operation);
    }
}

// Only a field 1 of 0 is followed by the rest; otherwise field 1 also stands in for the count.
void Decode_2602(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t first = r.ReadU8();
    uint32_t a = 0;
    char text[22] = {};
    uint32_t b = 0;
    uint32_t c = 0;
    uint8_t count = first;
    uint8_t entries[kPointShopCapacity * kPointShopEntryBytes];
    uint32_t read = 0;
    if (first == 0) {
        a = r.ReadU32();
        ReadText(r, text);
        b = r.ReadU32();
        c = r.ReadU32();
        if (!r.ReadCount(count, kPointShopCapacity)) {
            return;
        }
        read = count * kPointShopEntryBytes;
        r.Read(read, entries);
    }
    std::memset(entries + read, 0, sizeof entries - read);
    h.OnPacket_2602(first, a, text, b, c, count, entries, 0);
}

void Decode_2603(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t first = r.ReadU8();
    char sender[22] = {};
    uint32_t a = 0;
    char receiver[22] = {};
    uint32_t b = 0;
    uint32_t last = first;
    if (first == 0) {
        ReadText(r, sender);
        a = r.ReadU32();
        ReadText(r, receiver);
        b = r.ReadU32();
        last = r.ReadU32();
    }
    h.OnPacket_2603(first, sender, a, receiver, b, last);
}

// The two names and the count first, then each entry.
void Decode_2604(CPacketReader& r, Net& h, uint32_t) {
    char first[22] = {};
    char second[22] = {};
    ReadText(r, first);
    ReadText(r, second);
    uint8_t count = 0;
    r.ReadCount(count, 255);
    h.OnPacket_2604(first, second, 255, 0, 0, count);
    for (uint8_t i = 0; i < count; ++i) {
        uint8_t e[4];
        ReadAll(r, e);
        h.OnPacket_2604(first, second, e[0], e[1], e[2], e[3]);
    }
}

// The handler reads the rest of the message itself.
void Decode_2607(CPacketReader& r, Net& h, uint32_t) {
    uint8_t v[3];
    ReadAll(r, v);
    h.OnPacket_2607(v[0], v[1], v[2], r);
}

void Decode_2610(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t first = r.ReadU8();
    uint32_t value = first;
    char text[22] = {};
    if (first == 0) {
        value = r.ReadU32();
        ReadText(r, text);
    }
    h.OnPacket_2610(first, value, text);
}

// 0x2701 (each entry) and 0x2702: the byte before the text is passed before the 16-bit field.
template <void (IBrenlowNet::*Operation)(uint8_t, uint8_t, uint8_t, uint8_t, uint16_t, uint32_t,
                                         uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                         const char*)>
void ReadRanking(CPacketReader& r, Net& h) {
    uint8_t a[3];
    ReadAll(r, a);
    const uint16_t b = r.ReadU16();
    uint32_t c[6];
    ReadAll(r, c);
    const uint8_t d = r.ReadU8();
    char text[22] = {};
    ReadText(r, text);
    (h.*Operation)(a[0], a[1], a[2], d, b, c[0], c[1], c[2], c[3], c[4], c[5], text);
}

void Decode_2701(CPacketReader& r, Net& h, uint32_t) {
    uint8_t count = 0;
    r.ReadCount(count, 255);
    for (uint8_t i = 0; i < count; ++i) {
        ReadRanking<&Net::OnPacket_2701>(r, h);
    }
}

void Decode_2702(CPacketReader& r, Net& h, uint32_t) {
    ReadRanking<&Net::OnPacket_2702>(r, h);
}

// 0x2901 passes flag 0, 0x2906 flag 1.
void Decode_2901(CPacketReader& r, Net& h, uint32_t flag) {
    ReadCharList<kWarEquipmentCapacity>(
        r, [&h, flag](uint8_t count, const CHAR_LIST_ENTRY* entries) {
            h.OnPacket_2901(count, entries, static_cast<uint8_t>(flag));
        });
}

void Decode_2A01(CPacketReader& r, Net& h, uint32_t) {
    UnclearedRecord<MAIL_LIST_MSG> storage;
    MAIL_LIST_MSG& m = storage.Get();
    m.value1 = r.ReadU32();
    if (!r.ReadCount(m.count, kMailListCapacity)) {
        return;
    }
    m.value3 = r.ReadU32();
    uint8_t i = 0;
    static_assert(sizeof(MAIL_ENTRY) == kMailEntryBytes, "mails lie back to back as on the wire");
    if (const uint8_t* whole = r.Take(kMailEntryBytes * m.count)) {
        // One copy for the run of mails: a copy per mail costs a start-up each.
        std::memcpy(static_cast<void*>(m.mails), whole, size_t{kMailEntryBytes} * m.count);
        i = m.count;
    }
    for (; i < m.count; ++i) {
        uint8_t* const mail = m.mails[i].bytes;
        const uint32_t got = r.ReadUpTo(mail, kMailEntryBytes);
        if (got < kMailEntryBytes) {
            std::memset(mail + got, 0, kMailEntryBytes - got);
        }
    }
    std::fill(m.mails + m.count, m.mails + kMailListCapacity, MAIL_ENTRY{});
    h.OnPacket_2A01(m);
}

// The four bytes and the mail are one bounded field.
void Decode_2A05(CPacketReader& r, Net& h, uint32_t) {
    UnclearedRecord<MSG_2A05> storage;
    MSG_2A05& m = storage.Get();
    // Read in two parts, the second only while bytes remain: one bounded read's report and zeros.
    const uint32_t head = r.ReadUpTo(m.head, sizeof m.head);
    std::memset(m.head + head, 0, sizeof m.head - head);
    uint32_t mail = 0;
    if (head == sizeof m.head && r.Remaining() != 0) {
        mail = r.ReadUpTo(m.mail.bytes, kMailEntryBytes);
    }
    std::memset(m.mail.bytes + mail, 0, kMailEntryBytes - mail);
    h.OnPacket_2A05(m);
}

void Decode_3103(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t a = r.ReadU8();
    uint8_t block[9];
    ReadBlock(r, block);
    const uint8_t b = r.ReadU8();
    const uint32_t c = r.ReadU32();
    const uint8_t d = r.ReadU8();
    h.OnPacket_3103(a, block, b, c, d);
}

}  // namespace

// Point shop and gifts, war mode, mail box, gamble and bank.
void RegisterShopMailMessages(CPacketDispatchTable& table) {
#define MESSAGE_GROUP "net/decoders/shop_mail_messages.def"
#include "net/decoders/message_rows.def"

    // The auction and the postbox: the handler reads each message's fields itself.
    for (uint16_t opcode = 0x1C01; opcode <= 0x1C18; ++opcode) {
        table.HandleInFallback(opcode, [](CPacketReader& r, IBrenlowNet& h, uint32_t) {
            h.OnAuctionPacket(r.Opcode(), r);
        });
    }
    for (uint16_t opcode = 0x1D02; opcode <= 0x1D1C; ++opcode) {
        table.HandleInFallback(opcode, [](CPacketReader& r, IBrenlowNet& h, uint32_t) {
            h.OnPostboxPacket(r.Opcode(), r);
        });
    }
}
