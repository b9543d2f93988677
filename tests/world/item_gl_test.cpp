// A ground item through OpenGL: its white texture shows through the blinking's grey. A held
// weapon through OpenGL: its opacity with and without the dye shader, and its shine.

#include <gtest/gtest.h>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/vertex_shader.h"
#include "app/settings/settings.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "effect/shadow.h"
#include "model/animation.h"
#include "model/object_list.h"
#include "state/item_types.h"
#include "tables/tables_hooks.h"
#include "tests/model/model_fixture.h"
#include "tests/support/picture_compare.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/model_list_writer.h"
#include "tools/writers/unskinned_mesh_writer.h"
#include "world/entity/item.h"

namespace world_test {
namespace {

namespace clear = plat::gfx::clear;
using model_test::ModelTest;
using plat::gfx::Cull;
using plat::gfx::IDevice;
using plat::gfx::ISurface;
using plat::gfx::Ref;
using plat::gfx::RenderState;
using plat::gfx::Result;
using plat::gfx::TransformType;
using plat::math::Matrix;
using velmor::test::DdsKind;
using velmor::test::ItemModelEntrySpec;
using velmor::test::ItemModelListSpec;
using velmor::test::Picture;
using velmor::test::ProbeMatches;
using velmor::test::ReadSurface;
using velmor::test::WriteDds;
using velmor::test::WriteItemModelList;
using velmor::test::WriteQuadMeshFile;

// Draws one dropped item on a real GL device and reads the back buffer, so the tests check final
// pixels, not device calls. Setup supplies a quad mesh and an opaque white texture for all four
// drop models, since preloading fails at the first missing file. With a white texture, the colour
// read back is the blinking grey itself.
class GlGroundItemTest : public ModelTest {
protected:
    static constexpr uint32_t kSize = 64;

    void SetUp() override {
        ModelTest::SetUp();
        for (const char* name : {"drop_item001", "drop_item002", "drop_item003", "gold"}) {
            AddFile(std::string("item/3do/") + name + ".3DO", WriteQuadMeshFile());
            AddFile(std::string("item/dds/") + name + ".DDS",
                    WriteDds(DdsKind::A8R8G8B8, 4, 4, {std::vector<uint8_t>(64, 0xFF)}));
        }
        Mount();
        CreateGlDevice(kSize);
    }

    // The preloaded drop models are shared between items and belong to no single one, so they are
    // released here, ahead of the base fixture's teardown.
    void TearDown() override {
        ReleaseDropModels();
        ModelTest::TearDown();
    }

    // The item drawn alone at the brightness, with view and projection left as identities.
    Picture Draw(float brightness) {
        IDevice& d = *device_;
        EXPECT_EQ(d.BeginScene(), Result::Ok);
        d.Clear({}, clear::Target | clear::ZBuffer, 0xFF000000, 1.0f, 0);
        d.SetTransform(TransformType::View, Matrix{});
        d.SetTransform(TransformType::Projection, Matrix{});
        // With culling off the quad shows whichever way its corners wind, and with blending off
        // the pixel is the item's colour alone.
        d.SetRenderState(RenderState::CullMode, Cull::None);
        d.SetRenderState(RenderState::AlphaBlendEnable, false);
        CItem item;
        item.type = 45;
        item.brightness = brightness;
        // With no time passing the blink does not advance, so the item is drawn at exactly the
        // brightness given. A frame of 0.1 s would shift it by 0.2 first.
        g_fFrameElapsedTime = 0.0f;
        item.RenderDropped(1.0f);
        EXPECT_EQ(d.EndScene(), Result::Ok);
        const Ref<ISurface> back = d.GetBackBuffer(0, 0);
        return ReadSurface(d, *back);
    }
};

// Brightness 0.5 is 127.5 of 255, rounded to 128, or 0x80 in each channel. The probe near the
// corner shows that the quad does not fill the screen, so the centre colour comes from the item
// and not from the clear.
TEST_F(GlGroundItemTest, HalfBrightnessShowsMidGreyAndFullBrightnessWhite) {
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(PreloadDropModels());
    const Picture half = Draw(0.5f);
    EXPECT_TRUE(ProbeMatches(half, kSize, {"the centre at 0.5", 32, 32, 0xFF808080}));
    EXPECT_TRUE(ProbeMatches(half, kSize, {"outside the item", 4, 4, 0xFF000000}));
    const Picture full = Draw(1.0f);
    EXPECT_TRUE(ProbeMatches(full, kSize, {"the centre at 1.0", 32, 32, 0xFFFFFFFF}));
}


// A sword (type 45, shiny) held at bone 0 of a one-bone skeleton, its blade a red quad over the
// screen's centre, drawn over black with view and projection left as identities.
class GlHeldWeaponTest : public ModelTest {
protected:
    static constexpr uint32_t kSize = 64;

