// Drawing particle systems on the record backend: the EFFECTS switch, the blend table, the quads
// with their colours, texture coordinates and orientations, where the texture comes from, mesh
// particles and the ground projection brackets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/render/texture.h"
#include "effect/effect_hooks.h"
#include "effect/effect_list.h"
#include "effect/particle_system.h"
#include "model/effect_model.h"
#include "platform/math/matrix.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/model/model_fixture.h"
#include "tools/writers/unskinned_mesh_writer.h"

namespace effect_test {
namespace {

namespace fvf = plat::gfx::fvf;
namespace usage = plat::gfx::usage;
using model_test::MatrixNear;
using model_test::ModelTest;
using plat::gfx::Address;
using plat::gfx::Blend;
using plat::gfx::EventKind;
using plat::gfx::Format;
using plat::gfx::ITexture;
using plat::gfx::Pool;
using plat::gfx::PrimitiveType;
using plat::gfx::RecordedDraw;
using plat::gfx::Ref;
using plat::gfx::RenderState;
using plat::gfx::SamplerState;
using plat::gfx::TransformType;
using plat::math::Matrix;
using plat::math::Vec3;
using velmor::test::EffectMeshSpec;
using velmor::test::WriteEffectMeshFile;

// Renders a hand-filled CParticleSystem on the recording device and compares the draws, state
// lines and transforms that come out of it. A test typically puts particles in with Add, takes a
// Mark so that earlier recording stays out, calls Render, and reads what followed the mark.
// Recorded lines show what was set on the way, while the device's getters show only what still
// holds once Render has returned. The effect hooks, the effect name table and the effect list are
// globals shared between tests, so TearDown clears them before the base fixture goes down.
class ParticleRenderTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        CreateDevice();
        // Standing at (10, 0, 0) facing -z: the oriented world matrix is a plain translation.
        system_.m_vPosition = {10, 0, 0};
        system_.m_vDirection = {0, 0, -1};
        system_.m_vUp = {0, 1, 0};
        system_.m_nRow = kEffectListRows;  // no texture lookups unless a test wants them
    }
    void TearDown() override {
        // The hooks set by a test capture its locals by reference, so they must not stay installed
        // for a later test.
        ResetEffectHooks();
        g_ExcelXmlData.m_EffectNames.clear();
        ResetEffectListForTests();
        ModelTest::TearDown();
    }

