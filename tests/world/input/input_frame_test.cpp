// The control step of a frame: its gates and the order of its steps, the mouse ray, the hot keys
// and commands, the target choice and the target announce.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/support/fake_clock.h"
#include "tests/world/input/input_fixture.h"
#include "ui/framework/window/modal_message_box.h"

namespace world_input_test {
namespace {

// Runs the control step one frame at a time and checks what it leaves behind: the recorded step
// names, the player's target, state and motion, the requests as hex text and the new chat lines. A
// case usually sets a key, a command or a world state, calls Frame and then reads the results.
// Requests and chat lines are used up by reading them, while the step names pile up until a test
// clears them. The movement steps only record their names, so distances stay as the test placed
// them. The cast test builds a world of its own, because it needs a motion step that changes the
// player's state.
constexpr int kF1 = 59, kF2 = 60, kF12 = 88, kBackspace = 14, kF = 33, kGrave = 41;
// Compared as a whole, so an added, missing or swapped step fails. The ladder step is not in it,
// since it runs instead of these.
const std::vector<std::string> kFullOrder = {
    "step",   "typing-run", "keys", "motion", "camera", "jump",
    "physics", "follow",    "npc-distance", "areas"};

using InputFrameTest = WorldInputTest;

TEST_F(InputFrameTest, RunsItsStepsInOrderAndAnswersOne) {
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(world_.steps, kFullOrder);
}

// Each case starts from moveState 1, which tells the gates apart: some leave it as it was, while
// the inactive window and the shop set it to 0. The window that took the input is the only case
// that runs on to the end, without the camera step.
TEST_F(InputFrameTest, GatesStopTheFrameWhereTheyStand) {
    struct Case {
        const char* name;
        std::function<void(WorldInputTest&)> arrange;
        std::vector<std::string> steps;
        int32_t moveState;
    };
    const std::vector<Case> cases = {
        {"scene sub-state 6", [](WorldInputTest& t) { t.windows_.subState = 6; }, {}, 1},
        {"zone change pending", [](WorldInputTest& t) { t.world_.zoneMovePending = 1; }, {}, 1},
        {"window not active",
         [](WorldInputTest&) { GetInputHooks().isApplicationActive = [] { return false; }; },
         {},
         0},
        {"shop under the mouse", [](WorldInputTest& t) { t.windows_.shopUnderMouse = true; }, {}, 0},
        {"motion 101", [](WorldInputTest& t) { t.me_->motion = 101; }, {}, 1},
        // Past the gates moving is told afresh: the recorded steps move nobody.
        {"on a ladder", [](WorldInputTest& t) { t.me_->onLadder = 1; }, {"ladder"}, 0},
        {"a window took the input",
         [](WorldInputTest&) {},
         {"step", "typing-run", "keys", "motion", "jump", "physics", "follow", "npc-distance",
          "areas"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so whatever an earlier case changed is put back before the
        // next is arranged.
        world_.steps.clear();
        world_.moveState = 1;
        world_.zoneMovePending = 0;
        // Assigns over the same object, so the pointer given to SetWorldWindows stays valid.
        windows_ = FakeWindows{};
        GetInputHooks().isApplicationActive = [] { return true; };
        me_->motion = 0;
        me_->onLadder = 0;
        me_->state = 1;
        // Comes after the resets, or they would wipe out what the case sets up.
        c.arrange(*this);
        EXPECT_EQ(Frame(std::string(c.name) == "a window took the input"), 1);
        EXPECT_EQ(world_.steps, c.steps);
        EXPECT_EQ(world_.moveState, c.moveState);
    }
    // The shop also stops the player itself.
    EXPECT_EQ(me_->state, 1);  // the last case left it moving
    // The player enters this frame with state 1, so the 0 below comes from the shop gate.
    windows_.shopUnderMouse = true;
    Frame();
    EXPECT_EQ(me_->state, 0);
}

TEST_F(InputFrameTest, AModalBoxTurnsOffOnlyTheMousePart) {
    g_nOpenModalBoxes = 1;
    Frame();
    // The count is global, so it goes back to 0 as soon as the frame is over.
    g_nOpenModalBoxes = 0;
    EXPECT_EQ(world_.Count("camera"), 0);
    EXPECT_EQ(world_.Count("physics"), 1);
}

TEST_F(InputFrameTest, BusyOrLockedPlayersNeitherMoveNorAct) {
    me_->state = 2;  // attacking
    // A pending automatic action does not get an attacking player moving either.
    g_nAutoAction = 6;
    Frame();
    EXPECT_EQ(world_.Count("keys"), 0);
    EXPECT_EQ(world_.Count("motion"), 0);

    world_.steps.clear();
    me_->state = 4;
    me_->motionLock = 2;
    Frame();
    EXPECT_EQ(world_.Count("keys"), 0);
    // The locked player is put into motion 9 by the control step itself, as the motion step did
    // not choose it.
    EXPECT_EQ(me_->motion, 9);
}

// A world whose motion step ends the cast.
class CastEndingWorld : public StepWorld {
public:
    // Still records the step through StepWorld, then changes the state in the middle of the frame,
    // after the control step has begun with state 8.
    void ChoosePlayerMotion() override {
        StepWorld::ChoosePlayerMotion();
        myCharacter->state = 0;
    }
};

// The stop must go out once, in the same frame in which the state leaves 8. moveState then becomes
// 2 rather than 0; for the game scene's step that value ends a walk without a second standing
// request.
TEST(InputFrameCastTest, AStateLeftFromEightSendsTheStop) {
    plat::FakeClock clock;
    plat::SetClock(&clock);
    GetInputHooks().isApplicationActive = [] { return true; };
    CastEndingWorld world;
    auto me = std::make_unique<CCharacter>();
    me->objectId = 1;
    me->state = 8;
    world.myCharacter = world.AddCharacter(std::move(me));
    world.moveState = 1;
    world.HandleMouseInput(false);
    EXPECT_EQ(world.Count("move-stop"), 1);
    EXPECT_EQ(world.moveState, 2);
    world.myCharacter = nullptr;
    ResetInputHooks();
    ResetWorldInputState();
    // The clock is a local of this test, so the global must drop it before the function returns.
    plat::SetClock(nullptr);
}

// ---- The mouse ray ----

TEST_F(InputFrameTest, TheRayGoesThroughTheMousePoint) {
    plat::math::Matrix view;  // a camera at (1, 2, 3) looking along +z
    // A view matrix holds the inverse of the camera's place, so its translation is the position
    // (1, 2, 3) negated.
    view.m[3][0] = -1.0f;
    view.m[3][1] = -2.0f;
    view.m[3][2] = -3.0f;
    plat::math::Matrix projection;
    projection.m[0][0] = 2.0f;
    projection.m[1][1] = 4.0f;

    // The middle of a 1024 by 768 screen maps to 0 on both axes, so the ray runs straight along
    // +z. Its origin lies 2 ahead of the camera, at z 3 + 2 = 5.
    world_.BuildPickRay(512, 384, 1024, 768, view, projection);
    EXPECT_FLOAT_EQ(world_.pickDirection.x, 0.0f);
    EXPECT_FLOAT_EQ(world_.pickDirection.y, 0.0f);
    EXPECT_FLOAT_EQ(world_.pickDirection.z, 1.0f);
    EXPECT_FLOAT_EQ(world_.pickOrigin.x, 1.0f);
    EXPECT_FLOAT_EQ(world_.pickOrigin.y, 2.0f);
    EXPECT_FLOAT_EQ(world_.pickOrigin.z, 5.0f);
    EXPECT_FLOAT_EQ(world_.pickDistance, 999999.0f);

    // The top left corner is -1 across and +1 up; divided by the projection's 2 and 4 that gives
    // -0.5 and 0.25. The direction is therefore not normalized.
    world_.BuildPickRay(0, 0, 1024, 768, view, projection);
    EXPECT_FLOAT_EQ(world_.pickDirection.x, -0.5f);
    EXPECT_FLOAT_EQ(world_.pickDirection.y, 0.25f);

    // A dungeon starts from the same far pick distance as a field.
    world_.isDungeon = 1;
    world_.BuildPickRay(512, 384, 1024, 768, view, projection);
    EXPECT_FLOAT_EQ(world_.pickDistance, 999999.0f);
}

// ---- Hot keys ----

TEST_F(InputFrameTest, TheScreenshotKeyReportsAFailedShot) {
    // No device: the shot fails.
    Press(kF12);
    Frame();
    EXPECT_TRUE(Said(360, 5));
}

TEST_F(InputFrameTest, TextInputKeepsTheHotKeysButNotTheTargetOrSeatKeys) {
    AddPlayer(5, {0, 0, 3}, 1);
    // Choosing player 5 and then no target leaves 5 as the earlier target, which the backspace key
    // brings back once typing is over.
    g_GameData.SetTarget(kTargetPlayer, 5);
    g_GameData.SetTarget(kTargetMonster, kNoTarget);
    me_->targetId = kNoTarget;
    g_bTextInputActive = 1;
    g_bAutoRun = 1;

    Press(kF12);
    Press(kBackspace);
    Frame();
    EXPECT_TRUE(Said(360, 5));
    EXPECT_EQ(me_->targetId, kNoTarget);
    EXPECT_EQ(world_.Count("typing-run"), 1);

    // A seated player would react to the seat key; while text is typed, no request may go out.
    me_->state = 7;
    Press(g_Settings.OPTION.KEY[1]);
    Frame();
    EXPECT_TRUE(transport_.TakeHex().empty());

    g_bTextInputActive = 0;
    Press(kBackspace);
    Frame();
    EXPECT_EQ(me_->targetId, 5u);
}

TEST_F(InputFrameTest, FunctionKeysTargetPartyMembersUnionRowsOrThePlayer) {
    // Outside a party the first function key picks the player itself.
    Press(kF1);
    Frame();
    EXPECT_EQ(me_->targetId, kMe);
    EXPECT_EQ(g_GameData.m_TargetKind, kTargetPlayer);

    g_GameData.m_InParty = 1;
    g_GameData.m_PartyList.Add(Member(20));
    g_GameData.m_PartyList.Add(Member(21));
    // Rows count from 0, so the second key takes the second member, 21, and reports row 1.
    Press(kF2);
    Frame();
    EXPECT_EQ(me_->targetId, 21u);
    EXPECT_EQ(g_GameData.m_PartySelection, 1);
    EXPECT_EQ(windows_.calls, (std::vector<std::string>{"row 1"}));
    // Key 59 + 4 = 63 is the fifth function key, and the party has two members.
    Press(kF1 + 4);  // no fifth member: unchanged
    Frame();
    EXPECT_EQ(me_->targetId, 21u);

    // In a union the row is looked up in m_PartyMap instead of the party list: the same key that
    // gave 21 now gives 40.
    g_GameData.m_InUnion = 1;
    g_GameData.m_UnionGroup = 2;
    g_GameData.m_PartyMap.Set(13, Member(40));
    Press(kF2);
    Frame();
    EXPECT_EQ(me_->targetId, 40u);
}

TEST_F(InputFrameTest, AssistTakesTheMembersOwnTarget) {
    CCharacter* member = AddPlayer(20, {0, 0, 2}, 0);
    member->targetKind = 0;
    // No monster 77 is in the world: the member's target is taken over by its id alone.
    member->targetId = 77;
    g_GameData.m_InParty = 1;
    g_GameData.m_PartyList.Add(Member(20));
    me_->targetId = 20;
    g_GameData.m_TargetKind = kTargetPlayer;
    Press(kF);
    Frame();
    EXPECT_EQ(me_->targetId, 77u);
    EXPECT_EQ(g_GameData.m_TargetKind, kTargetMonster);

    // A hidden member gives nothing.
    member->stealth = 1;
    // The first press moved the target to 77, so the member has to be chosen again before the
    // second.
    me_->targetId = 20;
    g_GameData.m_TargetKind = kTargetPlayer;
    Press(kF);
    Frame();
    EXPECT_EQ(me_->targetId, 20u);
}

// ---- Commands ----

TEST_F(InputFrameTest, CommandsAreCarriedOutAndConsumed) {
    struct Case {
        const char* name;
        uint16_t command;
        int32_t state;
        uint16_t map;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {"sit down", 1, 0, 1, {"060501"}},
        {"stand up", 1, 7, 1, {"060500"}},
        {"gesture", 7, 0, 1, {"060575"}},
        {"gesture above the rest", 17, 0, 1, {"06057f"}},
        {"rest on map 42", 16, 0, 42, {"060501"}},
        {"rest seated on map 42", 16, 7, 42, {}},
        {"rest on map 35 for country 0", 16, 0, 35, {"060501"}},
        {"rest on map 36 for country 0", 16, 0, 36, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameData.m_UiCommand = c.command;
        g_GameData.m_MapId = c.map;
        // Earlier rest cases can leave a dialogue mode behind, so each case starts without one.
        g_GameData.m_UIMode = 0;
        me_->state = c.state;
        Frame();
        EXPECT_EQ(transport_.TakeHex(), c.sent);
        // The command is cleared even when nothing was sent, so a refused one does not come back
        // in the next frame.
        EXPECT_EQ(g_GameData.m_UiCommand, 0);
    }
}

TEST_F(InputFrameTest, TheRestCommandOpensItsDialogueOrRefuses) {
    g_GameData.m_UiCommand = 16;
    g_GameData.m_MapId = 42;
    Frame();
    EXPECT_EQ(g_GameData.m_UIMode, 13);
    EXPECT_EQ(transport_.TakeHex(), (std::vector<std::string>{"060501"}));

    // Country 1 on map 1 may not rest: message 460 appears and no request goes out.
    g_GameData.m_UiCommand = 16;
    g_GameData.m_MapId = 1;
    g_GameData.m_CharCountry = 1;
    Frame();
    EXPECT_TRUE(Said(460, 5));
    EXPECT_TRUE(transport_.TakeHex().empty());

    // In a duel it is a gesture.
    g_GameData.m_UiCommand = 16;
    // Map and country are still those just refused, so the duel is what decides here. The byte is
    // 16 + 110 = 126 = 0x7e.
    g_GameData.m_Duel.duelState = 2;
    Frame();
    EXPECT_EQ(transport_.TakeHex(), (std::vector<std::string>{"06057e"}));
}

TEST_F(InputFrameTest, AShapeOrRideDropsCommandsAboveFive) {
    CMonster shape;
    me_->shapeModel = &shape;
    g_GameData.m_UiCommand = 7;
    Frame();
    // shape is a local object, so the player must let go of it before the test ends.
    me_->shapeModel = nullptr;
    EXPECT_TRUE(transport_.TakeHex().empty());
    EXPECT_EQ(g_GameData.m_UiCommand, 0);
}

TEST_F(InputFrameTest, AutoRunPickUpAndAttackNearestChooseTheirTargets) {
    g_GameData.m_UiCommand = 3;
    Frame();
    EXPECT_EQ(g_bAutoRun, 1);

    AddItem(50, {0, 0, 31});
    // Added neither first nor last, so the item 12 away is chosen for its distance and not for its
    // place in the list.
    AddItem(51, {0, 0, 12});
    AddItem(52, {0, 0, 20});
    g_GameData.m_UiCommand = 4;
    Frame();
    EXPECT_EQ(me_->targetId, 51u);
    EXPECT_EQ(g_GameData.m_TargetKind, kTargetItem);

    world_.items.RemoveAll();
    // The only item left is 31 away, out of pick-up range, so neither a target nor an action may
    // be set.
    AddItem(50, {0, 0, 31});
    me_->targetId = kNoTarget;
    g_nAutoAction = 0;
    g_GameData.m_UiCommand = 4;
    Frame();
    EXPECT_EQ(me_->targetId, kNoTarget);
    EXPECT_EQ(g_nAutoAction, 0);

    // Attack the nearest: the nearest monster, then a nearer hostile player.
    AddMonster(60, {0, 0, 8});
    AddMonster(61, {0, 0, 5});
    g_GameData.m_UiCommand = 5;
    // The automatic action differs by target: 3 for the monster here, 2 for the player further
    // down.
    Frame();
    EXPECT_EQ(me_->targetId, 61u);
    EXPECT_EQ(g_nAutoAction, 3);
    EXPECT_EQ(me_->autoActionArmed, 1u);

    AddPlayer(70, {0, 0, 3}, 1);
    AddPlayer(71, {0, 0, 1}, 0);  // friendly: skipped
    // Without a target the choice starts afresh instead of keeping monster 61.
    me_->targetId = kNoTarget;
    g_GameData.m_UiCommand = 5;
    Frame();
    EXPECT_EQ(me_->targetId, 70u);
    EXPECT_EQ(g_nAutoAction, 2);
}

// ---- Targets ----

TEST_F(InputFrameTest, NextEnemyStepsOutwardThenWrapsAndPrefersPlayers) {
    AddMonster(10, {0, 0, 2});
    AddMonster(11, {0, 0, 4});
    AddMonster(12, {3, 9, 0});  // 3 across: height does not count
    me_->targetId = kNoTarget;

    world_.TargetNextEnemy(false);
    EXPECT_EQ(me_->targetId, 10u);
    world_.TargetNextEnemy(false);
    EXPECT_EQ(me_->targetId, 12u);
    world_.TargetNextEnemy(false);
    EXPECT_EQ(me_->targetId, 11u);
    world_.TargetNextEnemy(false);  // nothing beyond: the nearest again
    EXPECT_EQ(me_->targetId, 10u);

    AddPlayer(20, {0, 0, 2.5f}, 1);
    world_.TargetNextEnemy(false);  // beyond 2: the player at 2.5 before the monster at 3
    EXPECT_EQ(me_->targetId, 20u);
    EXPECT_EQ(g_GameData.m_TargetKind, kTargetPlayer);
}

// Unlike the next-enemy search, height counts here: player 20 is only 1 away across the ground but
// about 10 in space, so player 21 at 5 wins. With both erased, only the friend and the hidden
// player remain and the answer is 0.
TEST_F(InputFrameTest, NearestEnemyPlayerIsMeasuredInThreeDimensions) {
    AddPlayer(20, {0, 10, 1}, 1);
    AddPlayer(21, {0, 0, 5}, 1);
    AddPlayer(22, {0, 0, 0.5f}, 0);            // own country
    AddPlayer(23, {0, 0, 0.7f}, 1)->stealth = 1;  // hidden
    EXPECT_EQ(world_.FindNearestEnemyPlayer(), 21u);
    world_.characters.Erase(21);
    world_.characters.Erase(20);
    EXPECT_EQ(world_.FindNearestEnemyPlayer(), 0u);
}

// The limit itself still counts: 48 * 48 + 64 * 64 = 6400, whose root is exactly 80. The player at
// 80.5 is too far, and the dead and dying ones are left out although they are within range.
TEST_F(InputFrameTest, AnEnemyIsNearWhileALiveOneOfAnotherCountryStandsWithin80Units) {
    EXPECT_FALSE(world_.EnemyNearby()) << "nobody around";
    AddPlayer(22, {0, 0, 10}, 0);  // own country
    AddPlayer(23, {0, 0, 80.5f}, 1);
    EXPECT_FALSE(world_.EnemyNearby());
    AddPlayer(24, {0, 0, 79.5f}, 1)->motionLock = 2;  // dead
    AddPlayer(25, {48, 0, 64}, 1)->state = 4;         // dying
    EXPECT_FALSE(world_.EnemyNearby());
    AddPlayer(26, {48, 0, 64}, 1);  // 80 units away in three dimensions
    EXPECT_TRUE(world_.EnemyNearby());
}

TEST_F(InputFrameTest, TheTargetKeysFollowTheTargetSetting) {
    AddMonster(10, {0, 0, 2});
    AddPlayer(20, {0, 0, 6}, 1);
    me_->targetId = kNoTarget;

    // The monster at 2 is nearer, yet this key picks the player at 6.
    g_Settings.ADVANCED.TARGET = 0;
    Press(g_Settings.OPTION.KEY[3]);
    Frame();
    EXPECT_EQ(me_->targetId, 20u);

    me_->targetId = kNoTarget;
    g_Settings.ADVANCED.TARGET = 1;
    Press(g_Settings.OPTION.KEY[3]);
    Frame();
    EXPECT_EQ(me_->targetId, 20u);  // players only

    me_->targetId = kNoTarget;
    // The setting is still 1, and this key takes the monster all the same.
    Press(kGrave);
    Frame();
    EXPECT_EQ(me_->targetId, 10u);
}

// ---- The target announce ----

TEST_F(InputFrameTest, TheTargetIsAnnouncedAfterHalfASecond) {
    AddMonster(10, {0, 0, 50});
    AddMonster(11, {0, 0, 60});
    AddPlayer(20, {0, 0, 70}, 1);
    g_GameData.m_TargetKind = kTargetMonster;
    me_->targetId = 10;
    Frame();
    clock_.Advance(300);
    // Changing the target restarts the wait, so monster 10 is never announced, although 800 ms
    // have gone by since it was chosen when the next check is made.
    me_->targetId = 11;
    Frame();
    clock_.Advance(500);
    Frame();
    EXPECT_TRUE(transport_.TakeHex().empty());  // exactly 500 ms: not yet
    clock_.Advance(1);
    Frame();
    // The id follows the code as four little-endian bytes: 0b000000 is 11. Players use a code of
    // their own, 0803, with 14000000 for 20.
    EXPECT_EQ(transport_.TakeHex(), (std::vector<std::string>{"09030b000000"}));

    g_GameData.m_TargetKind = kTargetPlayer;
    me_->targetId = 20;
    Frame();
    clock_.Advance(501);
    Frame();
    EXPECT_EQ(transport_.TakeHex(), (std::vector<std::string>{"080314000000"}));

    // Losing the target is told in the same frame, without the half second, and only once.
    me_->targetId = kNoTarget;
    Frame();
    EXPECT_EQ(transport_.TakeHex(), (std::vector<std::string>{"0a03"}));
    Frame();
    EXPECT_TRUE(transport_.TakeHex().empty());
}

// This entry point works without a full control frame, so the failed shot has to be reported from
// here as well.
TEST_F(InputFrameTest, TheKeyboardOnlyStepTakesScreenshots) {
    Press(kF12);
    EXPECT_EQ(world_.HandleKeyboardInput(), 1);
    EXPECT_TRUE(Said(360, 5));
}


// A passenger's frame is cut down to the facing and camera steps. It also writes the player's id
// into the carrier, so the link holds from both sides.
TEST_F(InputFrameTest, APassengerMayOnlyGetOffAndTheCameraFollowsIt) {
    constexpr int kSpace = 57;
    CCharacter* carrier = AddPlayer(50, {0, 0, 0}, 0);
    me_->passenger = 50;
    Place(*me_, {2.0f, 1.0f, 3.0f});
    world_.camera.m_vTargetEye = {2.0f, -4.0f, -7.0f};  // 10 behind, under the ground
    me_->state = 1;
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(world_.steps, (std::vector<std::string>{"step", "camera"}));
    EXPECT_EQ(world_.moveState, 1);
    EXPECT_EQ(carrier->passengerId, kMe);
    EXPECT_TRUE(transport_.TakeHex().empty());
    const Vec3 lookAt = world_.camera.m_vTargetLookAt;
    EXPECT_FLOAT_EQ(lookAt.y, 1.0f + 0.49999994f);
    EXPECT_FLOAT_EQ(lookAt.x, 2.0f);
    EXPECT_FLOAT_EQ(world_.camera.m_vTargetEye.y, 0.5f);  // the flat ground + 0.5

    // Space asks to get off once per press: held, it sends nothing more.
    me_->state = 0;
    Press(kSpace);
    // Called directly because Frame would release the key, and the next frame has to find it still
    // down.
    world_.HandleMouseInput(false);
    EXPECT_EQ(transport_.TakeHex(), (std::vector<std::string>{"1c02"}));
    // With the key in the previous snapshot as well, it counts as held and not as a new press.
    keyboard_.m_State[static_cast<size_t>(keyboard_.m_nPrevious)][kSpace] = 0x80;
    Frame();
    EXPECT_TRUE(transport_.TakeHex().empty());

    // Busy, held or typing players stay on; a camera near the player is left where it is.
    struct Case {
        const char* name;
        std::function<void(CCharacter&)> arrange;
    } cases[] = {
        {"jumping", [](CCharacter& c) { c.state = 3; }},
        {"attacking", [](CCharacter& c) { c.state = 2; }},
        {"casting", [](CCharacter& c) { c.state = 9; }},
        {"typing", [](CCharacter&) { g_bTextInputActive = 1; }},
        {"held", [](CCharacter&) { g_GameData.m_ControlModeB = 1; }},
    };
    for (const Case& c : cases) {
        me_->state = 0;
        g_bTextInputActive = 0;
        g_GameData.m_ControlModeB = 0;
        // Only 2 behind the player this time, so the eye stays at -0.5, below the ground, where
        // the far one was raised to 0.5.
        world_.camera.m_vTargetEye = {2.0f, -0.5f, 1.0f};
        // Runs after the three resets, so each case is refused for its own reason alone.
        c.arrange(*me_);
        Press(kSpace);
        Frame();
        EXPECT_TRUE(transport_.TakeHex().empty()) << c.name;
        EXPECT_FLOAT_EQ(world_.camera.m_vTargetEye.y, -0.5f) << c.name;
    }
}

}  // namespace
}  // namespace world_input_test
