/*
 * Turns decoded calls back into bytes with one recursive Put, which picks the byte form from the
 * argument's type. Handlers with a fixed set of fields pass them to Wire in a single expression.
 * Those that loop over counted records fill a Call themselves and end with the same two steps as
 * Wire: push it onto wire, then Add its name. E, Txt, Elems, Text and Units only wrap pointers
 * with a length, so that Put knows how much to copy. Results pile up in wire, calls and
 * unterminatedText until Clear, which is why ReceiveWire gives each message a fresh recorder.
 */
#pragma once
// A handler double that writes every call's arguments back as little-endian bytes in their order
// (texts at their wire width, lists entry by entry), so a call can be compared with the message
// body it came from. Constant arguments go into the call's name. The operations of scalars only
// are generated from the handler interface; only those that need to know a record's layout are
// written here.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "net/brenlow_net.h"
#include "net/packet_reader.h"
#include "tests/net/net_test_support.h"
#include "tests/support/hex.h"

namespace velmor::test {

// The base's calls list serves as the log of names and reports, while wire holds the bytes. An
// operation that is not overridden here, by hand or through the generated include, leaves nothing
// in wire.
class WireRecorder : public RecordingHandler {
public:
    // One handler call. Two calls match only if both parts do, so an argument that has no place in
    // the message body must go into the name and stay out of the bytes, or the comparison with the
    // body would fail.
    struct Call {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    // In the order the calls arrived. The bytes are copies, so they stay valid after the reader
    // and the records behind a call are gone.
    std::vector<Call> wire;
    // Set when a text holder reached the handler without its terminating zero.
    bool unterminatedText = false;

    // Reports of this packet: underflows and rejections.
    int Reports() const {
        // Counted from the text of the log, not from a counter, so it depends on the exact
        // prefixes of the report lines and covers everything since the last Clear.
        int n = 0;
        for (const std::string& line : calls) {
            // rfind with position 0 is a test for a prefix. "underflow cleared" has the same
            // prefix but is not a report, so it is left out: a log of "underflow x", "underflow
            // cleared" and "0204" counts 1. Each comparison adds 0 or 1.
            n += line.rfind("underflow ", 0) == 0 && line != "underflow cleared";
            n += line.rfind("rejected", 0) == 0;
        }
        return n;
    }
    // All three must be reset together: calls left behind would still be counted by Reports, and
    // unterminatedText is never lowered anywhere else.
    void Clear() {
        calls.clear();
        wire.clear();
        unterminatedText = false;
    }

    // An array of `count` scalars.
    template <typename T>
    struct Elems {
        // Borrowed, not owned. Put copies the elements out before Wire returns, so the array need
        // only live as long as the handler call.
        const T* data;
        size_t count;
    };
    // A text field of N bytes in a holder of N + 1.
    struct Text {
        const char* data;
        // The bytes on the wire, without the extra zero of the holder. Put also reads data[width],
        // so the holder must really have that one byte more.
        size_t width;
    };

    // Writes the arguments in the order given, which must be the wire's order and not always that
    // of the handler's parameters. The types are deduced and decide the width: a uint8_t gives one
    // byte and a uint32_t four, so a cast or a changed parameter type changes the output.
    template <typename... Args>
    void Wire(const std::string& name, const Args&... args) {
        // The fold over the comma operator runs strictly from left to right, which keeps the
        // fields in order. With no arguments it does nothing and the call keeps an empty byte
        // list.
        Call call{name, {}};
        (Put(call.bytes, args), ...);
        wire.push_back(std::move(call));
        // The name also goes to the base's log, so calls shows operations and reports in one
        // sequence. Hand-built calls must do the same.
        Add(name);
    }

    // Every operation of scalars only, written back under its name: generated from the handler
    // interface by tests/net/wire_scalars.cmake, leaving out the operations written out below (and
    // those the recording handler formats itself).
#include "tests/net/wire_scalars.inc"

