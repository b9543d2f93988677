// The NPC dialogue's menu: the entries by the NPC's kind, what a click on each does, and the
// notices the dialogue takes.

#include <cstring>

#include "tests/ui/quest/npc_dialogue_fixture.h"

namespace ui_test {
namespace {

using velmor::test::MakeNpc;
using velmor::test::MakeQuest;
using velmor::test::NpcFileSpec;
using velmor::test::NpcSpec;

// All of these merchants share one name, so a test tells them apart by id and function type alone.
NpcSpec Merchant(uint16_t id, uint8_t functionType) {
    NpcSpec npc = MakeNpc(1, id, "Merchant");
    npc.functionType = functionType;
    return npc;
}

// Type-1 NPCs 1.. with these function types, gate keepers of factions 1 and 2, and one NPC of
// each kind 3 to 13 with type ids 1 to 28.
NpcFileSpec EveryKind() {
    NpcFileSpec spec;
    uint16_t id = 1;
    // The ids follow the order of this list: function type 8 gets id 1, 9 gets id 2, and so on up
    // to 1, which gets id 8. MerchantId repeats that order by hand, so a change here has to be
    // made there too.
    for (const uint8_t function : {8, 9, 15, 16, 20, 100, 117, 1}) {
        spec.type1.push_back(Merchant(id++, function));
    }
    NpcSpec north = MakeNpc(2, 1, "North");
    // This value holds the faction, counted from 1, while the player's country counts from 0.
    north.moreValues[2] = 1;
    NpcSpec south = MakeNpc(2, 2, "South");
    south.moreValues[2] = 2;
    spec.type2 = {north, south};
    for (uint8_t kind = 3; kind <= 13; ++kind) {
        // The lists begin with kind 3, so kind 5 is typed[2] and its type id 1 is element 0. The
        // ids have to reach 28 because the kind 6 rows further down use 26, 27 and 28.
        for (uint16_t typeId = 1; typeId <= 28; ++typeId) {
            spec.typed[kind - 3].push_back(MakeNpc(kind, typeId, "Npc"));
        }
    }
    return spec;
}

// Type-1 ids of EveryKind by function type.
uint16_t MerchantId(uint8_t function) {
    switch (function) {
        case 8:
            return 1;
        case 9:
            return 2;
        case 15:
            return 3;
        case 16:
            return 4;
        case 20:
            return 5;
        case 100:
            return 6;
        case 117:
            return 7;
        // Function type 1 has no case of its own and ends up here, as would a type that EveryKind
        // does not create.
        default:
            return 8;
    }
}

// The menu tests start with the full NPC set and its message texts loaded. The set holds no
// quests, so a test that wants the quest entry enabled has to load a set of its own.
class NpcMenuTest : public NpcDialogueTest {
protected:
    void SetUp() override {
        NpcDialogueTest::SetUp();
        // These are message ids. The captions expected below are M and the id, such as M12084 for
        // 12084; called without a list, Captions gives back what the menu shows.
        Captions({12084, 12080, 12070, 12072, 12073, 12074, 12085, 12063, 12062, 12059,
                  12064, 12079, 12082, 12077, 12033, 12078, 12081, 12089, 12065, 12066,
                  12068, 12067, 12060, 12087, 12088, 12083, 12036, 5246});
        LoadNpcs(EveryKind());
    }
};

TEST_F(NpcMenuTest, EachKindShowsItsEntriesAndOpensItsServiceAtOnce) {
    struct Case {
        uint32_t kind;
        uint16_t typeId;
        uint16_t map;
        std::vector<std::string> captions;
        int32_t height;
        uint8_t tall;
        int32_t service;
    };
    // In these rows two captions go with the plain frame and three or more with the tall one,
    // while the height stays 294. A service other than 0 is open as soon as the talk begins,
    // without a click: function type 100 opens service 4, and kind 11 opens 21 on map 51 but 22 on
    // map 1.
    const std::vector<Case> cases = {
        {1, MerchantId(8), 1, {"M12084", "M12080"}, 294, 0, 0},
        {1, MerchantId(9), 1, {"M12084", "M12070"}, 294, 0, 0},
        {1, MerchantId(16), 1, {"M12084", "M12074", "M12072", "M12073"}, 294, 1, 0},
        {1, MerchantId(100), 1, {"M12084", "M12063", "M12062", "M12059", "M12064"}, 294, 1, 4},
        {1, MerchantId(1), 1, {"M12084", "M12079"}, 294, 0, 0},
        {11, 1, 51, {"M12084", "M12062", "M12060"}, 294, 1, 21},
        {11, 1, 1, {"M12084", "M12065", "M12066", "M12068", "M12067"}, 294, 1, 22},
        {13, 2, 1, {"M12084", "M12087"}, 294, 0, 0},
        {13, 3, 1, {"M12084", "M12088"}, 294, 0, 0},
        {9, 1, 1, {"M12084", "M12036"}, 294, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " type id " << c.typeId);
        // The map has to be set before Talk, because kind 11 picks its entries and its service by
        // it.
        g_GameData.m_MapId = c.map;
        // Clearing the flags removes the built bit, so that Talk builds the new NPC's menu and
        // does not keep the one from the row before.
        dialogue->m_nFlags = 0;
        Talk(c.kind, c.typeId);
        EXPECT_EQ(Captions(), c.captions);
        EXPECT_EQ(dialogue->m_nHeight, c.height);
        EXPECT_EQ(dialogue->m_nWidth, 340);
        EXPECT_EQ(dialogue->m_bTallFrame, c.tall);
        EXPECT_EQ(dialogue->m_nServiceType, c.service);
        EXPECT_EQ(dialogue->ServiceWindow() != nullptr, c.service != 0);
    }
}

TEST_F(NpcMenuTest, TheQuestEntryTakesSlotOneAndTheFirstServiceSlotZero) {
    Talk(1, MerchantId(8));
    // Buttons are numbered in the order the entries are added, after the close button at 0, while
    // the slot only decides the position. So the quest entry is button 1 at x 242, and the first
    // service is button 2 to its left at x 141.
    EXPECT_EQ(dialogue->m_Buttons[1].m_nXOffset, 242);
    EXPECT_EQ(dialogue->m_Buttons[1].m_nYOffset, 181);
    EXPECT_EQ(dialogue->m_Buttons[2].m_nXOffset, 141);
    EXPECT_EQ(dialogue->m_Buttons[2].m_nYOffset, 181);
    EXPECT_EQ(dialogue->m_Buttons[0].m_nXOffset, 314) << "the close button";
}

TEST_F(NpcMenuTest, ANewTalkCentresTheWindowAndShowsNameTitleAndText) {
    // 170 is half the width of 340 and 114 half of 228, the height without entries, which puts the
    // corner at 342, 270.
    EXPECT_EQ(dialogue->m_nX, 1024 / 2 - 170);
    EXPECT_EQ(dialogue->m_nY, 768 / 2 - 114);
    Talk(5, 1);
    // The stored record of this NPC is called Npc, so the name shown does not come from the
    // record.
    EXPECT_STREQ(dialogue->m_Name, "Elder");
    EXPECT_EQ(dialogue->m_nFlags & 3u, 3u) << "built, frame shown";
    EXPECT_GT(dialogue->m_TalkText.m_nLineCount, 0);
}

TEST_F(NpcMenuTest, ABlacksmithAsksForPricesAndGetsTheRepairAllTip) {
    Talk(3, 1);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"M12084", "M12077", "M12033"}));
    // The request goes out when the talk begins, since no button has been clicked yet.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"5505"}));
    EXPECT_NE(dialogue->RepairTip(), nullptr);
    // Another kind's menu takes the tip away.
    dialogue->m_nFlags = 0;
    Talk(4, 1);
    EXPECT_EQ(dialogue->RepairTip(), nullptr);
}

