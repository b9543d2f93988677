// The three lists at world entry: skills (0x0108), active effects (0x010A) and the quick-slot
// layout (0x010B), through the program's dispatcher, and the status-icon kind of a skill.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "state/skill_icons.h"
#include "state/skill_stats.h"
#include "tests/state/net_work_fixture.h"

namespace velmor::test {
namespace {

// Builds the bodies of the three packets from small records, passes them to the dispatcher with
// Receive and checks what is left in g_GameData and PlayerProgress. The tables are filled through
// Build before each packet that needs them, because levels, times, icons and bonuses are looked up
// there while the packet is handled. The layout also depends on the skill list, since it stores a
// skill as its index in m_Skills. The icon kinds at the end are tested without packets, on
// SKILL_INFO records filled by hand.
struct SkillEntry {
    uint16_t id;
    uint8_t level;
    uint8_t number;
    uint32_t remainingSeconds;
};

std::vector<uint8_t> SkillList(uint16_t points, const std::vector<SkillEntry>& entries) {
    PacketWriter w;
    // The count is a single byte, so a list must stay below 256 entries or the count no longer
    // matches the records that follow.
    w.U16(points).U8(static_cast<uint8_t>(entries.size()));
    for (const SkillEntry& e : entries) {
        w.U16(e.id).U8(e.level).U8(e.number).U32(e.remainingSeconds);
    }
    return w.Data();
}

struct EffectEntry {
    // Identifies the effect, not the skill: several effects of one skill can be held under
    // different keys.
    uint32_t key;
    uint16_t id;
    uint8_t level;
    // Seconds for an ordinary skill, kept as milliseconds; for a skill with fixrange 1 the number
    // is kept as sent.
    uint32_t remaining;
};

std::vector<uint8_t> EffectList(const std::vector<EffectEntry>& entries) {
    PacketWriter w;
    w.U8(static_cast<uint8_t>(entries.size()));
    for (const EffectEntry& e : entries) {
        w.U32(e.key).U16(e.id).U8(e.level).U32(e.remaining);
    }
    return w.Data();
}

struct SlotEntry {
    uint32_t value;
    // Selects the target as well as the bar: 10 to 12 are the revolver bars and 100 the potion
    // slots, while a record of kind 255 carries page numbers here and in slot.
    uint8_t bar;
    uint8_t slot;
    uint8_t kind;
    // A skill id when kind is 100; for an item, the slot within the bag that kind names.
    uint16_t reference;
};

std::vector<uint8_t> SlotLayout(const std::vector<SlotEntry>& entries) {
    PacketWriter w;
    w.U8(static_cast<uint8_t>(entries.size()));
    for (const SlotEntry& e : entries) {
        w.U32(e.value).U8(e.bar).U8(e.slot).U8(e.kind).U16(e.reference);
    }
    return w.Data();
}

std::vector<uint16_t> SkillIds() {
    std::vector<uint16_t> ids;
    for (const SKILL_DATA* skill : g_GameData.m_Skills) {
        ids.push_back(skill->skillId);
    }
    return ids;
}

class WorldEntrySkillsTest : public NetWorkTest {
protected:
    // The progress values outlive a test, so they are reset on both sides: nothing is inherited
    // and nothing is left behind.
    WorldEntrySkillsTest() { ResetPlayerProgress(); }
    ~WorldEntrySkillsTest() override { ResetPlayerProgress(); }
};

// --- 0x0108 ---

TEST_F(WorldEntrySkillsTest, SkillListUpdatesOfferedSkillsInPlaceAndOrdersNewOnes) {
    // Job 0 may learn 10 and 30 (offered by the reset); 20 and 25 are of another job, 40 has
    // no level-1 row. Ordering values: 10 → 5, 20 → 7, 25 → 7, 30 → 9.
    g_GameData.m_Job = 0;
    Build().SkillRows({
        {{"id", 10}, {"skilllevel", 1}, {"level", 5}, {"attackfighter", 1}, {"resettime", 4}},
        {{"id", 10}, {"skilllevel", 2}, {"level", 5}, {"attackfighter", 1}, {"resettime", 6}},
        {{"id", 20}, {"skilllevel", 1}, {"level", 7}, {"resettime", 3}},
        {{"id", 25}, {"skilllevel", 1}, {"level", 7}},
        {{"id", 30}, {"skilllevel", 1}, {"level", 9}, {"attackfighter", 1}},
        {{"id", 40}, {"skilllevel", 2}, {"level", 1}},
    });
    m_clock.SetMilliseconds(5000);
    // Skill 25 is sent before 20 and both have ordering value 7, so arrival decides between them.
    // Skill 40 has a row for the level sent, but without a level-1 row it is dropped; its ordering
    // value 1 would otherwise put it first.
    Receive(0x0108, SkillList(44, {{10, 2, 1, 12}, {25, 1, 1, 0}, {20, 1, 3, 0}, {40, 2, 1, 0}}));

    EXPECT_EQ(PlayerProgress().skillPoints, 44);
    EXPECT_EQ(SkillIds(), (std::vector<uint16_t>{10, 25, 20, 30}));
    const SKILL_DATA& updated = *g_GameData.m_Skills[0];
    EXPECT_EQ(updated.number, 1);
    EXPECT_EQ(updated.level, 2);
    // From the level-2 row (6 seconds); the offered level-1 record had 4, so the update must look
    // the row up again.
    EXPECT_EQ(updated.reuseTime, 6000u);
    // The remaining time may exceed the reuse time: 12 seconds are kept as 12000 and not cut to
    // 6000.
    EXPECT_EQ(updated.reuseLeft, 12000u);
    EXPECT_EQ(updated.lastTick, 5000u);
    const SKILL_DATA& ready = *g_GameData.m_Skills[2];
    EXPECT_EQ(ready.number, 3);
    EXPECT_EQ(ready.reuseTime, 3000u);
    EXPECT_EQ(ready.reuseLeft, 0u);                  // remaining 0: ready at once
    EXPECT_EQ(g_GameData.m_Skills[3]->number, 255);  // still only offered
}

TEST_F(WorldEntrySkillsTest, SkillListSetsProgressBytesBagCountAndPassiveBonuses) {
    Build().SkillRows({
        {{"id", 3}, {"skilllevel", 4}},
        {{"id", 5}, {"skilllevel", 2}},
        {{"id", 7},
         {"skilllevel", 1},
         {"typeattack", 0},
         {"abilitytype1", 15},
         {"abilityvalue1", 8}},
        {{"id", 8},
         {"skilllevel", 1},
         {"typeattack", 1},
         {"abilitytype1", 15},
         {"abilityvalue1", 100}},
    });
    // Starts from a known zero, so the 3 checked below comes from this list alone.
    g_GameData.m_ExtraBags = 0;
    Receive(0x0108, SkillList(0, {{3, 4, 1, 0}, {5, 2, 1, 0}, {7, 1, 1, 0}, {8, 1, 1, 0}}));

    EXPECT_EQ(PlayerProgress().chatUnderstanding, 4);
    EXPECT_EQ(PlayerProgress().skillLevel2, 2);
    EXPECT_EQ(g_GameData.m_ExtraBags, 3);
    // Skills 7 and 8 both carry ability 15, but only typeattack 0 counts: the sum is 8, not 108.
    EXPECT_EQ(g_GameData.m_AbilityBonus15, 8);  // the active skill adds nothing
}

// --- 0x010A ---

class ActiveEffectsTest : public WorldEntrySkillsTest {
protected:
    ActiveEffectsTest() {
        // Each row isolates one rule: 100 is the plain case, 101 counts in hours, 102 lasts longer
        // through its type, 103 and 374 set a mark, 105 sets the long-effect flag, 106 has a
        // removal flag and an icon, and 107 carries ability 40. Skill 900 exists only in the NPC
        // table.
        Build()
            .SkillRows({
                {{"id", 100}, {"skilllevel", 1}, {"keeptime", 20}},
                {{"id", 101}, {"skilllevel", 1}, {"keeptime", 2}, {"fixrange", 1}},
                {{"id", 102}, {"skilllevel", 1}, {"keeptime", 20}, {"type", 6}},
                {{"id", 103}, {"skilllevel", 1}, {"abilitytype1", 46}, {"abilityvalue1", 1}},
                {{"id", 374}, {"skilllevel", 8}},
                {{"id", 105}, {"skilllevel", 1}, {"type", 130}},
                {{"id", 106}, {"skilllevel", 1}, {"successtype", 1}, {"type", 64}},
                {{"id", 107}, {"skilllevel", 1}, {"abilitytype1", 40}, {"abilityvalue1", 1}},
            })
            .NpcSkillRows({{{"id", 900}, {"skilllevel", 1}, {"keeptime", 3}, {"type", 65}}});
    }