    CParticle& Add(Vec3 position, float size, std::array<float, 4> colour) {
        CParticle& p = system_.m_Particles.emplace_back();
        p.m_vPosition = position;
        p.m_fSize = size;
        // The four channels go in as red, green, blue, alpha: the quad test's {1.5, 0.5, -0.2,
        // 0.25} comes back packed as 0x40FF8000, with alpha in the top byte.
        std::copy(colour.begin(), colour.end(), p.m_Color);
        return p;
    }
    // Matches a whole recorded line at any position, so it proves that a state was set but not
    // when or in what order.
    bool Has(const std::vector<std::string>& lines, const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The texels are never filled in, since the tests compare texture pointers and not pictures.
    Ref<ITexture> MakeTexture() {
        return device_->CreateTexture(4, 4, 1, usage::None, Format::A8R8G8B8, Pool::Managed);
    }

    CParticleSystem system_;
};

TEST_F(ParticleRenderTest, EffectsOffDrawsNothingAndAnEmptySystemDrawsNoQuads) {
    Add({}, 1, {1, 1, 1, 1});
    g_Settings.ADVANCED.EFFECTS = 0;
    size_t mark = device_->Mark();
    system_.Render();
    // With the switch at 0 not even a state change may be recorded, although the system holds a
    // particle.
    EXPECT_TRUE(device_->Lines(mark).empty()) << device_->Dump(mark);

    g_Settings.ADVANCED.EFFECTS = 1;
    system_.m_Particles.clear();
    // A new mark keeps the first render out of the second check, which looks at draws alone and
    // leaves room for state changes.
    mark = device_->Mark();
    system_.Render();
    EXPECT_TRUE(device_->Draws(mark).empty());
}

TEST_F(ParticleRenderTest, BlendIndicesSetTheBlendOfTheirValue) {
    Add({}, 1, {1, 1, 1, 1});
    // The destination index runs backwards while the source index runs forwards, so each state
    // takes every index and a mix-up of the two shows wherever the indices differ.
    for (int32_t i = 0; i < kParticleBlendCount; ++i) {
        SCOPED_TRACE(kParticleBlends[i].name);
        EXPECT_EQ(kParticleBlends[i].value, static_cast<uint32_t>(i + 1));
        system_.m_nSrcBlend = i;
        system_.m_nDestBlend = kParticleBlendCount - 1 - i;
        system_.Render();
        // The device receives the index, which is one less than the table's value: index 4 has
        // value 5 and sets blend 4, SrcAlpha.
        EXPECT_EQ(device_->GetRenderState(RenderState::SrcBlend), static_cast<uint32_t>(i));
        EXPECT_EQ(device_->GetRenderState(RenderState::DestBlend),
                  static_cast<uint32_t>(kParticleBlendCount - 1 - i));
    }
    EXPECT_EQ(static_cast<Blend>(kParticleBlends[4].value - 1), Blend::SrcAlpha);
    EXPECT_EQ(static_cast<Blend>(kParticleBlends[12].value - 1), Blend::BothInvSrcAlpha);
    EXPECT_STREQ(kParticleBlends[0].name, "D3DBLEND_ZERO");
}

TEST_F(ParticleRenderTest, AQuadHasItsCornersAtHalfTheSizeAndThePackedColour) {
    // Size 2 puts the corners at -1 and 1. The centre (1, 2, 3) does not appear in the vertices,
    // which stay around the origin at z 0; the world matrix carries it, as the billboard test
    // checks.
    Add({1, 2, 3}, 2.0f, {1.5f, 0.5f, -0.2f, 0.25f});
    const size_t mark = device_->Mark();
    system_.Render();
    const std::vector<RecordedDraw> draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 1u);
    const RecordedDraw& d = draws[0];
    EXPECT_EQ(d.type, PrimitiveType::TriangleStrip);
    EXPECT_EQ(d.primCount, 2u);
    EXPECT_EQ(d.fvf, fvf::Xyz | fvf::Diffuse | fvf::Tex1);
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(d.Position(k).x, corners[k][0]) << k;
        EXPECT_EQ(d.Position(k).y, corners[k][1]) << k;
        EXPECT_EQ(d.Position(k).z, 0.0f) << k;
        // Channels are scaled by 255 and rounded: 0.25 gives 63.75 and so 0x40, 0.5 gives 127.5
        // and so 0x80. The 1.5 stops at 0xFF and the -0.2 at 0x00.
        EXPECT_EQ(d.Diffuse(k), 0x40FF8000u) << k;  // 0.25 -> 64, 0.5 -> 128, clamps
        EXPECT_EQ(d.TexCoord(k).x, uv[k][0]) << k;
        EXPECT_EQ(d.TexCoord(k).y, uv[k][1]) << k;
    }
    const std::vector<std::string> lines = device_->Lines(mark);
    // Flat shading with depth writes off is for the quads; the last two entries are the states put
    // back for whatever is drawn next. Both values of a state can be found because the lines keep
    // history, where a getter would show just the last one.
    for (const std::string expected :
         {"rs ZWriteEnable=false", "rs Lighting=false", "rs ShadeMode=Flat",
          "tss0 ColorOp=Modulate", "tss0 ColorArg1=Texture", "tss0 ColorArg2=Diffuse",
          "tss1 ColorOp=Disable", "rs ShadeMode=Gouraud", "rs ZWriteEnable=true"}) {
        EXPECT_TRUE(Has(lines, expected)) << expected << "\n" << device_->Dump(mark);
    }
}

