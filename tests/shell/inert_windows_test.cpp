// The windows of the manager that have no behaviour of their own - the skill tree, the combined
// slot bars and their action button, and the item box test of UI mode 24 - stay the framework's
// inert windows after start-up: they take no input, cover no point and draw nothing.

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "app/settings/settings.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "ui/framework/window/window_creators.h"

namespace {

class InertWindowsTest : public velmor::test::ShellTest {};

TEST_F(InertWindowsTest, StartUpLeavesTheWindowsWithoutBehaviourInert) {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
    InstallDefaultShellServices();
    InstallDefaultSceneHooks();
    const CWindowCreators& creators = CWindowCreators::Get();

    struct Case {
        WindowClass cls;
        const std::type_info& type;
    };
    const Case cases[] = {
        {WindowClass::SkillTree, typeid(CSkillTree)},
        {WindowClass::CombineQuickSlot, typeid(CInertWindow)},
        {WindowClass::CombineQuickPotionSlot, typeid(CInertWindow)},
        {WindowClass::CombineActionBtn, typeid(CInertWindow)},
        {WindowClass::ItemBoxTest, typeid(CITemBoxTest)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cls));
        const std::unique_ptr<CWindow> window = creators.Create(c.cls);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(typeid(*window), c.type);
        window->m_bShown = 1;
        EXPECT_EQ(window->Update(), 0);
        EXPECT_EQ(window->m_nWidth, 0);
        EXPECT_EQ(window->m_nHeight, 0);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{512, 384}}) {
            EXPECT_EQ(window->HitTest(x, y), 0);
        }
    }
    const std::unique_ptr<CITemBoxTest> box = creators.CreateAs<CITemBoxTest>(WindowClass::ItemBoxTest);
    ASSERT_NE(box, nullptr);
    box->Open();
    EXPECT_EQ(box->UpdateWith(nullptr), 0);
}

}  // namespace
