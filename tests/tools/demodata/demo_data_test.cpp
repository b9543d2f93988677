// The demo data set, generated and then read back through the client's own readers: the
// archive, the system messages, the pictures, the settings, the sounds, the scripts and the
// button styles are what the lobby road opens, and two generations give the same bytes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/country.h"
#include "app/settings/settings.h"
#include "app/sound/wave_reader.h"
#include "asset/asset_access.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/common.h"
#include "corelibs/qzcommon/enc.h"
#include "effect/effect_list.h"
#include "model/action_list.h"
#include "model/animation.h"
#include "platform/core/log_line.h"
#include "platform/core/utf16_lines.h"
#include "platform/gfx/image.h"
#include "platform/window/message_box.h"
#include "shell/common_preload.h"
#include "shell/preload_steps.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "state/item_use.h"
#include "state/npc_file.h"
#include "tables/datafile/data_file.h"
#include "tables/datafile/item_add_option.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/sdata/data_file_header.h"
#include "tables/tables_hooks.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "tests/support/picture_compare.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/testserver/world_road.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_script.h"
#include "ui/framework/view/ui_view.h"
#include "ui/framework/window/button_text_setting.h"
#include "ui/social/guild_service_rows.h"

namespace {

namespace fs = std::filesystem;
using velmor::demo::BuildDemoData;
using velmor::demo::kDataKeyHex;
using velmor::demo::kDataSignature;
using velmor::demo::kDemoBlessGaugeColor;
using velmor::demo::kDemoBottomBarColor;
using velmor::demo::kDemoBottomButtonColor;
using velmor::demo::kDemoBottomSignColor;
using velmor::demo::kDemoBottomTroughColor;
using velmor::demo::kDemoExpGaugeColor;
using velmor::demo::kDemoRevolverColor;
using velmor::demo::kDemoSlotButtonColor;
using velmor::demo::kDemoSlotCellColor;
using velmor::demo::kFuryBandColor;
using velmor::demo::kFuryColor;
using velmor::demo::kLightBandColor;
using velmor::demo::kLightColor;
using velmor::demo::kListColor;
using velmor::demo::kListLeft;
using velmor::demo::kListTop;
using velmor::demo::kLoadingBands;
using velmor::demo::kLoadingHeight;
using velmor::demo::kLoadingWidth;
using velmor::demo::kLoginBands;
using velmor::demo::kLoginHeight;
using velmor::demo::kLoginWidth;
using velmor::demo::kMarkColor;
using velmor::demo::kMarkWidth;
using velmor::demo::kPanelColor;
using velmor::demo::kPanelHeight;
using velmor::demo::kPanelWidth;
using velmor::demo::kScreenHeight;
using velmor::demo::kScreenWidth;
using velmor::demo::LoadingBandCentreX;
using velmor::demo::LoginBandCentreY;
using velmor::demo::WriteDemoData;
using velmor::test::ReadFileBytes;
using velmor::test::TempDir;

using velmor::test::ProgramRun;

ProgramRun RunGenerator(const std::string& arguments) {
    return velmor::test::RunProgram(VELMOR_DEMODATA_PROGRAM, arguments);
}

// Every file below a folder by its relative path, with its bytes.
std::map<std::string, std::vector<uint8_t>> FolderFiles(const std::string& folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] =
                ReadFileBytes(entry.path().string());
        }
    }
    return files;
}

TEST(DemoDataProgramTest, TwoRunsWriteTheSameBytes) {
    TempDir dir;
    const ProgramRun first = RunGenerator("'" + dir / "one" + "'");
    ASSERT_EQ(first.status, 0) << first.output;
    const ProgramRun second = RunGenerator("'" + dir / "two" + "'");
    ASSERT_EQ(second.status, 0) << second.output;

    const auto one = FolderFiles(dir / "one");
    const auto two = FolderFiles(dir / "two");
    ASSERT_GE(one.size(), 5u);
    EXPECT_TRUE(one.count("data.sah") && one.count("data.saf") && one.count("CONFIG.INI"));
    ASSERT_EQ(one.size(), two.size());
    for (const auto& [path, bytes] : one) {
        const auto other = two.find(path);
        ASSERT_NE(other, two.end()) << path;
        EXPECT_TRUE(other->second == bytes) << path << " differs between the runs";
    }
}

// The archive finds a file by its path whatever the letters' case; a second file under one path
// would stand beside the first and one of the two pictures would never be seen.
TEST(DemoDataProgramTest, EachArchivePathIsMadeOnce) {
    const velmor::demo::DemoData data = velmor::demo::BuildDemoData();
    std::map<std::string, int> seen;
    for (const velmor::demo::DemoFile& file : data.archiveFiles) {
        std::string key = file.path;
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        ++seen[key];
    }
    for (const auto& [path, count] : seen) {
        EXPECT_EQ(count, 1) << path;
    }
}

TEST(DemoDataProgramTest, AWrongCommandLineWritesNothing) {
    for (const char* arguments : {"", "a b", "''"}) {
        const ProgramRun run = RunGenerator(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_THAT(run.output, ::testing::HasSubstr("usage: velmor-demodata <output folder>"));
    }
}

TEST(DemoDataProgramTest, AFolderThatCannotBeWrittenFailsWithItsReason) {
    TempDir dir;
    dir.Write("taken", "a file where the folder should go");
    const ProgramRun run = RunGenerator("'" + dir / "taken/demo" + "'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_THAT(run.output, ::testing::HasSubstr("velmor-demodata: "));
    EXPECT_FALSE(fs::exists(dir / "taken/demo/data.sah"));
}

// The set generated into a folder that is the working folder, the archive mounted.
class DemoDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteDemoData(BuildDemoData(), m_dir.Path());
        g_Settings.LOGIN.LANGUAGE = 4;
        plat::SetMessageBoxHook([this](const plat::MessageBoxRequest& r) {
            m_boxes.push_back(r.caption + "|" + r.text);
            return plat::MessageBoxResult::Ok;
        });
        plat::SetLogLineSink([this](std::string_view line) { m_logLines.emplace_back(line); });
        ASSERT_TRUE(MountDataArchive(true)) << GetMountError();
    }

    void TearDown() override {
        FreeSystemMessages();
        CButtonTextSetting::ResetForTests();
        UI_Manager::DestroyInstance();
        UnmountDataArchive();
        plat::SetMessageBoxHook(nullptr);
        plat::SetLogLineSink(nullptr);
        qzGetConfig().Clear();
        ClearDataFileSignature();
        qzEnc::Default().ClearKey();
        ResetSettings();
    }

    static std::vector<uint8_t> ArchiveBytes(const std::string& path) {
        CAssetFile file;
        if (!file.Open("data/" + path)) {
            return {};
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(file.BytesLeft()));
        if (!bytes.empty() && !file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
            return {};
        }
        return bytes;
    }

    static plat::gfx::Image Decoded(const std::string& path) {
        plat::gfx::Image image;
        std::string error;
        EXPECT_TRUE(plat::gfx::DecodeImage(ArchiveBytes(path), image, &error))
            << path << ": " << error;
        return image;
    }
    static plat::gfx::Image Picture(const std::string& path) {
        return Decoded("interface/" + path);
    }

    struct PictureSize {
        const char* path;
        uint32_t width, height;
    };
    // Each interface picture (path below interface/) decodes at its size.
    static void ExpectPictureSizes(std::initializer_list<PictureSize> pictures) {
        for (const PictureSize& c : pictures) {
            const plat::gfx::Image image = Picture(c.path);
            EXPECT_EQ(image.Width(), c.width) << c.path;
            EXPECT_EQ(image.Height(), c.height) << c.path;
        }
    }

    // Texel (x, y) of a decoded 32-bit picture as 0xAARRGGBB.
    static uint32_t TexelAt(const plat::gfx::Image& image, uint32_t x, uint32_t y) {
        const uint8_t* p = &image.levels[0].bytes[(static_cast<size_t>(y) * image.Width() + x) * 4];
        return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[1]) << 8 | p[0];
    }

    TempDir m_dir;
    velmor::test::ScopedWorkingDirectory m_work{m_dir.Path()};
    std::vector<std::string> m_boxes;
    std::vector<std::string> m_logLines;  // the file problems reported
};

TEST_F(DemoDataTest, TheArchiveHoldsEveryFileTheRoadOpens) {
    VelmorAsset::DataContainer* archive = GetMountedContainer();
    ASSERT_NE(archive, nullptr);
    for (const char* path : {
             "SystemMessage/USA.txt",
             "SystemMessage2/USA.txt",
             "ExcelXml/FontStyleSet.xml",
             "interface/Login/BG.tga",
             "interface/Login/LoginCheck.tga",
             "interface/Loading/loadbar_light.tga",
             "interface/Loading/loadbar_light2.tga",
             "interface/Loading/loadbar_bg.tga",
             "interface/Loading/loading_USA.jpg",
             "interface/Loading/random_loading01_USA.jpg",
             "interface/Loading/random_loading09_USA.jpg",
             "interface/Loading/loading64_USA.jpg",
             "interface/Button/Design0.tga",
             "interface/Button/Design2.tga",
             "interface/Common/scrollbar3.tga",
             "interface/Message/message.tga",
             "interface/Serverselect/bg.tga",
             "interface/Serverselect/Mark.tga",
             "interface/Serverselect/text/MainTitle_USA.tga",
             "interface/Serverselect/text/01_USA.tga",
             "interface/Serverselect/text/02_USA.tga",
             "interface/CountrySelect/Bg.tga",
             "interface/CountrySelect/light_over.tga",
             "interface/CountrySelect/light_select.tga",
             "interface/CountrySelect/fury_over.tga",
             "interface/CountrySelect/fury_select.tga",
             "interface/CountrySelect/text/LightNormal_USA.tga",
             "interface/CountrySelect/text/LightOver_USA.tga",
             "interface/CountrySelect/text/LightSelect_USA.tga",
             "interface/CountrySelect/text/FuryNormal_USA.tga",
             "interface/CountrySelect/text/FuryOver_USA.tga",
             "interface/CountrySelect/text/FurySelect_USA.tga",
             "Script/InfiniteDungeon/InfiniteDungeon_USA.xml",
             "Script/ItemCreateEffect/ItemCreateEffect_USA.xml",
             "Script/MovePVPZone/MovePVPZone_USA.xml",
             "Script/GeneralTownMove/GeneralTownMove_USA.xml",
             "Script/LevelAndDeath/LevelAndDeath_USA.xml",
             "sound/ui_button001.wav",
             "sound/ui_window.wav",
             "sound/ui_login001.wav",
             "sound/music/bgm_title.wav",
             "sound/music/BGM_select01.wav",
             "sound/music/BGM_select02.wav",
             "sound/music/BGM_load0001.wav",
         }) {
        EXPECT_NE(archive->FindFile(path), nullptr) << path;
    }
    for (const char* loose : {"CONFIG.INI", "qzConfig.cfg", "Tip/Tip_USA.txt"}) {
        EXPECT_TRUE(fs::is_regular_file(m_dir / loose)) << loose;
    }
}

