// The lapisian upgrade window: which items go into its slots, the checks before an upgrade
// request and the request itself, the refill after a failed answer, the automatic repetition and
// its stop question, the slots emptied by moves and drags, and the result display.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/settings/country.h"
#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tests/support/npc_file_writer.h"
#include "tests/ui/item/item_panel_fixture.h"
#include "ui/item/item_container_ui.h"
#include "ui/item/rapisian.h"

namespace ui_test {
namespace {

using velmor::test::NamedRow;
using Request = std::vector<uint8_t>;

// The option text of an item at that enchant level.
std::string LevelText(int level) {
    // 18 zeros, two digits and the terminator fill the 21 bytes exactly. Level 5 ends in "05"; a
    // level of three digits would be cut off.
    char text[21];
    std::snprintf(text, sizeof text, "000000000000000000%02d", level);
    return text;
}

// Drives the upgrade window without a server: the tests fill the bags, write the fee and rate that
// an answer would bring, and call the answer handlers themselves. By convention the target lies in
// bag 1, slot 0 and the lapisian in bag 2, slot 3, so notices and request bytes can be read by
// these numbers.
class RapisianTest : public ItemPanelTest {
protected:
    // Item kinds: weapons (type 1, group 1), helmets (16), rings (37, group 22), pets (122, group
    // 121), a kind no field is asked of (42), and lapisians (95) by what they carry.
    static constexpr uint8_t kWeapon = 1, kHelmet = 16, kRing = 37, kPet = 122, kOther = 42;
    static constexpr uint8_t kLapisian = 95;
    // The names follow the one field that a row in SetUp fills: `level` for weapons, `country` for
    // helmets, `defensemage` for rings and `arg4` for pets. kLimited and kRanged also carry
    // `level`, so they fit weapons.
    static constexpr uint8_t kForWeapons = 1, kForHelmets = 2, kLimited = 3, kForRings = 4,
                             kForPets = 5, kRanged = 6;
    static constexpr uint8_t kBoosterType = 5, kBoosterId = 5;  // special 103
    static constexpr int32_t kX = 300, kY = 100;
    // Corner of the target slot on the screen: 300 + 123 = 423 and 100 + 61 = 161.
    static constexpr int32_t kTargetX = kX + 123, kTargetY = kY + 61;

    void AddMoreFiles(VelmorAsset::ArchiveWriter& writer) override {
        using namespace velmor::test;
        // Plain white images are enough, but their sizes count: the result test centres a 512 by
        // 256 picture and expects a digit to start at a sixteenth of the 256 pixel strip, so 16
        // pixels per digit.
        const auto image = [&](const std::string& name, int w, int h) {
            writer.AddFile("interface/rapisian/text/" + name,
                           WriteTga(w, h, SolidTexels(w, h, 0xFFFFFFFF)));
        };
        image(AppendCountrySuffix("rapisian_success", ".tga"), 512, 256);
        image(AppendCountrySuffix("rapisian_fail", ".tga"), 512, 256);
        image("rapisian_fail_number.tga", 256, 32);
    }

    void SetUp() override {
        ItemPanelTest::SetUp();
        std::vector<NamedRow> rows = {
            Row(kWeapon, 1, {{"luc", 1}}),
            Row(kWeapon, 2),  // luc 0: not upgradeable
            Row(kHelmet, 1, {{"luc", 1}}),
            Row(kRing, 1, {{"luc", 1}}),
            Row(kPet, 1, {{"luc", 1}}),
            Row(kOther, 1, {{"luc", 1}}),
            Row(kLapisian, kForWeapons, {{"level", 1}}),
            Row(kLapisian, kForHelmets, {{"country", 1}}),
            Row(kLapisian, kLimited, {{"level", 1}, {"special", 101}}),
            Row(kLapisian, kForRings, {{"defensemage", 1}}),
            Row(kLapisian, kForPets, {{"arg4", 7}}),
            // Levels 5..9: the low byte of `range` is the first, `attacktime` the first beyond.
            Row(kLapisian, kRanged, {{"level", 1}, {"range", 0x0305}, {"attacktime", 10}}),
            Row(kBoosterType, kBoosterId, {{"special", 103}}),
        };
        // These types get a `luc` of 1 on purpose. They would pass the check on that field, so a
        // refusal can only come from the exclusion of their group.
        for (const uint8_t excluded : {98, 30, 28, 29, 27, 25, 100, 24, 39, 22, 23, 40}) {
            rows.push_back(Row(excluded, 1, {{"luc", 1}}));
        }
        H().Game().ItemRows(rows);
        // The bytes of both ids differ from one another, so the request tests show their order: 44
        // 33 22 11 and 06 05.
        g_GameData.m_TalkNpcObjectId = 0x11223344;
        g_GameData.m_DialogueNpcTypeId = 0x0506;
        // The fee cases rely on this amount: 1,500,000 and 2,000,000 are above it, the usual fee
        // of 1,000 is below.
        g_GameData.m_Money = 1'000'000;
        window = std::make_unique<CRapisian>();
        window->Build(kX, kY);
        // Build sends a speech notice; taking it here lets the tests compare only what they cause
        // themselves.
        Notices();
    }
    void TearDown() override {
        // Destroys the window before the base fixture takes down the state it works on.
        window.reset();
        ItemPanelTest::TearDown();
    }

