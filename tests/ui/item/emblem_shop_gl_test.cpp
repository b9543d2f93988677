// The emblem shop drawn by the OpenGL backend: the layer icons tinted by the colours picked in
// the grid's first cell (red 200) and its last (white), checked by pixel probes.

#include <gtest/gtest.h>

#include <memory>

#include "app/render/texture.h"
#include "model/emblem.h"
#include "state/game_data.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/framework/window/window_creators.h"
#include "ui/item/emblem_shop.h"

namespace render_test {
namespace {

using velmor::test::GameStateBuilder;
using velmor::test::Picture;
using velmor::test::Texels;
using velmor::test::WriteTga;

constexpr int32_t kShopX = 150, kShopY = 100;
constexpr uint8_t kCloak = 24;

class EmblemShopGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("cloak/emblem/backgroundtex/layer.tga",
                       WriteTga(64, 64, Texels(64 * 64, kWhite)));
        writer.AddFile("cloak/emblem/emblemtex/mark.tga",
                       WriteTga(64, 64, Texels(64 * 64, kWhite)));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", kCloak}, {"itemtypeid", 1}, {"count", 1}}})
            .Item(1, 0, kCloak, 1);
        // Front 1 and emblem 1, both white for now.
        const int32_t values[6] = {1, 0, 1, 35, 35, 35};
        std::copy(std::begin(values), std::end(values), g_GameData.m_Bags[1][0].lapis);
        g_GameData.m_Level = 30;
        auto add = [](std::vector<std::unique_ptr<CTexture>>& list, const char* folder,
                      const char* name) {
            list.push_back(std::make_unique<CTexture>());
            list.back()->SetFile(folder, name, 0);
        };
        add(g_EmblemList.m_FrontTextures, "data/cloak/emblem/backgroundtex", "layer.tga");
        add(g_EmblemList.m_BackgroundTextures, "data/cloak/emblem/backgroundtex", "layer.tga");
        add(g_EmblemList.m_MarkTextures, "data/cloak/emblem/emblemtex", "mark.tga");
        shop = std::make_unique<CEmblemShop>();
        shop->Build(kShopX, kShopY);
        // The cloak dropped on the slot.
        inventory.m_DragBag = 1;
        inventory.m_DragSlot = 0;
        ui_test::MouseFrame(kShopX + 570, kShopY + 90, kButtonReleased, kButtonPressed);
        shop->Update(&inventory);
        ASSERT_EQ(shop->m_bPlaced, 1);
    }
    void TearDown() override {
        shop.reset();
        g_EmblemList.Clear();
        g_GameData.RestoreDefaults();
        UiGlTest::TearDown();
    }
    // A press at a point of the shop (relative to it), after a frame of rest there.
    void PressAt(int32_t x, int32_t y) {
        ui_test::MouseFrame(kShopX + x, kShopY + y, kButtonUp, kButtonUp);
        shop->Update(&inventory);
        ui_test::MouseFrame(kShopX + x, kShopY + y, kButtonPressed, kButtonUp);
        shop->Update(&inventory);
        ui_test::MouseFrame(kShopX + x, kShopY + y, kButtonReleased, kButtonPressed);
        shop->Update(&inventory);
    }

    CSheetItem inventory;
    std::unique_ptr<CEmblemShop> shop;
};

TEST_F(EmblemShopGlTest, TheFirstAndLastColourCellsTintTheirLayers) {
    // Layer 1 (front) takes cell 0, layer 3 (emblem) cell 35 after it was red too.
    PressAt(300, 100);
    PressAt(CEmblemShop::ColourCellX(0) + 15, CEmblemShop::ColourCellY(0) + 15);
    PressAt(300, 400);
    PressAt(CEmblemShop::ColourCellX(0) + 2, CEmblemShop::ColourCellY(0) + 2);
    PressAt(CEmblemShop::ColourCellX(35) + 28, CEmblemShop::ColourCellY(35) + 28);
    EXPECT_EQ(shop->m_Colours[0], 0);
    EXPECT_EQ(shop->m_Colours[2], 35);
    ui_test::MouseFrame(5, 5, kButtonUp, kButtonUp);
    const Picture picture = Frame([&] { shop->Draw(); });
    // The front icon at (291, 87), the emblem icon at (291, 369), 64 x 64 each.
    EXPECT_EQ(At(picture, kShopX + 291 + 32, kShopY + 87 + 32), 0xFFC80000u);
    EXPECT_EQ(At(picture, kShopX + 291 + 1, kShopY + 87 + 62), 0xFFC80000u);
    EXPECT_EQ(At(picture, kShopX + 291 + 32, kShopY + 369 + 32), kWhite);
    // No background layer: nothing is drawn where its icon would be.
    EXPECT_EQ(At(picture, kShopX + 291 + 32, kShopY + 228 + 32), kBlack);
}

}  // namespace
}  // namespace render_test
