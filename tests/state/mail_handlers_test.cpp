// The mail box (0x2A01..0x2A05) and the postbox (0x1D02..0x1D1C), applied through the program's
// decoders.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "state/handlers/event_hooks.h"
#include "tests/state/actions_fixture.h"

namespace velmor::test {
namespace {

constexpr uint8_t kStackType = 100;  // an item kind that stacks by 100
constexpr uint8_t kStackTypeId = 1;
// The item id packs the kind and the type id in decimal: 100 * 1000 + 1 = 100001.
constexpr uint32_t kStackItemId = kStackType * 1000 + kStackTypeId;

struct Attachment {
    uint32_t itemId;
    uint32_t count;
};

// One 350-byte mail: its id, the number of attachments held and the attachments.
std::vector<uint8_t> Mail(uint64_t id, uint8_t marker = 0, std::vector<Attachment> attached = {}) {
    // The offsets follow the record: the id at 0, the marker at 8, the number of attachments at
    // 259, then entries of nine bytes from 260. Ten entries end exactly at 350, so an eleventh
    // would be written past the vector.
    std::vector<uint8_t> bytes(350, 0);
    std::memcpy(bytes.data(), &id, sizeof id);
    bytes[8] = marker;
    bytes[259] = static_cast<uint8_t>(attached.size());
    for (size_t i = 0; i < attached.size(); ++i) {
        // Copied bytewise because the nine-byte stride leaves the 32-bit fields unaligned: entry 1
        // starts at 269 and its count at 273.
        std::memcpy(&bytes[260 + 9 * i], &attached[i].itemId, 4);
        std::memcpy(&bytes[264 + 9 * i], &attached[i].count, 4);
        bytes[268 + 9 * i] = 1;
    }
    return bytes;
}

// Reads the offset that Mail() writes, so the two must change together: the count of entry 2 lies
// at 264 + 18 = 282.
uint32_t AttachmentCount(const MAILBOX_DATA& mail, int i) {
    uint32_t count;
    std::memcpy(&count, &mail.bytes[264 + 9 * i], 4);
    return count;
}
uint32_t AttachmentId(const MAILBOX_DATA& mail, int i) {
    uint32_t id;
    std::memcpy(&id, &mail.bytes[260 + 9 * i], 4);
    return id;
}

class MailTest : public ActionsTest {
protected:
    // The row makes item 100:1 known with a stack size of 100. An id without a row, such as
    // 999999, serves as the unknown item.
    MailTest() {
        Build().ItemRows(
            {{{"itemtype", kStackType}, {"itemtypeid", kStackTypeId}, {"count", 100}}});
    }

