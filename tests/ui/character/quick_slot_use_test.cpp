// Firing a main quick-slot entry: what each kind of entry sends, says and hands to the world.
#include <gtest/gtest.h>

#include <functional>

#include "tests/ui/character/quick_slot_fixture.h"
#include "ui/character/quick_slot.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_view_container.h"

namespace character_test {
namespace {

// The infinite dungeon's view container, restricting every potion while inside.
class DungeonView : public CUI_ViewContainer, public IInfiniteDungeonItems {
public:
    DungeonView() { SetName("InfiniteDungen_Container"); }
    bool IsInDungeon() const override { return inside; }
    bool IsInfiniteDungeonRestrictedItem(uint8_t type, uint8_t) const override {
        // Only the type counts, so each potion is restricted whatever its type id.
        return type == kPotion;
    }
    bool inside = true;
};

// Each test writes one entry into slot 0 of page 0, fires it through the real bar, and then reads
// what came out: the return value, the captured requests, the chat lines, and the fields of
// g_GameData that the world picks up later.
class QuickSlotUseTest : public SlotWindowTest {
protected:
    void SetUp() override {
        SlotWindowTest::SetUp();
        bar = std::make_unique<CQuickSlotWindow>(0);
        Own();
    }
    // Undoes SetUp in reverse: the bar goes before the base fixture does. Destroying the UI
    // manager keeps a container that one test has added from reaching the next.
    void TearDown() override {
        bar.reset();
        UI_Manager::DestroyInstance();
        SlotWindowTest::TearDown();
    }
    // Slot 0 of page 0 holds the entry; its use's result.
    int Use(uint8_t kind, uint16_t reference) {
        Put(Main(0, 0), kind, reference);
        // Raised again before each use, so that a case does not depend on what an earlier one left
        // in the flag.
        g_GameData.m_RequestReady = 1;
        return bar->UseSlot(0);
    }
    // Kind 100 marks a skill, and the reference is its index in m_Skills, not the skill's own
    // number.
    int UseSkill(uint16_t skill) { return Use(100, IndexOf(skill)); }

