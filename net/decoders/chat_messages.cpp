// The chat, friend, personal-shop and duel messages: their decoders and the registration of every
// opcode of the group (the GM's chat lines too, which share the chat layouts). Chat texts hold at
// most 128 UTF-16 units and friend memos 51: a longer one drops its message.

#include <cstring>

#include "net/brenlow_net.h"
#include "net/decoders/field_decoders.h"
#include "net/decoders/message_groups.h"
#include "net/decoders/record_decoders.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "net/social_records.h"

namespace {

using Net = IBrenlowNet;
using ChatText = CountedText<uint8_t, kChatTextCapacity>;
using Memo = CountedText<uint8_t, kMemoCapacity>;

// 0x1101, 0x1105, 0xF101, 0xF105.
template <uint8_t Gm, uint8_t Second>
void Decode_1101(CPacketReader& r, Net& h, uint32_t) {
    const uint32_t value = r.ReadU32();
    ChatText text;
    if (!text.Read(r)) {
        return;
    }
    h.OnPacket_1101(Gm, Second, value, text.count, text.text);
}

// 0x1102 and 0xF102: the first byte, then the name.
template <uint8_t Gm>
void Decode_1102(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t first = r.ReadU8();
    char name[22] = {};
    ReadText(r, name);
    ChatText text;
    if (!text.Read(r)) {
        return;
    }
    h.OnPacket_1102(first, Gm, 0, name, text.count, text.text);
}

// 0x1103, 0x1104, 0x1108 and their GM variants: a name first.
template <uint8_t Gm, uint8_t Kind, TextRead How>
void DecodeNamedChat(CPacketReader& r, Net& h, uint32_t) {
    char name[22] = {};
    ReadText(r, name);
    ChatText text;
    if (!text.Read(r, How)) {
        return;
    }
    h.OnPacket_1102(0, Gm, Kind, name, text.count, text.text);
}

// The 32-bit field goes in place of the name, as its four wire bytes.
void Decode_1109(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t first = r.ReadU8();
    char value[22] = {};
    r.Read(4, value);
    ChatText text;
    if (!text.Read(r)) {
        return;
    }
    h.OnPacket_1102(0, 0, first != 0 ? 5 : 4, value, text.count, text.text);
}

void Decode_1107(CPacketReader& r, Net& h, uint32_t) {
    const uint32_t value = r.ReadU32();
    ChatText text;
    if (!text.Read(r)) {
        return;
    }
    h.OnPacket_1107(value, text.count, text.text);
}

void Decode_1111(CPacketReader& r, Net& h, uint32_t) {
    char name[22] = {};
    ReadText(r, name);
    ChatText text;
    if (!text.Read(r)) {
        return;
    }
    h.OnPacket_1111(name, text.count, text.text);
}

// 0x1112 and 0xF10A: field 1 is read and not passed on.
void Decode_1112(CPacketReader& r, Net& h, uint32_t) {
    r.ReadU32();
    ChatText text;
    if (!text.Read(r)) {
        return;
    }
    h.OnPacket_1112(text.text);
}

bool ReadMemo(CPacketReader& r, uint8_t& length, char16_t (&memo)[kMemoCapacity + 1]) {
    if (!r.ReadCount(length, kMemoCapacity)) {
        return false;
    }
    ReadUnits(r, memo, length, TextRead::Exact);
    return true;
}

// The friend and block lists are read whole before the first call, so a memo above its capacity
// drops the whole message. `readHead` reads an entry's fields ahead of its memo.
template <typename Entry, auto Operation, typename ReadHead>
void DecodeMemoList(CPacketReader& r, Net& h, ReadHead readHead) {
    uint8_t count = 0;
    r.ReadCount(count, 255);
    Entry entries[255];
    for (uint8_t i = 0; i < count; ++i) {
        Entry& e = entries[i];
        e = Entry{};
        readHead(e);
        if (!ReadMemo(r, e.memoLength, e.memo)) {
            return;
        }
    }
    for (uint8_t i = 0; i < count; ++i) {
        (h.*Operation)(entries[i]);
    }
}

void Decode_2201(CPacketReader& r, Net& h, uint32_t) {
    DecodeMemoList<FRIEND_ENTRY, &Net::OnPacket_2201>(r, h, [&r](FRIEND_ENTRY& e) {
        e.id = r.ReadU32();
        e.value2 = r.ReadU8();
        e.value3 = r.ReadU8();
        ReadText(r, e.name);
    });
}

void Decode_2208(CPacketReader& r, Net& h, uint32_t) {
    DecodeMemoList<BLOCK_ENTRY, &Net::OnPacket_2208>(r, h, [&r](BLOCK_ENTRY& e) {
        e.id = r.ReadU32();
        ReadText(r, e.name);
    });
}

// 0x2206 and 0x220B.
template <void (IBrenlowNet::*Operation)(uint32_t, uint8_t, const char16_t*)>
void DecodeMemo(CPacketReader& r, Net& h, uint32_t) {
    const uint32_t id = r.ReadU32();
    Memo memo;
    if (!memo.Read(r)) {
        return;
    }
    (h.*Operation)(id, memo.count, memo.text);
}

// One call per entry.
void Decode_220D(CPacketReader& r, Net& h, uint32_t) {
    uint8_t count = 0;
    r.ReadCount(count, 255);
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t a = r.ReadU8();
        const uint8_t b = r.ReadU8();
        char name[22] = {};
        ReadText(r, name);
        h.OnPacket_220D(a, b, name);
    }
}

// The entries start empty; only the first count are read.
void Decode_230B(CPacketReader& r, Net& h, uint32_t) {
    uint8_t count = 0;
    if (!r.ReadCount(count, kShopViewCapacity)) {
        return;
    }
    uint8_t entries[kShopViewCapacity * kShopViewEntryBytes];
    const uint32_t read = count * kShopViewEntryBytes;
    r.Read(read, entries);
    std::memset(entries + read, 0, sizeof entries - read);
    h.OnPacket_230B(count, entries);
}

void Decode_230D(CPacketReader& r, Net& h, uint32_t) {
    const uint8_t first = r.ReadU8();
    MSG_230D m;
    if (first == 1) {
        ReadRecord(r, m);
    }
    h.OnPacket_230D(first, m);
}

}  // namespace

// Chat, friends and blocking, personal shops and duel.
void RegisterChatMessages(CPacketDispatchTable& table) {
#define MESSAGE_GROUP "net/decoders/chat_messages.def"
#include "net/decoders/message_rows.def"
}
