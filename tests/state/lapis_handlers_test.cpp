// The answers of the item work windows, applied through the program's decoders: lapis insertion
// and extraction, the lapisian upgrade, remodeling, the mixes and compensation.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/state/misc_fixture.h"

namespace velmor::test {
namespace {

// Inserted and extracted lapises are named on the wire by their type id alone, so this type has to
// be supplied to complete the item key.
constexpr uint8_t kLapisType = 30;
// The tests compare sounds by file name. An insertion or upgrade that succeeds plays the first,
// while a failed insertion and the refused mixes of 0x0807 play the second.
constexpr const char* kSuccess = "ui_rapis001.wav";
constexpr const char* kFailure = "ui_rapis002.wav";
// A 20-character option text with enchant level `level` (field 18).
std::string OptionText(int level) {
    // Eighteen zeros, two digits and the terminator fill the 21 bytes exactly, so level 7 ends in
    // "07". A level of 100 would lose its last digit to the buffer's end and read as 10, so levels
    // must stay below 100.
    char text[21];
    std::snprintf(text, sizeof text, "000000000000000000%02d", level);
    return text;
}

class LapisTest : public MiscHandlersTest {
protected:
    LapisTest() {
        // A fixed clock gives the end times something exact to be compared with. A result shown
        // for 700 ms, for example, ends at 10700.
        m_clock.SetMilliseconds(10000);
        // An armour, two lapises that give HP, a lapisian stone of use kind 76 (step 2) and one
        // of another kind without a step.
        Build().ItemRows({{{"itemtype", 17}, {"itemtypeid", 1}, {"slot", 3}, {"quality", 40}},
                          {{"itemtype", kLapisType}, {"itemtypeid", 5}, {"consthp", 10}},
                          {{"itemtype", kLapisType}, {"itemtypeid", 6}, {"consthp", 7}},
                          {{"itemtype", 95}, {"itemtypeid", 1}, {"special", 76}, {"range", 2}},
                          {{"itemtype", 95}, {"itemtypeid", 2}, {"special", 10}}});
        // The names end up in the message parameters, where the tests read them back to see which
        // item and which lapis a line speaks of.
        NameItem(17, 1, "Mail");
        NameItem(kLapisType, 5, "Ruby");
        NameItem(kLapisType, 6, "Opal");
        NameItem(95, 1, "Stone");
        NameItem(95, 2, "Plain stone");
    }

