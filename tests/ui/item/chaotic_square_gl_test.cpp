// The item fusion window drawn by the OpenGL backend, checked by pixel probes: a material the
// bags hold drawn as its icon, one they lack darkened by the missing-material colour, also while
// a fusion runs.

#include <gtest/gtest.h>

#include <memory>

#include "state/game_data.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/framework/window/item_icon.h"
#include "ui/item/chaotic_square.h"

namespace render_test {
namespace {

using velmor::test::ChannelDistance;
using velmor::test::DdsKind;
using velmor::test::DdsTexelBytes;
using velmor::test::GameStateBuilder;
using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteDds;

class GlChaoticSquareTest : public UiGlTest {
protected:
    // The missing-material colour modulating the white icon.
    static constexpr Color kMissing = 0xFF555555;
    static constexpr uint8_t kOre = 1, kGem = 2;
    static constexpr int32_t kX = 100, kY = 50;

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/icon/05.dds",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4,
                                {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, kWhite))}));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        ASSERT_EQ(LoadIconImages(), 1);
        GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", kIconType}, {"itemtypeid", kOre}, {"icon", 1}},
                       {{"itemtype", kIconType}, {"itemtypeid", kGem}, {"icon", 1}}})
            .Item(2, 0, kIconType, kOre);
        ui_test::MouseFrame(5, 5, 0, 0);
    }
    void TearDown() override {
        ReleaseIconImages();
        g_GameData.RestoreDefaults();
        UiGlTest::TearDown();
    }
    void ExpectSuppliedWhiteMissingDark(bool running);
};

TEST_F(GlChaoticSquareTest, ASuppliedMaterialIsDrawnWhiteAMissingOneDarkened) {
    // Idle, and while a fusion spins or shows its result (the spin's image is drawn first).
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running);
        ExpectSuppliedWhiteMissingDark(running);
    }
}

void GlChaoticSquareTest::ExpectSuppliedWhiteMissingDark(bool running) {
    CChaoticSquareWindow window;
    if (running) {
        window.m_Flags |= CChaoticSquareWindow::kRunning;
        window.m_SpinColour = 0xFF000000;
    }
    window.m_bShown = 1;
    window.m_nX = kX;
    window.m_nY = kY;
    window.m_Recipes.assign(2, CChaoticSquareWindow::RECIPE{5, 9});
    window.m_Selected = 1;
    const uint8_t types[25] = {kIconType, kIconType};
    const uint8_t ids[25] = {kOre, kGem};
    const uint8_t counts[25] = {1, 1};
    window.SetRecipeDetail(5000, types, ids, counts);
    window.RecheckMaterials();
    ASSERT_EQ(window.m_Materials[0].supplied, 1);
    ASSERT_EQ(window.m_Materials[1].supplied, 0);
    const Picture picture = Frame([&] { window.Draw(); });
    int32_t x = 0, y = 0;
    CChaoticSquareWindow::CellPosition(1, x, y);
    EXPECT_EQ(At(picture, kX + x + 16, kY + y + 16), kWhite);
    CChaoticSquareWindow::CellPosition(2, x, y);
    const Color missing = At(picture, kX + x + 16, kY + y + 16);
    EXPECT_LE(ChannelDistance(missing, kMissing), 3u) << std::hex << missing;
}

}  // namespace
}  // namespace render_test
