// Start-up hosts the lapis, lapisian and rune mixes at the NPC dialogue and makes the perfect
// lapisian mix the window manager keeps.

#include <gtest/gtest.h>

#include "shell/program_hooks.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "state/game_data.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/slot_notice_texts.h"
#include "ui/framework/window/window_creators.h"
#include "ui/item/perfect_rapisian_mix.h"
#include "ui/item/rapis_n_rapisian_mix.h"
#include "ui/item/rune_mix.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"

namespace {

class MixWindowsHooksTest : public velmor::test::ShellTest {
protected:
    // The defaults go in after the base set-up, so that they are the services in force. Taking the
    // notice texts empties the list, and a test then sees only its own.
    void SetUp() override {
        ShellTest::SetUp();
        InstallDefaultShellServices();
        InstallDefaultSceneHooks();
        velmor::test::TakeSlotNoticeTexts();
    }
    void TearDown() override {
        velmor::test::TakeSlotNoticeTexts();
        ShellTest::TearDown();
    }
};

// The service type alone decides which window OpenServiceWindow makes. It must stand at the right
// edge of the dialogue, at the same height, and opening it must leave exactly one notice text.
TEST_F(MixWindowsHooksTest, TheDialogueOpensEachMixInItsModeBesideItself) {
    struct Case {
        int32_t service;
        int32_t mode;  // -1: the rune mix
        const char* speech;
    };
    const Case cases[] = {
        {kServiceLapisMix, CRapisNRapisianMix::kLapisMix, "62 22 5522 0 0 0"},
        {kServiceLapisianMix, CRapisNRapisianMix::kLapisianMix, "62 22 5523 0 0 0"},
        {kServiceRuneMix, -1, "62 22 5521 0 0 0"},
    };
    for (const Case& c : cases) {
        CNpcDialogue dialogue;
        dialogue.m_nServiceType = c.service;
        dialogue.OpenServiceWindow();
        CWindow* service = dialogue.ServiceWindow();
        ASSERT_NE(service, nullptr) << c.service;
        EXPECT_EQ(service->m_nX, dialogue.m_nX + dialogue.m_nWidth) << c.service;
        EXPECT_EQ(service->m_nY, dialogue.m_nY) << c.service;
        // Both lapis services use one class and differ only in m_Mode, so the mode is compared.
        // The rune mix is a class of its own, and its type is the whole check.
        if (c.mode >= 0) {
            const auto* mix = dynamic_cast<CRapisNRapisianMix*>(service);
            ASSERT_NE(mix, nullptr) << c.service;
            EXPECT_EQ(mix->m_Mode, c.mode);
        } else {
            EXPECT_NE(dynamic_cast<CRuneMix*>(service), nullptr);
        }
        // Taking the texts also clears them, so the next row starts with an empty list.
        EXPECT_EQ(velmor::test::TakeSlotNoticeTexts(), std::vector<std::string>{c.speech});
    }
}

// Runs once for each of the two window classes. The window is hidden by hand, as if it had closed
// itself, and the next HandleServiceInput must notice that and set the mode from 100 back to 0.
TEST_F(MixWindowsHooksTest, AHiddenMixEndsTheInteraction) {
    for (const int32_t service : {kServiceLapisMix, kServiceRuneMix}) {
        CNpcDialogue dialogue;
        dialogue.m_nServiceType = service;
        dialogue.OpenServiceWindow();
        ASSERT_NE(dialogue.ServiceWindow(), nullptr);
        dialogue.ServiceWindow()->m_bShown = 0;
        // Any value other than 0 would do here; it only has to differ from the expected result.
        g_GameData.m_UIMode = 100;
        dialogue.HandleServiceInput();
        EXPECT_EQ(g_GameData.m_UIMode, 0) << service;
    }
}

// This mix is made through the window creators and not through the dialogue, so the check asks the
// creators for it.
TEST_F(MixWindowsHooksTest, TheManagerMakesThePerfectMix) {
    EXPECT_NE(
        CWindowCreators::Get().CreateAs<CPerfectRapisianMixWindow>(WindowClass::PerfectRapisianMix),
        nullptr);
}

}  // namespace
