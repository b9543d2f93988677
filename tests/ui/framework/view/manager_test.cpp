#include "ui/framework/view/ui_manager.h"

#include <gtest/gtest.h>

#include "tests/ui/framework/view/view_fixture.h"
#include "ui/framework/view/ui_icon.h"

namespace view_test {
namespace {

class ManagerTest : public ViewTest {};

TEST_F(ManagerTest, HoldsOneRendererOfEachKindUntilDestroyed) {
    UI_Manager* manager = UI_Manager::GetInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(UI_Manager::GetInstance(), manager);
    EXPECT_NE(dynamic_cast<CUI_Renderer2D*>(manager->GetRenderer(kRenderer2D)), nullptr);
    EXPECT_NE(dynamic_cast<CUI_Renderer3D*>(manager->GetRenderer(kRenderer3D)), nullptr);
    EXPECT_EQ(manager->GetRenderer(3), nullptr);
    UI_Manager::DestroyInstance();
    EXPECT_EQ(UI_Manager::Existing(), nullptr);
}

TEST_F(ManagerTest, PopupMenusAreHeldOnceAndHidden) {
    CUI_View* menu = MakeView("menu");
    Manager().AddPopupMenu(menu);
    menu->m_bVisible = 1;
    menu->m_bSelected = 1;
    Manager().AddPopupMenu(menu);
    EXPECT_EQ(Manager().PopupMenus().size(), 1u);
    EXPECT_EQ(menu->m_bVisible, 0);
    EXPECT_EQ(menu->m_bSelected, 0);
    EXPECT_EQ(Manager().FindPopupMenu("menu"), menu);
    EXPECT_EQ(Manager().FindPopupMenu("Menu"), nullptr);

    EXPECT_EQ(Manager().ShowPopupMenu("menu"), 1);
    EXPECT_EQ(menu->m_bVisible, 1);
    Manager().HideAllPopupMenus();
    EXPECT_EQ(menu->m_bVisible, 0);
    Manager().RemovePopupMenu(menu);
    EXPECT_TRUE(Manager().PopupMenus().empty());
}

TEST_F(ManagerTest, ForgetsViewsThatGoAway) {
    auto* icon = new CUI_Icon(0, 0);
    Manager().m_pDraggedIcon = icon;
    Manager().m_pTooltipIcon = icon;
    Manager().m_pDragView = icon;
    delete icon;
    EXPECT_EQ(Manager().m_pDraggedIcon, nullptr);
    EXPECT_EQ(Manager().m_pTooltipIcon, nullptr);
    EXPECT_EQ(Manager().m_pDragView, nullptr);

    auto* root = MakeView("root");
    Manager().SetSceneRoot(root);
    delete root;
    EXPECT_EQ(Manager().SceneRoot(), nullptr);
    EXPECT_EQ(Manager().FindSelectedView(), nullptr);
}

TEST_F(ManagerTest, SelectedViewIsTheFirstOfTheSceneDepthFirstVisibleOrNot) {
    CUI_View scene(Rect(0, 0, 10, 10), UI_UV{}, "scene");
    CUI_View* a = MakeView("a");
    CUI_View* b = MakeView("b");
    CUI_View* deep = MakeView("deep");
    scene.AddChild(a, 0);
    scene.AddChild(b, 9);
    a->AddChild(deep, 0);
    Manager().SetSceneRoot(&scene);
    EXPECT_EQ(Manager().FindSelectedView(), nullptr);
    b->SetState(1);
    deep->SetState(1);
    a->m_bVisible = 0;
    EXPECT_EQ(Manager().FindSelectedView(), deep);
    EXPECT_TRUE(scene.HasSelectedView());
    deep->SetEnable(0);  // disabling clears the selection
    EXPECT_EQ(Manager().FindSelectedView(), b);
    Manager().SetSceneRoot(nullptr);
}

}  // namespace
}  // namespace view_test
