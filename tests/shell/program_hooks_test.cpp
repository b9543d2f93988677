// The engine libraries' hooks after the program's start-up: every hook is installed except those
// later work fills, and the ones installed today reach the program's real parts.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/input/input.h"
#include "app/input/input_hooks.h"
#include "app/render/render_device.h"
#include "app/render/render_hooks.h"
#include "app/settings/settings.h"
#include "shell/program_hooks.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "app/sound/sound_world.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "effect/effect_list.h"
#include "effect/shadow.h"
#include "model/char_list.h"
#include "model/model_hooks.h"
#include "scene/core/scene_texture.h"
#include "scene/scene_engine_hooks.h"
#include "state/char_select.h"
#include "state/game_data.h"
#include "state/quest_guide.h"
#include "state/net_work.h"
#include "tables/datafile/data_file.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/tables_hooks.h"
#include "state/handlers/event_hooks.h"
#include "state/state_hooks.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/slot_overlays.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/quest/option_hooks.h"
#include "state/handlers/misc_hooks.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/record_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/effect_file_writer.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/model_file_writer.h"
#include "tools/writers/model_list_writer.h"
#include "tools/writers/sdata_writer.h"
#include "ui/character/gene_conversion.h"
#include "ui/character/inspect_window.h"
#include "ui/character/sheet_skill.h"
#include "ui/character/sheet_status.h"
#include "ui/character/sheet_sub.h"
#include "ui/framework/window/button_text_setting.h"
#include "ui/framework/window/window_creators.h"
#include "ui/lobby/lobby_wait.h"
#include "ui/map/map_board.h"
#include "ui/quest/gm_petition_form.h"
#include "ui/quest/npc_service_table.h"
#include "ui/quest/quest_journal.h"
#include "ui/quest/quest_window.h"
#include "ui/social/mail_box_window.h"
#include "ui/trade/gift.h"
#include "ui/trade/point_shop.h"
#include "world/world_area_data.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"
#include "ui/social/news_ticker.h"
#include "ui/social/notice_window.h"
#include "ui/map/radar.h"
#include "ui/map/war_minimap.h"
#include "state/handlers/action_window_hooks.h"

