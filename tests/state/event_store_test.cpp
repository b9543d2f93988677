// The event store: the table-text parsers and the event map and event-entry list operations.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "state/event_store.h"
#include "state/game_data.h"

namespace velmor::test {
namespace {

using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
using Groups = std::map<uint32_t, Pairs>;
using KeyValues = std::map<uint32_t, uint32_t>;

// Both parsers skip leading spaces, take one sign and stop at the first character that is no
// digit, giving 0 when there was none. Values out of range are held at the limit and do not wrap:
// 2147483648 reads as 2147483647 in 32 bits but unchanged in 64.
TEST(EventTextTest, Numbers) {
    struct Case {
        std::string text;
        // The 32-bit results are kept in 64 bits too, so one row can hold both expectations.
        int64_t value32, value64;
    };
    const Case cases[] = {
        {"12", 12, 12},
        {"  -7x", -7, -7},
        {"+5", 5, 5},
        {"abc", 0, 0},
        {"", 0, 0},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", 2147483647, 2147483648},
        {"-2147483648", -2147483648LL, -2147483648LL},
        {"-99999999999", -2147483648LL, -99999999999LL},
        {"99999999999999999999999", 2147483647, std::numeric_limits<int64_t>::max()},
        {"-99999999999999999999999", -2147483648LL, std::numeric_limits<int64_t>::min()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseEventNumber32(c.text), c.value32) << c.text;
        EXPECT_EQ(ParseEventNumber64(c.text), c.value64) << c.text;
    }
}

// A missing or unreadable half is 0 and anything after the second number is ignored. Each half is
// held at the 32-bit limit by itself, so 99999999999,1 still gives 1 as its second number.
TEST(EventTextTest, NumberPairs) {
    const std::pair<std::string, std::pair<int32_t, int32_t>> cases[] = {
        {"12,34", {12, 34}}, {"5", {5, 0}},  {"", {0, 0}},      {"1,2,3", {1, 2}},
        {",9", {0, 9}},      {"7,", {7, 0}}, {"x,-4", {0, -4}}, {"99999999999,1", {2147483647, 1}},
    };
    for (const auto& [text, pair] : cases) {
        EXPECT_EQ(ParseNumberPair(text), pair) << text;
    }
}

// Numbers are read as signed 32-bit values and only then stored unsigned. So the key -1 becomes
// 0xFFFFFFFF, while the value 4294967295 is first held at 0x7FFFFFFF.
TEST(EventTextTest, KeyValueTables) {
    const std::pair<std::string, KeyValues> cases[] = {
        {"[{1,2},{3,4}]", {{1, 2}, {3, 4}}},
        {"[{1,2},{1,9},{3,4}]", {{1, 2}, {3, 4}}},  // a repeated key keeps its first value
        {"[{1,2}]{5,6}", {{1, 2}}},                 // "]" ends the text
        {"[{1,2},{5,6}", {{1, 2}, {5, 6}}},         // the text's end ends it too
        {"[{1,2},{5,", {{1, 2}}},                   // an open group adds nothing
        {"[]", {}},
        {"", {}},
        {"[{-1,4294967295}]", {{0xFFFFFFFFu, 0x7FFFFFFFu}}},
    };
    for (const auto& [text, table] : cases) {
        EXPECT_EQ(ParseKeyValueTable(text), table) << text;
    }
}

// A number counts only once a comma follows it. In [7{10,20}] the 20 is never completed, so group
// 7 exists but is empty; in [7{10,20,30,}] the 30 has no partner and is dropped. A repeated group
// keeps its first pairs.
TEST(EventTextTest, GroupedPairTables) {
    const std::pair<std::string, Groups> cases[] = {
        {"[7{10,20,30,40,}]", {{7, {{10, 20}, {30, 40}}}}},
        {"[7{10,20}]", {{7, {}}}},
        {"[7{10,20,30,}]", {{7, {{10, 20}}}}},
        {"[7{1,2,},8{3,4,}]", {{7, {{1, 2}}}, {8, {{3, 4}}}}},
        {"[7{1,2,},7{3,4,}]", {{7, {{1, 2}}}}},
        {"[7{1,2,", {}},  // never closed
        {"", {}},
    };
    for (const auto& [text, table] : cases) {
        EXPECT_EQ(ParseGroupedPairTable(text), table) << text;
    }
}

TEST(EventTextTest, EventEntries) {
    // Kind 2 reads 32-bit values and kind 5 reads 64-bit ones. A negative narrow value is stored
    // as its 32 bits, so -1 becomes 0xFFFFFFFF and is not widened to 64 bits of ones.
    const std::vector<EVENT_INFO_ENTRY> narrow = ParseEventEntries("[{1,10,20},{2,-1}]", 2);
    ASSERT_EQ(narrow.size(), 2u);
    EXPECT_EQ(narrow[0].entryId, 1u);
    EXPECT_EQ(narrow[0].values, (std::vector<uint64_t>{10, 20}));
    EXPECT_EQ(narrow[1].values, (std::vector<uint64_t>{0xFFFFFFFFu}));  // a 32-bit value

    // The comma before the closing brace adds no further value, and an entry with only an id is
    // kept with an empty list.
    const std::vector<EVENT_INFO_ENTRY> wide = ParseEventEntries("[{3,5000000000,7,},{4}]", 5);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0].entryId, 3u);
    EXPECT_EQ(wide[0].values, (std::vector<uint64_t>{5000000000ULL, 7}));
    EXPECT_EQ(wide[1].entryId, 4u);
    EXPECT_TRUE(wide[1].values.empty());

