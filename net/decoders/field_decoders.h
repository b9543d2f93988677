#pragma once
// Decoders shared by many messages: those of one field or none, and those of scalar fields only.

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "net/brenlow_net.h"
#include "net/login_records.h"
#include "net/packet_reader.h"

template <auto Operation>
void CallWithoutFields(CPacketReader&, IBrenlowNet& handler, uint32_t) {
    (handler.*Operation)();
}

// The handler object reads the message itself (the fallback's messages whose reads depend on what
// was read or on the handler's state).
template <auto Operation>
void CallWithReader(CPacketReader& reader, IBrenlowNet& handler, uint32_t) {
    (handler.*Operation)(reader);
}

// The registration's fixed flag is the operation's one argument.
template <auto Operation>
void CallWithFlag(CPacketReader&, IBrenlowNet& handler, uint32_t flag) {
    (handler.*Operation)(flag);
}

template <auto Operation>
void CallWithU8(CPacketReader& reader, IBrenlowNet& handler, uint32_t) {
    (handler.*Operation)(reader.ReadU8());
}

template <auto Operation>
void CallWithU16(CPacketReader& reader, IBrenlowNet& handler, uint32_t) {
    (handler.*Operation)(reader.ReadU16());
}

template <auto Operation>
void CallWithU32(CPacketReader& reader, IBrenlowNet& handler, uint32_t) {
    (handler.*Operation)(reader.ReadU32());
}

// Runs `read` over the next n bytes without a check per field when the packet holds them all,
// else over the reader itself, whose short-message rule then applies field by field. `read` takes
// either source (auto&) and must read exactly n bytes from a whole stretch.
template <typename Read>
[[gnu::cold, gnu::noinline]] void ReadShortRecord(CPacketReader& reader, Read& read) {
    read(reader);
}

template <typename Read>
[[gnu::always_inline]] inline void ReadWhole(CPacketReader& reader, uint32_t n, Read&& read) {
    if (const uint8_t* bytes = reader.Take(n)) [[likely]] {
        CWholeFields whole(bytes, n);
        read(whole);
        assert(whole.Remaining() == 0 && "a record read less than its stretch");
    } else {
        // Out of line: a short message is rare, and the common path stays compact.
        ReadShortRecord(reader, read);
    }
}

// The same for a record left uncleared: a whole stretch writes every field, so `clear` runs only
// before the short message's reads, whose bounded text reads need cleared holders.
template <typename Read, typename Clear>
[[gnu::always_inline]] inline void ReadWhole(CPacketReader& reader, uint32_t n, Read&& read,
                                             Clear&& clear) {
    if (const uint8_t* bytes = reader.Take(n)) [[likely]] {
        CWholeFields whole(bytes, n);
        read(whole);
        assert(whole.Remaining() == 0 && "a record read less than its stretch");
    } else {
        clear();
        ReadShortRecord(reader, read);
    }
}

// Room for a record that its decoder writes in full: the record's own initialisers would clear
// bytes that the reads then overwrite. The record (an aggregate) lives in the bytes.
template <typename T>
class UnclearedRecord {
public:
    static_assert(std::is_aggregate_v<T> && std::is_trivially_destructible_v<T>);

    UnclearedRecord() {}  // NOLINT: the bytes are left as they are on purpose
    T& Get() { return *std::launder(reinterpret_cast<T*>(m_bytes)); }

private:
    alignas(T) std::byte m_bytes[sizeof(T)];
};

// Messages of scalar fields only, each passed as it stands: the operation's parameter types give
// the fields' widths in wire order.
template <typename T, typename In>
T ReadField(In& reader) {
    if constexpr (std::is_same_v<T, float>) {
        return reader.ReadF32();
    } else if constexpr (sizeof(T) == 1) {
        return reader.ReadU8();
    } else if constexpr (sizeof(T) == 2) {
        return reader.ReadU16();
    } else if constexpr (sizeof(T) == 4) {
        return reader.ReadU32();
    } else {
        static_assert(sizeof(T) == 8);
        return reader.ReadU64();
    }
}

// The operation is a constant of each instance, so that its call is a direct slot of the table of
// virtual functions and the fields stay in registers.
template <auto Operation, typename... Fields>
void CallReadingFields(CPacketReader& reader, IBrenlowNet& handler,
                       void (IBrenlowNet::*)(Fields...)) {
    // A braced list is evaluated left to right: the fields are read in wire order.
    ReadWhole(reader, (sizeof(Fields) + ... + 0), [&](auto& in) {
        const std::tuple<Fields...> fields{ReadField<Fields>(in)...};
        std::apply([&](Fields... values) { (handler.*Operation)(values...); }, fields);
    });
}