namespace {

using velmor::test::ShellTest;

// The hooks still empty after start-up, each with the issue that fills it and what it brings.
const std::map<std::string, std::string> kFilledLater = {
    // The windows the item-work, stall, point-shop and other-message handlers reach.
    {"game.miscHandlers.setNamedEntryValue", "[WM1] the application's named entries"},
};

class ProgramHooksTest : public ShellTest {
protected:
    // What main does before RunProgram.
    static void StartProgramServices() {
        InstallDefaultShellServices();
        InstallDefaultSceneHooks();
    }
};

TEST_F(ProgramHooksTest, EveryHookIsInstalledAtStartUpButThoseALaterIssueFills) {
    ASSERT_FALSE(UninstalledProgramHooks().empty()) << "the fixture starts from empty hooks";
    ASSERT_FALSE(CharSelectButtonsHook());
    StartProgramServices();
    EXPECT_TRUE(CharSelectButtonsHook()) << "a described slot refreshes the character select";
    const std::vector<std::string> missing = UninstalledProgramHooks();
    for (const std::string& name : missing) {
        EXPECT_TRUE(kFilledLater.count(name) != 0)
            << name << " is at its default after start-up: install it in InstallProgramHooks";
    }
    for (const auto& [name, filler] : kFilledLater) {
        EXPECT_TRUE(std::find(missing.begin(), missing.end(), name) != missing.end())
            << name << " is installed now (" << filler << "): take it off the list";
    }
}

// The check walks every hooks struct through its records: one hook cleared after start-up, in an
// engine library, the game state, the handlers, a window area or the shell, is named, and the
// start-up test above then fails on it.
TEST_F(ProgramHooksTest, AHookClearedAfterStartUpIsNamedByTheCheck) {
    struct Case {
        const char* name;
        void (*clear)();
    };
    const Case cases[] = {
        {"render.sceneState", [] { GetRenderHooks().sceneState = nullptr; }},
        {"game.state.windowManagerExists", [] { GetStateHooks().windowManagerExists = nullptr; }},
        {"game.socialHandlers.rebuildGuildMenu",
         [] { GetSocialHandlerHooks().rebuildGuildMenu = nullptr; }},
        {"game.miscHandlers.fusionResult", [] { GetMiscHandlerHooks().fusionResult = nullptr; }},
        {"game.option.reloadHeads", [] { GetOptionHooks().reloadHeads = nullptr; }},
        {"game.quickSlotKeys.refresh", [] { QuickSlotKeyNameHook().refresh = nullptr; }},
        {"game.lobby.wordFilterOn", [] { GetLobbyHooks().wordFilterOn = nullptr; }},
        {"game.modalLoop.unattended",
         [] {
             ModalLoopHooks hooks = GetModalLoopHooks();
             hooks.unattended = nullptr;
             SetModalLoopHooks(hooks);
         }},
        {"shell.scene.createGamble", [] { GetSceneHooks().createGamble = nullptr; }},
        {"shell.services.updateSky", [] { GetShellServices().updateSky = nullptr; }},
        {"game.tooltipPresenter", [] { SetTooltipPresenter(nullptr); }},
    };
    for (const Case& c : cases) {
        StartProgramServices();
        const std::vector<std::string> installed = UninstalledProgramHooks();
        ASSERT_TRUE(std::find(installed.begin(), installed.end(), c.name) == installed.end())
            << c.name << " is installed at start-up";
        ASSERT_EQ(kFilledLater.count(c.name), 0u) << c.name;
        c.clear();
        const std::vector<std::string> missing = UninstalledProgramHooks();
        EXPECT_TRUE(std::find(missing.begin(), missing.end(), c.name) != missing.end()) << c.name;
        EXPECT_EQ(missing.size(), installed.size() + 1) << c.name << ": only it is named";
    }
}

TEST_F(ProgramHooksTest, InstallingTwiceChangesNothingAndResetEmptiesEveryLibrary) {
    StartProgramServices();
    const std::vector<std::string> once = UninstalledProgramHooks();
    InstallProgramHooks();
    EXPECT_EQ(UninstalledProgramHooks(), once);
    ResetProgramHooks();
    const std::vector<std::string> reset = UninstalledProgramHooks();
    for (const char* name :
         {"asset.sceneAssetContainer", "render.fade.pollInput", "render.sceneState",
          "input.clientSize", "sound.GetItemTypeGroup", "tables.GetItemTypeGroup"}) {
        EXPECT_TRUE(std::find(reset.begin(), reset.end(), name) != reset.end()) << name;
    }
}

TEST_F(ProgramHooksTest, TheShellsAnswersReachTheEngine) {
    StartProgramServices();
    // The glow stays off in character select.
    g_SceneState = kSceneCharacterSelect;
    EXPECT_EQ(GetRenderHooks().sceneState(), kSceneCharacterSelect);
    EXPECT_FALSE(GetRenderHooks().waterReflection()) << "no water renderer yet";
    // The login server's number step: the shared edit takes digits only.
    CreateHandler();
    EXPECT_FALSE(GetInputHooks().digitsOnly());
    g_pNetWork->m_LoginStepFlag = 1;
    EXPECT_TRUE(GetInputHooks().digitsOnly());
    g_pNetWork->m_LoginStepFlag = 0;
    EXPECT_FALSE(GetInputHooks().digitsOnly());
}

TEST_F(ProgramHooksTest, TheWindowManagerMakesTheCharacterSheetsAsThemselves) {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
    StartProgramServices();
    const CWindowCreators& creators = CWindowCreators::Get();
    EXPECT_NE(creators.CreateAs<CSheetStatusWindow>(WindowClass::SheetStatus), nullptr);
    EXPECT_NE(creators.CreateAs<CSheetSkillWindow>(WindowClass::SheetSkill), nullptr);
    EXPECT_NE(creators.CreateAs<CSheetSubWindow>(WindowClass::SheetSub), nullptr);
    g_Settings.ConfigIniPath.clear();
}

TEST_F(ProgramHooksTest, TheWindowManagerMakesThePointShopAndItsStoreAsThemselves) {
    StartProgramServices();
    const CWindowCreators& creators = CWindowCreators::Get();
    EXPECT_NE(creators.CreateAs<CPointShopWindow>(WindowClass::PointShop), nullptr);
    EXPECT_NE(creators.CreateAs<CGiftWindow>(WindowClass::Gift), nullptr);
}

TEST_F(ProgramHooksTest, TheWindowManagerMakesTheInspectAndGeneWindowsAsThemselves) {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
    StartProgramServices();
    const CWindowCreators& creators = CWindowCreators::Get();
    EXPECT_NE(creators.CreateAs<CCharItemInfoWindow>(WindowClass::CharItemInfo), nullptr);
    EXPECT_NE(creators.CreateAs<CConvertGeneExpWindow>(WindowClass::ConvertGeneExp), nullptr);
    g_Settings.ConfigIniPath.clear();
}

TEST_F(ProgramHooksTest, TheWindowManagerMakesTheQuestJournalAsItself) {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
    StartProgramServices();
    EXPECT_NE(CWindowCreators::Get().CreateAs<CSheetQuestWindow>(WindowClass::SheetQuest), nullptr);
    EXPECT_FALSE(GetQuestWindowHooks().endJournalTracking(5)) << "no window manager, no journal";
    const NpcServiceCreator* page = CNpcServiceTable::Get().Find(kServiceQuest);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(dynamic_cast<CQuestWindow*>(page->create().get()), nullptr);

    // The tracker's spawn table is the zone's area data.
    ASSERT_TRUE(QuestSpawnTable());
    g_WorldMgr.areaData.reset();
    EXPECT_EQ(QuestSpawnTable()(), nullptr) << "a zone without area data";
    g_WorldMgr.areaData = std::make_unique<CWorldAreaData>();
    g_WorldMgr.areaData->areaCount = 1;
    g_WorldMgr.areaData->areas = std::make_unique<WORLD_AREA[]>(1);
    WORLD_AREA& area = g_WorldMgr.areaData->areas[0];
    area.centreX = 12;
    area.centreZ = 34;
    area.idCount = 1;
    area.ids = std::make_unique<int32_t[]>(1);
    area.ids[0] = 7;
    const std::vector<QuestSpawnEntry>* table = QuestSpawnTable()();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->size(), 1u);
    EXPECT_EQ((*table)[0].area[0], 12);
    EXPECT_EQ((*table)[0].area[1], 34);
    EXPECT_EQ((*table)[0].monsters, std::vector<uint32_t>{7});
    g_WorldMgr.areaData.reset();
    g_Settings.ConfigIniPath.clear();
}

