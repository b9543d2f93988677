// One part of a character drawn: its dye shader, textures, bone rows, opacity and the face's
// passes, on the record device and through OpenGL.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/render/texture.h"
#include "model/animation.h"
#include "model/skinned_mesh.h"
#include "platform/math/matrix.h"
#include "tests/model/model_fixture.h"
#include "tests/support/picture_compare.h"
#include "world/entity/character.h"

namespace {

using model_test::ModelTest;
using plat::gfx::Cull;
using plat::gfx::EventKind;
using plat::gfx::Format;
using plat::gfx::IDevice;
using plat::gfx::ITexture;
using plat::gfx::LockedRect;
using plat::gfx::Pool;
using plat::gfx::RecordedDraw;
using plat::gfx::RecordedEvent;
using plat::gfx::Ref;
using plat::gfx::RenderState;
using plat::gfx::Result;
using velmor::test::MakeTexture;
using velmor::test::Picture;
using velmor::test::ReadSurface;
using velmor::test::SquareMeshSpec;
using velmor::test::WriteMeshFile;

// The usual path is SkinnedDevice, then Wear, then a device mark and DrawPart; the test reads back
// only what was recorded after the mark. Wear creates textures on the device, so the device has to
// exist first.
class CharacterDrawTest : public ModelTest {
protected:
    void TearDown() override {
        // The test owns the part's mesh and textures.
        for (int p = 0; p < CCharacter::kPartCount; ++p) {
            // c_ is declared before the mesh and textures and so is destroyed after them. Clearing
            // its pointers here keeps it from reaching objects that are already gone.
            c_.partMeshes[p] = nullptr;
            c_.partTextures[p] = nullptr;
            c_.partMasks[p] = nullptr;
        }
        mesh_.Free();
        // The textures let go of their device objects before the base fixture is torn down.
        texture_.m_pTexture = nullptr;
        mask_.m_pTexture = nullptr;
        ModelTest::TearDown();
    }

    // Makes a texture one row high. The width must equal the number of texels, because the copy
    // takes its size from the vector and not from the width.
    Ref<ITexture> MakeTexture(uint32_t width, std::vector<uint32_t> texels) {
        Ref<ITexture> t = device_->CreateTexture(width, 1, 1, plat::gfx::usage::None,
                                                 Format::A8R8G8B8, Pool::Managed);
        LockedRect locked;
        EXPECT_EQ(t->LockRect(0, locked, nullptr, plat::gfx::lock::None), Result::Ok);
        // With a single row there is no step from row to row, so the pitch of the locked rectangle
        // is not needed.
        std::memcpy(locked.bits, texels.data(), texels.size() * 4);
        t->UnlockRect(0);
        return t;
    }

    // Part `part` wears the square with a texture and, when asked, a mask (loaded or not).
    void Wear(int part, bool withMask, bool maskLoaded, int32_t kind = 1) {
        // The mesh's palette names bones 0 and 3. A failed assertion leaves only this helper; the
        // calling test goes on.
        ASSERT_TRUE(mesh_.BuildShaderLayout(WriteMeshFile(SquareMeshSpec(3))));
        texture_.m_pTexture = MakeTexture(1, {0xFFFFFFFF});
        if (maskLoaded) {
            mask_.m_pTexture = MakeTexture(1, {0xFFFFFFFF});
        }
        c_.partMeshes[part] = &mesh_;
        c_.partTextures[part] = &texture_;
        // An unloaded mask is a CTexture whose m_pTexture is null, which is not the same as having
        // no mask pointer. DrawPart treats the two differently.
        c_.partMasks[part] = withMask ? &mask_ : nullptr;
        c_.partKinds[part] = kind;
    }

    // The record device with the skinned program in use, as the character renderer leaves it.
    void SkinnedDevice() {
        CreateDevice();
        ShaderSet()->Apply(1);
    }

    // Looks up the id that a recorded draw carries in pixelShader, so tests can compare variants
    // by index. A draw without a pixel shader records 0.
    uint32_t DyeShaderId(int variant) const {
        return CRenderDevice::Get().m_pShaderSet->m_pPixelShaders[variant]->Id();
    }

