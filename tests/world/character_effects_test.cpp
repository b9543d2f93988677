// The effects a character carries at its feet: where and how they start, the 1000-system cap
// and what passes it, the rows servers name outside the list, follow-up rows when a row's last
// system ends, removing and clearing, the EFFECTS switch, and the heights they are drawn at.

#include <gtest/gtest.h>

#include <vector>

#include "app/render/frame_time.h"
#include "effect/effect_list.h"
#include "tests/world/world_effects_fixture.h"
#include "world/entity/character.h"

namespace world_test {
namespace {

// The row SetUp loads with sized.EFT. Its first template carries two size keys, so a test can tell
// the key that AttachEffectWithValue replaces from the one it leaves.
constexpr int kSizedRow = 40;

// Steps a character that is held by the fixture and not handed to the world, so effects move on
// when a test calls UpdateAttachedEffects through Step. SetUp stands it at (1, 2, 3) facing down
// the z axis, and the expected positions below are worked out from that place.
class CharacterAttachedEffectsTest : public WorldEffectsTest {
protected:
    // Writes sized.EFT, which SetUp then loads by name. The effect "grow" has two entries, yet the
    // cap test expects AttachEffectWithValue to add a single system from it.
    void AddWorldFiles() override {
        EffectFileSpec sized;
        EffectTemplateSpec keyed;
        keyed.sizeKeys = {{0.5f, 0.7f, 0.0f}, {1.0f, 1.0f, 1.0f}};
        sized.templates = {keyed, EffectTemplateSpec{}};
        sized.effects = {MakeEffect("grow", {{0, 0.0f}, {1, 0.0f}})};
        AddEffectFile("sized.EFT", sized);
    }
    void SetUp() override {
        WorldEffectsTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs against an unloaded
        // row.
        ASSERT_EQ(EffectList[kSizedRow].LoadFile("sized.EFT", "data/Effect"), 1);
        c_.position[0] = 1.0f;
        c_.position[1] = 2.0f;
        c_.position[2] = 3.0f;
        c_.direction[0] = 0.0f;
        c_.direction[1] = 0.0f;
        c_.direction[2] = -1.0f;
    }
    void TearDown() override {
        // The settings are global and outlive the fixture; without this the test that switches
        // effects off would leave them off for the tests after it.
        g_Settings.ADVANCED.EFFECTS = 1;
        WorldEffectsTest::TearDown();
    }

    // The row of each attached system in list order, so a comparison checks the count and the
    // order as well as the rows.
    std::vector<int> Rows() const {
        std::vector<int> rows;
        for (const CParticleSystem* s : c_.attachedEffects) {
            rows.push_back(s->m_nRow);
        }
        return rows;
    }
    std::vector<float> Delays() const {
        std::vector<float> delays;
        for (const CParticleSystem* s : c_.attachedEffects) {
            delays.push_back(s->m_fStartDelay);
        }
        return delays;
    }
    // Frames of `seconds` each.
    void Step(int frames, float seconds = 1.0f) {
        g_fFrameElapsedTime = seconds;
        for (int i = 0; i < frames; ++i) {
            c_.UpdateAttachedEffects();
        }
    }
    // Puts systems straight into the list, past the checks of the Attach calls. They emit forever
    // so that stepping does not end them, and release() gives up the unique_ptr's ownership so
    // that the system is not deleted at the end of the loop pass.
    void Fill(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            auto s = std::make_unique<CParticleSystem>();
            s->m_bEmitForever = 1;
            s->m_nRow = 7;
            c_.attachedEffects.Add(s.release());
        }
    }