// A broken-up union takes its mark off the members in view; an id not in view changes nothing.
TEST_F(ProgramHooksTest, TheUnionsEndClearsTheMarkOfAMemberInView) {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
    StartProgramServices();
    auto* member = new CCharacter();
    member->Values().unionMark = 1;
    g_WorldMgr.characters.Set(41, member);
    GetSocialHandlerHooks().clearUnionMark(42);
    EXPECT_EQ(member->Values().unionMark, 1);
    GetSocialHandlerHooks().clearUnionMark(41);
    EXPECT_EQ(member->Values().unionMark, 0);
    g_WorldMgr.characters.Erase(41);
    g_Settings.ConfigIniPath.clear();
}

TEST_F(ProgramHooksTest, TheWindowManagerMakesTheMapBoardAsItself) {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
    StartProgramServices();
    EXPECT_NE(CWindowCreators::Get().CreateAs<CMapBoardWindow>(WindowClass::MapBoard), nullptr);
    // Without a window manager the guide's step and the device reset find no board.
    GetQuestWindowHooks().showMapBoard();
    ReleaseMapBoardTargets();
    RestoreMapBoardTargets();
    g_Settings.ConfigIniPath.clear();
}

// The radar and the war minimap are made as themselves; the server's ping echo without a window
// manager goes nowhere.
TEST_F(ProgramHooksTest, TheWindowManagerMakesTheRadarAndTheWarMinimapAsThemselves) {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
    StartProgramServices();
    EXPECT_NE(CWindowCreators::Get().CreateAs<CRaderWindow>(WindowClass::Rader), nullptr);
    EXPECT_NE(CWindowCreators::Get().CreateAs<CWarMiniMapWindow>(WindowClass::WarMiniMap),
              nullptr);
    GetActionWindowHooks().warMapFocusMark(1, 2, 0);
    g_Settings.ConfigIniPath.clear();
}

