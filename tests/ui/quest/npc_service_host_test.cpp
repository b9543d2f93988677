// The service window beside the NPC dialogue: where it and the inventory go, what its results
// do, and the requests the quest page's answers make.

#include "app/program/program_state.h"
#include "tests/ui/quest/npc_dialogue_fixture.h"

namespace ui_test {
namespace {

using velmor::test::MakeNpc;
using velmor::test::MakeQuest;
using velmor::test::NpcFileSpec;

// These tests skip the menu: a talk with the kind 5 NPC builds the dialogue, and Open then sets a
// service type directly, even one this NPC would not offer. The set is kept to one NPC of each of
// three kinds, so that a missing record is easy to ask for.
class NpcServiceTest : public NpcDialogueTest {
protected:
    void SetUp() override {
        NpcDialogueTest::SetUp();
        NpcFileSpec spec;
        spec.type1 = {MakeNpc(1, 1, "Merchant")};
        spec.type2 = {MakeNpc(2, 1, "Keeper")};
        spec.typed[2] = {MakeNpc(5, 1, "Gambler")};
        LoadNpcs(spec);
        Talk(5, 1);
        // The log is emptied here so that each test sees only the lines its own steps cause.
        log.Take();
    }
    // The service of that type opened from the built dialogue.
    void Open(int32_t type) {
        dialogue->m_nServiceType = type;
        dialogue->OpenServiceWindow();
    }
    // One frame of the dialogue with the service's result r; whether it took the input.
    int32_t Frame(int32_t r) {
        // The scripted result stands for what the service reports in this frame. The mouse is
        // idle, so the dialogue's own buttons have no part in the answer.
        log.results = {r};
        H().Idle();
        // The mode is put back to 100 before the update, so a 0 found afterwards was set by this
        // frame and not by an earlier one.
        g_GameData.m_UIMode = 100;
        return dialogue->Update();
    }
};

TEST_F(NpcServiceTest, TheServiceStandsRightOfTheDialogueAndTheInventoryRightOfIt) {
    struct Case {
        int32_t type;
        bool inventory;
    };
    for (const Case c : {Case{1, true}, Case{10, true}, Case{16, true}, Case{18, false},
                         Case{20, false}, Case{19, false}}) {
        SCOPED_TRACE(c.type);
        // The inventory is hidden again for each row, so that one shown by the row before cannot
        // pass for the result of this one.
        inventory.m_bShown = 0;
        Open(c.type);
        const CWindow* service = dialogue->ServiceWindow();
        ASSERT_NE(service, nullptr);
        // Centred with the service (200 x 300) and the inventory (260 x 500) beside it.
        const int32_t extraWidth = c.inventory ? 200 + 260 : 200;
        const int32_t extraHeight = c.inventory ? 500 : 300;
        EXPECT_EQ(dialogue->m_nX, 512 - (340 + extraWidth) / 2);
        // The tallest window decides the top edge: the inventory's 500 gives 384 - 250 = 134, and
        // a service of 300 gives 234.
        EXPECT_EQ(dialogue->m_nY, 384 - std::max(dialogue->m_nHeight, extraHeight) / 2);
        EXPECT_EQ(service->m_nX, dialogue->m_nX + 340);
        EXPECT_EQ(service->m_nY, dialogue->m_nY);
        EXPECT_EQ(inventory.m_bShown, c.inventory ? 1 : 0);
        if (c.inventory) {
            EXPECT_EQ(inventory.m_nX, service->m_nX + 200);
            EXPECT_EQ(inventory.m_nY, dialogue->m_nY);
        }
    }
}

TEST_F(NpcServiceTest, AShopChosenWhileTheBankIsOpenReplacesItAndMovesTheInventory) {
    Open(2);
    // Centred with 200 + 260 more width and the inventory's 500 height.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"Inventory Build", "Place 2 452 134"}));
    // Moving the inventory away first proves that the second Open places it again, although it is
    // already shown.
    inventory.m_nX = 0;
    Open(1);
    // The old service is deleted before the new one is placed, so there are never two at once
    // here.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"Delete 2", "Place 1 452 134"}))
        << "the inventory shown already is not built again";
    EXPECT_EQ(inventory.m_nX, 452 + 200);
    EXPECT_EQ(inventory.m_bShown, 1);
}

TEST_F(NpcServiceTest, TheAuctionHidesTheInventoryAndItsCloseEndsTheTalk) {
    // The inventory starts out shown, so the test can see the auction hide it.
    inventory.m_bShown = 1;
    Open(5);
    EXPECT_EQ(inventory.m_bShown, 0);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"Place 5 582 234", "Inventory Release"}));
    EXPECT_EQ(H().SoundPlays(), 1) << "the window sound";
    // Even result 0 counts as taken here, unlike the shops, where it leaves the input to the
    // dialogue. Result 1 is the one that ends the talk.
    EXPECT_EQ(Frame(0), 1) << "the auction takes every frame";
    EXPECT_EQ(g_GameData.m_UIMode, 100);
    EXPECT_EQ(Frame(1), 1);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(NpcServiceTest, TypesWithoutAWindowOrRecordOpenNothing) {
    for (const int32_t type : {6, 11, 12, 25, 99, -1}) {
        Open(type);
        EXPECT_EQ(dialogue->ServiceWindow(), nullptr) << type;
    }
    // A gate keeper needs its record.
    g_GameData.m_DialogueNpcTypeId = 2;
    Open(17);
    EXPECT_EQ(dialogue->ServiceWindow(), nullptr);
    g_GameData.m_DialogueNpcTypeId = 1;
    Open(17);
    EXPECT_NE(dialogue->ServiceWindow(), nullptr);
    // A type without a creator opens nothing either, and the dialogue goes on.
    RegisterServices(10);
    Open(10);
    EXPECT_EQ(dialogue->ServiceWindow(), nullptr);
    // The service type is still 10 while the window is null, so the update has to cope with a type
    // that has no window.
    EXPECT_EQ(Frame(0), 0);
}