TEST_F(NpcMenuTest, AGateKeeperOfTheOtherFactionHasItsDestinationEntryDisabled) {
    struct Case {
        uint16_t typeId;  // 1: faction 1, 2: faction 2
        uint8_t country;
        uint8_t enabled;
    };
    for (const Case c : {Case{2, 0, 0}, Case{2, 1, 1}, Case{1, 0, 1}, Case{1, 1, 0}}) {
        g_GameData.m_CharCountry = c.country;
        dialogue->m_nFlags = 0;
        Talk(2, c.typeId);
        // Button 2 is the entry after the quest entry. It is enabled when the faction equals the
        // country plus 1: faction 2 is open to country 1 and closed to country 0.
        EXPECT_EQ(dialogue->m_Buttons[2].m_bEnabled, c.enabled)
            << "type id " << c.typeId << " country " << int{c.country};
    }
}

TEST_F(NpcMenuTest, WithoutAQuestForThePlayerTheQuestEntryIsDisabledAndDoesNothing) {
    Talk(5, 1);
    EXPECT_EQ(dialogue->m_Buttons[1].m_bEnabled, 0);
    // The click on the disabled button leaves the service at 0 and the mode at 100, the state of a
    // running talk.
    ClickButton(1);
    EXPECT_EQ(dialogue->m_nServiceType, 0);
    EXPECT_EQ(g_GameData.m_UIMode, 100);
}

