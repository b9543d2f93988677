// The practice server's mail box and news without a socket: the two pages of the list, newest
// first; the news once, at the first look; a parcel taken into the bags; a delete answered with
// the list of the player's page (the page before when it was left empty); refusals; each message
// read back through the client's own decoders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_messages.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;

constexpr size_t kMailRecordSize = 350;

std::vector<uint8_t> MailPage(int32_t page) {
    return PacketWriter().U32(static_cast<uint32_t>(page)).Data();
}
std::vector<uint8_t> MailIdField(uint64_t id) {
    return PacketWriter().U64(id).Data();
}
std::vector<uint8_t> MailDeletion(uint64_t id, uint64_t first) {
    return PacketWriter().U64(id).U64(first).Data();
}

uint64_t MailU64(const std::vector<uint8_t>& b, size_t at) {
    return U32(b, at) | static_cast<uint64_t>(U32(b, at + 4)) << 32;
}

// A list (0x2A01) as "count/total: id id ...".
std::string MailListOf(const Sent& m) {
    const std::vector<uint8_t>& f = m.fields;
    std::string out = std::to_string(f[4]) + "/" + std::to_string(U32(f, 5)) + ":";
    for (size_t i = 0; i < f[4]; ++i) {
        out += " " + std::to_string(MailU64(f, 9 + kMailRecordSize * i));
    }
    return out;
}

class WorldMailTest : public WorldRoadTest {
protected:
    // The newest mail's record in the first page's list.
    std::vector<uint8_t> NewestMailRecord() {
        AnswerMailList(s, MailPage(0));
        const std::vector<uint8_t>& f = s.Last(0x2A01)->fields;
        return std::vector<uint8_t>(f.begin() + 9, f.begin() + 9 + kMailRecordSize);
    }
};

TEST_F(WorldMailTest, TwoPagesNewestFirstAndTheNewsAtTheFirstLookOnly) {
    s.sent.clear();
    AnswerMailList(s, MailPage(0));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x2A01, 0xF90D}));
    EXPECT_EQ(MailListOf(s.sent[0]), "10/11: 11 10 9 8 7 6 5 4 3 2");
    EXPECT_EQ(s.notes[0], "# game: mail page 1: 10 of 11 mails");
    // The news: its type, the units with the terminator.
    const std::vector<uint8_t>& news = s.sent[1].fields;
    const std::u16string text = kRoadNewsText;
    EXPECT_EQ(news[0], kRoadNewsType);
    EXPECT_EQ(news[1], text.size() + 1);
    EXPECT_EQ(news.size(), 2 + 2 * (text.size() + 1));

    AnswerMailList(s, MailPage(1));
    AnswerMailList(s, MailPage(2));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x2A01, 0xF90D, 0x2A01, 0x2A01}));
    EXPECT_EQ(MailListOf(s.sent[2]), "1/11: 1");
    EXPECT_EQ(MailListOf(s.sent[3]), "0/11:") << "past the last page";
    // Page numbers whose first mail's place would not fit in 32 bits list nothing either.
    for (const int32_t page : {0x7FFFFFFF, 0x40000000, -1, -0x7FFFFFFF - 1}) {
        s.sent.clear();
        AnswerMailList(s, MailPage(page));
        ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x2A01})) << page;
        EXPECT_EQ(MailListOf(s.sent[0]), "0/11:") << page;
    }
    EXPECT_EQ(s.notes.back(), "# game: mail page -2147483647: 0 of 11 mails");
    // A delete while the last such page is the player's lists that page again.
    AnswerMailList(s, MailPage(0x7FFFFFFF));
    EXPECT_EQ(s.notes.back(), "# game: mail page 2147483648: 0 of 11 mails");
    s.sent.clear();
    AnswerMailDelete(s, MailDeletion(1, 0));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x2A04, 0x2A01}));
    EXPECT_EQ(MailListOf(s.sent[1]), "0/10:");
    ExpectClientReadsAll(s);
}

TEST_F(WorldMailTest, TheNewestMailCarriesTheParcelAndExpiresLaterThanToday) {
    const std::vector<uint8_t> mail = NewestMailRecord();
    EXPECT_EQ(MailU64(mail, 0), uint64_t{kRoadMailCount});
    EXPECT_EQ(mail[16], 0) << "unread";
    EXPECT_EQ(mail[259], 1) << "one attachment";
    EXPECT_EQ(U32(mail, 260), kRoadParcelType * 1000u + kRoadParcelTypeId);
    EXPECT_EQ(U32(mail, 264), kRoadParcelCount);
    EXPECT_LT(U32(mail, 12), 0xFC000000u) << "it expires";
    EXPECT_GT(U32(mail, 12), U32(mail, 8)) << "after it was sent";
    // The sender's name is cut to its 20 units and ends in a zero.
    EXPECT_EQ(mail[17], 'M');
    EXPECT_EQ(mail[17 + 40] | mail[18 + 40], 0);
}