    void SetUp() override {
        ModelTest::SetUp();
        // The CItem constructor maps its item type to a group through this hook. Type 45 becomes
        // group 1, which is why the model list is read into ItemModelList(1).
        GetTablesHooks().GetItemTypeGroup = &GetItemTypeGroup;
        AddFile("item/3do/blade.3DO", WriteQuadMeshFile());
        std::vector<uint8_t> red;
        for (int i = 0; i < 16; ++i) {
            red.insert(red.end(), {0x00, 0x00, 0xFF, 0xFF});  // B, G, R, A
        }
        AddFile("item/dds/blade.DDS", WriteDds(DdsKind::A8R8G8B8, 4, 4, {red}));
        Mount();
        CreateGlDevice(kSize);
        // A skip or fatal failure inside CreateGlDevice returns only from that call, so setup has
        // to stop itself here before it goes on to the model list.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ItemModelListSpec spec;
        spec.meshNames = {"blade.3DO"};
        spec.textureNames = {"blade.DDS"};
        spec.entries = {ItemModelEntrySpec{}};
        const std::vector<uint8_t> bytes = WriteItemModelList(spec);
        qzByteReader reader(bytes);
        ASSERT_TRUE(ItemModelList(1).Read(reader));
        skeleton_.m_nBoneCount = 1;
        skeleton_.m_Bones.resize(1);
        savedEffects_ = g_Settings.ADVANCED.EFFECTS;
        savedWeaponEffects_ = g_Settings.VIDEO.WEAPONEFF;
    }

    // The settings, the sphere map, the model lists and the table hook are global, so whatever a
    // test changed in them would carry over into the next one.
    void TearDown() override {
        g_Settings.ADVANCED.EFFECTS = savedEffects_;
        g_Settings.VIDEO.WEAPONEFF = savedWeaponEffects_;
        g_RoundShadow.m_pSphereMapTexture.Reset();
        ResetItemModelListsForTests();
        GetTablesHooks().GetItemTypeGroup = nullptr;
        ModelTest::TearDown();
    }

    // Draws the sword once and returns the picture. A non-zero noBlend makes it ignore the
    // opacity, and shine asks for the sphere map, which also depends on the two effect settings.
    // Lighting is off so that the texture's red reaches the screen unshaded.
    Picture Draw(float opacity, int32_t noBlend = 0, int32_t shine = 0) {
        IDevice& d = *device_;
        EXPECT_EQ(d.BeginScene(), Result::Ok);
        d.Clear({}, clear::Target | clear::ZBuffer, 0xFF000000, 1.0f, 0);
        d.SetTransform(TransformType::View, Matrix{});
        d.SetTransform(TransformType::Projection, Matrix{});
        d.SetRenderState(RenderState::CullMode, Cull::None);
        d.SetRenderState(RenderState::Lighting, false);
        // Model index 0 picks the list's one entry, and grade 0 gives no grade glow that could
        // colour the pixels.
        CItem sword(45, 0, 1, 0);
        EXPECT_NE(sword.mesh, nullptr);
        SWeaponAttach at;
        at.skeleton = &skeleton_;
        at.opacity = opacity;
        at.noBlend = noBlend;
        at.shine = shine;
        sword.RenderAttached(at);
        EXPECT_EQ(d.EndScene(), Result::Ok);
        const Ref<ISurface> back = d.GetBackBuffer(0, 0);
        return ReadSurface(d, *back);
    }