    EXPECT_EQ(ParseEventEntries("[{1,5000000000}]", 2)[0].values,
              (std::vector<uint64_t>{0x7FFFFFFFu}));  // saturated at 32 bits
    // An entry that is never closed is dropped whole, including the numbers already read.
    EXPECT_TRUE(ParseEventEntries("[{1,2", 2).empty());
}

// Works on its own CGameData, which is new for each test, so no state has to be reset.
class EventStoreTest : public ::testing::Test {
protected:
    EventSystem::EventRecord Record(uint32_t eventId, uint32_t entryId, KeyValues values = {}) {
        EventSystem::EventRecord r;
        r.eventId = eventId;
        r.entryId = entryId;
        r.values = std::move(values);
        return r;
    }

    CGameData m_game;
};

// Removal needs both the id and the stored value to match, with the value passed before the id. A
// wrong value or an unknown event returns false and leaves the map as it was.
TEST_F(EventStoreTest, EventMapFindAndRemoveOnEqualValue) {
    m_game.m_EventMap[4].eventId = 4;
    m_game.m_EventMap[4].value = 70;
    EXPECT_TRUE(HasEventInfo(m_game, 4));
    EXPECT_EQ(FindEventInfo(m_game, 4)->value, 70u);
    EXPECT_EQ(FindEventInfo(m_game, 5), nullptr);
    EXPECT_FALSE(RemoveEventInfoIfValue(m_game, 71, 4));
    EXPECT_TRUE(HasEventInfo(m_game, 4));
    EXPECT_FALSE(RemoveEventInfoIfValue(m_game, 70, 5));
    EXPECT_TRUE(RemoveEventInfoIfValue(m_game, 70, 4));
    EXPECT_FALSE(HasEventInfo(m_game, 4));
}

// The event id alone decides whether a record is new, so a different entry id does not help the
// second one in. A refused record comes back with its table emptied, so a caller must not go on
// using its values.
TEST_F(EventStoreTest, AddingKeepsTheFirstRecordOfAnEventAndReleasesTheSecondsTable) {
    EventSystem::EventRecord first = Record(9, 1, {{1, 2}});
    EventSystem::EventRecord second = Record(9, 2, {{3, 4}});
    EXPECT_TRUE(AddEventEntry(m_game, first));
    EXPECT_FALSE(AddEventEntry(m_game, second));
    EXPECT_TRUE(second.values.empty());
    ASSERT_EQ(m_game.m_EventEntries.size(), 1u);
    EXPECT_EQ(m_game.m_EventEntries.front().entryId, 1u);
    EXPECT_EQ(first.values.size(), 1u);  // the list holds a copy

    // Refused by the same rule, as event 9 is already listed. The arguments after the event id are
    // the value and the two bytes.
    EXPECT_FALSE(AddNewEventEntry(m_game, 9, 5, 1, 2));
    EXPECT_TRUE(AddNewEventEntry(m_game, 10, 5, 1, 2));
    EventSystem::EventRecord out;
    ASSERT_TRUE(GetEventEntry(m_game, 10, out));
    EXPECT_EQ(out.value, 5u);
    EXPECT_EQ(out.byteA, 1);
    EXPECT_EQ(out.byteB, 2);
    EXPECT_TRUE(out.values.empty());
    EXPECT_FALSE(GetEventEntry(m_game, 11, out));
    EXPECT_TRUE(HasEventEntry(m_game, 9));
    EXPECT_FALSE(HasEventEntry(m_game, 11));
}

TEST_F(EventStoreTest, EntryValuesFlagsAndRemoval) {
    // The records are pushed directly because AddEventEntry would refuse a second one for event 1.
    // The first and third share both ids, which shows whether an operation touches one match or
    // all of them.
    m_game.m_EventEntries.push_back(Record(1, 1, {{5, 50}}));
    m_game.m_EventEntries.push_back(Record(1, 2, {{5, 60}}));
    m_game.m_EventEntries.push_back(Record(1, 1, {{6, 70}}));
    EXPECT_EQ(GetEventEntryValue(m_game, 1, 1, 5), 50u);
    // The third record does hold key 6, but reading stops at the first record with both ids. A
    // missing key and a missing record both give 0, so the result can't be told apart from a
    // stored 0.
    EXPECT_EQ(GetEventEntryValue(m_game, 1, 1, 6), 0u);  // the first record of both ids only
    EXPECT_EQ(GetEventEntryValue(m_game, 1, 3, 5), 0u);

    // The value comes first, then event, entry and key. Writing differs from reading in that it
    // reaches each matching record: the first gains key 6 and the third's 70 becomes 99.
    SetEventEntryValue(m_game, 99, 1, 1, 6);
    auto it = m_game.m_EventEntries.begin();
    EXPECT_EQ(it->values.at(6), 99u);
    ++it;
    EXPECT_EQ(it->values.count(6), 0u);
    ++it;
    EXPECT_EQ(it->values.at(6), 99u);

    // The flag goes to the first record of the event only, and the last one, which has the same
    // event id, keeps 0.
    SetEventEntryFlag(m_game, 1, 3);
    EXPECT_EQ(m_game.m_EventEntries.front().flag, 3);
    EXPECT_EQ(m_game.m_EventEntries.back().flag, 0);

    EXPECT_FALSE(RemoveEventEntry(m_game, 1, 3));
    // One call removes one record, the first match. Three become two, and the other record with
    // the same ids is still listed behind entry 2.
    EXPECT_TRUE(RemoveEventEntry(m_game, 1, 1));
    ASSERT_EQ(m_game.m_EventEntries.size(), 2u);
    EXPECT_EQ(m_game.m_EventEntries.front().entryId, 2u);
}

}  // namespace
}  // namespace velmor::test
