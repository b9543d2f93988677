// The guild store: membership and rank, the pages the guild's store NPC opens, the kinds it
// refuses, deposits of bag and equipped items, withdrawals onto filled slots and the NPC's
// object id.

#include <string>

#include "state/game_records.h"
#include "tests/ui/trade/storage_fixture.h"
#include "ui/trade/guild_store.h"
#include "world/world_input.h"

namespace ui_test {
namespace {

// Builds one visible store over the storage fixture and drives it with simulated mouse frames.
// What the store decides is read back as the request bytes it queued, the chat message ids it
// raised and its own m_DragEntry and m_nPage. An item from the bags starts on the sheet (Pick) and
// ends on a store cell, while a withdrawal is dragged the other way with DragWith.
class GuildStoreTest : public StorageTest {
protected:
    // Bag number of the guild store inside a move request. The slot next to it is then an entry of
    // the whole store, 0 to 239, not a cell of the shown page.
    static constexpr uint8_t kGuild = 255;
    // Shared by the own character and its guild record; without a record of the guild the store
    // does nothing.
    static constexpr uint32_t kOwnId = 500;

    void SetUp() override {
        StorageTest::SetUp();
        Own().objectId = kOwnId;
        // The widest rights the tests use: a rank that may drag, and a level that opens six pages.
        // Tests narrow them by calling Member or StoreNpcLevel again.
        Member(1);
        StoreNpcLevel(5);
        store = std::make_unique<CGuildStore>();
        store->Build(kWx, kWy);
        store->m_bShown = 1;
        sheet->m_DragBag = 1;
        H().Idle();
    }
    void TearDown() override {
        // The store is destroyed before the base fixture tears down. Left to the member's
        // destructor, it would outlive that teardown.
        store.reset();
        g_nAutoAction = 0;
        StorageTest::TearDown();
    }
    // The own character's guild record with that rank.
    static void Member(uint8_t rank) {
        // Emptied first, so a second call replaces the rank instead of adding another record with
        // the same id.
        g_GameData.m_GuildUsers.DeleteAll();
        auto* member = new GUILDUSER_DATA{};
        member->id = kOwnId;
        member->position = rank;
        g_GameData.m_GuildUsers.Add(member);
    }
    static void StoreNpcLevel(uint8_t level) {
        g_GameData.m_GuildNpcs.DeleteAll();
        g_GameData.m_GuildNpcs.Add(new GUILD_NPC_DATA{CGuildStore::kStoreNpcKind, level, 0});
    }
    int32_t StoreUpdate() { return store->Update(sheet.get()); }
    std::function<int32_t()> Run() {
        return [this] { return StoreUpdate(); };
    }
    void Entry(int32_t entry, uint8_t type) { StoreEntry(g_GameData.m_GuildWarehouseItems, entry, type, 1); }
    // The bytes expected while the store NPC is talked to: its object id goes along. Requests that
    // carry another object id are built with MoveWith directly.
    static std::vector<uint8_t> Move(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag,
                                     uint8_t toSlot) {
        return MoveWith(fromBag, fromSlot, toBag, toSlot, kNpcObject, 0);
    }
    void TurnTo(int32_t tab) { H().Click(TabX(tab), kTabY, Run()); }
    // The cell is one of the page shown at the moment, so the entry that is reached depends on an
    // earlier TurnTo. With equipped set, the item is picked up from the equipment and bag does not
    // show up in the request.
    void Deposit(uint8_t bag, uint8_t slot, int32_t cell, bool equipped = false) {
        Pick(bag, slot, equipped);
        ReleaseAt(EntryX(cell), EntryY(cell), Run());
    }

