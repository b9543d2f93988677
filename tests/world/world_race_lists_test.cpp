// The race action lists of the world's load: a map change frees all sixteen (they load again on
// first use); the preload of a faction group loads its races in their order and clears the
// others, stops at the first list that fails, and fails with the group's shadow meshes.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "effect/shadow.h"
#include "model/action_list.h"
#include "tests/world/world_fixture.h"
#include "tools/writers/model_file_writer.h"

namespace world_test {
namespace {

// Races by their place in the table.
constexpr uint8_t kHuman = 0, kElf = 1, kVile = 2, kDeathEater = 3;

std::vector<uint8_t> ShadowMesh() {
    MeshFileSpec mesh;
    mesh.boneOffsets = {kIdentity16};
    mesh.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
    mesh.triangles = {{0, 1, 2}};
    return WriteMeshFile(mesh);
}

// Paths below data/.
std::string Below(const std::string& path) {
    return path.substr(5);
}

class RaceListsTest : public WorldTest {
protected:
    // Every race's four lists and every shadow mesh, but for the files named.
    void SetUpWithout(std::set<std::string> missing) {
        ActionListSpec list;
        list.entries = {ActionEntrySpec{}};
        for (uint8_t race = 0; race < 4; ++race) {
            for (uint8_t slot = 0; slot < 4; ++slot) {
                const std::string path = Below(std::string(CAniListData::Folder(race)) + "/" +
                                               CAniListData::FileName(race, slot >> 1, slot & 1));
                if (missing.count(path) == 0) {
                    AddFile(path, WriteActionList(list));
                }
            }
        }
        for (int32_t slot = 0; slot < kShadowMeshSlots; ++slot) {
            const std::string path = Below(ShadowMeshPath(slot));
            if (missing.count(path) == 0) {
                AddFile(path, ShadowMesh());
            }
        }
        WorldTest::SetUp();
    }
    void SetUp() override {}
    void TearDown() override {
        World().LoadRaceActionLists(false, 0);
        g_ProjectionShadow.ReleaseMeshes();
        WorldTest::TearDown();
    }

    // The races whose four lists are all loaded.
    static std::set<uint8_t> LoadedRaces() {
        std::set<uint8_t> races;
        for (uint8_t race = 0; race < 4; ++race) {
            bool all = true;
            for (uint8_t slot = 0; slot < 4; ++slot) {
                all = all && GetActionList(race, slot >> 1, slot & 1)->IsLoaded();
            }
            if (all) {
                races.insert(race);
            }
        }
        return races;
    }
};

TEST_F(RaceListsTest, AGroupLoadsItsRacesAndClearsTheOthers) {
    SetUpWithout({});
    struct Case {
        int group;
        std::set<uint8_t> loaded;
    };
    const Case cases[] = {{0, {kHuman, kElf}},
                          {1, {kVile, kDeathEater}},
                          {2, {kHuman, kElf, kVile, kDeathEater}},
                          {3, {kHuman, kElf, kVile, kDeathEater}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // Every list loaded first, so that a clear shows.
        ASSERT_TRUE(World().LoadRaceActionLists(true, 2));
        EXPECT_TRUE(World().LoadRaceActionLists(true, c.group));
        EXPECT_EQ(LoadedRaces(), c.loaded);
        if (c.group != 3) {
            const CAniListData* list = GetActionList(kElf, 1, 0);
            EXPECT_EQ(list->m_bPreloaded, 1u);
            EXPECT_EQ(list->m_byRace, kElf);
            EXPECT_EQ(list->m_bySex, 1);
            EXPECT_EQ(list->m_byBodyKind, 0);
        }
    }
}

TEST_F(RaceListsTest, AMapChangeFreesEveryListToLoadOnFirstUse) {
    SetUpWithout({});
    ASSERT_TRUE(World().LoadRaceActionLists(true, 2));
    EXPECT_TRUE(World().LoadRaceActionLists(false, 0));
    EXPECT_TRUE(LoadedRaces().empty());
    for (uint8_t race = 0; race < 4; ++race) {
        for (uint8_t slot = 0; slot < 4; ++slot) {
            const CAniListData* list = GetActionList(race, slot >> 1, slot & 1);
            EXPECT_FALSE(list->IsLoaded());
            EXPECT_EQ(list->m_bPreloaded, 0u);
            EXPECT_EQ(list->m_nRefCount, 0);
        }
    }
}

// The first list that fails ends the load: the race after it in the group's order stays
// unloaded, the one before it is in.
TEST_F(RaceListsTest, TheGroupsRacesLoadInOrderUpToTheFirstFailure) {
    const std::string lastHuman = Below(std::string(CAniListData::Folder(kHuman)) + "/" +
                                        CAniListData::FileName(kHuman, 1, 1));
    const std::string lastDeathEater = Below(std::string(CAniListData::Folder(kDeathEater)) + "/" +
                                             CAniListData::FileName(kDeathEater, 1, 1));
    const std::string lastVile =
        Below(std::string(CAniListData::Folder(kVile)) + "/" + CAniListData::FileName(kVile, 1, 1));
    SetUpWithout({lastHuman, lastDeathEater, lastVile});
    EXPECT_FALSE(World().LoadRaceActionLists(true, 0));
    EXPECT_FALSE(GetActionList(kElf, 0, 0)->IsLoaded()) << "Elf comes after Human";
    EXPECT_TRUE(GetActionList(kHuman, 1, 0)->IsLoaded());
    EXPECT_FALSE(World().LoadRaceActionLists(true, 1));
    EXPECT_FALSE(GetActionList(kVile, 0, 0)->IsLoaded()) << "Vile comes after DeathEater";
    EXPECT_TRUE(GetActionList(kDeathEater, 1, 0)->IsLoaded());
}

TEST_F(RaceListsTest, AMissingShadowMeshOfTheGroupFailsBeforeAnyList) {
    SetUpWithout({Below(ShadowMeshPath(0))});
    EXPECT_FALSE(World().LoadRaceActionLists(true, 0));
    EXPECT_TRUE(LoadedRaces().empty());
    EXPECT_TRUE(World().LoadRaceActionLists(true, 1)) << "the other group's meshes are there";
    EXPECT_EQ(LoadedRaces(), (std::set<uint8_t>{kVile, kDeathEater}));
}

}  // namespace
}  // namespace world_test
