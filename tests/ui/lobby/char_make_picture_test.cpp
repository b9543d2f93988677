// One frame of the character creation screen drawn by the OpenGL backend, its images solid
// colours: probes on the information panel, the raised selected tab, a job button and create.
#include <gtest/gtest.h>

#include <string>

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
};

TEST_F(CharMakePictureTest, ThePanelTheRaisedTabAJobButtonAndCreate) {
    CCharacterMake& make = Make();
    make.Update();
    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    Device()->Clear({}, clear::Target, kBlack, 1.0f, 0);
    make.Render();
    ASSERT_EQ(Device()->EndScene(), Result::Ok);

    const int32_t w = g_nScreenWidth;
    const velmor::test::Picture picture =
        velmor::test::ReadSurface(*Device(), *Device()->GetBackBuffer(0, 0));
    ASSERT_EQ(picture.size(), static_cast<size_t>(w * g_nScreenHeight));
    const auto probe = [](const char* what, float x, float y, uint32_t colour) {
        return velmor::test::PixelProbe{what, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                        colour};
    };
    for (const velmor::test::PixelProbe& p :
         {probe("information panel", kSmallX1 + 15, kSmallY0 + 16, kInfo),
          probe("the selected tab, raised", kSmallX1 + 28 + 40, kSmallY1 - 26, kTab),
          probe("above the second tab", kSmallX1 + 28 + 93 + 40, kSmallY1 - 26, kBlack),
          probe("the second tab", kSmallX1 + 28 + 93 + 40, kSmallY1 - 18, kTab),
          probe("first job button", kSmallX1 + 24, kSmallY1 + 118, kFighter),
          probe("job 1, whose image is missing", kSmallX1 + 124, kSmallY1 + 118, kBlack),
          probe("create", kSmallX4 + 126 + 3, static_cast<float>(g_nScreenHeight) - 50 + 3,
                0xFFFFFFFF),
          probe("left of create", kSmallX4 + 126 - 3, static_cast<float>(g_nScreenHeight) - 50 + 3,
                kBlack)}) {
        EXPECT_TRUE(velmor::test::ProbeMatches(picture, static_cast<uint32_t>(w), p));
    }
}

}  // namespace
}  // namespace lobby_test
