#include <gtest/gtest.h>

#include "net/requests/request_record.h"
#include "state/game_data.h"
#include "tests/support/npc_file_writer.h"
#include "tests/ui/item/sheet_item_fixture.h"
#include "ui/item/sheet_item_align.h"

#include <array>

namespace ui_test {
namespace {

using Requests = std::vector<std::vector<uint8_t>>;

// A 0x021F request of (target bag, target slot, source bag, source slot) moves.
std::vector<uint8_t> AlignBytes(const std::vector<std::array<uint8_t, 4>>& moves) {
    std::vector<uint8_t> out = {0x1F, 0x02, static_cast<uint8_t>(moves.size())};
    for (const auto& m : moves) {
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}

class SheetItemAlignTest : public SheetItemTest {
protected:
    // Clicks the align button.
    void ClickAlign() {
        H().Click(kX + 251 + 12, kY + 471 + 12, [&] { return Update(); });
    }
};

TEST_F(SheetItemAlignTest, HalfStacksMergeFirstThenOrderThenPack) {
    // Two half stacks of the potion (stack 10) in bag 1 slots 1 and 3; a sword behind them.
    H().Game().Item(1, 1, kPotion, 1, 4).Item(1, 3, kPotion, 1, 5).Item(2, 0, kSword, 1);
    // The merge of 1 and 3 empties 3; the sword (group 1) comes first, into the gap at 0; the
    // potion stays second.
    EXPECT_EQ(BuildAlignMoves(g_GameData), (std::vector<ALIGN_MOVE>{{1, 3}, {0, 24}}));
    ClickAlign();
    EXPECT_EQ(H().TakeRequests(), (Requests{AlignBytes({{1, 1, 1, 3}, {1, 0, 2, 0}})}));
}

TEST_F(SheetItemAlignTest, PackingClosesTheGapsBehindTheOrderedItems) {
    // Group 95 is ordered; group 200 is not, so it is packed behind in its own order.
    H().Game()
        .ItemRows({{{"itemtype", 200}, {"itemtypeid", 1}}, {{"itemtype", 201}, {"itemtypeid", 1}}})
        .Item(1, 4, 201, 1)
        .Item(2, 2, 200, 1)
        .Item(3, 0, kLapisian, 1);
    EXPECT_EQ(BuildAlignMoves(g_GameData), (std::vector<ALIGN_MOVE>{{0, 48}, {1, 4}, {2, 26}}));
}

TEST_F(SheetItemAlignTest, TheKeyIsTypeTimesTypeIdWithinAGroup) {
    // Types 81 and 87 share group 31: 87 x 1 = 87 sorts before 81 x 2 = 162.
    H().Game()
        .ItemRows({{{"itemtype", 81}, {"itemtypeid", 2}}, {{"itemtype", 87}, {"itemtypeid", 1}}})
        .Item(1, 0, 81, 2)
        .Item(1, 1, 87, 1);
    EXPECT_EQ(BuildAlignMoves(g_GameData), (std::vector<ALIGN_MOVE>{{0, 1}}));
}

TEST_F(SheetItemAlignTest, ASortedBagSendsNothingButStillResetsTheModesWindow) {
    H().Game().Item(1, 0, kSword, 1).Item(1, 1, kPotion, 1, 10);
    g_GameData.m_UIMode = 121;
    ClickAlign();
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(Notices(), (std::vector<std::string>{"27 30 0 0 0 0"}));
}

TEST_F(SheetItemAlignTest, TheButtonRestsForTenSeconds) {
    H().Game().Item(1, 5, kSword, 1);
    H().clock.SetMilliseconds(1000);
    ClickAlign();
    EXPECT_EQ(H().TakeRequests().size(), 1u);
    H().clock.SetMilliseconds(10999);
    ClickAlign();
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_TRUE(Notices().size() == 1u);
    H().clock.SetMilliseconds(11000);
    H().Idle();
    Update();
    ClickAlign();
    EXPECT_EQ(H().TakeRequests().size(), 1u);
}

TEST_F(SheetItemAlignTest, MoreThan255MovesGoOutAsConsecutiveRequests) {
    // 120 single potions of a stack of 10 in all five bags: every pair merges, far beyond 255.
    for (int bag = 1; bag <= 5; ++bag) {
        H().Game().FillBag(bag, kPotion, 1);
    }
    const std::vector<ALIGN_MOVE> moves = BuildAlignMoves(g_GameData);
    ASSERT_GT(moves.size(), 255u);
    ClickAlign();
    const Requests requests = H().TakeRequests();
    size_t sent = 0;
    for (size_t r = 0; r < requests.size(); ++r) {
        const std::vector<uint8_t>& record = requests[r];
        ASSERT_GE(record.size(), 3u);
        const size_t n = record[2];
        EXPECT_EQ(record.size(), 3 + 4 * n);
        EXPECT_EQ(n, std::min<size_t>(255, moves.size() - sent)) << "request " << r;
        for (size_t k = 0; k < n; ++k) {
            const uint32_t word = PackAlignMove(moves[sent + k]);
            EXPECT_EQ(record[3 + 4 * k], word & 0xFF);
            EXPECT_EQ(record[6 + 4 * k], word >> 24);
        }
        sent += n;
    }
    EXPECT_EQ(sent, moves.size());
    EXPECT_EQ(requests.size(), (moves.size() + 254) / 255);
}

TEST_F(SheetItemAlignTest, SendAlignMovesSplitsThreeHundredIntoTwoHundredFiftyFiveAndFortyFive) {
    std::vector<ALIGN_MOVE> moves;
    for (int i = 0; i < 300; ++i) {
        moves.push_back({static_cast<uint8_t>(i % 120), static_cast<uint8_t>((i + 1) % 120)});
    }
    EXPECT_EQ(SendAlignMoves(moves), 2);
    const Requests requests = H().TakeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0][2], 255);
    EXPECT_EQ(requests[1][2], 45);
    // The 256th move opens the second request: place 15 (bag 1 slot 15) from place 16.
    EXPECT_EQ((std::vector<uint8_t>(requests[1].begin() + 3, requests[1].begin() + 7)),
              (std::vector<uint8_t>{1, 15, 1, 16}));
}

}  // namespace
}  // namespace ui_test
