// What the appear (0x0201) and details (0x0303) messages do to a player's looks beyond its place:
// the world's town flag, the costume's dye, the base looks, a ride or disguise that waited for the
// looks, and the name tag made anew.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "tests/state/world_handlers_fixture.h"

namespace velmor::test {
namespace {

// The calls a character received, without the equipment dyes.
std::vector<std::string> LooksCalls(const FakeCharacter& character) {
    std::vector<std::string> calls;
    for (const std::string& call : character.Calls()) {
        if (call.rfind("SetPartDye", 0) != 0) {
            calls.push_back(call);
        }
    }
    return calls;
}

TEST_F(WorldHandlersTest, ANonzeroAppearValueRaisesTheTownFlagForGood) {
    g_GameData.m_MapId = 3;
    EXPECT_FALSE(g_GameData.CanUseTownItem()) << "outside town without the flag";
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(std::get<0>(m_lines[0]), 551);

    struct Case {
        const char* what;
        uint32_t id;
        uint32_t value;
        bool raised;
    };
    const Case cases[] = {
        {"a newcomer with value 0", 61, 0, false},
        {"the player, not in view yet, value 0", kOwnId, 0, false},
        {"the player, not in view yet, value 4", kOwnId, 4, true},
        {"value 0 again: the flag stays", 61, 0, true},
        {"another value", 62, 7, true},
    };
    for (const Case& c : cases) {
        Receive(0x0201, Appear(c.id, 0, 0, 1.0f, 2.0f, 3.0f, c.value, 0));
        EXPECT_EQ(m_world.m_townFlag, c.raised) << c.what;
    }
    m_lines.clear();
    EXPECT_TRUE(g_GameData.CanUseTownItem()) << "town items work under the flag";
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(WorldHandlersTest, TheAppearMessagesDyeValuesColourAWornCostume) {
    const uint32_t dyes[3] = {0x0101, 0x00780A05, 9};
    const std::string layer = "SetCostumeDyeLayer 0 1 7866885 9";  // the low byte is the flag
    struct Case {
        const char* what;
        uint32_t id;
        bool own;
        uint8_t costume;  // the item type of position 15 from earlier details
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"another player in a costume", 77, false, 50, {layer}},
        {"another player without one", 78, false, 0, {}},
        {"the player in a costume", kOwnId, true, 50, {layer}},
    };
    for (const Case& c : cases) {
        FakeCharacter& character = c.own ? m_world.AddOwn(c.id) : m_world.Add(c.id);
        character.m_appearanceState = 2;
        character.Values().equipType[15] = c.costume;
        Receive(0x0201, Appear(c.id, 0, 0, 1.0f, 2.0f, 3.0f, 0, 0, dyes));
        EXPECT_EQ(LooksCalls(character), c.calls) << c.what;
        EXPECT_EQ(character.m_dyes.size(), 17u) << c.what << ": the equipment layers as before";
    }
    Receive(0x0201, Appear(79, 0, 0, 1.0f, 2.0f, 3.0f, 0, 0, dyes));
    ASSERT_NE(m_world.Character(79), nullptr);
    EXPECT_TRUE(LooksCalls(*m_world.Character(79)).empty()) << "a newcomer wears nothing known";
}

TEST_F(WorldHandlersTest, DetailsRebuildTheLooks) {
    // The costume position's three layers: on with 0x00780A05 and 0x33; off; on with 0x12.
    std::vector<uint8_t> lists(540, 0);
    lists[15] = 1;
    lists[20 + 60] = 0x05;
    lists[20 + 61] = 0x0A;
    lists[20 + 62] = 0x78;
    lists[100 + 60] = 0x33;
    lists[360 + 15] = 1;
    lists[360 + 20 + 60] = 0x12;
    const std::vector<std::string> costume = {"SetCostumeDyeLayer 0 1 7866885 51",
                                              "SetCostumeDyeLayer 1 0 0 0",
                                              "SetCostumeDyeLayer 2 1 18 0"};
    const std::string base = "SetBaseLooks 4 8 9 5 6";  // race, sex, job, hair, face
    struct Case {
        const char* what;
        bool costumes;  // [ADVANCED] COSTUMES
        bool rideWaits;
        bool disguised;
        std::vector<std::string> after;  // after the costume layers and the base looks
    };
    const Case cases[] = {
        {"plain", true, false, false, {"ApplyAppearance", "ReleaseNameTexture"}},
        {"a ride waited for the looks", true, true, false,
         {"ShowPendingTransform", "ApplyAppearance", "ReleaseNameTexture"}},
        {"disguised", true, false, true, {"ReapplyDisguise", "ReleaseNameTexture"}},
        {"both", true, true, true, {"ShowPendingTransform", "ReapplyDisguise", "ReleaseNameTexture"}},
        {"costumes hidden", false, false, false, {"ApplyAppearance", "ReleaseNameTexture"}},
    };
    const Settings saved = g_Settings;
    for (const Case& c : cases) {
        g_Settings.ADVANCED.COSTUMES = c.costumes ? 1 : 0;
        FakeWorld world;
        FakeCharacter& other = world.Add(77);
        other.m_pendingTransform = c.rideWaits;
        other.m_disguised = c.disguised;
        Receive(0x0303, Details(77, 0, 0, 5, 0, lists));
        std::vector<std::string> expected = c.costumes ? costume : std::vector<std::string>{};
        expected.push_back(base);
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(LooksCalls(other), expected) << c.what;
        const CHARACTER_VALUES& v = other.Values();
        EXPECT_EQ(v.race, 4) << c.what;
        EXPECT_EQ(v.job, 9) << c.what;
        EXPECT_EQ(v.equipType[15], c.costumes ? 16 : 0) << c.what;
    }
    g_Settings = saved;
}

}  // namespace
}  // namespace velmor::test
