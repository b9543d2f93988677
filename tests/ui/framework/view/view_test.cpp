/*
 * Checks the base view: its tree of children, the hit test, the transform and the drawing of
 * images. Views are built by hand, a pass updates the transforms and then processes input, and
 * Draw afterwards uses the quad and colour which that pass left behind. A change to a view
 * therefore shows in the recorded draws only after another Pass. A parent owns its children, which
 * is why most views here are created with new and not deleted.
 */
#include "ui/framework/view/ui_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/framework/view/view_fixture.h"

namespace view_test {
namespace {

class ViewTreeTest : public ViewTest {};

// The child of "first" wins over the later sibling of the same name, since a branch is searched to
// its end before the next one. Names must match in case and in full length, and a null name finds
// nothing.
TEST_F(ViewTreeTest, FindViewSearchesDepthFirstWithExactNames) {
    CUI_View root(Rect(0, 0, 100, 100), UI_UV{}, "root");
    CUI_View* first = MakeView("first");
    CUI_View* firstChild = MakeView("twin");
    first->AddChild(firstChild, 0);
    root.AddChild(first, 5);  // a higher z-order does not change the search order
    CUI_View* second = MakeView("twin");
    root.AddChild(second, 0);

    EXPECT_EQ(root.FindView("root"), &root);
    EXPECT_EQ(root.FindView("twin"), firstChild);
    EXPECT_EQ(root.FindView("TWIN"), nullptr);
    EXPECT_EQ(root.FindView("tw"), nullptr);
    EXPECT_EQ(root.FindView(nullptr), nullptr);
    EXPECT_EQ(second->GetRootView(), &root);
}

// The second argument decides ownership: 1 deletes the view, 0 hands it back to the caller. A view
// that is not in the tree gives 0 and changes nothing.
TEST_F(ViewTreeTest, RemoveChildFindsTheViewAnywhereBelowAndErasesEmptiedGroups) {
    CUI_View root(Rect(0, 0, 100, 100), UI_UV{}, "root");
    CUI_View* a = MakeView("a");
    CUI_View* b = MakeView("b");
    CUI_View* deep = MakeView("deep");
    root.AddChild(a, 1);
    root.AddChild(b, 2);
    a->AddChild(deep, 7);

    CUI_View stranger(Rect(0, 0, 1, 1), UI_UV{}, "stranger");
    EXPECT_EQ(root.RemoveChild(&stranger, 0), 0);
    EXPECT_EQ(root.Children().size(), 2u);
    EXPECT_EQ(root.ChildrenByZ().size(), 2u);

    EXPECT_EQ(root.RemoveChild(deep, 1), 1);  // found in a's subtree and deleted
    EXPECT_TRUE(a->Children().empty());
    // Views are also grouped by z-order, and a group has to go with its last view; otherwise empty
    // groups would pile up in the map.
    EXPECT_TRUE(a->ChildrenByZ().empty());

    EXPECT_EQ(root.RemoveChild(b, 0), 1);  // kept: the caller owns it now
    // Takes over the view, which the tree will no longer delete.
    std::unique_ptr<CUI_View> kept(b);
    EXPECT_EQ(b->m_pParent, nullptr);
    EXPECT_EQ(root.ChildrenByZ().count(2), 0u);
    EXPECT_EQ(root.ChildrenByZ().count(1), 1u);
}

// A view with two places would be deleted twice, and an ancestor or the view itself as a child
// would close a loop that a walk over the tree never leaves.
TEST_F(ViewTreeTest, AddChildRefusesAViewThatAlreadyHasAPlaceInATree) {
    CUI_View root(Rect(0, 0, 100, 100), UI_UV{}, "root");
    CUI_View* child = MakeView("child");
    EXPECT_EQ(root.AddChild(child, 0), 1);
    EXPECT_EQ(root.AddChild(child, 0), 0);
    EXPECT_EQ(child->AddChild(&root, 0), 0);  // its own ancestor
    EXPECT_EQ(root.AddChild(&root, 0), 0);
    EXPECT_EQ(root.Children().size(), 1u);
}

TEST_F(ViewTreeTest, DrawsByZOrderThenInsertionAndHidesInvisibleSubtrees) {
    CUI_View root(Rect(0, 0, 100, 100), UI_UV{}, "root");
    // An empty view draws no quad of its own, so only the children appear in the list.
    root.m_bEmpty = 1;
    // Each view's colour tells it apart in the draws.
    const auto add = [](CUI_View& parent, uint32_t rgb, int32_t z) {
        CUI_View* v = MakeView(nullptr);
        v->SetColor(rgb);
        parent.AddChild(v, z);
        return v;
    };
    add(root, 0x000001, 2);
    CUI_View* hidden = add(root, 0x000002, 0);
    add(*hidden, 0x000003, 0);
    add(root, 0x000004, 0);
    CUI_View* middle = add(root, 0x000005, 1);
    add(*middle, 0x000006, -1);
    hidden->m_bVisible = 0;

    Pass(root);
    Mark();
    root.Draw(Manager().Renderer2D(), 1.0f);
    std::vector<uint32_t> order;
    for (const RecordedDraw& d : Draws()) {
        // The alpha byte is masked off because SetColor fills it.
        order.push_back(d.Diffuse(0) & 0x00FFFFFF);
    }
    // The view with z-order -1 still comes after its parent 5: z-order ranks children of one
    // parent only. Hiding view 2 takes its child 3 along, although that child is visible itself.
    EXPECT_EQ(order, (std::vector<uint32_t>{4, 5, 6, 1}));
}

TEST_F(ViewTreeTest, HitTestIncludesTheEdgesOfTheCollisionRectangle) {
    CUI_View root(Rect(10, 20, 30, 40), UI_UV{}, "root");
    // The collision rectangle counts from the view's corner: 10 + 5 = 15 and 20 + 5 = 25. Both
    // ends belong to it, so a width of 10 covers eleven mouse positions, 15 to 25.
    root.m_Collision = Rect(5, 5, 10, 10);  // screen 15..25 x 25..35
    // The hit test works on absolute positions, which have to be worked out once before it is
    // asked.
    root.UpdatePosition();
    struct Case {
        int32_t x, y;
        bool hit;
    };
    const Case cases[] = {{15, 25, true},  {25, 35, true},  {20, 30, true}, {14, 30, false},
                          {26, 30, false}, {20, 24, false}, {20, 36, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(root.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
    root.m_bVisible = 0;  // visibility is not the hit test's business
    EXPECT_TRUE(root.HitTest(20, 30));
}

// The child covers 90 to 110 but the root ends at 100. At 105 the root's own rectangle rules the
// point out before the child counts, although the child alone reports a hit.
TEST_F(ViewTreeTest, TransparentViewIsHitOnlyOverAChildWithinItsOwnRectangle) {
    CUI_View root(Rect(0, 0, 100, 100), UI_UV{}, "root");
    root.m_bTakesInput = 0;
    CUI_View* child = MakeView("child", Rect(90, 90, 20, 20));
    root.AddChild(child, 0);
    root.UpdatePosition();
    EXPECT_FALSE(root.HitTest(50, 50));
    EXPECT_TRUE(root.HitTest(95, 95));
    EXPECT_FALSE(root.HitTest(105, 105));  // on the child, outside the parent
    EXPECT_TRUE(child->HitTest(105, 105));
}

TEST_F(ViewTreeTest, SetColorForcesFullAlphaAndTheInputPassAppliesTheOpacity) {
    CUI_View root(Rect(0, 0, 100, 100), UI_UV{}, "root");
    CUI_View* child = MakeView("child");
    root.AddChild(child, 0);
    child->SetColor(0x00123456);
    EXPECT_EQ(child->m_dwColor, 0xFF123456u);

    child->m_Transform.opacity = 0.5f;
    // The pass writes the faded alpha into m_dwColor itself, so after it the field no longer holds
    // the value SetColor stored.
    Pass(root);
    EXPECT_EQ(child->m_dwColor, 0x7F123456u);  // 127.5 cut to 127
}

// A new view's collision rectangle is as large as the view, and SetSize takes it along as long as
// that holds. One that was set by hand keeps its size while the area grows.
TEST_F(ViewTreeTest, SetSizeMovesACoveringCollisionRectangleButKeepsACustomOne) {
    CUI_View covering(Rect(0, 0, 20, 10), UI_UV{}, nullptr);
    covering.SetSize(40, 30, 0);
    EXPECT_FLOAT_EQ(covering.m_Collision.width, 40);
    EXPECT_FLOAT_EQ(covering.m_Collision.height, 30);

    CUI_View custom(Rect(0, 0, 20, 10), UI_UV{}, nullptr);
    custom.m_Collision = Rect(2, 2, 5, 5);
    custom.SetSize(40, 30, 0);
    EXPECT_FLOAT_EQ(custom.m_Collision.width, 5);
    EXPECT_FLOAT_EQ(custom.m_Area.width, 40);
}

// Half of 40 x 20 is taken off the position, so the corner lies at (80, 90), and the child at (5,
// 5) starts from there and not from (100, 100). In m_ScreenQuad the bottom right corner is entry
// 3, whereas in a recorded draw it is vertex 2.
TEST_F(ViewTreeTest, AnchorCentresTheViewAndPlacesChildrenFromItsDrawnCorner) {
    CUI_View root(Rect(100, 100, 40, 20), UI_UV{}, "root");
    root.SetAnchorPoint(0.5f, 0.5f);
    CUI_View* child = MakeView("child", Rect(5, 5, 10, 10));
    root.AddChild(child, 0);
    Pass(root);
    EXPECT_FLOAT_EQ(root.m_ScreenQuad[0].x, 80);
    EXPECT_FLOAT_EQ(root.m_ScreenQuad[0].y, 90);
    EXPECT_FLOAT_EQ(root.m_ScreenQuad[3].x, 120);
    EXPECT_FLOAT_EQ(root.m_ScreenQuad[3].y, 110);
    EXPECT_FLOAT_EQ(child->m_ScreenQuad[0].x, 85);
    EXPECT_FLOAT_EQ(child->m_ScreenQuad[0].y, 95);
}

TEST_F(ViewTreeTest, WorldMatrixTurnsTheScreenQuad) {
    CUI_View root(Rect(50, 50, 20, 10), UI_UV{}, "root");
    root.m_Transform.rotation = UI_MATRIX3::Rotation(3.14159265f / 2);
    Pass(root);
    // (20, 0) turns to (0, 20) about the view's position.
    EXPECT_NEAR(root.m_ScreenQuad[1].x, 50, 1e-4);
    // The sine and cosine of a rounded angle are not exact, so the corner is compared with a
    // tolerance.
    EXPECT_NEAR(root.m_ScreenQuad[1].y, 70, 1e-4);
}

class ViewImageTest : public ViewTest {
protected:
    // The images must be mounted before a view asks for them, and the base SetUp has to come first
    // because it creates the device that loads them.
    void SetUp() override {
        ViewTest::SetUp();
        MountImages({{"a.tga", {16, 8}}, {"b.tga", {4, 4}}});
        Mark();
    }
};

TEST_F(ViewImageTest, ImageIsDrawnFromTheLastInputPassesQuad) {
    CUI_View view("data/interface", "a.tga", Rect(3, 4, 50, 60), UI_UV{0, 0, 0.5f, 1}, "v");
    EXPECT_FLOAT_EQ(view.m_Image.width, 16);
    EXPECT_FLOAT_EQ(view.m_Image.height, 8);
    EXPECT_FLOAT_EQ(view.m_Area.width, 50);  // the image does not size the view
    Pass(view);
    Mark();
    view.Draw(Manager().Renderer2D(), 1.0f);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].textures[0], 0u);
    // The right edge is 3 + 50 - 0.5 = 52.5 and the bottom one 4 + 60 - 0.5 = 63.5, half a pixel
    // less as for all recorded quads here.
    EXPECT_FLOAT_EQ(draws[0].Position(2).x, 52.5f);
    EXPECT_FLOAT_EQ(draws[0].Position(2).y, 63.5f);
    EXPECT_FLOAT_EQ(draws[0].TexCoord(2).x, 0.5f);
}

// A failed load does not make the view empty: it still draws its quad in plain colour. Only
// m_bEmpty suppresses the quad.
TEST_F(ViewImageTest, MissingImageLeavesAnEmptyRecordAndAnUntexturedQuad) {
    CUI_View view("data/interface", "none.tga", Rect(0, 0, 10, 10), UI_UV{}, "v");
    EXPECT_FALSE(view.m_Image.texture);
    EXPECT_FLOAT_EQ(view.m_Image.width, 0);
    EXPECT_FLOAT_EQ(view.m_Image.height, 0);
    Pass(view);
    Mark();
    view.Draw(Manager().Renderer2D(), 1.0f);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].textures[0], 0u);
}

TEST_F(ViewImageTest, SecondImageReleasesTheFirst) {
    // Counted before the view exists, so textures held by the device itself do not disturb the
    // comparison.
    const uint32_t before = Device()->LiveCount(ResourceType::Texture);
    CUI_View view("data/interface", "a.tga", Rect(0, 0, 10, 10), UI_UV{}, "v");
    EXPECT_EQ(Device()->LiveCount(ResourceType::Texture), before + 1);
    view.m_bEmpty = 1;
    view.SetImage("data/interface", "b.tga");
    EXPECT_EQ(view.m_bEmpty, 0);
    EXPECT_EQ(Device()->LiveCount(ResourceType::Texture), before + 1);
    EXPECT_FLOAT_EQ(view.m_Image.width, 4);
    EXPECT_EQ(view.m_Image.file, "b.tga");
    // A failed load also lets go of the image held so far and clears its file name, so the view
    // never shows an old image under a new request.
    view.SetImage("data/interface", "none.tga");
    EXPECT_EQ(Device()->LiveCount(ResourceType::Texture), before);
    EXPECT_TRUE(view.m_Image.file.empty());
}

// The borders keep their pixel size from the image and only the middle stretches. The right border
// is 16 x (1 - 0.75) = 4 wide and so starts at 100 - 4 = 96, where the last piece, the bottom
// right one, begins.
TEST_F(ViewImageTest, NineSliceViewDrawsNinePiecesWithTheImageSize) {
    CUI_View view("data/interface", "a.tga", Rect(0, 0, 100, 40), UI_UV{}, "v");
    view.m_bNineSlice = 1;
    view.m_NineSliceCentre = UI_UV{0.25f, 0.25f, 0.75f, 0.75f};
    Pass(view);
    Mark();
    view.Draw(Manager().Renderer2D(), 1.0f);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 9u);
    // Left border 16 x 0.25 = 4 pixels wide.
    EXPECT_FLOAT_EQ(draws[0].Position(1).x + 0.5f, 4.0f);
    EXPECT_FLOAT_EQ(draws[8].Position(0).x + 0.5f, 96.0f);
}

}  // namespace
}  // namespace view_test
