// Start-up makes the real NPC dialogue and target menu and hosts the service windows that exist.

#include <gtest/gtest.h>

#include "shell/program_hooks.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "state/handlers/event_hooks.h"
#include "tests/shell/shell_fixture.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/window_creators.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"
#include "ui/quest/target_popup_menu.h"

namespace {

class NpcTalkHooksTest : public velmor::test::ShellTest {};

// Only the installation of the defaults fills the creators and the service table. The test
// therefore checks that each entry is there and, for the storage and quest services, that it makes
// the right window.
TEST_F(NpcTalkHooksTest, StartUpMakesTheDialogueTheMenuAndTheBuiltServices) {
    InstallDefaultShellServices();
    InstallDefaultSceneHooks();
    const CWindowCreators& creators = CWindowCreators::Get();
    EXPECT_NE(creators.CreateAs<CNpcDialogue>(WindowClass::NpcCommunication), nullptr);
    EXPECT_NE(creators.CreateAs<CTargetMenu>(WindowClass::TargetPopupMenu), nullptr);
    const CNpcServiceTable& services = CNpcServiceTable::Get();
    // For these services the entry itself is checked, without making a window.
    for (const int32_t type :
         {kServiceShop, kServiceCompensation, kServiceItemMix, kServiceRepair}) {
        EXPECT_NE(services.Find(type), nullptr) << type;
    }
    // The storage services make their own windows.
    for (const auto& [type, name] : {std::pair{kServiceBank, "Bank"},
                                     std::pair{kServiceStore, "Store"},
                                     std::pair{kServiceGuildStore, "GuildStore"}}) {
        // Find returns null for a type without an entry, so this is asserted before create is
        // called through the pointer.
        const NpcServiceCreator* creator = services.Find(type);
        ASSERT_NE(creator, nullptr) << type;
        const std::unique_ptr<CWindow> window = creator->create();
        ASSERT_NE(window, nullptr);
        // The three storage services have the same width, so the name is what tells their windows
        // apart.
        EXPECT_EQ(window->m_strName, name);
        EXPECT_EQ(window->m_nWidth, 333);
    }
    // The quest page is made by its creator alone; the dialogue builds and places it.
    const NpcServiceCreator* questPage = services.Find(kServiceQuest);
    ASSERT_NE(questPage, nullptr);
    // The page is a temporary that is destroyed at the end of this statement; only its name is of
    // interest.
    EXPECT_EQ(questPage->create()->m_strName, "Quest");
    EXPECT_FALSE(questPage->place);
    EXPECT_FALSE(questPage->input);
}

// The hooks look up the dialogue at each call, so the answer follows its life: -1 before it
// exists, its service type while it lives, and -1 again once it is destroyed.
TEST_F(NpcTalkHooksTest, TheTooltipsAndTheAuctionAnswersSeeTheDialoguesService) {
    InstallDefaultShellServices();
    InstallDefaultSceneHooks();
    const ItemTooltipSources& tooltips = GetItemTooltipSources();
    ASSERT_TRUE(tooltips.npcDialogueMode);
    EXPECT_EQ(tooltips.npcDialogueMode(), -1) << "no dialogue";
    {
        // Making the dialogue is enough for the hook to find it; nothing is registered by the
        // test.
        CNpcDialogue dialogue;
        dialogue.m_nServiceType = kServiceShop;
        EXPECT_EQ(tooltips.npcDialogueMode(), kServiceShop);
        // The dialogue is open for a shop, so the auction hook has no window to return and must
        // answer null.
        EXPECT_EQ(GetSocialHandlerHooks().auctionWindow(), nullptr) << "no auction open";
    }
    EXPECT_EQ(tooltips.npcDialogueMode(), -1);
}

}  // namespace