// An attack (the bare-handed one too), the hit reaction and the death play once; a looping attack
// would leave the character in its attack state, where it can neither walk nor click anything
// again nor ask for another blow.
TEST_F(DemoDataTest, AttacksHitReactionsAndTheDeathPlayOnceSittingGoesOnAndEverythingElseLoops) {
    for (uint8_t race = 0; race < 4; ++race) {
        for (uint8_t sex = 0; sex < 2; ++sex) {
            for (uint8_t body = 0; body < 2; ++body) {
                CAniListData list(race, sex, body);
                ASSERT_TRUE(
                    list.Load(CAniListData::FileName(race, sex, body), CAniListData::Folder(race)))
                    << CAniListData::FileName(race, sex, body);
                for (int32_t motion = 0; motion < 120; ++motion) {
                    CAniData* animation = list.GetAnimation(motion);
                    ASSERT_NE(animation, nullptr) << motion;
                    const bool once = IsAttackMotion(motion) ||
                                      motion == GetWeaponAttackMotion(0) || motion == 9 ||
                                      motion == 114;
                    // Sitting down goes on into the seated pose, standing up into the idle.
                    const int chain = motion == 10 ? 12 : motion == 11 ? 0 : -1;
                    EXPECT_EQ(animation->EndRule(), chain >= 0 ? 2
                                                    : once     ? 0
                                                               : 1)
                        << CAniListData::FileName(race, sex, body) << " motion " << motion;
                    if (chain >= 0) {
                        EXPECT_EQ(animation->ChainMotion(), chain) << motion;
                    }
                }
                list.Clear();
            }
        }
    }
}

TEST_F(DemoDataTest, EveryMessageOfTheRoadHasAnEnglishText) {
    LoadSystemMessages();
    LoadSystemMessages2();
    EXPECT_THAT(m_boxes, ::testing::IsEmpty());
    EXPECT_THAT(m_logLines, ::testing::IsEmpty());
    // The ids the start-up, the scenes, the connection handlers and the lobby screens show.
    const int32_t ids[] = {10038, 10056, 10058, 10059, 10060, 10061, 10062, 10063, 10064,
                           10065, 10069, 10070, 10071, 10121, 5089,  10030, 10031, 10032,
                           10033, 10034, 13638, 12110, 10019, 10020, 10022, 10023, 10024,
                           10025, 10026, 10027, 10028, 10122, 10029, 10105, 10104, 808,
                           13864, 12004, 12005, 10080, 10081, 10082, 10079, 10072, 10096,
                           10073, 10074, 10075, 10076, 10077, 10078, 12109, 12108};
    for (const int32_t id : ids) {
        const std::string text = GetMsg(id);
        EXPECT_FALSE(text.empty()) << id;
        EXPECT_EQ(text.find("GetMsg Error"), std::string::npos) << id << ": " << text;
    }
    EXPECT_STREQ(GetMsg(13638), "Press Enter to log in");
    EXPECT_STREQ(GetMsg(12004), "OK");
    EXPECT_STREQ(GetMsg(10082), "Good");
    EXPECT_STREQ(GetMsg(12108), "Confirm");
}

// The chat lines of a blow, with the names the client puts in them: the player (Aldric) strikes a
// monster or is struck by one, and a party member (Nell) strikes or is struck. A hit is a hit, a
// critical says so, a miss does no damage.
TEST_F(DemoDataTest, TheCombatLinesSayWhatEachBlowDid) {
    LoadSystemMessages();
    const struct {
        int32_t id;
        const char* first;
        const char* second;
        const char* line;
    } cases[] = {
        {1000, "Aldric", "Meadow Beetle", "You hit Meadow Beetle for 25 damage."},
        {1001, "Aldric", "Meadow Beetle", "Meadow Beetle hit you for 25 damage."},
        {1002, "Aldric", "Meadow Beetle", "Critical hit! You struck Meadow Beetle for 25 damage."},
        {1003, "Aldric", "Meadow Beetle", "Critical hit! Meadow Beetle struck you for 25 damage."},
        {1004, "Aldric", "Meadow Beetle", "You missed Meadow Beetle."},
        {1005, "Meadow Beetle", "Meadow Beetle", "Meadow Beetle missed you."},
        {1006, "Nell", "Meadow Beetle", "Nell hit Meadow Beetle for 25 damage."},
        {1007, "Nell", "Meadow Beetle", "Meadow Beetle hit Nell for 25 damage."},
        {1008, "Nell", "Meadow Beetle", "Critical hit! Nell struck Meadow Beetle for 25 damage."},
        {1009, "Nell", "Meadow Beetle", "Critical hit! Meadow Beetle struck Nell for 25 damage."},
        {1010, "Nell", "Meadow Beetle", "A blow between Nell and Meadow Beetle missed."},
    };
    for (const auto& c : cases) {
        ResetMsgParams();
        CopyAnsiToWide(c.first, g_MsgParams.ParamP);
        CopyAnsiToWide(c.second, g_MsgParams.ParamT);
        g_MsgParams.ParamV = 25;
        EXPECT_STREQ(GetMsg(c.id), c.line) << c.id;
    }
    ResetMsgParams();
}

// Every text the road's screens and windows look up is in the table: the client logs none
// missing. The road's own run checks the same from its output; this names the ids of the screens
// the road passes by (the creation screen, the help page, the tooltips) so that a text dropped
// from the table shows here first.
TEST_F(DemoDataTest, TheScreensAndWindowsTextsAreThere) {
    LoadSystemMessages();
    m_logLines.clear();
    const int32_t ids[] = {
        // The character creation.
        12153, 12154, 12155, 12102, 12107, 12109, 12500, 12501, 12502, 12503, 12504, 12505, 12506,
        12507, 12508, 12179, 12180, 12181, 12182, 12183, 12184, 12185, 12186, 12187, 12188, 12189,
        12190, 5022, 5023, 5024, 5025, 5026, 5027, 5028, 5029, 5030, 5031, 5032, 5033, 4997, 4998,
        5045, 5580, 5581, 5500,
        // The bottom bar, the inventory, the potion slots, the help page.
        12199, 12157, 12158, 12159, 12160, 12161, 12162, 12163, 12164, 12165, 12076, 12075, 12071,
        4995, 12173, 12174, 12175, 12176, 12177, 12178,
        // Tooltips and titles.
        5191, 5192, 5201, 5211, 523, 6541, 6542, 5154,
        // Chat lines of the server.
        482, 6606, 10059};
    for (const int32_t id : ids) {
        const std::string text = GetMsg(id);
        EXPECT_EQ(text.find("GetMsg Error"), std::string::npos) << id << ": " << text;
    }
    EXPECT_THAT(m_logLines, ::testing::IsEmpty());
}

// Some words stand in more than one place: three NPC titles also name guild house services, whose
// rows put the level's word straight before the number; the item's tooltip and info text put
// that word before a padded number and a colon; a message box's countdown puts the seconds' unit
// straight after the number, the death view after a space. Each reads right in every place, and
// each listed service's description (the client's built-in guild house records) names it.
TEST_F(DemoDataTest, WordsSharedBySeveralWindowsReadRightInEach) {
    LoadSystemMessages();
    const auto format = [](const char* pattern, auto... values) {
        char line[256];
        std::snprintf(line, sizeof line, pattern, values...);
        return std::string(line);
    };
    const std::string level = GetMsg(5211);
    const std::string unit = GetMsg(10003);
    const struct {
        std::string line, expected;
    } cases[] = {
        {format("%s %s%d", std::string(GetMsg(5155)).c_str(), level.c_str(), 1), "Merchant Lv1"},
        {format("%s %s%d", std::string(GetMsg(5156)).c_str(), level.c_str(), 2), "Outfitter Lv2"},
        {format("%s %s%d", std::string(GetMsg(5165)).c_str(), level.c_str(), 1),
         "Storekeeper Lv1"},
        {format("%s %5d", level.c_str(), 20), "Lv    20"},
        {format("%s:%u", level.c_str(), 20u), "Lv:20"},
        {format("%s\n%d%s", "Fight Oakshield?", 10, unit.c_str()), "Fight Oakshield?\n10s"},
        {format("%d %s", 179, unit.c_str()), "179 s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.line, c.expected);
    }

    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        return text;
    };
    ASSERT_FALSE(g_GameData.ReadGuildHouseTable({}));  // no file: the built-in records
    for (const GuildServiceSlot& slot : kGuildServiceSlotTable) {
        if (slot.row < 0) {
            continue;
        }
        const std::string name = GetMsg(slot.nameMessage);
        const GUILD_HOUSE_DATA* record = g_GameData.FindGuildHouseInfo(1, slot.id);
        ASSERT_NE(record, nullptr) << slot.id;
        const std::string description = GetMsg(record->nameMessage);
        EXPECT_NE(lower(description).find(lower(name)), std::string::npos)
            << "service " << slot.id << " \"" << name << "\": " << description;
    }
    g_GameData.Reset();
}

