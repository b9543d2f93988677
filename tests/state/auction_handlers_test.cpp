// The auction messages (0x1C01..0x1C18) over a fake auction window, applied through the
// program's decoders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "state/handlers/event_hooks.h"
#include "tests/state/actions_fixture.h"

namespace velmor::test {
namespace {

// The auction window's state and lists, with every box it showed.
class FakeAuctionWindow : public IAuctionWindow {
public:
    // Handed out as a reference, so the handlers read the pending request and reset it through the
    // same field the tests preset and check.
    int32_t& RequestState() override { return state; }
    void SetReady(bool value) override { ready = value; }
    void ClearSelections() override { selectionsCleared = true; }
    bool HasSearchView() const override { return searchView; }
    void SetSearchPage(bool a, bool b) override { pageFlags = {a, b}; }
    bool HasInterestView() const override { return true; }
    bool IsLoaded(int list) const override { return loaded[list]; }
    void ClearList(int list) override { lists[list].clear(); }
    // Only the leading dword, the market id, is kept, so the tests compare whole lists by ids and
    // by order of arrival. The memcpy avoids an unaligned read from the packet bytes.
    void AddEntry(int list, const uint8_t* record, uint32_t) override {
        uint32_t id;
        std::memcpy(&id, record, 4);
        lists[list].push_back(id);
    }
    // Erases the first match only. An absent id returns false and leaves the list as it was.
    bool RemoveEntry(int list, uint32_t id) override {
        auto& l = lists[list];
        auto it = std::find(l.begin(), l.end(), id);
        if (it == l.end()) {
            return false;
        }
        l.erase(it);
        return true;
    }
    void SetPrice(int list, uint32_t id, uint32_t price) override { prices[{list, id}] = price; }
    // Byte 8 matches what Record writes: a four-byte id, two single bytes and two zeros come
    // before the price.
    void TakeRecordPrice(int list, uint32_t id, const uint8_t* record, uint32_t) override {
        uint32_t price;
        std::memcpy(&price, record + 8, 4);
        prices[{list, id}] = price;
    }
    // On an empty list id is left untouched, so callers must look at the result before using it.
    bool FirstEntry(int list, uint32_t& id) override {
        if (lists[list].empty()) {
            return false;
        }
        id = lists[list].front();
        return true;
    }
    bool CheckInventoryRoom() override { return room; }
    void ShowMessage(int32_t message) override { boxes.push_back(message); }

    int32_t state = 0;
    bool ready = false;
    bool selectionsCleared = false;
    bool searchView = true;
    std::pair<bool, bool> pageFlags;
    // Lists 0 and 5 report themselves as not loaded, yet the tests still expect entries in both.
    bool loaded[6] = {false, true, true, true, true, false};
    // By index: 0 search results, 1 own sales, 2 own bids, 3 completed items, 4 completed money, 5
    // interest.
    std::vector<uint32_t> lists[6];
    std::map<std::pair<int, uint32_t>, uint32_t> prices;
    bool room = true;
    std::vector<int32_t> boxes;
};

// A record of that length with the market id first and a price at byte 8.
PacketWriter& Record(PacketWriter& w, uint32_t marketId, size_t length, uint32_t price = 0) {
    // The fields before the padding take 12 bytes, so length must be at least 12 or the unsigned
    // subtraction wraps. A length of 115 adds 103 zeros.
    return w.U32(marketId).U8(0).U8(0).Zeros(2).U32(price).Zeros(length - 12);
}

// Routes the social hooks to the fake window, with the auction service already open, and builds
// the longer packets. Tests set m_window's state and lists, send an answer, then read the window,
// the global game data, the chat lines and the sent requests.
class AuctionTest : public ActionsTest {
protected:
    AuctionTest() {
        ResetSocialHandlerHooks();
        SocialHandlerHooks& hooks = GetSocialHandlerHooks();
        hooks.npcServiceType = [this] { return m_service; };
        // Opening a service also switches the one reported afterwards, so a later message in the
        // same test sees the auction as open unless m_service is set back.
        hooks.openNpcService = [this](int32_t service) {
            m_service = service;
            m_opened.push_back(service);
        };
        hooks.auctionWindow = [this]() -> IAuctionWindow* { return &m_window; };
    }
    // The hooks capture this, so they must be gone before the fixture's members are destroyed.
    ~AuctionTest() override { ResetSocialHandlerHooks(); }

    // The count travels as a single byte, so a page can describe at most 255 ids.
    void SearchPage(uint16_t opcode, std::vector<uint32_t> ids) {
        PacketWriter w;
        w.U8(1).U8(0).U8(static_cast<uint8_t>(ids.size()));
        for (uint32_t id : ids) {
            Record(w, id, 115);
        }
        Send(opcode, w);
    }
    // With a nonzero result the body is the result byte alone and marketId is ignored.
    void CompletedItem(uint8_t result, uint32_t marketId) {
        PacketWriter w;
        w.U8(result);
        if (result == 0) {
            // The market id, then the item: five bytes, a word, six dwords, the name, three
            // entries, a word and five dwords.
            w.U32(marketId).U8(2).U8(3).U8(40).U8(5).U8(1).U16(9);
            w.U32(1).U32(2).U32(3).U32(4).U32(5).U32(6);
            w.Text("Sword", 21).Zeros(27).U16(8).U32(10).U32(11).U32(12).U32(13).U32(14);
        }
        Send(0x1C0C, w);
    }