    std::unique_ptr<CGuildStore> store;
};

TEST_F(GuildStoreTest, ConstructionClearsTheOccupiedCount) {
    // The count is a global, so constructing a second store clears it even though the fixture's
    // store is still alive.
    g_GameData.m_GuildWarehouseCount = 12;
    CGuildStore another;
    EXPECT_EQ(g_GameData.m_GuildWarehouseCount, 0);
}

TEST_F(GuildStoreTest, WithoutAMemberRecordNothingHappens) {
    g_GameData.m_GuildUsers.DeleteAll();
    H().Game().Item(1, 3, kSword, 1);
    Pick(1, 3);
    H().Frame(EntryX(0), EntryY(0), kButtonReleased, kButtonPressed);
    StoreUpdate();
    EXPECT_TRUE(H().TakeRequests().empty());
    // The picked-up item is still held. A release that the store handles, even one it refuses,
    // sets this to 255.
    EXPECT_EQ(sheet->m_DragSlot, 3);
    TurnTo(2);
    EXPECT_EQ(store->m_nPage, 1);
}

TEST_F(GuildStoreTest, ABagItemIsDepositedOntoEmptyAndFilledCells) {
    H().Game().Item(2, 3, kSword, 1);
    Deposit(2, 3, 4);
    // The sword is still in bag slot 3, because a deposit queues a request and moves nothing
    // locally. The filled cell 5 gets the same kind of request as the empty cell 4.
    Entry(5, kPotion);
    Deposit(2, 3, 5);
    EXPECT_EQ(H().TakeRequests(), (Requests{Move(2, 3, kGuild, 4), Move(2, 3, kGuild, 5)}));
    EXPECT_EQ(sheet->m_DragSlot, 255);

    // 240 is six pages of 40. The counter alone decides that the store is full: a single entry is
    // really filled here, and cell 6 is empty.
    g_GameData.m_GuildWarehouseCount = 240;
    Deposit(2, 3, 6);
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(ChatIds(), (std::vector<int32_t>{230}));
    EXPECT_EQ(sheet->m_DragSlot, 255);
}

TEST_F(GuildStoreTest, BoundTimedAndRestrictedItemsAreRefused) {
    for (const uint8_t kind : {kBound, kTimed, kRestricted}) {
        H().Game().Item(1, 0, kind, 1);
        Deposit(1, 0, 0);
        EXPECT_TRUE(H().TakeRequests().empty()) << int(kind);
        EXPECT_EQ(ChatIds(), (std::vector<int32_t>{8024})) << int(kind);
    }
}

TEST_F(GuildStoreTest, AnEquippedItemGoesInOnlyWhileWalkingUpToTheNpc) {
    H().Game().Equip(5, kSword, 1, 10);
    Own().targetId = 0xA1B2C3D4;
    // Both drops of this part are the same except for this value: 1 sends nothing, 4 sends the
    // request.
    g_nAutoAction = 1;
    Deposit(1, 5, 0, true);
    EXPECT_TRUE(H().TakeRequests().empty());
    g_nAutoAction = 4;
    Deposit(1, 5, 0, true);
    // The source is bag 0 although Deposit was given bag 1, since the item is worn. The object id
    // is the character's target, not the NPC talked to.
    EXPECT_EQ(H().TakeRequests(), (Requests{MoveWith(0, 5, kGuild, 0, 0xA1B2C3D4, 0)}));
    // It needs no talked-to NPC; a bag item does.
    g_GameData.m_TalkNpcObjectId = 0;
    Deposit(1, 5, 1, true);
    // This drop leaves no trace below: the list that is compared holds just the equipped item's
    // request.
    H().Game().Item(1, 2, kSword, 1);
    Deposit(1, 2, 2);
    EXPECT_EQ(H().TakeRequests(), (Requests{MoveWith(0, 5, kGuild, 1, 0xA1B2C3D4, 0)}));
}

TEST_F(GuildStoreTest, TheStoreNpcsLevelOpensPagesOfForty) {
    struct Case {
        uint8_t level;
        int32_t page, cell;
        bool usable;
    };
    H().Game().Item(1, 0, kSword, 1);
    // Level n opens n + 1 pages, tested on both sides of the border. Level 0 takes entry 39 and
    // refuses 40, level 2 takes 119 and refuses 120, and level 5 takes the last entry, 239. A
    // closed page can still be turned to; the drop is what gets refused.
    for (const Case c : {Case{0, 1, 39, true}, Case{0, 2, 0, false}, Case{2, 3, 39, true},
                         Case{2, 4, 0, false}, Case{5, 6, 39, true}}) {
        StoreNpcLevel(c.level);
        TurnTo(c.page);
        ASSERT_EQ(store->m_nPage, c.page);
        // Read after the page turn, so that a sound played by the turn is not counted as the
        // refusal's.
        const int plays = H().SoundPlays();
        Deposit(1, 0, c.cell);
        // Page 3, cell 39 gives 40 * 2 + 39 = 119. The highest result, 239, fits the byte and
        // stays clear of kGuild.
        const auto entry = static_cast<uint8_t>(40 * (c.page - 1) + c.cell);
        if (c.usable) {
            EXPECT_EQ(H().TakeRequests(), (Requests{Move(1, 0, kGuild, entry)})) << int(entry);
        } else {
            EXPECT_TRUE(H().TakeRequests().empty()) << int(entry);
            EXPECT_EQ(ChatIds(), (std::vector<int32_t>{8024}));
            EXPECT_EQ(H().SoundPlays(), plays + 1);
        }
    }
}

TEST_F(GuildStoreTest, ARankAboveTwoDepositsAndTurnsPagesButDragsNothing) {
    Member(3);
    Entry(0, kSword);
    DragWith(H(), EntryX(0), EntryY(0), EntryX(1), EntryY(1), Run());
    EXPECT_EQ(store->m_DragEntry, CGuildStore::kNone);
    TurnTo(2);
    EXPECT_EQ(store->m_nPage, 2);
    H().Game().Item(1, 0, kSword, 1);
    Deposit(1, 0, 0);
    // Cell 0 of page 2 is entry 40. The request list was not emptied since the drag above, so this
    // also proves that the drag sent nothing.
    EXPECT_EQ(H().TakeRequests(), (Requests{Move(1, 0, kGuild, 40)}));

    Member(2);
    TurnTo(1);
    DragWith(H(), EntryX(0), EntryY(0), EntryX(1), EntryY(1), Run());
    EXPECT_EQ(H().TakeRequests(), (Requests{Move(kGuild, 0, kGuild, 1)}));
}

TEST_F(GuildStoreTest, AWithdrawalGoesOntoFilledSlotsUnlessABoundItemIsInvolved) {
    Entry(0, kSword);
    H().Game().Item(1, 4, kPotion, 1, 2).Item(1, 5, kBound, 1);
    DragWith(H(), EntryX(0), EntryY(0), CellX(4), CellY(4), Run());
    EXPECT_EQ(H().TakeRequests(), (Requests{Move(kGuild, 0, 1, 4)}));
    // The dragged sword may be withdrawn; the bound item lying in slot 5 is what causes the
    // refusal.
    DragWith(H(), EntryX(0), EntryY(0), CellX(5), CellY(5), Run());
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(ChatIds(), (std::vector<int32_t>{8024}));
    // The reverse: slot 6 is empty, but the stored item itself is of a refused kind.
    Entry(1, kTimed);
    DragWith(H(), EntryX(1), EntryY(1), CellX(6), CellY(6), Run());
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(ChatIds(), (std::vector<int32_t>{8024}));
    EXPECT_EQ(store->m_DragEntry, CGuildStore::kNone);
}

TEST_F(GuildStoreTest, TheFeeBoxSendsOnlyWhileAnNpcIsTalkedTo) {
    Entry(0, kSword);
    // With this setting a withdrawal opens m_pConfirm first and sends nothing until OK.
    Setting("TRUE");
    DragWith(H(), EntryX(0), EntryY(0), CellX(1), CellY(1), Run());
    ASSERT_TRUE(store->m_pConfirm);
    // Cleared while the box is open, so the NPC is checked again at OK and not just when the item
    // is dropped. The box closes either way.
    g_GameData.m_TalkNpcObjectId = 0;
    ConfirmOk(*store->m_pConfirm, Run());
    EXPECT_FALSE(store->m_pConfirm);
    EXPECT_TRUE(H().TakeRequests().empty());

    g_GameData.m_TalkNpcObjectId = kNpcObject;
    DragWith(H(), EntryX(0), EntryY(0), CellX(1), CellY(1), Run());
    ASSERT_TRUE(store->m_pConfirm);
    ConfirmOk(*store->m_pConfirm, Run());
    EXPECT_EQ(H().TakeRequests(), (Requests{Move(kGuild, 0, 1, 1)}));
}

TEST_F(GuildStoreTest, HandOversAreIgnoredAndTheDetailViewGetsKind42) {
    SLOT_NOTICE handOver;
    handOver.kind = 2;
    handOver.value1 = 1;
    handOver.value2 = 3;
    store->OnNotice(handOver);
    EXPECT_TRUE(H().TakeRequests().empty());

    Entry(9, kSword);
    // Unlike Run(), this draws before it updates.
    RightWith(EntryX(9), EntryY(9), [this] {
        store->Draw();
        return StoreUpdate();
    }, true);
    // 42 tells the detail view that the item lies in the guild store, and 9 is the entry.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"37 3 42 9 0 0"}));
    // No right-click withdrawal.
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(GuildStoreTest, TheTakenAreaReachesDownToTheGuildGridsEnd) {
    // Update returns 1 when the store takes the mouse. The second point is only 4 pixels further
    // right and already outside, which puts the right edge between 318 and 322.
    H().Idle(kWx + 318, kWy + 330);
    EXPECT_EQ(StoreUpdate(), 1);
    H().Idle(kWx + 322, kWy + 200);
    EXPECT_EQ(StoreUpdate(), 0);
}

}  // namespace
}  // namespace ui_test