TEST_F(DemoDataTest, PicturesDecodeAtTheSizesTheScreensDrawThem) {
    // Pictures drawn at their own size come in powers of two: the loader rounds up to one.
    ExpectPictureSizes({{"Login/BG.tga", 1920, 1200},
                        {"Login/LoginCheck.tga", 32, 32},
                        {"Loading/loadbar_light.tga", 64, 128},
                        {"Loading/loadbar_light2.tga", 256, 32},
                        {"Loading/loadbar_bg.tga", 4, 8},
                        {"Loading/loading_USA.jpg", 1024, 768},
                        {"Loading/random_loading05_USA.jpg", 1024, 768},
                        {"Button/Design2.tga", 128, 32},
                        {"Common/scrollbar3.tga", 64, 64},
                        {"Message/message.tga", 512, 256},
                        {"Serverselect/bg.tga", 512, 512},
                        {"Serverselect/Mark.tga", 512, 32},
                        {"Serverselect/text/MainTitle_USA.tga", 256, 32},
                        {"Serverselect/text/01_USA.tga", 128, 16},
                        {"CountrySelect/Bg.tga", 2048, 2048},
                        {"CountrySelect/light_select.tga", 2048, 2048},
                        {"CountrySelect/text/FuryOver_USA.tga", 256, 64},
                        {"CountrySelect/text/LightSelect_USA.tga", 1024, 64},
                        {"CharacterSelect/button/select_start_USA.tga", 256, 64},
                        {"CharacterMake/info.tga", 512, 256},
                        {"CharacterMake/basicinfo_bg.tga", 512, 512},
                        {"CharacterMake/appearance_bg.tga", 512, 512},
                        {"CharacterMake/mode_bg.tga", 512, 512},
                        {"CharacterMake/ClassInfo/BG.tga", 512, 512},
                        {"CharacterMake/button/create_tab_button.tga", 128, 32},
                        {"CharacterMake/Button/fighter_worrior.tga", 128, 128},
                        {"CharacterMake/Button/priest_oracle.tga", 128, 128},
                        {"CharacterMake/button/sexM.tga", 64, 64},
                        {"CharacterMake/button/sexW.tga", 64, 64},
                        {"CharacterMake/button/navi_left.tga", 128, 128},
                        {"CharacterMake/button/navi_right.tga", 128, 128},
                        {"CharacterMake/button/navi_play.tga", 32, 64},
                        {"CharacterMake/button/navi_zoomout.tga", 32, 64}});
    // The textures of the common preload.
    for (const PictureSize& c :
         {PictureSize{"cl.tga", 128, 128}, {"shadow.tga", 128, 128}, {"spheremap.bmp", 256, 256}}) {
        const plat::gfx::Image image = Decoded(c.path);
        EXPECT_EQ(image.Width(), c.width) << c.path;
        EXPECT_EQ(image.Height(), c.height) << c.path;
    }
}

// The option window and its system page: their pictures at the sizes they are drawn from, the
// texts of their buttons, tabs and refusals, and the plain sea the graphics tab's water switch
// brings in.
TEST_F(DemoDataTest, TheOptionWindowsPicturesTextsAndThePlainSeaAreThere) {
    ExpectPictureSizes({{"Option/main.tga", 256, 512},
                        {"Option/text/mainMainTitle.tga", 128, 32},
                        {"Option/text/MainTitle.tga", 256, 32},
                        {"Option/graphic.tga", 512, 512},
                        {"Option/sound.tga", 512, 512},
                        {"Option/user.tga", 512, 512},
                        {"Option/key.tga", 512, 512},
                        {"Option/plus_key.tga", 512, 512},
                        {"Option/text/key03.tga", 128, 16},
                        {"option/tab_button.tga", 128, 32},
                        {"option/graphic_slider.tga", 16, 16},
                        {"Common/button/downarrow.tga", 32, 32},
                        {"Chat/chat_check.tga", 32, 16}});
    LoadSystemMessages();
    for (const int32_t id :
         {12111, 12112, 12113, 12114, 12115, 12146, 12147, 12148, 12149, 12150, 12090, 367, 368}) {
        EXPECT_EQ(std::string(GetMsg(id)).find("GetMsg Error"), std::string::npos) << id;
    }
    EXPECT_STREQ(GetMsg(12149), "Keys");
    VelmorAsset::DataContainer* archive = GetMountedContainer();
    ASSERT_NE(archive, nullptr);
    for (const std::string& path : {std::string("entity/water/") + velmor::demo::kDemoSeaFile,
                                    std::string("entity/water/demo_sea.dds")}) {
        EXPECT_NE(archive->FindFile(path.c_str()), nullptr) << path;
    }
}

// The pictures of the windows the road opens, under the names the client asks for (a
// language's picture with the language's suffix) and laid out for the way it draws them.
TEST_F(DemoDataTest, TheWindowsPicturesAreNamedAndLaidOutAsTheClientDrawsThem) {
    using namespace velmor::demo;
    const std::string suffix(GetCountrySuffix(g_Settings.LOGIN.LANGUAGE));
    ASSERT_EQ(suffix, "_USA");
    ExpectPictureSizes({{"Message/message.tga", 512, 256},
                        {"Common/tipbox.tga", 32, 32},
                        {"Common/tipbox3.tga", 32, 32},
                        {"Button/Design1.tga", 128, 32},
                        {"Common/button/PlusAndMinus.tga", 64, 128},
                        {"Common/scrollbar.tga", 64, 64},
                        {"Option/help.tga", 512, 512},
                        {"help/button/option_help_button.tga", 128, 32},
                        {"help/text/1_basic_nav.tga", 128, 8 * 16},
                        {"help/text/2_play_nav.tga", 128, 4 * 16},
                        {"help/text/3_interface_nav.tga", 128, 16 * 16},
                        {"help/text/4_etc_nav.tga", 128, 4 * 16},
                        {"help/image/USA/1_1_move.tga", 512, 512},
                        {"help/image/USA/2_1_levelup.tga", 512, 256},
                        {"help/image/USA/3_9_quest.tga", 512, 256},
                        {"help/image/USA/6_1_playmode.tga", 512, 256},
                        {"1_4_chat_02.tga", 512, 512}});
    // The count dialog's and the shop's titles are the language's pictures.
    for (const std::string title : {"Trade/text/Item_01", "BasicShop/text/MainTitle"}) {
        const plat::gfx::Image image = Picture(title + suffix + ".tga");
        EXPECT_EQ(image.Width(), 128u) << title;
    }

    // Each bag tab's face covers its 50 x 26 at the corner of the 64 x 32 cell the client draws,
    // normal and under the mouse; the rest of the cell is clear, over the neighbouring tab and
    // below the row.
    for (const char* tabs :
         {"Inventory/button/inven_button1.tga", "Inventory/button/inven_button2.tga"}) {
        const plat::gfx::Image image = Picture(tabs);
        ASSERT_EQ(image.Width(), 128u) << tabs;
        for (uint32_t bag = 0; bag < 8; ++bag) {
            for (const uint32_t left : {0u, 64u}) {
                const uint32_t top = bag * 32;
                EXPECT_EQ(TexelAt(image, left + 25, top + 13) >> 24, 0xFFu) << tabs << " " << bag;
                EXPECT_EQ(TexelAt(image, left + kDemoBagTabWidth - 1, top + 13) >> 24, 0xFFu);
                EXPECT_EQ(TexelAt(image, left + kDemoBagTabWidth, top + 13) >> 24, 0u)
                    << tabs << " " << bag << ": the face runs into the next tab";
                EXPECT_EQ(TexelAt(image, left + 25, top + kDemoBagTabHeight) >> 24, 0u)
                    << tabs << " " << bag << ": the face runs below the row";
            }
        }
    }

    // The frame images tooltips stand on: a dark face, nearly opaque, within a light edge.
    for (const char* frame : {"Common/tipbox.tga", "Common/tipbox3.tga"}) {
        const plat::gfx::Image image = Picture(frame);
        EXPECT_EQ(TexelAt(image, 16, 16), kDemoTipBoxColor) << frame;
        EXPECT_GE(kDemoTipBoxColor >> 24, 0xE0u);
        EXPECT_EQ(TexelAt(image, 0, 16), kDemoTipBoxEdgeColor) << frame;
        EXPECT_EQ(TexelAt(image, 31, 16), kDemoTipBoxEdgeColor) << frame;
    }

    // The message box of kind 1 shows the top-left 290 x 172 of its picture: framed on the left,
    // the top and the bottom there, clear below. The blocking box squeezes the whole picture:
    // framed on its outer edges, its face with no line across the middle row.
    const plat::gfx::Image box = Picture("Message/message.tga");
    EXPECT_EQ(TexelAt(box, kDemoMessageBoxWidth / 2, kDemoMessageBoxHeight / 2),
              kDemoMessageBoxColor);
    for (int32_t x = 2; x < 510; ++x) {
        ASSERT_EQ(TexelAt(box, x, kDemoMessageBoxHeight / 2), kDemoMessageBoxColor) << x;
    }
    EXPECT_EQ(TexelAt(box, 511, kDemoMessageBoxHeight / 2), kPanelBorderColor);
    EXPECT_EQ(TexelAt(box, kDemoMessageBoxWidth / 2, kDemoMessageBoxHeight - 1), kPanelBorderColor);
    EXPECT_EQ(TexelAt(box, 0, kDemoMessageBoxHeight / 2), kPanelBorderColor);
    EXPECT_EQ(TexelAt(box, kDemoMessageBoxWidth / 2, 0), kPanelBorderColor);
    EXPECT_EQ(TexelAt(box, 10, kDemoMessageBoxHeight + 10) >> 24, 0u);

    // Plus on the left half and minus on the right, in each state's quarter: both have the
    // crossbar, only the plus the upright.
    const plat::gfx::Image signs = Picture("Common/button/PlusAndMinus.tga");
    for (uint32_t state = 0; state < 4; ++state) {
        const uint32_t middle = state * 32 + 16;
        EXPECT_EQ(TexelAt(signs, 10, middle), 0xFFFFFFFFu) << "the plus's bar, state " << state;
        EXPECT_EQ(TexelAt(signs, 16, middle - 6), 0xFFFFFFFFu) << "the plus's upright";
        EXPECT_EQ(TexelAt(signs, 42, middle), 0xFFFFFFFFu) << "the minus's bar, state " << state;
        EXPECT_NE(TexelAt(signs, 48, middle - 6), 0xFFFFFFFFu) << "the minus has no upright";
    }
    EXPECT_EQ(TexelAt(signs, 4, 4), kDemoPlusMinusColor);
    EXPECT_EQ(TexelAt(Picture("Button/Design1.tga"), 16, 24), kDemoDesign1Color);

    // The help page's topics keep their words left of the scroll bar, the rest of the 512 texels
    // the viewport draws being clear.
    for (const char* topic : {"help/image/USA/1_1_move.tga", "help/image/USA/2_4_trade.tga",
                              "help/image/USA/5_1_subskill.tga", "1_4_chat_02.tga"}) {
        const plat::gfx::Image image = Picture(topic);
        EXPECT_EQ(TexelAt(image, 4, 4), kDemoHelpPictureColor) << topic;
        EXPECT_EQ(TexelAt(image, 420, 4) >> 24, 0u) << topic;
    }
}