TEST_F(WorldMailTest, TheParcelGoesIntoTheBagsOnceAndTheMarkIsKept) {
    AnswerMailList(s, MailPage(0));
    s.sent.clear();
    AnswerMailRead(s, MailIdField(kRoadMailCount));
    EXPECT_TRUE(s.sent.empty()) << "marking read is not answered";
    EXPECT_EQ(s.notes.back(), "# game: mail 11 read");

    AnswerMailTake(s, MailIdField(kRoadMailCount));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0205, 0x2A03}));
    const std::vector<uint8_t>& item = s.sent[0].fields;
    EXPECT_EQ(item.size(), 107u);
    EXPECT_EQ(item[0], 1);
    EXPECT_EQ(item[1], 3) << "the first free slot";
    EXPECT_EQ(item[2], kRoadParcelType);
    EXPECT_EQ(item[3], kRoadParcelTypeId);
    EXPECT_EQ(item[4], kRoadParcelCount);
    EXPECT_EQ(s.sent[1].fields, PacketWriter().U8(1).U64(kRoadMailCount).Data());
    ASSERT_NE(FindRoadItem(s.road, 1, 3), nullptr);

    // Read and emptied in the next list; a second take gets the refusal.
    AnswerMailTake(s, MailIdField(kRoadMailCount));
    EXPECT_EQ(s.sent.back().fields, PacketWriter().U8(0).U64(kRoadMailCount).Data());
    const std::vector<uint8_t> mail = NewestMailRecord();
    EXPECT_EQ(mail[16], 1);
    EXPECT_EQ(mail[259], 0);
    ExpectClientReadsAll(s);
}

TEST_F(WorldMailTest, RefusedTakes) {
    AnswerMailList(s, MailPage(0));
    struct Case {
        const char* what;
        uint64_t id;
        bool fullBags;
    };
    const Case cases[] = {
        {"no such mail", 99, false},
        {"nothing attached", 2, false},
        {"no room", kRoadMailCount, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fullBags) {
            for (uint8_t bag = 1; bag < kRoadBags; ++bag) {
                for (uint8_t slot = 0; slot < kRoadBagSlots; ++slot) {
                    if (FindRoadItem(s.road, bag, slot) == nullptr) {
                        s.road.items.push_back({bag, slot, 25, 2, 1, "Trail Ration"});
                    }
                }
            }
        }
        s.sent.clear();
        AnswerMailTake(s, MailIdField(c.id));
        ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x2A03}));
        EXPECT_EQ(s.sent[0].fields[0], 0);
    }
}

TEST_F(WorldMailTest, DeletingTheOnlyMailOfTheSecondPageListsTheFirst) {
    AnswerMailList(s, MailPage(0));
    AnswerMailList(s, MailPage(1));
    s.sent.clear();
    AnswerMailDelete(s, MailDeletion(1, 1));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x2A04, 0x2A01}));
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U8(1).U64(1).Data());
    EXPECT_EQ(MailListOf(s.sent[1]), "10/10: 11 10 9 8 7 6 5 4 3 2");

    // On the first page the same page comes again; an unknown mail is refused with no list.
    AnswerMailDelete(s, MailDeletion(5, 2));
    EXPECT_EQ(MailListOf(s.sent.back()), "9/9: 11 10 9 8 7 6 4 3 2");
    s.sent.clear();
    AnswerMailDelete(s, MailDeletion(5, 2));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x2A04}));
    EXPECT_EQ(s.sent[0].fields[0], 0);
    ExpectClientReadsAll(s);
}

TEST_F(WorldMailTest, MalformedRequestsGetNothing) {
    s.sent.clear();
    AnswerMailList(s, {1, 2});
    AnswerMailTake(s, {1, 2, 3});
    AnswerMailDelete(s, MailIdField(1));
    AnswerMailRead(s, {});
    EXPECT_TRUE(s.sent.empty());
}

}  // namespace

namespace {

// Leaving for the character select as a player does: the sit-down told back under the player's
// id (a stand-up too; other motions and any before the world are not answered), and the leave
// answered with the select's return and the account's characters again, so that the select has
// a character to start with.
TEST_F(WorldMailTest, TheSitDownIsToldBackAndTheLeaveBringsTheCharactersBack) {
    const struct {
        const char* what;
        uint8_t code;
        bool answered;
        const char* note;
    } motions[] = {{"sitting down", 1, true, "# game: the player sits down"},
                   {"standing up", 0, true, "# game: the player stands up"},
                   {"another motion", 3, false, "# game: motion 3 not answered"}};
    for (const auto& m : motions) {
        s.sent.clear();
        s.notes.clear();
        AnswerMotion(s, PacketWriter().U8(m.code).Data());
        ASSERT_EQ(s.notes.size(), 1u) << m.what;
        EXPECT_EQ(s.notes[0], m.note) << m.what;
        if (m.answered) {
            ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0506}) << m.what;
            EXPECT_EQ(U32(s.sent[0].fields, 0), kPlayer) << m.what;
            EXPECT_EQ(s.sent[0].fields[4], m.code) << m.what;
            ExpectClientReadsAll(s);
        } else {
            EXPECT_TRUE(s.sent.empty()) << m.what;
        }
    }

    RecordingSession before;
    AnswerMotion(before, PacketWriter().U8(1).Data());
    EXPECT_TRUE(before.sent.empty()) << "before the world";

    const PracticeRow* motion = FindPracticeRow(PracticePort::Game, 0x0506);
    ASSERT_NE(motion, nullptr);
    EXPECT_STREQ(motion->name, "SendChar_Motion");
    const PracticeRow* leave = FindPracticeRow(PracticePort::Game, 0x0107);
    ASSERT_NE(leave, nullptr);
    s.sent.clear();
    leave->answer(s, {});
    const std::vector<uint16_t> select = {0x0107, 0x0101, 0x0101, 0x0101, 0x0101, 0x0101, 0x0109};
    EXPECT_EQ(s.Opcodes(), select);
}

}  // namespace
