// The practice road's event without a socket: its announcement at the world entry, the join and
// leave, the kills counted, the goal reported and the reward claimed, each message read back
// through the client's own decoders; and the requests the event's state does not allow, noted
// and not answered.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/world_events.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;

// Drives the event handlers of the practice road directly on a recording session and checks the
// messages, notes and state they leave behind. A request made of character, event and round goes
// to the join, leave, complete or claim handler, and the answer is picked out of s.sent and read
// by offset or through ReadNotice. The fixture's Join and Reach bring the session to the joined or
// goal-reached state through those same handlers, then empty both records so that a test starts
// from a clear list. The order matters: a kill counts after the join, the goal is confirmed after
// the kill, and the claim is paid after the goal.
std::vector<uint8_t> EventRequest(uint32_t character = kPlayer, uint32_t event = kRoadEventId,
                                  uint32_t round = kRoadEventRound) {
    return PacketWriter().U32(character).U32(event).U32(round).Data();
}

// An event notice (0xE103) as the client reads it: code, event id, value, text.
struct Notice {
    uint8_t code;
    // Progress and reward notices carry the event's round in value, not a kill count or an amount.
    uint32_t eventId, value;
    std::string text;
};
// The text starts at byte 9, after one byte of code and two four-byte numbers. strnlen stops at
// the end of the message, so a text without a closing zero is still read within bounds. The
// message must hold at least 9 bytes, because the subtraction is unsigned.
Notice ReadNotice(const Sent& m) {
    const auto* text = reinterpret_cast<const char*>(m.fields.data() + 9);
    return {m.fields[0], U32(m.fields, 1), U32(m.fields, 5),
            std::string(text, strnlen(text, m.fields.size() - 9))};
}

// Sets the type alone, which is what the counting tests vary; the other fields keep their
// defaults.
WorldRoadMonster Monster(uint16_t type) {
    WorldRoadMonster m;
    m.type = type;
    return m;
}

class WorldEventsTest : public EnteredRoadTest {
protected:
    // The event joined, with what that sent forgotten.
    void Join() {
        AnswerEventJoin(s, EventRequest());
        // ASSERT_TRUE returns from the function it stands in, so Join and Reach have to stay void.
        ASSERT_TRUE(s.road.event.joined);
        s.sent.clear();
        s.notes.clear();
    }
    // Joined, its kills done and its goal reported.
    void Reach() {
        // This also works when the event is joined already: the second join is refused with a
        // note, joined stays true, and the clearing in Join drops the note.
        Join();
        // One kill of the event's monster meets the goal, so the completion below is accepted at
        // once.
        CountRoadEventKill(s, s.road, Monster(kRoadEventMonsterType), std::chrono::milliseconds(0));
        AnswerEventComplete(s, EventRequest());
        ASSERT_TRUE(s.road.event.reached);
        s.sent.clear();
        s.notes.clear();
    }
};

TEST(PackEventDateTest, PacksEachFieldIntoItsBits) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;  // December
    t.tm_mday = 20;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 58;
    // The year counts from 2000 and the month from 1, so tm_year 126 becomes 26 and tm_mon 11
    // becomes 12. From the low end the fields take 6 bits for seconds, 6 for minutes, 5 for hours,
    // 5 for the day and 4 for the month, with the year above them from bit 26. Values near their
    // upper limits, such as 23:59:58, would show a shift that lets two fields overlap.
    EXPECT_EQ(PackEventDate(t), 26u << 26 | 12u << 22 | 20u << 17 | 23u << 12 | 59u << 6 | 58u);
}