// The help page stretches band j of a category's strip over sub-page button j, whose widths the
// page lays out unevenly (27 to 65 px). Every button must still show a face of one width in the
// middle of its area, with its number as wide as any other "1": a face filling its band would
// come out twice as wide on the wider buttons, its number stretched with it.
// The events window stretches its row mark over 412 x 57 pixels, 10 above and 5 left of an open
// row's text: the name's 13-pixel line and, 10 pixels under it, the levels' line. The band's
// frame runs down the left of both lines and crosses neither.
TEST_F(DemoDataTest, TheEventsRowMarkFramesBothLinesOfAnOpenRow) {
    const plat::gfx::Image mark = Picture("EventSystem/Mark.tga");
    ASSERT_GT(mark.Width(), 0u);
    const auto texelAt = [&](int32_t x, int32_t y) {
        return TexelAt(mark, static_cast<uint32_t>((x * 2 + 1) * mark.Width() / (2 * 412)),
                       static_cast<uint32_t>((y * 2 + 1) * mark.Height() / (2 * 57)));
    };
    constexpr int32_t kFirstLine = 10, kLastLineEnd = 10 + 10 + 13;
    for (int32_t y = kFirstLine; y < kLastLineEnd; ++y) {
        EXPECT_EQ(texelAt(0, y), velmor::demo::kDemoEventMarkColor) << "the left edge at " << y;
        for (const int32_t x : {5, 40, 100}) {
            EXPECT_NE(texelAt(x, y), velmor::demo::kDemoEventMarkColor)
                << "the frame crosses the text at " << x << "," << y;
        }
    }
}

