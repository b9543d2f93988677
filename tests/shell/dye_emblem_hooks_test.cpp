// Start-up makes the dyeing window the window manager keeps for UI mode 34 and hosts the emblem
// shop at the NPC dialogue; the emblem answers reach the shop's next update.

#include <gtest/gtest.h>

#include "shell/program_hooks.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "net/npc_records.h"
#include "state/game_data.h"
#include "state/handlers/items_window_hooks.h"
#include "tests/shell/shell_fixture.h"
#include "ui/framework/window/window_creators.h"
#include "ui/item/dyeing.h"
#include "ui/item/emblem_shop.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"

namespace {

class DyeEmblemHooksTest : public velmor::test::ShellTest {
protected:
    DyeEmblemHooksTest() { InstallProgramHooks(); }
    void TearDown() override {
        EmblemShopAnswers() = {};
        ShellTest::TearDown();
    }
};

TEST_F(DyeEmblemHooksTest, TheManagerMakesTheDyeingWindow) {
    const auto window = CWindowCreators::Get().CreateAs<CDyeingWindow>(WindowClass::Dyeing);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_bShown, 0) << "made hidden; the mode step builds it";
    // Without a window manager the dyeing answers go nowhere.
    const ItemWindowHooks& items = GetItemWindowHooks();
    items.dyeState(1);
    items.dyeOffers(nullptr);
    items.dyeResult(0, nullptr);
}

TEST_F(DyeEmblemHooksTest, TheDialogueOpensTheEmblemShopAndItsCloseEndsTheTalk) {
    CNpcDialogue dialogue;
    dialogue.m_nServiceType = kServiceEmblemShop;
    dialogue.OpenServiceWindow();
    auto* shop = dynamic_cast<CEmblemShop*>(dialogue.ServiceWindow());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->m_nX, dialogue.m_nX + dialogue.m_nWidth);
    EXPECT_EQ(shop->m_nY, dialogue.m_nY);
    // An answer closes the shop at its next update, and with it the talk.
    MSG_0803 answer;
    answer.values1to3[0] = 1;
    GetItemWindowHooks().emblemShopResult(answer);
    EXPECT_EQ(EmblemShopAnswers().setDone, 1);
    g_GameData.m_UIMode = 100;
    dialogue.HandleServiceInput();
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    GetItemWindowHooks().emblemShopRefusal(0, 0);
    EXPECT_EQ(EmblemShopAnswers().removeDone, 1);
}

}  // namespace