    void Put(int bag, int slot, uint8_t type, uint8_t typeId, int level = 0, uint8_t count = 1) {
        H().Game().Item(bag, slot, type, typeId, count);
        // Item() fills the slot first, then the level goes into its text. Exactly 20 bytes are
        // copied, without a terminator.
        std::memcpy(g_GameData.m_Bags[bag][slot].text, LevelText(level).c_str(), 20);
    }
    void SetLevel(int bag, int slot, int level) {
        // Changes the level of an item that may already be placed, without touching its type or
        // count. Tests use it to make a placed pair invalid.
        std::memcpy(g_GameData.m_Bags[bag][slot].text, LevelText(level).c_str(), 20);
    }
    // A weapon in 1/0 at `level` and a lapisian in 2/3 placed, with the panel's fee and rate.
    void Ready(uint8_t lapisianId = kForWeapons, int level = 0, int32_t fee = 1000,
               int32_t rate = 1000000, uint8_t count = 1) {
        Put(1, 0, kWeapon, 1, level);
        Put(2, 3, kLapisian, lapisianId, 0, count);
        // The target has to be placed first: a lapisian is judged against the target slot, and an
        // empty one accepts none.
        window->PlaceItem(1, 0);
        window->PlaceItem(2, 3);
        // Written after placing, in the place of a server answer. The rate counts in millionths,
        // so 1000000 is 100 percent and 990000 is 99.
        window->Panel()->m_nShownFee = fee;
        window->Panel()->m_nShownRate = rate;
        // Drops the lock notices and requests caused by placing, so a test starts with empty
        // records.
        Notices();
        H().TakeRequests();
    }
    // A stack of 3 lapisians and 5 boosters, the window shown.
    void ReadyToRepeat() {
        Put(4, 0, kBoosterType, kBoosterId, 0, 5);
        // Three lapisians at a rate of 50 percent. The five boosters are already in the bag, so
        // the count that follows can find them.
        Ready(kForWeapons, 0, 1000, 500000, 3);
        window->Panel()->CountBoosters();
        window->m_bShown = 1;
        Frame();
    }
    // The same with the repetition started and its first request taken.
    void StartRepetition() {
        ReadyToRepeat();
        ClickAuto();
        // Starting sends a request at once; it is taken here so that later checks see only new
        // ones.
        UpgradeRequests();
    }
    int32_t Frame(int32_t x = -100, int32_t y = -100) {
        // The default position lies outside the window and no button is down, so a frame only lets
        // timers and pending state run.
        H().Frame(x, y, kButtonUp, kButtonUp);
        return window->Update(nullptr);
    }
    int32_t ClickUpgrade() {
        return H().Click(kX + 71 + 10, kY + 520 + 10, [&] { return window->Update(nullptr); });
    }
    int32_t ClickAuto() {
        return H().Click(kX + 139 + 10, kY + 520 + 10, [&] { return window->Update(nullptr); });
    }
    int32_t ClickClose() {
        return H().Click(kX + 254 + 10, kY + 9 + 10, [&] { return window->Update(nullptr); });
    }
    // Presses the open box's button (0 OK, 1 Cancel).
    void AnswerBox(size_t button) {
        // A failed assertion ends only this helper, and the calling test goes on.
        ASSERT_TRUE(window->m_pMessage);
        ASSERT_LT(button, window->m_pMessage->m_Buttons.size());
        const CButton& b = *window->m_pMessage->m_Buttons[button];
        // The position is worked out before the click, because answering can destroy the box and
        // its buttons with it.
        const int32_t bx = window->m_pMessage->m_nX + b.m_nXOffset + 5;
        const int32_t by = window->m_pMessage->m_nY + b.m_nYOffset + 5;
        H().Click(bx, by, [&] { return window->Update(nullptr); });
    }
    std::vector<Request> UpgradeRequests() {
        std::vector<Request> out;
        // TakeRequests empties the whole record, so requests with another opcode are lost here
        // too. A test that needs them must read the record itself.
        for (Request& r : H().TakeRequests()) {
            if (r.size() >= 2 && r[0] == 0x05 && r[1] == 0x08) {
                out.push_back(r);
            }
        }
        return out;
    }

