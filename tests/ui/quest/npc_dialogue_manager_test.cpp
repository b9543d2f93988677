// The window manager drives the real dialogue: its state dispatch runs the talk, opens the
// services the states ask for and ends the interaction with the service window.

#include "tests/ui/quest/npc_dialogue_fixture.h"
#include "ui/framework/window/window_manager.h"
#include "world/world_mgr.h"

namespace ui_test {
namespace {

class NpcDialogueManagerTest : public NpcDialogueTest {
protected:
    void SetUp() override {
        NpcDialogueTest::SetUp();
        CWindowCreators::Get().Reset();
        CWindowCreators::Get().Register(WindowClass::NpcCommunication, [](int32_t) {
            return std::unique_ptr<CWindow>(std::make_unique<CNpcDialogue>());
        });
        velmor::test::NpcFileSpec spec;
        velmor::test::NpcSpec ranking = velmor::test::MakeNpc(1, 1, "Steward");
        ranking.functionType = 100;
        spec.type1 = {ranking};
        LoadNpcs(spec);
        manager = std::make_unique<CWindowManager>();
        talk = dynamic_cast<CNpcDialogue*>(
            manager->Find<CNpc_Communication>(WindowClass::NpcCommunication));
    }
    void TearDown() override {
        manager.reset();
        CWindowCreators::Get().Reset();
        NpcDialogueTest::TearDown();
    }

    std::unique_ptr<CWindowManager> manager;
    CNpcDialogue* talk = nullptr;
};

TEST_F(NpcDialogueManagerTest, TheStatesRunTheTalkAndItsEndDeletesTheService) {
    ASSERT_NE(talk, nullptr) << "the manager makes the registered dialogue";
    CGameData& game = g_GameData;
    game.m_UIMode = 100;
    game.m_NpcType = 1;
    game.m_DialogueNpcTypeId = 1;
    H().Idle();
    manager->ProcessUIMode();
    EXPECT_EQ(talk->m_nServiceType, 4) << "the guild ranking opens with the menu";
    ASSERT_NE(talk->ServiceWindow(), nullptr);
    // An answer opens the auction through state 117 while the talk goes on.
    game.m_UIMode = 117;
    manager->ProcessUIMode();
    EXPECT_EQ(game.m_UIMode, 100);
    EXPECT_EQ(talk->m_nServiceType, 5);
    log.Take();
    // The end of the talk deletes the service window and the built menu.
    game.m_UIMode = 0;
    manager->ProcessUIMode();
    EXPECT_EQ(log.Take(), std::vector<std::string>{"Delete 5"});
    EXPECT_EQ(talk->ServiceWindow(), nullptr);
    EXPECT_EQ(talk->m_nFlags & CNpcDialogue::kBuilt, 0u);
    EXPECT_EQ(talk->m_nEntryCount, 0);
}

// The world measures the way to the NPC of a talk; once the talk has ended, an inventory enchant
// window (mode 121) far from that NPC stays open, while a service mode that follows the talk
// without a break still ends when the player walks away.
TEST_F(NpcDialogueManagerTest, AnEndedTalkLeavesNoNpcForTheDistanceCheck) {
    CGameData& game = g_GameData;
    auto own = std::make_unique<CCharacter>();
    own->objectId = 1;
    own->ownPlayer = 1;
    own->position[0] = 100.0f;
    own->position[2] = 100.0f;
    CCharacter* me = g_WorldMgr.AddCharacter(std::move(own));
    ASSERT_NE(me, nullptr);
    g_WorldMgr.myCharacter = me;
    auto steward = std::make_unique<CNpc>();
    steward->objectId = 40;
    steward->type = 1;
    steward->typeId = 1;
    steward->position = {100.0f, 0.0f, 101.0f};
    ASSERT_NE(g_WorldMgr.AddNpc(std::move(steward)), nullptr);

    struct Case {
        const char* name;
        bool talkEnds;  // a frame in mode 0 between the talk and the enchant mode
        int32_t after;
    } cases[] = {{"talk ended, then the inventory's remodeling", true, 121},
                 {"the talk goes straight on into mode 121", false, 0}};
    for (const Case& c : cases) {
        me->position[2] = 100.0f;
        game.m_UIMode = 100;
        game.m_NpcType = 1;
        game.m_DialogueNpcTypeId = 1;
        game.m_NpcId = 40;
        manager->ProcessUIMode();
        if (c.talkEnds) {
            game.m_UIMode = 0;
            manager->ProcessUIMode();
            g_WorldMgr.CheckNpcDialogueDistance();
        }
        game.m_UIMode = 121;
        me->position[2] = 130.0f;  // a town move away
        manager->ProcessUIMode();
        g_WorldMgr.CheckNpcDialogueDistance();
        EXPECT_EQ(game.m_UIMode, c.after) << c.name;
    }
    g_WorldMgr.myCharacter = nullptr;
    ResetWorldMgrForTests();
}

}  // namespace
}  // namespace ui_test
