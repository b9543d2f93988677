// The effects that follow a character's bones: the two aura lists of a casting character (which
// effect of a file they take, their stop, the bone matrices they follow) and the bone-5 list;
// and an aura drawn through OpenGL at its bone.

#include <gtest/gtest.h>

#include <numbers>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "effect/effect_list.h"
#include "model/animation.h"
#include "platform/math/matrix.h"
#include "tests/model/model_fixture.h"
#include "tests/support/picture_compare.h"
#include "tests/world/world_effects_fixture.h"
#include "world/entity/character.h"

namespace world_test {
namespace {

using plat::math::Matrix;

// A skeleton of `bones` bones whose sampled matrices are translations.
struct Skeleton {
    CAniData animation;
    // The position in the list is the bone number, and an entry of {} stands at the origin. The
    // matrices are written straight into the bones' sampled result, so a test needs no animation
    // file and no sampling before it asks a character to follow a bone.
    explicit Skeleton(std::vector<Vec3> at) {
        animation.m_nBoneCount = static_cast<int32_t>(at.size());
        animation.m_Bones.resize(at.size());
        for (size_t b = 0; b < at.size(); ++b) {
            animation.m_Bones[b].current = plat::math::MatrixTranslation(at[b].x, at[b].y, at[b].z);
        }
    }
};

// A system that emits one particle a frame at its emission centre and never moves it.
std::unique_ptr<CParticleSystem> StillEmitter(Vec3 centre, float lifeMax = 5.0f) {
    auto s = std::make_unique<CParticleSystem>();
    s->m_vEmitCenter = centre;
    s->m_vVelocityMin = {};
    s->m_vVelocityMax = {};
    // Equal bounds leave nothing to a random draw: the particle lives exactly lifeMax. Together
    // with the zero velocities above, a particle's position shows only the matrix it was emitted
    // with.
    s->m_fLifeMin = s->m_fLifeMax = lifeMax;
    s->m_bEmitForever = 1;
    s->m_fRateMin = s->m_fRateMax = 100.0f;
    s->m_vDirection = {0.0f, 0.0f, -1.0f};
    s->m_vUp = {0.0f, 1.0f, 0.0f};
    return s;
}

class CharacterAuraTest : public WorldEffectsTest {
protected:
    // Two files for the edge cases. The first has a single effect of two systems with delays 0.1
    // and 0.3, the second has a template but no effect at all. The delays differ from each other
    // and from the fixture's 0.5, so a list's delays tell which effect was taken.
    void AddWorldFiles() override {
        EffectFileSpec one;
        one.templates = {EffectTemplateSpec{}, EffectTemplateSpec{}};
        one.effects = {MakeEffect("only", {{0, 0.1f}, {1, 0.3f}})};
        AddEffectFile("one.EFT", one);
        EffectFileSpec none;
        none.templates = {EffectTemplateSpec{}};
        AddEffectFile("none.EFT", none);
    }
    void SetUp() override {
        WorldEffectsTest::SetUp();
        // Rows 50 and 51 name the files added above; row 52 names a file that AddWorldFiles does
        // not add, for the case where nothing can be read.
        EffectList[50].SetPath("data/Effect/one.EFT");
        EffectList[51].SetPath("data/Effect/none.EFT");
        EffectList[52].SetPath("data/Effect/missing.EFT");
        g_fFrameElapsedTime = 0.05f;
    }