    std::unique_ptr<CRapisian> window;
};

// ---- Placement ----

TEST_F(RapisianTest, TargetsRefuseExcludedGroupsAndItemsWithoutLuc) {
    struct Case {
        uint8_t type, typeId;
        bool accepted;
    };
    // The second weapon fails because its `luc` is 0, the types from 98 to 40 by their group, and
    // type 200 because it has no row at all.
    const Case cases[] = {
        {kWeapon, 1, true}, {kHelmet, 1, true}, {kPet, 1, true}, {kWeapon, 2, false},
        {98, 1, false},     {30, 1, false},     {95, 1, false},  {28, 1, false},
        {29, 1, false},     {27, 1, false},     {25, 1, false},  {100, 1, false},
        {24, 1, false},     {39, 1, false},     {22, 1, false},  {23, 1, false},
        {40, 1, false},     {200, 1, false},  // no item information
    };
    for (const Case& c : cases) {
        Put(3, 0, c.type, c.typeId);
        EXPECT_EQ(window->CanPlaceItem(CRapisian::kTargetKind, 3, 0), c.accepted)
            << int(c.type) << "/" << int(c.typeId);
    }
    EXPECT_FALSE(window->CanPlaceItem(1, 3, 0));
}

TEST_F(RapisianTest, PlacingLocksTheTargetAndTheTopLevelIsRefusedWithALine) {
    // Level 20 is the top and 19 the last level that can still be raised; the test checks both
    // sides of that border.
    Put(1, 0, kWeapon, 1, 20);
    window->PlaceItem(1, 0);
    EXPECT_EQ(window->m_Target.filled, 0);
    EXPECT_EQ(H().TakeChatIds(), std::vector<int32_t>{13004});
    ASSERT_EQ(H().chat.size(), 0u);

    SetLevel(1, 0, 19);
    window->PlaceItem(1, 0);
    EXPECT_TRUE(window->m_Target.Holds(1, 0));
    EXPECT_EQ(Notices(), std::vector<std::string>{"1 0 1 0 0 0"});
    // The panel has to know the target as well, so placing passes the bag on to it.
    EXPECT_EQ(window->Panel()->m_TargetBag, 1);

    // The same item again takes it out and unlocks it.
    window->PlaceItem(1, 0);
    EXPECT_EQ(window->m_Target.filled, 0);
    EXPECT_EQ(Notices(), std::vector<std::string>{"1 1 1 0 0 0"});
}

TEST_F(RapisianTest, ALapisianNeedsTheFieldOfTheTargetsGroup) {
    struct Case {
        uint8_t targetType, lapisianId;
        bool accepted;
    };
    // A lapisian fits when it carries the field of the target's group. A helmet wants `country`,
    // so the one with `level` is refused. Type 42 asks for no field and takes either.
    const Case cases[] = {
        {kWeapon, kForWeapons, true},  {kWeapon, kForHelmets, false},
        {kHelmet, kForHelmets, true},  {kHelmet, kForWeapons, false},
        {kRing, kForRings, true},      {kRing, kForWeapons, false},
        {kPet, kForPets, true},        {kPet, kForWeapons, false},
        {kOther, kForHelmets, true},   {kOther, kForPets, true},
    };
    for (const Case& c : cases) {
        Put(1, 0, c.targetType, 1);
        Put(2, 0, kLapisian, c.lapisianId);
        // The flag and the explicit position 1/0 make the check independent of the target slot,
        // which stays empty in this test.
        EXPECT_EQ(window->CanPlaceItem(CRapisian::kLapisianKind, 2, 0, true, 1, 0), c.accepted)
            << int(c.targetType) << " with " << int(c.lapisianId);
    }
}

TEST_F(RapisianTest, ALapisianAppliesOnlyInsideItsLevelRangeAndBelowTheTop) {
    Put(2, 0, kLapisian, kRanged);
    // The low byte of 0x0305 gives 5 as the first level, and 10 is the first one beyond. So 4 and
    // 10 are refused while 5 and 9 pass.
    const std::pair<int, bool> levels[] = {{0, false}, {4, false}, {5, true},
                                           {9, true},  {10, false}, {19, false}};
    for (const auto& [level, accepted] : levels) {
        Put(1, 0, kWeapon, 1, level);
        EXPECT_EQ(window->CanPlaceItem(CRapisian::kLapisianKind, 2, 0, true, 1, 0), accepted)
            << level;
    }
    // This lapisian has no range of its own, so the refusal at level 20 comes from the top level
    // alone.
    Put(2, 0, kLapisian, kForWeapons);
    Put(1, 0, kWeapon, 1, 20);
    EXPECT_FALSE(window->CanPlaceItem(CRapisian::kLapisianKind, 2, 0, true, 1, 0));
}

TEST_F(RapisianTest, AnExplicitTargetMustLieInsideTheBags) {
    Put(2, 0, kLapisian, kForWeapons);
    Put(5, 23, kWeapon, 1);
    // 5/23 is the last valid position. One bag further or one slot further is refused before any
    // item is looked at as a target.
    EXPECT_TRUE(window->CanPlaceItem(CRapisian::kLapisianKind, 2, 0, true, 5, 23));
    EXPECT_FALSE(window->CanPlaceItem(CRapisian::kLapisianKind, 2, 0, true, 6, 0));
    EXPECT_FALSE(window->CanPlaceItem(CRapisian::kLapisianKind, 2, 0, true, 5, 24));
    // Without the flag the target slot decides, and an empty one takes nothing.
    EXPECT_FALSE(window->CanPlaceItem(CRapisian::kLapisianKind, 2, 0));
}

TEST_F(RapisianTest, BuildGivesTheNpcItsSpeechWithTheAmounts) {
    // SetUp has already built the window and dropped its notice; building again brings the speech
    // back for the check.
    window->Build(kX, kY);
    EXPECT_EQ(Notices(), std::vector<std::string>{"62 22 -1 0 0 0"});
    EXPECT_STREQ(g_MsgParams.ParamS, "5,500,000");
    EXPECT_EQ(window->Panel()->m_nMode, CItemContainerUI::kModeLapisian);
    EXPECT_EQ(window->Panel()->m_nRows, 2);
    EXPECT_EQ(window->m_Upgrade.m_bEnabled, 0);
    EXPECT_EQ(window->m_Auto.m_bEnabled, 0);
}

// ---- Requests ----

TEST_F(RapisianTest, AnUpgradeSendsTheRequestAndTakesTheLapisianOut) {
    Ready(kForWeapons, 3, 1000, 1000000);
    window->m_bShown = 1;
    EXPECT_EQ(window->m_Upgrade.m_bEnabled, 1);
    ClickUpgrade();
    const std::vector<Request> sent = UpgradeRequests();
    ASSERT_EQ(sent.size(), 1u);
    // Opcode, lapisian 2/3, target 1/0, the rate flag, the object id and the type id, both low
    // byte first. The last byte tells a manual request (0) from an automatic one (1).
    const Request expected = {0x05, 0x08, 2, 3, 1, 0, 0, 0x44, 0x33, 0x22, 0x11,
                              0x06, 0x05, 0,    0, 0};
    EXPECT_EQ(sent[0], expected);
    // A manual request empties the lapisian slot and unlocks the item, while the target stays for
    // the next attempt. That's why only 2/3 shows up in the notices.
    EXPECT_EQ(window->m_Lapisian.filled, 0);
    EXPECT_TRUE(window->m_Target.Holds(1, 0));
    EXPECT_EQ(Notices(), std::vector<std::string>{"1 1 2 3 0 0"});
}

TEST_F(RapisianTest, TheFlagMarksARateBelowAHundredPercent) {
    // 990000 is 99 percent, just below the full rate, so the flag at byte 6 becomes 1.
    Ready(kForWeapons, 3, 1000, 990000);
    window->RequestUpgrade(true);
    const std::vector<Request> sent = UpgradeRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][6], 1);
    EXPECT_EQ(sent[0][15], 1);  // automatic
    // An automatic request keeps the lapisian in its slot, since the repetition goes on with the
    // same stack.
    EXPECT_TRUE(window->m_Lapisian.Holds(2, 3));
}

