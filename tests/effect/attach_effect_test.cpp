// Attaching an effect to an owner's list of particle systems: one placed system per entry, the
// stop at the first entry without a template, and the owner's limit.
#include "effect/attach_effect.h"

#include <gtest/gtest.h>

#include <iterator>

#include "state/containers.h"
#include "tests/effect/effect_files_fixture.h"

namespace effect_test {
namespace {

using plat::math::Vec3;

// Attaches the effects of one small file, loaded into row 15 of the global effect table, to lists
// of particle systems and checks what each list then holds. SetUp adds the file before Mount and
// loads it after, since the load reads from the mounted data. At builds the request the tests
// vary, and Fill puts systems in a list beforehand so that the limit has something to count. The
// two templates differ only in destination blend, which tells the tests which template a system
// came from.
class AttachEffectTest : public EffectFilesTest {
protected:
    void SetUp() override {
        EffectFilesTest::SetUp();
        EffectFileSpec spec;
        spec.templates = {EffectTemplateSpec{}, EffectTemplateSpec{}};
        spec.templates[1].destBlend = 7;
        // 0: three entries; 1: the second entry names a template the file lacks.
        spec.effects = {MakeEffect("aura", {{1, 0.5f}, {0, 0.0f}, {1, 1.5f}}),
                        MakeEffect("broken", {{0, 0.1f}, {5, 0.2f}, {1, 0.3f}})};
        AddEffectFile("aura.EFT", spec);
        Mount();
        ASSERT_EQ(EffectList[15].LoadFile("aura.EFT", "data/Effect"), 1);
    }

    static SEffectAttach At(size_t limit) {
        SEffectAttach attach;
        attach.row = 15;
        attach.extraDelay = 0.25f;
        attach.position = {1, 2, 3};
        attach.direction = {0, 0, 1};
        attach.up = {0, 1, 0};
        attach.limit = limit;
        return attach;
    }

    // Fills a list with n systems of template 0.
    static void Fill(CList<CParticleSystem>& list, int n) {
        for (int i = 0; i < n; ++i) {
            // The list stores plain pointers, so the smart pointer must give up its system here;
            // otherwise the system would be deleted at the end of this statement and the list
            // would keep a dangling entry.
            list.Add(CreateParticleSystem(EffectList[15], 0).release());
        }
    }
};

TEST_F(AttachEffectTest, EachEntryBecomesAPlacedSystemWithItsDelay) {
    CList<CParticleSystem> list;
    EXPECT_EQ(AttachEffect(EffectList[15], 0, At(1000), list), 3);
    ASSERT_EQ(list.Size(), 3u);
    // The entry's own delay plus the request's extraDelay of 0.25: 0.5, 0.0 and 1.5 become 0.75,
    // 0.25 and 1.75.
    const float delays[] = {0.75f, 0.25f, 1.75f};
    // The entries name templates 1, 0 and 1; SetUp gave template 1 the blend 7, and template 0
    // keeps the default 1.
    const int32_t blends[] = {7, 1, 7};
    int i = 0;
    for (const CParticleSystem* system : list) {
        SCOPED_TRACE(i);
        EXPECT_EQ(system->m_nRow, 15);
        EXPECT_TRUE(system->m_EffectName.empty());
        EXPECT_FLOAT_EQ(system->m_fStartDelay, delays[i]);
        EXPECT_EQ(system->m_nDestBlend, blends[i]);
        EXPECT_EQ(system->m_vPosition, (Vec3{1, 2, 3}));
        EXPECT_EQ(system->m_vDirection, (Vec3{0, 0, 1}));
        EXPECT_EQ(system->m_vUp, (Vec3{0, 1, 0}));
        ++i;
    }
}

TEST_F(AttachEffectTest, ANamedRecordsSystemsCarryTheNameInsteadOfARow) {
    CList<CParticleSystem> list;
    SEffectAttach attach = At(kNoSystemLimit);
    attach.name = "da_target_fire";
    EXPECT_EQ(AttachEffect(EffectList[15], 0, attach, list), 3);
    for (const CParticleSystem* system : list) {
        // The request still carries row 15 from At, so the 0 shows that a name takes the row's
        // place.
        EXPECT_EQ(system->m_nRow, 0);
        EXPECT_EQ(system->m_EffectName, "da_target_fire");
    }
}

TEST_F(AttachEffectTest, TheFirstEntryWithoutASystemEndsTheAttach) {
    CList<CParticleSystem> list;
    // Entry 0 is added, entry 1 names template 5 of a file with two and ends the attach, so entry
    // 2 is not reached although its template 1 exists.
    EXPECT_EQ(AttachEffect(EffectList[15], 1, At(1000), list), 1);
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_FLOAT_EQ((*list.begin())->m_fStartDelay, 0.35f);
    EXPECT_EQ(AttachEffect(EffectList[15], -1, At(1000), list), 0) << "no effect below 0";
    EXPECT_EQ(AttachEffect(EffectList[16], 0, At(1000), list), 0) << "an empty row";
}

// Each entry looks at the list as it is then: the entries it adds count too.
TEST_F(AttachEffectTest, NoEntryIsAddedWhileTheListHoldsMoreThanTheLimit) {
    // The test is "more than", so a list exactly at the limit still takes one. With 2 held and a
    // limit of 3, the first two entries see 2 and 3 and go in, and the third sees 4 and does not.
    // A limit of 0 still lets one system into an empty list.
    const struct {
        int held;
        size_t limit;
        int added;
    } cases[] = {
        {4, 3, 0}, {3, 3, 1}, {2, 3, 2}, {0, 0, 1}, {1, 0, 0}, {5000, kNoSystemLimit, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " held, limit " << c.limit);
        CList<CParticleSystem> list;
        Fill(list, c.held);
        EXPECT_EQ(AttachEffect(EffectList[15], 0, At(c.limit), list), c.added);
        EXPECT_EQ(list.Size(), static_cast<size_t>(c.held + c.added));
    }
}

}  // namespace
}  // namespace effect_test