    const SETSKILL_DATA& Effect(uint32_t key) {
        const SETSKILL_DATA* effect = g_GameData.m_SetSkills.Find(key);
        if (effect == nullptr) {
            // ASSERT macros need a function returning void, so a missing key is recorded as a
            // failure and an empty record returned. It is static because the caller gets a
            // reference, and the test goes on without touching null.
            ADD_FAILURE() << "no effect under " << key;
            static SETSKILL_DATA none;
            return none;
        }
        return *effect;
    }
};

TEST_F(ActiveEffectsTest, DurationsTimesMarksAndFlagsFollowTheSkill) {
    m_clock.SetMilliseconds(777);
    Receive(0x010A, EffectList({{1, 100, 1, 15},
                                {2, 101, 1, 5400},
                                {3, 102, 1, 9},
                                {4, 103, 1, 1},
                                {5, 374, 8, 1},
                                {6, 106, 1, 1},
                                {7, 900, 100, 2}}));

    EXPECT_EQ(Effect(1).duration, 20000u);
    EXPECT_EQ(Effect(1).timeLeft, 15000u);
    EXPECT_EQ(Effect(1).lastTick, 777u);
    EXPECT_EQ(Effect(2).duration, 7200u);  // hours: duration x 3600
    EXPECT_EQ(Effect(2).timeLeft, 5400u);  // the wire's value unchanged
    // The keeptime is 20 as for effect 1, yet type 6 makes it 30 seconds. Only the duration grows:
    // the time left stays at the 9 seconds sent.
    EXPECT_EQ(Effect(3).duration, 30000u);
    EXPECT_EQ(Effect(3).timeLeft, 9000u);
    EXPECT_EQ(Effect(4).markFlag, 1u);
    EXPECT_EQ(Effect(4).markNumber, 861u);
    // The row of skill 374 has no ability 46, so its mark comes about in another way than that of
    // effect 4.
    EXPECT_EQ(Effect(5).markFlag, 1u);
    EXPECT_EQ(Effect(5).markNumber, 10109u);
    EXPECT_EQ(Effect(5).markValue, 0u);
    EXPECT_EQ(Effect(1).markFlag, 0u);
    EXPECT_EQ(Effect(6).removalFlag, 1u);
    EXPECT_EQ(Effect(1).removalFlag, 0u);
    EXPECT_EQ(Effect(7).level, 100);  // from the NPC table at level 1
    EXPECT_EQ(Effect(7).duration, 3000u);
}

TEST_F(ActiveEffectsTest, LongEffectFlagNeedsMoreThanFiveSecondsLeft) {
    Receive(0x010A, EffectList({{1, 105, 1, 5}}));
    EXPECT_EQ(g_GameData.m_LongEffectFlag, 0);
    // A different key, so that this entry can't be taken for a repeat of the first.
    Receive(0x010A, EffectList({{2, 105, 1, 6}}));
    EXPECT_EQ(g_GameData.m_LongEffectFlag, 1);
}

TEST_F(ActiveEffectsTest, AnEntryWithoutSkillRecordIsSkippedAloneAndAKeyKeepsItsFirstRecord) {
    // Skill 555 has no row in either table, and the last entry uses key 1 again for another skill.
    // Of five entries, those under keys 1, 2 and 4 remain.
    Receive(0x010A,
            EffectList(
                {{1, 100, 1, 1}, {2, 101, 1, 1}, {3, 555, 1, 1}, {4, 107, 1, 1}, {1, 102, 1, 1}}));
    EXPECT_EQ(g_GameData.m_SetSkills.Size(), 3u);
    EXPECT_EQ(g_GameData.m_SetSkills.Find(3), nullptr);
    EXPECT_EQ(Effect(4).skillId, 107);  // after the unknown skill
    EXPECT_EQ(Effect(1).skillId, 100);
    EXPECT_EQ(g_GameData.m_SavePosCount, 2);  // ability 40 of the effect after the gap
}

TEST_F(ActiveEffectsTest, EachSkillWithAnIconRegistersOneRecordThatShowsNothing) {
    Receive(0x010A, EffectList({{1, 106, 1, 1}, {2, 106, 1, 1}, {3, 900, 100, 1}, {4, 100, 1, 1}}));
    // Skill 106 comes twice but registers once, and skill 100 has no icon, which leaves 106 and
    // 900. The size is checked before the lookups below, because operator[] on a map adds a
    // missing key.
    ASSERT_EQ(g_GameData.m_BuffIconPops.size(), 2u);
    ASSERT_EQ(g_GameData.m_BuffIconPops[106].size(), 1u);
    const BUFF_ICON_POP& pop = g_GameData.m_BuffIconPops[106][0];
    EXPECT_EQ(pop.active, 0);
    EXPECT_EQ(pop.phase, 2u);
    EXPECT_EQ(pop.iconKind, 9);
    EXPECT_EQ(pop.startTick, 0u);
    EXPECT_EQ(g_GameData.m_BuffIconPops[900][0].iconKind, 0);
}

// --- 0x010B ---

TEST_F(WorldEntrySkillsTest, QuickSlotLayoutFillsBarsPotionsAndRevolvers) {
    // Puts an item where the potion record points and lists skill 50 at index 0 and skill 60 at
    // index 1, the positions that the slots should store.
    Build().Item(2, 5, 100, 7).Skill(50, 1).Skill(60, 1);
    Receive(0x010B, SlotLayout({
                        {0, 100, 1, 2, 5},    // potion from bag 2 slot 5
                        {0, 11, 1, 100, 60},  // revolver bar 1
                        {0, 11, 4, 1, 3},     // its last entry decides the count: 5
                        {0, 12, 0, 1, 3},     // revolver bar 2: at least 3
                        {99, 2, 3, 100, 50},  // main bar, a skill
                        {98, 2, 4, 100, 77},  // a skill not in the list
                        {97, 0, 0, 0, 0},     // nothing in it
                        {0, 24, 3, 255, 0},   // page record
                        {96, 5, 0, 1, 1},     // no such bar
                        {95, 1, 10, 1, 1},    // no such slot
                        {0, 10, 6, 1, 1},     // no such revolver slot
                        {0, 100, 3, 1, 1},    // no such potion slot
                    }));
    const QUICKSLOT_DATA& potion = g_GameData.m_PotionSlots[1];
    EXPECT_EQ(potion.used, 1u);
    EXPECT_EQ(potion.kind, 2);
    EXPECT_EQ(potion.reference, 5);
    EXPECT_EQ(potion.itemType, 100u);
    EXPECT_EQ(potion.itemTypeId, 7u);
    // Each revolver bar takes six places in the array, so bar 11 slot 1 is 1 * 6 + 1 = 7.
    EXPECT_EQ(g_GameData.m_RevolverSlots[1 * 6 + 1].reference, 1);  // skill 60 is index 1
    EXPECT_EQ(g_GameData.m_RevolverSlotCounts[1], 5u);
    // The only entry is in slot 0, which would give 1; the count is raised to the minimum of 3.
    EXPECT_EQ(g_GameData.m_RevolverSlotCounts[2], 3u);
    EXPECT_EQ(g_GameData.m_RevolverSlotCounts[0], 3u);    // as it was
    // Main bars have ten places each: bar 2 slot 3 is 2 * 10 + 3 = 23.
    EXPECT_EQ(g_GameData.m_QuickSlots[23].reference, 0);  // skill 50 is index 0
    EXPECT_EQ(g_GameData.m_QuickSlots[23].value, 99u);
    EXPECT_EQ(g_GameData.m_QuickSlots[24].reference, 77);  // unknown: the raw id
    EXPECT_EQ(g_GameData.m_QuickSlots[0].used, 0u);
    EXPECT_EQ(g_GameData.m_QuickSlotPage1, 3);
    EXPECT_EQ(g_GameData.m_QuickSlotPage2, 3);
    // Only indexes 23 and 24 may be in use. Slot 10 of bar 1 would land on index 20 if it were
    // accepted, and this count would show it.
    int used = 0;
    for (const QUICKSLOT_DATA& slot : g_GameData.m_QuickSlots) {
        used += slot.used != 0;
    }
    EXPECT_EQ(used, 2);
    EXPECT_EQ(g_GameData.m_PotionSlots[0].used + g_GameData.m_PotionSlots[2].used, 0u);
    EXPECT_EQ(g_GameData.m_QuickSlotsReceived, 1u);
}

TEST_F(WorldEntrySkillsTest, PagesOfFiveOrMoreBecomeZero) {
    struct Case {
        uint8_t bar, slot;
        uint8_t page1, page2;
    };
    // The first page is the bar number less 21 and the second is the slot. Bar 27 gives 6 and so
    // 0, bar 25 gives 4 and is kept, and bar 20 falls below the range and also gives 0. Slots 5
    // and 200 become 0 in the same way.
    for (const Case c :
         {Case{27, 1, 0, 1}, Case{25, 4, 4, 4}, Case{21, 5, 0, 0}, Case{20, 200, 0, 0}}) {
        Receive(0x010B, SlotLayout({{0, c.bar, c.slot, 255, 0}}));
        EXPECT_EQ(g_GameData.m_QuickSlotPage1, c.page1) << int{c.bar};
        EXPECT_EQ(g_GameData.m_QuickSlotPage2, c.page2) << int{c.slot};
    }
}

TEST_F(WorldEntrySkillsTest, PotionSlotsNamingNoInventorySlotStayEmpty) {
    Build().Item(5, 23, 100, 9);
    // Bag 6 and slot 24 are each one past the end, while bag 5 slot 23 is the last place still
    // accepted.
    Receive(0x010B, SlotLayout({{0, 100, 0, 6, 0}, {0, 100, 1, 1, 24}, {0, 100, 2, 5, 23}}));
    EXPECT_EQ(g_GameData.m_PotionSlots[0].used, 0u);
    EXPECT_EQ(g_GameData.m_PotionSlots[1].used, 0u);
    EXPECT_EQ(g_GameData.m_PotionSlots[2].itemTypeId, 9u);
}

TEST_F(WorldEntrySkillsTest, ALayoutClearsTheOneBefore) {
    Receive(0x010B, SlotLayout({{1, 0, 0, 1, 1}, {0, 100, 0, 1, 1}, {0, 10, 0, 1, 1}}));
    // A layout with no entries still has to empty all three kinds of slot.
    Receive(0x010B, SlotLayout({}));
    EXPECT_EQ(g_GameData.m_QuickSlots[0].used, 0u);
    EXPECT_EQ(g_GameData.m_PotionSlots[0].used, 0u);
    EXPECT_EQ(g_GameData.m_RevolverSlots[0].used, 0u);
}

// --- Status-icon kinds ---

TEST(SkillEffectKindTest, KindOfEachSkillKind) {
    struct Case {
        const char* what;
        uint16_t type;
        // Written to timedamage at the given index; indexes not named stay zero.
        std::vector<std::pair<int, uint16_t>> special;        // index, value
        std::vector<std::pair<uint8_t, uint16_t>> abilities;  // type, value, in slot order
        // -1 means that the skill has no status icon.
        int32_t icon;
    };
    // For type 61 the specials rank 1, then 2, then 0, whatever else is set. For type 62 the last
    // ability with a nonzero value decides, so 16 followed by 20 gives 3, but gives 2 when the
    // value of 20 is zero.
    const Case cases[] = {
        {"61 second special", 61, {{0, 1}, {1, 1}, {2, 1}}, {}, 6},
        {"61 third special", 61, {{0, 1}, {2, 1}}, {}, 5},
        {"61 first special", 61, {{0, 1}}, {}, 4},
        {"61 none", 61, {}, {}, -1},
        {"62 last nonzero decides", 62, {}, {{16, 1}, {20, 1}}, 3},
        {"62 type 17", 62, {}, {{20, 1}, {17, 1}}, 2},
        {"62 zero value skipped", 62, {}, {{16, 1}, {20, 0}}, 2},
        {"62 types 32 to 34 change nothing", 62, {}, {{16, 1}, {33, 1}}, 2},
        {"62 none", 62, {}, {{34, 1}}, -1},
        {"64", 64, {}, {}, 9},
        {"65", 65, {}, {}, 0},
        {"66", 66, {}, {}, 8},
        {"67 type 32", 67, {}, {{32, 1}, {5, 1}}, 1},
        {"67 type 34", 67, {}, {{33, 1}, {34, 1}}, 10},
        {"67 others", 67, {}, {{16, 1}}, -1},
        {"74", 74, {}, {}, 7},
        {"75", 75, {}, {}, 7},
        {"76", 76, {}, {}, 7},
        {"63", 63, {}, {}, -1},
        {"0", 0, {}, {}, -1},
    };
    for (const Case& c : cases) {
        SKILL_INFO info{};
        info.type = c.type;
        for (const auto& [index, value] : c.special) {
            info.timedamage[index] = value;
        }
        for (size_t i = 0; i < c.abilities.size(); ++i) {
            // The second group of five holds the later abilities.
            const size_t slot = i == 0 ? 2 : 7;
            info.abilitytype[slot] = c.abilities[i].first;
            info.abilityvalue[slot] = c.abilities[i].second;
        }
        EXPECT_EQ(GetSkillEffectKind(info), c.icon) << c.what;
        // A fresh set for each case, so its size shows whether this skill alone added a kind.
        std::set<int32_t> icons;
        EXPECT_EQ(AddStatusIconKind(info, icons), c.icon == -1 ? 0 : 1) << c.what;
        EXPECT_EQ(icons.size(), c.icon == -1 ? 0u : 1u) << c.what;
    }
}

}  // namespace
}  // namespace velmor::test