    // The operations that pass records, lists and texts, or put a constant in the call's name, or
    // pass their fields in another order than the wire's: written back by hand.
    // A message without fields: its name alone.
    void OnPacket_0237() override { Wire("0237"); }
    // Records and lists of the world, items and character details.
    void OnPacket_0201(const CHAR_SELF_MSG& m) override {
        // E takes each array's length from its type, so a resized array in the record changes the
        // number of bytes written here without an edit to this line.
        Wire("0201", m.value1, m.value2, m.value3, E(m.values4to8), E(m.block9), E(m.values10to12));
    }
    void OnPacket_0204(const ITEM_MOVE_MSG& m) override {
        // Built by hand because the items need a loop, which a single Wire call cannot express.
        // The array has no count on the wire: every element of m.items is written, used or not,
        // and value34 follows the last one.
        Call call{"0204", {}};
        Put(call.bytes, m.value1);
        for (const ITEM_RECORD& i : m.items) {
            PutAll(call.bytes, E(i.values1to5), i.value6, i.value7, i.value8, E(i.values9to13),
                   Txt(i.text14), E(i.values15), Txt(i.text16));
        }
        Put(call.bytes, m.value34);
        wire.push_back(std::move(call));
        Add("0204");
    }
    void OnPacket_0205(const ITEM_SLOT_MSG& m, uint32_t flag) override {
        // The flag is an argument that is not a field of the body, so it is put in the name: flag
        // 1 gives "0205/1". to_string promotes the uint8_t or wider value to a number, so digits
        // appear and not a character.
        Wire("0205/" + std::to_string(flag), m.bag, m.slot, E(m.values3to5), m.value6,
             E(m.values7to13), m.slotValue, m.value15, E(m.values16to20), E(m.block21),
             Txt(m.text22));
    }
    void OnPacket_0214(uint8_t result, const uint16_t* values) override {
        Wire("0214", result, Elems<uint16_t>{values, 7});
    }
    void OnPacket_0225(uint8_t count, const uint8_t* entries) override {
        // Entries arrive as raw bytes, 15 to an entry, and are copied without being split into
        // fields. Two entries give the count byte and 30 bytes. A count of 0 gives the count byte
        // alone, and the pointer is then not read.
        Wire("0225", count, Elems<uint8_t>{entries, count * 15u});
    }
    void OnPacket_022E(uint8_t a, uint8_t b, CPacketReader& reader) override {
        // This operation hands over the reader itself, so the unread rest of the body is copied
        // from the current position to the end. No read is made here, so the reader's position
        // stays where it was.
        Wire("022E", a, b, Elems<uint8_t>{reader.Data() + reader.Position(), reader.Remaining()});
    }
    void OnPacket_0234(uint16_t a, uint16_t count, const uint8_t* entries) override {
        // The count is 16 bits wide here, so it takes two bytes before the entries. The unsigned
        // factor makes the product unsigned, and 65535 * 74 still fits in 32 bits.
        Wire("0234", a, count, Elems<uint8_t>{entries, count * 74u});
    }
    void OnPacket_0235(uint8_t a, uint8_t b, const uint8_t* c, const uint32_t* d, const uint32_t* e,
                       const uint32_t* f, const uint32_t* g, uint32_t last) override {
        // The five arrays are parallel columns of three, written column after column: all of c,
        // then all of d, and so on, not row by row.
        Wire("0235", a, b, Elems<uint8_t>{c, 3}, Elems<uint32_t>{d, 3}, Elems<uint32_t>{e, 3},
             Elems<uint32_t>{f, 3}, Elems<uint32_t>{g, 3}, last);
    }
    void OnPacket_023A(float a, const uint16_t* four, const uint16_t* fifteen) override {
        Wire("023A", a, Elems<uint16_t>{four, 4}, Elems<uint16_t>{fifteen, 15});
    }
    void OnPacket_023F(const uint16_t* values) override {
        Wire("023F", Elems<uint16_t>{values, 7});
    }
    void OnPacket_0240(uint32_t a, uint8_t b, uint8_t c, uint32_t d, uint32_t e, uint32_t f,
                       uint32_t g, const uint8_t* bytes) override {
        Wire("0240", a, b, c, d, e, f, g, Elems<uint8_t>{bytes, 32});
    }
    void OnPacket_0251(uint16_t a, const uint8_t* block) override {
        Wire("0251", a, Elems<uint8_t>{block, 32});
    }
    void OnPacket_0303(const CHAR_DETAILS_MSG& m) override {
        // groups14 is a two-dimensional byte array. Its rows lie next to each other in memory, so
        // the address of the first byte and the total of 51 cover it as one run.
        Wire("0303", m.value1, E(m.values2to12), m.value13, Elems<uint8_t>{&m.groups14[0][0], 51},
             E(m.block15), Txt(m.text16), m.value17, m.value18, E(m.block19), Txt(m.text20));
    }
    void OnPacket_0307(const MSG_0307& m) override {
        Call call{"0307", {}};
        Put(call.bytes, m.count);
        // Only the first m.count entries are written, so what the rest of the array holds does not
        // matter. Within an entry the groups have a fixed number and all of them are written.
        for (uint8_t i = 0; i < m.count; ++i) {
            const CHAR_LOOK_ENTRY& e = m.entries[i];
            PutAll(call.bytes, E(e.values1to3), e.value4, E(e.block5), Txt(e.text6));
            for (const auto& g : e.groups) {
                PutAll(call.bytes, g.value1, g.value2, g.value3);
            }
        }
        wire.push_back(std::move(call));
        Add("0307");
    }
    void OnPacket_0401(const MSG_0401& m) override {
        Wire("0401", m.value1, E(m.values2to5), E(m.values6to9));
    }
    void OnPacket_0405(uint32_t a, float x, float y, float z, uint16_t b, uint8_t c1, uint8_t c2,
                       uint8_t c3, uint8_t c4, uint8_t c5, uint8_t c6, uint8_t c7,
                       const uint8_t* block13, const uint8_t* block14, const char* text) override {
        // A width of 21 means that 21 bytes are written and a 22nd is checked for zero. The two
        // blocks before it are plain bytes and have no such check.
        Wire("0405", a, x, y, z, b, c1, c2, c3, c4, c5, c6, c7, Elems<uint8_t>{block13, 17},
             Elems<uint8_t>{block14, 17}, Text{text, 21});
    }

