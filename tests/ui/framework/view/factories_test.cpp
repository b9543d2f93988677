/*
 * Checks the functions that create UI containers: the class each returns, the script path it gets
 * for the language in the settings, and its state before any script is read. The language lives in
 * the global g_Settings, so it is set before a container is made and reset after each test. The
 * containers are constructed but not loaded, which is why their root views are still null.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "app/settings/settings.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_scene_container.h"
#include "ui/map/pvp_zone_move.h"
#include "ui/map/town_move_container.h"

namespace {

class ContainerFactoryTest : public ::testing::Test {
protected:
    // The settings are shared by the whole process, so a language left behind would change the
    // paths seen by later tests.
    void TearDown() override { ResetSettings(); }
};

TEST_F(ContainerFactoryTest, EachFactoryMakesItsClassNamedAfterItsScriptInTheLanguage) {
    // A row holds the factory, the exact class expected and the script path without language
    // suffix and extension.
    struct Case {
        CUI_ViewContainer* (*make)();
        const std::type_info& type;
        const char* base;
    } factories[] = {
        {&CreateInfiniteDungeonContainer, typeid(CUI_InfiniteCompContainer),
         "data/Script/InfiniteDungeon/InfiniteDungeon"},
        {&CreateItemCreateEffectContainer, typeid(CUI_ItemCreateEffectContainer),
         "data/Script/ItemCreateEffect/ItemCreateEffect"},
        {&CreateMovePVPZoneContainer, typeid(CUI_MovePVPZone),
         "data/Script/MovePVPZone/MovePVPZone"},
        {&CreateTownMoveContainer, typeid(CUI_TownMoveScroll),
         "data/Script/GeneralTownMove/GeneralTownMove"},
        {&CreateLevelAndDeathContainer, typeid(CUI_LevelAndDeathContatiner),
         "data/Script/LevelAndDeath/LevelAndDeath"},
    };
    // With language 4 the town move path ends in GeneralTownMove_USA.xml; 0 and 7 stand for
    // languages that add no suffix.
    const struct {
        int32_t language;
        const char* suffix;
    } languages[] = {{4, "_USA"}, {3, "_ITA"}, {1, "_GER"}, {6, "_SPN"}, {0, ""}, {7, ""}};
    for (const auto& language : languages) {
        g_Settings.LOGIN.LANGUAGE = language.language;
        for (const Case& c : factories) {
            std::unique_ptr<CUI_ViewContainer> container(c.make());
            ASSERT_NE(container, nullptr);
            // Through a reference to a polymorphic object typeid gives the class it was created
            // as, so a base or derived class would not match.
            const CUI_ViewContainer& made = *container;
            EXPECT_EQ(typeid(made), c.type);
            EXPECT_EQ(std::string(container->ScriptPath()),
                      std::string(c.base) + language.suffix + ".xml");
            EXPECT_STREQ(container->Name(), "");  // the script gives the name when it is read
            EXPECT_EQ(container->RootView(), nullptr);
            EXPECT_EQ(container->m_nMode, kContainerWindow);
        }
    }
}

// A new container stands visible; the item-creation reveal hides itself once bound, as the
// inventory stays hidden while it is visible.
TEST_F(ContainerFactoryTest, TheItemCreationRevealIsHiddenOnceBound) {
    std::unique_ptr<CUI_ViewContainer> container(CreateItemCreateEffectContainer());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->m_bVisible, 1);
    // No script has been read, so binding has to work without a root view.
    container->BindViews();
    EXPECT_EQ(container->m_bVisible, 0);
    container->SetVisible(1);
    EXPECT_EQ(container->m_bVisible, 1) << "a creation result can show it again";
}

TEST_F(ContainerFactoryTest, SceneContainerHasNoScript) {
    // A language that adds a suffix to the other containers' paths must still leave this one
    // empty.
    g_Settings.LOGIN.LANGUAGE = 4;
    std::unique_ptr<CUI_VelmorUISceneContainer> scene(CreateSceneContainer());
    ASSERT_NE(scene, nullptr);
    EXPECT_STREQ(scene->ScriptPath(), "");
    EXPECT_EQ(scene->RootView(), nullptr);  // built when the manager loads it
}

}  // namespace
