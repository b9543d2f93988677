// Lists handed over with room for their capacity: a message with fewer entries than an earlier one
// leaves nothing of the earlier entries past its own count.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/brenlow_net.h"
#include "tests/net/net_test_support.h"
#include "tests/support/message_layout.h"

namespace {

using velmor::test::DispatchMessage;
using velmor::test::Hex4;
using velmor::test::LayoutBody;
using velmor::test::ParseLayout;

// Looks at the raw bytes of a field. Arrays arrive by reference, so sizeof covers the whole array
// and not a pointer. Callers pass single fields rather than whole records with mixed field sizes,
// because padding between fields need not be zero.
template <typename T>
bool Zero(const T& field) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&field);
    for (size_t i = 0; i < sizeof field; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

// Counts the bytes (or the fields of record entries) past the count that are not zero.
class PastTheCount : public IBrenlowNet {
public:
    // Stays at -1 when no handler ran, so a message that was refused or not routed fails the test
    // instead of passing as clean.
    int dirty = -1;

    // The pointer leads to room for the full capacity, not just for count entries, so reading up
    // to the capacity is valid. The check starts at the first byte after the last entry sent.
    void OnPacket_0234(uint16_t, uint16_t count, const uint8_t* entries) override {
        Bytes(entries, count * kMsg0234EntryBytes, kMsg0234Capacity * kMsg0234EntryBytes);
    }
    void OnPacket_230B(uint8_t count, const uint8_t* entries) override {
        Bytes(entries, count * kShopViewEntryBytes, kShopViewCapacity * kShopViewEntryBytes);
    }
    void OnPacket_2602(uint8_t, uint32_t, const char*, uint32_t, uint32_t, uint8_t count,
                       const uint8_t* entries, uint8_t) override {
        Bytes(entries, count * kPointShopEntryBytes, kPointShopCapacity * kPointShopEntryBytes);
    }
    // Counts mails that are not empty, not single bytes: one stray byte or a full text both add 1.
    void OnPacket_2A01(const MAIL_LIST_MSG& m) override {
        dirty = 0;
        for (uint32_t i = m.count; i < kMailListCapacity; ++i) {
            dirty += !Zero(m.mails[i].bytes);
        }
    }
    // Checks field by field, down to the three values of each group, because the entry is a struct
    // and may hold padding.
    void OnPacket_0307(const MSG_0307& m) override {
        dirty = 0;
        for (uint32_t i = m.count; i < kMsg0307Capacity; ++i) {
            const CHAR_LOOK_ENTRY& e = m.entries[i];
            dirty += !Zero(e.values1to3) + !Zero(e.value4) + !Zero(e.block5) + !Zero(e.text6);
            for (const VALUE_GROUP& g : e.groups) {
                dirty += !Zero(g.value1) + !Zero(g.value2) + !Zero(g.value3);
            }
        }
    }
    void OnPacket_2901(uint8_t count, const CHAR_LIST_ENTRY* entries, uint8_t) override {
        dirty = 0;
        for (uint32_t i = count; i < kWarEquipmentCapacity; ++i) {
            const CHAR_LIST_ENTRY& e = entries[i];
            dirty += !Zero(e.values1to4) + !Zero(e.value5) + !Zero(e.values6to11) +
                     !Zero(e.value12) + !Zero(e.name) + !Zero(e.value14) + !Zero(e.value15) +
                     !Zero(e.values16to20) + !Zero(e.subEntries);
        }
    }

private:
    // Both bounds are byte offsets. With a full list they are equal, the loop does not run and the
    // result is 0, which then shows no more than that the handler was reached.
    void Bytes(const uint8_t* entries, uint32_t from, uint32_t to) {
        dirty = 0;
        for (uint32_t i = from; i < to; ++i) {
            dirty += entries[i] != 0;
        }
    }
};

// Sets the marker again before each dispatch, so a result left by the previous message cannot
// stand in for this one.
int Dirty(PastTheCount& handler, uint16_t opcode, const char* layout) {
    handler.dirty = -1;
    DispatchMessage(handler, opcode, LayoutBody(ParseLayout(layout)));
    return handler.dirty;
}

TEST(ListEntriesTest, EntriesPastTheCountStayEmpty) {
// A macro and not a constant, because the compiler joins only literals: the text has to sit
// between the quoted pieces of the two layouts below.
#define CHAR_ENTRY "4*u8 u16 6*u32 u8 t21 u8 u16 5*u32 b27"
    // In each layout the number after the equals sign is the count the message announces, and the
    // repeat in front of the entry has to match it. In "u16=5 5*b74" five entries of 74 bytes
    // follow a count of 5; with the two out of step the message would be short or too long.
    const struct {
        uint16_t opcode;
        const char* full;
        const char* shorter;
    } cases[] = {
        {0x0234, "u16 u16=5 5*b74", "u16 u16=1 1*b74"},
        {0x230B, "u8=20 20*b112", "u8=1 1*b112"},
        {0x2602, "u8=0 u32 t21 u32 u32 u8=24 24*b62", "u8=0 u32 t21 u32 u32 u8=1 1*b62"},
        {0x2A01, "u32 u8=10 u32 10*t350", "u32 u8=1 u32 1*t350"},
        {0x0307, "u8=17 17*(u8 u8 u8 u16 b24 t21 3*(u8 u32 u32))",
         "u8=1 1*(u8 u8 u8 u16 b24 t21 3*(u8 u32 u32))"},
        {0x2901, "u8=17 17*(" CHAR_ENTRY ")", "u8=1 1*(" CHAR_ENTRY ")"},
    };
#undef CHAR_ENTRY
    PastTheCount handler;
    for (const auto& c : cases) {
        // The full list first, so that its bytes are where the shorter one's room lies.
        EXPECT_EQ(Dirty(handler, c.opcode, c.full), 0) << Hex4(c.opcode);
        // This is the check that matters: decoding runs through the same calls as before, so its
        // list can land on stack memory still holding the full list's bytes. Entries that were not
        // cleared would be counted here.
        EXPECT_EQ(Dirty(handler, c.opcode, c.shorter), 0) << Hex4(c.opcode) << " after a full one";
        EXPECT_EQ(Dirty(handler, c.opcode, c.shorter), 0) << Hex4(c.opcode);
    }
}

}  // namespace