TEST_F(RapisianTest, ChecksBeforeTheRequestOpenTheirBoxesAndSendNothing) {
    struct Case {
        const char* what;
        uint8_t targetType, lapisianId;
        int level, newLevel;
        int32_t fee;
        int32_t box;
        const char* feeText;
    };
    // The first case places its lapisian at level 5, inside its range, and then raises the target
    // to 10, so only the check before the request can catch it. A fee of -1 means that none is
    // known; it opens the same box as a weapon fee that is too high.
    const Case cases[] = {
        {"out of range", kWeapon, kRanged, 5, 10, 1000, 10117, nullptr},
        {"weapon fee", kWeapon, kForWeapons, 0, 0, 2000000, 10102, "2,000,000"},
        {"armour fee", kHelmet, kForHelmets, 0, 0, 1500000, 10103, "1,500,000"},
        {"no fee", kWeapon, kForWeapons, 0, 0, -1, 10102, nullptr},
    };
    for (const Case& c : cases) {
        // One window serves all the cases, so the slots and the box of the previous case have to
        // go first.
        window->Reset();
        window->m_pMessage.reset();
        Put(1, 0, c.targetType, 1, c.level);
        Put(2, 3, kLapisian, c.lapisianId);
        window->PlaceItem(1, 0);
        window->PlaceItem(2, 3);
        ASSERT_TRUE(window->m_Lapisian.Holds(2, 3)) << c.what;
        window->Panel()->m_nShownFee = c.fee;
        SetLevel(1, 0, c.newLevel);
        H().TakeRequests();
        window->RequestUpgrade(false);
        EXPECT_TRUE(UpgradeRequests().empty()) << c.what;
        ASSERT_TRUE(window->m_pMessage) << c.what;
        EXPECT_EQ(window->m_pMessage->m_nType, 22) << c.what;
        EXPECT_EQ(window->m_MessageId, c.box) << c.what;
        if (c.feeText != nullptr) {
            EXPECT_STREQ(g_MsgParams.ParamS, c.feeText) << c.what;
        }
        // These refusals leave the lapisian in its slot, unlike the level limit tested next, which
        // takes it out.
        EXPECT_TRUE(window->m_Lapisian.Holds(2, 3)) << c.what;
    }
}

