/*
 * Checks how the object and depth-of-field shader managers load an effect, find its parameters and
 * pass device state on to it. LoadEffect compiles the text and looks up a handle for each name in
 * the manager's table; the commit calls then write values through those handles, and
 * BeginTechnique opens the technique. The first fixture swaps in a compiler whose effects record
 * lookups, calls and values, so the tests can compare exact sequences. The second compiles the
 * client's own shader files and checks that they declare the names the managers ask for.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/effect_compiler.h"
#include "platform/math/matrix.h"
#include "scene/render/dof_shader_mgr.h"
#include "scene/render/object_shader_mgr.h"
#include "tests/scene/scene_device_fixture.h"
#include "tests/support/recording_effect.h"

namespace scene_test {
namespace {

using plat::math::Matrix;
using velmor::test::RecordingEffect;
using velmor::test::ScopedEffectCompiler;

// The compiler is declared before the managers and so is destroyed after them, when they have let
// go of their effects. Its argument 3 is the pass count that BeginTechnique later returns.
class ShaderMgrTest : public SceneDeviceTest {
protected:
    ScopedEffectCompiler compiler_{3};
    SObjectShaderMgr object_;
    SDofShaderMgr dof_;
};

// A plain TEST without the fixture, so no recording compiler is installed and the real one is
// called. A refused text leaves the manager without an effect, and BeginTechnique then reports 0
// passes.
TEST(EffectCompilerTest, TheProductionCompilerRefusesTextOfAnotherShaderLanguage) {
    std::string errors;
    EXPECT_FALSE(plat::gfx::CompileEffect(nullptr, "technique T {}", &errors));
    EXPECT_FALSE(errors.empty());
    SObjectShaderMgr manager;
    EXPECT_FALSE(manager.LoadEffect("technique RenderSceneBasic {}"));
    EXPECT_EQ(manager.Effect(), nullptr);
    EXPECT_EQ(manager.BeginTechnique(), 0);
}

TEST_F(ShaderMgrTest, WithoutAnEffectNothingIsCalled) {
    EXPECT_EQ(object_.BeginTechnique(), 0);
    object_.CommitFrame();
    dof_.CommitPass();
    const float value = 1.0f;
    // SetNamedValue returns 0 for success, so a non-zero result is the expected refusal while no
    // effect is loaded.
    EXPECT_NE(dof_.SetNamedValue("ZNear", &value), 0);
    EXPECT_TRUE(compiler_.compiled.empty());
    EXPECT_TRUE(device_->Lines().empty());
}

TEST_F(ShaderMgrTest, LoadingLooksTheParametersUpInTableOrderAndBeginsTheTechnique) {
    ASSERT_TRUE(object_.LoadEffect("fx text"));
    EXPECT_EQ(compiler_.sources, (std::vector<std::string>{"fx text"}));
    RecordingEffect* fx = compiler_.Last();
    // Handles are fetched by table position, so the lookup order has to match kParamNames entry
    // for entry.
    EXPECT_EQ(fx->lookups, (std::vector<std::string>(SObjectShaderMgr::kParamNames.begin(),
                                                     SObjectShaderMgr::kParamNames.end())));
    EXPECT_EQ(object_.m_pDevice, device_);

    // Drops the calls made while loading, so that the list below holds only what BeginTechnique
    // does.
    fx->calls.clear();
    // BeginTechnique returns the number of passes and has already opened pass 0 by then, so the
    // caller must end that pass and the effect when it has drawn.
    EXPECT_EQ(object_.BeginTechnique(), 3);
    EXPECT_EQ(fx->calls,
              (std::vector<std::string>{"technique RenderSceneBasic",
                                        "settechnique RenderSceneBasic", "begin", "pass 0"}));

    // The names are written out here and not taken from the manager's table, so a change to that
    // table's names or order fails the test.
    ASSERT_TRUE(dof_.LoadEffect("depth"));
    EXPECT_EQ(
        compiler_.Last()->lookups,
        (std::vector<std::string>{"f3FogColor", "g_far", "g_near", "matViewProjection", "BaseTex",
                                  "DepthTex", "g_fBlurDist", "g_fViewportWidth",
                                  "g_fViewportHeight", "mWorldMatrixArray", "fDiffuseAlpha"}));
}

TEST_F(ShaderMgrTest, ASecondLoadReleasesTheFirstAndAFailedOneLeavesNone) {
    ASSERT_TRUE(object_.LoadEffect("one"));
    ASSERT_TRUE(object_.LoadEffect("two"));
    ASSERT_EQ(compiler_.compiled.size(), 2u);
    // The recording compiler keeps a reference to each effect it made. A count of 1 therefore
    // means the manager has dropped its own.
    EXPECT_EQ(compiler_.compiled[0]->RefCount(), 1u) << "only the test holds the first";
    EXPECT_EQ(object_.Effect(), compiler_.compiled[1].Get());

    // Makes the next compile fail. The manager does not fall back to the effect it had: the second
    // one is released and Effect() becomes null.
    compiler_.failures = 1;
    EXPECT_FALSE(object_.LoadEffect("three"));
    EXPECT_EQ(object_.Effect(), nullptr);
    EXPECT_EQ(compiler_.compiled[1]->RefCount(), 1u);
    EXPECT_FALSE(object_.m_strLastError.empty());
    EXPECT_EQ(object_.BeginTechnique(), 0);
}

TEST_F(ShaderMgrTest, CommitFrameUploadsTheDeviceState) {
    // World, view and projection all differ from the identity, so a product taken in the wrong
    // order would not match wvp below.
    const Matrix world = plat::math::MatrixTranslation(1, 2, 3);
    const Matrix view = plat::math::MatrixRotationY(0.5f);
    const Matrix projection = plat::math::MatrixPerspectiveFovLH(0.8f, 1.25f, 1.0f, 500.0f);
    device_->SetTransform(TransformType::World, world);
    device_->SetTransform(TransformType::View, view);
    device_->SetTransform(TransformType::Projection, projection);
    Light light;
    // The alpha values of the light and the material are deliberately not 1: the upload has to
    // replace them with 1 in the fourth component, as the checks below expect.
    light.diffuse = {0.25f, 0.5f, 0.75f, 0.1f};
    light.direction = {0.0f, -1.0f, 0.5f};
    device_->SetLight(0, light);
    Material material;
    material.diffuse = {0.1f, 0.2f, 0.3f, 0.4f};
    material.ambient = {0.6f, 0.7f, 0.8f, 0.9f};
    device_->SetMaterial(material);
    // The colour is packed as alpha, red, green, blue from the high byte down. Red FF gives 1,
    // green 80 gives 128 / 255 = 0.50196 and blue 00 gives 0.
    device_->SetRenderState(RenderState::FogColor, 0x00FF8000u);
    object_.m_fTime = 2.5f;

    ASSERT_TRUE(object_.LoadEffect("fx"));
    // The transforms, light, material and fog were set before the effect was loaded, so
    // CommitFrame must read them from the device at the time of the call.
    object_.CommitFrame();
    const auto& v = compiler_.Last()->values;

    const Matrix wvp =
        plat::math::MatrixMultiply(plat::math::MatrixMultiply(world, view), projection);
    // The range from the first element to 16 past it flattens the matrix row by row, the layout in
    // which the effect records it.
    EXPECT_EQ(v.at("g_mWorldViewProjection"), std::vector<float>(&wvp.m[0][0], &wvp.m[0][0] + 16));
    EXPECT_EQ(v.at("g_mWorld"), std::vector<float>(&world.m[0][0], &world.m[0][0] + 16));
    EXPECT_EQ(v.at("g_LightDiffuse"), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(v.at("g_MaterialDiffuseColor"), (std::vector<float>{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(v.at("g_MaterialAmbientColor"), (std::vector<float>{0.6f, 0.7f, 0.8f, 1.0f}));
    EXPECT_EQ(v.at("g_UnderwaterAmbientColor"), v.at("g_MaterialAmbientColor"));
    EXPECT_EQ(v.at("g_LightDir"), (std::vector<float>{0.0f, -1.0f, 0.5f, 1.0f}));
    const std::vector<float> fog = v.at("g_FogColor");
    ASSERT_EQ(fog.size(), 4u);
    EXPECT_EQ(fog[0], 1.0f);
    EXPECT_NEAR(fog[1], 0.50196f, 1e-5f);
    EXPECT_EQ(fog[2], 0.0f);
    EXPECT_EQ(fog[3], 1.0f) << "the alpha byte is not used";
    EXPECT_EQ(v.at("g_fTime"), (std::vector<float>{2.5f}));
    // Looked up, never set: the effect file's own values stay.
    for (const char* untouched : {"g_UnderwaterColor", "g_UnderwaterIntensity", "g_FogDist",
                                  "g_MeshTexture", "g_UnderwaterRefractionSpeedV"}) {
        // A value set here would override the effect file's default, so the name must be missing
        // from the map and not merely zero.
        EXPECT_EQ(v.count(untouched), 0u) << untouched;
    }
}

TEST_F(ShaderMgrTest, DepthNamedValuesMatchWholeNamesOnly) {
    ASSERT_TRUE(dof_.LoadEffect("depth"));
    RecordingEffect* fx = compiler_.Last();
    const float nearValue = 0.5f, farValue = 900.0f, blur = 3.0f, alpha = 0.25f;
    // FogColor is read through the untyped pointer as a packed 32-bit colour, while the other
    // names take a float. The parameter has three components, so the alpha byte 80 is dropped.
    const uint32_t fogColor = 0x80FF8000u;
    EXPECT_EQ(dof_.SetNamedValue("ZNear", &nearValue), 0);
    EXPECT_EQ(dof_.SetNamedValue("ZFar", &farValue), 0);
    EXPECT_EQ(dof_.SetNamedValue("BlurDist", &blur), 0);
    EXPECT_EQ(dof_.SetNamedValue("DiffuseAlpha", &alpha), 0);
    EXPECT_EQ(dof_.SetNamedValue("FogColor", &fogColor), 0);
    EXPECT_EQ(fx->values.at("g_near"), (std::vector<float>{0.5f}));
    EXPECT_EQ(fx->values.at("g_far"), (std::vector<float>{900.0f}));
    EXPECT_EQ(fx->values.at("g_fBlurDist"), (std::vector<float>{3.0f}));
    EXPECT_EQ(fx->values.at("fDiffuseAlpha"), (std::vector<float>{0.25f}));
    EXPECT_EQ(fx->values.at("f3FogColor"), (std::vector<float>{1.0f, 128 / 255.0f, 0.0f}));

    // Remembers how many values were set so far. Names that differ in case, spelling or a trailing
    // space must leave the count as it is.
    const size_t sets = fx->Sets().size();
    for (const char* wrong : {"znear", "ZNear ", "ZNEAR", "zfar", "FogColour", ""}) {
        EXPECT_NE(dof_.SetNamedValue(wrong, &nearValue), 0) << '"' << wrong << '"';
    }
    EXPECT_EQ(fx->Sets().size(), sets) << "nothing set";
}

TEST_F(ShaderMgrTest, DepthPassesChooseWhatIsUploaded) {
    device_->SetViewport({0, 0, 1024, 768, 0, 1});
    const Matrix world = plat::math::MatrixScaling(2, 2, 2);
    device_->SetTransform(TransformType::World, world);
    ASSERT_TRUE(dof_.LoadEffect("depth"));
    RecordingEffect* fx = compiler_.Last();
    // Passes 0 and 7 need the combined matrix, passes 2 and 10 the viewport size. The indices 11
    // and -1 upload nothing, which also covers an index out of range.
    const struct {
        int pass;
        std::vector<std::string> sets;
    } cases[] = {
        {0, {"set matViewProjection"}},
        {2, {"set g_fViewportWidth", "set g_fViewportHeight"}},
        {7, {"set matViewProjection"}},
        {10, {"set g_fViewportWidth", "set g_fViewportHeight"}},
        {11, {}},
        {-1, {}},
    };
    for (const auto& c : cases) {
        // Clears the call list but not the recorded values, so each round compares its own uploads
        // while the last values can still be read after the loop.
        fx->calls.clear();
        dof_.m_nPassIndex = c.pass;
        dof_.CommitPass();
        EXPECT_EQ(fx->Sets(), c.sets) << "pass " << c.pass;
    }
    EXPECT_EQ(fx->values.at("g_fViewportWidth"), (std::vector<float>{1024.0f}));
    EXPECT_EQ(fx->values.at("g_fViewportHeight"), (std::vector<float>{768.0f}));
    // The fixture's new device has identity view and projection, so the product is just the world
    // scaling.
    EXPECT_EQ(fx->values.at("matViewProjection"),
              std::vector<float>(&world.m[0][0], &world.m[0][0] + 16))
        << "identity view and projection";
}

TEST_F(ShaderMgrTest, WorldMatricesOnlyAtTheSkinnedPass) {
    ASSERT_TRUE(dof_.LoadEffect("depth"));
    RecordingEffect* fx = compiler_.Last();
    const Matrix bones[3];
    // Only pass 4 accepts the matrix array. These three passes, and then pass 4 with a count of 0,
    // must all leave the effect untouched, which the single check below covers.
    for (int pass : {0, 3, 5}) {
        dof_.m_nPassIndex = pass;
        dof_.SetWorldMatrices(3, bones);
    }
    dof_.m_nPassIndex = 4;
    dof_.SetWorldMatrices(0, bones);
    EXPECT_TRUE(fx->Sets().empty());
    dof_.SetWorldMatrices(3, bones);
    // The matrices all have their default value, so what is checked is the number handed over.
    EXPECT_EQ(fx->matrixCounts.at("mWorldMatrixArray"), 3u);
}

TEST_F(ShaderMgrTest, TextureKindsBindBaseOrDepth) {
    ASSERT_TRUE(dof_.LoadEffect("depth"));
    RecordingEffect* fx = compiler_.Last();
    Ref<ITexture> base = device_->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed);
    Ref<ITexture> depth = device_->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed);
    const struct {
        int kind;
        std::vector<std::string> sets;
    } cases[] = {
        {1, {"set BaseTex"}},
        {6, {"set BaseTex"}},
        {7, {"set DepthTex"}},
        {0, {}},
        {2, {}},
        {8, {}},
    };
    for (const auto& c : cases) {
        fx->calls.clear();
        // Two separate textures are used so that a texture bound to the wrong parameter shows in
        // the pointer checks after the loop.
        dof_.SetTextureByKind(c.kind, c.kind == 7 ? depth.Get() : base.Get());
        EXPECT_EQ(fx->Sets(), c.sets) << "kind " << c.kind;
    }
    EXPECT_EQ(fx->textures.at("BaseTex"), base.Get());
    EXPECT_EQ(fx->textures.at("DepthTex"), depth.Get());
}

}  // namespace
}  // namespace scene_test

namespace scene_test {
namespace {

// The managers with the client's own StaticObject.fx and DepthEffect.fx on the record device:
// the game's files of those names give way to them, every name the managers look up is
// declared, and a piece draws as the scene engine's protocol asks.
class OwnShaderFilesTest : public SceneDeviceTest {
protected:
    // The shader folder is found under the source root given by the environment variable, or under
    // the current directory if that is not set.
    void SetUp() override {
        SceneDeviceTest::SetUp();
        const char* root = std::getenv("VELMOR_SOURCE_DIR");
        plat::gfx::SetOwnEffectFolder(std::string(root != nullptr ? root : ".") + "/shaders/");
    }
    void TearDown() override {
        // The folder setting is shared by the whole process. Without this, later tests would go on
        // picking up the files from there.
        plat::gfx::SetOwnEffectFolder({});
        SceneDeviceTest::TearDown();
    }
    SObjectShaderMgr object_;
    SDofShaderMgr dof_;
};

TEST_F(OwnShaderFilesTest, TheObjectEffectDeclaresEveryNameAndRunsBothTechniques) {
    // The text passed in declares a single parameter, so most lookups would fail if it were
    // compiled. The file name in the second argument is what selects the client's own file
    // instead.
    ASSERT_TRUE(object_.LoadEffect("float4x4 g_mWorld; technique RenderSceneBasic { }",
                                   "data/Effect/Shader/StaticObject.fx"))
        << object_.m_strLastError;
    // A handle of 0 means the effect does not declare the name.
    for (int p = 0; p < SObjectShaderMgr::kParamCount; ++p) {
        EXPECT_NE(object_.Handle(static_cast<SObjectShaderMgr::Param>(p)), 0u)
            << SObjectShaderMgr::kParamNames[static_cast<size_t>(p)];
    }
    for (const char* technique : {"RenderSceneBasic", "RenderSceneDungeon"}) {
        object_.m_strTechnique = technique;
        // Empties the log so that the vertex shader count below belongs to this technique alone.
        device_->ClearEvents();
        object_.CommitFrame();
        EXPECT_EQ(object_.BeginTechnique(), 1) << technique;
        EXPECT_EQ(LinesStarting("vertexshader vs#").size(), 1u) << technique;
        // Pass 0 was left open by BeginTechnique. The pass is ended first and then the effect,
        // before the next round begins another technique.
        object_.Effect()->EndPass();
        object_.Effect()->End();
    }
}

TEST_F(OwnShaderFilesTest, TheDepthEffectDeclaresEveryNameTheManagerLooksUp) {
    // Here too the short text only stands for a file that gives way: it declares g_far and none of
    // the other names checked below.
    ASSERT_TRUE(dof_.LoadEffect("shared float g_far;", "data/Effect/Shader/DepthEffect.fx"))
        << dof_.m_strLastError;
    for (int p = 0; p < SDofShaderMgr::kParamCount; ++p) {
        EXPECT_NE(dof_.Handle(static_cast<SDofShaderMgr::Param>(p)), 0u)
            << SDofShaderMgr::kParamNames[static_cast<size_t>(p)];
    }
}

}  // namespace
}  // namespace scene_test
