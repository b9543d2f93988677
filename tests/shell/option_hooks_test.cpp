// What the option page's switches do to the running program through the hooks start-up installs:
// the glow's level and switch, and every character's head between its helmet and its hair.

#include <gtest/gtest.h>

#include "app/render/glow_effect.h"
#include "shell/program_hooks.h"
#include "state/game_data.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/character_builder.h"
#include "tests/support/game_state_builder.h"
#include "ui/quest/option_hooks.h"
#include "world/world_mgr.h"

namespace velmor::test {
namespace {

class OptionHooksTest : public ShellTest {
protected:
    OptionHooksTest() { InstallProgramHooks(); }
    ~OptionHooksTest() override {
        for (uint32_t id : {1u, 2u, 3u}) {
            g_WorldMgr.characters.Erase(id);
        }
        g_pGlowEffect = nullptr;
    }
};

TEST_F(OptionHooksTest, TheGlowTakesItsLevelAndIsSwitchedOffWithoutOne) {
    OptionHooks& hooks = GetOptionHooks();
    // No glow yet (before the device made one): nothing to set, nothing breaks.
    hooks.setGlowLevel(0);
    hooks.switchGlowOff();

    CGlowEffect glow;
    g_pGlowEffect = &glow;
    hooks.setGlowLevel(0);
    EXPECT_EQ(glow.m_fStrength, 0.0f);
    EXPECT_EQ(glow.m_bBlend, 0);
    hooks.setGlowLevel(1);
    EXPECT_EQ(g_GlowConstants.tapAlpha, 22);
    EXPECT_EQ(glow.m_bValid, 1);
    hooks.switchGlowOff();
    EXPECT_EQ(glow.m_bValid, 0);
}

TEST_F(OptionHooksTest, HeadsSwitchBetweenTheHelmetAndTheHairOfHelmetWearersOnly) {
    // Helmet 10:1 has model 7; 10:9 is not in the tables.
    GameStateBuilder(g_GameData).ItemRows({{{"itemtype", 10}, {"itemtypeid", 1}, {"image", 7}}});
    auto wearer = CharacterBuilder().Hair(3).Equip(0, 10, 1).Build();
    auto bareHead = CharacterBuilder().Hair(4).Build();
    auto unknownHelmet = CharacterBuilder().Hair(5).Equip(0, 10, 9).Build();
    CCharacter* w = wearer.get();
    CCharacter* b = bareHead.get();
    CCharacter* u = unknownHelmet.get();
    w->partIds[5] = 3;
    b->partIds[5] = 4;
    u->partIds[5] = 5;
    g_WorldMgr.characters.Set(1, wearer.release());
    g_WorldMgr.characters.Set(2, bareHead.release());
    g_WorldMgr.characters.Set(3, unknownHelmet.release());

    GetOptionHooks().reloadHeads(true);
    EXPECT_EQ(w->partIds[5], 7);
    EXPECT_EQ(b->partIds[5], 4) << "no helmet: the hair stays";
    EXPECT_EQ(u->partIds[5], 5) << "a helmet the tables lack changes nothing";

    GetOptionHooks().reloadHeads(false);
    EXPECT_EQ(w->partIds[5], 3);
    EXPECT_EQ(b->partIds[5], 4);
    EXPECT_EQ(u->partIds[5], 5);
}

}  // namespace
}  // namespace velmor::test