    // Player actions, combat and monsters.
    void OnPacket_0508(uint8_t kind, uint32_t a, uint16_t b, uint16_t c, uint16_t d, uint32_t e,
                       uint32_t f) override {
        // The kind is kept out of the bytes, so the same fields with another kind give equal bytes
        // but a different name, such as "0508/1" and "0508/2".
        Wire("0508/" + std::to_string(kind), a, b, c, d, e, f);
    }
    void OnPacket_0523(uint32_t id, uint8_t present, const char16_t* text) override {
        size_t n = 0;
        // The length is not passed, so it is found by walking to the terminating zero, which must
        // be there. The zero is not written, and an empty text adds no bytes after id and present.
        while (text[n] != 0) {
            ++n;
        }
        Wire("0523", id, present, Elems<char16_t>{text, n});
    }
    void OnPacket_0570(uint32_t a, uint8_t b, uint32_t c, uint32_t d, const uint32_t* first,
                       const uint32_t* second) override {
        Wire("0570", a, b, c, d, Elems<uint32_t>{first, 10}, Elems<uint32_t>{second, 10});
    }
    void OnPacket_0502(const MSG_0502& m) override {
        Wire("0502", m.value1, m.value2, m.value3, m.value4, m.value5, m.value6);
    }
    void OnPacket_0507(const MSG_0507& m) override {
        Wire("0507", m.value1, E(m.values2to5), E(m.block6), E(m.block7));
    }
    void OnPacket_050D(const MSG_050D& m) override { Wire("050D", m.value1, m.value2, m.value3); }
    void OnPacket_0511(const MSG_0511& m) override {
        Wire("0511", m.value1, m.value2, m.value3, m.value4, m.value5, m.value6, m.value7, m.value8,
             m.value9);
    }
    void OnPacket_0518(const MSG_0518& m) override {
        Wire("0518", m.value1, m.value2, m.value3, m.value4, m.value5, E(m.values6to11));
    }
    void OnPacket_051D(const MSG_051D& m) override {
        Wire("051D", m.value1, m.value2, m.value3, m.value4);
    }
    void OnPacket_0534(const MSG_0534& m) override { Wire("0534", m.value1, m.value2, m.value3); }
    void OnPacket_0536(const MSG_0536& m) override { Wire("0536", m.value1, m.value2); }
    void OnPacket_0537(const MSG_0537& m) override {
        Wire("0537", m.value1, m.value2, m.value3, m.value4);
    }
    void OnPacket_0540(const MSG_0540& m) override {
        Wire("0540", m.value1, m.value2, m.value3, m.value4);
    }
    void OnPacket_0541(const MSG_0541& m) override {
        Wire("0541", m.value1, m.value2, m.value3, m.value4, m.value5, m.value6, m.value7, m.value8,
             m.value9);
    }
    void OnPacket_055B(uint8_t f1, const VALUE_GROUP* f2) override {
        // Each group is written field by field through Put's own branch for VALUE_GROUP, so
        // padding inside the struct can never get into the bytes.
        Wire("055B", f1, Elems<VALUE_GROUP>{f2, 3});
    }
    void OnPacket_055C(const MSG_055C& m) override { Wire("055C", E(m.groups1)); }
    void OnPacket_0601(const MSG_0601& m) override {
        Wire("0601", m.value1, m.value2, m.value3, m.value4, m.value5);
    }

    // NPC shop, item enhancement, quests, NPCs and priest services.
    void OnPacket_0701(uint8_t count, const uint8_t* first, const uint8_t* second) override {
        // The inner braces make a list of one element, the count byte itself, and not a vector of
        // that many zeros.
        Call call{"0701", {count}};
        // The handler gets two separate arrays, but the wire has them in pairs. With count 2,
        // first {1, 2} and second {3, 4}, the bytes are 02 01 03 02 04. The index has the count's
        // type and cannot wrap, because the loop stops at 255 at the latest.
        for (uint8_t i = 0; i < count; ++i) {
            PutAll(call.bytes, first[i], second[i]);
        }
        wire.push_back(std::move(call));
        Add("0701");
    }
    void OnPacket_0711(uint32_t id, const SHOP_ITEM_ENTRY& e) override {
        Wire("0711", id, E(e.values3to5), e.value6, E(e.values7to12), e.value13, e.value14,
             e.value15, e.value16, E(e.values17to21), E(e.block22), Txt(e.text23));
    }
    void OnPacket_0805(uint8_t a1, uint8_t a2, uint8_t a3, uint8_t a4, uint8_t a5, uint8_t a6,
                       uint8_t a7, uint8_t a8, uint8_t a9, uint32_t a10, const char* text,
                       uint8_t a12, uint8_t a13) override {
        Wire("0805", a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, Text{text, 21}, a12, a13);
    }
    void OnPacket_0807(uint8_t first, const ENHANCED_ITEM& item) override {
        WireItem("0807", first, item);
    }
    void OnPacket_0808(uint8_t result, uint8_t a, uint8_t b, const char* text) override {
        Wire("0808", result, a, b, Text{text, 21});
    }
    void OnPacket_080B(uint8_t result, const ENHANCED_ITEM& item) override {
        WireItem("080B", result, item);
    }
    void OnPacket_080D(uint8_t result, const ENHANCED_ITEM& item) override {
        WireItem("080D", result, item);
    }
    void OnPacket_080E(uint8_t result, const ENHANCED_ITEM& item) override {
        WireItem("080E", result, item);
    }
    void OnPacket_0816(const uint8_t* record) override {
        // A single record of fixed size, with no count before it.
        Wire("0816", Elems<uint8_t>{record, 104});
    }
    void OnPacket_0901(uint8_t count, const uint8_t* entries) override {
        Wire("0901", count, Elems<uint8_t>{entries, count * 7u});
    }
    void OnPacket_0906(uint8_t count, const uint8_t* entries) override {
        Wire("0906", count, Elems<uint8_t>{entries, count * 3u});
    }
    // Shared by 0807, 080B, 080D and 080E, which have the same layout: one leading byte, then the
    // item. A change here changes the bytes of all four.
    void WireItem(const std::string& name, uint8_t first, const ENHANCED_ITEM& i) {
        Wire(name, first, E(i.values2to5), i.value6, E(i.values7to12), i.value13, Txt(i.text14),
             i.value15);
    }
    void OnPacket_0801(const MSG_0801& m) override {
        Wire("0801", E(m.values1to7), m.value8, m.value9, m.value10, m.value11, m.value12,
             m.value13);
    }
    void OnPacket_0802(const MSG_0802& m) override {
        Wire("0802", E(m.values1to4), E(m.values5), E(m.values6), E(m.block7), E(m.values8),
             m.value9);
    }
    void OnPacket_0803(const MSG_0803& m) override {
        Wire("0803", E(m.values1to3), E(m.values4to10));
    }
    void OnPacket_0806(uint8_t f1, uint8_t f2, uint8_t f3, const char* f4) override {
        Wire("0806", f1, f2, f3, Text{f4, 21});
    }
    void OnPacket_0830(const uint8_t* f1, const uint8_t* f2, uint32_t f3) override {
        Wire("0830", Elems<uint8_t>{f1, 10}, Elems<uint8_t>{f2, 10}, f3);
    }
    void OnPacket_0831(uint32_t f1, const uint8_t* f2, const uint8_t* f3,
                       const uint8_t* f4) override {
        Wire("0831", f1, Elems<uint8_t>{f2, 25}, Elems<uint8_t>{f3, 25}, Elems<uint8_t>{f4, 25});
    }
    void OnPacket_0834(uint8_t f1, const char* f2, const char* f3) override {
        Wire("0834", f1, Text{f2, 21}, Text{f3, 21});
    }
    void OnPacket_0835(uint8_t f1, uint8_t f2, uint8_t f3, const char* f4) override {
        Wire("0835", f1, f2, f3, Text{f4, 21});
    }
    void OnPacket_0903(uint32_t f1, uint16_t f2, uint8_t f3, uint8_t f4, uint32_t f5, uint32_t f6,
                       const uint8_t* f7) override {
        Wire("0903", f1, f2, f3, f4, f5, f6, Elems<uint8_t>{f7, 15});
    }