TEST_F(ParticleRenderTest, MirroredTilingUsesMirrorAddressingForTheQuadsOnly) {
    system_.m_bMirrorTiling = 1;
    Add({}, 1, {1, 1, 1, 1});
    const size_t mark = device_->Mark();
    system_.Render();
    const std::vector<RecordedDraw> draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 1u);
    // The coordinates span two units each way, u from -1 to 1 and v from 0 to 2, so mirror
    // addressing shows the texture twice along each axis.
    const float uv[4][2] = {{-1, 0}, {1, 0}, {-1, 2}, {1, 2}};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(draws[0].TexCoord(k).x, uv[k][0]) << k;
        EXPECT_EQ(draws[0].TexCoord(k).y, uv[k][1]) << k;
    }
    const std::vector<std::string> lines = device_->Lines(EventKind::SamplerState, mark);
    // Four lines are two switches to Mirror for U and V and two back to Wrap; without the second
    // pair, later draws would inherit mirrored addressing.
    ASSERT_EQ(lines.size(), 4u) << device_->Dump(mark);
    EXPECT_NE(lines[0].find("Mirror"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Mirror"), std::string::npos) << lines[1];
    EXPECT_EQ(device_->GetSamplerState(0, SamplerState::AddressU),
              static_cast<uint32_t>(Address::Wrap));
    EXPECT_EQ(device_->GetSamplerState(0, SamplerState::AddressV),
              static_cast<uint32_t>(Address::Wrap));
}

TEST_F(ParticleRenderTest, BillboardModesTakeTheirOrientation) {
    CRenderDevice& rd = CRenderDevice::Get();
    // Each camera matrix gets a scale of its own, so the scale found in the world matrix tells
    // which one a mode picked: 2 for mode 0, 3 for mode 1, 4 for mode 2. Mode 3 uses the system's
    // direction and up vectors, which give scale 1 here.
    rd.m_matInvView = plat::math::MatrixScaling(2, 2, 2);
    rd.m_matBillboardFlat = plat::math::MatrixScaling(3, 3, 3);
    rd.m_matBillboardUpright = plat::math::MatrixScaling(4, 4, 4);
    rd.m_matInvView.m[3][0] = 77;  // the eye's translation gives way to the centre
    system_.m_vDirection = {0, 0, -1};
    Add({1, 2, 3}, 1, {1, 1, 1, 1});
    struct Case {
        int32_t mode;
        float scale;
    };
    for (const Case c : {Case{0, 2}, Case{1, 3}, Case{2, 4}, Case{3, 1}}) {
        SCOPED_TRACE(c.mode);
        system_.m_nBillboard = c.mode;
        system_.Render();
        Matrix expected = plat::math::MatrixScaling(c.scale, c.scale, c.scale);
        // The centre is the system's position plus the particle's: 10 + 1, 0 + 2, 0 + 3.
        expected.m[3][0] = 11;
        expected.m[3][1] = 2;
        expected.m[3][2] = 3;
        EXPECT_TRUE(MatrixNear(device_->GetTransform(TransformType::World), expected));
    }
    // A start angle turns the quad first, a scale scales it.
    system_.m_nBillboard = 3;
    system_.m_Particles.front().m_fStartAngle = 0.5f;
    system_.m_nStartAngleAxis = 2;
    system_.m_bScale = 1;
    system_.m_fScale = 5;
    system_.Render();
    // The scale is uniform, so the expected matrix would be the same with the two factors swapped.
    // Angle axis 2 is a rotation about y.
    Matrix expected = plat::math::MatrixMultiply(plat::math::MatrixScaling(5, 5, 5),
                                                 plat::math::MatrixRotationY(0.5f));
    expected.m[3][0] = 11;
    expected.m[3][1] = 2;
    expected.m[3][2] = 3;
    EXPECT_TRUE(MatrixNear(device_->GetTransform(TransformType::World), expected));
    // Under a parent the centre goes through the parent and there is no scale.
    system_.RenderWithMatrix(plat::math::MatrixTranslation(0, 100, 0));
    expected = plat::math::MatrixRotationY(0.5f);
    // x is 1 and not 11 because the system's own position is left out under a parent; y is the
    // particle's 2 plus the parent's 100. The scale of 5 is still switched on but has no effect.
    expected.m[3][0] = 1;
    expected.m[3][1] = 102;
    expected.m[3][2] = 3;
    EXPECT_TRUE(MatrixNear(device_->GetTransform(TransformType::World), expected));
}

TEST_F(ParticleRenderTest, TheTextureComesFromTheNamedRecordOrTheRow) {
    Add({}, 1, {1, 1, 1, 1});
    Ref<ITexture> before = MakeTexture();
    CTexture named;
    named.m_pTexture = MakeTexture();
    auto effect = std::make_unique<CEffectData>();
    effect->m_TemplateCount = 1;
    effect->m_TextureCount = 2;
    effect->m_Textures = {nullptr, &named};
    g_ExcelXmlData.m_EffectNames["glow"].effect = std::move(effect);
    // A frame is looked up in two steps: m_nFrame selects an entry here, and that entry indexes
    // the record's textures. Frame 0 gives 1 and so the named texture, frame 1 gives 0 and so the
    // null entry, and frame 5 lies past the two entries.
    system_.m_Frames.assign({1, 0});

    struct Case {
        const char* name;
        std::string effectName;
        int32_t row;
        int32_t frame;
        ITexture* expected;
    };
    const Case cases[] = {
        {"named record, frame 0", "glow", 0, 0, named.m_pTexture.Get()},
        {"named record, frame texture missing", "glow", 0, 1, nullptr},
        {"named record, frame out of the list", "glow", 0, 5, nullptr},
        {"missing record keeps it", "none", 0, 0, before.Get()},
        {"row 350 keeps it", "", kEffectListRows, 0, before.Get()},
        {"row without its file draws untextured", "", 5, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Binding a known texture before each render separates the cases that leave the stage
        // alone from those that set it to null.
        device_->SetTexture(0, before.Get());
        system_.m_EffectName = c.effectName;
        system_.m_nRow = c.row;
        system_.m_nFrame = c.frame;
        system_.Render();
        EXPECT_EQ(device_->GetTexture(0).Get(), c.expected);
    }
    // The record is found again and m_nFrame is still 0, but an empty frame list has no entry 0,
    // so the stage is cleared rather than kept.
    system_.m_Frames.clear();
    system_.m_EffectName = "glow";
    device_->SetTexture(0, before.Get());
    system_.Render();
    EXPECT_EQ(device_->GetTexture(0).Get(), nullptr) << "no frames, no texture";
    // The record's texture is this test's, not the cache's: it goes before the record.
    g_ExcelXmlData.m_EffectNames["glow"].effect->m_Textures.clear();
}

TEST_F(ParticleRenderTest, MeshParticlesDrawTheModelAtTheirSizeAndColour) {
    EffectMeshSpec spec;
    spec.vertices = {{{1, 0, 0}, 0, 0}, {{0, 1, 0}, 1, 0}, {{0, 0, 1}, 0, 1}};
    spec.triangles = {{0, 1, 2}};
    CEffectModel model;
    ASSERT_TRUE(model.Build(WriteEffectMeshFile(spec)));
    system_.m_pModel = &model;
    system_.m_bFixedHeight = 1;
    system_.m_fFixedHeight = -4;
    Add({1, 2, 3}, 3.0f, {1, 0, 0, 1});
    Add({0, 0, 0}, 0.5f, {0, 1, 0, 0.5f});
    const size_t mark = device_->Mark();
    system_.Render();
    const std::vector<RecordedDraw> draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 2u) << device_->Dump(mark);
    EXPECT_TRUE(draws[0].indexed);
    // The particle's size is already in the vertices: (1, 0, 0) at size 3 gives x 3, and in the
    // second draw (0, 1, 0) at size 0.5 gives y 0.5.
    EXPECT_EQ(draws[0].Position(0).x, 3.0f);
    EXPECT_EQ(draws[0].Diffuse(0), 0xFFFF0000u);
    EXPECT_EQ(draws[1].Position(1).y, 0.5f);
    EXPECT_EQ(draws[1].Diffuse(1), 0x8000FF00u);
    const std::vector<std::string> lines = device_->Lines(mark);
    EXPECT_TRUE(Has(lines, "rs ZWriteEnable=false")) << "depth writes as the template says";
    // Mesh particles must leave the device as ordinary drawing expects it: identity world matrix,
    // lighting on and depth writes on again, although depth writes were switched off on the way.
    EXPECT_EQ(device_->GetTransform(TransformType::World), Matrix{}) << "identity afterwards";
    EXPECT_EQ(device_->GetRenderState(RenderState::Lighting), 1u);
    EXPECT_EQ(device_->GetRenderState(RenderState::ZWriteEnable), 1u);
}

TEST_F(ParticleRenderTest, GroundProjectionBracketsTheQuadsWithTheHooks) {
    system_.m_nGroundProjection = 1;
    system_.m_DefaultSizes[1] = 1.5f;
    Add({}, 1, {1, 1, 1, 1});
    std::vector<std::string> calls;
    // The lambda takes its captures by reference, so what it writes is visible to the checks after
    // Render.
    size_t drawsAtBegin = 99;
    GetEffectHooks().beginGroundProjection = [&](const Vec3& centre, float x, float z) {
        calls.push_back("begin " + std::to_string(centre.x) + " " + std::to_string(x) + " " +
                        std::to_string(z));
        // Recording the draw count inside the begin hook shows that the hook runs before the quad.
        // The starting value of 99 keeps a hook that is never called from passing as a count of
        // zero.
        drawsAtBegin = device_->Draws().size();
    };
    GetEffectHooks().endGroundProjection = [&](const Vec3& centre) {
        calls.push_back("end " + std::to_string(centre.x));
    };
    const size_t before = device_->Draws().size();
    system_.Render();
    // The centre's x is the system's 10 plus the particle's 0, and the end hook receives the same
    // one as the begin hook.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"begin 10.000000 0.500000 0.500000", "end 10.000000"}));
    EXPECT_EQ(drawsAtBegin, before);
    EXPECT_EQ(device_->Draws().size(), before + 1);

    // The projection flag stays set, so this render covers a system that wants the projection
    // while no hook is installed.
    ResetEffectHooks();
    const size_t mark = device_->Mark();
    system_.Render();
    EXPECT_EQ(device_->Draws(mark).size(), 1u) << "drawn plainly without the hooks";
}

}  // namespace
}  // namespace effect_test