TEST_F(NpcMenuTest, AnNpcWithoutARecordGetsOnlyTheCloseButton) {
    // The text is set before the talk, so the one line counted below shows that a missing record
    // does not replace it.
    dialogue->SetTalkText("kept");
    // The type-1 ids end at 8, so 99 finds no record.
    Talk(1, 99);
    EXPECT_EQ(dialogue->m_nEntryCount, 0);
    EXPECT_EQ(dialogue->m_nHeight, 228);
    EXPECT_EQ(dialogue->m_TalkText.m_nLineCount, 1) << "the talk text stays";
    EXPECT_EQ(ClickButton(0), 1);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(NpcMenuTest, EntriesOnlyGoIntoTheSixSlots) {
    // An NPC without a record leaves all six slots free, so the counts below come from these calls
    // alone.
    Talk(1, 99);
    dialogue->AddMenuEntry(6, "seventh slot");
    dialogue->AddMenuEntry(-1, "no slot");
    EXPECT_EQ(dialogue->m_nEntryCount, 0);
    for (int32_t slot = 0; slot < 6; ++slot) {
        dialogue->AddMenuEntry(slot, "x");
    }
    // Slot 0 is a valid number, so it is the full menu that turns this call down.
    dialogue->AddMenuEntry(0, "one too many");
    EXPECT_EQ(dialogue->m_nEntryCount, 6);
    // A caption keeps its first 127 characters.
    Talk(1, 99);
    // The count goes back to 0 so that the long caption lands in button 1. A menu still holding
    // six entries would refuse it, and the button would keep its x.
    dialogue->m_nEntryCount = 0;
    const std::string longCaption(300, 'a');
    dialogue->AddMenuEntry(0, longCaption.c_str());
    EXPECT_EQ(dialogue->m_Buttons[1].m_Caption.size(), 127u);
}

TEST_F(NpcMenuTest, AnEntryOpensItsServiceOrActsByKind) {
    struct Case {
        uint32_t kind;
        uint16_t typeId;
        uint16_t map;
        int32_t button;
        int32_t service;
        int32_t mode;  // the interaction state after the click
        std::vector<std::string> sent;
    };
    // Function type 16 shows how buttons map to services: button 2 opens 7 and button 3 opens 8.
    // Kind 6 opens 15 only for a matching pair in these rows, type id 27 on map 51 or 28 on map
    // 52, and otherwise 16. Kind 4 sends a request and opens nothing, and kinds 7, 8, 10 and 12
    // end the talk, which is mode 0.
    const std::vector<Case> cases = {
        {1, MerchantId(16), 1, 3, 8, 100, {}},
        {1, MerchantId(16), 1, 2, 7, 100, {}},
        {1, MerchantId(15), 1, 3, 9, 100, {}},
        {1, MerchantId(20), 1, 2, 13, 100, {}},
        {1, MerchantId(117), 1, 2, 5, 100, {}},
        {1, MerchantId(1), 1, 2, 1, 100, {}},
        {1, MerchantId(8), 1, 2, 3, 100, {}},
        {2, 1, 1, 2, 17, 100, {}},
        {3, 1, 1, 2, 10, 100, {}},
        {4, 1, 1, 2, 0, 100, {"1802"}},
        {5, 1, 1, 2, 19, 100, {}},
        {6, 27, 51, 2, 15, 100, {}},
        {6, 28, 52, 2, 15, 100, {}},
        {6, 27, 1, 2, 16, 100, {}},
        {6, 26, 51, 2, 16, 100, {}},
        {13, 1, 1, 2, 23, 100, {}},
        {14, 1, 1, 2, 0, 100, {}},  // no record of kind 14 is stored: close button only
        {7, 1, 1, 2, 0, 0, {}},
        {8, 1, 1, 2, 0, 0, {}},
        {10, 1, 1, 2, 0, 0, {}},
        {12, 1, 1, 2, 0, 0, {}},
    };
    // Country 0 matches the gate keeper with type id 1. With country 1 its entry would be disabled
    // and the click could not open service 17.
    g_GameData.m_CharCountry = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " type id " << c.typeId << " map " << c.map);
        g_GameData.m_MapId = c.map;
        dialogue->m_nFlags = 0;
        Talk(c.kind, c.typeId);
        // This drops what the talk itself sent, such as the blacksmith's 5505, so that the later
        // check sees only the click's requests.
        Sent();
        ASSERT_GE(dialogue->m_nEntryCount, c.button == 2 && c.kind != 14 ? 2 : 0);
        ClickButton(c.button);
        EXPECT_EQ(dialogue->m_nServiceType, c.service);
        EXPECT_EQ(g_GameData.m_UIMode, c.mode);
        EXPECT_EQ(Sent(), c.sent);
    }
}

