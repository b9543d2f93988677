// The NPC's reset service: two boxes, then the stat or skill reset request; a cancel at either
// box sends nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/program_hooks.h"
#include "state/game_data.h"
#include "state/skill_stats.h"
#include "tables/text/system_message.h"
#include "tests/support/hex.h"
#include "tests/support/window_harness.h"
#include "ui/character/skill_stat_reset.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/quest/npc_service_table.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The service takes its NPC and its counters from globals, so the fixture resets them after each
// test; a leftover NPC id would choose the reset for the next one. The message texts are set here
// because the tests compare the boxes word for word.
class SkillStatResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The box puts the count in place of <v>: with 4 skill resets left, message 5173 reads
        // "Skill resets left: 4".
        SystemMessages().Set(5172, u"Stat resets left: <v>");
        SystemMessages().Set(5173, u"Skill resets left: <v>");
        SystemMessages().Set(5169, u"Really reset the stats?");
        SystemMessages().Set(5170, u"Really reset the skills?");
        ResetPlayerProgress();
    }
    void TearDown() override {
        FreeSystemMessages();
        ResetMessageRings();
        ResetPlayerProgress();
        g_GameData.m_DialogueNpcTypeId = 0;
        g_GameData.m_NpcId = 0;
    }

    // Joins the runs of the body, so the comparison does not depend on how the box splits its
    // text. The cast to char keeps plain ASCII intact, which is all the texts above contain.
    static std::string BoxText(const ModalMessageBox& box) {
        std::string text;
        for (const STATIC_TEXT_RUN& run : box.m_Body.m_Runs) {
            for (char16_t c : run.text) {
                text += static_cast<char>(c);
            }
        }
        return text;
    }
    // A click on the box's first (OK) or second (cancel) button; the window's result.
    int Answer(CSkillStatReset& reset, bool ok) {
        h_.Idle();
        reset.Update();  // places the buttons
        const ModalMessageBox& box = *reset.Box();
        const CButton& button = ok ? box.m_First : box.m_Second;
        // The button's coordinates are worked out before Click runs, so the Update inside it is
        // free to replace or drop the box that the references point into. The 2 pixels put the
        // click just inside the corner.
        return h_.Click(button.m_nX + 2, button.m_nY + 2, [&] { return reset.Update(); });
    }
    // Taking the requests also empties the list, so each case in a loop sees its own requests and
    // none from the case before.
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& record : h_.TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }

    velmor::test::WindowHarness h_;
};

// Type ids 1 and 2 lead to the skill reset, which starts at step 3; ids 3 and 0 lead to the stat
// reset, which starts at step 1. Each case walks through both boxes to the request.
TEST_F(SkillStatResetTest, TheNpcTalkedToChoosesTheResetAndTheFirstBoxShowsTheCountLeft) {
    // The NPC's id is its type id in the NPC file; its object id in the world (here 1 for the
    // stat trainer and 7 for the skill trainers) does not choose.
    struct Case {
        uint16_t npc;
        uint32_t object;
        int step;
        std::string first;
        std::string second;
        std::string request;
    };
    // The object ids are set against the type ids: 7 goes with the stat trainer and 1 with no
    // skill trainer, so a choice made by object id would fail. The last column is the whole
    // request in hex, two bytes, of which the first differs between the resets.
    const Case cases[] = {
        {1, 7, 3, "Skill resets left: 4", "Really reset the skills?", "1502"},
        {2, 7, 3, "Skill resets left: 4", "Really reset the skills?", "1502"},
        {3, 1, 1, "Stat resets left: 0", "Really reset the stats?", "1402"},
        {0, 2, 1, "Stat resets left: 0", "Really reset the stats?", "1402"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.npc);
        g_GameData.m_DialogueNpcTypeId = c.npc;
        g_GameData.m_NpcId = c.object;
        // The two counters differ, 0 and 4, so a box that read the wrong one would show it.
        g_GameData.m_StatResetCount = 0;  // none left: the box still lets the player confirm
        PlayerProgress().skillResetCount = 4;
        // The globals must be set before this line: the constructor already picks the step and
        // opens the first box, as the checks right below show.
        CSkillStatReset reset;
        EXPECT_EQ(reset.Step(), c.step);
        ASSERT_NE(reset.Box(), nullptr);
        EXPECT_EQ(BoxText(*reset.Box()), c.first);
        // White and the second box's yellow differ only in the third component, 255 against 0, so
        // checking that one is enough.
        EXPECT_EQ(reset.Box()->m_Color[2], 255) << "white";

        EXPECT_EQ(Answer(reset, true), 1);
        ASSERT_NE(reset.Box(), nullptr);
        EXPECT_EQ(BoxText(*reset.Box()), c.second);
        EXPECT_THAT(reset.Box()->m_Color, ElementsAre(255, 255, 0)) << "yellow";
        // The first confirmation must not send anything; the request leaves only with the second.
        EXPECT_THAT(Sent(), IsEmpty());

        EXPECT_EQ(Answer(reset, true), 1);
        EXPECT_EQ(reset.Box(), nullptr);
        EXPECT_EQ(reset.Step(), 0);
        EXPECT_THAT(Sent(), ElementsAre(c.request));
        EXPECT_EQ(reset.Update(), 0);
    }
}

// The number of confirmations picks the box to cancel: 0 cancels the first, 1 accepts the first
// and cancels the second. The cancelling click still returns 1, and the Update after it returns 0
// because the service is idle.
TEST_F(SkillStatResetTest, CancelAtEitherBoxSendsNothingAndLeavesTheServiceIdle) {
    for (int confirmations : {0, 1}) {
        SCOPED_TRACE(confirmations);
        g_GameData.m_DialogueNpcTypeId = 9;
        CSkillStatReset reset;
        for (int i = 0; i < confirmations; ++i) {
            Answer(reset, true);
        }
        EXPECT_EQ(Answer(reset, false), 1);
        EXPECT_EQ(reset.Box(), nullptr);
        EXPECT_THAT(Sent(), IsEmpty());
        EXPECT_EQ(reset.Update(), 0);
    }
}

// Installing the hooks is what gives the table its creators here. The creator points into that
// table, so it is called before the hooks are reset.
TEST_F(SkillStatResetTest, TheNpcDialogueMakesTheServiceFromItsTable) {
    InstallProgramHooks();
    const NpcServiceCreator* creator = CNpcServiceTable::Get().Find(kServiceSkillStatReset);
    ASSERT_NE(creator, nullptr);
    ASSERT_TRUE(creator->create);
    std::unique_ptr<CWindow> window = creator->create();
    ResetProgramHooks();
    // A dynamic_cast of a null pointer gives null, so this one check covers both a missing window
    // and one of another type.
    EXPECT_NE(dynamic_cast<CSkillStatReset*>(window.get()), nullptr);
}

}  // namespace
