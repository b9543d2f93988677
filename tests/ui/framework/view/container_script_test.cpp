// Containers built from their XML scripts by the UI manager, and the in-game containers the
// first world load creates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "shell/scenes.h"
#include "platform/window/message_box.h"
#include "tests/ui/framework/view/container_fixture.h"
#include "tools/writers/ui_script_writer.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_menu.h"
#include "ui/framework/view/ui_scene_container.h"
#include "ui/framework/view/ui_script.h"
#include "ui/map/pvp_zone_move.h"
#include "ui/map/town_move_container.h"

namespace view_test {
namespace {

using ::testing::ElementsAre;
using velmor::test::ScriptNode;
using velmor::test::ScriptView;
using velmor::test::UiScript;

// A container of the script at the path, with its hooks logged.
class ScriptedContainer : public CUI_ViewContainer {
public:
    // Only stores the path. The views are built when the container is given to AddContainer() or
    // ChangeScene(), so RootView() is null until then. The counter behind deletions is not owned
    // and must outlive the container.
    ScriptedContainer(const std::string& path, int* deletions = nullptr) : deletions_(deletions) {
        SetScriptPath(path.c_str());
    }
    ~ScriptedContainer() override {
        if (deletions_ != nullptr) {
            ++*deletions_;
        }
    }
    // Records whether the script's "Close" view could already be found at the moment of binding.
    // With no root the test stops at the null check and bound stays false.
    CUI_View* BindViews() override {
        bound = RootView() != nullptr && RootView()->FindView("Close") != nullptr;
        return RootView();
    }
    bool bound = false;
    int* deletions_;
};

// A minimal script: a root of 200 x 100 at (10, 20) with a 20 x 20 child in its top right corner
// (180 + 20 = 200). The id becomes the container's name, and the type "SCENE" instead of "UI"
// makes it a scene.
UiScript Window(const std::string& id, const std::string& type = "UI") {
    UiScript script;
    script.containerId = id;
    script.containerType = type;
    ScriptNode root = ScriptView("VIEW", "Root", "10,20,200,100");
    root.Add(ScriptView("VIEW", "Close", "180,0,20,20"));
    script.views.push_back(root);
    return script;
}

class ContainerScriptTest : public ContainerTest {
protected:
    void SetUp() override {
        ContainerTest::SetUp();
        // Message boxes are recorded and answered with Ok, so a failed load can be asserted by its
        // text and no dialog holds up the run.
        plat::SetMessageBoxHook([this](const plat::MessageBoxRequest& request) {
            boxes_.push_back(request.text);
            return plat::MessageBoxResult::Ok;
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it has to be removed before the fixture goes away.
        plat::SetMessageBoxHook({});
        ContainerTest::TearDown();
        ResetSettings();
    }
    // Scripts at data/Script/<path> in the archive.
    void MountScripts(const std::vector<std::pair<std::string, UiScript>>& scripts) {
        VelmorAsset::ArchiveWriter writer;
        for (const auto& [path, script] : scripts) {
            // The archive is written as "data" and the entry starts with "Script/", so
            // "Shop/Shop.xml" is later opened as "data/Script/Shop/Shop.xml".
            writer.AddFile("Script/" + path, script.Xml());
        }
        writer.WriteFiles(dir_ / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        mounted_ = true;
    }

    std::vector<std::string> boxes_;
};

TEST_F(ContainerScriptTest, AddedContainerIsNamedAndBuiltFromItsScript) {
    UiScript script = Window("Shop_Container");
    script.keyPress = "FALSE";
    script.menus.push_back(ScriptNode("Menu").Attr("id", "ShopMenu").TextItem("Buy"));
    MountScripts({{"Shop/Shop.xml", script}});
    // A scene must be current first, since LayerZero() looks for the window in the current scene's
    // layers.
    EnterScene("scene");

    auto* shop = new ScriptedContainer("data/Script/Shop/Shop.xml");
    EXPECT_EQ(Manager().AddContainer(shop), shop);
    EXPECT_STREQ(shop->Name(), "Shop_Container");
    ASSERT_NE(shop->RootView(), nullptr);
    EXPECT_EQ(shop->RootView()->m_pContainer, shop);
    EXPECT_TRUE(shop->bound);  // its views existed when it bound them
    EXPECT_EQ(shop->m_nMode, kContainerWindow);
    EXPECT_EQ(shop->m_bKeyPressEnable, 0);
    EXPECT_EQ(Manager().FindContainer("Shop_Container"), shop);
    EXPECT_THAT(LayerZero(), ElementsAre("Shop_Container"));
    CUI_Menu* menu = Manager().FindPopupMenu("ShopMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_bVisible, 0);
    EXPECT_TRUE(boxes_.empty());

    // The root covers x 10 to 210 and y 20 to 120, so (15, 25) is just inside its top left corner.
    Frame(15, 25, kButtonPressed);
    EXPECT_EQ(Manager().FindContainerAt(15, 25), shop);
}

TEST_F(ContainerScriptTest, BindingHandsTheRecordsMenusToTheManagerHidden) {
    UI_ScriptRecord record;
    auto* menu = new CUI_Menu("ShopMenu");
    record.m_Menus.push_back(menu);
    record.m_bKeyPress = 0;
    // This container lives on the stack and is never registered with the manager; Bind() is called
    // directly with a record made by hand.
    ScriptedContainer shop("");
    shop.Bind(record);  // no root: only the menus and the key-press flag
    EXPECT_EQ(shop.RootView(), nullptr);
    EXPECT_EQ(shop.m_bKeyPressEnable, 0);
    EXPECT_EQ(Manager().FindPopupMenu("ShopMenu"), menu);
    EXPECT_EQ(menu->m_bVisible, 0);
    // The manager now holds the menu pointer, so the record must no longer list it, or the menu
    // would have two holders.
    EXPECT_TRUE(record.m_Menus.empty());
}

TEST_F(ContainerScriptTest, SecondContainerWithTheSameIdIsDeletedUnbuilt) {
    MountScripts({{"A/A.xml", Window("Same")}, {"B/B.xml", Window("Same")}});
    EnterScene("scene");
    CUI_ViewContainer* first = Manager().AddContainer(new ScriptedContainer("data/Script/A/A.xml"));
    int deletions = 0;
    auto* second = new ScriptedContainer("data/Script/B/B.xml", &deletions);
    // With a name already in use, AddContainer() deletes its argument and returns the container
    // that has the name. Callers must go on with the returned pointer, because the one they passed
    // in may be gone.
    EXPECT_EQ(Manager().AddContainer(second), first);
    EXPECT_EQ(deletions, 1);
    EXPECT_THAT(LayerZero(), ElementsAre("Same"));
}

TEST_F(ContainerScriptTest, ScriptedSceneTakesTheScreenAndMissingScriptsBuildNothing) {
    MountScripts({{"Lobby/Lobby.xml", Window("LobbyScene", "SCENE")}});
    auto* lobby = new ScriptedContainer("data/Script/Lobby/Lobby.xml");
    Manager().ChangeScene(lobby);
    EXPECT_EQ(Manager().CurrentScene(), lobby);
    EXPECT_EQ(lobby->m_nMode, kContainerScene);
    ASSERT_NE(lobby->RootView(), nullptr);
    // A scene is flagged to fill the screen, whatever area its script gives.
    EXPECT_EQ(lobby->RootView()->m_bFullSize, 1);
    // Two frames finish the scene switch, with the mouse outside every view. After them the root's
    // width is the screen's and no longer the script's 200.
    Frame(-1, -1);
    Frame(-1, -1);
    EXPECT_EQ(lobby->RootView()->m_Area.width, static_cast<float>(g_nScreenWidth));

    auto* lost = new ScriptedContainer("data/Script/Lost/Lost.xml");
    // A missing script does not make the call fail: the same container comes back, with an empty
    // name and a null root, after one message box. Code that uses RootView() has to allow for
    // that.
    EXPECT_EQ(Manager().AddContainer(lost), lost);
    EXPECT_STREQ(lost->Name(), "");
    EXPECT_EQ(lost->RootView(), nullptr);
    EXPECT_FALSE(lost->bound);
    EXPECT_THAT(boxes_,
                ElementsAre("Open Xml File UI_Manager Failed! [data/Script/Lost/Lost.xml]"));
    EXPECT_EQ(Frame(-1, -1), 0);  // a container without views takes and draws nothing
}

TEST_F(ContainerScriptTest, FirstWorldLoadMakesTheRootSceneCurrentAndRegistersTheFiveWindows) {
    // Set before the containers are created, because this value goes with the "_USA" ending of the
    // script files mounted below. TearDown() resets the settings.
    g_Settings.LOGIN.LANGUAGE = 4;
    const char* names[] = {"InfiniteDungeon", "ItemCreateEffect", "MovePVPZone", "GeneralTownMove",
                           "LevelAndDeath"};
    // Matched to names by index, and also the order in which the windows are expected in layer 0.
    // The ids are compared letter by letter, so their spelling must stay as it is even where it
    // differs from the folder name.
    const char* ids[] = {"InfiniteDungen_Container", "ItemCreateEffect_Container",
                         "MovePVPZone_Container", "TownMove_Container", "LevelAndDeathContainer"};
    std::vector<std::pair<std::string, UiScript>> scripts;
    for (int i = 0; i < 5; ++i) {
        // The first entry, for example, becomes "InfiniteDungeon/InfiniteDungeon_USA.xml".
        scripts.emplace_back(std::string(names[i]) + "/" + names[i] + "_USA.xml", Window(ids[i]));
    }
    MountScripts(scripts);

    CreateUIContainers();
    CUI_ViewContainer* scene = Manager().CurrentScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(dynamic_cast<CUI_VelmorUISceneContainer*>(scene), nullptr);
    EXPECT_THAT(LayerZero(), ElementsAre("InfiniteDungen_Container", "ItemCreateEffect_Container",
                                         "MovePVPZone_Container", "TownMove_Container",
                                         "LevelAndDeathContainer"));
    // The casts show that each name belongs to a container of the right class; a lookup by name
    // alone would accept any container with that id.
    EXPECT_NE(dynamic_cast<CUI_MovePVPZone*>(Manager().FindContainer("MovePVPZone_Container")),
              nullptr);
    EXPECT_NE(dynamic_cast<CUI_TownMoveScroll*>(Manager().FindContainer("TownMove_Container")),
              nullptr);
    EXPECT_NE(dynamic_cast<CUI_LevelAndDeathContatiner*>(
                  Manager().FindContainer("LevelAndDeathContainer")),
              nullptr);
    // The town-move window reads its scrolls on binding; these files have none.
    EXPECT_THAT(boxes_, ElementsAre("Open Xml File GENERAL TOWN-MOVE INFO Failed! "
                                    "[Data/GeneralMoveTowns_Client.xml]"));
}

TEST_F(ContainerScriptTest, ShellCreatesTheContainersAfterTheWorldLoadAndFreesTheManagerLast) {
    InstallDefaultSceneHooks();
    SceneHooks& hooks = GetSceneHooks();
    // Both hooks must be set before they are called, so these checks stop the test otherwise.
    ASSERT_TRUE(hooks.createUiContainers);
    ASSERT_TRUE(hooks.deleteUiManager);
    hooks.createUiContainers();
    ASSERT_NE(UI_Manager::Existing(), nullptr);
    EXPECT_NE(dynamic_cast<CUI_VelmorUISceneContainer*>(Manager().CurrentScene()), nullptr);
    hooks.deleteUiManager();
    // Existing() is asked here because it reports an absent manager as null.
    EXPECT_EQ(UI_Manager::Existing(), nullptr);
    // The hooks are shared beyond this test, so they are put back for the tests that follow.
    ResetSceneHooks();
}

}  // namespace
}  // namespace view_test