// The notice window, the petition form and the mail box are made as themselves; server notices
// and the chat log's notice lines reach the ticker's two queues.
TEST_F(ProgramHooksTest, NoticesReachTheirWindowsAndTheTicker) {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
    StartProgramServices();
    const CWindowCreators& creators = CWindowCreators::Get();
    EXPECT_NE(creators.CreateAs<CNoticeWindow>(WindowClass::Notice), nullptr);
    EXPECT_NE(creators.CreateAs<CSheetMailBoxWindow>(WindowClass::SheetMailBox), nullptr);
    USER_QUQUE petition;
    EXPECT_NE(dynamic_cast<CGMInterFaceForm*>(creators.CreatePetitionForm(petition).get()),
              nullptr);

    ResetNewsTicker();
    g_ExcelXmlData.m_NoticeStyles[3].type = 3;
    g_ExcelXmlData.m_NoticeStyles[kLocalNoticeType].type = kLocalNoticeType;
    GetMiscHandlerHooks().addNewsNotice(u"server", 3);
    GetTablesHooks().chat.AddLocalNewsNotice(u"local", 10);
    ASSERT_EQ(NewsTicker().serverQueue.size(), 1u);
    EXPECT_EQ(NewsTicker().serverQueue.front().text, u"server");
    ASSERT_EQ(NewsTicker().localQueue.size(), 1u);
    EXPECT_EQ(NewsTicker().localQueue.front().kind, 10);
    ResetNewsTicker();
    g_ExcelXmlData.m_NoticeStyles.clear();
    g_Settings.ConfigIniPath.clear();
}

// The scene machine sends an account to the faction select when its faction value is 2 or all
// five character slots are empty: both answers come from the game state the server filled.
TEST_F(ProgramHooksTest, TheSceneMachineReadsTheAccountFromTheGameState) {
    StartProgramServices();
    const SceneHooks& scene = GetSceneHooks();
    EXPECT_TRUE(scene.allCharacterSlotsEmpty()) << "no handler object: no characters";
    CreateHandler();
    g_GameData.m_Country = 2;
    EXPECT_EQ(scene.factionValue(), 2);
    g_GameData.m_Country = 1;
    EXPECT_EQ(scene.factionValue(), 1);
    EXPECT_TRUE(scene.allCharacterSlotsEmpty());
    for (int slot : {0, 4}) {
        g_pNetWork->m_CharSlots[slot].filled = 1;
        EXPECT_TRUE(scene.allCharacterSlotsEmpty()) << "a slot described empty is still empty";
        g_pNetWork->m_CharSlots[slot].charId = 77;
        EXPECT_FALSE(scene.allCharacterSlotsEmpty()) << slot;
        g_pNetWork->m_CharSlots[slot] = CHARSELECT_SLOT{};
    }
    g_GameData.m_Country = 0;
}

