// A character's skill stance and skill move, its reaction to hits with the voices, the start of
// its death, its title with the colour pulse, its armour glow and its level-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/core/crt_rand.h"
#include "state/item_types.h"
#include "tests/world/character_motion_fixture.h"
#include "world/world_frame.h"

namespace character_test {
namespace {

// A character that also counts its move stops.
class SkillCharacter : public ProbeCharacter {
public:
    // Tells the tests whether a dash reported its end: once for the own player, not at all for
    // others.
    int moveStops = 0;

protected:
    // Replaces the base behaviour with a count, so a finished dash can be observed without
    // sending.
    void SendOwnMoveStop() override { ++moveStops; }
};

// Drives skills, hits, death, titles and level-ups through a fake clock and recorded sounds.
// Settings, duel hooks, camera and game data are global, so SetUp and TearDown bracket each change
// to them.
class CharacterSkillTest : public CharacterMotionTest {
protected:
    void SetUp() override {
        CharacterMotionTest::SetUp();
        // Sets 2 to 9 are the voices by race and sex. In each, sound 0 is the one PlayVoiceSound
        // plays and sound 20 the one for a hit.
        for (uint32_t set = 2; set <= 9; ++set) {
            LoadSound(set, 0);
            LoadSound(set, 20);
        }
        // A fixed start of the random sequence makes the one-in-three voice and the choice of hit
        // sound repeatable.
        plat::ResetRand();
        // Set again for every test, because some tests switch voices or effects off.
        g_Settings.SOUND.VOICE_CHAR = 1;
        g_Settings.ADVANCED.EFFECTS = 1;
    }

    void TearDown() override {
        // A hook may hold a reference to a local of the finished test, so it must be dropped
        // before anything can call it again.
        GetWorldDuelHooks() = {};
        g_GameData.RestoreDefaults();
        g_WorldMgr.camera = {};
        CharacterMotionTest::TearDown();
    }

    // A sound file opened since the last call, by its name's end.
    bool Opened(const std::string& name) {
        bool found = false;
        for (const std::string& path : opened_) {
            // Only the end is compared, so the folder does not matter. The size check comes first:
            // for a path shorter than the name the subtraction would wrap round and compare would
            // throw.
            found = found || (path.size() >= name.size() &&
                              path.compare(path.size() - name.size(), name.size(), name) == 0);
        }
        // Clearing makes each call answer for one action only; a second call for the same sound
        // returns false.
        opened_.clear();
        return found;
    }

    // Whether each sound playing by name (not by id) is a 3D one; stops them.
    std::vector<bool> Playing3D() {
        std::vector<bool> out;
        // Buffers are numbered from 1. Those listed in soundOfBuffer_ were started by id and are
        // left out, as Played reports them.
        for (int b = 1; b <= sound_->CreatedBufferCount(); ++b) {
            const auto buffer = sound_->Buffer(b);
            if (buffer.playing && soundOfBuffer_.count(b) == 0) {
                out.push_back((buffer.desc.flags & plat::kSoundCtrl3D) != 0);
            }
        }
        sound_->StopAll();
        return out;
    }