TEST(WorldEventsEntryTest, TheEntryAnnouncesTheEventEndingTwoDaysLater) {
    RecordingSession s;
    s.road.playerId = kPlayer;
    // The same instant is used for the announcement and for the expected end below; a second
    // reading of the clock could differ in the packed seconds.
    const auto now = std::chrono::system_clock::now();
    AnnounceRoadEvent(s, now);
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0xE104});
    ExpectClientReadsAll(s);
    const std::vector<uint8_t>& f = s.sent[0].fields;
    EXPECT_EQ(U32(f, 0), kRoadEventId);
    EXPECT_EQ(U32(f, 4), kRoadEventRound);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + 8)), kRoadEventName);
    // After the name (500), the second text (1000), the kind, the zones (1000): the objective
    // and the reward tables.
    const size_t kind = 8 + 500 + 1000;
    EXPECT_EQ(f[kind], kRoadEventKind);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + kind + 1)), "");
    // One byte of kind and 1000 of zones precede the objective, which puts it at byte 1508 + 1001
    // = 2509. The reward table follows 2000 bytes later.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + kind + 1001)), "[{3,1}]");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + kind + 3001)), "[{25220,3}]");
    // The reward table is 1000 bytes wide and four more bytes lie between it and the numbers, so
    // values is 1508 + 4005 = 5513.
    const size_t values = kind + 4001 + 4;
    EXPECT_EQ(U32(f, values), kRoadEventMinLevel);
    EXPECT_EQ(U32(f, values + 4), kRoadEventMaxLevel);
    EXPECT_EQ(U32(f, values + 8), kRoadEventKills);
    const std::time_t end = std::chrono::system_clock::to_time_t(now + std::chrono::hours(48));
    std::tm local{};
    // The end is packed from local calendar time, so the expectation has to go through the same
    // conversion and not through UTC.
    localtime_r(&end, &local);
    EXPECT_EQ(U32(f, values + 12), PackEventDate(local));
    EXPECT_EQ(f.size(), values + 18);

    // The world entry announces it with the road.
    RecordingSession entered;
    entered.road.playerId = kPlayer;
    SendWorldRoad(entered);
    EXPECT_NE(entered.Last(0xE104), nullptr);
}

TEST_F(WorldEventsTest, JoinAndLeaveAreAnsweredByTheirNotices) {
    AnswerEventJoin(s, EventRequest());
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0xE103});
    ExpectClientReadsAll(s);
    Notice joined = ReadNotice(s.sent[0]);
    EXPECT_EQ(joined.code, kEventJoined);
    EXPECT_EQ(joined.eventId, kRoadEventId);

    s.sent.clear();
    // A refused request sends nothing to the client; the reason shows up in the notes alone.
    AnswerEventJoin(s, EventRequest());
    EXPECT_TRUE(s.sent.empty()) << "joined already";
    EXPECT_EQ(s.notes.back(), "# game: event join refused: joined already");

    AnswerEventLeave(s, EventRequest());
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0xE103});
    EXPECT_EQ(ReadNotice(s.sent[0]).code, kEventLeft);
    EXPECT_FALSE(s.road.event.joined);
    s.sent.clear();
    AnswerEventLeave(s, EventRequest());
    EXPECT_TRUE(s.sent.empty()) << "left already";
}

TEST_F(WorldEventsTest, RequestsNamingAnotherPlayerEventOrRoundAreNotAnswered) {
    // Each request is wrong in one respect: the character, the event, the round, or the length,
    // with 8 bytes in place of 12.
    const std::vector<uint8_t> wrong[] = {EventRequest(kPlayer + 1), EventRequest(kPlayer, 2),
                                          EventRequest(kPlayer, kRoadEventId, 2),
                                          PacketWriter().U32(kPlayer).U32(kRoadEventId).Data()};
    for (const auto& request : wrong) {
        AnswerEventJoin(s, request);
        AnswerEventLeave(s, request);
        AnswerEventComplete(s, request);
        AnswerEventClaim(s, request);
    }
    EXPECT_TRUE(s.sent.empty());
    EXPECT_FALSE(s.road.event.joined);
    s.road.dead = true;
    // This request is well formed and names the right player, event and round, so the dead flag is
    // what stops it.
    AnswerEventJoin(s, EventRequest());
    EXPECT_TRUE(s.sent.empty()) << "the dead cannot join";
}