// The text host, the cursor's leading byte, the water's login scene and the modal box before
// the device, as the engine reaches them.
TEST_F(ProgramHooksTest, TheShellsSeamsAnswerFromTheProgramsOwnParts) {
    StartProgramServices();
    const RenderHooks& render = GetRenderHooks();

    g_GameData.m_PendingUseMode = 3;
    EXPECT_EQ(render.cursor.leadingFlag(), 3);
    g_GameData.m_PendingUseMode = 0;
    EXPECT_EQ(render.cursor.leadingFlag(), 0);

    // A style table of two entries: 0 and 1 are copied, the rest leave the entry alone.
    CButtonTextSetting::ResetForTests();
    CButtonTextSetting& styles = CButtonTextSetting::GetInstance();
    styles.m_Styles = {ButtonTextStyle{0xFF102030, 0xFF000000, 0, 4},
                       ButtonTextStyle{0xFF405060, 0xFF010101, 1, 8}};
    for (const auto& [index, found, color] :
         {std::tuple{0, true, 0xFF102030u}, std::tuple{1, true, 0xFF405060u},
          std::tuple{2, false, 0xFFABCDEFu}, std::tuple{-1, false, 0xFFABCDEFu}}) {
        SCOPED_TRACE(index);
        ButtonTextStyle style{0xFFABCDEF, 0, 0, 0};
        EXPECT_EQ(render.text.GetButtonTextStyle(index, style), found);
        EXPECT_EQ(style.color, color);
    }
    CButtonTextSetting::ResetForTests();

    // The active edit is the input object's shared edit.
    CIMEEdit& edit = g_Input.m_IMEEdit;
    IImeEditView* view = render.text.ActiveImeEdit();
    ASSERT_NE(view, nullptr);
    edit.SetText(u"abc");
    edit.m_nWidthLimit = 90;
    edit.m_bMultiLine = 1;
    edit.m_bCompositionWindow = 1;
    edit.OnComposition(u"ni", 2);
    EXPECT_EQ(view->GetVisibleText(), u"abc");
    EXPECT_EQ(view->GetVisibleComposition(), u"ni");
    EXPECT_EQ(view->WidthLimit(), 90);
    EXPECT_TRUE(view->IsMultiLine());
    EXPECT_TRUE(view->CompositionWindow());
    EXPECT_EQ(view->KeyboardLanguage(), 0);
    ImeCandidateList candidates;
    EXPECT_FALSE(view->GetCandidateList(candidates));
    edit.OnComposition(u"\uD55C", 1);
    EXPECT_EQ(view->KeyboardLanguage(), kLanguageKorean) << "Hangul being composed";
    edit.Reset();
    edit.m_nWidthLimit = 500;
    edit.m_bMultiLine = 0;
    edit.m_bCompositionWindow = 0;

    // The water captures with the login's own distance in the login scene only.
    for (const uint8_t state : {kSceneStart, kSceneLogin, kSceneCharacterSelect, kSceneInGame}) {
        g_SceneState = state;
        EXPECT_EQ(GetSceneEngineHooks().water.loginScene(), state == kSceneLogin) << int(state);
    }
    g_Settings.VIDEO.WATER = 1;
    GetSceneEngineHooks().water.switchWaterOff();
    EXPECT_EQ(g_Settings.VIDEO.WATER, 0);

    // Without a device the game's box cannot be drawn: the system's box says it.
    ASSERT_EQ(CRenderDevice::Get().GetDevice(), nullptr);
    GetSceneHooks().showModalMessage("msg 10031");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "msg 10031");
}

// The program's archive: a texture of the scene engine, the transform weapon table, the weather
// effect file and a face part list.
class ProgramArchiveTest : public ProgramHooksTest {
protected:
    void SetUp() override {
        VelmorAsset::ArchiveWriter writer;
        writer.AddFile("entity/texture/wall.tga",
                       velmor::test::WriteTga(4, 4, velmor::test::SolidTexels(4, 4, 0xFF00FF00)));
        // Group 2 (item types 46 and 182) wears weapon model 31.
        writer.AddFile("BinarySData/DBTransformWeaponModelData.SData",
                       velmor::test::WriteSDataBody({"type", "weapon", "weapon1"},
                                                    {{2, 31, 32}, {46, 41, 42}}));
        // The weather: snow, an unused template, rain.
        velmor::test::EffectFileSpec weather;
        weather.templates.resize(3);
        weather.templates[2].rateMax = 200.0f;
        writer.AddFile("Effect/Weather.EFT", velmor::test::WriteEffectFile(weather));
        // Three faces for a human man in armour variant 1.
        velmor::test::PartListSpec faces;
        faces.meshNames = {"face.3DC"};
        faces.textureNames = {"face.dds"};
        faces.entries.resize(3);
        writer.AddFile("Character/Human/humm_face.MLT", velmor::test::WritePartList(faces));
        // The shadow mesh of an elf man of body kind 1.
        velmor::test::MeshFileSpec shadow;
        shadow.boneOffsets = {velmor::test::kIdentity16};
        shadow.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
        shadow.triangles = {{0, 1, 2}};
        writer.AddFile("character/elf/3dc/elmm_shadow.3DC", velmor::test::WriteMeshFile(shadow));
        writer.WriteFiles(m_dir / "data");
        StartProgramServices();
        ASSERT_TRUE(GetShellServices().mountArchive()) << GetShellServices().mountError();
    }
    void TearDown() override {
        ResetEffectListForTests();
        ClearCharLists();
        UnmountDataArchive();
    }

