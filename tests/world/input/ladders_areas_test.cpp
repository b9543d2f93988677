// Getting on, climbing and leaving a ladder; the portal boxes the server is told of; the NPC
// dialogue that closes when the player walks away, and the quest it may start on the way.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/vector.h"
#include "scene/entity/entity.h"
#include "scene/world/world_objects.h"
#include "tables/text/chat_log.h"
#include "tests/support/game_state_builder.h"
#include "tests/world/input/movement_fixture.h"
#include "world/entity/npc.h"

namespace movement_test {
namespace {

// A ladder from (100, 0, 110) up to (100, 6, 110) facing -z, toward a player coming from below
// along +z, and portal boxes placed by the test.
class LaddersAreasTest : public MovementTest {
protected:
    void SetUp() override {
        MovementTest::SetUp();
        ladder_ = g_WorldMgr.ladderManager.ladderPool.Take();
        ladder_->bottom = {100.0f, 0.0f, 110.0f};
        ladder_->top = {100.0f, 6.0f, 110.0f};
        ladder_->facing = {0.0f, 0.0f, -1.0f};
        ladder_->sphereCentre = {100.0f, 3.0f, 110.0f};
        ladder_->sphereRadius = 4.0f;
        g_WorldMgr.ladderManager.ladderList.PushBack(ladder_);
        Place({100.0f, kStand, 100.0f});
    }
    void ClearWorldObjectListsForTest() override { ClearWorldObjectLists(); }

    // A portal box (as read, not turned) with its id and value.
    void AddBox(const Vec3& min, const Vec3& max, int32_t id, int32_t value) {
        auto* box = new SAreaBox;
        box->index = id;
        const float b[6] = {min.x, min.y, min.z, max.x, max.y, max.z};
        std::copy(std::begin(b), std::end(b), box->box);
        box->values[2] = value;
        RotatedBoxCorners(box->box, 0.0f, box->corners);
        g_WorldObjects.areaBoxes.PushBack(box);
    }

    SEntSadari* ladder_ = nullptr;
};

TEST_F(LaddersAreasTest, FromBelowThePlayerStandsOnTheBottomRungFacingTheLadder) {
    Place({100.0f, kStand, 109.6f});
    Face({1.0f, 0.0f, 0.0f});
    const Vec3 eye = g_WorldMgr.camera.m_vTargetEye;
    g_WorldMgr.CheckAreaBoxesAndLadders();
    EXPECT_EQ(player_->onLadder, 1);
    EXPECT_EQ(g_WorldMgr.moveState, 2);
    EXPECT_NEAR(plat::math::Length(Position() - Vec3{100.0f, 0.9f, 110.0f}), 0.0f, kNear);
    EXPECT_EQ(At(player_->direction), (Vec3{0, 0, 1}));
    EXPECT_EQ(player_->motion, 18);
    EXPECT_EQ(player_->motionPending, 0);
    EXPECT_EQ(g_WorldMgr.camera.m_vTargetEye, eye);
    // The stop went out from where the player stood, facing +x (271 degrees).
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 10), "0105840f01");
}

TEST_F(LaddersAreasTest, FromAboveThePlayerStandsBelowTheTopWithTheCameraBehind) {
    Place({100.0f, 6.2f, 110.3f});
    g_WorldMgr.CheckAreaBoxesAndLadders();
    ASSERT_EQ(player_->onLadder, 1);
    EXPECT_NEAR(plat::math::Length(Position() - Vec3{100.0f, 5.1f, 110.0f}), 0.0f, kNear);
    EXPECT_NEAR(plat::math::Length(g_WorldMgr.camera.m_vTargetEye - Vec3{100.0f, 5.1f, 105.0f}),
                0.0f, kNear);
}

TEST_F(LaddersAreasTest, ClimbingSpeedByMoveClassAndNoneForAPlayerThatCannotMove) {
    const float speeds[] = {0.8f, 1.3f, 1.8f, 2.3f, 2.8f};
    player_->onLadder = 1;
    g_WorldMgr.ladderManager.current = ladder_;
    for (uint8_t moveSpeed : {0, 1, 2, 3, 4, 255}) {
        player_->moveSpeed = moveSpeed;
        Place({100.0f, 2.0f, 110.0f});
        Keys({kW});
        g_WorldMgr.UpdateLadderClimb();
        const float expected = moveSpeed < 5 ? speeds[moveSpeed] * kDt : 0.0f;
        EXPECT_NEAR(Position().y - 2.0f, expected, kNear) << int(moveSpeed);
        Keys({kS});
        g_WorldMgr.UpdateLadderClimb();
        EXPECT_NEAR(Position().y, 2.0f, kNear) << int(moveSpeed);
    }
}