    CAniData skeleton_;
    int32_t savedEffects_ = 0;
    int32_t savedWeaponEffects_ = 0;
};

TEST_F(GlHeldWeaponTest, AtOpacityPointFourTheBladeShowsFortyPercentWithAndWithoutTheDyeShader) {
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    CVertexShader* shaders = ShaderSet();
    ASSERT_NE(shaders, nullptr);
    ASSERT_EQ(shaders->m_bUsable, 1) << "the GL device offers the shaders";
    for (const uint8_t usable : {uint8_t{1}, uint8_t{0}}) {
        SCOPED_TRACE(usable != 0 ? "dye shader" : "fixed pipeline");
        shaders->m_bUsable = usable;
        const Picture faded = Draw(0.4f);
        EXPECT_TRUE(ProbeMatches(faded, kSize, {"the blade at 0.4", 32, 32, 0xFF660000}));
        EXPECT_TRUE(ProbeMatches(faded, kSize, {"outside the blade", 4, 4, 0xFF000000}));
        const Picture unblended = Draw(0.4f, 1);
        EXPECT_TRUE(ProbeMatches(unblended, kSize, {"drawn unblended", 32, 32, 0xFFFF0000}));
        EXPECT_TRUE(ProbeMatches(Draw(1.0f), kSize, {"the blade at 1.0", 32, 32, 0xFFFF0000}));
    }
    // The shader set is shared, so the flag goes back to the value asserted at the start.
    shaders->m_bUsable = 1;
}

// The shine is added to the blade's colour: red FF0000 plus the map's 000080 gives FF0080. The
// three later draws each take away one condition, the request, the weapon effects or the effects,
// and each must fall back to plain red.
TEST_F(GlHeldWeaponTest, AShinyBladeAddsTheSphereMapWhenEffectsAndWeaponEffectsAreOn) {
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    ShaderSet()->m_bUsable = 0;  // the fixed pipeline blends the two stages
    // With a single texel the map gives the same colour whatever reflection coordinates the blade
    // produces, so the expected sum is exact.
    g_RoundShadow.m_pSphereMapTexture =
        device_->CreateTexture(1, 1, 1, plat::gfx::usage::None, plat::gfx::Format::A8R8G8B8,
                               plat::gfx::Pool::Managed);
    plat::gfx::LockedRect locked;
    ASSERT_EQ(g_RoundShadow.m_pSphereMapTexture->LockRect(0, locked, nullptr, plat::gfx::lock::None),
              Result::Ok);
    const uint32_t blue = 0xFF000080;
    std::memcpy(locked.bits, &blue, sizeof blue);
    g_RoundShadow.m_pSphereMapTexture->UnlockRect(0);

    g_Settings.ADVANCED.EFFECTS = 1;
    g_Settings.VIDEO.WEAPONEFF = 1;
    EXPECT_TRUE(ProbeMatches(Draw(1.0f, 1, 1), kSize, {"red and the shine", 32, 32, 0xFFFF0080}));
    EXPECT_TRUE(ProbeMatches(Draw(1.0f, 1, 0), kSize, {"not asked to shine", 32, 32, 0xFFFF0000}));
    g_Settings.VIDEO.WEAPONEFF = 0;
    EXPECT_TRUE(ProbeMatches(Draw(1.0f, 1, 1), kSize, {"weapon effects off", 32, 32, 0xFFFF0000}));
    // Switched back on so that the last draw tests the general effects setting by itself.
    g_Settings.VIDEO.WEAPONEFF = 1;
    g_Settings.ADVANCED.EFFECTS = 0;
    EXPECT_TRUE(ProbeMatches(Draw(1.0f, 1, 1), kSize, {"effects off", 32, 32, 0xFFFF0000}));
    ShaderSet()->m_bUsable = 1;
}

}  // namespace
}  // namespace world_test
