// One frame of the character creation screen drawn by the OpenGL backend, its images solid
// colours: probes on the information panel, the raised selected tab, a job button and create.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect/shadow.h"
#include "platform/gfx/gl/gl_backend.h"
#include "tests/support/picture_compare.h"
#include "tests/ui/lobby/char_make_fixture.h"

namespace lobby_test {
namespace {

class CharMakePictureTest : public CharMakeTest {
protected:
    // Layout 1's anchors.
    static constexpr float kSmallX1 = 4, kSmallY0 = 20, kSmallY1 = 296, kSmallX4 = 775;
    static constexpr uint32_t kInfo = 0xFF3060A0, kTab = 0xFFC08020, kFighter = 0xFF20A050,
                              kBlack = 0xFF000000;

    void SetUp() override {
        CharMakeTest::SetUp();
        Rd().ResetForTests();
        backend_ = Ref<RecordBackend>::Adopt(MakeGlBackend());
        ASSERT_TRUE(backend_) << "no OpenGL 3.3 core context";
        CreateDevice();
        // The device's window is 1000 pixels wide: the layout of 1024 x 768 keeps create in it.
        g_Settings.m_nScreenLayout = 1;
    }

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        CharSelectTest::AddArchiveFiles(writer);
        const auto solid = [&](const char* name, uint32_t w, uint32_t h, uint32_t colour) {
            writer.AddFile(std::string("interface/") + name,
                           velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, colour)));
        };
        solid("CharacterMake/info.tga", 64, 64, kInfo);
        solid("CharacterMake/button/create_tab_button.tga", 128, 32, kTab);
        solid("CharacterMake/Button/fighter_worrior.tga", 128, 128, kFighter);
    }

    // One frame of the screen, read back.
    velmor::test::Picture DrawFrame(CCharacterMake& make) {
        make.Update();
        EXPECT_EQ(Device()->BeginScene(), Result::Ok);
        Device()->Clear({}, clear::Target, kBlack, 1.0f, 0);
        make.Render();
        EXPECT_EQ(Device()->EndScene(), Result::Ok);
        velmor::test::Picture picture =
            velmor::test::ReadSurface(*Device(), *Device()->GetBackBuffer(0, 0));
        EXPECT_EQ(picture.size(), static_cast<size_t>(g_nScreenWidth * g_nScreenHeight));
        return picture;
    }
    static velmor::test::PixelProbe Probe(const char* what, float x, float y, uint32_t colour) {
        return velmor::test::PixelProbe{what, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                        colour};
    }
    // The pictures of the screen, each in its own colour at full strength.
    static std::vector<velmor::test::PixelProbe> PictureProbes() {
        return {Probe("information panel", kSmallX1 + 15, kSmallY0 + 16, kInfo),
                Probe("the selected tab, raised", kSmallX1 + 28 + 40, kSmallY1 - 26, kTab),
                Probe("the second tab", kSmallX1 + 28 + 93 + 40, kSmallY1 - 18, kTab),
                Probe("first job button", kSmallX1 + 24, kSmallY1 + 118, kFighter),
                Probe("create", kSmallX4 + 126 + 3, static_cast<float>(g_nScreenHeight) - 50 + 3,
                      0xFFFFFFFF)};
    }
};

TEST_F(CharMakePictureTest, ThePanelTheRaisedTabAJobButtonAndCreate) {
    const velmor::test::Picture picture = DrawFrame(Make());
    ASSERT_FALSE(picture.empty());
    const auto w = static_cast<uint32_t>(g_nScreenWidth);
    for (const velmor::test::PixelProbe& p : PictureProbes()) {
        EXPECT_TRUE(velmor::test::ProbeMatches(picture, w, p));
    }
    for (const velmor::test::PixelProbe& p :
         {Probe("above the second tab", kSmallX1 + 28 + 93 + 40, kSmallY1 - 26, kBlack),
          Probe("job 1, whose image is missing", kSmallX1 + 124, kSmallY1 + 118, kBlack),
          Probe("left of create", kSmallX4 + 126 - 3, static_cast<float>(g_nScreenHeight) - 50 + 3,
                kBlack)}) {
        EXPECT_TRUE(velmor::test::ProbeMatches(picture, w, p));
    }
}

// The preview's shadow sets texture stage 0 up for the ground quad under the figure: projected
// coordinates and the texture's alpha scaled by the shadow's factor (0x5A). The panels and
// buttons drawn after it keep their full strength (they came out at about a third).
TEST_F(CharMakePictureTest, ThePicturesDrawnAfterThePreviewsShadowKeepTheirStrength) {
    CCharacterMake& make = Make();
    ASSERT_NE(m_made, nullptr);
    m_made->attachmentsDrawn = true;
    m_made->drawAttachments = [] { g_ProjectionShadow.ApplyProjection(); };
    const velmor::test::Picture picture = DrawFrame(make);
    ASSERT_FALSE(picture.empty());
    const auto w = static_cast<uint32_t>(g_nScreenWidth);
    for (const velmor::test::PixelProbe& p : PictureProbes()) {
        EXPECT_TRUE(velmor::test::ProbeMatches(picture, w, p));
    }
    // The shadow's own states went no further than its quad.
    plat::gfx::IDevice* d = Device();
    EXPECT_EQ(d->GetTextureStageState(0, plat::gfx::StageState::TexCoordIndex), 0u);
    EXPECT_EQ(d->GetTextureStageState(0, plat::gfx::StageState::TextureTransformFlags),
              static_cast<uint32_t>(plat::gfx::texture_transform::Disable));
    EXPECT_NE(d->GetRenderState(plat::gfx::RenderState::TextureFactor), 0x5A000000u);
}

}  // namespace
}  // namespace lobby_test
