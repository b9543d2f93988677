// The quest page drawn by the OpenGL backend on the render fixture's 1000 x 800 screen and checked
// by pixel probes: the offer's and the result's backgrounds where the page stands.

#include <gtest/gtest.h>

#include "state/game_data.h"
#include "tests/support/npc_file_writer.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/quest/quest_window.h"

namespace render_test {
namespace {

using velmor::test::LoadNpcFileSpec;
using velmor::test::MakeQuest;
using velmor::test::NpcFileSpec;
using velmor::test::Picture;

class QuestWindowGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/quest/take.tga", CornerImage(256, 512, 250, 510, kRed));
        writer.AddFile("interface/quest/complete.tga", CornerImage(256, 512, 250, 510, kGreen));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        NpcFileSpec spec;
        spec.quests = {MakeQuest(1, "A").Anyone()};
        ASSERT_TRUE(LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    }
    void TearDown() override {
        g_GameData.m_NpcFile.Clear();
        g_GameData.RestoreDefaults();
        UiGlTest::TearDown();
    }
};

TEST_F(QuestWindowGlTest, TheBackgroundOfTheModeFillsThePageWhereItStands) {
    struct Case {
        uint8_t mode;
        Color background;
    };
    for (const Case c : {Case{1, kRed}, Case{3, kGreen}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        g_GameData.m_QuestTalkStep = c.mode;
        g_GameData.m_QuestTalkQuest = 1;
        int32_t x = 0, y = 0;
        Picture picture;
        {
            CQuestWindow page;
            page.Build();
            page.SetQuest(*g_GameData.m_NpcFile.GetQuest(1), 0);
            x = page.m_nX;
            y = page.m_nY;
            picture = Frame([&] { page.Draw(); });
        }
        EXPECT_EQ(x, (1000 - 250) / 2 + 256);
        EXPECT_EQ(y, (800 - 510) / 2);
        ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth * kHeight));
        struct Probe {
            int32_t x, y;
            Color want;
        };
        const Probe probes[] = {
            {x + 5, y + 5, c.background},      // the top-left corner
            {x + 120, y + 250, c.background},  // the middle, under the empty body text
            {x + 245, y + 505, c.background},  // the bottom-right corner
            {x - 5, y + 250, kBlack},          // left of the page
            {x + 120, y - 5, kBlack},          // above it
            {x + 253, y + 250, kBlack},        // right of its picture
        };
        for (const Probe& p : probes) {
            EXPECT_EQ(At(picture, p.x, p.y), p.want)
                << p.x << "," << p.y << " " << std::hex << At(picture, p.x, p.y);
        }
    }
}

}  // namespace
}  // namespace render_test