TEST_F(NpcMenuTest, TheCloseButtonEndsTheTalk) {
    Talk(1, MerchantId(1));
    EXPECT_EQ(ClickButton(0), 1);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(NpcMenuTest, TheServiceWindowLearnsTheChosenEntryInTheNextFrame) {
    Talk(1, MerchantId(100));
    ASSERT_NE(dialogue->ServiceWindow(), nullptr);
    log.Take();
    ClickButton(3);
    EXPECT_EQ(dialogue->m_nServiceType, 4) << "the pages of the open window, no new one";
    // Button 3 is entry 2, because entries count from 0 and the close button comes before them.
    EXPECT_EQ(dialogue->m_nLastEntry, 2);
    EXPECT_EQ(log.Take(), std::vector<std::string>{});
    // An idle frame follows, so the notice below comes from the remembered entry and not from a
    // second click.
    H().Idle();
    dialogue->Update();
    EXPECT_EQ(log.Take(), std::vector<std::string>{"Notice 24 2"});
    EXPECT_EQ(dialogue->m_nLastEntry, 0);
}

TEST_F(NpcMenuTest, TheQuestEntryAsksTheQuestRulesWithoutOpeningAWindow) {
    NpcFileSpec spec = EveryKind();
    spec.typed[2][0].given = {1};  // kind 5, type id 1 gives quest 1
    spec.quests = {MakeQuest(1, "Rats").Anyone().Levels(1, 50).Start(1, 5, 1).End(0, 5, 1)};
    spec.quests[0].texts[0] = "Will you help?";
    LoadNpcs(spec);
    // The level is set before Talk because the quest entry is enabled or disabled when the menu is
    // built; 10 lies within the quest's 1 to 50.
    g_GameData.m_Level = 10;
    Talk(5, 1);
    ASSERT_EQ(dialogue->m_Buttons[1].m_bEnabled, 1);
    log.Take();
    EXPECT_EQ(ClickButton(1), 1);
    // The service type is already 24 although no window exists yet; RunMode112 creates it.
    EXPECT_EQ(dialogue->m_nServiceType, 24);
    EXPECT_EQ(dialogue->ServiceWindow(), nullptr);
    EXPECT_EQ(g_GameData.m_UIMode, 112) << "the offer waits for the window manager";
    EXPECT_EQ(g_GameData.m_QuestTalkQuest, 1);
    // The window manager's state 112: the quest page alone, with the offer text.
    dialogue->RunMode112();
    EXPECT_EQ(g_GameData.m_UIMode, 100);
    ASSERT_NE(dialogue->ServiceWindow(), nullptr);
    EXPECT_EQ(dialogue->m_nFlags & 3u, 1u) << "built, frame hidden";
    EXPECT_EQ(log.body, "Will you help?");
}

// The notices here start with 62, then a code and its values: code 22 sets the talk text, 23
// switches an entry on or off, and 2 is passed on to the service.
class NpcNoticeTest : public NpcMenuTest {};

TEST_F(NpcNoticeTest, TalkTextComesFromAMessageOrOnceFromTheSharedBuffer) {
    SystemMessages().Set(900, u"one\ntwo\nthree\nfour\nfive\nsix\nseven\neight");
    Talk(5, 1);
    dialogue->OnNotice({62, 22, 900, 0, 0, 0, 0});
    const int32_t lines = dialogue->m_TalkText.m_nLineCount;
    EXPECT_GT(lines, 1);
    // The range is the number of lines beyond five: eight lines give 3, and five or fewer give 0.
    EXPECT_EQ(dialogue->m_TalkScroll.m_fRange, static_cast<float>(std::max(lines - 5, 0)));

    std::strcpy(g_GameData.m_NpcTextBuffer, "from a window");
    // A message number of -1 selects the shared buffer, which is emptied once its text has been
    // taken.
    dialogue->OnNotice({62, 22, -1, 0, 0, 0, 0});
    EXPECT_EQ(dialogue->m_TalkText.m_nLineCount, 1);
    EXPECT_EQ(g_GameData.m_NpcTextBuffer[0], '\0');
    // The whole buffer has to be zero, not just its first character. Clearing only that one would
    // leave 12 of the 13 characters behind and the count at 1012.
    EXPECT_EQ(std::count(std::begin(g_GameData.m_NpcTextBuffer),
                         std::end(g_GameData.m_NpcTextBuffer), '\0'),
              1024);
}

TEST_F(NpcNoticeTest, EntryNoticesEnableAndDisableTheirButton) {
    Talk(1, MerchantId(100));
    for (int32_t e = 0; e <= 5; ++e) {
        dialogue->OnNotice({62, 23, e, 0, 0, 0, 0});
        EXPECT_EQ(dialogue->m_Buttons[e + 1].m_bEnabled, 0) << e;
        // The loop leaves each entry enabled, so the check after it would notice a button that a
        // number out of range had switched off.
        dialogue->OnNotice({62, 23, e, 1, 0, 0, 0});
        EXPECT_EQ(dialogue->m_Buttons[e + 1].m_bEnabled, 1) << e;
    }
    // Numbers outside 0..5 change nothing (the close button is not entry -1).
    dialogue->OnNotice({62, 23, 6, 0, 0, 0, 0});
    dialogue->OnNotice({62, 23, -1, 0, 0, 0, 0});
    for (const CButton& button : dialogue->m_Buttons) {
        EXPECT_EQ(button.m_bEnabled, 1);
    }
}

TEST_F(NpcNoticeTest, CodeTwoGoesToTheServiceWindow) {
    Talk(1, MerchantId(1));
    dialogue->OnNotice({62, 2, 7, 0, 0, 0, 0});  // no service window: nothing happens
    // The click opens service 1, which gives the same notice a receiver the second time.
    ClickButton(2);
    log.Take();
    dialogue->OnNotice({62, 2, 7, 0, 0, 0, 0});
    EXPECT_EQ(log.Take(), std::vector<std::string>{"Notice 2 7"});
}

}  // namespace
}  // namespace ui_test