    // Trade, party and party lists.
    void OnPacket_0B01(uint8_t first, uint8_t count, const PARTY_MEMBER* members) override {
        // The byte list starts out with the two leading bytes in wire order. The members follow in
        // the form without a lead field, as in 0B04.
        Call call{"0B01", {first, count}};
        for (uint8_t i = 0; i < count; ++i) {
            PutMember(call.bytes, members[i], false);
        }
        wire.push_back(std::move(call));
        Add("0B01");
    }
    void OnPacket_0B04(const PARTY_MEMBER& m) override {
        Call call{"0B04", {}};
        PutMember(call.bytes, m, false);
        wire.push_back(std::move(call));
        Add("0B04");
    }
    void OnPacket_0B0B(uint8_t a, uint8_t b, uint8_t c, uint16_t d, uint8_t e, uint8_t f,
                       uint8_t count, const PARTY_MEMBER* members) override {
        // Seven fields come before the members, with d as the only 16-bit one, and the count last.
        // The members here carry the lead field, as in 0B0C.
        Call call{"0B0B", {}};
        PutAll(call.bytes, a, b, c, d, e, f, count);
        for (uint8_t i = 0; i < count; ++i) {
            PutMember(call.bytes, members[i], true);
        }
        wire.push_back(std::move(call));
        Add("0B0B");
    }
    void OnPacket_0B0C(const PARTY_MEMBER& m) override {
        Call call{"0B0C", {}};
        PutMember(call.bytes, m, true);
        wire.push_back(std::move(call));
        Add("0B0C");
    }
    void OnPacket_0B08(uint32_t a, uint8_t b, uint8_t c, uint8_t second) override {
        // The last argument tells apart calls with the same fields, so it becomes a suffix of the
        // name, as in the 0C operations below. A test must therefore expect the full name, such as
        // "0B08/1", and not "0B08".
        Wire("0B08/" + std::to_string(second), a, b, c);
    }
    void OnPacket_0C01(uint32_t a, uint8_t b, uint32_t c, uint8_t second) override {
        Wire("0C01/" + std::to_string(second), a, b, c);
    }
    void OnPacket_0C02(uint32_t a, uint8_t b, uint32_t c, uint8_t second) override {
        Wire("0C02/" + std::to_string(second), a, b, c);
    }
    void OnPacket_0C03(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint8_t second) override {
        Wire("0C03/" + std::to_string(second), a, b, c, d);
    }
    void OnPacket_0C04(uint32_t a, uint16_t b, uint8_t c, uint8_t second) override {
        Wire("0C04/" + std::to_string(second), a, b, c);
    }
    void OnPacket_0C05(uint32_t a, uint16_t b, uint8_t c, uint8_t second) override {
        Wire("0C05/" + std::to_string(second), a, b, c);
    }
    void OnPacket_0C06(uint32_t a, uint8_t second) override {
        Wire("0C06/" + std::to_string(second), a);
    }
    void OnPacket_0C07(uint32_t a, uint16_t b, float x, float y, float z, uint8_t second) override {
        Wire("0C07/" + std::to_string(second), a, b, x, y, z);
    }
    void OnPacket_0C08(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint8_t second) override {
        Wire("0C08/" + std::to_string(second), a, b, c, d);
    }
    void OnPacket_0C09(uint32_t a, uint16_t b, uint8_t second) override {
        Wire("0C09/" + std::to_string(second), a, b);
    }
    // Writes one member for the four party operations that carry them. withLead must match the
    // operation: a wrong value shifts everything after the member's start by the size of lead.
    void PutMember(std::vector<uint8_t>& out, const PARTY_MEMBER& m, bool withLead) {
        if (withLead) {
            Put(out, m.lead);
        }
        // buffCount is written last of the fixed fields because it introduces the buffs. Exactly
        // that many follow, so a member without buffs ends at the count, and in a list the next
        // member starts right there.
        PutAll(out, m.id, Txt(m.name), m.value3, m.value4, E(m.values5to10), m.value11,
               E(m.values12to14), m.buffCount);
        for (uint8_t i = 0; i < m.buffCount; ++i) {
            PutAll(out, m.buffs[i].value1, m.buffs[i].value2, m.buffs[i].value3);
        }
    }
    void OnPacket_0A09(const MSG_0A09& m) override {
        Wire("0A09", E(m.values1to4), m.value5, m.value6, m.value7, m.value8, E(m.values9to13),
             E(m.block14), E(m.block15), Txt(m.text16));
    }
    void OnPacket_0B09(const char* f1) override { Wire("0B09", Text{f1, 21}); }
    void OnPacket_0B18(const char* f1) override { Wire("0B18", Text{f1, 21}); }