    // The first item type of a weapon type group; 0 when none has it.
    static uint8_t TypeOfGroup(uint8_t group) {
        // The counter is an int because a uint8_t would wrap at 255 and never reach 256. Type 0 is
        // left out since 0 is the answer for no match.
        for (int type = 1; type < 256; ++type) {
            if (GetItemTypeGroup(static_cast<uint8_t>(type)) == group) {
                return static_cast<uint8_t>(type);
            }
        }
        return 0;
    }
};

// ---- Skill stance and skill move ----

TEST_F(CharacterSkillTest, TheSkillStanceHoldsForTwoSecondsThenAsksForTheIdleMotion) {
    auto c = Human<SkillCharacter>();
    clock_.SetMilliseconds(5000);
    c->StartSkillStance();
    EXPECT_EQ(c->state, 9);
    EXPECT_EQ(c->nextMotion, 102);
    EXPECT_EQ(c->motionPending, 1);
    // The start of the stance is kept in lastDustTime, so the hold ends once the clock is more
    // than 2000 ms past 5000.
    EXPECT_EQ(c->lastDustTime, 5000u);
    // Four steps are enough to finish the blend into motion 102. The hold is tested only after
    // that, with the stance as the current motion.
    for (int i = 0; i < 4; ++i) {
        Step(*c);
    }
    ASSERT_EQ(c->motion, 102) << "the blend took the stance";

    clock_.SetMilliseconds(7000);
    Step(*c);
    EXPECT_EQ(c->state, 9) << "2000 ms are not more than 2000";
    clock_.SetMilliseconds(7001);
    Step(*c);
    EXPECT_EQ(c->state, 0);
    EXPECT_EQ(c->nextMotion, 0);
    EXPECT_EQ(c->motionPending, 1) << "the idle motion is on its way";
}

TEST_F(CharacterSkillTest, TheSkillMoveDashesTowardItsPointAndEndsInThePendingHit) {
    struct Case {
        const char* what;
        float distance;  // along +x
        float end;       // where the dash stops
    };
    // Frames of 10 ms dash 1 unit; a step that would come within 0.005 of the point is not taken.
    const Case cases[] = {
        {"a far point", 20.0f, 19.0f},
        {"a step short of the margin", 2.004f, 1.0f},
        {"within one step and the margin", 1.003f, 0.0f},
    };
    // A step is skipped if it would leave 0.005 or less. From 2.004 the first step leaves 1.004
    // and the second would leave 0.004, so the dash ends at 1.0. From 1.003 even the first would
    // leave 0.003, so the body stays at 0.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = Human<SkillCharacter>();
        // Matching ids make this the own player, whose dash also moves the camera and reports a
        // stop.
        c->objectId = 77;
        g_GameData.m_CharId = 77;
        // Eye and look-at both start at x 0, so after the dash their x equals the distance
        // travelled.
        g_WorldMgr.camera.m_vEye = {0.0f, 10.0f, -10.0f};
        g_WorldMgr.camera.m_vLookAt = {0.0f, 5.0f, 0.0f};
        clock_.SetMilliseconds(1000);
        const float point[3] = {k.distance, 5.0f, 0.0f};
        c->StartSkillMove(point);
        EXPECT_EQ(c->attached, (std::vector<std::pair<int, int>>{{192, 0}}));
        EXPECT_EQ(c->state, 9);
        EXPECT_EQ(c->nextMotion, kSkillMoveMotion);
        EXPECT_EQ(c->skillMoving, 1);
        EXPECT_EQ(c->lastActionTime, 1000u);
        // The dash waits until its motion is current, so the blend is finished by hand here.
        c->motion = kSkillMoveMotion;  // past the blend
        c->motionPending = 0;
        // The character first looks along z, so turning to the point on the x axis shows in both
        // components.
        c->direction[2] = 1.0f;
        // The hit stays pending during the dash and is applied at its end. Kind 0 brings a spark
        // and a sound, unlike the miss of kind 2 in the next test.
        c->hitPending = 1;
        c->hitEffectKind = 0;
        c->hitDamageHp = 5;

        Step(*c, 0.01f);
        EXPECT_FLOAT_EQ(c->direction[0], 1.0f) << "faces the point";
        EXPECT_FLOAT_EQ(c->direction[2], 0.0f);
        EXPECT_FLOAT_EQ(c->moveDirection[0], 1.0f);
        EXPECT_EQ(c->attached.size(), 1u) << "no dust before 300 ms";
        // 301 ms after the start is past the 300 ms limit. Attaching the dust sets lastActionTime
        // to 0, which keeps it from being attached again; the list still holds two effects at the
        // end.
        clock_.SetMilliseconds(1301);
        Step(*c, 0.01f);
        EXPECT_EQ(c->attached.back(), (std::pair<int, int>{10, 2})) << "dust once, country 0";
        EXPECT_EQ(c->lastActionTime, 0u);

        int frames = 0;
        // The frame limit turns a dash that never ends into a failed check instead of an endless
        // loop.
        while (c->skillMoving != 0 && frames < 200) {
            Step(*c, 0.01f);
            ++frames;
        }
        EXPECT_EQ(c->skillMoving, 0);
        EXPECT_EQ(c->state, 0);
        EXPECT_NEAR(c->position[0], k.end, 1e-3f) << "never exactly at the point";
        EXPECT_NEAR(c->targetPosition[0], k.end, 1e-3f);
        EXPECT_NEAR(g_WorldMgr.camera.m_vEye.x, k.end, 1e-3f) << "the own camera follows";
        EXPECT_NEAR(g_WorldMgr.camera.m_vLookAt.x, k.end, 1e-3f);
        ASSERT_EQ(c->hits.size(), 1u);
        EXPECT_EQ(c->hits[0].slot, 0);
        EXPECT_EQ(c->hits[0].hp, 5);
        ASSERT_EQ(c->sparks.size(), 1u);
        EXPECT_NEAR(c->sparks[0][0], k.end + 1.0f, 1e-3f) << "one step ahead of the body";
        const auto played = Played();
        ASSERT_EQ(played.size(), 1u);
        // The sound comes from one of two sets, so either is accepted.
        EXPECT_TRUE(played[0] == SoundId(13, 0) || played[0] == SoundId(14, 0));
        EXPECT_EQ(c->moveStops, 1);
        EXPECT_EQ(c->attached.size(), 2u);
    }
}

TEST_F(CharacterSkillTest, AnotherPlayersSkillMoveAndAMissEndWithoutStopOrSpark) {
    auto c = Human<SkillCharacter>();
    // The id differs from m_CharId, so no move stop may be reported for this character.
    c->objectId = 5;
    g_GameData.m_CharId = 77;
    c->country = 1;
    // At 100 units a second a frame of 0.05 s is a step of 5 units, far beyond a point 0.5 away,
    // so the dash can end without taking a step.
    const float point[3] = {0.0f, 5.0f, 0.5f};
    clock_.SetMilliseconds(1000);
    c->StartSkillMove(point);
    c->motion = kSkillMoveMotion;
    c->motionPending = 0;
    c->hitPending = 1;
    c->hitEffectKind = 2;
    // 400 ms after the start the dust is due, so it is attached on the way to the end. Country 1
    // gives it the value 3, where country 0 gave 2.
    clock_.SetMilliseconds(1400);
    for (int frames = 0; c->skillMoving != 0 && frames < 200; ++frames) {
        Step(*c, 0.05f);
    }
    EXPECT_EQ(c->skillMoving, 0);
    EXPECT_EQ(c->attached[1], (std::pair<int, int>{10, 3})) << "the dust of a faction";
    EXPECT_TRUE(c->sparks.empty());
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(c->hits.size(), 1u) << "a miss is still applied";
    EXPECT_EQ(c->moveStops, 0);
}

TEST_F(CharacterSkillTest, TheSkillMoveWaitsForItsMotionAndItsEntry) {
    auto c = Human<SkillCharacter>();
    const float point[3] = {9.0f, 5.0f, 0.0f};
    c->StartSkillMove(point);
    // The flag alone is not enough: until the dash motion is current, the character neither turns
    // nor finishes.
    Step(*c, 0.01f);
    EXPECT_FLOAT_EQ(c->direction[0], 0.0f) << "still blending into the dash";
    EXPECT_EQ(c->skillMoving, 1);

    // The reverse case: the motion is current but the flag is cleared, and again nothing turns the
    // character.
    c->motion = kSkillMoveMotion;
    c->motionPending = 0;
    c->appearanceReady = 1;
    c->skillMoving = 0;
    Step(*c, 0.01f);
    EXPECT_FLOAT_EQ(c->direction[0], 0.0f) << "no move without the flag";
}

// ---- Hit reactions, voices, death ----

TEST_F(CharacterSkillTest, TheHitStanceFollowsTheWeaponGroup) {
    struct Case {
        uint8_t group;
        int32_t motion;
    };
    // Several groups share a stance, such as 1, 3 and 7 with motion 39. Group 0, no weapon, ends
    // in motion 0.
    const Case cases[] = {{1, 39},  {3, 39},  {7, 39},  {2, 28},  {4, 28},  {8, 28},
                          {5, 46},  {6, 53},  {9, 69},  {10, 83}, {11, 57}, {14, 57},
                          {12, 62}, {13, 32}, {15, 76}, {0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int{k.group});
        const uint8_t type = TypeOfGroup(k.group);
        // For group 0 the search may rightly return 0, so only real groups must have an item type.
        if (k.group != 0) {
            ASSERT_NE(type, 0) << "an item type of the group";
        }
        // Idle (0) and casting (8) characters both take the stance, and both end in state 0, so a
        // hit breaks off the cast.
        for (int32_t state : {0, 8}) {
            auto c = Human<SkillCharacter>();
            c->equipType[5] = type;
            c->state = state;
            // Every field starts at a value other than the expected one, so each reset shows. The
            // stance is set as the current motion at time 0 with nothing pending, so it begins
            // without a blend.
            c->motion = 7;
            c->motionPending = 1;
            c->motionTime = 12.0f;
            c->lastState = 3;
            c->ReactToHit(0);
            EXPECT_EQ(c->motion, k.motion);
            EXPECT_EQ(c->state, 0);
            EXPECT_EQ(c->idleVariant, 1);
            EXPECT_EQ(c->lastState, 0);
            EXPECT_EQ(c->motionPending, 0);
            EXPECT_FLOAT_EQ(c->motionTime, 0.0f);
        }
    }
    auto moving = Human<SkillCharacter>();
    moving->state = 1;
    moving->motion = 7;
    moving->ReactToHit(0);
    EXPECT_EQ(moving->motion, 7) << "only idle or casting characters take the stance";
}

TEST_F(CharacterSkillTest, BlockedOrDyingCharactersDoNotReact) {
    struct Case {
        const char* what;
        int32_t motionLock;
        int32_t overrideOn;
        uint8_t job;
        int32_t state;
        uint32_t hitBlock;
        uint8_t stop;
        bool reacts;
    };
    // Each blocking row differs from the free one only in what blocks. The form needs all three of
    // overrideOn, job 5 and state 8 together: changing the state to 0 or the job to 4 lets the
    // character react again.
    const Case cases[] = {
        {"dying", 1, 0, 0, 0, 0, 0, false},
        {"a job-5 form casting", 0, 1, 5, 8, 0, 0, false},
        {"a job-5 form standing", 0, 1, 5, 0, 0, 0, true},
        {"a job-4 form casting", 0, 1, 4, 8, 0, 0, true},
        {"hit block", 0, 0, 0, 0, 1, 0, false},
        {"the blocking byte", 0, 0, 0, 0, 0, 1, false},
        {"free", 0, 0, 0, 0, 0, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = Human<SkillCharacter>();
        c->objectId = 77;
        g_GameData.m_CharId = 77;
        // A hit that the own player reacts to clears both automatic action flags, while a blocked
        // one does not clear the pair.
        g_GameData.m_AutoActionFlags[0] = g_GameData.m_AutoActionFlags[1] = 1;
        c->motionLock = k.motionLock;
        c->overrideOn = k.overrideOn;
        c->job = k.job;
        c->state = k.state;
        c->hitBlock = k.hitBlock;
        c->hitReactionStop = k.stop;
        c->motion = 7;
        // The argument 1 forces the voice, so the number of sounds is exactly one or none and does
        // not hang on the random draw.
        c->ReactToHit(1);
        EXPECT_EQ(c->motion != 7, k.reacts);
        EXPECT_EQ(Played().size(), k.reacts ? 1u : 0u);
        EXPECT_EQ(g_GameData.m_AutoActionFlags[0] == 0 && g_GameData.m_AutoActionFlags[1] == 0,
                  k.reacts);
    }
    auto other = Human<SkillCharacter>();
    other->objectId = 5;
    g_GameData.m_AutoActionFlags[0] = 1;
    other->ReactToHit(1);
    EXPECT_EQ(g_GameData.m_AutoActionFlags[0], 1) << "another player's hit leaves them";
}

TEST_F(CharacterSkillTest, TheVoiceFollowsRaceAndSexWhenForcedOrOneTimeInThree) {
    struct Case {
        uint8_t race, sex;
        uint32_t set;  // 0: silent
    };
    // The sets do not follow the race number: race 2 uses 8 and 9, race 3 uses 6 and 7. Race 4 has
    // no set and stays silent even when forced.
    const Case cases[] = {{0, 0, 2}, {0, 1, 3}, {1, 0, 4}, {1, 1, 5}, {2, 0, 8},
                          {2, 1, 9}, {3, 0, 6}, {3, 1, 7}, {4, 0, 0}, {4, 1, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int{k.race} << "/" << int{k.sex});
        auto c = Human<SkillCharacter>();
        c->race = k.race;
        c->sex = k.sex;
        c->ReactToHit(1);
        const auto played = Played();
        EXPECT_EQ(played,
                  k.set == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{SoundId(k.set, 20)});
        // Played starts afresh at each call, so this second check sees only sound 0 and not the
        // hit's sound 20.
        c->PlayVoiceSound();
        EXPECT_EQ(Played(),
                  k.set == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{SoundId(k.set, 0)});
    }

    // Unforced: exactly the draws divisible by 3 speak.
    std::vector<bool> expected;
    // The expected pattern is drawn first, then the sequence is restarted. This holds only if each
    // ReactToHit makes exactly one draw and creating the character makes none; an extra draw would
    // shift every later answer.
    plat::ResetRand();
    for (int i = 0; i < 12; ++i) {
        expected.push_back(plat::Rand() % 3 == 0);
    }
    plat::ResetRand();
    auto c = Human<SkillCharacter>();
    std::vector<bool> spoke;
    for (int i = 0; i < 12; ++i) {
        c->ReactToHit(0);
        spoke.push_back(!Played().empty());
    }
    EXPECT_EQ(spoke, expected);
    // Two all-silent lists would also be equal, so at least one spoken hit is required.
    EXPECT_NE(std::count(spoke.begin(), spoke.end(), true), 0);

    g_Settings.SOUND.VOICE_CHAR = 0;
    c->ReactToHit(1);
    c->PlayVoiceSound();
    EXPECT_TRUE(Played().empty()) << "voices off";
}

TEST_F(CharacterSkillTest, TheHitReactionMotionPlaysOnlyForAnIdleCharacterOnLand) {
    struct Case {
        int32_t state;
        int32_t inWater;
        bool plays;
    };
    // The reaction needs both state 0 and no water. The last row is idle and fails through the
    // water alone.
    const Case cases[] = {{0, 0, true}, {2, 0, false}, {8, 0, false}, {0, 1, false}};
    for (const Case& k : cases) {
        auto c = Human<SkillCharacter>();
        c->state = k.state;
        c->inWater = k.inWater;
        // When it plays, motion 114 replaces the current motion at once and the pending change is
        // dropped. Otherwise both values must stay as they were.
        c->motion = 3;
        c->motionPending = 1;
        c->PlayHitReaction();
        EXPECT_EQ(c->motion, k.plays ? 114 : 3) << k.state << "/" << k.inWater;
        EXPECT_EQ(c->motionPending, k.plays ? 0 : 1);
    }
}

TEST_F(CharacterSkillTest, TheDeathStartsOnlyOnceReportedAndCriesByRaceAndSex) {
    int duelChecks = 0;
    GetWorldDuelHooks().CheckDuelResult = [&] { ++duelChecks; };
    // Only a motionLock of 1 starts the death. With 0 or 2 the call returns false and leaves the
    // state, the pending hit and the duel check alone.
    for (int32_t lock : {0, 2}) {
        auto c = Human<SkillCharacter>();
        c->motionLock = lock;
        c->hitPending = 1;
        EXPECT_FALSE(c->StartDeath());
        EXPECT_EQ(c->state, 0);
        EXPECT_TRUE(c->hits.empty());
    }
    EXPECT_EQ(duelChecks, 0);

    struct Case {
        uint8_t race, sex;
        const char* cry;
    };
    const Case cases[] = {{0, 0, "ch_hum_die.wav"}, {0, 1, "ch_huw_die.wav"},
                          {1, 0, "ch_elm_die.wav"}, {1, 1, "ch_elw_die.wav"},
                          {2, 0, "ch_vim_die.wav"}, {2, 1, "ch_viw_die.wav"},
                          {3, 0, "ch_dem_die.wav"}, {3, 1, "ch_dew_die.wav"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cry);
        auto c = Human<SkillCharacter>();
        c->race = k.race;
        c->sex = k.sex;
        c->motionLock = 1;
        // A killer kind other than 255 is needed to see that the death messages ran, since they
        // leave 255 behind.
        c->killerKind = 3;
        c->hitPending = 1;
        c->hitDamageHp = 4;
        // Drops whatever was opened while the character was made, so that Opened answers for this
        // death alone.
        opened_.clear();
        EXPECT_TRUE(c->StartDeath());
        EXPECT_EQ(c->state, 4);
        // The death motion is only requested here and still has to blend in, unlike the hit
        // stance, which is set at once.
        EXPECT_EQ(c->nextMotion, 9);
        EXPECT_EQ(c->motionPending, 1);
        EXPECT_EQ(c->deathForm, 0);
        EXPECT_TRUE(Opened(k.cry));
        ASSERT_EQ(c->hits.size(), 1u) << "the dying character's own attack lands";
        EXPECT_EQ(c->killerKind, 255) << "the death messages ran";
    }
    // One duel check for each of the eight deaths; the refused calls before added none.
    EXPECT_EQ(duelChecks, 8);

    // Already dead: no second cry or motion, but the hit and messages again; a rider becomes
    // the ghost form at once.
    auto dead = Human<SkillCharacter>();
    dead->motionLock = 1;
    // State 4 with motion 9 is a death already under way. The call still returns true but must not
    // ask for the motion again, or the body would fall a second time.
    dead->state = 4;
    dead->motion = 9;
    dead->hitPending = 1;
    opened_.clear();
    EXPECT_TRUE(dead->StartDeath());
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(dead->motionPending, 0);
    EXPECT_EQ(dead->hits.size(), 1u);
    EXPECT_EQ(duelChecks, 9);

    auto rider = Human<SkillCharacter>();
    rider->motionLock = 1;
    // A mounted character gets deathForm 2 in the same call, where the ones on foot kept 0.
    rider->mountKind = 1;
    g_Settings.SOUND.VOICE_CHAR = 0;
    opened_.clear();
    EXPECT_TRUE(rider->StartDeath());
    EXPECT_EQ(rider->deathForm, 2);
    EXPECT_TRUE(opened_.empty()) << "voices off: no cry";
}

// ---- Title, glow and level-up ----

TEST_F(CharacterSkillTest, TheSpecialStateStoresTheTitleAndSwapsItsEffect) {
    auto c = Human<SkillCharacter>();
    clock_.SetMilliseconds(4000);
    char text[CCharacter::kTitleBytes];
    // All 32 bytes are filled, so the copy has to give up the last one for the terminator, leaving
    // 31 letters.
    std::memset(text, 'T', sizeof text);  // the server's 32 bytes, unterminated
    // Flag 8 asks for the effect in the row argument. The active row is kept apart from the
    // requested one, so that the right effect can be removed later; -1 means that none is
    // attached.
    c->SetSpecialState(1, 0xFF112233u, 8 | 4, 0xFF445566u, 750, 40, text);
    EXPECT_EQ(c->titleOn, 1);
    EXPECT_EQ(c->titleFlags, 12);
    EXPECT_EQ(c->titleColour1, 0xFF112233u);
    EXPECT_EQ(c->titleColour2, 0xFF445566u);
    EXPECT_EQ(c->titlePulseMs, 750u);
    EXPECT_EQ(c->titlePulseStart, 4000u);
    EXPECT_EQ(c->titleEffectRow, 40);
    EXPECT_EQ(std::string(c->titleText), std::string(31, 'T')) << "ends inside its field";
    EXPECT_EQ(c->titleEffectActive, 40);
    EXPECT_EQ(c->attached, (std::vector<std::pair<int, int>>{{40, 0}}));

    // The old row 40 is removed before 41 takes its place, so a character does not gather title
    // effects.
    c->SetSpecialState(1, 1, 8, 2, 0, 41, "new");
    EXPECT_EQ(c->removedRows, (std::vector<int>{40}));
    EXPECT_EQ(c->titleEffectActive, 41);
    EXPECT_STREQ(c->titleText, "new");

    c->SetSpecialState(1, 1, 4, 2, 0, 42, "plain");
    EXPECT_EQ(c->removedRows, (std::vector<int>{40, 41})) << "without flag 8 the old one goes";
    EXPECT_EQ(c->titleEffectActive, -1);
    EXPECT_EQ(c->attached.size(), 2u);

    c->SetSpecialState(1, 1, 8, 2, 0, 350, "far");
    EXPECT_EQ(c->titleEffectActive, -1) << "a row beyond the list attaches nothing";
    EXPECT_EQ(c->attached.size(), 2u);

    c->SetSpecialState(1, 1, 8, 2, 0, 43, "on");
    // Switching off ignores the colours, flags, row and text passed along and puts the defaults
    // back, so nothing of them shows up with a later title.
    c->SetSpecialState(0, 1, 8, 2, 9, 44, "off");
    EXPECT_EQ(c->titleOn, 0);
    EXPECT_EQ(c->removedRows.back(), 43);
    EXPECT_EQ(c->titleFlags, 0);
    EXPECT_EQ(c->titleColour1, 0x0FFFFFFFu);
    EXPECT_EQ(c->titleColour2, 0x0FFFFFFFu);
    EXPECT_EQ(c->titlePulseMs, 0u);
    EXPECT_EQ(c->titleEffectRow, 0);
    EXPECT_EQ(c->titleEffectActive, -1);
    EXPECT_STREQ(c->titleText, "");

    // The title itself is still switched on, but its colour stays at the default and row 45 is not
    // attached.
    g_Settings.ADVANCED.EFFECTS = 0;
    c->SetSpecialState(1, 7, 8, 7, 9, 45, "hidden");
    EXPECT_EQ(c->titleOn, 1);
    EXPECT_EQ(c->titleColour1, 0x0FFFFFFFu) << "effects off: the title stays plain";
    EXPECT_EQ(c->titleEffectActive, -1);
}

TEST_F(CharacterSkillTest, TheTitleColourIsFixedOrPulsesBetweenItsColours) {
    auto c = Human<SkillCharacter>();
    clock_.SetMilliseconds(10000);
    // Flag 2 makes the colour run from the first to the second within the 1000 ms.
    c->SetSpecialState(1, 0xFFFF0000u, 2, 0xFF0000FFu, 1000, 0, "");
    struct Step {
        uint32_t at;
        uint32_t colour;
    };
    // After 250 of 1000 ms red is 255 × 0.75 = 191.25 and blue 63.75, cut to 191 and 63. At 1000
    // ms the second colour is reached and the ends swap, so 250 ms later red is 63 and blue 191.
    const Step steps[] = {
        {10000, 0xFFFF0000u},                        // red
        {10250, 0xFFBF003Fu},                        // (191, 0, 63)
        {10999, 0xFF0000FEu}, {11000, 0xFF0000FFu},  // run out: reversed, from blue
        {11250, 0xFF3F00BFu},
    };
    // The times must rise in order: the turn at 11000 changes the stored start and direction that
    // the last step builds on.
    for (const Step& s : steps) {
        clock_.SetMilliseconds(s.at);
        c->UpdateTitleColour();
        EXPECT_EQ(c->titleColour, s.colour) << s.at;
    }

    // A pulse of 0 ms turns every frame.
    auto zero = Human<SkillCharacter>();
    // With a length of 0 each call has already run out, so it shows the far end and turns. That
    // gives the second colour first, and no share of the pulse may be worked out by dividing by 0.
    zero->SetSpecialState(1, 0xFF00FF00u, 2, 0xFF000080u, 0, 0, "");
    std::vector<uint32_t> colours;
    for (int frame = 0; frame < 4; ++frame) {
        clock_.Advance(16);
        zero->UpdateTitleColour();
        colours.push_back(zero->titleColour);
    }
    EXPECT_EQ(colours, (std::vector<uint32_t>{0xFF000080u, 0xFF00FF00u, 0xFF000080u, 0xFF00FF00u}));

    auto fixed = Human<SkillCharacter>();
    // With both flags set, flag 1 wins: the colour stays the first one, its 0x80 alpha included.
    fixed->SetSpecialState(1, 0x80123456u, 1 | 2, 0xFF000000u, 100, 0, "");
    fixed->UpdateTitleColour();
    EXPECT_EQ(fixed->titleColour, 0x80123456u);
    fixed->titleOn = 0;
    // A changed first colour would show if the update still ran for a title that is off.
    fixed->titleColour1 = 1;
    fixed->UpdateTitleColour();
    EXPECT_EQ(fixed->titleColour, 0x80123456u) << "a title that is off keeps its colour";
}

TEST_F(CharacterSkillTest, TheWorldsCharacterStepTakesTheTitleColour) {
    // The using-declaration opens the world's step for a single character, which shows that the
    // frame itself updates the colour without a direct call to UpdateTitleColour.
    struct World : CWorldMgr {
        using CWorldMgr::StepCharacter;
    };
    auto world = std::make_unique<World>();
    auto c = Human<SkillCharacter>();
    c->SetSpecialState(1, 0xFF123456u, 1, 0, 0, 0, "");
    world->StepCharacter(*c);
    EXPECT_EQ(c->titleColour, 0xFF123456u);
}

TEST_F(CharacterSkillTest, TheArmourGlowGradeFollowsTheFivePieces) {
    struct Case {
        const char* what;
        uint8_t grades[7];  // slots 0..6; 5 and 6 do not count
        int32_t glow;
    };
    // One piece above 64 gives grade 1, one at 70 gives 2, and all five at 70 or more give 3. Four
    // at 70 with an empty fifth slot therefore stay at 2.
    const Case cases[] = {
        {"all at 64", {64, 64, 64, 64, 64, 0, 0}, 0},
        {"one at 65", {65, 0, 0, 0, 0, 0, 0}, 1},
        {"all 65..69", {65, 66, 67, 68, 69, 0, 0}, 1},
        {"one at 70", {65, 66, 70, 68, 69, 0, 0}, 2},
        {"four at 70", {70, 70, 70, 70, 0, 0, 0}, 2},
        {"all at 70 or more", {70, 80, 70, 99, 70, 0, 0}, 3},
        {"weapon and off-hand", {0, 0, 0, 0, 0, 90, 90}, 0},
    };
    for (const Case& k : cases) {
        auto c = Human<SkillCharacter>();
        std::copy(std::begin(k.grades), std::end(k.grades), c->equipGrade);
        // The glow is worked out in the character's step, so one very short frame is enough to
        // refresh it.
        Step(*c, 0.001f);
        EXPECT_EQ(c->armourGlow, k.glow) << k.what;
    }
}

TEST_F(CharacterSkillTest, ALevelUpShowsItsEffectOnceAndSoundsEverywhereForTheOwnPlayer) {
    auto own = Human<SkillCharacter>();
    own->objectId = 77;
    g_GameData.m_CharId = 77;
    // The country becomes the second value of the attached effect: 2 here, and 0 for the other
    // player in the next test.
    own->country = 2;
    own->PlayLevelUp();
    EXPECT_TRUE(own->attached.empty()) << "nothing pending";
    own->levelUpPending = 1;
    own->position[0] = 500.0f;  // far from the camera: a 2D sound is heard all the same
    opened_.clear();
    own->PlayLevelUp();
    // Clearing the flag is what makes the effect appear once: the later call finds nothing pending
    // and attaches no second one.
    EXPECT_EQ(own->levelUpPending, 0);
    EXPECT_EQ(own->attached, (std::vector<std::pair<int, int>>{{3, 2}}));
    EXPECT_TRUE(Opened("ch_levup001.wav"));
    EXPECT_EQ(Playing3D(), std::vector<bool>{false}) << "the own level-up is 2D";
    own->PlayLevelUp();
    EXPECT_EQ(own->attached.size(), 1u);
}

TEST_F(CharacterSkillTest, AnotherPlayersLevelUpSoundsAtItsPlace) {
    g_GameData.m_CharId = 77;
    auto other = Human<SkillCharacter>();
    // The id is not the own one, so the same level-up uses a 3D sound, heard from where that
    // player stands.
    other->objectId = 5;
    other->levelUpPending = 1;
    other->PlayLevelUp();
    EXPECT_EQ(other->attached, (std::vector<std::pair<int, int>>{{3, 0}}));
    EXPECT_EQ(Playing3D(), std::vector<bool>{true});
}

}  // namespace
}  // namespace character_test
