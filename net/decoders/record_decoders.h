#pragma once
// Records read member by member. The records keep the wire order in their members, so one reading
// serves them all: a scalar is read as it stands, an array of scalars with ReadAll, a char array
// as a text field one byte shorter than its holder, and a nested record (or an array of them, or
// a table of scalars) member by member again.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "net/brenlow_net.h"
#include "net/decoders/field_decoders.h"
#include "net/packet_reader.h"

namespace record_fields {

// Converts to any member type. Only named in unevaluated checks, so it has no definition.
struct AnyMember {
    template <typename T>
    operator T() const;
};

template <size_t>
using AnyMemberAt = AnyMember;

// Each member gets a braced initialiser of its own, so an array or a nested record counts once.
template <typename T, size_t... I>
constexpr bool TakesMembers(std::index_sequence<I...>) {
    return requires {
        T{{AnyMemberAt<I>{}}...};
    };
}

template <typename T, size_t N = 0>
constexpr size_t MemberCount() {
    if constexpr (TakesMembers<T>(std::make_index_sequence<N + 1>{})) {
        return MemberCount<T, N + 1>();
    } else {
        return N;
    }
}

}  // namespace record_fields

// Calls `visit` with each member of the aggregate `record`, in declaration order.
template <typename T, typename Visit>
[[gnu::always_inline]] constexpr void ForEachMember(T& record, Visit&& visit) {
    static_assert(std::is_aggregate_v<T>, "a record is an aggregate of its fields");
    constexpr size_t n = record_fields::MemberCount<T>();
    static_assert(n >= 1 && n <= 12, "a record of 1 to 12 members");
    if constexpr (n == 1) {
        auto& [m1] = record;
        visit(m1);
    } else if constexpr (n == 2) {
        auto& [m1, m2] = record;
        visit(m1), visit(m2);
    } else if constexpr (n == 3) {
        auto& [m1, m2, m3] = record;
        visit(m1), visit(m2), visit(m3);
    } else if constexpr (n == 4) {
        auto& [m1, m2, m3, m4] = record;
        visit(m1), visit(m2), visit(m3), visit(m4);
    } else if constexpr (n == 5) {
        auto& [m1, m2, m3, m4, m5] = record;
        visit(m1), visit(m2), visit(m3), visit(m4), visit(m5);
    } else if constexpr (n == 6) {
        auto& [m1, m2, m3, m4, m5, m6] = record;
        visit(m1), visit(m2), visit(m3), visit(m4), visit(m5), visit(m6);
    } else if constexpr (n == 7) {
        auto& [m1, m2, m3, m4, m5, m6, m7] = record;
        visit(m1), visit(m2), visit(m3), visit(m4), visit(m5), visit(m6), visit(m7);
    } else if constexpr (n == 8) {
        auto& [m1, m2, m3, m4, m5, m6, m7, m8] = record;
        visit(m1), visit(m2), visit(m3), visit(m4), visit(m5), visit(m6), visit(m7), visit(m8);
    } else if constexpr (n == 9) {
        auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9] = record;
        visit(m1), visit(m2), visit(m3), visit(m4), visit(m5), visit(m6), visit(m7), visit(m8),
            visit(m9);
    } else if constexpr (n == 10) {
        auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10] = record;
        visit(m1), visit(m2), visit(m3), visit(m4), visit(m5), visit(m6), visit(m7), visit(m8),
            visit(m9), visit(m10);
    } else if constexpr (n == 11) {
        auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11] = record;
        visit(m1), visit(m2), visit(m3), visit(m4), visit(m5), visit(m6), visit(m7), visit(m8),
            visit(m9), visit(m10), visit(m11);
    } else {
        auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12] = record;
        visit(m1), visit(m2), visit(m3), visit(m4), visit(m5), visit(m6), visit(m7), visit(m8),
            visit(m9), visit(m10), visit(m11), visit(m12);
    }
}

// The bytes a member of type T takes on the wire.
template <typename T>
constexpr uint32_t WireBytes() {
    if constexpr (std::is_arithmetic_v<T>) {
        return sizeof(T);
    } else if constexpr (std::is_array_v<T>) {
        using Element = std::remove_extent_t<T>;
        if constexpr (std::is_same_v<Element, char>) {
            return std::extent_v<T> - 1;  // the holder's last byte ends the text
        } else {
            return std::extent_v<T> * WireBytes<Element>();
        }
    } else {
        uint32_t bytes = 0;
        T record{};
        ForEachMember(record, [&bytes]<typename M>(M&) { bytes += WireBytes<M>(); });
        return bytes;
    }
}

template <typename T>
inline constexpr uint32_t kWireBytes = WireBytes<T>();

// Reads one member from either source (the reader or a whole stretch), with the reads the
// decoders use for its kind of field.
template <typename In, typename T>
[[gnu::always_inline]] inline void ReadMember(In& in, T& member) {
    if constexpr (std::is_arithmetic_v<T>) {
        member = ReadField<T>(in);
    } else if constexpr (std::is_array_v<T>) {
        using Element = std::remove_extent_t<T>;
        if constexpr (std::is_same_v<Element, char>) {
            ReadText(in, member);
        } else if constexpr (std::is_arithmetic_v<Element>) {
            ReadAll(in, member);
        } else {
            for (Element& element : member) {
                ReadMember(in, element);
            }
        }
    } else {
        ForEachMember(member, [&in](auto& m) { ReadMember(in, m); });
    }
}

// Every member of `record` in wire order, over its whole stretch when the packet holds it.
template <typename T>
[[gnu::always_inline]] inline void ReadRecord(CPacketReader& reader, T& record) {
    ReadWhole(reader, kWireBytes<T>, [&record](auto& in) { ReadMember(in, record); });
}

template <typename Record>
Record RecordOfOperation(void (IBrenlowNet::*)(const Record&));

// A message that is one record, handed to the operation that takes it.
template <auto Operation>
void CallWithRecord(CPacketReader& reader, IBrenlowNet& handler, uint32_t) {
    decltype(RecordOfOperation(Operation)) record;
    ReadRecord(reader, record);
    (handler.*Operation)(record);
}