TEST_F(RapisianTest, ALimitedLapisianOnLevelTenOrMoreIsTakenOut) {
    Ready(kLimited, 9);
    window->m_bShown = 1;
    EXPECT_TRUE(window->CheckLapisianLimit());
    // Level 9 passed the limit check just above. Raising the placed target to 10 crosses it, and
    // the click then opens box 10115 in place of a request.
    SetLevel(1, 0, 10);
    ClickUpgrade();
    EXPECT_TRUE(UpgradeRequests().empty());
    ASSERT_TRUE(window->m_pMessage);
    EXPECT_EQ(window->m_MessageId, 10115);
    EXPECT_EQ(window->m_Lapisian.filled, 0);
}

TEST_F(RapisianTest, AnUpgradeQuestWantsItsMarkedItems) {
    velmor::test::NpcFileSpec spec;
    // The quest requires exactly the two items that Ready places. Together with the player's quest
    // entry of the same id, this makes the window look for marked items.
    spec.quests = {velmor::test::MakeQuest(1, "Upgrade")
                       .Anyone()
                       .End(7)
                       .Required(0, kLapisian, kForWeapons, 1)
                       .Required(1, kWeapon, 1, 1)};
    ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    auto* quest = new QUEST_DATA;
    quest->questId = 1;
    g_GameData.m_Quests.Add(quest);
    Ready();
    window->RequestUpgrade(false);
    EXPECT_TRUE(UpgradeRequests().empty());
    EXPECT_EQ(H().TakeChatIds(), std::vector<int32_t>{4065});

    // The target marked but not the lapisian: still refused.
    g_GameData.m_Bags[1][0].itemByte = 81;
    window->RequestUpgrade(true);
    EXPECT_TRUE(UpgradeRequests().empty());
    EXPECT_EQ(H().TakeChatIds(), std::vector<int32_t>{4065});
    g_GameData.m_Bags[2][3].itemByte = 81;
    window->RequestUpgrade(true);
    EXPECT_EQ(UpgradeRequests().size(), 1u);
    EXPECT_TRUE(H().TakeChatIds().empty());
}

