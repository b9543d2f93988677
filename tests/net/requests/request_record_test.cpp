// The field conventions that every request sender shares.

#include "net/requests/request_record.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/net/recording_transport.h"

using velmor::test::ToHex;

// Pins down how CRequestRecord lays out a request: the opcode first, then the fields in the order
// of the calls, with no padding. Values too wide for a field lose their high bits, so 0x1FF in a
// byte becomes ff. Text fields have a fixed width, whereas wide text carries a count that includes
// its terminator. A record that cannot hold its data reports Overflowed, and Send then returns
// kRefused without reaching the transport.
TEST(RequestRecord, FieldsAreLittleEndianAndTakeTheLowBits) {
    CRequestRecord r(0x1234);
    r.U8(0x1FF).U16(0xABCDEF).U32(0x01020304).I32(-2).F32(1.5f);
    EXPECT_EQ(ToHex(r.Data(), r.Length()),
              "3412"
              "ff"
              "efcd"
              "04030201"
              "feffffff"
              "0000c03f");
}

TEST(RequestRecord, TextFieldsAreZeroFilledAfterTheTerminator) {
    struct Case {
        const char* text;
        size_t field;
        const char* expected;
    };
    const Case cases[] = {
        {"Neo", 6, "4e656f000000"},
        {"", 3, "000000"},
        {nullptr, 2, "0000"},
        {"TooLong", 4, "546f6f4c"},  // no room for the terminator: the first N bytes
    };
    for (const Case& c : cases) {
        CRequestRecord r(0);
        r.Text(c.text, c.field);
        // The first two bytes are the opcode, so the comparison starts behind them.
        EXPECT_EQ(ToHex(r.Data() + 2, r.Length() - 2), c.expected) << (c.text ? c.text : "null");
    }
}

TEST(RequestRecord, CountedWideTextCarriesItsTerminator) {
    CRequestRecord r(0);
    r.CountedWText(u"Hallo");
    // Count 6, then 12 bytes: five characters and the terminator.
    EXPECT_EQ(ToHex(r.Data() + 2, r.Length() - 2),
              "06"
              "480061006c006c006f000000");

    CRequestRecord measured(0);
    // The explicit length cuts the text to "Hallo" and a terminator is still added, so the count
    // is 5 + 1 = 6.
    measured.CountedWText(u"Hallo world", 5);
    EXPECT_EQ(ToHex(measured.Data() + 2, measured.Length() - 2),
              "06"
              "480061006c006c006f000000");

    CRequestRecord empty(0);
    empty.CountedWText(u"");
    EXPECT_EQ(ToHex(empty.Data() + 2, empty.Length() - 2),
              "01"
              "0000");
}

TEST(RequestRecord, RecordsThatCannotBeSentWhole) {
    RecordingTransport transport;

    CRequestRecord tooLong(0x0001);
    std::u16string text(255, u'x');  // count 256 does not fit the u8 count
    tooLong.CountedWText(text.c_str());
    EXPECT_TRUE(tooLong.Overflowed());
    EXPECT_EQ(tooLong.Send(), CRequestRecord::kRefused);

    CRequestRecord longest(0x0002);
    // 254 characters and the terminator make 255, the largest count a byte can hold.
    longest.CountedWText(std::u16string(254, u'x').c_str());
    EXPECT_FALSE(longest.Overflowed());
    EXPECT_EQ(longest.Length(), 2u + 1u + 2u * 255u);

    static uint8_t big[CRequestRecord::kCapacity] = {};
    CRequestRecord full(0x0003);
    // The capacity includes the two opcode bytes.
    full.Bytes(big, CRequestRecord::kCapacity - 2);
    EXPECT_FALSE(full.Overflowed()) << "a record of exactly the capacity fits";
    full.U8(0);
    EXPECT_TRUE(full.Overflowed());
    EXPECT_EQ(full.Send(), CRequestRecord::kRefused);

    EXPECT_TRUE(transport.Sent().empty());
}
