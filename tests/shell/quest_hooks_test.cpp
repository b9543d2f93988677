// The world's movement asks the quest rules through the hooks start-up installs: walking away
// from the dialogue's quest page accepts an offer, and the start request checks the room first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/program_hooks.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "state/game_data.h"
#include "tests/net/recording_transport.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/hex.h"
#include "tests/support/npc_file_writer.h"
#include "world/input/movement.h"

namespace velmor::test {
namespace {

using QuestHooksTest = ShellTest;

TEST_F(QuestHooksTest, TheDialoguesOfferAndTheStartComeFromTheQuestRules) {
    InstallDefaultShellServices();
    InstallDefaultSceneHooks();
    NpcFileSpec spec;
    spec.quests = {MakeQuest(1, "Rats").Reward(0, 0, 100, 5, 3).Reward(0, 2, 100, 6, 1)};
    ASSERT_TRUE(LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    const WorldInputHooks& hooks = GetWorldInputHooks();

    SOfferedQuest offer;
    g_GameData.m_QuestTalkQuest = 2;
    EXPECT_FALSE(hooks.offeredQuest(offer)) << "not in the table";
    g_GameData.m_QuestTalkQuest = 1;
    for (const auto& [step, refused] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{3, 1},
                                        std::pair{4, 1}}) {
        SCOPED_TRACE(step);
        g_GameData.m_QuestTalkStep = static_cast<uint8_t>(step);
        offer = SOfferedQuest{};
        ASSERT_TRUE(hooks.offeredQuest(offer));
        EXPECT_EQ(offer.acceptFlag, 1);
        EXPECT_EQ(offer.refuseFlag, refused) << "only an offer page is accepted";
        EXPECT_EQ(offer.rewardCounts[0], 3);
        EXPECT_EQ(offer.rewardCounts[1], 0);
        EXPECT_EQ(offer.rewardCounts[2], 1);
    }

    RecordingTransport transport;
    hooks.startQuest(0x77);
    EXPECT_EQ(transport.TakeHex(), std::vector<std::string>{ToHex(FromHex("0209 77000000 0100"))});
    // Every bag slot taken: the rules refuse before anything is sent.
    for (int bag = 1; bag <= 5; ++bag) {
        for (ITEM_DATA& item : g_GameData.m_Bags[bag]) {
            item.type = 100;
            item.typeId = 9;
        }
    }
    hooks.startQuest(0x77);
    EXPECT_TRUE(transport.TakeHex().empty());
}

}  // namespace
}  // namespace velmor::test
