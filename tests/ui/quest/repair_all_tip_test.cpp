// The blacksmith's repair-all entry: the cost of each damaged item, the total shown while the
// mouse is over the entry, and the request with or without the confirmation box.

#include <fstream>

#include "app/render/cursor.h"
#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "tests/support/merchant_records.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/quest/npc_dialogue_fixture.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/static_text.h"
#include "ui/item/repair.h"
#include "ui/quest/repair_all_tip.h"

namespace ui_test {
namespace {

using velmor::test::ShopItem;

// The guild-house facility whose level gives the blacksmith's discount.
constexpr uint16_t kBlacksmithFacility = 3;

// Worked through: 3000 / 30 = 100, and wear of 500 - 100 = 400 makes the factor 1, so the cost is
// 100. A price of 30 with one point of wear comes to 1 * 1 / 400, below one, and is raised to 1; a
// price of 0 is raised the same way.
TEST(RepairCostTest, AThirtiethOfThePriceTimesTheWearOverFourHundredAtLeastOne) {
    velmor::test::WindowHarness harness;
    struct Case {
        uint32_t price, durability, maximum, cost;
    };
    for (const Case c : {Case{3000, 100, 500, 100}, Case{30, 499, 500, 1}, Case{3000, 0, 400, 100},
                         Case{0, 0, 400, 1}}) {
        EXPECT_EQ(GetRepairCost(c.price, c.durability, c.maximum), c.cost)
            << c.price << " " << c.durability << " " << c.maximum;
    }
    // On a guild-house map the guild's repair facility takes its percentage off.
    CGameData& game = g_GameData;
    game.m_GuildHouseTable = std::make_unique<GUILD_HOUSE_DATA[]>(kGuildHouseRecords);
    // The records are matched by facility and level, and the last field is the percentage taken
    // off: 10 at level 2 and 50 at level 5. So 3000 at full wear falls from 100 to 90, and to 50
    // for a level of 9.
    game.m_GuildHouseTable[0] = GUILD_HOUSE_DATA{kBlacksmithFacility, 2, 0, 10};
    game.m_GuildHouseTable[1] = GUILD_HOUSE_DATA{kBlacksmithFacility, 5, 0, 50};
    game.m_GuildNpcs.DeleteAll();
    game.m_GuildNpcs.Add(new GUILD_NPC_DATA{kBlacksmithFacility, 2, 0});
    game.m_MapId = 51;
    EXPECT_EQ(GetRepairCost(3000, 100, 500), 90u);
    EXPECT_EQ(GetRepairCost(30, 499, 500), 1u) << "the least cost is not discounted";
    // The guild's smith is still there; leaving the guild-house map alone must bring the full
    // price back.
    game.m_MapId = 1;
    EXPECT_EQ(GetRepairCost(3000, 100, 500), 100u);
    // Levels above 5 take the level-5 record.
    game.m_GuildNpcs.DeleteAll();
    game.m_GuildNpcs.Add(new GUILD_NPC_DATA{kBlacksmithFacility, 9, 0});
    game.m_MapId = 52;
    EXPECT_EQ(GetRepairCost(3000, 100, 500), 50u);
    // The game data is global, so a smith left here would discount the costs in later tests.
    game.m_GuildNpcs.DeleteAll();
}

// Fixture with a known bill: three pieces of equipment cost 100 + 1 + 0 = 101. Tests choose the
// setting, hover to have the total worked out, then confirm and look at the requests sent.
class RepairAllTest : public NpcDialogueTest {
protected:
    static constexpr uint8_t kSword = 45, kHelmet = 66;

    void SetUp() override {
        NpcDialogueTest::SetUp();
        H().Game().ItemRows({ShopItem(kSword, 1, {{"buy", 3000}, {"quality", 500}}),
                             ShopItem(kHelmet, 1, {{"buy", 30}, {"quality", 500}})});
        // The path points into an empty directory. Until Setting writes the file, the tip meets a
        // missing setting, which is a case of its own.
        g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
        g_GameData.m_Money = 100000;
        g_GameData.m_TalkNpcObjectId = kNpcObject;
        // The type id comes back in the request; RepairAllBytes takes 7 as its default for this
        // reason.
        g_GameData.m_DialogueNpcTypeId = 7;
        // A sword at 100 of 500 (100), a helmet at 499 of 500 (1), an undamaged one.
        H().Game().Equip(5, kSword, 1, 100).Equip(0, kHelmet, 1, 499).Equip(1, kHelmet, 1, 500);
    }
    void TearDown() override {
        g_Settings.ConfigIniPath.clear();
        NpcDialogueTest::TearDown();
    }
    // Replaces the whole file with this one key. The stream is a temporary, so it is flushed and
    // closed by the end of the statement, before the tip reads the setting.
    void Setting(const char* value) {
        std::ofstream(g_Settings.ConfigIniPath)
            << "[INTERFACE]\nSHOW_MESSAGE_REPAIR=" << value << "\n";
    }
    // The tip as the mouse over the entry leaves it.
    void Hover() {
        // The trigger stands for the mouse over the entry. Update works out the total while it is
        // set, and Draw clears it, so a new hover is needed after a Draw.
        tip.m_bTrigger = 1;
        tip.Update();
    }
    // Request 0x0554 for every slot with the NPC and its type id.
    static std::string RepairAllBytes(char typeId = '7') {
        // The type id is a single hex digit here, so it can stand for ids up to 15.
        return std::string("5405ffff443322110") + typeId + "000000";
    }