    // The render states set and the draws made from a mark on, in order ("draw" for a draw).
    std::vector<std::string> StatesAndDraws(size_t mark) const {
        // Other events, such as textures and shader constants, are dropped, so an expected list
        // holds only render states and the draws between them.
        std::vector<std::string> out;
        for (const RecordedEvent& e : device_->Events(mark)) {
            if (e.kind == EventKind::Draw) {
                out.push_back("draw");
            } else if (e.kind == EventKind::RenderState) {
                out.push_back(e.text);
            }
        }
        return out;
    }

    CCharacter c_;
    C3DCMesh mesh_;
    CTexture texture_;
    CTexture mask_;
    CAniData skeleton_;
};

// Without a mask the variant is 3, with one it is 4. If the mask is there but not loaded, the
// part's kind decides: kind 0 gives 5, kind 1 stays at 4.
TEST_F(CharacterDrawTest, TheDyeShaderFollowsTheMask) {
    SkinnedDevice();
    struct Case {
        const char* what;
        bool withMask, maskLoaded;
        int32_t kind;
        int variant;
    };
    const Case cases[] = {{"no mask", false, false, 1, 3},
                          {"a mask", true, true, 1, 4},
                          {"an unloaded mask, kind 0", true, false, 0, 5},
                          {"an unloaded mask, kind 1", true, false, 1, 4}};
    for (const Case& k : cases) {
        Wear(0, k.withMask, k.maskLoaded, k.kind);
        const size_t mark = device_->Mark();
        c_.DrawPart(0, 1.0f, 0, &skeleton_);
        const std::vector<RecordedDraw> draws = device_->Draws(mark);
        ASSERT_EQ(draws.size(), 1u) << k.what;
        EXPECT_EQ(draws[0].pixelShader, DyeShaderId(k.variant)) << k.what;
        EXPECT_EQ(draws[0].textures[0], texture_.m_pTexture->Id()) << k.what;
        // Only a loaded mask has a texture id to compare; it is bound at stage 2, beside the
        // part's own texture at stage 0.
        if (k.variant == 4 && k.maskLoaded) {
            EXPECT_EQ(draws[0].textures[2], mask_.m_pTexture->Id()) << k.what;
        }
        // Wear builds the mesh anew for each case. The mask's texture must go too, or the unloaded
        // cases would still hold the one made for "a mask".
        mesh_.Free();
        mask_.m_pTexture = nullptr;
    }
}

// Three draws of part 5, each changing one thing while the earlier settings stay: costume on with
// its dye off, costume dye on, then the helmet hidden.
TEST_F(CharacterDrawTest, ACostumeUsesItsOwnDyeAndAHiddenHelmetNone) {
    SkinnedDevice();
    Wear(5, false, false);
    c_.costumeOn = 1;  // the costume's dye is off: not dyed
    // The part's own dye is on as a decoy: if DrawPart read it in spite of the costume, a dye
    // shader would be recorded instead of 0.
    c_.dyes[5].entries[0].on = 1;
    size_t mark = device_->Mark();
    c_.DrawPart(5, 1.0f, 0, &skeleton_);
    ASSERT_EQ(device_->Draws(mark).size(), 1u);
    EXPECT_EQ(device_->Draws(mark)[0].pixelShader, 0u);

    c_.costumeDye.entries[0].on = 1;
    c_.costumeDye.entries[0].value = 120u << 16;
    mark = device_->Mark();
    c_.DrawPart(5, 1.0f, 0, &skeleton_);
    EXPECT_EQ(device_->Draws(mark)[0].pixelShader, DyeShaderId(3));

    // The costume dye is still on here, so the missing shader comes from the helmet setting alone.
    // The part is still drawn.
    g_Settings.VIDEO.HELMET = 0;  // part 5 is the hidden helmet
    mark = device_->Mark();
    c_.DrawPart(5, 1.0f, 0, &skeleton_);
    EXPECT_EQ(device_->Draws(mark)[0].pixelShader, 0u);
}

// Each bone of the mesh's palette takes three constant rows in palette order: the first fills c10
// to c12, the second c13 to c15. The position in the palette picks the rows, not the bone number,
// so bone 3 lands at c13.
TEST_F(CharacterDrawTest, BonesGoToRowsFromTenAndMissingOnesAreTheIdentity) {
    SkinnedDevice();
    Wear(0, false, false);
    // A palette entry past the end of the skeleton must not be read from it; the identity is sent
    // in its place.
    skeleton_.m_Bones.resize(1);  // the mesh's bone 3 is beyond the skeleton
    skeleton_.m_Bones[0].current = plat::math::MatrixTranslation(0, 0, 5);
    const size_t mark = device_->Mark();
    c_.DrawPart(0, 1.0f, 0, &skeleton_);
    std::vector<std::string> rows;
    for (const std::string& line : device_->Lines(EventKind::Shader, mark)) {
        if (line.rfind("vsconst", 0) == 0) {
            rows.push_back(line);
        }
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rfind("vsconst c10 ", 0), 0u) << rows[0];
    // The translation sits in the last column of the rows sent, so moving by 5 along z turns the
    // third row into (0,0,1,5). The identity keeps (0,0,1,0).
    EXPECT_NE(rows[0].find("(0,0,1,5)"), std::string::npos) << rows[0];
    EXPECT_EQ(rows[1].rfind("vsconst c13 ", 0), 0u) << rows[1];
    EXPECT_NE(rows[1].find("(0,0,1,0)"), std::string::npos) << rows[1];
}

// The opacity ends up in the top byte of the texture factor. Alpha 0.2 gives 0.2 * 255 = 51 =
// 0x33, and 0.5 gives 127.5, cut to 127 = 0x7F. The ghost at 0.8 would come to 204 but gets 0x64 =
// 100, while the fainter ghost keeps its 51.
TEST_F(CharacterDrawTest, GhostsAndFadedCharactersAreBlended) {
    SkinnedDevice();
    Wear(0, false, false);
    struct Case {
        float alpha;
        int ghost;
        uint32_t factor;
    };
    for (const Case& k :
         {Case{0.8f, 1, 0x64FFFFFF}, Case{0.2f, 1, 0x33FFFFFF}, Case{0.5f, 0, 0x7FFFFFFF}}) {
        c_.alpha = k.alpha;
        // Blending is switched off before each draw, so the 1 read afterwards was set by this
        // DrawPart and not left by the previous case.
        device_->SetRenderState(RenderState::AlphaBlendEnable, false);
        c_.DrawPart(0, 1.0f, k.ghost, &skeleton_);
        EXPECT_EQ(device_->GetRenderState(RenderState::TextureFactor), k.factor) << k.alpha;
        EXPECT_EQ(device_->GetRenderState(RenderState::AlphaBlendEnable), 1u) << k.alpha;
    }
}

// Covers part 4 with kind 0 and no mask. The whole sequence is compared, so even an added state
// set that changes nothing on the device makes this test fail.
TEST_F(CharacterDrawTest, AFaceWithoutMaskIsDrawnInThreePasses) {
    SkinnedDevice();
    Wear(4, false, false, 0);
    const size_t mark = device_->Mark();
    c_.DrawPart(4, 1.0f, 0, &skeleton_);
    // The first pass draws only texels with alpha 255, unblended. The second blends the texels
    // below 255 over them. The third draws those again, only where the depth equals what is
    // stored. The last five lines set the alpha test, depth test and blend factors for whatever is
    // drawn next.
    const std::vector<std::string> expected = {"rs AlphaTestEnable=true",
                                               "rs AlphaFunc=Equal",
                                               "rs AlphaRef=255",
                                               "rs AlphaBlendEnable=false",
                                               "draw",
                                               "rs AlphaFunc=Less",
                                               "rs AlphaBlendEnable=true",
                                               "rs SrcBlend=SrcAlpha",
                                               "rs DestBlend=InvSrcAlpha",
                                               "rs ZFunc=LessEqual",
                                               "draw",
                                               "rs ZFunc=Equal",
                                               "draw",
                                               "rs AlphaFunc=GreaterEqual",
                                               "rs AlphaRef=80",
                                               "rs ZFunc=LessEqual",
                                               "rs SrcBlend=SrcAlpha",
                                               "rs DestBlend=InvSrcAlpha"};
    EXPECT_EQ(StatesAndDraws(mark), expected) << device_->Dump(mark);
}

class CharacterDrawGlTest : public CharacterDrawTest {};

TEST_F(CharacterDrawGlTest, TheMaskedHalfTakesTheDye) {
    constexpr uint32_t kSize = 32;
    // A skip or fatal failure inside the helper returns only from the helper, so the test has to
    // look for both itself before it touches the device.
    CreateGlDevice(kSize);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    ASSERT_EQ(CRenderDevice::Get().m_pShaderSet->m_bUsable, 1);
    Wear(0, true, true);
    // Replaces the white texels from Wear. The mask is two texels wide, so its white texel covers
    // the left half of the square and its black one the right.
    texture_.m_pTexture = MakeTexture(1, {0xFFFF0000});           // red
    mask_.m_pTexture = MakeTexture(2, {0xFFFFFFFF, 0xFF000000});  // the left half
    c_.dyes[0].entries[0].on = 1;
    c_.dyes[0].entries[0].value = 120u << 16 | 50u << 8;  // hue 120, shift 50, scale 0

    // DrawPart sends only what belongs to the part. Scene, clearing, render states, the skinned
    // program and its shared constants are the caller's work, done by hand here.
    IDevice& d = *device_;
    ASSERT_EQ(d.BeginScene(), Result::Ok);
    d.Clear({}, plat::gfx::clear::Target | plat::gfx::clear::ZBuffer, 0xFF000000, 1.0f, 0);
    d.SetRenderState(RenderState::Lighting, false);
    d.SetRenderState(RenderState::CullMode, Cull::None);
    CVertexShader* shaders = CRenderDevice::Get().m_pShaderSet;
    shaders->Apply(1);
    const float c0[4] = {1, 0, 0, 765.01f};  // as the program sets it
    d.SetVertexShaderConstantF(0, c0);
    const plat::math::Matrix identity;
    // Sixteen floats fill four rows, c1 to c4. All the constants set here stay below c10, where
    // the bone rows begin.
    d.SetVertexShaderConstantF(1, std::span<const float>(&identity.m[0][0], 16));
    const float light[4] = {0, 0, -1, 0};
    const float none[4] = {0, 0, 0, 0};
    const float white[4] = {1, 1, 1, 1};
    d.SetVertexShaderConstantF(5, light);
    d.SetVertexShaderConstantF(7, none);
    d.SetVertexShaderConstantF(8, white);
    d.SetVertexShaderConstantF(9, none);
    c_.DrawPart(0, 1.0f, 0, &skeleton_);
    // The skinned program is switched off again before the scene ends, and the picture is read
    // back only after that.
    shaders->Apply(0);
    ASSERT_EQ(d.EndScene(), Result::Ok);
    const Picture picture = ReadSurface(d, *d.GetBackBuffer(0, 0));
    ASSERT_EQ(picture.size(), kSize * kSize);

    // Both samples lie on row 16, at columns 24 and 8. These are the middles of the two halves,
    // eight pixels from the mask's edge at column 16.
    const uint32_t right = picture[16 * kSize + 24];
    const uint32_t left = picture[16 * kSize + 8];
    EXPECT_EQ(right, 0xFFFF0000u) << std::hex << right << " the unmasked half keeps its texel";
    // Hue 120 is green, so the dyed half only has to be greener than it is red or blue. An exact
    // colour is asked only of the unmasked half, which must keep its texel.
    const uint32_t r = left >> 16 & 0xFF, g = left >> 8 & 0xFF, b = left & 0xFF;
    EXPECT_GT(g, r) << std::hex << left;
    EXPECT_GT(g, b) << std::hex << left;
}

}  // namespace
