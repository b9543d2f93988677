/*
 * Checks that an action icon draws the right cell of the action atlas at its own position in a
 * view tree. DrawIcon() adds the icon to a root view, runs one pass, sets the mark and draws, so
 * the returned list holds only that drawing. The root draws a quad of its own first, which is why
 * the icon is the second draw and a lone draw means no icon.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/framework/view/view_fixture.h"
#include "ui/framework/view/ui_icon.h"
#include "ui/framework/window/item_icon.h"

namespace view_test {
namespace {

// The action atlas (4 x 4 cells of 32 pixels) loaded from data/interface/icon.
class BehaviorIconTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        MountImages({{"icon/icon_sub.tga", {128, 128}}});
        ASSERT_NE(g_IconImages.actions.Load("data/interface/icon", "icon_sub.tga", 128, 128), 0);
        root_ = std::make_unique<CUI_View>(Rect(0, 0, 300, 300), UI_UV{}, "root");
    }
    void TearDown() override {
        // The view tree goes before the atlas its icons draw from, and both go before the base
        // fixture is torn down.
        root_.reset();
        g_IconImages.actions.Release();
        ViewTest::TearDown();
    }

    std::vector<RecordedDraw> DrawIcon(int32_t actionId) {
        auto* icon = new CUI_BehaviorIcon(actionId);
        icon->m_Area.x = 40;
        icon->m_Area.y = 20;
        root_->AddChild(icon, 0);
        Pass(*root_);
        Mark();
        root_->Draw(Manager().Renderer2D(), 1.0f);
        return Draws();
    }

    std::unique_ptr<CUI_View> root_;
};

TEST_F(BehaviorIconTest, DrawsTheActionsCellAtItsPosition) {
    const auto draws = DrawIcon(6);
    ASSERT_EQ(draws.size(), 2u);  // the root, then the action picture
    const RecordedDraw& cell = draws[1];
    // Action 6 in rows of four is row 6 / 4 = 1 and column 6 % 4 = 2, so u = 64 / 128 and v = 32 /
    // 128.
    EXPECT_FLOAT_EQ(cell.TexCoord(0).x, 0.5f);   // column 2 of 4
    EXPECT_FLOAT_EQ(cell.TexCoord(0).y, 0.25f);  // row 1
    EXPECT_FLOAT_EQ(cell.Position(0).x + 0.5f, 40);
    EXPECT_FLOAT_EQ(cell.Position(0).y + 0.5f, 20);
}

TEST_F(BehaviorIconTest, NoActionDrawsNothing) {
    EXPECT_EQ(DrawIcon(-1).size(), 1u);  // the root alone
}

}  // namespace
}  // namespace view_test