TEST_F(NpcServiceTest, TheSkillResetIsNeitherCentredNorPlaced) {
    const int32_t x = dialogue->m_nX;
    Open(23);
    ASSERT_NE(dialogue->ServiceWindow(), nullptr);
    EXPECT_EQ(dialogue->m_nX, x);
    // The empty log shows that the new window was not given a position at all, rather than being
    // given its old one.
    EXPECT_EQ(log.Take(), std::vector<std::string>{});
}

TEST_F(NpcServiceTest, EachTypeTurnsItsResultIntoTakenOrTheEndOfTheTalk) {
    struct Case {
        int32_t type;
        int32_t result;
        int32_t taken;
        bool ends;
    };
    // The same number means different things by type. Result 2 ends the talk for type 7 but is
    // merely taken by type 8, where 4 ends it. Result 0 usually leaves the input alone, but type 9
    // ends the talk on it without taking the input, and type 13 ends the talk and takes it.
    const std::vector<Case> cases = {
        {1, 0, 0, false},  {1, 3, 1, false},   {2, 0, 0, false},  {2, 2, 1, true},
        {2, 5, 1, false},  {4, 2, 1, true},    {4, 1, 1, false},  {7, 4, 1, true},
        {7, 2, 1, true},   {7, 0, 0, false},   {8, 4, 1, true},   {8, 2, 1, false},
        {9, 0, 0, true},   {9, 1, 1, false},   {9, 2, 0, false},  {10, 1, 1, false},
        {13, 0, 1, true},  {14, 120, 1, true}, {13, 1, 1, false}, {13, 5, 0, false},
        {15, 2, 1, true},  {16, 2, 1, true},   {16, 0, 0, false}, {18, 0, 0, false},
        {18, 1, 1, true},  {19, 2, 1, true},   {19, 3, 1, true},  {19, 1, 1, false},
        {23, 1, 1, false}, {23, 0, 0, false},  {21, 2, 1, true},  {22, 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " result " << c.result);
        // Opening the service anew gives each row a live window, even after a row that ended the
        // talk.
        Open(c.type);
        EXPECT_EQ(Frame(c.result), c.taken);
        EXPECT_EQ(g_GameData.m_UIMode, c.ends ? 0 : 100);
    }
}