    velmor::test::TempDir m_dir;
    velmor::test::ScopedWorkingDirectory m_work{m_dir.Path()};
};

TEST_F(ProgramArchiveTest, TheSceneEngineLoadsItsTexturesFromTheMountedArchive) {
    plat::gfx::FixedDeviceWindow window{64, 64};
    const plat::gfx::Ref<plat::gfx::IDevice> device = velmor::test::MakeRecordDevice(window, false);
    plat::gfx::Ref<plat::gfx::ITexture> texture;
    EXPECT_EQ(
        LoadTextureFromAssetFile("data\\entity\\texture\\wall.tga", device.Get(), -1, -1, texture),
        0);
    ASSERT_TRUE(texture);
    plat::gfx::SurfaceDesc level;
    ASSERT_EQ(texture->GetLevelDesc(0, level), plat::gfx::Result::Ok);
    EXPECT_EQ(level.width, 4u);

    UnmountDataArchive();
    EXPECT_EQ(
        LoadTextureFromAssetFile("data\\entity\\texture\\wall.tga", device.Get(), -1, -1, texture),
        -1)
        << "the scene lets go of a dropped archive";
}

TEST_F(ProgramArchiveTest, TablesAndSoundsSeeTheItemTypeGroups) {
    CDataFile data;
    ASSERT_TRUE(data.LoadDBTransformWeaponModelData());
    const TRANSFORM_WEAPON_INFO* model = data.GetTransformWeaponModel(182);
    ASSERT_NE(model, nullptr) << "item type 182 is of group 2";
    EXPECT_EQ(model->weapon, 31);
    EXPECT_EQ(data.GetTransformWeaponModel(46)->weapon, 31) << "by group, not by type";
    EXPECT_EQ(data.GetTransformWeaponModel(47), nullptr) << "group 3 has no row";

    EXPECT_EQ(GetSoundWorld().GetItemTypeGroup(182), 2);
    EXPECT_EQ(GetSoundWorld().GetEquipSlotOfItemType(46), 5) << "a weapon";
}

// Row 7 is the weather's effect file, read by the installed effect file reader.
TEST_F(ProgramArchiveTest, TheStartSceneLoadsTheWeatherIntoRowSeven) {
    ASSERT_TRUE(GetSceneHooks().loadWeatherEffect());
    EXPECT_STREQ(EffectList[7].GetPath(), "data/Effect/Weather.EFT");
    EXPECT_EQ(EffectList[7].m_TemplateCount, 3);
    const std::unique_ptr<CParticleSystem> rain = CreateParticleSystem(EffectList[7], 2);
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->m_fRateMax, 200.0f);
}

// A character's action list has its race's shadow mesh loaded through the model hook.
TEST_F(ProgramArchiveTest, TheShadowMeshHookLoadsTheSlotOfRaceSexAndBodyKind) {
    ASSERT_TRUE(GetModelHooks().loadShadowMesh);
    GetModelHooks().loadShadowMesh(1, 0, 1);
    EXPECT_TRUE(g_ProjectionShadow.m_ShadowMeshes[5].HoldsAnything());
    GetModelHooks().loadShadowMesh(4, 0, 1);  // no such race: nothing changes
    EXPECT_TRUE(g_ProjectionShadow.m_ShadowMeshes[5].HoldsAnything());
    g_ProjectionShadow.ReleaseMeshes();
}

TEST_F(ProgramArchiveTest, TheChangeOfLookCountsFacesAndHairsInThePartLists) {
    const auto& count = GetLobbyHooks().partModelCount;
    ASSERT_TRUE(count);
    EXPECT_EQ(count(0, 0, 1, 4), 3) << "the entries of humm_face.MLT";
    EXPECT_EQ(count(0, 0, 1, 5), 0) << "no hair list";
    EXPECT_EQ(count(0, 0, 0, 4), 0) << "humf_face.MLT is another list";
}

}  // namespace