    CCharacter c_;
};

TEST_F(CharacterAttachedEffectsTest, AttachedSystemsStandAtTheFeetWithTheirDelays) {
    c_.AttachEffect(kRow, 0, 0.25f);
    EXPECT_EQ(Rows(), (std::vector<int>{kRow, kRow, kRow}));
    const std::vector<float> delays = Delays();
    ASSERT_EQ(delays.size(), 3u);
    // The extra 0.25 is added to the delay each entry has of its own: 0.1, 0.2 and 0.4 become
    // 0.35, 0.45 and 0.65.
    EXPECT_FLOAT_EQ(delays[0], 0.35f);
    EXPECT_FLOAT_EQ(delays[1], 0.45f);
    EXPECT_FLOAT_EQ(delays[2], 0.65f);
    for (const CParticleSystem* s : c_.attachedEffects) {
        // The feet lie 0.9 below the character's position, so y 2.0 gives 1.1 while x and z are
        // taken as they are.
        EXPECT_EQ(s->m_vPosition, (Vec3{1.0f, 1.1f, 3.0f}));
        EXPECT_EQ(s->m_vDirection, (Vec3{0.0f, 0.0f, -1.0f}));
        EXPECT_EQ(s->m_vUp, (Vec3{0.0f, 1.0f, 0.0f}));
    }

    // A named record: row 0, its name, moved by the record's own offset.
    AddNamedEffect("Spark", {0.5f, 1.0f, -2.0f}, {9.0f, 9.0f, 9.0f});
    c_.ClearAttachedEffects();
    c_.AttachEffectByName("Spark", 1, 0.0f);
    ASSERT_EQ(c_.attachedEffects.Size(), 1u);
    const CParticleSystem& named = **c_.attachedEffects.begin();
    EXPECT_EQ(named.m_nRow, 0);
    EXPECT_EQ(named.m_EffectName, "Spark");
    // The record's first vector is added to the feet: 1.0 + 0.5, 1.1 + 1.0 and 3.0 - 2.0. The
    // nines of the second vector must not show up here.
    EXPECT_EQ(named.m_vPosition, (Vec3{1.5f, 2.1f, 1.0f}));
    // An unknown name and a null name are both ignored, so the count stays at the one system
    // already there.
    c_.AttachEffectByName("Unknown", 0, 0.0f);
    c_.AttachEffectByName(nullptr, 0, 0.0f);
    EXPECT_EQ(c_.attachedEffects.Size(), 1u);
}

TEST_F(CharacterAttachedEffectsTest, RowsOutsideTheListAndEffectsOffStartNothing) {
    // One row below the list, two at its upper edge and one far past it; the three ways of
    // attaching by row must refuse them alike.
    for (int row : {-1, 350, 351, 100000}) {
        SCOPED_TRACE(row);
        c_.AttachEffect(row, 0, 0.0f);
        c_.AttachEffectHere(row);
        c_.AttachEffectWithValue(2.0f, row);
        EXPECT_TRUE(c_.attachedEffects.Empty());
    }

    g_Settings.ADVANCED.EFFECTS = 0;
    c_.AttachEffect(kRow, 0, 0.0f);
    c_.AttachEffectByName("Spark", 0, 0.0f);
    EXPECT_TRUE(c_.attachedEffects.Empty());
    // Nothing is stepped either: a system that would end stays.
    Fill(1);
    (*c_.attachedEffects.begin())->m_bEmitForever = 0;
    Step(3);
    EXPECT_EQ(c_.attachedEffects.Size(), 1u);
}

TEST_F(CharacterAttachedEffectsTest, PastAThousandSystemsOnlyTheSingleSystemsAreAdded) {
    Fill(1001);
    // This effect would bring three systems; over the cap the whole call is dropped.
    c_.AttachEffect(kRow, 0, 0.0f);
    EXPECT_EQ(c_.attachedEffects.Size(), 1001u);

    c_.AttachEffectHere(kRow);
    c_.AttachEffectWithValue(2.5f, kSizedRow);
    ASSERT_EQ(c_.attachedEffects.Size(), 1003u);
    // Indices count from zero, so 1001 is the first system behind the 1001 fillers and 1002 the
    // one after it.
    const CParticleSystem& here = **std::next(c_.attachedEffects.begin(), 1001);
    EXPECT_EQ(here.m_nRow, kRow);
    EXPECT_EQ(here.m_vPosition, (Vec3{1.0f, 1.1f, 3.0f}));
    const CParticleSystem& valued = **std::next(c_.attachedEffects.begin(), 1002);
    EXPECT_EQ(valued.m_nRow, kSizedRow);
    ASSERT_EQ(valued.m_SizeKeys.size(), 2u);
    // The value takes the place of both bounds of the first key, so 0.5 to 0.7 becomes 2.5 to 2.5.
    EXPECT_EQ(valued.m_SizeKeys[0].minimum, 2.5f);
    EXPECT_EQ(valued.m_SizeKeys[0].maximum, 2.5f);
    EXPECT_EQ(valued.m_SizeKeys[1].minimum, 1.0f) << "only the first key";
}

TEST_F(CharacterAttachedEffectsTest, AFollowUpStartsWhenTheLastSystemOfItsRowEnds) {
    c_.SetEffectChain(kRow, 231);
    c_.SetEffectChain(kRow, 244);  // the first follow-up stays
    c_.SetEffectChain(5, 5);       // a row never follows itself
    EXPECT_EQ(c_.effectChain.count(5), 0u);
    c_.AttachEffect(kRow, 1, 0.0f);  // ends on the second frame
    // The two systems share a row but end at different times, which shows that the follow-up waits
    // for the row to be empty and not for the first system to end.
    c_.AttachEffect(kRow, 1, 5.0f);  // ends five frames later
    Step(2);
    EXPECT_EQ(Rows(), (std::vector<int>{kRow})) << "another system of the row is still there";
    EXPECT_EQ(c_.effectChain.at(kRow), 231);
    // Two frames have passed, so these five reach frame seven, where the delayed system ends and
    // effect 0 of row 231 brings its three systems.
    Step(5);
    EXPECT_EQ(Rows(), (std::vector<int>{231, 231, 231}));
    const std::vector<float> delays = Delays();
    EXPECT_FLOAT_EQ(delays[0], 0.1f) << "effect 0 without an extra delay";
    // Starting the follow-up uses up its entry, so a later end of the same row starts nothing
    // more.
    EXPECT_EQ(c_.effectChain.count(kRow), 0u);
    EXPECT_EQ(c_.TakeEffectChain(kRow), CCharacter::kNoChainedRow);

    // Follow-ups outside the list start nothing.
    for (int next : {350, -1, 400}) {
        SCOPED_TRACE(next);
        c_.ClearAttachedEffects();
        c_.SetEffectChain(kRow, next);
        c_.AttachEffect(kRow, 1, 0.0f);
        Step(2);
        EXPECT_TRUE(c_.attachedEffects.Empty());
        // The entry is used up even when its row is refused. If it stayed, the next pass could not
        // set its own follow-up, because the first one set for a row is kept.
        EXPECT_EQ(c_.effectChain.count(kRow), 0u);
    }
}

TEST_F(CharacterAttachedEffectsTest, RemovingARowForgetsItsFollowUpAndClearingKeepsIt) {
    c_.MapEffectRow(kRow, 231);
    c_.AttachEffect(kRow, 0, 0.0f);
    c_.AttachEffect(244, 1, 0.0f);
    EXPECT_TRUE(c_.HasEffectOfRow(kRow));
    // Takes away the three systems of effect 0 together and leaves the single one of row 244.
    c_.RemoveEffectsOfRow(kRow);
    EXPECT_EQ(Rows(), (std::vector<int>{244}));
    EXPECT_FALSE(c_.HasEffectOfRow(kRow));
    EXPECT_EQ(c_.effectChain.count(kRow), 0u);

    c_.SetEffectChain(244, 231);
    c_.ClearAttachedEffects();
    EXPECT_TRUE(c_.attachedEffects.Empty());
    // Clearing empties the list of systems but not the map of follow-ups, unlike removal by row
    // above.
    EXPECT_EQ(c_.effectChain.at(244), 231);
}

TEST_F(CharacterAttachedEffectsTest, DrawnSystemsFollowTheFeetWithTheirRowsHeights) {
    struct Case {
        const char* what;
        int row;
        uint8_t race;
        int state;
        float before;  // the system's height before the frame
        float drawn;
    };
    // The character stands at y 2: its feet at 1.1.
    const Case cases[] = {
        {"a plain row at the feet", kRow, 0, 0, 7.0f, 1.1f},
        {"a head mark raised", 262, 3, 0, 0.0f, 3.6f},
        {"the last head mark raised", 272, 0, 0, 0.0f, 3.6f},
        {"a head mark of another race", 262, 4, 0, 0.0f, 1.1f},
        {"armour glow while jumping held", 300, 0, 3, 1.5f, 1.5f},
        {"armour glow while jumping no higher than the body", 304, 0, 3, 7.0f, 2.0f},
        {"armour glow on the ground", 299, 0, 0, 7.0f, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCharacter character;
        character.position[1] = 2.0f;
        character.race = c.race;
        character.state = c.state;
        auto s = std::make_unique<CParticleSystem>();
        s->m_nRow = c.row;
        s->m_vPosition = {5.0f, c.before, 5.0f};
        // The raw pointer is kept because release() empties the unique_ptr, while the system lives
        // on in the character's list.
        CParticleSystem* system = s.get();
        character.attachedEffects.Add(s.release());
        character.RenderAttachedEffects();
        EXPECT_FLOAT_EQ(system->m_vPosition.y, c.drawn);
        // The system began at x 5 and the character stands at x 0, so drawing moves it sideways
        // even where its height is held.
        EXPECT_EQ(system->m_vPosition.x, 0.0f);
    }
}

}  // namespace
}  // namespace world_test