    // The guild.
    void OnPacket_0D07(const MSG_0D07& m) override { Wire("0D07", m.value0, m.value1); }
    void OnPacket_0D0F(uint8_t count, const uint8_t* entries) override {
        // The guild lists differ only in the size of an entry. Where a single record has its own
        // operation, its block has the same size as one list entry: 50 bytes for 0D0F and 0D10, 28
        // for 0D16 and 0D17, 185 for 0D2F and 0D30.
        Wire("0D0F", count, Elems<uint8_t>{entries, count * 50u});
    }
    void OnPacket_0D12(uint8_t count, const uint8_t* entries) override {
        Wire("0D12", count, Elems<uint8_t>{entries, count * 29u});
    }
    void OnPacket_0D13(uint8_t count, const uint8_t* entries) override {
        Wire("0D13", count, Elems<uint8_t>{entries, count * 29u});
    }
    void OnPacket_0D16(uint8_t count, const uint8_t* entries) override {
        Wire("0D16", count, Elems<uint8_t>{entries, count * 28u});
    }
    void OnPacket_0D19(uint8_t count, const uint8_t* entries) override {
        Wire("0D19", count, Elems<uint8_t>{entries, count * 29u});
    }
    void OnPacket_0D24(uint8_t count, const uint8_t* entries) override {
        Wire("0D24", count, Elems<uint8_t>{entries, count * 4u});
    }
    void OnPacket_0D2F(uint8_t count, const uint8_t* entries) override {
        Wire("0D2F", count, Elems<uint8_t>{entries, count * 185u});
    }
    void OnPacket_0D35(uint8_t count, const uint8_t* entries) override {
        Wire("0D35", count, Elems<uint8_t>{entries, count * 2u});
    }
    void OnPacket_0D37(uint8_t count, const uint8_t* entries) override {
        Wire("0D37", count, Elems<uint8_t>{entries, count * 9u});
    }
    // The block is passed by value. E points into the parameter, which lives until Wire has copied
    // it.
    void OnPacket_0D10(BYTE_BLOCK<50> b) override { Wire("0D10", E(b.bytes)); }
    void OnPacket_0D14(uint8_t a, BYTE_BLOCK<29> b) override { Wire("0D14", a, E(b.bytes)); }
    void OnPacket_0D17(BYTE_BLOCK<28> b) override { Wire("0D17", E(b.bytes)); }
    void OnPacket_0D30(BYTE_BLOCK<185> b) override { Wire("0D30", E(b.bytes)); }
    void OnPacket_0D21(uint8_t a, uint32_t b, uint8_t c, const char* text) override {
        // This text is 25 bytes wide, as in 0D01, 0D02 and 0D08, while the one in 0D0B has 21. A
        // wrong width would shift or cut the bytes and test the wrong byte for the zero.
        Wire("0D21", a, b, c, Text{text, 25});
    }
    void OnPacket_0D29(const GUILD_ITEM& item) override { WireGuildItem("0D29", item); }
    void OnPacket_0D31(const GUILD_ITEM& item, uint32_t value) override {
        WireGuildItem("0D31", item, value);
    }
    void OnPacket_0D32(const GUILD_ITEM& item, uint32_t value) override {
        WireGuildItem("0D32", item, value);
    }
    // The extra arguments follow the item on the wire. 0D29 passes none and ends with the item's
    // text, while 0D31 and 0D32 add four bytes for their value.
    template <typename... More>
    void WireGuildItem(const std::string& name, const GUILD_ITEM& i, const More&... more) {
        Wire(name, E(i.values1to3), i.value4, E(i.values5to10), i.value11, i.value12,
             E(i.values13to17), E(i.block18), Txt(i.text19), more...);
    }
    void OnPacket_0D01(uint8_t f1, uint32_t f2, uint8_t f3, const char* f4) override {
        Wire("0D01", f1, f2, f3, Text{f4, 25});
    }
    void OnPacket_0D02(uint32_t f1, const char* f2) override { Wire("0D02", f1, Text{f2, 25}); }
    void OnPacket_0D08(uint8_t f1, uint32_t f2, uint8_t f3, const char* f4) override {
        Wire("0D08", f1, f2, f3, Text{f4, 25});
    }
    void OnPacket_0D0B(uint32_t f1, uint8_t f2, uint8_t f3, const char* f4) override {
        Wire("0D0B", f1, f2, f3, Text{f4, 21});
    }
    void OnPacket_0D20(uint8_t f1, const uint8_t* f2) override {
        Wire("0D20", f1, Elems<uint8_t>{f2, 130});
    }