    std::unique_ptr<CQuickSlotWindow> bar;
};

// A skill either sends its request at once or is left for the world in m_GroundSkill or
// m_QuickSlotSkill. Those fields hold the index plus one, so that 0 can mean none: kArea has index
// 2 and leaves 3. The result alone does not tell whether something was sent, since a mounted
// return while moving gives 1 with no request.
TEST_F(QuickSlotUseTest, SkillsGoOutByTargetTypeAndEffect) {
    const uint32_t target = 0x01020304;
    struct Case {
        uint16_t skill;
        std::function<void()> setUp;
        int result;
        Bytes requests;
        uint8_t ground, aimed;
    } cases[] = {
        {kPlain, [] {}, 1, {SkillBytes(0x0511, 1, 0)}, 0, 0},
        {kOnPlayer, [] { g_GameData.m_TargetKind = 2; }, 1, {SkillBytes(0x0511, 4, target)}, 0, 0},
        // Aimed at a monster: the world picks the target.
        {kOnPlayer, [] { g_GameData.m_TargetKind = 3; }, 1, {}, 0, 4},
        {kArea, [] {}, 1, {}, 3, 0},
        {kAimed, [] {}, 1, {}, 0, 2},
        {kForm100, [] {}, 1, {SkillBytes(0x0511, 5, target)}, 0, 0},
        {kForm101, [] {}, 1, {SkillBytes(0x0517, 6, target)}, 0, 0},
        {kFormOther, [] {}, 1, {}, 0, 0},
        {kPassive, [] {}, 0, {}, 0, 0},
        {kReturn, [this] { Own().mountKind = 1; }, 1, {{0x56, 0x05}}, 0, 0},
        {kReturn, [this] { Own().mountKind = 1; Own().moving = 1; }, 1, {}, 0, 0},
        {kReturn, [] {}, 1, {SkillBytes(0x0511, 10, 0)}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        // The cases share g_GameData, so the reset must come before setUp. Otherwise the monster
        // case, for one, would leave target kind 3 and a waiting skill of 4 to the cases after it.
        g_GameData.m_TargetKind = 0;
        g_GameData.m_GroundSkill = g_GameData.m_QuickSlotSkill = 0;
        Own().mountKind = 0;
        Own().moving = 0;
        c.setUp();
        EXPECT_EQ(UseSkill(c.skill), c.result);
        EXPECT_EQ(H().TakeRequests(), c.requests);
        EXPECT_EQ(g_GameData.m_GroundSkill, c.ground);
        EXPECT_EQ(g_GameData.m_QuickSlotSkill, c.aimed);
        EXPECT_TRUE(ChatIds().empty());
    }
}

// A refusal here gives 0 with no chat line. Each obstacle is lifted before the next is set, so
// that every 0 has a single cause.
TEST_F(QuickSlotUseTest, AnUnlearnedOrBlockedSkillIsRefusedSilently) {
    g_GameData.m_Skills[IndexOf(kPlain)]->number = 255;
    EXPECT_EQ(UseSkill(kPlain), 0);
    g_GameData.m_Skills[IndexOf(kPlain)]->number = 1;
    g_GameData.m_ActionLock = 1;
    EXPECT_EQ(UseSkill(kPlain), 0);
    g_GameData.m_ActionLock = 0;
    for (int32_t state : {5, 6, 7, 8}) {
        Own().state = state;
        EXPECT_EQ(UseSkill(kPlain), 0) << state;
    }
    // The state has to be back at 0 first, or the next use would be refused for it and return 0
    // instead of 1.
    Own().state = 0;
    // A skill index past the list ends the use without a request.
    EXPECT_EQ(Use(100, 40), 1);
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_TRUE(ChatIds().empty());
}

// The refusal itself comes on every use; only the chat line is held back. After a line at 10000
// ms, 11999 is 1999 ms later and stays silent, while 12000 is exactly 2000 ms later and speaks
// again.
TEST_F(QuickSlotUseTest, ACoolingSkillComplainsAtMostEveryTwoSeconds) {
    g_GameData.m_Skills[IndexOf(kPlain)]->reuseLeft = 5000;
    H().clock.SetMilliseconds(10000);
    EXPECT_EQ(UseSkill(kPlain), 0);
    EXPECT_EQ(ChatIds(), std::vector<int32_t>{215});
    // ChatIds takes the lines out as it reads them, so each later check sees only what came after.
    EXPECT_EQ(H().chat.size(), 0u);
    H().clock.SetMilliseconds(11999);
    EXPECT_EQ(UseSkill(kPlain), 0);
    EXPECT_TRUE(ChatIds().empty()) << "within two seconds";
    H().clock.SetMilliseconds(12000);
    EXPECT_EQ(UseSkill(kPlain), 0);
    EXPECT_EQ(ChatIds(), std::vector<int32_t>{215});
    EXPECT_TRUE(H().TakeRequests().empty());
    // Each bar keeps its own pause.
    CQuickSlotWindow other(1);
    // The clock still stands at 12000, where the first bar has just complained. A pause shared
    // between the bars would silence this use.
    Put(Main(1, 0), 100, IndexOf(kPlain));
    EXPECT_EQ(other.UseSlot(0), 0);
    EXPECT_EQ(ChatIds(), std::vector<int32_t>{215});
}

// Zone 0 refuses kZoneSkill, zone 1 refuses kPlain but lets kZoneSkill through, and zone 2 lets
// kPlain through. Unlike a cooling skill, a skill refused by a zone still returns 1, so only the
// chat line and the absent request tell the two outcomes apart.
TEST_F(QuickSlotUseTest, TacticsZonesBarSkillsByKindAndEffect) {
    Own();  // at the origin, inside the zone
    struct Case {
        uint8_t zone;
        uint16_t skill;
        bool refused;
    } cases[] = {{0, kZoneSkill, true}, {1, kPlain, true}, {1, kZoneSkill, false},
                 {2, kPlain, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zone) + " " + std::to_string(c.skill));
        // One zone at a time, so that an earlier case's zone cannot decide this one.
        g_WorldMgr.tacticsZones.clear();
        AddTacticsZone(c.zone);
        EXPECT_EQ(UseSkill(c.skill), 1);
        EXPECT_EQ(ChatIds(), c.refused ? std::vector<int32_t>{216} : std::vector<int32_t>{});
        EXPECT_EQ(H().TakeRequests().size(), c.refused ? 0u : 1u);
    }
}

// Kind 101 is a behaviour. The command is its reference plus one, so 4 arrives as 5, and 0 stays
// free for no command.
TEST_F(QuickSlotUseTest, BehavioursGoToTheWorldInput) {
    EXPECT_EQ(Use(101, 4), 1);
    EXPECT_EQ(g_GameData.m_UiCommand, 5);
    g_GameData.m_UiCommand = 0;
    Own().state = 8;
    EXPECT_EQ(Use(101, 4), 0);
    EXPECT_EQ(g_GameData.m_UiCommand, 0);
}

TEST_F(QuickSlotUseTest, MovementControlRefusesEveryEntry) {
    g_GameData.m_ControlModeB = 1;
    // A real potion in the bag, so that the item entry is refused for the movement control and not
    // as an empty place.
    H().Game().Item(1, 0, kPotion, 1, 5);
    // For items the kind is the bag number, so {1, 0} means bag 1, slot 0.
    for (const auto& [kind, reference] : {std::pair<uint8_t, uint16_t>{100, 0}, {101, 4}, {1, 0}}) {
        EXPECT_EQ(Use(kind, reference), 0);
        EXPECT_EQ(ChatIds(), std::vector<int32_t>{487});
        EXPECT_EQ(H().chat.size(), 0u);
    }
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(QuickSlotUseTest, RestrictedItemsStayUnusedInsideTheInfiniteDungeon) {
    auto* dungeon = new DungeonView();
    UI_Manager::GetInstance()->AddContainer(dungeon);
    H().Game().Item(1, 3, kPotion, 1, 5);
    EXPECT_EQ(Use(1, 3), 0);
    EXPECT_EQ(ChatIds(), std::vector<int32_t>{10322});
    EXPECT_EQ(H().chat.size(), 0u);
    EXPECT_TRUE(H().TakeRequests().empty());
    // The entry and the item stay as they were. The second use goes through only because the
    // container is asked again each time.
    dungeon->inside = false;
    EXPECT_EQ(Use(1, 3), 1);
    // The last two bytes of the request are the item's bag and slot.
    EXPECT_EQ(H().TakeRequests(), (Bytes{{0x0A, 0x05, 1, 3}}));
}

TEST_F(QuickSlotUseTest, AnItemPlaceOutsideTheBagsCountsAsEmpty) {
    H().Game().Item(1, 0, kPotion, 1, 5);
    for (const auto& [bag, slot] : {std::pair<uint8_t, uint16_t>{6, 0}, {1, 24}, {200, 3}}) {
        Put(Main(0, 0), bag, slot);
        EXPECT_EQ(bar->UseSlot(0), 0) << int(bag) << " " << slot;
    }
    EXPECT_TRUE(H().TakeRequests().empty());
    // The page byte too: a page past 4 reads as page 0.
    g_GameData.m_QuickSlotPage1 = 9;
    bar->Update();
    Put(Main(0, 0), 1, 0);
    EXPECT_EQ(bar->UseSlot(0), 1);
    EXPECT_EQ(H().TakeRequests(), (Bytes{{0x0A, 0x05, 1, 0}}));
}

TEST_F(QuickSlotUseTest, ASpellItemLeavesItsSkillForTheWorldToCastOnTheNextTarget) {
    H().Game().Item(2, 5, 44, 147);  // casts the aimed skill (its range column)
    Own().mountKind = 1;
    EXPECT_EQ(Use(2, 5), 0) << "not while riding";
    EXPECT_EQ(g_GameData.m_QuickSlotSkill, 0);
    Own().mountKind = 0;
    EXPECT_EQ(Use(2, 5), 1);
    EXPECT_EQ(g_GameData.m_QuickSlotSkill, IndexOf(kAimed) + 1);
    // The item's place is kept beside the skill, because the request has to wait until a target is
    // known.
    EXPECT_EQ(g_GameData.m_PendingItemBag, 2);
    EXPECT_EQ(g_GameData.m_PendingItemSlot, 5);
    EXPECT_TRUE(H().TakeRequests().empty()) << "nothing goes out before the target is picked";
}

// The mount sits in cell 13 of bag 0. Every use in this test returns 1, refused or not, so the
// chat id shows which check stopped it: 441 for the zone, 442 for the reuse time, 227 for the
// state. Each obstacle is removed before the next is tried.
TEST_F(QuickSlotUseTest, TheMountRidesAfterItsChecks) {
    H().Game().Equip(13, kMount, 1, 100);
    // Not a mount in the cell: done, nothing happens.
    H().Game().Equip(0, kHelmet, 1, 100);
    EXPECT_EQ(Use(0, 0), 1);
    EXPECT_TRUE(H().TakeRequests().empty());

    GetInventoryHooks().noMountZone = [] { return true; };
    EXPECT_EQ(Use(0, 13), 1);
    EXPECT_EQ(ChatIds(), std::vector<int32_t>{441});
    ResetInventoryHooks();

    g_GameData.m_RideReuseRemaining = 300;
    EXPECT_EQ(Use(0, 13), 1);
    EXPECT_EQ(ChatIds(), std::vector<int32_t>{442});
    g_GameData.m_RideReuseRemaining = 0;

    Own().state = 9;
    EXPECT_EQ(Use(0, 13), 1);
    EXPECT_EQ(ChatIds(), std::vector<int32_t>{227});
    EXPECT_TRUE(H().TakeRequests().empty());
    Own().state = 0;

    EXPECT_EQ(Use(0, 13), 1);
    EXPECT_EQ(H().TakeRequests(), (Bytes{{0x16, 0x02}}));
    EXPECT_EQ(g_GameData.m_CastingBar.total, 5000u);
    H().Game().Equip(13, kMount, 2, 100);
    EXPECT_EQ(Use(0, 13), 1);
    EXPECT_EQ(g_GameData.m_CastingBar.total, 3000u) << "grow 3";
    EXPECT_TRUE(ChatIds().empty());
}

// Rings go to cell 9 or 10 and bracelets to 11 or 12. With 9 taken a ring goes to 10, and with
// both taken it goes back to 9 and replaces what is there. A two-handed sword and a shield exclude
// each other, whichever is worn first. The use returns 1 even when nothing is sent.
TEST_F(QuickSlotUseTest, EquipmentGoesToItsCell) {
    struct Case {
        uint8_t type, typeId;
        std::function<void()> setUp;
        Bytes requests;
        std::vector<int32_t> chat;
    } cases[] = {
        {kHelmet, 1, [] {}, {MoveBytes(1, 0, 0)}, {}},
        {kRing, 1, [this] { H().Game().Equip(9, kRing, 1, 1); }, {MoveBytes(1, 0, 10)}, {}},
        {kRing, 1,
         [this] {
             H().Game().Equip(9, kRing, 1, 1);
             H().Game().Equip(10, kRing, 1, 1);
         },
         {MoveBytes(1, 0, 9)}, {}},
        {kBracelet, 1, [] {}, {MoveBytes(1, 0, 11)}, {}},
        {kBracelet, 1, [this] { H().Game().Equip(11, kBracelet, 1, 1); }, {MoveBytes(1, 0, 12)},
         {}},
        {kGreatSword, 1, [] { g_GameData.m_EquipLookTypes[6] = kShield; }, {}, {228}},
        {kShield, 1, [] { g_GameData.m_EquipLookTypes[5] = kGreatSword; }, {}, {228}},
        // The usability check names its own reason first.
        {kHelmet, 9, [] {}, {}, {311, 229}},
        {kHelmet, 9, [] { g_GameData.m_WarMode = 3; }, {}, {5631}},
        {kLapis, 1, [] {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.typeId));
        // Bag 0 holds the worn items, and the look types are a separate array, so both must be
        // emptied. A ring left in cell 9 would change where the next one goes.
        for (auto& item : g_GameData.m_Bags[0]) {
            item.Clear();
        }
        std::fill(std::begin(g_GameData.m_EquipLookTypes), std::end(g_GameData.m_EquipLookTypes),
                  uint8_t{0});
        g_GameData.m_WarMode = 0;
        H().Game().Item(1, 0, c.type, c.typeId);
        c.setUp();
        EXPECT_EQ(Use(1, 0), 1);
        EXPECT_EQ(H().TakeRequests(), c.requests);
        // Copied before ChatIds empties the captured lines, since the item name and type are
        // checked afterwards.
        const std::vector<velmor::test::CapturedChatLine> chat = H().chat;
        EXPECT_EQ(ChatIds(), c.chat);
        if (!chat.empty() && chat.back().id == 229) {
            EXPECT_EQ(chat.back().item, "Crown");
            EXPECT_EQ(chat.back().type, 5);
        }
    }
}

}  // namespace
}  // namespace character_test