// ---- Answers, moves and drags ----

TEST_F(RapisianTest, AFailedAnswerSelectsTheSameLapisianAgain) {
    // A stack of four: after the failed attempt the bag slot still holds lapisians, so there is
    // something to select again.
    Ready(kForWeapons, 3, 1000, 1000000, 4);
    window->Panel()->Select(2, 3);
    window->Panel()->m_nShownFee = 1000;
    window->RequestUpgrade(false);
    ASSERT_EQ(window->m_Lapisian.filled, 0);
    H().TakeRequests();
    Notices();
    // Carries the lapisian's position 2/3. The window uses it to fill and lock its slot again,
    // although the manual request had emptied it.
    window->OnNotice({28, 29, 2, 3, 1, 0, 0});
    EXPECT_TRUE(window->m_Lapisian.Holds(2, 3));
    EXPECT_EQ(window->Panel()->m_SelectedSlot, 3);
    EXPECT_EQ(window->Panel()->m_nShownFee, 1000);
    const std::vector<std::string> notices = Notices();
    EXPECT_NE(std::find(notices.begin(), notices.end(), "1 0 2 3 0 0"), notices.end());
    bool asked = false;
    for (const Request& r : H().TakeRequests()) {
        // Selecting again also sends this other request. The record is read directly, since
        // UpgradeRequests would filter it out.
        asked = asked || (r[0] == 0x16 && r[1] == 0x08);
    }
    EXPECT_TRUE(asked);

    // The last one used up: the selection goes.
    window->RequestUpgrade(false);
    // The same answer now points to an empty bag slot, so nothing is placed and the shown fee
    // falls back to -1.
    g_GameData.m_Bags[2][3].Clear();
    window->OnNotice({28, 29, 2, 3, 1, 0, 0});
    EXPECT_EQ(window->m_Lapisian.filled, 0);
    EXPECT_EQ(window->Panel()->m_nShownFee, -1);
}

TEST_F(RapisianTest, AMovedTargetEmptiesBothSlots) {
    Ready();
    window->m_bShown = 1;
    // Set flag, 4/4 and 1/0, where 1/0 is the position of the placed target. The lapisian goes
    // too, because it was accepted for that target only.
    g_GameData.m_LastItemMove = {1, 4, 4, 1, 0};
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(window->m_Target.filled, 0);
    EXPECT_EQ(window->m_Lapisian.filled, 0);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 1 1 0 0 0", "1 1 2 3 0 0"}));
    // Nothing held matches any more: the note is dropped.
    Frame();
    // The first frame leaves the note set while it still matches a slot. Only a frame without a
    // match clears it.
    EXPECT_EQ(g_GameData.m_LastItemMove.set, 0);
}

TEST_F(RapisianTest, DraggingTheTargetOutEmptiesTheSlotsAndInsideKeepsThem) {
    Ready();
    window->m_bShown = 1;
    const auto drag = [&](int32_t toX, int32_t toY) {
        H().Frame(kTargetX + 5, kTargetY + 5, kButtonPressed, kButtonUp);
        window->Update(nullptr);
        H().Frame(toX, toY, kButtonReleased, kButtonPressed);
        window->Update(nullptr);
    };
    // 44 to the right and 8 above the slot's corner still counts as inside, so the target stays.
    // At 46 to the right the release falls outside and both slots empty. The drag state returns to
    // -1 either way.
    drag(kTargetX + 44, kTargetY - 8);
    EXPECT_TRUE(window->m_Target.Holds(1, 0));
    EXPECT_EQ(window->m_DragState, -1);
    drag(kTargetX + 46, kTargetY);
    EXPECT_EQ(window->m_Target.filled, 0);
    EXPECT_EQ(window->m_Lapisian.filled, 0);
    EXPECT_EQ(window->m_DragState, -1);
}

// ---- The repetition ----