TEST_F(NpcServiceTest, TheEmblemShopKeepsAPressHeldOverIt) {
    Open(3);
    const CWindow& shop = *dialogue->ServiceWindow();
    // The shop itself reports 0, so the 1 below comes from the held button over its area. With the
    // button up, or held at 5, 5 outside the shop, the same result gives 0.
    log.results = {0};
    H().Frame(shop.m_nX + 10, shop.m_nY + 10, kButtonHeld, kButtonHeld);
    // The service's input is handled directly and not through Update, so the dialogue's own
    // handling of the mouse cannot change the answer.
    EXPECT_EQ(dialogue->HandleServiceInput(), 1);
    log.results = {0};
    H().Frame(shop.m_nX + 10, shop.m_nY + 10, kButtonUp, kButtonUp);
    EXPECT_EQ(dialogue->HandleServiceInput(), 0);
    log.results = {0};
    H().Frame(5, 5, kButtonHeld, kButtonHeld);
    EXPECT_EQ(dialogue->HandleServiceInput(), 0);
    // The pointer is still outside the shop, so a result that ends the talk does not depend on
    // where the mouse is.
    log.results = {2};
    EXPECT_EQ(dialogue->HandleServiceInput(), 1);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(NpcServiceTest, TheGamblersFourthResultLoadsTheGambleArea) {
    // The scene is a global that outlives the test, so it is saved here and put back at the end.
    const uint8_t scene = g_SceneState;
    Open(19);
    EXPECT_EQ(Frame(4), 1);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(g_SceneState, kSceneGambleLoading);
    g_SceneState = scene;
}

TEST_F(NpcServiceTest, TheServiceTakesTheOldestNoticeWhateverItsTarget) {
    Open(20);
    log.Take();
    // The first number is the target, 5, and is not passed on; the service receives the code 38
    // and the value 9.
    PushSlotNotice(5, 38, 9, 0, 0, 0);
    Frame(0);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"Notice 38 9"});
}

TEST_F(NpcServiceTest, TheServiceIsDrawnAfterTheFrameAlsoWhenTheFrameIsHidden) {
    Open(20);
    log.Take();
    dialogue->Draw();
    EXPECT_EQ(log.Take(), std::vector<std::string>{"Draw 20"});
    dialogue->m_nFlags &= ~CNpcDialogue::kFrameShown;
    dialogue->Draw();
    EXPECT_EQ(log.Take(), std::vector<std::string>{"Draw 20"});
    // Ending the talk deletes it.
    dialogue->DeleteServiceWindow();
    dialogue->Close();
    EXPECT_EQ(log.Take(), std::vector<std::string>{"Delete 20"});
    EXPECT_EQ(dialogue->m_nEntryCount, 0);
    EXPECT_EQ(g_GameData.m_TalkNpcObjectId, 0u);
}

// ---- The quest page ----

class QuestPageTest : public NpcServiceTest {
protected:
    static constexpr uint16_t kQuest = 2;

    void SetUp() override {
        NpcServiceTest::SetUp();
        NpcFileSpec spec;
        spec.typed[2] = {MakeNpc(5, 1, "Gambler")};
        velmor::test::QuestSpec quest = MakeQuest(kQuest, "Wolves").Anyone();
        // Entry 0 is the offer, and entries 1 to 3 belong to choices 4 to 6, so choice 4 shows
        // texts[1]. The outcome texts below are counted from 0 by the choice itself.
        quest.texts = {"offer", "progress 4", "progress 5", "progress 6"};
        quest.resultTexts = {"result 0", "result 1", "result 2",
                             "result 3", "result 4", "result 5"};
        spec.quests = {MakeQuest(1, "Rats"), quest, MakeQuest(3, "Bears").Required(0, 9, 1, 1)};
        LoadNpcs(spec);
        g_GameData.m_NpcId = kNpcObject;
    }
    // The quest page of that mode, opened through state 112.
    void Page(uint8_t mode, uint16_t quest = kQuest, uint8_t choice = 0, uint32_t completed = 0) {
        CGameData& game = g_GameData;
        game.m_QuestTalkStep = mode;
        game.m_QuestTalkQuest = quest;
        game.m_QuestTalkChoice = choice;
        game.m_QuestTalkPending = completed;
        // The body is cleared before the page opens, so a row that expects no text cannot find the
        // one from the page before.
        log.body.clear();
        dialogue->RunMode112();
    }
};

TEST_F(QuestPageTest, TheBodyTextFollowsTheModeAndTheServersChoice) {
    struct Case {
        uint8_t mode;
        uint8_t choice;
        uint32_t completed;
        std::string body;
    };
    // Mode 2 shows outcome 0 even with choice 3. In modes 3 and 4, a completed quest with choice 2
    // shows outcome 2, and one not completed with choice 4 shows progress 4. Choice 5 shows
    // progress 5 either way, although an outcome text 5 exists.
    const std::vector<Case> cases = {
        {1, 0, 0, "offer"},
        {2, 3, 0, "result 0"},
        {3, 5, 1, "progress 5"},
        {4, 5, 0, "progress 5"},
        {3, 2, 1, "result 2"},
        {4, 5 - 5, 1, "result 0"},
        {3, 4, 0, "progress 4"},
        {3, 6, 0, "progress 6"},
        {5, 0, 0, ""},
        // Choices that name no outcome or progress text the quest has show nothing.
        {3, 6, 1, ""},
        {3, 200, 1, ""},
        {4, 3, 0, ""},
        {3, 7, 0, ""},
    };
    for (const Case& c : cases) {
        Page(c.mode, kQuest, c.choice, c.completed);
        // The page opens even when it has no text to show; only a quest that is not stored keeps
        // it closed.
        ASSERT_NE(dialogue->ServiceWindow(), nullptr);
        EXPECT_EQ(log.body, c.body) << "mode " << int{c.mode} << " choice " << int{c.choice}
                                    << " completed " << c.completed;
    }
}

