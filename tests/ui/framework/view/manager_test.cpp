/*
 * Checks what the UI manager holds apart from scenes: its renderers, its popup menus and its
 * pointers to the views being dragged or shown with a tooltip. The manager is a single instance
 * made on request, and each test works on it through the fixture. The pointers do not own their
 * views, so a view has to withdraw itself when it is destroyed.
 */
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
    // An unknown kind gives null, not some default renderer.
    EXPECT_EQ(manager->GetRenderer(3), nullptr);
    UI_Manager::DestroyInstance();
    EXPECT_EQ(UI_Manager::Existing(), nullptr);
}

TEST_F(ManagerTest, PopupMenusAreHeldOnceAndHidden) {
    CUI_View* menu = MakeView("menu");
    Manager().AddPopupMenu(menu);
    menu->m_bVisible = 1;
    menu->m_bSelected = 1;
    // Adding the menu again does not list it twice, but it does hide and deselect it again.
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
    // One view fills three roles here, and each pointer has to be cleared, or the next pass would
    // use a deleted view.
    delete icon;
    EXPECT_EQ(Manager().m_pDraggedIcon, nullptr);
    EXPECT_EQ(Manager().m_pTooltipIcon, nullptr);
    EXPECT_EQ(Manager().m_pDragView, nullptr);
}

}  // namespace
}  // namespace view_test