    // The number of mails sent and the announced total are separate fields, so a test can announce
    // 40 mails and send none. A negative total travels as its two's complement.
    void List(int32_t total, std::vector<std::vector<uint8_t>> mails) {
        PacketWriter w;
        w.U32(0).U8(static_cast<uint8_t>(mails.size())).U32(static_cast<uint32_t>(total));
        for (const auto& m : mails) {
            w.Bytes(m);
        }
        Send(0x2A01, w);
    }
    void Take(uint8_t result, uint64_t id) { Send(0x2A03, PacketWriter().U8(result).U64(id)); }
};

TEST_F(MailTest, AListReplacesTheMailsKeepsTheFirstOfAnIdAndTellsTheMailBox) {
    // Set beforehand so that the 0 expected below has to come from the list.
    g_GameData.m_MailFlag = 1;
    List(3, {Mail(5, 1), Mail(9), Mail(5, 2)});
    ASSERT_EQ(g_GameData.m_MailMap.size(), 2u);
    // The markers tell the two mails with id 5 apart: 1 is the earlier one, so the later one did
    // not overwrite it.
    EXPECT_EQ(g_GameData.m_MailMap.at(5).bytes[8], 1);
    // The count is the announced total of 3, not the two mails left in the map.
    EXPECT_EQ(g_GameData.m_MailCount, 3);
    EXPECT_EQ(g_GameData.m_MailFlag, 0);
    EXPECT_EQ(m_notices, (std::vector<std::vector<int32_t>>{{7, 26, 0}}));

    // An empty list replaces as well: both mails go, while the count follows the total alone.
    List(40, {});
    EXPECT_TRUE(g_GameData.m_MailMap.empty());
    EXPECT_EQ(g_GameData.m_MailCount, 40);
}

TEST_F(MailTest, TakingAttachmentsLeavesWhatOneStackCannotHold) {
    List(1, {Mail(5, 0, {{kStackItemId, 250}, {kStackItemId, 100}, {999999, 7}})});
    // Drops the notice of the listing, so only those of the takes are counted from here on.
    m_notices.clear();
    Take(1, 5);
    const MAILBOX_DATA& mail = g_GameData.m_MailMap.at(5);
    // 250 of a kind stacking by 100: one stack taken, 150 left, the count of attachments kept.
    EXPECT_EQ(AttachmentId(mail, 0), kStackItemId);
    EXPECT_EQ(AttachmentCount(mail, 0), 150u);
    // The ninth byte of the entry, set to 1 by Mail(), falls to 0 although part of the stack
    // remains.
    EXPECT_EQ(mail.bytes[268], 0);
    // Exactly one stack: the entry is cleared and the count drops.
    EXPECT_EQ(AttachmentId(mail, 1), 0u);
    EXPECT_EQ(AttachmentCount(mail, 1), 0u);
    // An unknown item stays as it is.
    EXPECT_EQ(AttachmentCount(mail, 2), 7u);
    // Three attachments less the one that was emptied; the partly taken first entry still counts.
    EXPECT_EQ(mail.bytes[259], 2);
    // The listing had left the flag at 0, so the take raised it.
    EXPECT_EQ(g_GameData.m_MailFlag, 1);
    EXPECT_EQ(m_notices, (std::vector<std::vector<int32_t>>{{7, 26, 0}}));

    // A failed take or an unknown mail changes nothing but still tells the window.
    const MAILBOX_DATA before = mail;
    // Result 0 names a mail that exists, and result 1 names one that does not, so each reason for
    // doing nothing is tried alone.
    Take(0, 5);
    Take(1, 77);
    EXPECT_EQ(std::memcmp(before.bytes, g_GameData.m_MailMap.at(5).bytes, 350), 0);
    // One notice from the successful take and one from each of the two that changed nothing.
    EXPECT_EQ(m_notices.size(), 3u);
}

// Result 1 erases the mail and result 0 keeps it, yet both lower the count: 5 becomes 4 either
// way. A count of 0 stays 0, and one already negative stays at -2 instead of being raised to 0.
TEST_F(MailTest, DeletingLowersTheCountWhateverTheResultButNeverBelowZero) {
    struct Case {
        uint8_t result;
        int32_t count;
        bool erased;
        int32_t countAfter;
    };
    for (const Case c :
         {Case{1, 5, true, 4}, Case{0, 5, false, 4}, Case{1, 0, true, 0}, Case{0, -2, false, -2}}) {
        SCOPED_TRACE(c.count);
        // Each round starts from a fresh list, which restores mail 5 and sets the count under
        // test.
        List(c.count, {Mail(5)});
        Send(0x2A04, PacketWriter().U8(c.result).U64(5));
        EXPECT_EQ(g_GameData.m_MailMap.count(5) == 0, c.erased);
        EXPECT_EQ(g_GameData.m_MailCount, c.countAfter);
    }
}

// Id 5 is already held and keeps its first marker, id 0 is refused, and id 6 is added. All three
// messages send a notice, whether or not the map changed.
TEST_F(MailTest, ASingleMailIsAddedOnlyWhenNew) {
    List(1, {Mail(5, 1)});
    m_notices.clear();
    Send(0x2A05, PacketWriter().U32(0).Bytes(Mail(5, 2)));
    Send(0x2A05, PacketWriter().U32(0).Bytes(Mail(0, 3)));
    Send(0x2A05, PacketWriter().U32(0).Bytes(Mail(6, 4)));
    EXPECT_EQ(g_GameData.m_MailMap.at(5).bytes[8], 1);
    EXPECT_EQ(g_GameData.m_MailMap.count(0), 0u);
    EXPECT_EQ(g_GameData.m_MailMap.at(6).bytes[8], 4);
    EXPECT_EQ(m_notices.size(), 3u);
}

// ---- The postbox ----

// One 392-byte postbox mail.
std::vector<uint8_t> PostboxMail(uint32_t key1, uint32_t key2, uint32_t packedTime,
                                 uint32_t readFlag, std::string_view text1 = "from") {
    // The field widths must add up to 392: 8 for the keys, 320 for the four texts, 29 up to the
    // zeros, 21 for the item text, 6 for the money and the two states, and 8 for the time and the
    // flag.
    PacketWriter w;
    w.U32(key1).U32(key2).Text(text1, 21).Text("to", 21).Text("title", 21).Text("body", 257);
    w.U8(3).U8(4).U8(5).U16(60).Zeros(24).Text("item", 21).U32(500).U8(1).U8(2);
    w.U32(packedTime).U32(readFlag);
    return w.Data();
}

uint32_t Pack(int year, int month, int day, int hour, int minute, int second) {
    // Seconds and minutes take six bits each, hours and days five, the month four, and the year
    // the top six, so years 2000 to 2063 fit. No bits are left for a weekday or milliseconds.
    return static_cast<uint32_t>(year - 2000) << 26 | static_cast<uint32_t>(month) << 22 |
           static_cast<uint32_t>(day) << 17 | static_cast<uint32_t>(hour) << 12 |
           static_cast<uint32_t>(minute) << 6 | static_cast<uint32_t>(second);
}

class PostboxTest : public MailTest {
protected:
    void Parcel(uint16_t opcode, uint8_t result, uint8_t bag, uint8_t slot, uint8_t count,
                uint32_t money) {
        Send(opcode, PacketWriter().U8(result).U8(bag).U8(slot).U8(count).U32(money));
    }
    // Gives the mails in list order as one number each, so 1 and 2 become 102. The numbers stay
    // distinct while key2 is below 100.
    std::vector<uint32_t> Keys() {
        std::vector<uint32_t> keys;
        for (const POSTBOX_POSTINFO* mail : g_GameData.m_PostBox) {
            keys.push_back(mail->key1 * 100 + mail->key2);
        }
        return keys;
    }
};

TEST_F(PostboxTest, ListedMailsAreKeptWithTheirTimeAndAnUnreadOneRaisesTheFlag) {
    // Wednesday 3 January 2024, 456 ms past midnight.
    m_clock.SetUnixTimeMs(1704240000456);
    // With no offset the local date is the UTC date, which the expected weekday depends on.
    m_clock.SetUtcOffsetSeconds(0);
    Send(0x1D03, PacketWriter().Bytes(PostboxMail(1, 2, Pack(2024, 5, 17, 13, 45, 30), 1)));
    EXPECT_EQ(m_net.m_NewMailFlag, 0u);
    Send(0x1D03, PacketWriter().Bytes(PostboxMail(1, 3, 0, 0)));
    EXPECT_EQ(m_net.m_NewMailFlag, 1u);
    // A read mail arriving after an unread one does not lower the flag again.
    Send(0x1D03, PacketWriter().Bytes(PostboxMail(1, 4, 0, 1)));
    EXPECT_EQ(m_net.m_NewMailFlag, 1u);
    EXPECT_TRUE(m_lines.empty());

    ASSERT_EQ(Keys(), (std::vector<uint32_t>{102, 103, 104}));
    const POSTBOX_POSTINFO& first = *g_GameData.m_PostBox.GetAt(0);
    EXPECT_STREQ(first.text4, "body");
    EXPECT_EQ(first.itemDurability, 60);
    EXPECT_EQ(first.money, 500u);
    // The order is year, month, weekday, day, hour, minute, second, millisecond. The packed time
    // lacks two of these, so weekday 3 and 456 ms come from the clock set above; 17 May 2024
    // itself was a Friday.
    const uint16_t expected[8] = {2024, 5, 3, 17, 13, 45, 30, 456};
    EXPECT_EQ(std::memcmp(first.sentTime, expected, sizeof expected), 0);

    // Opening the postbox normally clears the flag and keeps the name.
    Send(0x1D02, PacketWriter().U8(0).Text("Postmaster", 20).Zeros(6));
    EXPECT_EQ(m_net.m_NewMailFlag, 0u);
    EXPECT_EQ(g_GameData.m_PostboxState, 5);
    EXPECT_STREQ(g_GameData.m_PostboxName, "Postmaster");
}

TEST_F(PostboxTest, UnterminatedTextsAreCutAtTheirField) {
    // Twenty-one characters fill the field and leave no terminator. The last one gives way to it,
    // so 20 remain.
    Send(0x1D03, PacketWriter().Bytes(PostboxMail(1, 2, 0, 1, std::string(21, 'x'))));
    // The name fills its 20 wire bytes, and all 20 survive, so its terminator is stored after
    // them.
    Send(0x1D02, PacketWriter().U8(0).Bytes(std::string(20, 'n')).Zeros(6));
    EXPECT_EQ(std::string(g_GameData.m_PostBox.GetAt(0)->text1), std::string(20, 'x'));
    EXPECT_EQ(std::string(g_GameData.m_PostboxName), std::string(20, 'n'));
}

// Items and money are clamped separately. Sending 200 of 10 items empties the slot and 5000 of
// 1000 money leaves 0, while a count of 0 leaves the items alone and still takes the money.
TEST_F(PostboxTest, ASentParcelTakesItsItemsAndMoneyWithoutGoingBelowZero) {
    struct Case {
        uint8_t held;
        uint8_t count;
        uint32_t money;
        uint8_t countAfter;  // 0: the slot emptied
        uint32_t moneyAfter;
    };
    for (const Case c : {Case{10, 4, 300, 6, 700}, Case{10, 10, 0, 0, 1000},
                         Case{10, 200, 5000, 0, 0}, Case{10, 0, 1000, 10, 0}}) {
        // Widened to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(int{c.count});
        Build().Item(2, 3, 7, 8, c.held);
        g_GameData.m_Money = 1000;
        Clear();
        Parcel(0x1D09, 0, 2, 3, c.count, c.money);
        EXPECT_EQ(g_GameData.m_Bags[2][3].count, c.countAfter);
        // An emptied slot loses its item type too, not just its count.
        EXPECT_EQ(g_GameData.m_Bags[2][3].type, c.countAfter != 0 ? 7 : 0);
        EXPECT_EQ(g_GameData.m_Money, c.moneyAfter);
        EXPECT_EQ(m_lines, (std::vector<Line>{{7151, 20, 54}}));
    }
}

// The same result number means different things per opcode: 5 gives 7175 for 0x1D0B but 7157 for
// 0x1D0D. A case therefore needs both values.
TEST_F(PostboxTest, ParcelAnswersNameTheirResult) {
    struct Case {
        uint16_t opcode;
        uint8_t result;
        int32_t message;
    };
    for (const Case c : {Case{0x1D09, 4, 7169}, Case{0x1D09, 7, 7175}, Case{0x1D09, 9, 7157},
                         Case{0x1D0B, 5, 7175}, Case{0x1D0B, 8, 7163}, Case{0x1D0D, 6, 7170},
                         Case{0x1D0D, 0, 7167}, Case{0x1D0D, 5, 7157}}) {
        // The last two digits of the trace are the result: 0x1D09 with result 4 shows as 743304.
        SCOPED_TRACE(c.opcode * 100 + c.result);
        g_GameData.m_Money = 50;
        Clear();
        Parcel(c.opcode, c.result, 1, 0, 0, 20);
        EXPECT_EQ(m_lines, (std::vector<Line>{{c.message, 20, 54}}));
        // Only a sent parcel (0x1D09, 0x1D0B) costs money.
        EXPECT_EQ(g_GameData.m_Money, 50u);
    }
}

TEST_F(PostboxTest, WireSlotsOutsideTheBagsChangeNothing) {
    // Bag 5, slot 23 is a valid place. The parcels below name bag 6 and slot 24, each one step
    // beyond it.
    Build().Item(5, 23, 7, 8, 3);
    g_GameData.m_Money = 100;
    Parcel(0x1D09, 0, 6, 0, 1, 10);
    Parcel(0x1D0D, 0, 5, 24, 1, 0);
    Send(0x1D05, PacketWriter().U8(0).U8(9).U8(99));
    Send(0x1D16,
         PacketWriter().Zeros(8).U8(6).U8(1).U8(1).U8(7).U8(8).U16(1).Zeros(24).Text("", 21).Zeros(
             1));
    EXPECT_EQ(g_GameData.m_Bags[5][23].count, 3);
    // The bad slot blocks only the item: the 10 money of the first parcel is still taken, 100 - 10
    // = 90.
    EXPECT_EQ(g_GameData.m_Money, 90u);
}

TEST_F(PostboxTest, ReceivedMoneyStopsShortOfTheLargestAmount) {
    g_GameData.m_Money = 4294967000u;
    // 4294967000 + 296 is 2^32, which would wrap to 0, so the whole amount is refused with message
    // 468. One less lands exactly on the largest 32-bit value and is accepted.
    Send(0x1D15, PacketWriter().Zeros(8).U32(296).Zeros(4));
    EXPECT_EQ(g_GameData.m_Money, 4294967000u);
    EXPECT_EQ(m_lines, (std::vector<Line>{{468, 33, 5}}));
    Clear();
    Send(0x1D15, PacketWriter().Zeros(8).U32(295).Zeros(4));
    EXPECT_EQ(g_GameData.m_Money, 4294967295u);
    EXPECT_EQ(m_lines, (std::vector<Line>{{7166, 20, 54}}));
}

TEST_F(PostboxTest, KeyedAnswersRemoveOrClearTheFirstMatchingMail) {
    // Keys 4/1 are listed twice on purpose: unlike the mail box, the postbox keeps both.
    for (uint32_t key2 : {1u, 2u, 1u, 3u}) {
        Send(0x1D03, PacketWriter().Bytes(PostboxMail(4, key2, 0, 1)));
    }
    Send(0x1D11, PacketWriter().U8(0).U32(4).U32(1));
    // Only the first 4/1 is gone; the second keeps its place behind 4/2.
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{402, 401, 403}));
    Send(0x1D17, PacketWriter().U8(0).U32(4).U32(3));
    const POSTBOX_POSTINFO& cleared = *g_GameData.m_PostBox.GetAt(2);
    EXPECT_EQ(cleared.money, 0u);
    EXPECT_EQ(cleared.itemType, 0);
    EXPECT_EQ(cleared.state1, 0);
    EXPECT_EQ(cleared.itemTypeId, 4);  // the other attachment fields stay
    EXPECT_EQ(cleared.state2, 2);
    // Keys 9/9 match no mail, and the next answer names an existing mail but carries result 1.
    // Neither may change the list.
    Send(0x1D19, PacketWriter().U8(0).U32(9).U32(9));
    Send(0x1D19, PacketWriter().U8(1).U32(4).U32(2));
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{402, 401, 403}));
    EXPECT_EQ(m_lines, (std::vector<Line>{{7168, 20, 54}, {7176, 20, 54}, {7153, 20, 54}}));
    Send(0x1D1B, PacketWriter().U8(0));
    EXPECT_TRUE(g_GameData.m_PostBox.Empty());
}

TEST_F(PostboxTest, OpcodesWithoutACaseReadNothing) {
    // 0x1D04 has no case: the reader is left where it was.
    std::vector<uint8_t> packet = PacketWriter().U16(0x1D04).U8(1).U8(2).Data();
    // The reader is built by hand because the test has to inspect its position after the dispatch.
    CPacketReader reader(packet.data(), packet.size(), &m_net);
    DispatchPacket(reader, reader.ReadU16());
    // Just the two opcode bytes were consumed; the two payload bytes remain unread.
    EXPECT_EQ(reader.Position(), 2u);
    EXPECT_FALSE(reader.Underflowed());
    EXPECT_TRUE(m_lines.empty());
}

}  // namespace
}  // namespace velmor::test