TEST_F(DemoDataTest, TheHelpPagesNumberButtonsLookAlikeOnEveryWidth) {
    using velmor::demo::kDemoHelpTabColor;
    struct StripCase {
        const char* path;
        std::vector<int32_t> widths;  // the page's sub-page buttons, in band order
        int32_t bands;
    };
    const StripCase strips[] = {
        {"help/text/1_basic_nav.tga", {30, 27, 60, 27, 60, 38, 27}, 8},
        {"help/text/2_play_nav.tga", {39, 63, 65, 52}, 4},
        {"help/text/3_interface_nav.tga", {36, 36, 37, 35, 35, 38, 37, 36, 47}, 16},
        {"help/text/4_etc_nav.tga", {62, 62, 62}, 4},
    };
    std::vector<float> faceWidths, firstNumberWidths;
    for (const StripCase& strip : strips) {
        const plat::gfx::Image image = Picture(strip.path);
        ASSERT_EQ(image.Height(), static_cast<uint32_t>(strip.bands * 16)) << strip.path;
        const auto texels = static_cast<int32_t>(image.Width());
        for (size_t band = 0; band < strip.widths.size(); ++band) {
            const auto middle = static_cast<uint32_t>(band * 16 + 8);
            int32_t first = -1, last = -1;
            for (int32_t x = 0; x < texels; ++x) {
                if (TexelAt(image, static_cast<uint32_t>(x), middle) >> 24 != 0) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
            ASSERT_GE(first, 0) << strip.path << " band " << band << " is empty";
            // Pixels of the button per texel of the band.
            const float scale = static_cast<float>(strip.widths[band]) / static_cast<float>(texels);
            faceWidths.push_back(static_cast<float>(last - first + 1) * scale);
            EXPECT_NEAR(static_cast<float>(first + last + 1) / 2, static_cast<float>(texels) / 2,
                        1.5f / scale)
                << strip.path << " band " << band << ": the face is off the button's middle";
            EXPECT_LT(faceWidths.back(), static_cast<float>(strip.widths[band]) - 1.0f)
                << strip.path << " band " << band << ": the face fills its button";
            // Drawn as the page draws it, each pixel of the button taking the texel under its
            // centre: the face shows its frame on both sides.
            std::vector<uint32_t> shown;
            for (int32_t pixel = 0; pixel < strip.widths[band]; ++pixel) {
                const auto texel =
                    static_cast<uint32_t>((static_cast<float>(pixel) + 0.5f) / scale);
                if (const uint32_t colour = TexelAt(image, texel, middle); colour >> 24 != 0) {
                    shown.push_back(colour);
                }
            }
            ASSERT_GE(shown.size(), 2u) << strip.path << " band " << band;
            EXPECT_NE(shown.front(), kDemoHelpTabColor)
                << strip.path << " band " << band << ": no frame on the left";
            EXPECT_EQ(shown.back(), shown.front())
                << strip.path << " band " << band << ": no frame on the right";
            if (band == 0) {
                // The number: the ink of the face's rows that is neither face nor frame (the
                // frame's sides kept 2 px away).
                const auto margin = static_cast<int32_t>(std::ceil(2.0f / scale));
                int32_t inkFirst = -1, inkLast = -1;
                for (uint32_t y = 2; y < 14; ++y) {
                    for (int32_t x = first + margin; x <= last - margin; ++x) {
                        if (TexelAt(image, static_cast<uint32_t>(x), y) != kDemoHelpTabColor) {
                            inkFirst = inkFirst < 0 ? x : std::min(inkFirst, x);
                            inkLast = std::max(inkLast, x);
                        }
                    }
                }
                ASSERT_GE(inkFirst, 0) << strip.path << ": no number on the first face";
                firstNumberWidths.push_back(static_cast<float>(inkLast - inkFirst + 1) * scale);
            }
        }
        // The bands past the last button are clear.
        for (auto band = static_cast<uint32_t>(strip.widths.size());
             band < static_cast<uint32_t>(strip.bands); ++band) {
            EXPECT_EQ(TexelAt(image, image.Width() / 2, band * 16 + 8) >> 24, 0u)
                << strip.path << " band " << band;
        }
    }
    const auto [leastFace, mostFace] = std::minmax_element(faceWidths.begin(), faceWidths.end());
    EXPECT_LE(*mostFace - *leastFace, 1.5f) << "the faces differ in width on the screen";
    const auto [leastOne, mostOne] =
        std::minmax_element(firstNumberWidths.begin(), firstNumberWidths.end());
    EXPECT_LE(*mostOne - *leastOne, 1.5f) << "a \"1\" is stretched wider on a wider button";
}

// The keys tabs write what each slot does on the slot's left, clear of the slot (where the
// client writes the key's name) and of the tab buttons over the page's left columns.
TEST_F(DemoDataTest, TheKeysTabsSayWhatEachSlotDoes) {
    using namespace velmor::demo;
    struct KeysTab {
        const char* picture;
        int32_t slots;
        uint32_t colour;
    };
    for (const KeysTab& tab : {KeysTab{"Option/key.tga", 20, kDemoOptionTabColors[3]},
                               KeysTab{"Option/plus_key.tga", 10, kDemoOptionTabColors[4]}}) {
        const plat::gfx::Image image = Picture(tab.picture);
        const bool keys = tab.slots == 20;
        for (int32_t i = 0; i < tab.slots; ++i) {
            const uint32_t left =
                static_cast<uint32_t>(keys ? 228 + 170 * ((i / 5) % 2) : 228 + 170 * (i % 2));
            const uint32_t top = static_cast<uint32_t>(keys ? 72 + 145 * (i / 10) + 29 * (i % 5)
                                                            : 72 + 29 * (i / 2));
            uint32_t nearest = 0xFFFFFFFFu;
            for (uint32_t y = top; y < top + 17; ++y) {
                for (uint32_t x = left - 80; x < left; ++x) {
                    nearest = std::min(nearest, velmor::test::ChannelDistance(TexelAt(image, x, y),
                                                                              kDemoKeyActionColor));
                }
                // A glyph's ink may reach a texel or two past its advance; never the slot's
                // last three texels before it.
                for (uint32_t x = left - 3; x < left; ++x) {
                    EXPECT_EQ(TexelAt(image, x, y), tab.colour)
                        << tab.picture << " slot " << i << ": the words touch the slot";
                }
                for (uint32_t x = left; x < left + 50; ++x) {
                    ASSERT_EQ(TexelAt(image, x, y), kDemoKeySlotColor)
                        << tab.picture << " slot " << i << " at " << x << "," << y;
                }
            }
            EXPECT_LE(nearest, 8u) << tab.picture << " slot " << i << " says nothing";
        }
        // The tab buttons (128 wide from x 14, rows 57 to 210) cover nothing written.
        for (uint32_t y = 57; y < 211; ++y) {
            for (uint32_t x = 14; x < 142; ++x) {
                ASSERT_EQ(TexelAt(image, x, y), tab.colour)
                    << tab.picture << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(DemoDataTest, TheLoginAndLoadingPicturesShowTheirColourBands) {
    const plat::gfx::Image login = Picture("Login/BG.tga");
    ASSERT_EQ(login.Width(), static_cast<uint32_t>(kLoginWidth));
    const uint32_t bandHeight = kLoginHeight / kLoginBands.size();
    for (size_t i = 0; i < kLoginBands.size(); ++i) {
        for (const uint32_t y :
             {bandHeight * i, bandHeight * i + bandHeight / 2, bandHeight * (i + 1) - 1}) {
            for (const uint32_t x : {0u, 960u, 1919u}) {
                EXPECT_EQ(TexelAt(login, x, static_cast<uint32_t>(y)), kLoginBands[i])
                    << "band " << i << " at " << x << "," << y;
            }
        }
    }
    // Drawn 1024 x 640 from row 64 of a 1024 x 768 screen: bands of 106.67 rows.
    EXPECT_EQ(LoginBandCentreY(0, 1024, 768), 117);
    EXPECT_EQ(LoginBandCentreY(5, 1024, 768), 650);
    EXPECT_EQ(LoginBandCentreY(0, 1280, 1024), 112 + 66);
    EXPECT_EQ(LoadingBandCentreX(3, 1024), 896);

    // JPEG gives the colours back within a few steps.
    const plat::gfx::Image loading = Picture("Loading/loading_USA.jpg");
    const uint32_t bandWidth = kLoadingWidth / kLoadingBands.size();
    for (size_t i = 0; i < kLoadingBands.size(); ++i) {
        const uint32_t got = TexelAt(loading, bandWidth * i + bandWidth / 2, kLoadingHeight / 2);
        for (const int shift : {16, 8, 0}) {
            const int a = static_cast<int>((got >> shift) & 0xFF);
            const int b = static_cast<int>((kLoadingBands[i] >> shift) & 0xFF);
            EXPECT_NEAR(a, b, 4) << "band " << i;
        }
    }
}

// The server list's thumb is drawn in three parts from its first three columns: a top end, a
// middle that is the same on every row, a bottom end; each part's face has the same colour.
TEST_F(DemoDataTest, TheScrollBarsThumbPartsJoinIntoOneBar) {
    using namespace velmor::demo;
    const plat::gfx::Image bar = Picture("Common/scrollbar3.tga");
    ASSERT_EQ(bar.Width(), 64u);
    ASSERT_EQ(bar.Height(), 64u);
    const uint32_t middle = 8;
    EXPECT_EQ(TexelAt(bar, middle, 33), kScrollBorderColor) << "the top end's edge";
    EXPECT_EQ(TexelAt(bar, middle, 60), kScrollThumbColor) << "the top end runs on into the face";
    for (uint32_t y = 32; y < 64; ++y) {
        EXPECT_EQ(TexelAt(bar, 16 + middle, y), kScrollThumbColor) << "the middle, row " << y;
    }
    EXPECT_EQ(TexelAt(bar, 32 + middle, 34), kScrollThumbColor) << "the bottom end's face";
    EXPECT_EQ(TexelAt(bar, 32 + middle, 62), kScrollBorderColor) << "the bottom end's edge";
}

// The loading bar's two pictures: the trail lights the bar's rows up to the bar's end, growing
// from clear; the flare is opaque round its centre (the point laid on the bar's end) and clear
// at its edges.
TEST_F(DemoDataTest, TheLoadingBarsTrailAndFlareMeetAtTheBarsEnd) {
    using namespace velmor::demo;
    const plat::gfx::Image trail = Picture("Loading/loadbar_light2.tga");
    ASSERT_EQ(trail.Width(), static_cast<uint32_t>(kTrailWidth));
    ASSERT_EQ(trail.Height(), static_cast<uint32_t>(kTrailHeight));
    const uint32_t row = kTrailTop + kTrailRows / 2;
    EXPECT_EQ(TexelAt(trail, 0, row) >> 24, 0u);
    EXPECT_LT(TexelAt(trail, kTrailRampWidth / 2, row) >> 24, 0xC0u);
    EXPECT_GT(TexelAt(trail, kTrailRampWidth / 2, row) >> 24, 0x40u);
    for (const uint32_t r : {static_cast<uint32_t>(kTrailTop), row, kTrailTop + kTrailRows - 1u}) {
        EXPECT_EQ(TexelAt(trail, kTrailEndX - 1, r), kGlow2Color) << r;
    }
    EXPECT_EQ(TexelAt(trail, kTrailEndX + 1, row) >> 24, 0u) << "nothing ahead of the end";
    EXPECT_EQ(TexelAt(trail, kTrailEndX - 1, kTrailTop + kTrailRows + 2) >> 24, 0u);
    // The trail's end lies on the flare's centre once both are drawn on the fill's end.
    EXPECT_EQ(Glow2Left(246) + kTrailEndX, GlowLeft(246) + kFlareCentreX);
    EXPECT_EQ(Glow2Top(768) + kTrailTop + kTrailRows / 2, GlowTop(768) + kFlareCentreY);

    const plat::gfx::Image flare = Picture("Loading/loadbar_light.tga");
    ASSERT_EQ(flare.Width(), static_cast<uint32_t>(kFlareWidth));
    ASSERT_EQ(flare.Height(), static_cast<uint32_t>(kFlareHeight));
    EXPECT_EQ(TexelAt(flare, kFlareCentreX, kFlareCentreY), kGlowColor);
    EXPECT_EQ(TexelAt(flare, kFlareCentreX, kFlareCentreY - kFlareCoreRadiusY + 2), kGlowColor);
    for (const auto& [x, y] : {std::pair{0u, 0u}, {63u, 53u}, {20u, 127u}, {63u, 127u}}) {
        EXPECT_EQ(TexelAt(flare, x, y) >> 24, 0u) << x << "," << y;
    }
}

// The start button's four state quarters each carry the label in their middle over their face.
TEST_F(DemoDataTest, EachStateOfTheStartButtonCarriesItsLabel) {
    using namespace velmor::demo;
    const plat::gfx::Image start = Picture("CharacterSelect/button/select_start_USA.tga");
    ASSERT_EQ(start.Width(), 256u);
    ASSERT_EQ(start.Height(), 64u);
    EXPECT_EQ(TexelAt(start, 20, 8), kSelectStartColor) << "the normal face left of the label";
    // The brightest texel (sum of its channels) of a stretch of a quarter's inner rows.
    const auto brightest = [&](uint32_t state, uint32_t x0, uint32_t x1) {
        uint32_t most = 0;
        for (uint32_t y = state * 16 + 2; y < state * 16 + 14; ++y) {
            for (uint32_t x = x0; x < x1; ++x) {
                const uint32_t t = TexelAt(start, x, y);
                most = std::max(most, (t >> 16 & 0xFF) + (t >> 8 & 0xFF) + (t & 0xFF));
            }
        }
        return most;
    };
    for (uint32_t state = 0; state < 4; ++state) {
        EXPECT_GT(brightest(state, 80, 176), brightest(state, 8, 64) + 150) << "state " << state;
    }
}

// The lobby's dungeon floor names a texture the archive holds: untextured, the program's white
// ambient light shows it white.
TEST_F(DemoDataTest, TheLobbyFloorIsTexturedInTheFloorColour) {
    using namespace velmor::demo;
    const std::vector<uint8_t> dungeon =
        ArchiveBytes(std::string("world/dungeon/") + kDemoDungeonName);
    const std::string name = kDemoFloorTexture;
    EXPECT_NE(std::search(dungeon.begin(), dungeon.end(), name.begin(), name.end()), dungeon.end());
    const plat::gfx::Image floor = Decoded(std::string("entity/texture/") + kDemoFloorTexture);
    ASSERT_FALSE(floor.levels.empty());
    ASSERT_GE(floor.levels[0].bytes.size(), 4u);
    EXPECT_EQ(TexelAt(floor, 0, 0), kDemoFloorColor);
}

TEST_F(DemoDataTest, TheServerListPanelHasItsDocumentedColours) {
    const plat::gfx::Image panel = Picture("Serverselect/bg.tga");
    EXPECT_EQ(TexelAt(panel, 10, 60), kPanelColor);
    EXPECT_EQ(TexelAt(panel, kListLeft + 10, kListTop + 100), kListColor);
    EXPECT_EQ(TexelAt(panel, kPanelWidth + 10, 100) >> 24, 0u);
    EXPECT_EQ(TexelAt(panel, 10, kPanelHeight + 10) >> 24, 0u);
    const plat::gfx::Image mark = Picture("Serverselect/Mark.tga");
    EXPECT_EQ(TexelAt(mark, 100, 10), kMarkColor);
    EXPECT_EQ(TexelAt(mark, kMarkWidth + 10, 10) >> 24, 0u);
}

// The faction select draws its pictures without regard to their alpha: every texel is opaque,
// and a name picture shows the screen it lies on around its letters.
TEST_F(DemoDataTest, TheFactionPicturesAreOpaqueAndFitTheScreenUnderThem) {
    for (const char* path :
         {"CountrySelect/Bg.tga", "CountrySelect/light_over.tga", "CountrySelect/fury_select.tga",
          "CountrySelect/text/LightNormal_USA.tga", "CountrySelect/text/FurySelect_USA.tga"}) {
        const plat::gfx::Image image = Picture(path);
        size_t clear = 0;
        for (size_t i = 3; i < image.levels[0].bytes.size(); i += 4) {
            clear += image.levels[0].bytes[i] != 0xFF ? 1 : 0;
        }
        EXPECT_EQ(clear, 0u) << path;
    }
    const plat::gfx::Image screen = Picture("CountrySelect/Bg.tga");
    EXPECT_EQ(TexelAt(screen, 100, 100), kFuryColor);
    EXPECT_EQ(TexelAt(screen, 100, 500), kFuryBandColor);
    EXPECT_EQ(TexelAt(screen, 1500, 500), kLightBandColor);
    EXPECT_EQ(TexelAt(screen, 1500, 1000), kLightColor);
    // The Light name at (1361, 363): its last column is the band's colour.
    const plat::gfx::Image name = Picture("CountrySelect/text/LightNormal_USA.tga");
    EXPECT_EQ(TexelAt(name, 255, 60), TexelAt(screen, 1361 + 255, 363 + 60));
    const plat::gfx::Image hover = Picture("CountrySelect/light_over.tga");
    EXPECT_NE(TexelAt(hover, 1500, 500), kLightBandColor);
    EXPECT_EQ(TexelAt(hover, 100, 500), kFuryBandColor);
}

// The bottom bar's pictures where the bar reads them: the gauge troughs in the background, the
// two gauges' rows of the fill strip, and each button's four states with the sign on its face.
TEST_F(DemoDataTest, TheBottomBarHasItsGaugesAndTenSignedButtons) {
    ExpectPictureSizes({{"Mainbottom/main_bottom.tga", 1024, 64},
                        {"Mainbottom/main_bottom_bar.tga", 1024, 32},
                        {"MainBottom/tooltip.tga", 128, 32}});
    const plat::gfx::Image bar = Picture("Mainbottom/main_bottom.tga");
    for (const uint32_t x : {23u, 500u, 522u, 1000u}) {
        EXPECT_EQ(TexelAt(bar, x, 42), kDemoBottomTroughColor) << x;
        EXPECT_EQ(TexelAt(bar, x, 53), kDemoBottomTroughColor) << x;
    }
    EXPECT_EQ(TexelAt(bar, 300, 30), kDemoBottomBarColor);
    const plat::gfx::Image gauges = Picture("Mainbottom/main_bottom_bar.tga");
    EXPECT_EQ(TexelAt(gauges, 479, 11), kDemoExpGaugeColor);
    EXPECT_EQ(TexelAt(gauges, 0, 27), kDemoBlessGaugeColor);
    // The tooltip's box lies under its caption box: 88 x 18 from (20, 2).
    const plat::gfx::Image tooltip = Picture("MainBottom/tooltip.tga");
    for (const auto& [x, y] : {std::pair{20u, 2u}, {107u, 19u}}) {
        EXPECT_GE(TexelAt(tooltip, x, y) >> 24, 0xC0u) << x << "," << y;
    }
    for (const char* name : {"Post", "Status", "Item", "Skill", "Sub", "Quest", "Guild", "WarMove",
                             "Option", "event"}) {
        const std::string path = std::string("MainBottom/button/") + name + ".tga";
        const plat::gfx::Image button = Picture(path);
        ASSERT_EQ(button.Width(), 128u) << path;
        ASSERT_EQ(button.Height(), 32u) << path;
        EXPECT_EQ(TexelAt(button, 3, 3), kDemoBottomButtonColor) << path;
        std::map<uint32_t, int> faces;
        for (uint32_t state = 0; state < 4; ++state) {
            ++faces[TexelAt(button, 32 * state + 3, 3)];
        }
        EXPECT_EQ(faces.size(), 4u) << path << ": each state its own face";
        int signTexels = 0;
        for (uint32_t y = 4; y < 28; ++y) {
            for (uint32_t x = 4; x < 28; ++x) {
                signTexels += TexelAt(button, x, y) == kDemoBottomSignColor ? 1 : 0;
            }
        }
        EXPECT_GE(signTexels, 30) << path;
    }
}

// The digits of the numbers over a hit character: each of 0-9 in its 26-texel cell of the top 36
// rows with nothing under it, the critical's burst and the miss's word in theirs; without them
// the world draws each digit as a plain quad in its tint (a red or white block). The world's
// own digit strip holds 0-9, the dot and the percent sign in its 16-texel cells.
TEST_F(DemoDataTest, TheHitDigitsAndTheNumberStripHoldTheirCells) {
    ExpectPictureSizes({{"Common/count2.TGA", 1024, 64}, {"Common/count3.tga", 256, 16}});
    const plat::gfx::Image hits = Picture("Common/count2.TGA");
    const auto opaqueIn = [&](const plat::gfx::Image& image, uint32_t x0, uint32_t y0, uint32_t x1,
                              uint32_t y1) {
        int n = 0;
        for (uint32_t y = y0; y < y1; ++y) {
            for (uint32_t x = x0; x < x1; ++x) {
                n += (TexelAt(image, x, y) >> 24) == 0xFF ? 1 : 0;
            }
        }
        return n;
    };
    for (uint32_t d = 0; d < 10; ++d) {
        EXPECT_GE(opaqueIn(hits, 26 * d, 0, 26 * d + 26, 36), 20) << "digit " << d;
        EXPECT_EQ(TexelAt(hits, 26 * d, 0) >> 24, 0u) << "the corner of digit " << d;
    }
    EXPECT_EQ(opaqueIn(hits, 0, 36, 260, 64), 0) << "under the digits";
    EXPECT_EQ(TexelAt(hits, 449, 32) >> 24, 0xFFu) << "the burst's middle";
    EXPECT_GE(opaqueIn(hits, 638, 0, 722, 30), 40) << "the miss's word";
    const plat::gfx::Image strip = Picture("Common/count3.tga");
    for (uint32_t cell = 0; cell < 12; ++cell) {
        EXPECT_GE(opaqueIn(strip, 16 * cell, 0, 16 * cell + 16, 16), 2) << "cell " << cell;
    }
}

// The slot bars' small buttons as strips of four states the bars cut in quarters, each state
// its own face; the revolver's pieces at the sizes it draws them, its frame's first slot well
// where the bar draws the slot, and its ring framing that slot.
TEST_F(DemoDataTest, TheSlotBarsButtonsAndTheRevolverHaveTheirPictures) {
    const struct {
        const char* name;
        uint32_t w, h;  // one state
    } buttons[] = {{"up", 16, 8},    {"down", 16, 8},   {"left", 8, 16},      {"right", 8, 16},
                   {"plus", 16, 16}, {"minus", 16, 16}, {"rotation", 16, 16}, {"advice", 16, 16}};
    for (const auto& b : buttons) {
        const std::string path = std::string("Slot/button/main_slot_Btn_") + b.name + ".tga";
        const plat::gfx::Image image = Picture(path);
        ASSERT_EQ(image.Width(), 4 * b.w) << path;
        ASSERT_EQ(image.Height(), b.h) << path;
        EXPECT_EQ(TexelAt(image, 1, 1), kDemoSlotButtonColor) << path;
        std::map<uint32_t, int> faces;
        for (uint32_t state = 0; state < 4; ++state) {
            ++faces[TexelAt(image, b.w * state + 1, 1)];
        }
        EXPECT_EQ(faces.size(), 4u) << path;
    }
    ExpectPictureSizes({{"Slot/main_slot_2.tga", 64, 512},
                        {"Slot/Revolver_View1.tga", 256, 64},
                        {"Slot/Revolver_View2.tga", 64, 256},
                        {"Slot/RevolverAdd2.tga", 64, 64},
                        {"Slot/RevolverAdd3.tga", 32, 64},
                        {"Slot/RevolverAdd4.tga", 64, 64},
                        {"Slot/RevolverAdd6.tga", 64, 64},
                        {"Slot/RevolverAdd7.tga", 64, 32}});
    const plat::gfx::Image across = Picture("Slot/Revolver_View1.tga");
    EXPECT_EQ(TexelAt(across, 10, 10), kDemoRevolverColor);
    EXPECT_EQ(TexelAt(across, 40 + 16, 7 + 16), kDemoSlotCellColor);
    EXPECT_EQ(TexelAt(across, 156, 10) >> 24, 0u) << "past the frame's 156 columns";
    const plat::gfx::Image ring = Picture("Slot/RevolverAdd4.tga");
    EXPECT_EQ(TexelAt(ring, 0, 17) >> 24, 0xFFu);
    EXPECT_EQ(TexelAt(ring, 17, 17) >> 24, 0u) << "the slot inside the ring";
    const plat::gfx::Image bar = Picture("Slot/main_slot_1.tga");
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(TexelAt(bar, 24 + 40 * i + 16, 7 + 16), kDemoSlotCellColor) << "cell " << i;
    }
}

// The centre notices' colours as the notice workbook gives them (white text on a box of black
// at the demo's alpha; a workbook without its colour row would give black text on nothing), and
// the first shared frame box they are drawn on: a dark face, opaque enough to shade.
TEST_F(DemoDataTest, TheCentreNoticesAreWhiteOnADarkBox) {
    CExcelXmlData tables;
    ASSERT_TRUE(tables.LoadNoticeStyles());
    ASSERT_EQ(tables.m_NoticeColors.count(1), 1u);
    const GmNoticeColors& colours = tables.m_NoticeColors.at(1);
    EXPECT_EQ(colours.textColor1, velmor::demo::kDemoNoticeTextColor);
    EXPECT_EQ(colours.textColor2, 0xFF000000u);
    EXPECT_EQ(colours.backgroundColor, velmor::demo::kDemoNoticeBoxAlpha << 24);
    ExpectPictureSizes({{"Common/tipbox.tga", 32, 32}});
    const uint32_t face = TexelAt(Picture("Common/tipbox.tga"), 16, 16);
    EXPECT_GE(face >> 24, 0xC0u) << std::hex << face;
    EXPECT_LE(face & 0xFF, 0x40u) << std::hex << face;
}

TEST_F(DemoDataTest, SettingsAndTipsReadAsTheClientReadsThem) {
    const std::vector<std::string> words = {"start", "127.0.0.1", "demo"};
    ReadAllSettings(words, m_dir.Path() + "/");
    EXPECT_EQ(g_Settings.LOGIN.LANGUAGE, 4);
    EXPECT_EQ(g_Settings.VIDEO.FULLSCREEN, 0);
    EXPECT_EQ(g_Settings.VIDEO.SIZE_X, kScreenWidth);
    EXPECT_EQ(g_Settings.VIDEO.SIZE_Y, kScreenHeight);
    EXPECT_EQ(g_Settings.ADVANCED.EFFECTS, 1);
    EXPECT_EQ(g_Settings.m_LoginServerAddress, "127.0.0.1");

    qzCommand config;
    const std::vector<uint8_t> text = ReadFileBytes(m_dir / "qzConfig.cfg");
    config.Parse(reinterpret_cast<const char*>(text.data()), text.size());
    EXPECT_EQ(config.GetString("DataKey", "framework"), kDataKeyHex);
    EXPECT_TRUE(qzEnc::ParseKey(config.GetString("DataKey", "framework")).has_value());
    EXPECT_EQ(config.GetString("DataSignature", "framework"), kDataSignature);
    EXPECT_EQ(config.GetString("SAH", "framework"), "1");

    plat::Utf16LineReader tips;
    ASSERT_TRUE(tips.Open("Tip/Tip_USA.txt"));
    std::u16string line;
    int count = 0;
    while (tips.ReadLine(line, 255)) {
        EXPECT_GT(line.size(), 10u);
        ++count;
    }
    EXPECT_EQ(count, 6);
}

TEST_F(DemoDataTest, SoundsAndMusicArePcmWaves) {
    for (const char* path :
         {"data/sound/ui_button001.wav", "data/sound/ui_window.wav", "data/sound/ui_login001.wav",
          "data/sound/music/bgm_title.wav", "data/sound/music/BGM_load0001.wav"}) {
        CWaveReader reader;
        ASSERT_TRUE(reader.Open(false, path)) << path;
        EXPECT_EQ(reader.GetFormat().formatTag, kWaveFormatPcm) << path;
        EXPECT_EQ(reader.GetFormat().channels, 1) << path;
        EXPECT_EQ(reader.GetFormat().samplesPerSec, 22050u) << path;
        EXPECT_EQ(reader.GetFormat().bitsPerSample, 16) << path;
        EXPECT_GT(reader.GetDataSize(), 1000u) << path;
    }
}

TEST_F(DemoDataTest, TheWindowScriptsAndButtonStylesLoad) {
    // The infinite dungeon's window: every view it binds by name is there (it hides itself when
    // it binds them).
    {
        UI_ScriptRecord record;
        UI_Manager::GetInstance()->LoadScript(&record, UI_ScriptPath("InfiniteDungeon").c_str());
        EXPECT_STREQ(record.m_szName, "InfiniteDungen_Container");
        ASSERT_NE(record.m_pRoot, nullptr);
        for (const char* view : {"Enter_Group_Background",
                                 "Enter_Listbox_2",
                                 "Enter_Ok_Btn",
                                 "Enter_Cancel_Btn",
                                 "Comp_Group_Background",
                                 "Comp_Listbox",
                                 "Comp_Ok_Btn",
                                 "Comp_Cancel_Btn",
                                 "Confirm_Group_Background",
                                 "Confirm_Text",
                                 "Confirm_Cancel_Btn",
                                 "Out_Ok_Btn",
                                 "Clear_Group_Background",
                                 "Clear_Stage_Num0",
                                 "Clear_Stage_Num1",
                                 "Clear_Stage_Time0",
                                 "Clear_Stage_Time3",
                                 "Clear_Goal_Text_0",
                                 "Clear_Goal_Text_2",
                                 "ClearText_Group_Background",
                                 "ClearText_Main_Text",
                                 "ClearText_Info_Text",
                                 "Stage_Start",
                                 "Start_Stage_Num0",
                                 "Start_Stage_Num1",
                                 "Clear_Success",
                                 "Clear_Failed",
                                 "AllClear_Success",
                                 "AllClear_Success_Text"}) {
            EXPECT_NE(record.m_pRoot->FindView(view), nullptr) << view;
        }
    }
    // The item-create reveal: its container hides itself when its views are bound; the views it
    // looks up by name are all there.
    {
        UI_ScriptRecord record;
        UI_Manager::GetInstance()->LoadScript(&record, UI_ScriptPath("ItemCreateEffect").c_str());
        EXPECT_STREQ(record.m_szName, "ItemCreateEffect_Container");
        ASSERT_NE(record.m_pRoot, nullptr);
        for (const char* view : {"Background", "BtnCover", "BtnSelectCover", "Ok_Btn", "Sel_Btn1",
                                 "Sel_Btn2", "Sel_Btn3", "ItemGetText1", "ItemGetText3Bg"}) {
            EXPECT_NE(record.m_pRoot->FindView(view), nullptr) << view;
        }
    }
    // The PvP zone move window: the views it binds, the list's area inside the background.
    UI_ScriptRecord pvp;
    UI_Manager::GetInstance()->LoadScript(&pvp, UI_ScriptPath("MovePVPZone").c_str());
    EXPECT_STREQ(pvp.m_szName, "MovePVPZone_Container");
    ASSERT_NE(pvp.m_pRoot, nullptr);
    CUI_View* board = pvp.m_pRoot->FindView("Background");
    ASSERT_NE(board, nullptr);
    for (const char* name : {"ContentsRect", "OK_Btn", "Close_Btn"}) {
        const CUI_View* view = board->FindView(name);
        ASSERT_NE(view, nullptr) << name;
        EXPECT_GE(view->m_Area.x, 0.0f) << name;
        EXPECT_LE(view->m_Area.x + view->m_Area.width, board->m_Area.width) << name;
        EXPECT_LE(view->m_Area.y + view->m_Area.height, board->m_Area.height) << name;
    }
    // The level-up and death window: its root stands off the screen, its two popups hidden until
    // they open, the death view with its text, countdown line and two buttons.
    UI_ScriptRecord death;
    UI_Manager::GetInstance()->LoadScript(&death, UI_ScriptPath("LevelAndDeath").c_str());
    EXPECT_STREQ(death.m_szName, "LevelAndDeathContainer");
    ASSERT_NE(death.m_pRoot, nullptr);
    for (const char* popup : {"LevelUpView", "DeathView"}) {
        const CUI_View* view = death.m_pRoot->FindView(popup);
        ASSERT_NE(view, nullptr) << popup;
        EXPECT_EQ(view->m_bVisible, 0) << popup;
    }
    for (const char* part :
         {"DeathView_Text", "DeathViewTime_Text", "DeathView_Btn_1", "DeathView_Btn_2"}) {
        EXPECT_NE(death.m_pRoot->FindView(part), nullptr) << part;
    }
    // The town-move window: the views it binds, the local map and the warning hidden until used.
    UI_ScriptRecord town;
    UI_Manager::GetInstance()->LoadScript(&town, UI_ScriptPath("GeneralTownMove").c_str());
    EXPECT_STREQ(town.m_szName, "GeneralMoveTown_Container");
    ASSERT_NE(town.m_pRoot, nullptr);
    for (const auto& [part, shown] :
         {std::pair{"Backgrond_Top", 1}, std::pair{"Close_Button", 1}, std::pair{"World_Map", 1},
          std::pair{"Local_Map", 0}, std::pair{"Local_Map_Text", 0},
          std::pair{"World_Map_Transable", 0}, std::pair{"Map_Title", 1}}) {
        const CUI_View* view = town.m_pRoot->FindView(part);
        ASSERT_NE(view, nullptr) << part;
        EXPECT_EQ(view->m_bVisible, shown) << part;
    }
    EXPECT_THAT(m_boxes, ::testing::IsEmpty());

    const CButtonTextSetting& styles = CButtonTextSetting::GetInstance();
    EXPECT_EQ(styles.StyleOf(0, 0).color, 0xFFFFFFFFu);
    EXPECT_EQ(styles.StyleOf(0, 1).color, 0xFFFFE896u);
    EXPECT_EQ(styles.StyleOf(0, 4).color, 0xFF808080u);
}

// The caption styles the windows name by number are placed as those windows draw them: the mail
// box's labels start at their points and its values end at theirs, while every state of a
// design button stays centred, and the styles the chat tabs, the radar's clock, the status bars
// and the trackers name look as each of them draws when the table lacks the style.
TEST_F(DemoDataTest, EachCaptionStyleIsPlacedAsItsWindowDrawsIt) {
    const CButtonTextSetting& styles = CButtonTextSetting::GetInstance();
    const ButtonTextStyle none{0x12345678u, 0x9ABCDEF0u, 99, 0xFFu};
    const auto style = [&](int32_t index) {
        ButtonTextStyle s = none;
        styles.GetStyle(index, s);
        EXPECT_NE(s.fontIndex, none.fontIndex) << "style " << index << " is missing";
        return s;
    };
    const uint32_t placing = kTextStyleAlign1 | kTextStyleRight | kTextStyleCentered;
    EXPECT_EQ(style(3).flags & placing, kTextStyleAlign1);
    EXPECT_EQ(style(4).flags & placing, kTextStyleRight);

    const struct {
        int32_t state;
        uint32_t color;
        int32_t fontIndex;
    } buttonStates[] = {{0, 0xFFFFFFFFu, 0},
                        {1, 0xFFFFE896u, 0},
                        {2, 0xFFC8C8C8u, 0},
                        {3, 0xFFFFFFFFu, 1},
                        {4, 0xFF808080u, 0}};
    for (const auto& c : buttonStates) {
        const ButtonTextStyle s = styles.StyleOf(0, c.state);
        EXPECT_EQ(s.flags, kTextStyleCentered) << "state " << c.state;
        EXPECT_EQ(s.color, c.color) << "state " << c.state;
        EXPECT_EQ(s.fontIndex, c.fontIndex) << "state " << c.state;
    }
    const ButtonTextStyle fallback = CButtonTextSetting::DefaultStyle();
    for (const int32_t index : {5, 8}) {
        const ButtonTextStyle s = style(index);
        EXPECT_EQ(s.flags, fallback.flags) << index;
        EXPECT_EQ(s.color, fallback.color) << index;
        EXPECT_EQ(s.strokeColor, fallback.strokeColor) << index;
        EXPECT_EQ(s.fontIndex, fallback.fontIndex) << index;
    }
    for (const int32_t index : {6, 9}) {
        const ButtonTextStyle s = style(index);
        EXPECT_EQ(s.flags & (placing | kTextStyleOutlined), kTextStyleAlign1) << index;
        EXPECT_EQ(s.color, 0xFFFFFFFFu) << index;
        EXPECT_EQ(s.fontIndex, 0) << index;
    }
}

// The tables of the common preload load through the client's own loaders, the enciphered ones
// with the key and signature that qzConfig.cfg names.
// The start scene loads the weather into row 7 (MAPEFFECTS is on in the demo's settings).
TEST_F(DemoDataTest, TheWeatherEffectFileLoadsWithItsSnowAndRain) {
    GetTablesHooks().LoadEffectData = [](CEffectData& effect) { return LoadEffectFile(effect); };
    GetTablesHooks().ReleaseEffectTexture = [](CTexture* t) { ReleaseEffectTextureReference(t); };
    CEffectData weather;
    EXPECT_EQ(weather.LoadFile("Weather.EFT", "data/Effect"), 1);
    EXPECT_EQ(weather.m_TemplateCount, 3);
    for (const int32_t particle : {0, 2}) {
        const std::unique_ptr<CParticleSystem> system = CreateParticleSystem(weather, particle);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->m_bEmitForever, 1);
        EXPECT_EQ(system->m_Frames.size(), 1u);
    }
    EXPECT_THAT(m_logLines, ::testing::IsEmpty());
    weather.Release();
    ResetTablesHooks();
}

TEST_F(DemoDataTest, ThePreloadTablesLoadWithTheKeyOfTheFrameworkSettings) {
    const std::vector<uint8_t> text = ReadFileBytes(m_dir / "qzConfig.cfg");
    qzGetConfig().Clear();
    qzGetConfig().Parse(reinterpret_cast<const char*>(text.data()), text.size());
    ASSERT_TRUE(qzEnc::LoadUserKeyFromSettings());
    ASSERT_TRUE(LoadDataFileSignatureFromSettings());

    CDataFile data;
    EXPECT_TRUE(data.LoadDBItemData());
    EXPECT_TRUE(data.LoadDBSkillData(0));
    EXPECT_TRUE(data.LoadDBSkillData(1));
    EXPECT_TRUE(data.LoadDBItemSellData());
    EXPECT_TRUE(data.LoadDBSetItemData());
    EXPECT_TRUE(LoadItemAddOptionData(data));
    EXPECT_TRUE(data.LoadDBDualLayerClothesData());
    EXPECT_TRUE(data.LoadDBMonsterData());
    EXPECT_TRUE(data.LoadDBTransformModelData());
    EXPECT_TRUE(data.LoadDBTransformWeaponModelData());
    // Every item the practice server hands out has its row, named as the server names it, worn
    // in the cell where the server puts it, with its icon's atlas beside it.
    for (const velmor::practice::RoadItem& road : velmor::practice::kRoadItems) {
        const ITEM_INFO* item = data.GetItemInfo(road.type, road.typeId);
        ASSERT_NE(item, nullptr) << road.name;
        EXPECT_STREQ(item->name, road.name);
        EXPECT_EQ(item->level, 1) << road.name;
        if (road.wornIn != velmor::practice::kRoadNotWorn) {
            EXPECT_EQ(GetEquipSlotOfItemType(road.type), road.wornIn) << road.name;
        }
        char atlas[40];
        std::snprintf(atlas, sizeof atlas, "interface/icon/%02u.dds",
                      unsigned{GetItemTypeGroup(road.type)});
        uint32_t width = 128;
        // The lapisians and the consumables of type 101 have atlases of their own.
        if (road.type == 95) {
            std::snprintf(atlas, sizeof atlas, "interface/icon/icon_rapis.dds");
            width = 256;
        } else if (road.type == 101) {
            std::snprintf(atlas, sizeof atlas, "interface/icon/icon_somo2.dds");
            width = 512;
        }
        EXPECT_EQ(Decoded(atlas).Width(), width) << road.name << ": " << atlas;
    }
    // The draught gives back in the client's use line what the server gives back.
    const ITEM_INFO* draught = data.GetItemInfo(25, 1);
    ASSERT_NE(draught, nullptr);
    EXPECT_EQ(draught->consthp, velmor::practice::kRoadPotionHeal);
    EXPECT_EQ(draught->consthp, velmor::demo::kDemoPotionHeal);
    // The merchant sells what the server sells, in the server's order, at its prices.
    CNPCFile npcs;
    ASSERT_TRUE(npcs.Load());
    const NPC_TYPE1* merchant = npcs.GetNpcType1(velmor::practice::kRoadMerchantType);
    ASSERT_NE(merchant, nullptr);
    ASSERT_EQ(merchant->pairs.size(), 2 * std::size(velmor::practice::kRoadShopGoods));
    for (size_t i = 0; i < std::size(velmor::practice::kRoadShopGoods); ++i) {
        const velmor::practice::RoadGoods& goods = velmor::practice::kRoadShopGoods[i];
        EXPECT_EQ(merchant->pairs[2 * i], goods.type) << goods.name;
        EXPECT_EQ(merchant->pairs[2 * i + 1], goods.typeId) << goods.name;
        const ITEM_INFO* item = data.GetItemInfo(goods.type, goods.typeId);
        ASSERT_NE(item, nullptr) << goods.name;
        EXPECT_STREQ(item->name, goods.name);
        EXPECT_EQ(item->buy, goods.price) << goods.name;
        EXPECT_EQ(item->count, goods.stack) << goods.name;
        if (goods.wornIn != velmor::practice::kRoadNotWorn) {
            EXPECT_EQ(GetEquipSlotOfItemType(goods.type), goods.wornIn) << goods.name;
        }
    }
    const MONSTER_INFO* monster = data.GetMonsterInfo(1);
    ASSERT_NE(monster, nullptr);
    EXPECT_STREQ(monster->name, "Meadow Beetle");
    EXPECT_EQ(monster->image, 0);
    const MONSTER_INFO* boar = data.GetMonsterInfo(2);
    ASSERT_NE(boar, nullptr);
    EXPECT_STREQ(boar->name, "Stone Boar");
    EXPECT_EQ(boar->image, 1) << "the second model of the zone's list";
    const SKILL_INFO* skill = data.GetSkillInfo(1, 1);
    ASSERT_NE(skill, nullptr);
    EXPECT_STREQ(skill->name, "Demo skill");

    CExcelXmlData workbooks;
    EXPECT_TRUE(workbooks.LoadAll());
    EXPECT_THAT(m_boxes, ::testing::IsEmpty());
    EXPECT_THAT(m_logLines, ::testing::IsEmpty());

    // The program's own preload after the login, as the scene machine runs it (without the
    // steps that need a device or the program's effect loader).
    for (const char* step : {"shadow target", "light texture", "shadow textures", "face targets",
                             "item effects", "race action lists"}) {
        GetPreloadWatch().replace[step] = [] { return true; };
    }
    ResetCommonPreloadForTests();
    EXPECT_TRUE(PreloadCommonResources());
    ResetPreloadWatchForTests();
    const ITEM_INFO* loaded = g_GameData.m_DataFile.GetItemInfo(1, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->name, "Practice Sword");
    EXPECT_NE(g_GameData.m_NpcSkillDataFile.GetSkillInfo(1, 1), nullptr);
    EXPECT_THAT(m_boxes, ::testing::IsEmpty());
    EXPECT_THAT(m_logLines, ::testing::IsEmpty());
    ResetCommonPreloadForTests();
    g_ExcelXmlData.Reset();
    g_GameData.RestoreDefaults();
}

// The hunter's kill quest as the client reads it from the NPC file agrees with what the practice
// server counts and gives: the hunter gives and takes it, its monster and kill count, and its
// reward (money, experience and an item whose row the server's name matches).
TEST_F(DemoDataTest, TheHuntersQuestIsTheOneThePracticeServerCountsAndRewards) {
    namespace practice = velmor::practice;
    const std::vector<uint8_t> text = ReadFileBytes(m_dir / "qzConfig.cfg");
    qzGetConfig().Clear();
    qzGetConfig().Parse(reinterpret_cast<const char*>(text.data()), text.size());
    ASSERT_TRUE(qzEnc::LoadUserKeyFromSettings());
    ASSERT_TRUE(LoadDataFileSignatureFromSettings());
    auto npcs = std::make_unique<CNPCFile>();
    ASSERT_TRUE(npcs->Load());
    ASSERT_TRUE(npcs->LoadNpcFile("NpcQuestTrans_USA.SData"));

    const NPC_TYPED* hunter =
        npcs->GetNpc(practice::kRoadQuestNpcType, practice::kRoadQuestNpcKind);
    ASSERT_NE(hunter, nullptr);
    EXPECT_EQ(hunter->name, "Hunter Bram");
    // The kill quest first, then the beginner guide's step.
    EXPECT_EQ(hunter->quests.given,
              (std::vector<uint16_t>{practice::kRoadQuestId, practice::kRoadGuideQuestId}));
    EXPECT_EQ(hunter->quests.taken, std::vector<uint16_t>{practice::kRoadQuestId});
    const QUEST_INFO* quest = npcs->GetQuest(practice::kRoadQuestId);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->name, practice::kRoadQuestName);
    EXPECT_FALSE(quest->texts[0].empty()) << "the offer's text";
    EXPECT_FALSE(quest->results[0].text.empty()) << "the hand-in's text";
    // Taken from and handed in at the hunter, by its kills (end kind 2).
    EXPECT_EQ(quest->startKind, 1);
    EXPECT_EQ(quest->startNpcType, practice::kRoadQuestNpcKind);
    EXPECT_EQ(quest->startNpcId, practice::kRoadQuestNpcType);
    EXPECT_EQ(quest->endKind, 2);
    EXPECT_EQ(quest->endNpcType, practice::kRoadQuestNpcKind);
    EXPECT_EQ(quest->endNpcId, practice::kRoadQuestNpcType);
    EXPECT_EQ(quest->values16[0], practice::kRoadQuestMonsterType);
    EXPECT_EQ(quest->counterTargets[0], practice::kRoadQuestKills);
    EXPECT_EQ(quest->counterTargets[1], 0);
    // The reward as the window shows it: the experience is its first amount times ten.
    const QUEST_RESULT_BLOCK& reward = quest->results[0];
    EXPECT_EQ(reward.values32[0] * 10, practice::kRoadQuestExperience);
    EXPECT_EQ(reward.values32[1], practice::kRoadQuestMoney);
    EXPECT_EQ(reward.rewards[0].type, practice::kRoadQuestRewardType);
    EXPECT_EQ(reward.rewards[0].typeId, practice::kRoadQuestRewardTypeId);
    EXPECT_EQ(reward.rewards[0].count, 1);

    // The guide's step: offered at the hunter after the kill quest, paid in money alone.
    const QUEST_INFO* guide = npcs->GetQuest(practice::kRoadGuideQuestId);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->name, practice::kRoadGuideQuestName);
    EXPECT_EQ(guide->prerequisites[0], practice::kRoadQuestId);
    EXPECT_EQ(guide->startKind, 1);
    EXPECT_EQ(guide->startNpcType, practice::kRoadQuestNpcKind);
    EXPECT_EQ(guide->startNpcId, practice::kRoadQuestNpcType);
    EXPECT_EQ(guide->results[0].values32[1], practice::kRoadGuideQuestMoney);
    EXPECT_EQ(guide->results[0].rewards[0].type, 0) << "no item";

    CDataFile data;
    ASSERT_TRUE(data.LoadDBItemData());
    const ITEM_INFO* item =
        data.GetItemInfo(practice::kRoadQuestRewardType, practice::kRoadQuestRewardTypeId);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->name, practice::kRoadQuestRewardName);
    EXPECT_EQ(item->count, 1) << "one slot for the reward";
    // The quest window's and the tracker's pictures are in the archive.
    for (const char* picture :
         {"interface/quest/take.tga", "interface/quest/complete.tga",
          "interface/quest/intended_icon2.tga", "interface/quest/complete_icon2.tga"}) {
        EXPECT_GT(Decoded(picture).Width(), 0u) << picture;
    }
}

}  // namespace