    int32_t m_service = 5;
    std::vector<int32_t> m_opened;
    FakeAuctionWindow m_window;
};

TEST_F(AuctionTest, AnAnswerDuringAnotherServiceOpensTheAuctionWithoutApplyingIt) {
    m_service = 3;
    // The seeded entry exposes both ways of wrongly applying the page: a clear would remove 1, an
    // add would append 7 and 8.
    m_window.lists[0] = {1};
    SearchPage(0x1C01, {7, 8});
    EXPECT_EQ(g_GameData.m_UIMode, 100);
    EXPECT_EQ(m_opened, std::vector<int32_t>{5});
    EXPECT_EQ(m_window.lists[0], std::vector<uint32_t>{1});

    // The own sales' and bids' news is dropped without opening anything.
    m_service = 3;
    m_opened.clear();
    g_GameData.m_UIMode = 0;
    for (uint16_t opcode = 0x1C0E; opcode <= 0x1C12; ++opcode) {
        Send(opcode, PacketWriter().Zeros(115));
    }
    EXPECT_TRUE(m_opened.empty());
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(AuctionTest, ARequestedSearchPageListsInReverseOnce) {
    // The nonzero request state makes the first page list backwards. Handling it resets the state
    // to 0, so the identical second page keeps the order sent. It also replaces the list: three
    // entries are expected, not six.
    m_window.state = 7;
    SearchPage(0x1C03, {1, 2, 3});
    EXPECT_EQ(m_window.lists[0], (std::vector<uint32_t>{3, 2, 1}));
    EXPECT_EQ(m_window.state, 0);
    EXPECT_TRUE(m_window.ready);
    EXPECT_TRUE(m_window.selectionsCleared);
    EXPECT_EQ(m_window.pageFlags, (std::pair<bool, bool>{true, false}));
    SearchPage(0x1C03, {1, 2, 3});
    EXPECT_EQ(m_window.lists[0], (std::vector<uint32_t>{1, 2, 3}));

    // Without the search view the page is read and not applied.
    m_window.searchView = false;
    SearchPage(0x1C01, {9});
    EXPECT_EQ(m_window.lists[0], (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(AuctionTest, APutUpItemLeavesItsSlot) {
    // 5 of 5 clears the slot and 9 - 5 leaves 4. Selling 200 of 3 must clear too, where byte
    // arithmetic would wrap to 59. The last two rows aim at bag 6 and slot 24: where those are out
    // of range the slot checks are skipped, but money, list and box must still be updated.
    struct Case {
        uint8_t bag, slot, held, sold;
        uint8_t countAfter;  // 0: the slot cleared
    };
    for (const Case c : {Case{1, 4, 5, 5, 0}, Case{1, 4, 9, 5, 4}, Case{1, 4, 3, 200, 0},
                         Case{6, 4, 0, 1, 0}, Case{2, 24, 0, 1, 0}}) {
        // Converted to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(int{c.sold});
        if (c.bag < kBagCount && c.slot < kBagSlots) {
            Build().Item(c.bag, c.slot, 7, 8, c.held);
            // A value besides the count, so that merely zeroing the count fails the comparison
            // with an empty ITEM_DATA.
            g_GameData.m_Bags[c.bag][c.slot].values[1] = 77;
        }
        m_window.lists[1].clear();
        m_window.boxes.clear();
        PacketWriter w;
        w.U8(0).U8(c.bag).U8(c.slot).U8(c.sold).U32(1234);
        Record(w, 55, 119);
        Send(0x1C08, w);
        // The dword is the new total, not an amount to add: it still reads 1234 after the second
        // case, where adding would give 2468.
        EXPECT_EQ(g_GameData.m_Money, 1234u);
        if (c.bag < kBagCount && c.slot < kBagSlots) {
            const ITEM_DATA& item = g_GameData.m_Bags[c.bag][c.slot];
            EXPECT_EQ(item.count, c.countAfter);
            if (c.countAfter == 0) {
                EXPECT_TRUE(item == ITEM_DATA{}) << "every member of the slot zeroed";
            }
        }
        EXPECT_EQ(m_window.lists[1], std::vector<uint32_t>{55});
        EXPECT_EQ(m_window.boxes, std::vector<int32_t>{7116});
    }
}

TEST_F(AuctionTest, ABidOfResultFiveReadsTheNewPrice) {
    PacketWriter w;
    w.U32(44).U8(5).U32(9000);
    Send(0x1C0B, w);
    // The extra parentheses keep the comma in {0, 44} from splitting the macro's arguments.
    EXPECT_EQ((m_window.prices[{0, 44}]), 9000u);
    EXPECT_EQ(m_window.boxes, std::vector<int32_t>{7104});

    // A result of 0 carries the new money total and a full record instead of a bare price. The
    // record's 8500 replaces the 9000 in the search list, and the entry joins the bids.
    PacketWriter placed;
    placed.U32(44).U8(0).U32(300);
    Record(placed, 44, 115, 8500);
    Send(0x1C0B, placed);
    EXPECT_EQ((m_window.prices[{0, 44}]), 8500u);
    EXPECT_EQ(m_window.lists[2], std::vector<uint32_t>{44});
    EXPECT_EQ(g_GameData.m_Money, 300u);
    EXPECT_EQ(m_window.boxes, (std::vector<int32_t>{7104, 7106}));
}

// State 17 marks taking all. Each success removes its item and requests whichever is now first:
// after 11 the bytes are 0C 1C, the opcode low byte first, then 12 as a dword. The answer that
// empties the list resets the state and shows the only box.
TEST_F(AuctionTest, TakingAllCompletedItemsAsksForOneAfterEachAnswer) {
    m_window.lists[3] = {11, 12, 13};
    m_window.state = 17;
    for (uint32_t id : {11u, 12u, 13u}) {
        // Cleared before every answer, so the size check counts only the request that this answer
        // caused.
        SentRequests().clear();
        CompletedItem(0, id);
        if (id != 13) {
            const uint32_t next = id + 1;
            ASSERT_EQ(SentRequests().size(), 1u);
            const std::vector<uint8_t> expected = {0x0C, 0x1C, static_cast<uint8_t>(next), 0, 0, 0};
            EXPECT_EQ(SentRequests()[0], expected);
            EXPECT_FALSE(m_window.ready);
            EXPECT_TRUE(m_window.boxes.empty());
        }
    }
    EXPECT_TRUE(SentRequests().empty());
    EXPECT_EQ(m_window.state, 0);
    EXPECT_EQ(m_window.boxes, std::vector<int32_t>{7121});
}

TEST_F(AuctionTest, TakingAllStopsWithoutRoom) {
    m_window.lists[3] = {11, 12};
    m_window.state = 17;
    m_window.room = false;
    CompletedItem(0, 11);
    EXPECT_TRUE(SentRequests().empty());
    EXPECT_EQ(m_window.state, 17);
    // Nothing more is on its way: the window takes input again.
    EXPECT_TRUE(m_window.ready);
    EXPECT_TRUE(m_window.boxes.empty());

    // A failed answer is what ends the run: the state drops from 17 to 0 and a different box
    // appears than on completion.
    CompletedItem(1, 0);
    EXPECT_EQ(m_window.state, 0);
    EXPECT_EQ(m_window.boxes, std::vector<int32_t>{7122});
}

TEST_F(AuctionTest, CompletedMoneyAddsTheGainAndAsksForTheNext) {
    g_GameData.m_Money = 1000;
    m_window.lists[4] = {21, 22};
    m_window.state = 19;
    // The last dword is the total after the gain: money goes from 1000 to 1500, a gain of 500, not
    // to 2500. State 19 does for money what 17 does for items.
    Send(0x1C0D, PacketWriter().U8(0).U32(21).U32(1500));
    EXPECT_EQ(g_GameData.m_Money, 1500u);
    EXPECT_EQ(m_lines, (std::vector<Line>{{53, 20, 5}}));
    EXPECT_EQ(SentRequests(), (std::vector<std::vector<uint8_t>>{{0x0D, 0x1C, 22, 0, 0, 0}}));
    Send(0x1C0D, PacketWriter().U8(0).U32(22).U32(1600));
    EXPECT_EQ(m_window.state, 0);
    EXPECT_EQ(m_window.boxes, std::vector<int32_t>{7123});
}

TEST_F(AuctionTest, InterestAnswersAndNotices) {
    PacketWriter added;
    added.U8(0);
    Record(added, 31, 115);
    Send(0x1C15, added);
    // Result 2 comes without a record and must not add an entry, so the list still holds 31 once.
    Send(0x1C15, PacketWriter().U8(2));
    EXPECT_EQ(m_window.lists[5], std::vector<uint32_t>{31});
    // The id comes before the result here, the reverse of the order in 0x1C15.
    Send(0x1C16, PacketWriter().U32(31).U8(0));
    EXPECT_TRUE(m_window.lists[5].empty());
    Send(0x1C13, PacketWriter().U8(1));
    Send(0x1C13, PacketWriter().U8(2));
    Send(0x1C18, PacketWriter());
    // Boxes and lines are compared once, after all six messages, so an additional box or line from
    // any of them fails the test.
    EXPECT_EQ(m_window.boxes, (std::vector<int32_t>{7125, 7127, 7193}));
    EXPECT_EQ(m_lines, (std::vector<Line>{{7136, 25, 10}}));
}

}  // namespace
}  // namespace velmor::test