TEST_F(LaddersAreasTest, LeavingAtTheTopStepsOntoTheLedgeAndAtTheBottomDoesNotClimbAgain) {
    player_->onLadder = 1;
    g_WorldMgr.ladderManager.current = ladder_;
    Place({100.0f, 6.85f, 110.0f});
    Keys({kW});
    g_WorldMgr.UpdateLadderClimb();
    EXPECT_EQ(player_->onLadder, 0);
    EXPECT_EQ(player_->state, 1);
    EXPECT_NEAR(plat::math::Length(Position() - Vec3{100.0f, 6.9f, 110.6f}), 0.0f, kNear);

    // Down to the bottom: off in front of it, exactly where its foot is found again.
    Place({100.0f, 0.95f, 110.0f});
    player_->onLadder = 1;
    Keys({kS});
    g_WorldMgr.UpdateLadderClimb();
    ASSERT_EQ(player_->onLadder, 0);
    EXPECT_NEAR(plat::math::Length(Position() - Vec3{100.0f, 0.9f, 109.4f}), 0.0f, kNear);
    for (int frame = 0; frame < 3; ++frame) {
        Keys({});
        MoveFrame();
        EXPECT_EQ(player_->onLadder, 0) << frame;
    }
    // Once away, the ladder takes the player again.
    Place({100.0f, kStand, 105.0f});
    MoveFrame();
    Place({100.0f, kStand, 109.6f});
    MoveFrame();
    EXPECT_EQ(player_->onLadder, 1);
}

TEST_F(LaddersAreasTest, EnteringAPortalBoxStopsReleasesTheFocusAndTellsTheServerOnce) {
    AddBox({98.0f, 0.0f, 98.0f}, {102.0f, 4.0f, 102.0f}, 7, 0);
    int released = 0;
    GetWorldInputHooks().releaseFocusedWindow = [&released] { ++released; };
    for (int frame = 0; frame < 3; ++frame) {
        MoveFrame();
    }
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].substr(0, 6), "010584");
    EXPECT_EQ(sent[1], "0a0207");
    EXPECT_EQ(released, 1);
}

TEST_F(LaddersAreasTest, APortalBoxTriggersAgainAfterLeavingFarOrEvery15sForAGuildHouseGate) {
    struct Case {
        const char* name;
        int32_t value;
        uint16_t map;
        int inside;  // sends while standing in it for 16.5 s
    } cases[] = {{"plain", 3, 1, 1}, {"guild house gate", 50, 1, 2}, {"on its own map", 50, 50, 1}};
    for (const Case& c : cases) {
        ClearWorldObjectLists();
        g_WorldMgr.currentAreaBox = nullptr;
        g_PlayerMovement.areaTriggered = 0;
        g_GameData.m_MapId = c.map;
        AddBox({98.0f, 0.0f, 98.0f}, {102.0f, 4.0f, 102.0f}, 9, c.value);
        Place({100.0f, kStand, 100.0f});
        g_fFrameElapsedTime = 0.5f;
        int sends = 0;
        for (int frame = 0; frame < 33; ++frame) {
            g_WorldMgr.CheckAreaBoxesAndLadders();
            clock_.Advance(500);
            sends += static_cast<int>(SentWith("0a02").size());
        }
        EXPECT_EQ(sends, c.inside) << c.name;
        // Out of the box but near it: nothing new; far away and back: once more.
        Place({100.0f, kStand, 107.0f});
        g_WorldMgr.CheckAreaBoxesAndLadders();
        ASSERT_NE(g_WorldMgr.currentAreaBox, nullptr) << c.name;
        Place({100.0f, kStand, 115.0f});
        g_WorldMgr.CheckAreaBoxesAndLadders();
        EXPECT_EQ(g_WorldMgr.currentAreaBox, nullptr) << c.name;
        Place({100.0f, kStand, 100.0f});
        Sent();
        g_WorldMgr.CheckAreaBoxesAndLadders();
        EXPECT_EQ(SentWith("0a02").size(), 1u) << c.name;
    }
}

TEST_F(LaddersAreasTest, ABoxOfTheNextWorldTriggersAfterAPortalCarriedThePlayerThere) {
    // The gate triggers and carries the player: its world is cleared while the player still
    // stands in it.
    AddBox({98.0f, 0.0f, 98.0f}, {102.0f, 4.0f, 102.0f}, 0, 0);
    MoveFrame();
    ASSERT_EQ(SentWith("0a02").size(), 1u);
    g_WorldMgr.ClearWorld(false);
    ClearWorldObjectLists();
    // The next world's way out, entered far from where the gate stood.
    AddBox({498.0f, 0.0f, 498.0f}, {502.0f, 4.0f, 502.0f}, 0, 0);
    Place({500.0f, kStand, 500.0f});
    MoveFrame();
    EXPECT_EQ(SentWith("0a02"), std::vector<std::string>{"0a0200"});
}

class DialogueDistanceTest : public MovementTest {
protected:
    void SetUp() override {
        MovementTest::SetUp();
        auto npc = std::make_unique<CNpc>();
        npc->objectId = 40;
        npc->type = 4;
        npc->typeId = 12;
        npc->position = {100.0f, kStand, 102.0f};
        npc_ = g_WorldMgr.AddNpc(std::move(npc));
        ASSERT_NE(npc_, nullptr);
        g_GameData.m_NpcId = 40;
    }
    CNpc* npc_ = nullptr;
};