    // Chat, friends, personal shops and duel.
    void OnPacket_1101(uint8_t gm, uint8_t second, uint32_t value, uint8_t count,
                       const char16_t* text) override {
        // gm and second go into the name in that order, so gm 0 and second 1 give "1101/0/1". The
        // count is the number of 16-bit units, not bytes: a count of 3 is followed by six bytes of
        // text.
        Wire("1101/" + std::to_string(gm) + "/" + std::to_string(second), value, count,
             Units{text, count});
    }
    // The kind tells which fields were on the wire: the first byte only with kind 0, the 32-bit
    // value of 0x1109 (kinds 4 and 5) in place of the name. A first byte that is not on the wire
    // goes into the name.
    void OnPacket_1102(uint8_t first, uint8_t gm, uint8_t kind, const char* name, uint8_t count,
                       const char16_t* text) override {
        std::string call = "1102/" + std::to_string(gm) + "/" + std::to_string(kind);
        // The three branches give different layouts. Kind 0 writes first and a 21-byte name. Kinds
        // 1 to 3 write the name but move first into the call's name.
        if (kind == 0) {
            Wire(call, first, Text{name, 21}, count, Units{text, count});
        } else if (kind < 4) {
            Wire(call + "/" + std::to_string(first), Text{name, 21}, count, Units{text, count});
        } else {
            // From kind 4 on, the byte on the wire is the kind less 4, so kind 5 gives 01. The
            // name holder then carries the four raw bytes of the 32-bit value. They are copied as
            // chars, in the order they lie in memory, without being put together as a number.
            Wire(call + "/" + std::to_string(first), static_cast<uint8_t>(kind - 4),
                 Elems<char>{name, 4}, count, Units{text, count});
            // Those four bytes are written through Elems, which makes no check of its own, so the
            // zero after them is tested here.
            unterminatedText |= name[4] != 0;
        }
    }
    void OnPacket_1107(uint32_t value, uint8_t count, const char16_t* text) override {
        Wire("1107", value, count, Units{text, count});
    }
    void OnPacket_110B(uint32_t a, const char* text) override { Wire("110B", a, Text{text, 32}); }
    void OnPacket_1111(const char* name, uint8_t count, const char16_t* text) override {
        Wire("1111", Text{name, 21}, count, Units{text, count});
    }
    // No count is passed, so the length comes from the text's own zero. F906 to F90A, FA07 and
    // FA35 are written in the same way.
    void OnPacket_1112(const char16_t* text) override { Wire("1112", UnitsOf(text)); }
    void OnPacket_2101(uint8_t count, const uint8_t* entries) override {
        Wire("2101", count, Elems<uint8_t>{entries, count * 13u});
    }
    void OnPacket_2102(const MSG_2102& m) override { Wire("2102", m.value1, m.value2); }
    void OnPacket_2201(FRIEND_ENTRY e) override {
        Wire("2201", e.id, e.value2, e.value3, Txt(e.name), e.memoLength,
             Units{e.memo, e.memoLength});
    }
    void OnPacket_2202(const char* name) override { Wire("2202", Text{name, 21}); }
    void OnPacket_2204(uint32_t a, uint8_t b, const char* name) override {
        Wire("2204", a, b, Text{name, 21});
    }
    void OnPacket_2206(uint32_t id, uint8_t count, const char16_t* memo) override {
        Wire("2206", id, count, Units{memo, count});
    }
    void OnPacket_2208(BLOCK_ENTRY e) override {
        Wire("2208", e.id, Txt(e.name), e.memoLength, Units{e.memo, e.memoLength});
    }
    void OnPacket_2209(uint32_t a, const char* name) override { Wire("2209", a, Text{name, 21}); }
    void OnPacket_220B(uint32_t id, uint8_t count, const char16_t* memo) override {
        Wire("220B", id, count, Units{memo, count});
    }
    void OnPacket_220D(uint8_t a, uint8_t b, const char* name) override {
        Wire("220D", a, b, Text{name, 21});
    }
    void OnPacket_230B(uint8_t count, const uint8_t* entries) override {
        Wire("230B", count, Elems<uint8_t>{entries, count * 112u});
    }
    void OnPacket_230D(uint8_t first, const MSG_230D& m) override {
        Wire("230D", first, m.value2, E(m.values3to9), m.value10, E(m.block11), Txt(m.text12));
    }