TEST_F(QuestPageTest, AMissingQuestOpensNoPage) {
    // The stored quests are 1 to 3, so 9 is missing. The mode still goes back to 100, and the talk
    // continues.
    Page(1, 9);
    EXPECT_EQ(dialogue->ServiceWindow(), nullptr);
    EXPECT_EQ(g_GameData.m_UIMode, 100);
}

TEST_F(QuestPageTest, AcceptingUsesThePreparedItemFirstThenAsksToStart) {
    g_GameData.m_QuestTalkUseBag = 2;
    g_GameData.m_QuestTalkUseSlot = 5;
    g_GameData.m_QuestTalkLocked = 1;
    Page(1);
    Sent();
    EXPECT_EQ(Frame(2), 1);
    // The item request comes first and carries bag 02 and slot 05. The start request follows and
    // ends in 0200, which is quest 2 with the low byte first.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"0a050205",
                                                "020944332211"
                                                "0200"}));
    EXPECT_EQ(g_GameData.m_QuestTalkUseBag, 0);
    EXPECT_EQ(g_GameData.m_QuestTalkLocked, 0);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(QuestPageTest, AcceptingWithoutRoomForTheQuestItemsSendsNothing) {
    // Bags from 1 upward are filled, so the item that quest 3 requires finds no room.
    for (int bag = 1; bag < kBagCount; ++bag) {
        H().Game().FillBag(bag);
    }
    // A prepared item is set as well, to show that the check for room comes before its use: not
    // even that request is sent.
    g_GameData.m_QuestTalkUseBag = 2;
    Page(1, 3);
    Sent();
    // This drops the sounds played so far, so that the count below is the error sound alone.
    H().SoundPlays();
    EXPECT_EQ(Frame(2), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    ASSERT_EQ(H().chat.size(), 1u);
    EXPECT_EQ(H().chat[0].id, 5174);
    EXPECT_EQ(H().SoundPlays(), 1) << "the error sound";
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(QuestPageTest, DecliningForgetsThePreparedItem) {
    g_GameData.m_QuestTalkUseBag = 2;
    g_GameData.m_QuestTalkUseSlot = 5;
    Page(1);
    Sent();
    EXPECT_EQ(Frame(3), 1);
    EXPECT_EQ(g_GameData.m_QuestTalkUseBag, 0);
    // The slot is cleared along with the bag, so a later quest cannot pick up half of the old
    // choice.
    EXPECT_EQ(g_GameData.m_QuestTalkUseSlot, 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(QuestPageTest, AFollowUpResultOffersTheNextQuestInTheNextFrame) {
    g_GameData.m_QuestTalkNext = 3;
    Page(4, kQuest, 0, 1);
    // On the offer page result 2 accepts, but on this outcome page with a next quest set it turns
    // to that quest. The step becomes 1, the offer, and mode 112 opens its page in the next frame.
    EXPECT_EQ(Frame(2), 1);
    EXPECT_EQ(g_GameData.m_QuestTalkStep, 1);
    EXPECT_EQ(g_GameData.m_QuestTalkQuest, 3);
    EXPECT_EQ(g_GameData.m_UIMode, 112);
}

TEST_F(QuestPageTest, HandingInSendsTheChosenOutcome) {
    Page(2);
    Sent();
    // Result 12 becomes the outcome byte 02 at the end of the request, after the quest number
    // 0200.
    EXPECT_EQ(Frame(12), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"0709443322110200"
                                               "02"});
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(QuestPageTest, ZeroAndOneKeepThePageOpen) {
    Page(1);
    EXPECT_EQ(Frame(0), 0) << "not over the page";
    // Result 1 takes the input without answering the offer, so the mode stays at 100.
    EXPECT_EQ(Frame(1), 1);
    EXPECT_EQ(g_GameData.m_UIMode, 100);
}

}  // namespace
}  // namespace ui_test