    // The start delays in list order serve as the fingerprint of the effect that was taken, since
    // the systems themselves are copies without an identity to compare.
    static std::vector<float> Delays(CList<CParticleSystem>& list) {
        std::vector<float> out;
        for (CParticleSystem* s : list) {
            out.push_back(s->m_fStartDelay);
        }
        return out;
    }
};

TEST_F(CharacterAuraTest, ALoopEffectTakesEffectOneIntoBothLists) {
    struct Case {
        const char* what;
        int row;
        std::vector<float> delays;
    };
    // Effect 1 is wanted, counted from 0. A file with two effects gives its second, a file with
    // only one falls back to effect 0, and a file with none or no file at all leaves both lists
    // empty.
    const Case cases[] = {
        {"two effects: the second", kRow, {0.5f}},
        {"one effect: that one", 50, {0.1f, 0.3f}},
        {"no effect", 51, {}},
        {"no file", 52, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCharacter character;
        character.SetLoopEffect(c.row);
        EXPECT_EQ(Delays(character.auraEffects), c.delays);
        EXPECT_EQ(Delays(character.auraEffects2), c.delays);
        for (CParticleSystem* s : character.auraEffects) {
            EXPECT_EQ(s->m_nRow, c.row);
            EXPECT_EQ(s->m_vDirection, (Vec3{0.0f, 0.0f, -1.0f}));
            EXPECT_EQ(s->m_vUp, (Vec3{0.0f, 1.0f, 0.0f}));
            EXPECT_EQ(s->m_vPosition, (Vec3{}));
        }
    }

    // A new loop effect stops the old one first; a full list takes no more.
    CCharacter character;
    character.SetLoopEffect(50);
    // Row 50 put two systems into each list. They are stopped but stay until their particles are
    // gone, and the fixture's row adds one more: 2 + 1 = 3.
    character.SetLoopEffect(kRow);
    EXPECT_EQ(character.auraEffects.Size(), 3u) << "the old systems finish their particles";
    // Only the second list is overfilled here, yet the check below is on the first: a full second
    // list must keep the new effect out of both, so that the two stay in step. The list takes over
    // each released system.
    for (int i = 0; i < 1001; ++i) {
        character.auraEffects2.Add(StillEmitter({}).release());
    }
    const size_t before = character.auraEffects.Size();
    character.SetLoopEffect(50);
    EXPECT_EQ(character.auraEffects.Size(), before);

    // A named effect comes from a record and not from a row of the effect list, so its systems
    // carry row 0 and the name instead.
    AddNamedEffect("Glow", {});
    CCharacter named;
    named.SetLoopEffectByName("Glow");
    EXPECT_EQ(Delays(named.auraEffects), (std::vector<float>{0.5f})) << "effect 1 of the record";
    ASSERT_EQ(named.auraEffects2.Size(), 1u);
    EXPECT_EQ((*named.auraEffects2.begin())->m_nRow, 0);
    EXPECT_EQ((*named.auraEffects2.begin())->m_EffectName, "Glow");
    // An unknown name still stops the running effect before the lookup finds nothing. The stopped
    // system is kept while it fades, so the count is 1 and not 0.
    named.SetLoopEffectByName("unknown");
    EXPECT_EQ(named.auraEffects2.Size(), 1u) << "stopped, the survivor still emits out";
}

TEST_F(CharacterAuraTest, StoppingEndsEmissionAndDropsLifelessAndModelSystemsAtOnce) {
    CCharacter c;
    c.auraEffects.Add(StillEmitter({}).release());
    // With a life of zero there are no particles to wait for, so this system goes at the stop
    // itself, while its neighbour with a life of 5 stays and only has its endless emission
    // switched off.
    c.auraEffects.Add(StillEmitter({}, 0.0f).release());
    auto withModel = StillEmitter({});
    // The pointer only has to be non-null, because a system with a model is told apart by that
    // alone. It points at no real model and must not be followed.
    CEffectModel* fakeModel = reinterpret_cast<CEffectModel*>(&c);  // never used
    withModel->m_pModel = fakeModel;
    c.auraEffects2.Add(withModel.release());
    c.auraEffects2.Add(StillEmitter({}).release());
    c.StopLoopEffects();
    ASSERT_EQ(c.auraEffects.Size(), 1u);
    ASSERT_EQ(c.auraEffects2.Size(), 1u);
    EXPECT_EQ((*c.auraEffects.begin())->m_bEmitForever, 0);
    EXPECT_EQ((*c.auraEffects2.begin())->m_bEmitForever, 0);
}

TEST_F(CharacterAuraTest, AurasFollowTheirHandBonesAndMissingBonesTheWorld) {
    // Six bones, numbered 0 to 5. Bones 1 and 2 serve as the hands, and all positions differ so
    // that a mixed-up bone shows in the result.
    Skeleton skeleton({{0, 0, 0}, {1, 2, 3}, {-4, 5, 6}, {}, {}, {7, 8, 9}});
    const Matrix world = plat::math::MatrixTranslation(10.0f, 0.0f, 0.0f);
    struct Case {
        const char* what;
        uint8_t bone0, bone1;
        Vec3 first;   // where auraEffects2 emits
        Vec3 second;  // where auraEffects emits: centre (1, 0, 0) turned half around
    };
    // The first hand: centre (1, 0, 0) + bone (1, 2, 3) + world (10, 0, 0) = (12, 2, 3). The
    // second is turned half around first: (-1, 0, 0) + (-4, 5, 6) + (10, 0, 0) = (5, 5, 6). Bone 6
    // is the first past the end; there the world matrix is used alone and without the turn, so
    // both give (11, 0, 0).
    const Case cases[] = {
        {"both in the skeleton", 1, 2, {12, 2, 3}, {5, 5, 6}},
        {"outside the skeleton", 40, 6, {11, 0, 0}, {11, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCharacter character;
        // The lists are crossed with the bones: attachBones[0] leads auraEffects2 and
        // attachBones[1] leads auraEffects.
        character.attachBones[0] = c.bone0;
        character.attachBones[1] = c.bone1;
        character.auraEffects.Add(StillEmitter({1, 0, 0}).release());
        character.auraEffects2.Add(StillEmitter({1, 0, 0}).release());
        character.UpdateLoopEffects(&skeleton.animation, world);
        CParticleSystem& second = **character.auraEffects.begin();
        CParticleSystem& first = **character.auraEffects2.begin();
        ASSERT_FALSE(first.m_Particles.empty());
        ASSERT_FALSE(second.m_Particles.empty());
        const Vec3 a = first.m_Particles.front().m_vPosition;
        const Vec3 b = second.m_Particles.front().m_vPosition;
        EXPECT_NEAR(a.x, c.first.x, 1e-4f);
        EXPECT_NEAR(a.y, c.first.y, 1e-4f);
        EXPECT_NEAR(a.z, c.first.z, 1e-4f);
        EXPECT_NEAR(b.x, c.second.x, 1e-4f);
        EXPECT_NEAR(b.y, c.second.y, 1e-4f);
        EXPECT_NEAR(b.z, c.second.z, 1e-4f);
    }

    // Ended systems go.
    CCharacter character;
    // With endless emission off and no emission time left, the system has nothing more to do. The
    // loop allows five frames, since the removal need not fall in the first one.
    auto ended = StillEmitter({});
    ended->m_bEmitForever = 0;
    ended->m_fEmitTime = 0.0f;
    character.auraEffects.Add(ended.release());
    for (int frame = 0; frame < 5 && !character.auraEffects.Empty(); ++frame) {
        character.UpdateLoopEffects(&skeleton.animation, world);
    }
    EXPECT_TRUE(character.auraEffects.Empty());
}

TEST_F(CharacterAuraTest, BoneFiveEffectsStandAtThatBoneFacingTheCharactersWay) {
    Skeleton skeleton({{}, {}, {}, {}, {}, {7, 8, 9}});
    const Matrix world = plat::math::MatrixTranslation(0.0f, 1.0f, 0.0f);
    CCharacter c;
    c.direction[0] = 1.0f;
    c.direction[2] = 0.0f;
    // The bone matrix is stored only when there is an effect to place, so this call with an empty
    // list must leave it at its initial value.
    c.UpdateBoneEffects(world, &skeleton.animation);
    EXPECT_EQ(c.boneEffectMatrix, Matrix{}) << "an empty list keeps nothing";

    c.boneEffects.Add(StillEmitter({}).release());
    c.UpdateBoneEffects(world, &skeleton.animation);
    // The reference stays good over the later updates because the system emits forever and is not
    // removed. Bone 5 at (7, 8, 9) raised by the world's 1 gives (7, 9, 9).
    CParticleSystem& s = **c.boneEffects.begin();
    EXPECT_EQ(s.m_vPosition, (Vec3{7.0f, 9.0f, 9.0f}));
    EXPECT_EQ(s.m_vDirection, (Vec3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(c.boneEffectPosition, (Vec3{7.0f, 9.0f, 9.0f}));

    // The one bone at (3, 3, 3) must not stand in for bone 5: only the world's (0, 1, 0) may come
    // out.
    Skeleton shortOne({{3, 3, 3}});
    c.UpdateBoneEffects(world, &shortOne.animation);
    EXPECT_EQ(s.m_vPosition, (Vec3{0.0f, 1.0f, 0.0f})) << "no bone 5: the world matrix alone";
}

TEST_F(CharacterAuraTest, TheDrawnBodyStopsAurasOutsideCastingAndSpecialActions) {
    Skeleton skeleton({{}, {}});
    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The derived type reaches StepDrawnEffects from inside the class, so the step can be tested
    // without drawing a body.
    struct Probe : CCharacter {
        void Step(const CAniData* a, const float w[16]) { StepDrawnEffects(a, w); }
    };
    // States 8 and 9 keep their auras; state 0 stands for the others, where the step stops them.
    for (int32_t state : {0, 8, 9}) {
        Probe c;
        c.state = state;
        c.auraEffects.Add(StillEmitter({}).release());
        c.Step(&skeleton.animation, world);
        // Stopped before it emitted anything, the system ends at once.
        EXPECT_EQ(c.auraEffects.Size(), state == 0 ? 0u : 1u) << state;
    }
}

// ---- Drawn through OpenGL ----

namespace clear = plat::gfx::clear;
using plat::gfx::Cull;
using plat::gfx::IDevice;
using plat::gfx::ISurface;
using plat::gfx::Ref;
using plat::gfx::RenderState;
using plat::gfx::Result;
using plat::gfx::TransformType;

class CharacterAuraGlTest : public model_test::ModelTest {
protected:
    static constexpr uint32_t kSize = 64;
    static constexpr uint32_t kClear = 0xFF303030;

    void SetUp() override {
        ModelTest::SetUp();
        CreateGlDevice(kSize);
        // A skip or a fatal failure inside CreateGlDevice returns only from that helper, so SetUp
        // has to look for it before it goes on.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        CRenderDevice::Get().m_matInvView = Matrix{};
        g_fFrameElapsedTime = 0.05f;
    }
};

// From clip space to pixels: x = (0.5 + 1) / 2 * 64 = 48 and y = (1 - 0.25) / 2 * 64 = 24. A width
// of 0.3 covers 0.3 * 32 = 9.6 pixels, about 5 to each side, so the probe 20 pixels to the left
// must still show the clear colour.
TEST_F(CharacterAuraGlTest, AnAuraIsDrawnAtItsHandBone) {
    // With an identity camera world x and y are the screen's: the bone at (0.5, 0.25) is the
    // pixel (48, 24).
    Skeleton skeleton({{}, {0.5f, 0.25f, 0.5f}});
    CCharacter c;
    c.attachBones[0] = 1;
    // Particles of no life are opaque white at once and stay; 0.3 wide without size keys.
    auto aura = StillEmitter({}, 0.0f);
    aura->m_nRow = kEffectListRows;  // no texture: the particle's colour
    aura->m_nBillboard = 3;
    aura->m_nSrcBlend = 4;
    aura->m_nDestBlend = 5;
    c.auraEffects2.Add(aura.release());
    // The particle must exist before the scene is drawn: this update emits it at the bone, and
    // RenderLoopEffects below draws what is there.
    c.UpdateLoopEffects(&skeleton.animation, Matrix{});

    IDevice& d = *device_;
    ASSERT_EQ(d.BeginScene(), Result::Ok);
    d.Clear({}, clear::Target | clear::ZBuffer, kClear, 1.0f, 0);
    d.SetTransform(TransformType::View, Matrix{});
    d.SetTransform(TransformType::Projection, Matrix{});
    d.SetRenderState(RenderState::AlphaBlendEnable, true);
    d.SetRenderState(RenderState::CullMode, Cull::None);
    d.SetRenderState(RenderState::FogEnable, false);
    c.RenderLoopEffects();
    ASSERT_EQ(d.EndScene(), Result::Ok);
    const Ref<ISurface> back = d.GetBackBuffer(0, 0);
    const Picture picture = ReadSurface(d, *back);
    ASSERT_EQ(picture.size(), kSize * kSize);
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"at the bone", 48, 24, 0xFFFFFFFF}, 6));
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"20 px aside", 28, 24, kClear}));
}

}  // namespace
}  // namespace world_test