    // Point shop, war mode, mail box, gamble and bank.
    void OnPacket_2601(uint32_t a, uint8_t count, const uint8_t* entries) override {
        Wire("2601", a, count, Elems<uint8_t>{entries, count * 29u});
    }
    // The entries are written only when field 1 is 0 (otherwise the count is field 1).
    void OnPacket_2602(uint8_t first, uint32_t a, const char* text, uint32_t b, uint32_t c,
                       uint8_t count, const uint8_t* entries, uint8_t zero) override {
        // The count byte is written in either case, and only the entries depend on first. With
        // first 0 and count 2, 124 bytes of entries follow. With first 1 and the same count none
        // do, and the pointer is not read.
        Wire("2602/" + std::to_string(zero), first, a, Text{text, 21}, b, c, count,
             Elems<uint8_t>{entries, first == 0 ? count * 62u : 0u});
    }
    void OnPacket_2603(uint8_t first, const char* a, uint32_t b, const char* c, uint32_t d,
                       uint32_t e) override {
        Wire("2603", first, Text{a, 21}, b, Text{c, 21}, d, e);
    }
    void OnPacket_2604(const char* a, const char* b, uint8_t c, uint8_t d, uint8_t e,
                       uint8_t f) override {
        // One operation serves two forms, told apart by the values 255, 0, 0 in c, d and e. That
        // combination means the two texts and f were on the wire. Anything else is an entry of
        // four bytes, recorded under its own name, and the texts are left out.
        if (c == 255 && d == 0 && e == 0) {
            Wire("2604", Text{a, 21}, Text{b, 21}, f);
        } else {
            Wire("2604/entry", c, d, e, f);
        }
    }
    void OnPacket_2607(uint8_t a, uint8_t b, uint8_t c, CPacketReader& rest) override {
        // Only the number of unread bytes is kept, as part of the name, and not their values.
        // Twelve bytes left over give "2607/12".
        Wire("2607/" + std::to_string(rest.Remaining()), a, b, c);
    }
    void OnPacket_260C(uint32_t a, uint8_t count, const uint8_t* entries) override {
        Wire("260C", a, count, Elems<uint8_t>{entries, count * 25u});
    }
    void OnPacket_2610(uint8_t first, uint32_t a, const char* text) override {
        Wire("2610", first, a, Text{text, 21});
    }
    // Written back in the wire order: the byte passed fourth comes after the 32-bit values.
    void OnPacket_2701(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t e, uint32_t f,
                       uint32_t g, uint32_t h, uint32_t i, uint32_t j, uint32_t k,
                       const char* text) override {
        // d, the fourth parameter, is written after k, just before the text. With both in the
        // parameters' order the bytes would no longer match the body. 2702 follows the same order.
        Wire("2701", a, b, c, e, f, g, h, i, j, k, d, Text{text, 21});
    }
    void OnPacket_2702(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t e, uint32_t f,
                       uint32_t g, uint32_t h, uint32_t i, uint32_t j, uint32_t k,
                       const char* text) override {
        Wire("2702", a, b, c, e, f, g, h, i, j, k, d, Text{text, 21});
    }
    void OnPacket_2901(uint8_t count, const CHAR_LIST_ENTRY* entries, uint8_t flag) override {
        // The flag goes into the name and the count becomes the first byte. The characters follow
        // with no separator, each of the same size.
        Call call{"2901/" + std::to_string(flag), {count}};
        for (uint8_t n = 0; n < count; ++n) {
            const CHAR_LIST_ENTRY& e = entries[n];
            // subEntries is two-dimensional, and its 27 bytes are copied as one run from the first
            // element.
            PutAll(call.bytes, E(e.values1to4), e.value5, E(e.values6to11), e.value12, Txt(e.name),
                   e.value14, e.value15, E(e.values16to20),
                   Elems<uint8_t>{&e.subEntries[0][0], 27});
        }
        wire.push_back(std::move(call));
        Add("2901");
    }
    void OnPacket_2902(const MSG_2902& m) override {
        Wire("2902", m.value1, m.value2, E(m.values3to5), E(m.values6to12));
    }
    void OnPacket_2A01(const MAIL_LIST_MSG& m) override {
        Call call{"2A01", {}};
        PutAll(call.bytes, m.value1, m.count, m.value3);
        // Stops at the array's capacity as well as at the count, so a larger count never reads
        // past mails. The count field above is still written as received, so it can be higher than
        // the number of mails that follow.
        for (uint8_t n = 0; n < m.count && n < kMailListCapacity; ++n) {
            Put(call.bytes, E(m.mails[n].bytes));
        }
        wire.push_back(std::move(call));
        Add("2A01");
    }
    void OnPacket_2A03(const MSG_2A03& m) override { Wire("2A03", m.value1, m.value2); }
    void OnPacket_2A04(const MSG_2A03& m) override { Wire("2A04", m.value1, m.value2); }
    void OnPacket_2A05(const MSG_2A05& m) override { Wire("2A05", E(m.head), E(m.mail.bytes)); }
    void OnPacket_3103(uint8_t a, const uint8_t* block, uint8_t b, uint32_t c, uint8_t d) override {
        Wire("3103", a, Elems<uint8_t>{block, 9}, b, c, d);
    }
    void OnPacket_B102(const char* text) override { Wire("B102", Text{text, 4}); }
    void OnPacket_B106(uint8_t count, const uint8_t* entries) override {
        Wire("B106", count, Elems<uint8_t>{entries, count * 76u});
    }

    // Events and GM administration, written back in the wire order.
    void OnPacket_E103(uint8_t a, const char* text, uint32_t b, uint32_t c) override {
        // The text is passed second but lies last on the wire, after both 32-bit values.
        Wire("E103", a, b, c, Text{text, 1000});
    }
    void OnPacket_E104(uint32_t f1, uint32_t f2, const char* f3, const char* f4, uint8_t f5,
                       const char* f6, const char* f7, const char* f8, uint32_t f10, uint32_t f11,
                       uint32_t f12, uint32_t f13, uint8_t f15, uint32_t f9) override {
        // f9 is the handler's last parameter but belongs between the text f8 and f10, so it is
        // moved back there. The five texts have fixed widths and take 5500 bytes in all, however
        // short their content is.
        Wire("E104", f1, f2, Text{f3, 500}, Text{f4, 1000}, f5, Text{f6, 1000}, Text{f7, 2000},
             Text{f8, 1000}, f9, f10, f11, f12, f13, f15);
    }
    void OnPacket_E106(uint32_t a, uint32_t b, uint8_t c, uint32_t d, const char* text) override {
        Wire("E106", a, b, c, d, Text{text, 4000});
    }
    void OnPacket_E110(TARGET_INFO_MSG m) override {
        // Whether there are lines shows only in the name. The lines themselves are not written, so
        // a test on the bytes does not cover them.
        Wire(m.lines.empty() ? "E110" : "E110/lines", E(m.values1to3), E(m.values4to15));
    }
    void OnPacket_F106(uint16_t count, const char16_t* text) override {
        Wire("F106", count, Units{text, count});
    }
    void OnPacket_F107(const uint8_t* block) override { Wire("F107", Elems<uint8_t>{block, 42}); }
    void OnPacket_F109(const char* text) override { Wire("F109", Text{text, 21}); }
    void OnPacket_F201(uint16_t a, uint32_t b, uint32_t c, const char* name, uint16_t count,
                       const char16_t* text) override {
        Wire("F201", a, b, c, Text{name, 21}, count, Units{text, count});
    }
    void OnPacket_F603(const char* text) override { Wire("F603", Text{text, 255}); }
    void OnPacket_F901(const MSG_F901& m) override {
        Call call{"F901", {}};
        // The count closes the fixed part, and exactly that many entries follow it. A count of 0
        // leaves the header alone.
        PutAll(call.bytes, m.value1, m.value2, m.value3, m.value4, E(m.values5to14), m.value15,
               m.value16, m.value17, m.count);
        for (uint8_t n = 0; n < m.count; ++n) {
            const GM_ITEM_ENTRY& e = m.entries[n];
            PutAll(call.bytes, E(e.values1to3), e.value4, E(e.block5), Txt(e.text6));
        }
        wire.push_back(std::move(call));
        Add("F901");
    }
    void OnPacket_F906(const char16_t* text) override { Wire("F906", UnitsOf(text)); }
    void OnPacket_F907(const char16_t* text) override { Wire("F907", UnitsOf(text)); }
    void OnPacket_F908(const char16_t* text) override { Wire("F908", UnitsOf(text)); }
    void OnPacket_F909(const char16_t* text) override { Wire("F909", UnitsOf(text)); }
    void OnPacket_F90A(const char16_t* text) override { Wire("F90A", UnitsOf(text)); }
    void OnPacket_F90F(const MSG_F90F& m) override { Wire("F90F", m.value1, m.value2); }
    void OnPacket_FA07(const char16_t* text) override { Wire("FA07", UnitsOf(text)); }
    void OnPacket_FA35(const char16_t* text) override { Wire("FA35", UnitsOf(text)); }

protected:
    // A UTF-16 text of `count` units in a holder that must end in a zero after them.
    struct Units {
        const char16_t* data;
        size_t count;
    };
    // The units of a terminated text, up to its zero.
    static Units UnitsOf(const char16_t* text) {
        size_t n = 0;
        while (text[n] != 0) {
            ++n;
        }
        // The result points at the zero itself with data[n], so Put's check for the terminator
        // holds for each text measured this way. The check has meaning only where the count comes
        // from the message.
        return {text, n};
    }
    // Taking the array by reference keeps it from decaying to a pointer, so N is known and no
    // count has to be repeated by hand. It accepts real arrays only. Pointer parameters need Elems
    // with an explicit count.
    template <typename T, size_t N>
    static Elems<T> E(const T (&values)[N]) {
        return {values, N};
    }
    // For texts held in a record. The last byte is the terminator's place, so a char[22] gives a
    // width of 21, and Put then checks the byte at index 21.
    template <size_t N>
    static Text Txt(const char (&text)[N]) {
        return {text, N - 1};
    }

