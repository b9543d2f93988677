// The quest journal and its tracker drawn by the OpenGL backend on the render fixture's 1000 x 800
// screen and checked by pixel probes.

#include <gtest/gtest.h>

#include <memory>

#include "state/game_data.h"
#include "tests/support/npc_file_writer.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/framework/window/frame_box.h"
#include "ui/quest/quest_journal.h"

namespace render_test {
namespace {

using velmor::test::LoadNpcFileSpec;
using velmor::test::MakeQuest;
using velmor::test::NpcFileSpec;
using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteTga;

// Every image is one solid colour, red for the journal and white for the frame boxes, so a single
// pixel tells which of them was drawn at that place.
class QuestJournalGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/Quest/quest.tga", WriteTga(512, 512, SolidTexels(512, 512, kRed)));
        for (const char* name : {"tipbox.tga", "tipbox2.tga", "tipbox3.tga"}) {
            writer.AddFile(std::string("interface/Common/") + name,
                           WriteTga(32, 32, SolidTexels(32, 32, kWhite)));
        }
    }
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        ASSERT_EQ(LoadFrameImages(), 1);
        NpcFileSpec spec;
        spec.quests = {MakeQuest(1, "A").Anyone(), MakeQuest(2, "B").Anyone()};
        ASSERT_TRUE(LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
        for (uint16_t id : {1, 2}) {
            // Both quests are tracked, which gives the tracker rows to show, but their details
            // stay closed.
            g_GameData.m_Quests.Add(new QUEST_DATA{id, 0, {0, 0, 0}, 0, {0, 0, 1}});
        }
    }
    void TearDown() override {
        // The frame images are released before the base fixture is torn down.
        ReleaseFrameImages();
        g_GameData.m_NpcFile.Clear();
        g_GameData.RestoreDefaults();
        UiGlTest::TearDown();
    }
};

TEST_F(QuestJournalGlTest, TheJournalAndTheTrackersFrameUnderTheMouseLandWhereTheyArePlaced) {
    int32_t jx = 0, jy = 0, tx = 0, ty = 0;
    Picture picture;
    {
        // The journal lives only in this block, so its place, the tracker's place and the picture
        // are copied out for the checks below.
        CSheetQuestWindow journal;
        journal.Open();
        journal.m_bShown = 1;
        // The mouse over the tracker's list: its frame boxes show.
        ui_test::MouseFrame(1000 - 210 + 150, 256 + 60, 0, 0);
        journal.Update();
        ASSERT_EQ(journal.Tracker()->m_bShown, 1);
        jx = journal.m_nX;
        jy = journal.m_nY;
        tx = journal.Tracker()->m_nX;
        ty = journal.Tracker()->m_nY;
        picture = Frame([&] { journal.Draw(); });
    }
    EXPECT_EQ(jx, 1000 - 505);
    EXPECT_EQ(jy, 0);
    EXPECT_EQ(tx, 1000 - 210);
    EXPECT_EQ(ty, 256);
    // The probes index into the picture, so a missing or short one has to stop the test here.
    ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth * kHeight));
    const auto at = [&](int32_t px, int32_t py) { return At(picture, px, py); };
    struct Probe {
        int32_t x, y;
        Color want;
    };
    // The points are (595, 250), (940, 314), (475, 250) and (940, 700). The second also lies
    // inside the journal, which spans x 495 to 999 and y 0 to 504, so white there shows that the
    // tracker's frame is drawn over the red background.
    const Probe probes[] = {
        {jx + 100, jy + 250, kRed},     // the journal's background
        {tx + 150, ty + 46 + 12, kWhite},  // the frame behind the tracker's rows
        {jx - 20, jy + 250, kBlack},    // left of the journal
        {tx + 150, 700, kBlack},          // below the journal and the tracker
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(at(p.x, p.y), p.want) << p.x << "," << p.y << " " << std::hex << at(p.x, p.y);
    }
}

}  // namespace
}  // namespace render_test
