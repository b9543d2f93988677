// The client's own effect files (shaders/ of the source tree, installed beside the program)
// drawn by the `gl` backend and checked at pixel probes: the water's reflection and deep
// colour, the static objects' light, light map and fog, the depth effect's depth, near/far
// and blur, and the map board's marks target.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gfx/effect_compiler.h"
#include "platform/math/matrix.h"
#include "tests/platform/gfx/gl_fixture.h"

namespace plat::gfx::testing {
namespace {

// Reads effect files from the shaders directory under $VELMOR_SOURCE_DIR, or under the working
// directory when that is not set, and checks what they draw on the 64 x 64 GL device. Load turns a
// file into an effect, the Set overloads fill its parameters by name, and Draw renders one pass
// over a mesh or a screen quad and returns the target, which tests probe with At. Parameters stay
// set between draws, so a test changes just the values that differ from one frame to the next. A
// file that cannot be opened yields an empty string here, which Load reports.
std::string ShippedEffect(const std::string& name) {
    const char* root = std::getenv("VELMOR_SOURCE_DIR");
    std::ifstream in(std::string(root != nullptr ? root : ".") + "/shaders/" + name,
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Colours are 0xAARRGGBB, so 0xFFFF8000 gives 255 here, 128 from Green and 0 from Blue.
int Red(Color c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
int Green(Color c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
int Blue(Color c) {
    return static_cast<int>(c & 0xFF);
}

// A vertex with a position, a normal and two texture coordinate sets.
struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    float u0, v0, u1, v1;
};
// Must describe MeshVertex field for field: 3 + 3 + 2 * 2 floats, 40 bytes, which is the stride
// Draw passes. Change both together.
constexpr uint32_t kMeshFvf = fvf::Xyz | fvf::Normal | fvf::Tex2;

// Derived fixtures load one file each in SetUp; the map test uses this class directly and loads
// its own.
class GlShaderFileTest : public GlDeviceTest {
protected:
    // Failures are recorded but do not stop the caller, since ASSERT cannot be used in a function
    // that returns a value. The result may be null, so fixtures and tests check it before use. The
    // file name is handed on as the source name for error messages.
    Ref<IEffect> Load(const std::string& name) {
        const std::string text = ShippedEffect(name);
        EXPECT_FALSE(text.empty()) << name << " not found under $VELMOR_SOURCE_DIR/shaders";
        std::string errors;
        Ref<IEffect> effect = CompileEffect(device_, text, &errors, name);
        EXPECT_TRUE(effect) << errors;
        return effect;
    }

    // A failed ASSERT in these overloads leaves only Set itself: the test is marked failed but
    // goes on to draw with the old value.
    void Set(IEffect& e, const char* name, float v) {
        ASSERT_EQ(e.SetFloat(e.GetParameterByName(name), v), Result::Ok) << name;
    }
    void Set(IEffect& e, const char* name, math::Vec4 v) {
        ASSERT_EQ(e.SetVector(e.GetParameterByName(name), v), Result::Ok) << name;
    }
    void Set(IEffect& e, const char* name, const Matrix& m) {
        ASSERT_EQ(e.SetMatrix(e.GetParameterByName(name), m), Result::Ok) << name;
    }
    void Set(IEffect& e, const char* name, ITexture* t) {
        ASSERT_EQ(e.SetTexture(e.GetParameterByName(name), t), Result::Ok) << name;
    }

    // Pass `pass` of the technique over the mesh (or the screen quad when mesh is empty), on
    // a cleared frame.
    velmor::test::Picture Draw(IEffect& e, const char* technique, uint32_t pass,
                               const std::vector<MeshVertex>& mesh) {
        // The technique is chosen before Begin, so that the pass index given to BeginPass counts
        // within it.
        EXPECT_EQ(e.SetTechnique(e.GetTechniqueByName(technique)), Result::Ok) << technique;
        EXPECT_EQ(device_->BeginScene(), Result::Ok);
        // Depth is cleared along with colour so that a near wall from an earlier call cannot hide
        // a farther one, as when the fog test goes from depth 8 to 15 and then 30.
        device_->Clear({}, clear::Target | clear::ZBuffer, 0xFF000000, 1.0f, 0);
        uint32_t passes = 0;
        EXPECT_EQ(e.Begin(&passes, 0), Result::Ok);
        EXPECT_EQ(e.BeginPass(pass), Result::Ok);
        // The screen quad is already in pixel coordinates and brings its own vertex format through
        // DrawQuad, while a mesh relies on the effect's matrix to place it.
        if (mesh.empty()) {
            DrawQuad(Quad(0, 0, kSize, kSize, 0xFFFFFFFF));
        } else {
            device_->SetFVF(kMeshFvf);
            // The count is fixed at two triangles, so a mesh that is not empty must hold at least
            // four vertices in strip order.
            EXPECT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, mesh.data(),
                                               sizeof(MeshVertex)),
                      Result::Ok);
        }
        e.EndPass();
        e.End();
        EXPECT_EQ(device_->EndScene(), Result::Ok);
        return ReadTarget();
    }

    // A square facing the camera at depth z (normal towards the eye), wider than the view.
    static std::vector<MeshVertex> Wall(float z) {
        // With the 90 degree projection below, the view at depth z reaches z to each side, so 40
        // units fill the screen up to depth 40; the tests stay at 30 or less. The first triangle
        // runs clockwise as the eye sees it. Both coordinate sets are the same.
        return {{-40, 40, z, 0, 0, -1, 0, 0, 0, 0},
                {40, 40, z, 0, 0, -1, 1, 0, 1, 0},
                {-40, -40, z, 0, 0, -1, 0, 1, 0, 1},
                {40, -40, z, 0, 0, -1, 1, 1, 1, 1}};
    }

    // The eye at the origin looking along +z, 90 degrees wide.
    static Matrix Projection() {
        // The near and far planes, 1 and 100, must enclose each wall depth used, from 8 to 30.
        return math::MatrixPerspectiveFovLH(static_cast<float>(M_PI) / 2.0f, 1.0f, 1.0f, 100.0f);
    }

    // There is no range check: x and y must be below kSize. Pixel (32, 8) is element 8 * 64 + 32 =
    // 544.
    static Color At(const velmor::test::Picture& p, uint32_t x, uint32_t y) {
        return p[y * kSize + x];
    }
};

// ---- water.fx ------------------------------------------------------------------------------

class GlWaterFileTest : public GlShaderFileTest {
protected:
    void SetUp() override {
        GlShaderFileTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so this check
        // keeps Load and MakeTexture from running without a device.
        if (device_ == nullptr) {
            return;
        }
        water_ = Load("water.fx");
        // With a single texel, each lookup returns the same value whatever the coordinates are.
        flat_ = MakeTexture(1, 1, {0xFF808080});
        // The mirrored scene: red on the left half of the screen, green on the right.
        reflection_ = MakeTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
        // Load has already reported a null effect; here it is only kept from being dereferenced.
        if (water_) {
            Set(*water_, "texture0", flat_.Get());
            Set(*water_, "texture1", reflection_.Get());
            Set(*water_, "waveAmp", 0.0f);
        }
    }

    // The caller's up vector must not be parallel to the line of sight, which is why the view
    // straight down passes +z rather than +y.
    velmor::test::Picture Look(math::Vec3 eye, math::Vec3 at, math::Vec3 up) {
        const Matrix view = math::MatrixLookAtLH(eye, at, up);
        const Matrix proj =
            math::MatrixPerspectiveFovLH(static_cast<float>(M_PI) / 3.0f, 1.0f, 1.0f, 5000.0f);
        // The surface is given in world coordinates, so the product needs no world factor. View
        // comes first because vectors multiply from the left, with translation in row 3.
        Set(*water_, "WorldViewProj", math::MatrixMultiply(view, proj));
        Set(*water_, "eyePosition", math::Vec4{eye.x, eye.y, eye.z, 0});
        // A square of 4096 units at height 0, wound clockwise as seen from above. Texture
        // coordinates run to 100, so the texture repeats about every 41 units.
        const std::vector<MeshVertex> surface = {{-2048, 0, -2048, 0, 1, 0, 0, 0, 0, 0},
                                                 {-2048, 0, 2048, 0, 1, 0, 0, 100, 0, 0},
                                                 {2048, 0, -2048, 0, 1, 0, 100, 0, 0, 0},
                                                 {2048, 0, 2048, 0, 1, 0, 100, 100, 0, 0}};
        return Draw(*water_, "Water", 0, surface);
    }

    Ref<IEffect> water_;
    Ref<ITexture> flat_, reflection_;
};

TEST_F(GlWaterFileTest, DeclaresAllTwentyThreeParameters) {
    ASSERT_TRUE(water_);
    for (const char* name :
         {"WorldViewProj",    "g_World",       "texture0",        "texture1",
          "eyePosition",      "time",          "textureScale",    "waveFreq",
          "waveAmp",          "BumpScale",     "bumpSpeed",       "deepColor",
          "shallowColor",     "waterAmount",   "reflectionColor", "reflectionAmount",
          "reflectionBlur",   "fresnelPower",  "fresnelBias",     "hdrMultiplier",
          "LightBlendWeight", "SpecularPower", "LightDirection"}) {
        // A zero handle means that the name was not found. Only presence is checked, so a
        // parameter of the wrong type or an additional one would not fail here.
        EXPECT_NE(water_->GetParameterByName(name), 0u) << name;
    }
}

TEST_F(GlWaterFileTest, LookingDownShowsTheDeepColour) {
    ASSERT_TRUE(water_);
    Set(*water_, "deepColor", math::Vec4{0.0f, 0.2f, 0.6f, 1.0f});
    const velmor::test::Picture p = Look({0, 50, 0}, {0, 0, 0.01f}, {0, 0, 1});
    // The two columns lie on the red and the green half of the screen, so a reflection leaking
    // into this view would show up in one of them. The expected values are 0.2 * 255 = 51 and 0.6
    // * 255 = 153.
    for (const uint32_t x : {16u, 48u}) {
        const Color c = At(p, x, 32);
        EXPECT_NEAR(Red(c), 0, 8) << std::hex << c;
        EXPECT_NEAR(Green(c), 51, 8) << std::hex << c;
        EXPECT_NEAR(Blue(c), 153, 8) << std::hex << c;
    }
}

TEST_F(GlWaterFileTest, AtGrazingAnglesTheReflectionShowsWhereTheScreenHasIt) {
    ASSERT_TRUE(water_);
    // The eye is 2 units above the water and looks almost level, which puts the horizon near row
    // 32. Row 36 meets the surface some 25 units ahead, at an angle of about 5 degrees, while row
    // 8 looks into the cleared sky.
    const velmor::test::Picture p = Look({0, 2, -100}, {0, 0, 900}, {0, 1, 0});
    const Color left = At(p, 16, 36);
    const Color right = At(p, 48, 36);
    EXPECT_GT(Red(left), 180) << std::hex << left;
    EXPECT_LT(Green(left), 80) << std::hex << left;
    EXPECT_GT(Green(right), 180) << std::hex << right;
    EXPECT_LT(Red(right), 60) << std::hex << right;
    // Above the horizon there is no water.
    EXPECT_EQ(At(p, 32, 8), 0xFF000000u);
}

TEST_F(GlWaterFileTest, TheRipplesMoveWithTime) {
    ASSERT_TRUE(water_);
    // Four different texels, so that shifted coordinates give a different sample; the flat texture
    // from SetUp would hide any movement.
    const Ref<ITexture> ripples =
        MakeTexture(2, 2, {0xFFFF8000, 0xFF0080FF, 0xFF00FF00, 0xFFFF00FF});
    Set(*water_, "texture0", ripples.Get());
    Set(*water_, "BumpScale", 1.0f);
    Set(*water_, "reflectionBlur", 0.3f);
    const velmor::test::Picture before = Look({0, 2, -100}, {0, 0, 900}, {0, 1, 0});
    // Nothing else changes between the two frames, so a pixel that differs does so because of the
    // time.
    Set(*water_, "time", 13.0f);
    const velmor::test::Picture after = Look({0, 2, -100}, {0, 0, 900}, {0, 1, 0});
    int changed = 0;
    // Counting starts just below the horizon: 30 rows of 64 make 1920 pixels, of which more than
    // 100 must change.
    for (uint32_t y = 34; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) {
            changed += At(before, x, y) != At(after, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 100);
}

// ---- StaticObject.fx -----------------------------------------------------------------------

class GlStaticObjectFileTest : public GlShaderFileTest {
protected:
    void SetUp() override {
        GlShaderFileTest::SetUp();
        if (device_ == nullptr) {
            return;
        }
        effect_ = Load("StaticObject.fx");
        if (effect_) {
            // The matrix is the projection alone, so the z given to Wall is also its distance from
            // the eye.
            Set(*effect_, "g_mWorldViewProjection", Projection());
            Set(*effect_, "g_MaterialAmbientColor", math::Vec4{0.25f, 0.25f, 0.25f, 1});
        }
    }
    Ref<IEffect> effect_;
};

TEST_F(GlStaticObjectFileTest, BasicLightsTheBaseTextureByTheLight) {
    ASSERT_TRUE(effect_);
    const Ref<ITexture> blue = MakeTexture(1, 1, {0xFF0000FF});
    Set(*effect_, "g_MeshTexture", blue.Get());
    Set(*effect_, "g_LightDir", math::Vec4{0, 0, 1, 1});  // shining at the wall's face
    // An exact match needs the light to reach at least 1, where the target clamps it; anything
    // less would darken the blue.
    EXPECT_EQ(At(Draw(*effect_, "RenderSceneBasic", 0, Wall(15)), 32, 32), 0xFF0000FFu);
    Set(*effect_, "g_LightDir", math::Vec4{0, 0, -1, 1});  // from behind: ambient only
    const Color dark = At(Draw(*effect_, "RenderSceneBasic", 0, Wall(15)), 32, 32);
    // Ambient alone leaves 0.25 * 255 = 63.75, about 64. Red and green must be exactly 0, because
    // the base texture has none.
    EXPECT_NEAR(Blue(dark), 64, 2);
    EXPECT_EQ(dark & 0x00FFFF00u, 0u);
}

TEST_F(GlStaticObjectFileTest, FogBlendsTowardsTheFogColourByDistance) {
    ASSERT_TRUE(effect_);
    const Ref<ITexture> blue = MakeTexture(1, 1, {0xFF0000FF});
    Set(*effect_, "g_MeshTexture", blue.Get());
    Set(*effect_, "g_LightDir", math::Vec4{0, 0, 1, 1});
    Set(*effect_, "g_FogColor", math::Vec4{1, 0, 0, 1});
    // Fog from 10 to 20, as the world render hands it over.
    Set(*effect_, "g_FogDist", math::Vec4{20.0f / 10.0f, -1.0f / 10.0f, 0, 0});
    for (const auto& [z, red] : {std::pair{8.0f, 0}, {15.0f, 128}, {30.0f, 255}}) {
        const Color c = At(Draw(*effect_, "RenderSceneBasic", 0, Wall(z)), 32, 32);
        EXPECT_NEAR(Red(c), red, 2) << "depth " << z;
        EXPECT_NEAR(Blue(c), 255 - red, 2) << "depth " << z;
    }
}

TEST_F(GlStaticObjectFileTest, DungeonMultipliesTheBaseTextureByItsLightMap) {
    ASSERT_TRUE(effect_);
    const Ref<ITexture> base = MakeTexture(1, 1, {0xFFFFFF00});
    Set(*effect_, "g_MeshTexture", base.Get());
    // The light does not count in a dungeon: its light map lights it.
    Set(*effect_, "g_LightDir", math::Vec4{0, 0, -1, 1});
    // In the basic technique a light from behind leaves a quarter of the colour, about 64, so 128
    // and 255 can only come from the light map. With one texel per map, the result does not depend
    // on which coordinate set is sampled.
    for (const auto& [texel, level] : {std::pair{0xFF808080u, 128}, {0xFFFFFFFFu, 255}}) {
        const Ref<ITexture> lightMap = MakeTexture(1, 1, {texel});
        Set(*effect_, "g_LightmapTexture", lightMap.Get());
        const Color c = At(Draw(*effect_, "RenderSceneDungeon", 0, Wall(15)), 32, 32);
        EXPECT_NEAR(Red(c), level, 2) << std::hex << c;
        EXPECT_NEAR(Green(c), level, 2) << std::hex << c;
        EXPECT_EQ(Blue(c), 0);
    }
}

// ---- DepthEffect.fx ------------------------------------------------------------------------

class GlDepthFileTest : public GlShaderFileTest {
protected:
    void SetUp() override {
        GlShaderFileTest::SetUp();
        if (device_ == nullptr) {
            return;
        }
        effect_ = Load("DepthEffect.fx");
        white_ = MakeTexture(1, 1, {0xFFFFFFFF});
        if (effect_) {
            Set(*effect_, "matViewProjection", Projection());
            Set(*effect_, "BaseTex", white_.Get());
        }
    }
    Ref<IEffect> effect_;
    Ref<ITexture> white_;
};

TEST_F(GlDepthFileTest, HasElevenPassesOfWhichTheDepthPassGivesDepthBetweenNearAndFar) {
    ASSERT_TRUE(effect_);
    uint32_t passes = 0;
    // Begin is called just for its pass count and closed again without a draw. No technique has
    // been set, so the count is for the one current after loading.
    ASSERT_EQ(effect_->Begin(&passes, 0), Result::Ok);
    effect_->End();
    EXPECT_EQ(passes, 11u);
    for (const char* name : {"f3FogColor", "g_far", "g_near", "matViewProjection", "BaseTex",
                             "DepthTex", "g_fBlurDist", "g_fViewportWidth", "g_fViewportHeight",
                             "fDiffuseAlpha", "mWorldMatrixArray"}) {
        EXPECT_NE(effect_->GetParameterByName(name), 0u) << name;
    }
    struct Case {
        float nearZ, farZ, wallZ;
        int grey;
    };
    // Grey is (wall - near) / (far - near), clamped to 0..1: (15 - 10) / 10 = 0.5 gives 128, (15 -
    // 5) / 10 = 1 gives 255, and (10 - 15) / 25 = -0.2 gives 0.
    for (const Case& c : {Case{10, 20, 15, 128}, Case{5, 15, 15, 255}, Case{15, 40, 10, 0}}) {
        Set(*effect_, "g_near", c.nearZ);
        Set(*effect_, "g_far", c.farZ);
        const Color got = At(Draw(*effect_, "DepthOfField", 0, Wall(c.wallZ)), 32, 32);
        EXPECT_NEAR(Red(got), c.grey, 2) << c.nearZ << ".." << c.farZ << " at " << c.wallZ;
        EXPECT_EQ(Red(got), Blue(got));
    }
}

TEST_F(GlDepthFileTest, TheBlurPassSpreadsByTheDepthAndTheBlurDistance) {
    ASSERT_TRUE(effect_);
    // Black on the left half, white on the right, eight texels wide.
    std::vector<Color> edge(8, 0xFF000000);
    for (size_t i = 4; i < 8; ++i) {
        edge[i] = 0xFFFFFFFF;
    }
    const Ref<ITexture> picture = MakeTexture(8, 1, edge);
    // One-texel depth maps put the whole picture at a single depth, 0 here and 1 in the next, so
    // depth is the only thing that changes between the first two draws.
    const Ref<ITexture> nearDepth = MakeTexture(1, 1, {0xFF000000});
    const Ref<ITexture> farDepth = MakeTexture(1, 1, {0xFFFFFFFF});
    Set(*effect_, "BaseTex", picture.Get());
    // This is the width of the picture in texels, not that of the 64-pixel target.
    Set(*effect_, "g_fViewportWidth", 8.0f);
    Set(*effect_, "g_fBlurDist", 1.0f);
    Set(*effect_, "DepthTex", nearDepth.Get());
    // Pixel 26 reads texel 3, the last black one.
    EXPECT_EQ(At(Draw(*effect_, "DepthOfField", 2, {}), 26, 32), 0xFF000000u);
    Set(*effect_, "DepthTex", farDepth.Get());
    const Color blurred = At(Draw(*effect_, "DepthOfField", 2, {}), 26, 32);
    // The taps add up to 0.40, and 0.40 * 255 = 102; the other taps fall on black.
    EXPECT_NEAR(Red(blurred), 102, 3);  // three white taps of 0.16, 0.12 and 0.12
    // The far depth stays bound, so this shows that depth alone does not spread the picture when
    // the distance is 0.
    Set(*effect_, "g_fBlurDist", 0.0f);
    EXPECT_EQ(At(Draw(*effect_, "DepthOfField", 2, {}), 26, 32), 0xFF000000u);
}

// ---- MapRTTShader.fx -----------------------------------------------------------------------

TEST_F(GlShaderFileTest, MapRenderShaderLaysTheMarksTargetOverThePicture) {
    const Ref<IEffect> effect = Load("MapRTTShader.fx");
    ASSERT_TRUE(effect);
    ASSERT_NE(effect->GetTechniqueByName("MapRenderShader"), 0u);
    const Ref<ITexture> marks =
        device_->CreateTexture(128, 128, 1, usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
    ASSERT_TRUE(marks);
    const Ref<ISurface> level = marks->GetSurfaceLevel(0);
    // Taken before the target is switched, since it is needed to return to the window's back
    // buffer.
    const Ref<ISurface> screen = device_->GetRenderTarget(0);
    // The marks: clear to transparent white, one opaque red mark in the top-left quarter.
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    ASSERT_EQ(device_->SetRenderTarget(0, level.Get()), Result::Ok);
    device_->Clear({}, clear::Target, 0x00FFFFFF, 1.0f, 0);
    // The marks target is twice the screen's size, so this 64 x 64 corner lands on the screen's
    // top-left 32 x 32 pixels.
    const Rect mark{0, 0, 64, 64};
    device_->Clear({&mark, 1}, clear::Target, 0xFFFF0000, 1.0f, 0);
    ASSERT_EQ(device_->SetRenderTarget(0, screen.Get()), Result::Ok);
    // Set after the switch back so that the viewport covers the window, not the 128 x 128 marks
    // target.
    device_->SetViewport({0, 0, kSize, kSize, 0.0f, 1.0f});
    device_->Clear({}, clear::Target, 0xFF0000FF, 1.0f, 0);
    ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("MapRenderShader")), Result::Ok);
    ASSERT_EQ(effect->SetTexture(effect->GetParameterByName("g_MeshTexture"), marks.Get()),
              Result::Ok);
    ASSERT_EQ(effect->Begin(nullptr, 0), Result::Ok);
    ASSERT_EQ(effect->BeginPass(0), Result::Ok);
    DrawQuad(Quad(0, 0, kSize, kSize, 0x80FFFFFF));  // white at half the board's alpha
    effect->EndPass();
    effect->End();
    ASSERT_EQ(device_->EndScene(), Result::Ok);
    const velmor::test::Picture p = ReadTarget();
    // Screen pixel (8, 8) reads near texel (16, 16), inside the mark, while (48, 48) reads near
    // (96, 96), where alpha is 0.
    const Color onMark = At(p, 8, 8);
    // The quad's alpha 0x80 is 128 / 255, about 0.502: red is 255 * 0.502 = 128, and the blue
    // beneath keeps 255 * 0.498 = 127.
    EXPECT_NEAR(Red(onMark), 128, 2) << std::hex << onMark;
    EXPECT_NEAR(Blue(onMark), 127, 2) << std::hex << onMark;
    EXPECT_EQ(At(p, 48, 48), 0xFF0000FFu);  // no mark: the picture shows through
}

}  // namespace
}  // namespace plat::gfx::testing
