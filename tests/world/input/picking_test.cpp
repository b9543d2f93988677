// Picking: the camera-facing rectangles under the mouse ray, the fixed order of kinds on a left
// click, the first click that selects and the second that acts, and the right click's player
// menu.

#include <gtest/gtest.h>

#include "tests/world/input/input_fixture.h"

namespace world_input_test {
namespace {

class PickingTest : public WorldInputTest {
protected:
    void SetUp() override {
        WorldInputTest::SetUp();
        // The camera behind the player looking along +z; the ray at height 1 along +z.
        world_.camera.m_vEye = {0, 1, -10};
        world_.camera.m_vLookAt = {0, 1, 0};
        Aim({0, 0.8f, -10}, {0, 0, 1});
    }
    void Aim(Vec3 origin, Vec3 direction) {
        world_.pickOrigin = origin;
        world_.pickDirection = direction;
    }
};

TEST_F(PickingTest, KindsAreTriedInAFixedOrderWhateverTheDistances) {
    // Farther kinds first in the order: the item lies behind everything else.
    AddItem(100, {0, 0, 9});
    AddNpc(200, {0, 0, 7});
    AddMonster(300, {0, 0, 5});
    AddPlayer(400, {0, 1, 3}, 1);
    AddCorpse(kMe, {0, 1, 1});

    struct Step {
        uint32_t id;
        uint32_t kind;
        std::function<void()> remove;
    };
    const std::vector<Step> order = {
        {100, kTargetItem, [&] { world_.items.Erase(100); }},
        {200, kTargetNpc, [&] { world_.npcs.Erase(200); }},
        {300, kTargetMonster, [&] { world_.monsters.Erase(300); }},
        {400, kTargetPlayer, [&] { world_.characters.Erase(400); }},
        {kMe, kTargetPlayer, [&] { world_.corpses.Erase(kMe); }},
    };
    for (const Step& step : order) {
        SCOPED_TRACE(step.id);
        me_->targetId = kNoTarget;
        EXPECT_EQ(world_.PickOnLeftClick(kNoTarget), 1);
        EXPECT_EQ(me_->targetId, step.id);
        EXPECT_EQ(g_GameData.m_TargetKind, step.kind);
        step.remove();
    }
    EXPECT_EQ(world_.PickOnLeftClick(kNoTarget), 0);
}

TEST_F(PickingTest, TheNearestWinsTiesGoToTheLowerIdAndHoverMarksFollow) {
    CNpc* far = AddNpc(5, {0, 0, 6});
    CNpc* near = AddNpc(9, {0, 0, 2});
    far->hovered = 1;
    EXPECT_EQ(world_.PickNpc(), 9u);
    EXPECT_EQ(far->hovered, 0);
    EXPECT_EQ(near->hovered, 1);

    AddMonster(30, {0, 0, 4});
    AddMonster(20, {0, 0, 4});
    EXPECT_EQ(world_.PickMonster(), 20u);

    // Outside the rectangle (half the model width) and skipped kinds are no hit.
    world_.monsters.RemoveAll();
    AddMonster(40, {0.6f, 0, 4}, 1.0f);
    AddMonster(41, {0, 0, 4})->dying = 1;
    AddMonster(42, {0, 0, 5})->inView = 0;
    AddMonster(43, {0, 0, 6})->alpha = 0.005f;
    EXPECT_EQ(world_.PickMonster(), kNoTarget);

    world_.npcs.RemoveAll();
    AddNpc(6, {0, 0, 3})->unselectable = 1;
    EXPECT_EQ(world_.PickNpc(), kNoTarget);
    AddItem(7, {0, 0, 3})->dropDelay = 0.5f;
    EXPECT_EQ(world_.PickItem(), kNoTarget);
    AddPlayer(8, {0, 1, 3}, 1)->stealth = 1;
    EXPECT_EQ(world_.PickCharacter(), kNoTarget);
    AddCorpse(99, {0, 1, 3});  // another player's corpse
    EXPECT_EQ(world_.PickCorpse(), kNoTarget);
}

TEST_F(PickingTest, TheRectanglesTurnWithTheCamera) {
    // The camera looking along +x: a monster ahead on x is hit by a ray along +x.
    world_.camera.m_vEye = {-10, 1, 0};
    world_.camera.m_vLookAt = {0, 1, 0};
    Aim({-10, 1, 0.4f}, {1, 0, 0});
    AddMonster(1, {4, 0, 0}, 1.0f);
    EXPECT_EQ(world_.PickMonster(), 1u);
    // Seen from behind the rectangle (the ray against the camera's way) there is no hit.
    Aim({10, 1, 0}, {-1, 0, 0});
    EXPECT_EQ(world_.PickMonster(), kNoTarget);
}

TEST_F(PickingTest, TheFirstClickSelectsAndTheSecondActs) {
    struct Case {
        const char* name;
        std::function<uint32_t()> add;
        int32_t action;
        std::vector<std::string> firstSent;
    };
    const std::vector<Case> cases = {
        {"monster", [&] { return AddMonster(300, {0, 0, 5})->objectId; }, 3, {"05032c010000"}},
        {"player", [&] { return AddPlayer(400, {0, 1, 5}, 1)->objectId; }, 2, {"020390010000"}},
        {"npc", [&] { return AddNpc(200, {0, 0, 5})->objectId; }, 4, {}},
        {"own corpse", [&] { return AddCorpse(kMe, {0, 1, 5})->objectId; }, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world_.monsters.RemoveAll();
        world_.npcs.RemoveAll();
        world_.corpses.RemoveAll();
        world_.characters.Erase(400);
        const uint32_t id = c.add();
        me_->targetId = kNoTarget;
        g_nAutoAction = 6;
        g_nPendingSkillSlot = 3;
        g_WorldInput.playerAttackStarted = 1;
        clock_.SetMilliseconds(5000);

        world_.PickOnLeftClick(kNoTarget);
        EXPECT_EQ(g_nAutoAction, 0);
        EXPECT_EQ(g_nPendingSkillSlot, 0);
        EXPECT_EQ(g_WorldInput.playerAttackStarted, 0);
        EXPECT_EQ(g_WorldInput.selectionTime, 5000u);
        EXPECT_EQ(transport_.TakeHex(), c.firstSent);

        world_.PickOnLeftClick(id);
        EXPECT_EQ(g_nAutoAction, c.action);
        transport_.TakeHex();
    }
    // A monster already announced with its action under way is not asked about again.
    world_.monsters.RemoveAll();
    AddMonster(300, {0, 0, 5});
    g_WorldInput.announcedId = 300;
    g_nAutoAction = 3;
    world_.PickOnLeftClick(300);
    EXPECT_TRUE(transport_.TakeHex().empty());
}

TEST_F(PickingTest, AnItemActsOnTheFirstClick) {
    AddItem(100, {0, 0, 4});
    world_.PickOnLeftClick(kNoTarget);
    EXPECT_EQ(g_nAutoAction, 1);
}

TEST_F(PickingTest, AClickOnNothingGivesThePreviousTargetBack) {
    me_->targetId = 55;
    g_Input.m_nLButton = kButtonPressed;
    world_.isDungeon = 1;  // no terrain: the ground click finds nothing either
    Frame();
    EXPECT_EQ(me_->targetId, 55u);
    EXPECT_EQ(g_nAutoAction, 0);
}

TEST_F(PickingTest, TheRightClickOpensThePlayerMenuWithinReach) {
    CCharacter* other = AddPlayer(400, {0, 1, 5}, 0);
    struct Case {
        const char* name;
        uint8_t country;
        uint16_t map;
        float z;
        bool rival;
        bool selected;
        bool menu;
        bool tooFar;
    };
    const std::vector<Case> cases = {
        {"own country in reach", 0, 1, 5, false, true, true, false},
        {"not the target", 0, 1, 5, false, false, false, false},
        {"rival country", 1, 1, 5, false, true, false, false},
        {"rival country on map 40", 1, 40, 5, false, true, true, false},
        {"too far", 0, 1, 11, false, true, false, true},
        {"rival guild masters", 0, 1, 50, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other->country = c.country;
        Place(*other, {0, 1, c.z});
        g_GameData.m_MapId = c.map;
        windows_.rivalMasters = c.rival;
        windows_.calls.clear();
        me_->targetId = c.selected ? 400 : 7;
        NewChatLines();
        world_.RightClickPlayer();
        EXPECT_EQ(windows_.calls,
                  c.menu ? std::vector<std::string>{"menu 400"} : std::vector<std::string>{});
        EXPECT_EQ(Said(233, 5), c.tooFar);
    }
}

TEST_F(PickingTest, TheRightClickActsOnlyWhenTheButtonGoesDown) {
    AddPlayer(400, {0, 1, 5}, 0);
    me_->targetId = 400;
    g_Input.m_nRButton = kButtonPressed;
    g_WorldInput.previousRight = kButtonPressed;
    world_.HandleMouseInput(false);
    EXPECT_TRUE(windows_.calls.empty());
}

}  // namespace
}  // namespace world_input_test