    // 0x0801: success, lapis (bag, slot, count left), item (bag, slot), socket, code, money and
    // the gem window's two values.
    void Insert(bool success, uint8_t lapisBag, uint8_t lapisSlot, uint8_t countLeft,
                uint8_t itemBag, uint8_t itemSlot, uint8_t socket, uint32_t code) {
        // The code is the type id of the lapis. Money 5000 and the pair 123 and 456 are the same
        // in each call, and the tests look for just these numbers.
        Send(0x0801, PacketWriter()
                         .U8(success ? 1 : 0)
                         .U8(lapisBag)
                         .U8(lapisSlot)
                         .U8(countLeft)
                         .U8(itemBag)
                         .U8(itemSlot)
                         .U8(socket)
                         .U32(code)
                         .U32(5000)
                         .U8(0)
                         .U8(0)
                         .U32(123)
                         .U32(456));
    }
    // 0x0805 with the new item text.
    void Upgrade(bool success, uint8_t stoneSlot, uint8_t countLeft, const std::string& text,
                 uint8_t show = 0, uint8_t kind = 0) {
        // The stone is taken from bag 1 and the upgraded item is fixed at bag 1 slot 0, so a test
        // has to put its item there before calling this.
        Send(0x0805, PacketWriter()
                         .U8(success ? 1 : 0)
                         .U8(1)
                         .U8(stoneSlot)
                         .U8(countLeft)
                         .U8(1)
                         .U8(0)
                         .U32(900)
                         .U8(show)
                         .U8(kind)
                         .Text(text, 21));
    }
};

TEST_F(LapisTest, InsertionWritesTheCodeBetweenTheBonusRemovalAndItsReturn) {
    Build().Equip(3, 17, 1, 40).Lapis(0, 3, {5}).Item(1, 2, kLapisType, 6, 4);
    // The order of steps decides this sum. Taking off the old bonus gives 10 - 10 = 0, then the
    // code is written, then ruby and opal give 10 + 7 = 17. Without the removal the ruby would
    // count twice and make 27; with the code written before the removal the opal would be taken
    // off unearned and the sum would end at 10.
    g_GameData.m_LapisBonus[0] = 10;  // the ruby's bonus, applied when it was set
    g_GameData.m_UIMode = 12;         // the gem window: notice kind 40

    Insert(true, 1, 2, 3, 0, 3, 1, 6);

    EXPECT_EQ(g_GameData.m_Bags[0][3].lapis[1], 6);
    EXPECT_EQ(g_GameData.m_LapisBonus[0], 17) << "ruby and opal, each counted once";
    EXPECT_EQ(g_GameData.m_Bags[1][2].count, 3);
    EXPECT_EQ(g_GameData.m_Money, 5000u);
    EXPECT_EQ(m_lines, (std::vector<Line>{{55, 20, 5}}));
    EXPECT_STREQ(g_MsgParams.ParamI, "Mail");
    EXPECT_STREQ(g_MsgParams.ParamR, "Opal");
    EXPECT_EQ(m_sounds, (std::vector<std::string>{kSuccess}));
    // The third and fourth numbers are the bag and slot of the lapis. The fifth is 0 for a success
    // and 1 for a failure, as the next test shows.
    EXPECT_EQ(m_fullNotices, (std::vector<Notice>{{40, 29, 1, 2, 0, 0}}));
}

TEST_F(LapisTest, AFailedInsertionHandsTheValuesToTheGemWindowAndTheLastLapisLeaves) {
    Build().Item(2, 0, 17, 1).Item(1, 2, kLapisType, 6, 1);
    std::vector<std::pair<int32_t, uint32_t>> gem;
    // The hook writes into a local vector by reference, so it may only be called while this test
    // is running.
    GetStateHooks().gemWindowValues = [&gem](int32_t a, uint32_t b) { gem.emplace_back(a, b); };
    g_GameData.m_UIMode = 104;

    // The message still names code 6 and socket 0 although the insertion failed, so the handler
    // must look at the result byte before it writes the socket. The lapis is used up either way.
    Insert(false, 1, 2, 0, 2, 0, 0, 6);

    EXPECT_EQ(g_GameData.m_Bags[2][0].lapis[0], 0) << "a failure sets no lapis";
    EXPECT_EQ(g_GameData.m_Bags[1][2].type, 0) << "count left 0 empties the lapis's slot";
    EXPECT_EQ(gem, (std::vector<std::pair<int32_t, uint32_t>>{{123, 456}}));
    EXPECT_EQ(m_lines, (std::vector<Line>{{56, 20, 5}}));
    EXPECT_EQ(m_sounds, (std::vector<std::string>{kFailure}));
    EXPECT_EQ(m_fullNotices, (std::vector<Notice>{{29, 29, 1, 2, 1, 0}}));
}

TEST_F(LapisTest, TheServiceWindowNoticeNeedsAServiceModeWithANoticeKind) {
    Build().Item(2, 0, 17, 1).Item(1, 2, kLapisType, 6, 2);
    // Modes 11 and 131 lie just outside the service modes, for 12 and 130 do send a notice. Mode
    // 14 lies inside them but has no notice kind, and that alone must be enough to keep it quiet.
    for (int32_t mode : {0, 11, 131, 14 /* no kind: 63 */}) {
        g_GameData.m_UIMode = mode;
        Insert(true, 1, 2, 1, 2, 0, 0, 6);
        EXPECT_TRUE(m_fullNotices.empty()) << "mode " << mode;
    }
    g_GameData.m_UIMode = 130;
    Insert(true, 1, 2, 1, 2, 0, 0, 6);
    EXPECT_EQ(m_fullNotices, (std::vector<Notice>{{52, 29, 1, 2, 0, 0}}));
}

TEST_F(LapisTest, InsertionWithAnIndexOutsideTheBagsOrSocketsChangesNothing) {
    Build().Item(2, 0, 17, 1).Item(1, 2, kLapisType, 6, 2);
    // Each case breaks a single index and leaves the others valid: bags end at 5, slots at 23 and
    // sockets at 5. Socket 255 means every socket in an extraction, but for an insertion it is
    // merely out of range.
    const struct {
        uint8_t lapisBag, lapisSlot, itemBag, itemSlot, socket;
    } cases[] = {{6, 2, 2, 0, 0},  {1, 24, 2, 0, 0}, {1, 2, 6, 0, 0},
                 {1, 2, 2, 24, 0}, {1, 2, 2, 0, 6},  {1, 2, 2, 0, 255}};
    for (const auto& c : cases) {
        // A count left of 0 is sent on purpose. If the lapis were handled before all indexes had
        // been checked, its slot would be emptied and the count of 2 below would fail.
        Insert(true, c.lapisBag, c.lapisSlot, 0, c.itemBag, c.itemSlot, c.socket, 6);
        EXPECT_EQ(g_GameData.m_Bags[1][2].count, 2);
        EXPECT_EQ(std::vector<int32_t>(std::begin(g_GameData.m_Bags[2][0].lapis),
                                       std::end(g_GameData.m_Bags[2][0].lapis)),
                  std::vector<int32_t>(6, 0));
    }
    EXPECT_TRUE(m_lines.empty());
    EXPECT_TRUE(m_sounds.empty());
}

// 0x0802 over every socket: six returns into bag 3, slots 0..5, each a count of 1.
PacketWriter ExtractAll(bool success) {
    PacketWriter w;
    // The item is at bag 2 slot 0, and socket 255 asks for all six. The returns follow by column
    // and not by lapis: six bags, six slots, six codes, six counts, and the money last.
    w.U8(success ? 1 : 0).U8(2).U8(0).U8(255);
    for (int i = 0; i < 6; ++i) {
        w.U8(3);
    }
    for (int i = 0; i < 6; ++i) {
        w.U8(static_cast<uint8_t>(i));
    }
    for (int i = 0; i < 6; ++i) {
        // Only the first two sockets give something back, codes 5 and 6 with a count of 1 each.
        // The other four carry code 0 and count 0 and so stand for sockets that return nothing.
        w.U32(i < 2 ? 5 + i : 0);
    }
    for (int i = 0; i < 6; ++i) {
        w.U8(i < 2 ? 1 : 0);
    }
    return w.U32(700);
}

TEST_F(LapisTest, ExtractingEverySocketClearsAllSixButReturnsLapisesOnlyOnSuccess) {
    // The failure runs first, while bag 3 is still untouched, so its check for an empty slot there
    // means something. The item is built anew in each pass because both results clear its sockets.
    for (bool success : {false, true}) {
        SCOPED_TRACE(success ? "success" : "failure");
        Clear();
        // Durability 90 is above the 40 of the item's row, so the lowering can be seen. All six
        // sockets are filled, which shows that they are cleared even where no lapis comes back.
        Build().Item(2, 0, 17, 1, 1, 90).Lapis(2, 0, {5, 6, 5, 6, 5, 6});
        Send(0x0802, ExtractAll(success));
        const ITEM_DATA& item = g_GameData.m_Bags[2][0];
        EXPECT_EQ(std::vector<int32_t>(std::begin(item.lapis), std::end(item.lapis)),
                  std::vector<int32_t>(6, 0));
        EXPECT_EQ(item.slot, 3) << "the kind's socket count";
        EXPECT_EQ(item.durability, 40) << "lowered to the kind's durability";
        EXPECT_EQ(g_GameData.m_Money, 700u);
        const ITEM_DATA& back = g_GameData.m_Bags[3][1];
        if (success) {
            EXPECT_EQ(back.type, kLapisType);
            EXPECT_EQ(back.typeId, 6);
            EXPECT_EQ(back.count, 1);
            EXPECT_EQ(g_GameData.m_Bags[3][2].type, 0) << "a count of 0 returns nothing";
            EXPECT_EQ(m_lines, (std::vector<Line>{{57, 20, 5}}));
        } else {
            EXPECT_EQ(back.type, 0);
            EXPECT_EQ(m_lines, (std::vector<Line>{{58, 33, 5}}));
        }
    }
}

TEST_F(LapisTest, AFailedUpgradeReportsTheTriedLevelAtMostTwenty) {
    const struct {
        const char* name;
        uint8_t stoneTypeId;
        int present, fresh;
        // The level shown is worked out and does not come from the message: 5 + 2 = 7, then 19 + 2
        // = 21 cut to 20, then 4 + 1 = 5. In the last case the present text says 9, so reading the
        // wrong text would give 10.
        int shown;
    } cases[] = {
        // Use kind 76 tries from the present text, with the stone's step of 2.
        {"present text", 1, 5, 5, 7},
        {"capped", 1, 19, 19, 20},
        // Another kind tries from the new text, a step of 0 counting as 1.
        {"new text", 2, 9, 4, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        Build().Item(1, 0, 17, 1).Item(1, 1, 95, c.stoneTypeId, 3);
        // The 21 bytes are the 20 characters and the terminator. This fits only because OptionText
        // returns exactly 20 characters.
        std::memcpy(g_GameData.m_Bags[1][0].text, OptionText(c.present).c_str(), 21);
        Upgrade(false, 1, 2, OptionText(c.fresh));
        EXPECT_EQ(m_lines.front(), (Line{68, 20, 5}));
        EXPECT_EQ(m_lines.size(), 1u) << "no level was lost";
        EXPECT_EQ(g_MsgParams.ParamV, c.shown);
        EXPECT_EQ(g_GameData.m_EnchantResult.state, 2);
        EXPECT_EQ(g_GameData.m_EnchantResult.until, m_clock.Milliseconds() + 700);
        EXPECT_EQ(std::string(g_GameData.m_Bags[1][0].text), OptionText(c.fresh));
        EXPECT_EQ(g_GameData.m_Bags[1][1].count, 2);
    }
}

TEST_F(LapisTest, AnUpgradeThatLosesLevelsSaysHowManyAndKeepsTheLoss) {
    Build().Item(1, 0, 17, 1).Item(1, 1, 95, 1, 1);
    std::memcpy(g_GameData.m_Bags[1][0].text, OptionText(9).c_str(), 21);
    // The item goes from level 9 to 6, so 9 - 6 = 3 levels are lost. The present text has to be
    // read before the new one replaces it, or there would be nothing to compare. The loss line
    // comes after the failure line, so its 3 is what stays in ParamV.
    Upgrade(false, 1, 0, OptionText(6));
    EXPECT_EQ(MessageIds(), (std::vector<int32_t>{68, 13008}));
    EXPECT_EQ(g_MsgParams.ParamV, 3);
    EXPECT_EQ(g_GameData.m_EnchantResult.state, 3);
    EXPECT_EQ(g_GameData.m_EnchantResult.until, m_clock.Milliseconds() + 2000);
    EXPECT_EQ(g_GameData.m_EnchantResult.value, 3);
    EXPECT_EQ(g_GameData.m_Bags[1][1].type, 0) << "the last stone is used up";
    EXPECT_EQ(g_GameData.m_Money, 900u);
}

TEST_F(LapisTest, TheLapisianWindowAnimatesOrShowsItsResultByTheFailureKind) {
    std::vector<std::string> steps;
    GetMiscHandlerHooks().rapisianFailureAnimation = [&steps] { steps.push_back("animation"); };
    GetMiscHandlerHooks().rapisianResult = [&steps] { steps.push_back("result"); };
    const struct {
        bool success;
        uint8_t show, kind;
        std::vector<std::string> steps;
        int32_t lastMessage;
    } cases[] = {
        {true, 1, 0, {"result"}, 67},
        {false, 1, 0, {"animation"}, 68},
        {false, 1, 1, {"result"}, 13013},
        {false, 1, 2, {"result"}, 13012},
        {false, 1, 3, {}, 68},
        {true, 0, 0, {}, 67},
    };
    for (const auto& c : cases) {
        Clear();
        steps.clear();
        Build().Item(1, 0, 17, 1).Item(1, 1, 95, 1, 5);
        std::memcpy(g_GameData.m_Bags[1][0].text, OptionText(3).c_str(), 21);
        // A failure sends back the present level 3. No level is lost that way, and no loss line
        // can take the place of the last message being checked.
        Upgrade(c.success, 1, 4, OptionText(c.success ? 4 : 3), c.show, c.kind);
        EXPECT_EQ(steps, c.steps) << c.success << " " << int{c.show} << " " << int{c.kind};
        EXPECT_EQ(MessageIds().back(), c.lastMessage);
    }
}

TEST_F(LapisTest, ASuccessfulUpgradeFlashesTheTextAndShowsTheNewLevel) {
    Build().Item(1, 0, 17, 1).Item(1, 1, 95, 1, 5);
    // The two digits read 54, and the level shown is 54 - 50 = 4.
    Upgrade(true, 1, 4, OptionText(54));
    EXPECT_EQ(g_GameData.m_TextFlash.flag, 1);
    EXPECT_EQ(g_GameData.m_TextFlash.until, m_clock.Milliseconds() + 500);
    EXPECT_EQ(g_GameData.m_EnchantResult.state, 1);
    EXPECT_EQ(g_MsgParams.ParamV, 4) << "levels above 50 count from 50";
    EXPECT_EQ(m_lines, (std::vector<Line>{{67, 20, 5}}));
    EXPECT_EQ(m_sounds, (std::vector<std::string>{kSuccess}));
}

TEST_F(LapisTest, TextsOfAnyLengthButTwentyAreStoredEmpty) {
    for (const std::string& text : {std::string(19, '1'), std::string(21, '1')}) {
        for (uint16_t opcode : {0x0806, 0x0835, 0x0808}) {
            Build().Item(1, 4, 17, 1);
            // The old text is there so that an empty result proves a write. If the handler merely
            // skipped a text of the wrong length, "old" would remain.
            std::strcpy(g_GameData.m_Bags[1][4].text, "old");
            Send(opcode, PacketWriter().U8(0).U8(1).U8(4).Text(text, 21));
            EXPECT_STREQ(g_GameData.m_Bags[1][4].text, "") << std::hex << opcode;
        }
    }
    Send(0x0806, PacketWriter().U8(0).U8(1).U8(4).Text(std::string(20, '2'), 21));
    EXPECT_EQ(std::string(g_GameData.m_Bags[1][4].text), std::string(20, '2'));
}

// The item record of the mix answers.
PacketWriter Mixed(uint8_t result, uint8_t bag, uint8_t slot) {
    PacketWriter w;
    w.U8(result);
    // Result 0 is the success here, unlike the leading 1 of 0x0801 and 0x0805. Only then does the
    // record follow; for other results the message is the single byte. The codes 5 and 6 sit in
    // the first and last sockets, so a shift in reading would be noticed.
    if (result == 0) {
        w.U8(bag).U8(slot).U8(17).U8(1).U16(33);
        for (uint32_t code : {5u, 0u, 0u, 0u, 0u, 6u}) {
            w.U32(code);
        }
        w.U8(1).Text("mixed", 21).U8(0);
    }
    return w;
}

TEST_F(LapisTest, MixesWriteTheMixedItemOrReportByResult) {
    const struct {
        uint16_t opcode;
        uint8_t result;
        std::vector<Line> lines;
        std::vector<std::string> sounds;
        std::vector<Notice> notices;
    } cases[] = {
        {0x0807, 2, {{5511, 20, 5}}, {kFailure}, {}},
        {0x0807, 3, {{5513, 20, 5}}, {kFailure}, {}},
        {0x0807, 1, {}, {}, {}},
        {0x080D, 2, {{2030, 33, 13}}, {}, {}},
        {0x080E, 1, {}, {}, {{47, 12, 0, 0, 0, 0}}},
        {0x080E, 3, {}, {}, {{47, 12, 0, 0, 0, 0}}},
        {0x080E, 4, {}, {}, {}},
    };
    for (const auto& c : cases) {
        Clear();
        m_fullNotices.clear();
        Send(c.opcode, Mixed(c.result, 1, 5));
        EXPECT_EQ(m_lines, c.lines) << std::hex << c.opcode << " " << int{c.result};
        EXPECT_EQ(m_sounds, c.sounds) << std::hex << c.opcode << " " << int{c.result};
        EXPECT_EQ(m_fullNotices, c.notices) << std::hex << c.opcode << " " << int{c.result};
        // The refusals have to run before the successful mix below, which sets this flag to 1 and
        // fills the slot.
        EXPECT_EQ(g_GameData.m_MixedSlot.flag, 0);
        EXPECT_EQ(g_GameData.m_Bags[1][5].type, 0);
    }

    // The mix must write its fields into the record one by one. Clearing the whole record first
    // would lose this 77.
    g_GameData.m_Bags[1][5].values[0] = 77;  // a field the mix does not carry
    Send(0x080E, Mixed(0, 1, 5));
    const ITEM_DATA& item = g_GameData.m_Bags[1][5];
    EXPECT_EQ(item.type, 17);
    EXPECT_EQ(item.durability, 33);
    EXPECT_EQ(item.lapis[5], 6);
    EXPECT_STREQ(item.text, "mixed");
    EXPECT_EQ(item.values[0], 77u);
    EXPECT_EQ(g_GameData.m_MixedSlot.flag, 1);
    EXPECT_EQ(g_GameData.m_MixedSlot.bag, 1);
    EXPECT_EQ(g_GameData.m_MixedSlot.slot, 5);
    EXPECT_EQ(m_lines.back(), (Line{52, 5, 54}));
    EXPECT_STREQ(g_MsgParams.ParamI, "Mail");

    Clear();
    // Bag 6 does not exist. Had the message been taken, the remembered slot would now be 0, so the
    // 5 of the earlier mix shows that the bag is checked before m_MixedSlot is written.
    Send(0x0807, Mixed(0, 6, 0));
    EXPECT_EQ(g_GameData.m_MixedSlot.slot, 5) << "a mixed item outside the bags is not written";
}

}  // namespace
}  // namespace velmor::test
