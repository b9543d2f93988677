// The map board's quest marks come from the world: the quest givers and takers among the zone's
// NPC placements, as the quest rules mark them; they follow every quest answer and leave with
// the world.

#include <vector>

#include "corelibs/qzcommon/byte_reader.h"
#include "scene/scene_engine_hooks.h"
#include "scene/world/world_objects.h"
#include "state/net_work.h"
#include "state/world_game_state.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/support/npc_file_writer.h"
#include "tests/support/received_packet.h"
#include "tests/ui/map/map_board_fixture.h"
#include "tools/writers/world_object_writer.h"
#include "world/world_view.h"

namespace map_test {
namespace {

using velmor::test::MakeNpc;
using velmor::test::MakeQuest;
using velmor::test::QuestSpec;

// The player is level 20. NPCs 1 to 3 each offer one quest; NPC 4 takes quest 2 back.
constexpr uint16_t kLowQuest = 1, kStartQuest = 2, kMainQuest = 9;

class MapBoardQuestMarksTest : public MapBoardTest {
protected:
    void SetUp() override {
        MapBoardTest::SetUp();
        g_GameData.m_Level = 20;
        velmor::test::NpcFileSpec spec;
        const uint16_t offers[] = {kLowQuest, kStartQuest, kMainQuest};
        for (uint16_t id = 1; id <= 3; ++id) {
            spec.type1.push_back(MakeNpc(1, id, "Giver"));
            spec.type1.back().given = {offers[id - 1]};
        }
        spec.type1.push_back(MakeNpc(1, 4, "Taker"));
        spec.type1.back().taken = {kStartQuest};
        // Quests count from 1: those between are offered by nobody.
        for (uint16_t id = 1; id <= kMainQuest; ++id) {
            spec.quests.push_back(MakeQuest(id, "Q"));
        }
        const auto offer = [&spec](uint16_t id, uint16_t minLevel, uint16_t npc) -> QuestSpec& {
            return spec.quests[id - 1].Anyone().Levels(minLevel, 50).Start(1, 1, npc);
        };
        offer(kLowQuest, 14, 1);                 // six levels below the player
        offer(kStartQuest, 15, 2).End(0, 1, 4);  // five below
        offer(kMainQuest, 20, 3);
        ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
        g_ExcelXmlData.m_MainQuests = {kMainQuest};
        GetSceneEngineHooks().gameState = MakeWorldGameState(g_GameData, m_events);
        SetWorldView(&WorldManagerView());
    }
    void TearDown() override {
        SetWorldView(nullptr);
        ResetWorldObjects();
        g_ExcelXmlData.m_MainQuests.clear();
        g_GameData.m_NpcFile.Clear();
        MapBoardTest::TearDown();
    }

    // The world's object section with the four NPCs standing on the picture's row z = 500, and
    // their marks as the world manager makes them.
    void ReadWorld() {
        velmor::test::WorldObjectSpec world;
        for (int32_t id = 1; id <= 4; ++id) {
            velmor::test::NpcPlacementSpec npc;
            npc.typeId = id;
            npc.position = {100.0f * static_cast<float>(id), 0.0f, 500.0f};
            world.npcs.push_back(npc);
        }
        const std::vector<uint8_t> bytes = velmor::test::WriteWorldObjects(world);
        qzByteReader file(bytes);
        ASSERT_TRUE(LoadWorldObjects(file));
        g_WorldMgr.RefreshNpcQuestMarks();
    }
    // The places of one image's marks, as world x.
    std::vector<float> MarkedX(const std::string& image) {
        std::vector<float> xs;
        for (const Quad& q : Quads(image)) {
            for (float x = 100; x <= 400; x += 100) {
                if (std::make_pair(q.x, q.y) == At16(x, 500)) {
                    xs.push_back(x);
                }
            }
        }
        return xs;
    }
    std::pair<float, float> At16(float x, float z) {
        const ZoneMapPixel p = Board().MapToPixel(x, z);
        return {static_cast<float>(Board().m_nX + 16 + p.x - 8),
                static_cast<float>(Board().m_nY + 43 + p.z - 8)};
    }

    std::map<int32_t, EventInfo> m_events;
};

TEST_F(MapBoardQuestMarksTest, TheZonesQuestGiversShowByLevelWithTheMainQuestInRed) {
    ReadWorld();
    ASSERT_EQ(g_GameData.m_MapMarks.Size(), 3u) << "one mark per quest giver, none for NPC 4";
    OpenBoard();
    MapFilters().on[kFilterQuestLow] = true;
    MapFilters().on[kFilterQuestStart] = true;
    DrawBoard();
    EXPECT_EQ(MarkedX("questlow"), (std::vector<float>{100}));
    const std::vector<Quad> starts = Quads("queststart");
    EXPECT_EQ(MarkedX("queststart"), (std::vector<float>{200, 300, 300}));
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1].colour, 0xFFFFFFFFu);
    EXPECT_EQ(starts[2].colour, 0xFFFF0000u) << "the main quest's second mark";
    EXPECT_TRUE(Quads("questend").empty());

    // The filters as a fresh CONFIG.INI has them: no low or plain starts, the main quest's mark.
    MapFilters().on[kFilterQuestLow] = false;
    MapFilters().on[kFilterQuestStart] = false;
    DrawBoard();
    EXPECT_TRUE(Quads("questlow").empty());
    ASSERT_EQ(Quads("queststart").size(), 1u);
    EXPECT_EQ(Quads("queststart")[0].colour, 0xFFFF0000u);
}

TEST_F(MapBoardQuestMarksTest, AnAcceptedQuestMovesItsMarkFromTheGiverToTheTaker) {
    ReadWorld();
    OpenBoard();
    MapFilters().on[kFilterQuestStart] = true;
    CNetWork net;
    velmor::test::ReceivePacket(net, 0x0902, velmor::test::PacketWriter().U32(0).U16(kStartQuest));
    DrawBoard();
    EXPECT_EQ(MarkedX("queststart"), (std::vector<float>{300, 300})) << "NPC 2 gave its quest";
    EXPECT_EQ(MarkedX("questend"), (std::vector<float>{400, 400}))
        << "drawn, then drawn again in the blink colour";

    // The world leaving takes the marks with it.
    g_WorldMgr.ClearWorld(false);
    EXPECT_TRUE(g_GameData.m_MapMarks.Empty());
    DrawBoard();
    EXPECT_TRUE(Quads("queststart").empty());
    EXPECT_TRUE(Quads("questend").empty());
}

}  // namespace
}  // namespace map_test