TEST_F(DialogueDistanceTest, WalkingAwayClosesTheDialogueButForTheKeptOnes) {
    struct Case {
        const char* name;
        int32_t mode;
        uint8_t dialogueMode;
        float npcZ;
        bool questStays;
        int32_t after;
    } cases[] = {
        {"near", 100, 0, 102.9f, false, 100},
        {"far", 100, 0, 103.2f, false, 0},
        {"far, shop kept by its mode", 103, 2, 110.0f, false, 103},
        {"far, shop", 103, 1, 110.0f, false, 0},
        {"far, quest offer kept", 112, 0, 110.0f, true, 112},
        {"far, quest offer", 112, 0, 110.0f, false, 0},
        {"no dialogue", 13, 0, 110.0f, false, 13},
    };
    for (const Case& c : cases) {
        g_GameData.m_UIMode = c.mode;
        g_GameData.m_DialogueMode = c.dialogueMode;
        npc_->position.z = c.npcZ;
        GetWorldInputHooks().offeredQuest = [&c](SOfferedQuest& q) {
            q.acceptFlag = c.questStays ? 0 : 1;
            q.refuseFlag = 1;
            return true;
        };
        g_WorldMgr.CheckNpcDialogueDistance();
        EXPECT_EQ(g_GameData.m_UIMode, c.after) << c.name;
    }
    // An effect bound to this NPC keeps it open at any distance; one bound to another does not.
    velmor::test::GameStateBuilder(g_GameData)
        .SkillRows(
            {{{"id", 300}, {"skilllevel", 1}, {"abilitytype10", 4}, {"abilityvalue10", 12}},
             {{"id", 301}, {"skilllevel", 1}, {"abilitytype10", 4}, {"abilityvalue10", 13}}});
    for (uint16_t skill : {301, 300}) {
        g_GameData.m_SetSkills.RemoveAll();
        g_GameData.m_SetSkills.Set(skill, new SETSKILL_DATA{1, skill, 1});
        g_GameData.m_UIMode = 100;
        g_WorldMgr.CheckNpcDialogueDistance();
        EXPECT_EQ(g_GameData.m_UIMode, skill == 300 ? 100 : 0) << skill;
    }
    // An NPC gone from view leaves the dialogue open.
    g_GameData.m_UIMode = 100;
    g_GameData.m_NpcId = 41;
    g_WorldMgr.CheckNpcDialogueDistance();
    EXPECT_EQ(g_GameData.m_UIMode, 100);
}

// Whether the chat log holds a line of that type whose text names the message id (the test has
// no message table, so the text is the lookup's error naming the id).
bool ChatHasMessage(int32_t type, const std::u16string& id) {
    const CChatLog* log = GetChatLog();
    for (const ChatLineList& list : log->m_Lines) {
        for (size_t i = 0; i < ChatLineList::size(); ++i) {
            const ChatLine& line = list[i];
            if (line.type == type && std::u16string(line.text).find(id) != std::u16string::npos) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(DialogueDistanceTest, TheOfferedQuestOnLeaving) {
    struct Case {
        const char* name;
        bool known;
        uint8_t accept, refuse;
        bool bagsFull;
        int result;
        bool started;
    } cases[] = {
        {"no such quest", false, 1, 0, false, 0, false},
        {"needs no answer", true, 0, 0, false, 1, false},
        {"refused", true, 1, 1, false, 0, false},
        {"no room for the rewards", true, 1, 0, true, 0, false},
        {"started", true, 1, 0, false, 0, true},
    };
    for (const Case& c : cases) {
        CreateChatLog();
        for (int bag = 1; bag < kBagCount; ++bag) {
            for (int slot = 0; slot < kBagSlots; ++slot) {
                g_GameData.m_Bags[bag][slot].type = c.bagsFull ? 1 : 0;
            }
        }
        g_GameData.m_PendingItemBag = 2;
        g_GameData.m_PendingItemSlot = 5;
        std::vector<std::string> sentBeforeStart;
        uint32_t startedWith = 0;
        GetWorldInputHooks().offeredQuest = [&c](SOfferedQuest& q) {
            q.acceptFlag = c.accept;
            q.refuseFlag = c.refuse;
            q.rewardCounts[0] = 1;
            return c.known;
        };
        GetWorldInputHooks().startQuest = [&](uint32_t npcId) {
            startedWith = npcId;
            sentBeforeStart = Sent();
        };
        Sent();
        EXPECT_EQ(g_WorldMgr.AcceptOfferedQuestOnLeave(), c.result) << c.name;
        EXPECT_EQ(startedWith, c.started ? 40u : 0u) << c.name;
        EXPECT_EQ(ChatHasMessage(3, u"5174"), c.bagsFull) << c.name;
        DestroyChatLog();
        if (c.started) {
            EXPECT_EQ(sentBeforeStart, (std::vector<std::string>{"0a050205"})) << c.name;
            EXPECT_EQ(g_GameData.m_PendingItemBag, 0) << c.name;
        } else {
            EXPECT_TRUE(Sent().empty()) << c.name;
        }
    }
    // Without a quest table nothing is offered.
    ResetWorldInputHooks();
    EXPECT_EQ(g_WorldMgr.AcceptOfferedQuestOnLeave(), 0);
}

}  // namespace
}  // namespace movement_test