template <auto Operation>
void CallWithFields(CPacketReader& reader, IBrenlowNet& handler, uint32_t) {
    CallReadingFields<Operation>(reader, handler, Operation);
}

// The operation's parameters but the last are scalar fields in wire order; `last` makes the last
// argument, from the LastBytes that follow them or from nothing.
template <auto Operation, uint32_t LastBytes, typename Last, typename... Params>
void CallReadingFieldsThen(CPacketReader& reader, IBrenlowNet& handler, Last&& last,
                           void (IBrenlowNet::*)(Params...)) {
    using Args = std::tuple<Params...>;
    [&]<size_t... I>(std::index_sequence<I...>) {
        using Fields = std::tuple<std::tuple_element_t<I, Args>...>;
        ReadWhole(reader, (sizeof(std::tuple_element_t<I, Fields>) + ... + LastBytes),
                  [&](auto& in) {
                      // A braced list is evaluated left to right: the fields in wire order.
                      const Fields fields{ReadField<std::tuple_element_t<I, Fields>>(in)...};
                      (handler.*Operation)(std::get<I>(fields)..., last(in));
                  });
    }
    (std::make_index_sequence<sizeof...(Params) - 1>{});
}

// Scalar fields, then a text field of TextBytes bytes passed held terminated.
template <auto Operation, uint32_t TextBytes>
void CallWithFieldsThenText(CPacketReader& reader, IBrenlowNet& handler, uint32_t) {
    char text[TextBytes + 1] = {};
    CallReadingFieldsThen<Operation, TextBytes>(
        reader, handler,
        [&text](auto& in) -> const char* {
            ReadText(in, text);
            return text;
        },
        Operation);
}

// Scalar fields, then the registration's fixed flag as the last argument.
template <auto Operation>
void CallWithFieldsThenFlag(CPacketReader& reader, IBrenlowNet& handler, uint32_t flag) {
    CallReadingFieldsThen<Operation, 0>(
        reader, handler, [flag](auto&) { return static_cast<uint8_t>(flag); }, Operation);
}

// Reads every element of a fixed array of scalars in wire order: bytes as one block, wider values
// one by one through the little-endian reads.
template <typename T, size_t N, typename In>
void ReadAll(In& reader, T (&values)[N]) {
    if constexpr (sizeof(T) == 1 && std::is_integral_v<T>) {
        reader.Read(N, values);
    } else if constexpr (std::is_same_v<In, CWholeFields> && std::is_arithmetic_v<T> &&
                         std::endian::native == std::endian::little) {
        // A whole stretch holds every value: on this host the wire's order is the array's.
        reader.Read(sizeof values, values);
    } else {
        for (T& v : values) {
            v = ReadField<T>(reader);
        }
    }
}

template <typename T>
T ElementOfOperation(void (IBrenlowNet::*)(const T*));

// N values of the type the operation points to, passed by address (zeros where the packet is
// short): bytes as one block, wider values one by one.
template <uint32_t N, auto Operation>
void CallWithBlock(CPacketReader& reader, IBrenlowNet& handler, uint32_t) {
    decltype(ElementOfOperation(Operation)) values[N];
    ReadAll(reader, values);
    (handler.*Operation)(values);
}

// Text holders are one byte longer than the field and cleared, so the text ends in a zero; the
// last byte is set as well, for holders of records left uncleared that a whole stretch fills.
template <size_t N, typename In>
void ReadText(In& reader, char (&text)[N]) {
    reader.ReadUpTo(text, N - 1);
    text[N - 1] = 0;
}

template <size_t N, typename In>
void ReadBlock(In& reader, uint8_t (&block)[N]) {
    reader.Read(N, block);
}

// A byte count and that many fixed-size entries read as one block, passed to `use` (count,
// entries). A whole block is handed over where it lies in the packet; a short one is copied into
// room for all 255 entries. Only the first count entries are read and meant, so the rest is left
// uncleared.
template <uint32_t EntryBytes, typename Use>
[[gnu::always_inline]] inline void ReadCountedBlock(CPacketReader& reader, Use&& use) {
    uint8_t count = 0;
    reader.ReadCount(count, 255);
    if (const uint8_t* whole = reader.Take(count * EntryBytes)) {
        use(count, whole);
        return;
    }
    uint8_t entries[255 * EntryBytes];
    reader.Read(count * EntryBytes, entries);
    use(count, entries);
}

template <uint32_t EntryBytes, void (IBrenlowNet::*Operation)(uint8_t, const uint8_t*)>
void DecodeCountedBlock(CPacketReader& reader, IBrenlowNet& handler, uint32_t) {
    ReadCountedBlock<EntryBytes>(reader, [&handler](uint8_t count, const uint8_t* entries) {
        (handler.*Operation)(count, entries);
    });
}