TEST_F(WorldEventsTest, OnlyTheEventsMonsterCountsWhileJoinedUpToItsKills) {
    const auto delay = std::chrono::milliseconds(500);
    CountRoadEventKill(s, s.road, Monster(kRoadEventMonsterType), delay);
    EXPECT_TRUE(s.sent.empty()) << "not joined";
    Join();
    // Joined now, so the type is the one thing that keeps this kill from counting.
    CountRoadEventKill(s, s.road, Monster(kRoadEventMonsterType + 1), delay);
    EXPECT_TRUE(s.sent.empty()) << "another monster";
    CountRoadEventKill(s, s.road, Monster(kRoadEventMonsterType), delay);
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0xE103});
    // The notice takes over the delay given with the kill, so it is not sent ahead of it.
    EXPECT_EQ(s.sent[0].delay, delay);
    ExpectClientReadsAll(s);
    const Notice progress = ReadNotice(s.sent[0]);
    EXPECT_EQ(progress.code, kEventProgress);
    EXPECT_EQ(progress.value, kRoadEventRound);
    // The same pair as in the announced objective "[{3,1}]", without the brackets.
    EXPECT_EQ(progress.text, "3,1");
    s.sent.clear();
    CountRoadEventKill(s, s.road, Monster(kRoadEventMonsterType), delay);
    EXPECT_TRUE(s.sent.empty()) << "the kills are done";
}

TEST_F(WorldEventsTest, TheGoalIsConfirmedOnlyOnceTheKillsAreDone) {
    Join();
    AnswerEventComplete(s, EventRequest());
    EXPECT_TRUE(s.sent.empty());
    EXPECT_EQ(s.notes.back(), "# game: event goal refused: kills short");
    CountRoadEventKill(s, s.road, Monster(kRoadEventMonsterType), std::chrono::milliseconds(0));
    // Drops the progress notice of the kill, so that the list below holds the answer to the
    // completion alone.
    s.sent.clear();
    AnswerEventComplete(s, EventRequest());
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0xE103});
    ExpectClientReadsAll(s);
    const Notice reached = ReadNotice(s.sent[0]);
    EXPECT_EQ(reached.code, kEventGoalReached);
    EXPECT_EQ(reached.text, "1");
}

TEST_F(WorldEventsTest, TheClaimPutsTheRewardIntoTheBagsAndEndsThePlayersPart) {
    Join();
    AnswerEventClaim(s, EventRequest());
    EXPECT_TRUE(s.sent.empty()) << "the goal is not reached";
    Reach();
    // The free slot is looked up before the claim, because afterwards the reward occupies it and
    // the lookup would give another one.
    uint8_t bag = 0, slot = 0;
    ASSERT_TRUE(FirstFreeRoadSlot(s.road, bag, slot));
    AnswerEventClaim(s, EventRequest());
    // The item goes out before the notice that reports the reward.
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0206, 0xE103}));
    ExpectClientReadsAll(s);
    EXPECT_EQ(s.sent[0].fields, (std::vector<uint8_t>{bag, slot, kRoadEventRewardType,
                                                      kRoadEventRewardTypeId,
                                                      kRoadEventRewardCount}));
    const RoadItem* reward = FindRoadItem(s.road, bag, slot);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->count, kRoadEventRewardCount);
    const Notice rewarded = ReadNotice(s.sent[1]);
    EXPECT_EQ(rewarded.code, kEventRewarded);
    EXPECT_EQ(rewarded.value, kRoadEventRound);

    s.sent.clear();
    AnswerEventClaim(s, EventRequest());
    // Joining again is refused too, so the reward cannot be earned a second time by starting over.
    AnswerEventJoin(s, EventRequest());
    EXPECT_TRUE(s.sent.empty()) << "claimed once; the event is over for the player";
}

TEST_F(WorldEventsTest, AClaimWithFullBagsIsRefusedAndCanBeMadeLater) {
    Reach();
    // A copy of the bags, put back below to make room again without touching the event's state.
    const std::vector<RoadItem> before = s.road.items;
    // Bag 0 is left as it is; filling the free slots from bag 1 on is enough for the claim to find
    // no room.
    for (uint8_t bag = 1; bag < kRoadBags; ++bag) {
        for (uint8_t slot = 0; slot < kRoadBagSlots; ++slot) {
            if (FindRoadItem(s.road, bag, slot) == nullptr) {
                s.road.items.push_back({bag, slot, 25, 1, 1, "Healing Draught", kRoadNotWorn});
            }
        }
    }
    AnswerEventClaim(s, EventRequest());
    EXPECT_TRUE(s.sent.empty());
    EXPECT_EQ(s.notes.back(), "# game: event claim refused: no room in the bags");
    s.road.items = before;
    // The refusal left the goal reached and the reward unclaimed, so the same request now
    // succeeds.
    AnswerEventClaim(s, EventRequest());
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0206, 0xE103}));
}

}  // namespace
