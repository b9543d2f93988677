// One frame of the character select drawn by the OpenGL backend, its images solid colours:
// probes in the background, on an occupied and an empty slot and on the start button.
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/gl/gl_backend.h"
#include "tests/support/picture_compare.h"
#include "tests/ui/lobby/char_select_fixture.h"

namespace lobby_test {
namespace {

// Renders one frame with real OpenGL and compares single pixels with the colours the images were
// filled with. SetUp swaps the base fixture's device for one on the GL backend before a screen
// exists, so the images load on the new device. The test then occupies the first slot, runs and
// renders the screen between BeginScene and EndScene, and reads the back buffer.
class CharSelectPictureTest : public CharSelectTest {
protected:
    static constexpr uint32_t kBackground = 0xFF203040, kFighter = 0xFFC03020,
                              kDisabled = 0xFF606060, kEmptyText = 0xFF20C040, kStart = 0xFFE0C020;

    void SetUp() override {
        CharSelectTest::SetUp();
        // The same device on the OpenGL backend.
        Rd().ResetForTests();
        backend_ = Ref<RecordBackend>::Adopt(MakeGlBackend());
        ASSERT_TRUE(backend_) << "no OpenGL 3.3 core context";
        CreateDevice();
    }

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        // The base adds its small pictures first; the five names below are then added again in the
        // colours the probes expect.
        CharSelectTest::AddArchiveFiles(writer);
        const auto solid = [&](const char* name, uint32_t w, uint32_t h, uint32_t colour) {
            writer.AddFile(std::string("interface/") + name,
                           velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, colour)));
        };
        solid("CharacterSelect/selectBG.tga", 64, 64, kBackground);
        solid("CharacterSelect/button/selectBtn_FI.tga", 512, 128, kFighter);
        solid("CharacterSelect/button/selectBtn_disable.tga", 512, 128, kDisabled);
        solid("CharacterSelect/text/selectBtn_disable_01_USA.tga", 64, 32, kEmptyText);
        solid("CharacterSelect/button/select_start_USA.tga", 256, 64, kStart);
    }
};

TEST_F(CharSelectPictureTest, TheBackgroundTheSlotsAndTheStartButton) {
    Occupy(0, 101, "Aldric", 0);
    CCharacterSelect& screen = Screen();
    screen.Run();
    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    // Cleared to black, which is none of the probed colours, so a part that was not drawn fails
    // its probe.
    Device()->Clear({}, clear::Target, 0xFF000000, 1.0f, 0);
    screen.Render();
    ASSERT_EQ(Device()->EndScene(), Result::Ok);

    const int32_t w = g_nScreenWidth, h = g_nScreenHeight;
    const velmor::test::Picture picture =
        velmor::test::ReadSurface(*Device(), *Device()->GetBackBuffer(0, 0));
    ASSERT_EQ(picture.size(), static_cast<size_t>(w * h));
    // The slots' left edge: 320 - 215 = 105 at a width of 1280.
    const int32_t slotX = w / 4 - 215;
    const auto probe = [](const char* what, int32_t x, int32_t y, uint32_t colour) {
        return velmor::test::PixelProbe{what, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                        colour};
    };
    // The occupied slot is probed at (305, 200). The empty one is probed twice, at (305, 377) for
    // its button and at (155, 337) for the image lying on it, so a missing image shows the
    // button's colour and fails.
    for (const velmor::test::PixelProbe& p :
         {probe("background", w - 20, 20, kBackground),
          probe("occupied slot", slotX + 200, h / 2 - 352 + 40, kFighter),
          probe("empty slot", slotX + 200, h / 2 - 225 + 90, kDisabled),
          probe("empty slot's image", slotX + 50, h / 2 - 225 + 50, kEmptyText),
          probe("start", w - w / 4 - 184 + 120, h - 89 + 30, kStart)}) {
        EXPECT_TRUE(velmor::test::ProbeMatches(picture, static_cast<uint32_t>(w), p));
    }
}

}  // namespace
}  // namespace lobby_test