TEST_F(RapisianTest, TheRepetitionSendsAtMostTheBoosterCountASecondAfterEachAnswer) {
    // Five boosters allow five requests in all.
    ReadyToRepeat();
    ASSERT_EQ(window->m_Auto.m_bEnabled, 1);
    ClickAuto();
    EXPECT_TRUE(window->IsAutoRunning());
    int sent = static_cast<int>(UpgradeRequests().size());
    EXPECT_EQ(sent, 1);
    for (int answer = 0; answer < 8; ++answer) {
        // Stands for an answer and starts the wait: nothing goes out after 999 milliseconds, the
        // request follows at 1000. Eight answers are given, but one request from the click and
        // four from answers use up the five.
        window->ContinueAuto();
        H().clock.Advance(999);
        Frame();
        EXPECT_TRUE(UpgradeRequests().empty()) << "answer " << answer;
        H().clock.Advance(1);
        Frame();
        sent += static_cast<int>(UpgradeRequests().size());
    }
    EXPECT_EQ(sent, 5);
}

TEST_F(RapisianTest, ASuccessStopsTheRepetition) {
    StartRepetition();
    Notices();
    // Stopping releases and unlocks the lapisian that the repetition had kept in its slot.
    window->StopAuto();
    EXPECT_FALSE(window->IsAutoRunning());
    EXPECT_EQ(window->m_Lapisian.filled, 0);
    EXPECT_EQ(Notices(), std::vector<std::string>{"1 1 2 3 0 0"});
    // A late answer must not start the repetition again, however much time passes.
    window->ContinueAuto();
    H().clock.Advance(5000);
    Frame();
    EXPECT_TRUE(UpgradeRequests().empty());
}

TEST_F(RapisianTest, ClosingWhileRepeatingAsksFirstCancelResumesOkStops) {
    StartRepetition();
    ClickClose();
    ASSERT_TRUE(window->m_pMessage);
    EXPECT_EQ(window->m_pMessage->m_nType, 25);
    EXPECT_EQ(window->m_MessageId, 13011);
    EXPECT_EQ(window->m_bShown, 1);
    // Paused while the question is open.
    window->ContinueAuto();
    H().clock.Advance(2000);
    Frame();
    EXPECT_TRUE(UpgradeRequests().empty());

    AnswerBox(1);
    EXPECT_FALSE(window->m_pMessage);
    EXPECT_TRUE(window->IsAutoRunning());
    // The wait ran out during the pause, so the held request leaves on this frame, with no further
    // time passing.
    Frame();
    EXPECT_EQ(UpgradeRequests().size(), 1u);

    ClickClose();
    AnswerBox(0);
    EXPECT_FALSE(window->IsAutoRunning());
    EXPECT_EQ(window->m_Lapisian.filled, 0);
    // OK only ended the repetition and left the window open. With nothing running any more, this
    // second click closes it without a question.
    ClickClose();
    EXPECT_EQ(window->m_bShown, 0);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

// ---- The result display ----

TEST_F(RapisianTest, ALostLevelsResultDrawsTheFailureImageAndItsDigit) {
    Ready();
    window->m_bShown = 1;
    // State 3, an end time one second ahead, and the digit 4 to draw.
    g_GameData.m_EnchantResult = {3, plat::Milliseconds() + 1000, 4};
    Mark();
    window->Draw();
    const std::vector<RecordedDraw> images = DrawsOf(window->m_FailureImage);
    ASSERT_EQ(images.size(), 1u);
    const auto [ix, iy] = Corner(images[0]);
    EXPECT_EQ(ix, (g_nScreenWidth - 512) / 2);
    // Vertically the picture sits at 70 percent of the centred position. On a screen 768 high that
    // is (768 - 256) / 2 * 0.7 = 179.2, cut to 179.
    EXPECT_EQ(iy, static_cast<int32_t>((g_nScreenHeight - 256) / 2.0f * 0.7f));
    const std::vector<RecordedDraw> digits = DrawsOf(window->m_FailureDigits);
    ASSERT_EQ(digits.size(), 1u);
    EXPECT_EQ(Corner(digits[0]), std::make_pair(ix + 219, iy + 166));
    // Digit 4 starts at 4/16 of the strip, which is pixel 64 of 256.
    EXPECT_FLOAT_EQ(digits[0].TexCoord(0).x, 4.0f / 16.0f);

    // Reaches the end time exactly. Draw itself resets the state then, so without a draw the
    // result would stay set.
    H().clock.Advance(1000);
    window->Draw();
    EXPECT_EQ(g_GameData.m_EnchantResult.state, 0);
}

}  // namespace
}  // namespace ui_test
