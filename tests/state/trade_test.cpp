// Trade and battle trade: requests, start and end, locks, offers and money.

#include <string>

#include "app/settings/settings.h"
#include "state/handlers/items_window_hooks.h"
#include "tests/state/items_fixture.h"

namespace velmor::test {
namespace {

using Strings = std::vector<std::string>;

class TradeTest : public ItemsTest {
protected:
    // Gives the partner, id 40, a name in the world, because a request carries an id alone and the
    // name shown has to be looked up.
    TradeTest() {
        m_world.AddOwn(kOwnId);
        m_world.Add(40).Values().name = "Partner";
    }
    // A test may install a hook that refers to its own local variables, as the battle trade test
    // does; resetting here keeps such a hook from outliving them.
    ~TradeTest() override { ResetItemWindowHooks(); }
};

TEST_F(TradeTest, ARequestIsRefusedAtOnceWhileTheRejectSettingAShopOrALockHolds) {
    struct Case {
        const char* what;
        int reject;
        bool shop;
        uint8_t lock;
    };
    // Each case turns on one reason and leaves the other two off, so a refusal can come from that
    // reason alone.
    for (const Case& c :
         {Case{"setting", 1, false, 0}, Case{"shop", 0, true, 0}, Case{"lock", 0, false, 2}}) {
        // The reply to the previous case would otherwise count towards the one expected below.
        SentRequests().clear();
        g_Settings.USER.REJECT_TRADE = c.reject;
        m_world.Character(kOwnId)->m_shopSign = c.shop;
        g_GameData.m_ActionLock = c.lock;
        g_GameData.m_UIMode = 0;
        Send(0x0A01, PacketWriter().U32(40));
        EXPECT_EQ(g_GameData.m_UIMode, 0) << c.what;
        ASSERT_EQ(SentRequests().size(), 1u) << c.what;
        // The reply starts with its opcode, low byte first: 0x02, 0x0A is 0x0A02. The 1 after it
        // is the refusal.
        EXPECT_EQ(SentRequests()[0], (std::vector<uint8_t>{0x02, 0x0A, 1})) << c.what;
    }
}

TEST_F(TradeTest, ARequestOtherwiseAsksThePlayerWithTheRequestersName) {
    // None of the three reasons holds, so the window opens and nothing is sent until the player
    // has answered.
    Send(0x0A01, PacketWriter().U32(40));
    EXPECT_EQ(g_GameData.m_UIMode, 5);
    EXPECT_EQ(std::string(g_GameData.m_RequesterName), "Partner");
    EXPECT_TRUE(SentRequests().empty());
}

TEST_F(TradeTest, TheMoneyChangesAtTheEndOfADoneTradeOnly) {
    g_GameData.m_Money = 1000;
    Send(0x0A03, PacketWriter().U32(40).U8(0));
    EXPECT_EQ(g_GameData.m_UIMode, 12);
    // Side 1 is the player and side 2 the partner. The offers are only noted: the purse stays at
    // 1000 until 0x0A04 arrives with result 0, then becomes 1000 - 500 = 500.
    Send(0x0A08, PacketWriter().U8(1).U32(500));
    Send(0x0A08, PacketWriter().U8(2).U32(0));
    EXPECT_EQ(g_GameData.m_Money, 1000u);
    Send(0x0A04, PacketWriter().U8(0));
    EXPECT_EQ(g_GameData.m_Money, 500u);
    EXPECT_EQ(g_GameData.m_TradePartnerId, kNoObject);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(m_lines, (std::vector<Line>{{211, 24, 5}}));
}

TEST_F(TradeTest, AFailedTradeSaysWhy) {
    // Results 2 to 7 index this table from 0, so result 4 gives message 241. Results 1 and 8 lie
    // outside it: they close the window without a line.
    const int32_t messages[] = {212, 240, 241, 242, 468, 469};
    for (uint8_t result = 1; result < 9; ++result) {
        Clear();
        g_GameData.m_UIMode = 12;
        Send(0x0A04, PacketWriter().U8(result));
        EXPECT_EQ(g_GameData.m_UIMode, 0);
        if (result >= 2 && result <= 7) {
            EXPECT_EQ(m_lines, (std::vector<Line>{{messages[result - 2], 24, 5}}));
            EXPECT_EQ(m_sounds, Strings{"ui_error001.wav"});
        } else {
            EXPECT_TRUE(m_lines.empty()) << int{result};
        }
    }
}

// The answers come on the opcodes of the requests they answer: the lock request (0x0A0A, 1 lock)
// is answered by 0x0A0A and sets the lock the trade window closes changes by; the confirm request
// (0x0A05 and the battle trade's 0x2409, 0 confirm) by 0x0A05 and 0x2409, which set the
// confirmation the window draws on its confirm buttons. (Were the flags the other way round, a
// locked offer would show as confirmed, the confirm button would never work and a battle trade
// could never show its confirmation.)
TEST_F(TradeTest, LocksAndConfirmationsBySide) {
    // The side is 1 for the player, 2 for the partner and 3 for both, but 3 is accepted for
    // confirmations alone. The value also runs opposite ways: 0 sets a confirmation, while 1 sets
    // a lock.
    Send(0x0A05, PacketWriter().U8(3).U8(0));
    EXPECT_EQ(g_GameData.m_TradeMyConfirm, 1u);
    EXPECT_EQ(g_GameData.m_TradeTheirConfirm, 1u);
    EXPECT_EQ(g_GameData.m_TradeMyLock + g_GameData.m_TradeTheirLock, 0u);
    Send(0x2409, PacketWriter().U8(2).U8(1));
    EXPECT_EQ(g_GameData.m_TradeMyConfirm, 1u);
    EXPECT_EQ(g_GameData.m_TradeTheirConfirm, 0u) << "value 1 withdraws the confirmation";
    Send(0x0A0A, PacketWriter().U8(1).U8(1));
    EXPECT_EQ(g_GameData.m_TradeMyLock, 1u);
    Send(0x0A0A, PacketWriter().U8(3).U8(5));
    EXPECT_EQ(g_GameData.m_TradeTheirLock, 0u) << "locks know no side 3";
    Send(0x0A0A, PacketWriter().U8(2).U8(1));
    EXPECT_EQ(g_GameData.m_TradeTheirLock, 1u);
    Send(0x0A0A, PacketWriter().U8(1).U8(0));
    EXPECT_EQ(g_GameData.m_TradeMyLock, 0u) << "value 0 opens the offer again";
}

TEST_F(TradeTest, OffersOfBothSidesAndTheirWithdrawal) {
    Build().Item(2, 6, 100, 5, 9);
    g_GameData.m_Bags[2][6].durability = 44;
    // The offer names bag 2, slot 6, a count of 4 and trade slot 1. The item is copied with its
    // durability, but its count is the 4 offered, and a reference back to the bag slot is kept.
    Send(0x0A06, PacketWriter().U8(2).U8(6).U8(4).U8(1));
    EXPECT_EQ(g_GameData.m_TradeItems[1].durability, 44);
    EXPECT_EQ(g_GameData.m_TradeItems[1].count, 4);
    EXPECT_EQ(g_GameData.m_TradeMyRefs[1].slot, 6);

    PacketWriter theirs;
    theirs.U8(1)
        .U8(16)
        .U8(2)
        .U8(1)
        .U16(70)
        .U32(8)
        .U32(9)
        .U16(3)
        .Zeros(20)
        .Zeros(27)
        .U32(40)
        .Zeros(20)
        .Text(std::string(21, 't'), 21);
    // The partner's trade slots follow the player's eight, so their slot 1 is index 1 + 8 = 9. The
    // text fills its 21 bytes with no terminator and must be cut to 20 characters to leave room
    // for one.
    Send(0x0A09, theirs);
    const ITEM_DATA& partner = g_GameData.m_TradeItems[9];
    EXPECT_EQ(partner.typeId, 2);
    EXPECT_EQ(partner.values[1], 8u);
    EXPECT_EQ(partner.lapis[0], 40);
    EXPECT_EQ(std::string(partner.text), std::string(20, 't'));

    Send(0x0A07, PacketWriter().U8(2).U8(1));
    EXPECT_EQ(g_GameData.m_TradeItems[9].type, 0);
    EXPECT_EQ(g_GameData.m_TradeMyRefs[1].slot, 6) << "the partner's withdrawal keeps my refs";
    // The battle trade's withdrawal works on the same items. For side 1 it clears the reference to
    // the bag slot along with the item.
    Send(0x240B, PacketWriter().U8(1).U8(1));
    EXPECT_EQ(g_GameData.m_TradeItems[1].type, 0);
    EXPECT_EQ(g_GameData.m_TradeMyRefs[1].slot, 0);
}

TEST_F(TradeTest, OffersNamingNoSlotChangeNothing) {
    Build().Item(2, 6, 100, 5, 9);
    // Trade slot 8 is one past the player's eight; taken as an index it would land on the
    // partner's first item. The next messages name bag slot 24, the partner's slot 8 and a
    // withdrawal from slot 200, and each must be ignored.
    Send(0x0A06, PacketWriter().U8(2).U8(6).U8(4).U8(8));
    Send(0x0A06, PacketWriter().U8(2).U8(24).U8(4).U8(0));
    PacketWriter theirs;
    theirs.U8(8).U8(16).U8(2).U8(1).Zeros(99);
    Send(0x0A09, theirs);
    Send(0x0A07, PacketWriter().U8(1).U8(200));
    for (const ITEM_DATA& item : g_GameData.m_TradeItems) {
        EXPECT_EQ(item.type, 0);
    }
}

TEST_F(TradeTest, TheBattleTradeOpensAndItsEndClosesTheInventory) {
    int closed = 0;
    GetItemWindowHooks().closeInventory = [&] { ++closed; };
    Send(0x2407, PacketWriter().U32(40).U8(0));
    EXPECT_EQ(g_GameData.m_UIMode, 15);
    EXPECT_EQ(g_GameData.m_TradePartnerId, 40u);
    // 3 is one of the failed results, hence the error sound. The inventory is closed through the
    // hook, which the counter observes.
    Send(0x2408, PacketWriter().U8(3));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(m_sounds, Strings{"ui_error001.wav"});
}

}  // namespace
}  // namespace velmor::test