// How a UTF-16 text is read: exactly (zeros and a report when the packet is short) or bounded
// (what remains of the packet, without a report).
enum class TextRead { Exact, Bounded };

// n UTF-16LE units into a cleared holder of more than n units; the caller has checked n. Units
// that the packet does not hold stay zero.
template <size_t N>
void ReadUnits(CPacketReader& reader, char16_t (&text)[N], uint32_t n, TextRead how) {
    if constexpr (std::endian::native == std::endian::little) {
        // The wire's byte order is the holder's.
        if (how == TextRead::Exact) {
            reader.Read(2 * n, text);
        } else {
            reader.ReadUpTo(text, 2 * n);
        }
    } else {
        uint8_t bytes[2 * (N - 1)];
        const uint32_t got =
            how == TextRead::Exact ? reader.Read(2 * n, bytes) : reader.ReadUpTo(bytes, 2 * n);
        for (uint32_t i = 0; i < got; ++i) {
            text[i / 2] = static_cast<char16_t>(text[i / 2] | bytes[i] << (8 * (i % 2)));
        }
    }
}

// A count of type Count and that many UTF-16 units, held terminated. A count above Capacity
// rejects the message: Read gives false and the decoder drops it. Every unit of the holder that
// the text does not fill is zero, so a handler copying the whole holder copies no stale bytes.
template <typename Count, uint32_t Capacity>
struct CountedText {
    Count count = 0;
    char16_t text[Capacity + 1];

    bool Read(CPacketReader& reader, TextRead how = TextRead::Exact) {
        if (!reader.ReadCount(count, Capacity)) {
            return false;
        }
        if constexpr (std::endian::native == std::endian::little) {
            if (how == TextRead::Exact) {
                // Zeros where the packet lacks bytes.
                reader.Read(2u * count, text);
            } else {
                const uint32_t got = reader.ReadUpTo(text, 2u * count);
                std::memset(reinterpret_cast<uint8_t*>(text) + got, 0, 2u * count - got);
            }
            std::memset(text + count, 0, sizeof text - 2u * count);
        } else {
            std::memset(text, 0, sizeof text);
            ReadUnits(reader, text, count, how);
        }
        return true;
    }
};

// A long text field of N - 1 bytes into an uncleared holder of N: what the packet holds, then
// zeros to the end of the holder.
template <size_t N>
void ReadLongText(CPacketReader& reader, char (&text)[N]) {
    const uint32_t got = reader.ReadUpTo(text, N - 1);
    std::memset(text + got, 0, N - got);
}

// One character entry of the 0x0106 layout (102 bytes on the wire).
template <typename In>
void ReadCharListEntry(In& reader, CHAR_LIST_ENTRY& e) {
    ReadAll(reader, e.values1to4);
    e.value5 = reader.ReadU16();
    ReadAll(reader, e.values6to11);
    e.value12 = reader.ReadU8();
    ReadText(reader, e.name);
    e.value14 = reader.ReadU8();
    e.value15 = reader.ReadU16();
    ReadAll(reader, e.values16to20);
    reader.Read(sizeof e.subEntries, e.subEntries);
}

// `count` entries of EntryBytes each into room left uncleared, each by `read`(source, entry): read
// in place when all are there, else each cleared and read by the short-message rule.
template <typename Entry, uint32_t EntryBytes, typename Read>
[[gnu::always_inline]] inline void ReadEntries(CPacketReader& reader, Entry* entries,
                                               uint32_t count, Read&& read) {
    if (const uint8_t* whole = reader.Take(EntryBytes * count)) {
        for (uint32_t i = 0; i < count; ++i) {
            CWholeFields in(whole + EntryBytes * i, EntryBytes);
            read(in, entries[i]);
        }
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        Entry& e = entries[i];
        e = Entry{};
        ReadWhole(reader, EntryBytes, [&](auto& in) { read(in, e); });
    }
}

// A byte count of at most Capacity character entries, read into room for Capacity whose entries
// past the count are empty, then passed to `use`(count, entries). A count above Capacity drops
// the message.
template <uint32_t Capacity, typename Use>
void ReadCharList(CPacketReader& reader, Use&& use) {
    uint8_t count = 0;
    if (!reader.ReadCount(count, Capacity)) {
        return;
    }
    UnclearedRecord<CHAR_LIST_ENTRY[Capacity]> storage;
    CHAR_LIST_ENTRY* const entries = storage.Get();
    ReadEntries<CHAR_LIST_ENTRY, kCharListEntryBytes>(
        reader, entries, count, [](auto& in, CHAR_LIST_ENTRY& e) { ReadCharListEntry(in, e); });
    std::fill(entries + count, entries + Capacity, CHAR_LIST_ENTRY{});
    use(count, entries);
}