    // Appends several values to a call that is being built, in the order given, as Wire does for a
    // whole one.
    template <typename... Args>
    void PutAll(std::vector<uint8_t>& out, const Args&... args) {
        (Put(out, args), ...);
    }
    // The choice is made at compile time from the exact type, and the wrappers lead back into Put
    // for their elements. A type that matches no branch falls to the last one, which needs data
    // and count members, so an unsupported record fails to compile.
    template <typename V>
    void Put(std::vector<uint8_t>& out, const V& value) {
        if constexpr (std::is_same_v<V, float>) {
            // The bits are taken as they are, without conversion to an integer value: 1.0f is
            // 0x3F800000 and gives 00 00 80 3F. Comparing bits also keeps apart values that
            // compare equal, such as 0.0f and -0.0f.
            Put(out, std::bit_cast<uint32_t>(value));
        } else if constexpr (std::is_integral_v<V>) {
            for (size_t i = 0; i < sizeof(V); ++i) {
                // The lowest byte goes first whatever the byte order of the machine: a uint16_t
                // 0x0218 gives 18 02. Widening to 64 bits keeps the shift valid up to 56, and a
                // negative value keeps its low bytes, so -2 in 16 bits gives FE FF.
                out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
            }
        } else if constexpr (std::is_same_v<V, VALUE_GROUP>) {
            PutAll(out, value.value1, value.value2, value.value3);
        } else if constexpr (std::is_same_v<V, Text>) {
            out.insert(out.end(), value.data, value.data + value.width);
            // The full width was written above, with whatever follows the text's own end inside
            // the field. Only the byte after the field must be zero. Or-ing keeps an earlier
            // failure from being erased by a later good text.
            unterminatedText |= value.data[value.width] != 0;
        } else if constexpr (std::is_same_v<V, Units>) {
            // Units also has data and count, so without this branch it would compile through the
            // last one and lose the check below. The check reads the unit after the text even when
            // the count is 0.
            Put(out, Elems<char16_t>{value.data, value.count});
            unterminatedText |= value.data[value.count] != 0;
        } else {
            for (size_t i = 0; i < value.count; ++i) {
                // The recursion lets an array hold anything Put knows, such as floats or
                // VALUE_GROUP. With a count of 0 nothing is read.
                Put(out, value.data[i]);
            }
        }
    }
};

// Dispatches one message to a fresh recorder: each call as its name and its arguments in
// hexadecimal, then the count of reports when there are any.
inline std::vector<std::string> ReceiveWire(uint16_t opcode, const std::vector<uint8_t>& fields) {
    // A new recorder for each message, so reports and calls of an earlier one cannot show up in
    // the result.
    WireRecorder handler;
    DispatchMessage(handler, opcode, fields);
    std::vector<std::string> lines;
    for (const WireRecorder::Call& call : handler.wire) {
        // The space is added even when there are no bytes, so a message without fields gives its
        // name and a space. Only wire is read: a call that the base formats itself gives no line.
        lines.push_back(call.name + " " + ToHex(call.bytes));
    }
    if (handler.Reports() != 0) {
        // The word stays the same for any number, so two reports give "2 report". This line comes
        // last, and it is the only one when a message was rejected before it reached an operation.
        // Without reports nothing is added, so an expected list of calls alone also demands that
        // there were none.
        lines.push_back(std::to_string(handler.Reports()) + " report");
    }
    return lines;
}

}  // namespace velmor::test