    velmor::test::TempDir dir;
    CRepairAllTip tip;
};

TEST_F(RepairAllTest, HoveringTotalsTheDamagedEquipment) {
    Hover();
    EXPECT_EQ(tip.m_nAmount, 101u);
    EXPECT_EQ(tip.m_bNeedsRepair, 1);
    EXPECT_EQ(tip.m_byPriceMode, 255);
    tip.Draw();
    EXPECT_EQ(g_Cursor.m_nKind, kCursorRepair);
    EXPECT_EQ(tip.m_bTrigger, 0);
    // Without the mouse over the entry there is no total.
    EXPECT_FALSE(tip.Update());
    EXPECT_EQ(tip.m_nAmount, 0u);
    EXPECT_EQ(tip.m_bShown, 0);
}

TEST_F(RepairAllTest, WithTheSettingMissingABoxAsksAndTheKeyIsWrittenEmpty) {
    Captions({5248});
    Hover();
    tip.Confirm();
    ASSERT_NE(tip.m_pConfirm, nullptr);
    ASSERT_FALSE(tip.m_pConfirm->m_Texts.empty());
    std::u16string text;
    for (const STATIC_TEXT_RUN& run : tip.m_pConfirm->m_Texts.front()->m_Runs) {
        text += run.text;
    }
    EXPECT_EQ(text, u"101M5248") << "the total, then the question";
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    // The fallback "absent" tells a missing key from an empty one: getting "" back proves that the
    // key was written without a value.
    std::ifstream ini(g_Settings.ConfigIniPath);
    const std::string written((std::istreambuf_iterator<char>(ini)), {});
    EXPECT_NE(written.find("SHOW_MESSAGE_REPAIR="), std::string::npos);
    EXPECT_EQ(
        plat::IniReadString(g_Settings.ConfigIniPath, "INTERFACE", "SHOW_MESSAGE_REPAIR", "absent"),
        "");
}

TEST_F(RepairAllTest, TheBoxsOkSendsAndItsCancelOnlyCloses) {
    Setting("TRUE");
    // The box's buttons answer 2 (OK, the second) and 3 (cancel, the third).
    const auto press = [this](size_t button) {
        CMessage& box = *tip.m_pConfirm;
        const CButton& b = *box.m_Buttons[button];
        return H().Click(box.m_nX + b.m_nXOffset + 5, box.m_nY + b.m_nYOffset + 5,
                         [this] { return tip.Update() ? 1 : 0; });
    };
    Hover();
    tip.Confirm();
    ASSERT_NE(tip.m_pConfirm, nullptr);
    ASSERT_GE(tip.m_pConfirm->m_Buttons.size(), 3u);
    tip.Draw();
    EXPECT_EQ(g_Cursor.m_nKind, kCursorNormal) << "the arrow while the box is up";
    EXPECT_EQ(press(2), 1);
    EXPECT_EQ(tip.m_pConfirm, nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{});

    // The cancelled box leaves nothing to resume, and the Draw above cleared the trigger, so the
    // total and the box are asked for again.
    Hover();
    tip.Confirm();
    ASSERT_NE(tip.m_pConfirm, nullptr);
    EXPECT_EQ(press(1), 1);
    EXPECT_EQ(tip.m_pConfirm, nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{RepairAllBytes()});
}

TEST_F(RepairAllTest, FalseSendsAtOnceAndShortMoneyOnlyTells) {
    Setting("FALSE");
    Hover();
    tip.Confirm();
    EXPECT_EQ(tip.m_pConfirm, nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{RepairAllBytes()});

    // One short of the total of 101. The second Confirm needs no new hover, since no Draw or
    // Update has come between to drop the total. The empty list also shows that the first request
    // was not sent twice.
    g_GameData.m_Money = 100;
    tip.Confirm();
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    ASSERT_EQ(H().chat.size(), 1u);
    EXPECT_EQ(H().chat[0].id, 7102);
}

TEST_F(RepairAllTest, NothingToRepairAsksNothing) {
    // Slots 5 and 0 are overwritten with undamaged pieces, and slot 1 was undamaged from the
    // start. With the setting at FALSE a repair would go out at once, so silence here means there
    // was nothing to pay for.
    H().Game().Equip(5, kSword, 1, 500).Equip(0, kHelmet, 1, 500);
    Setting("FALSE");
    Hover();
    EXPECT_FALSE(NeedsRepair());
    tip.Confirm();
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    EXPECT_TRUE(H().chat.empty());
}

TEST_F(RepairAllTest, TheBlacksmithsSecondEntryShowsThePriceAndRepairs) {
    velmor::test::NpcFileSpec spec;
    spec.typed[0] = {velmor::test::MakeNpc(3, 1, "Smith")};
    LoadNpcs(spec);
    Setting("FALSE");
    Talk(3, 1);
    // Drops the requests of the talk itself, leaving the list to the click on the entry.
    Sent();
    CButton& entry = dialogue->m_Buttons[3];
    const int32_t x = dialogue->m_nX + entry.m_nXOffset + 5;
    const int32_t y = dialogue->m_nY + entry.m_nYOffset + 5;
    // Resting the mouse on the entry is enough to bring up the tip and its total; the click comes
    // later. The expected request ends in type id 1, that of the NPC talked to, in place of the
    // fixture's 7.
    H().Idle(x, y);
    dialogue->Update();
    ASSERT_NE(dialogue->RepairTip(), nullptr);
    EXPECT_EQ(dialogue->RepairTip()->m_nAmount, 101u);
    dialogue->Draw();
    EXPECT_EQ(g_Cursor.m_nKind, kCursorRepair);
    H().Click(x, y, [this] { return dialogue->Update(); });
    EXPECT_EQ(Sent(), std::vector<std::string>{RepairAllBytes('1')});
    EXPECT_EQ(dialogue->m_nServiceType, 0) << "repair all opens no window";
}

}  // namespace
}  // namespace ui_test
