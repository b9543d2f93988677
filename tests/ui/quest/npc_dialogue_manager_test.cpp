// The window manager drives the real dialogue: its state dispatch runs the talk, opens the
// services the states ask for and ends the interaction with the service window.

#include "tests/ui/quest/npc_dialogue_fixture.h"
#include "ui/framework/window/window_manager.h"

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

}  // namespace
}  // namespace ui_test
