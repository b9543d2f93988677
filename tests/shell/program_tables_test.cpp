// The program run as a new user runs it, in this process: `velmor start <address> <token>` in a
// folder of the test's, headless on the record backend, with a small archive that holds the
// game's tables, against the scripted login and game servers. After the login the common preload
// loads the tables, and the running program finds a known item, monster and skill; a missing or
// damaged table shows the character select's message and ends the program; the step into the
// world asks the game server for the own character.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/program/program_state.h"
#include "app/render/render_device.h"
#include "app/settings/global_define.h"
#include "app/settings/settings.h"
#include "shell/common_preload.h"
#include "shell/main_loop.h"
#include "shell/program_hooks.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "shell/startup.h"
#include "asset/archive_writer.h"
#include "asset/index_reader.h"
#include "corelibs/qzcommon/enc.h"
#include "net/cipher/packet_cipher.h"
#include "net/server_connection.h"
#include "platform/gfx/device.h"
#include "platform/input/input_device.h"
#include "platform/input/scripted_input.h"
#include "platform/window/message_box.h"
#include "platform/window/message_queue.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/sdata/data_file_header.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/common_tables_writer.h"
#include "tests/support/loopback_address.h"
#include "tests/support/temp_dir.h"
#include "tools/testserver/lobby_scripts.h"
#include "tools/testserver/server_cipher.h"
#include "tools/testserver/test_server.h"
#include "tools/writers/char_slot_writer.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/packet_writer.h"
#include "tools/writers/system_message_writer.h"
#include "tools/writers/test_key_pair.h"
#include "tools/writers/world_file_writer.h"
#include "ui/lobby/login.h"

namespace {

// One 0x0101 slot: a character or, with id 0, an empty slot.
std::vector<uint8_t> SlotFields(uint8_t index, uint32_t id, const char* name) {
    velmor::test::CharSlot slot;
    slot.index = index;
    slot.id = id;
    slot.name = name;
    return velmor::test::CharSlotFields(slot);
}

using velmor::test::ArchiveFile;
using velmor::test::GameServerScript;
using velmor::test::LoginServerPlan;
using velmor::test::LoginServerScript;
using velmor::test::PacketWriter;
using velmor::test::ReceivedFrame;
using velmor::test::ServerSession;
using velmor::test::SystemMessageFile;
using velmor::test::TempDir;
using velmor::test::TestServer;

constexpr uint8_t kKeyEnter = 0x1C;
constexpr uint16_t kOpRequestSelf = 0x0201;
constexpr const char* kPreloadFailed = "The game data could not be loaded.";

std::string Hex(const uint8_t* bytes, size_t size) {
    std::string text;
    char digits[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

// What the running program's tables hold, step by step in the preload's order.
std::string LoadedTables() {
    using namespace velmor::test;
    const CDataFile& data = g_GameData.m_DataFile;
    const ITEM_INFO* item = data.GetItemInfo(kCommonItemType, kCommonItemTypeId);
    const std::vector<std::pair<const char*, bool>> steps = {
        {"workbooks", g_ExcelXmlData.m_HealSkills.count(kCommonSkillId) != 0},
        {"items", item != nullptr},
        {"skills", data.GetSkillInfo(kCommonSkillId, kCommonSkillLevel) != nullptr},
        {"npc-skills", g_GameData.m_NpcSkillDataFile.GetSkillInfo(kCommonNpcSkillId, 1) != nullptr},
        {"goods", data.FindItemSell(kCommonGoodsCode) != nullptr},
        {"sets", data.GetSetItemInfo(kCommonSetId) != nullptr},
        {"add-options", item != nullptr && item->CriticalHitDamage == kCommonItemCriticalHitDamage},
        {"clothes", data.DualLayerClothes().count(kCommonClothesId) != 0},
        {"monsters", data.GetMonsterInfo(kCommonMonsterId) != nullptr},
        {"transforms", data.TransformModels().count(kCommonTransformId) != 0},
        {"weapons", data.TransformWeaponModels().count(kCommonWeaponGroup) != 0},
    };
    std::string text;
    for (const auto& [name, loaded] : steps) {
        if (loaded) {
            text += text.empty() ? "" : " ";
            text += name;
        }
    }
    return text;
}

class ProgramTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmor::test::ResetProgramState();
        setenv("XDG_RUNTIME_DIR", dir_.Path().c_str(), 1);
        setenv("VELMOR_GFX", "record", 1);
        // The data key and signature the tables were enciphered with, as a user sets them.
        const velmor::test::SDataKey& key = velmor::test::kTestDataKey;
        setenv("VELMOR_DATA_KEY", Hex(key.data(), key.size()).c_str(), 1);
        setenv("VELMOR_DATA_SIGNATURE", std::string(velmor::test::kTestDataSignature).c_str(), 1);
        plat::SetInputSystem(&input_);
        plat::SetMessageBoxHook([this](const plat::MessageBoxRequest& box) {
            systemBoxes_.push_back(box.text);
            return plat::MessageBoxResult::Ok;
        });
    }

    void TearDown() override {
        plat::SetMessageBoxHook({});
        plat::SetInputSystem(nullptr);
        unsetenv("VELMOR_GFX");
        unsetenv("VELMOR_DATA_KEY");
        unsetenv("VELMOR_DATA_SIGNATURE");
        velmor::test::ResetProgramState();
    }

    // The archive: the login's messages and background, the select's world and the given table
    // files.
    void WriteArchive(const std::vector<ArchiveFile>& tables) {
        VelmorAsset::ArchiveWriter archive;
        const std::vector<uint8_t> messages = SystemMessageFile()
                                                  .Message(13638, "Press Enter")
                                                  .Message(10032, kPreloadFailed)
                                                  .Bytes();
        archive.AddFile("SystemMessage/USA.txt", messages);
        archive.AddFile("SystemMessage2/USA.txt", messages);
        archive.AddFile("interface/Login/BG.tga",
                        velmor::test::WriteTga(16, 16, velmor::test::SolidTexels(16, 16, ~0u)));
        // The character select's background world, before the tables: a data file cut short
        // loses tables, which are read after the login.
        for (const auto& [path, bytes] :
             velmor::test::EmptyDungeonWorlds({"select_A.wld", "select_B.wld"})) {
            archive.AddFile(path, bytes);
        }
        for (const auto& [path, bytes] : tables) {
            archive.AddFile(path, bytes);
        }
        archive.WriteFiles(dir_ / "data");
        if (damageArchive_) {
            damageArchive_();
        }
    }

    // Runs the program once: the token logs in, the saved server row is chosen with Enter, the
    // game server accepts the entry and names the account's faction, which is the character
    // list's arrival. `onSelectFrame` is called in each frame of the character select; it
    // returns false to close the program. The modal messages of the scenes are noted. Both
    // servers stand on a loopback address of the test's own.
    void Run(const std::vector<ArchiveFile>& tables, const std::function<bool()>& onSelectFrame) {
        const std::string address = velmor::test::FreeServerAddress();
        SCOPED_TRACE("the servers at " + address);
        WriteArchive(tables);
        dir_.Write("CONFIG.INI",
                   "[LOGIN]\r\nLANGUAGE=4\r\nSERVER=0\r\n[VIDEO]\r\nFULLSCREEN=FALSE\r\n"
                   "SIZE_X=800\r\nSIZE_Y=600\r\n");
        InstallDefaultShellServices();
        InstallDefaultSceneHooks();
        ShellServices& s = GetShellServices();
        s.initFramework = [real = s.initFramework, this] {
            real();
            ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
        };
        s.readSettings = [this](const std::vector<std::string>& words) {
            ReadAllSettings(words, dir_.Path() + "/");
        };
        // The lock of a second copy belongs to the process, which runs more than one program.
        s.otherCopyRunning = [] { return false; };
        const auto started = std::chrono::steady_clock::now();
        s.updateSound = [real = s.updateSound, onSelectFrame, started, this](uint32_t ms) {
            real(ms);
            if (g_pNetWork == nullptr) {
                return;
            }
            if (g_SceneState == kSceneLogin) {
                input_.SetKey(kKeyEnter, g_pLogin != nullptr && g_pLogin->m_nServerListMode != 0);
            } else {
                input_.SetKey(kKeyEnter, false);
            }
            if (g_SceneState == kSceneCharacterSelect) {
                ++selectFrames_;
                if (!onSelectFrame()) {
                    g_pNetWork->m_QuitFlag = 1;
                }
            }
            // A run that goes wrong still ends.
            if (std::chrono::steady_clock::now() - started > std::chrono::seconds(30)) {
                g_pNetWork->m_QuitFlag = 1;
            }
        };
        // The scenes' own messages; how the box shows them is the message box's business.
        GetSceneHooks().showModalMessage = [this](const std::string& text) {
            modal_.push_back(text);
            loadedAtMessage_ = LoadedTables();
            selectFramesAtMessage_ = selectFrames_;
        };

        CServerCipher cipher{velmor::test::TestKeyPair1024()};
        LoginServerPlan plan;
        velmor::test::LobbyServer alder;
        alder.id = 1;
        alder.players = 10;
        alder.capacity = 100;
        alder.name = "Alder";
        plan.listParts = {std::vector<velmor::test::LobbyServer>{alder}};
        plan.gameServer = velmor::test::AddressBytes(address);
        TestServer login, game;
        ASSERT_TRUE(login.Start(address, 30800, LoginServerScript(cipher, plan)))
            << testing::PrintToString(login.Failures());
        ASSERT_TRUE(game.Start(address, 30810,
                               GameServerScript(cipher, {})
                                   // One character, so the account goes on to the character
                                   // select (an account without one chooses its faction).
                                   .Send({{0x0101, SlotFields(0, 101, "Aldric")},
                                          {0x0101, SlotFields(1, 0, "")},
                                          {0x0101, SlotFields(2, 0, "")},
                                          {0x0101, SlotFields(3, 0, "")},
                                          {0x0101, SlotFields(4, 0, "")}})
                                   .Send(0x0109, {0, 0})  // faction 0: the list is here
                                   .WaitFor("left")))
            << testing::PrintToString(game.Failures());

        const std::string cwd = std::filesystem::current_path().string();
        status_ = RunProgram("start " + address + " TOKEN");
        sceneAtEnd_ = g_SceneState;
        game.Open("left");
        EXPECT_TRUE(game.WaitDone());
        EXPECT_TRUE(login.WaitDone());
        ASSERT_EQ(chdir(cwd.c_str()), 0);
        EXPECT_TRUE(login.Failures().empty()) << testing::PrintToString(login.Failures());
        EXPECT_TRUE(game.Failures().empty()) << testing::PrintToString(game.Failures());
        gameClientClosed_ = game.WaitForClientClose();
        gameFrames_ = game.Frames();
    }

    std::vector<ReceivedFrame> FramesWithOpcode(uint16_t opcode) const {
        std::vector<ReceivedFrame> found;
        for (const ReceivedFrame& frame : gameFrames_) {
            if (frame.opcode == opcode) {
                found.push_back(frame);
            }
        }
        return found;
    }

    TempDir dir_;
    plat::ScriptedInput input_;
    // Run by WriteArchive once the archive's files are written.
    std::function<void()> damageArchive_;
    int status_ = -1;
    // What the game server read, and whether the client closed the connection.
    std::vector<ReceivedFrame> gameFrames_;
    bool gameClientClosed_ = false;
    int selectFrames_ = 0;
    int selectFramesAtMessage_ = -1;
    uint8_t sceneAtEnd_ = 0;
    std::vector<std::string> modal_;
    std::vector<std::string> systemBoxes_;
    std::string loadedAtMessage_;
};

TEST_F(ProgramTablesTest, AfterTheLoginTheRunningProgramFindsItsItemsMonstersAndSkills) {
    bool preloaded = false;
    std::string loaded;
    const ITEM_INFO* item = nullptr;
    const MONSTER_INFO* monster = nullptr;
    const SKILL_INFO* skill = nullptr;
    Run(velmor::test::CommonPreloadFiles(), [&] {
        preloaded = CommonResourcesLoaded();
        if (!preloaded) {
            return true;
        }
        using namespace velmor::test;
        loaded = LoadedTables();
        const CDataFile& data = g_GameData.m_DataFile;
        item = data.GetItemInfo(kCommonItemType, kCommonItemTypeId);
        monster = data.GetMonsterInfo(kCommonMonsterId);
        skill = data.GetSkillInfo(kCommonSkillId, kCommonSkillLevel);
        EXPECT_EQ(data.GetItemInfo(kCommonItemType, kCommonItemTypeId + 1), nullptr);
        EXPECT_EQ(data.GetMonsterInfo(kCommonMonsterId + 1), nullptr);
        EXPECT_EQ(data.GetSkillInfo(kCommonNpcSkillId, 1), nullptr)
            << "the NPC skills have their own table";
        if (item == nullptr || monster == nullptr || skill == nullptr) {
            return false;
        }
        EXPECT_STREQ(item->name, kCommonItemName);
        EXPECT_STREQ(monster->name, kCommonMonsterName);
        EXPECT_STREQ(skill->name, kCommonSkillName);
        EXPECT_EQ(monster->DyeingSize, 1.5f) << "the pet sizes of the workbooks came first";
        EXPECT_EQ(g_ExcelXmlData.m_MainQuests.count(kCommonMainQuest), 1u);
        return false;
    });
    ASSERT_TRUE(preloaded) << "the character select never saw the common preload done";
    EXPECT_NE(item, nullptr);
    EXPECT_NE(monster, nullptr);
    EXPECT_NE(skill, nullptr);
    EXPECT_EQ(loaded,
              "workbooks items skills npc-skills goods sets add-options clothes monsters "
              "transforms weapons");
    EXPECT_EQ(sceneAtEnd_, kSceneCharacterSelect);
    EXPECT_TRUE(modal_.empty()) << testing::PrintToString(modal_);
    EXPECT_TRUE(systemBoxes_.empty()) << testing::PrintToString(systemBoxes_);
    EXPECT_EQ(status_, 0) << "the player closed the program";
}

// The first table that does not load ends the preload there: the tables before it are in, the
// rest are not; the character select shows its message once and the program ends after that
// frame, through the normal shutdown. The message names the file, says whether it is missing or
// damaged and what to do, and the program's exit status says which.
TEST_F(ProgramTablesTest, AMissingOrDamagedTableShowsTheMessageAndEndsTheProgram) {
    using velmor::test::CommonPreloadFiles;
    using velmor::test::WithDamagedFile;
    using velmor::test::WithoutFile;
    struct Case {
        const char* what;
        std::vector<ArchiveFile> files;
        const char* loadedBefore;
        std::vector<std::string> systemBoxes;
        int status;
        // In the message after its first line.
        std::vector<std::string> named;
        std::function<void()> damage = nullptr;
        bool withoutKey = false;
    };
    const std::string saf = dir_ / "data.saf";
    const std::vector<Case> cases = {
        {"missing workbook",
         WithoutFile(CommonPreloadFiles(), "ExcelXml/MainQuest.xml"),
         "",
         {"Can not find MainQuest.xml"},
         3,
         {"The game file data/ExcelXml/MainQuest.xml is missing.", "belongs in "}},
        {"damaged workbook",
         WithDamagedFile(CommonPreloadFiles(), "ExcelXml/MainQuest.xml"),
         "",
         {"MainQuest.xml is damaged and cannot be read (data/ExcelXml/MainQuest.xml)"},
         4,
         {"The game file data/ExcelXml/MainQuest.xml is damaged and cannot be read."}},
        {"data file cut in half",
         CommonPreloadFiles(),
         "",
         {"MainQuest.xml is damaged and cannot be read (data/ExcelXml/MainQuest.xml)"},
         4,
         {"The game file data/ExcelXml/MainQuest.xml is damaged and cannot be read.",
          "lie past the end of data.saf"},
         [this, saf] {
             // Cut in the middle of the first table the preload checks; what follows is gone.
             auto written = VelmorAsset::IndexReader().Open(dir_ / "data.sah", false, false);
             const VelmorAsset::File* quests = written->FindFile("ExcelXml/MainQuest.xml");
             ASSERT_NE(quests, nullptr);
             std::filesystem::resize_file(saf, quests->GetOffset() + quests->GetLength() / 2);
         }},
        {"damaged item table",
         WithDamagedFile(CommonPreloadFiles(), "BinarySData/DBItemData.SData"),
         "workbooks",
         {},
         4,
         {"The game file data/BinarySData/DBItemData.SData is damaged and cannot be read."}},
        {"no data key",
         CommonPreloadFiles(),
         "workbooks",
         {},
         5,
         {"is enciphered, and the key to read it is not set.", "VELMOR_DATA_KEY"},
         nullptr,
         true},
        {"missing item add-options",
         WithoutFile(CommonPreloadFiles(), "ExcelXml/ItemAddOptionData.xml"),
         "workbooks items skills npc-skills goods sets",
         {},
         3,
         {"ItemAddOptionData.xml"}},
        {"damaged monster table",
         WithDamagedFile(CommonPreloadFiles(), "BinarySData/DBMonsterData.SData"),
         "workbooks items skills npc-skills goods sets add-options clothes",
         {},
         4,
         {"data/BinarySData/DBMonsterData.SData is damaged"}},
        {"missing weapon model table",
         WithoutFile(CommonPreloadFiles(), "BinarySData/DBTransformWeaponModelData.SData"),
         "workbooks items skills npc-skills goods sets add-options clothes monsters transforms",
         {},
         3,
         {"DBTransformWeaponModelData.SData is missing."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        velmor::test::ResetProgramState();
        modal_.clear();
        systemBoxes_.clear();
        loadedAtMessage_.clear();
        selectFrames_ = 0;
        selectFramesAtMessage_ = -1;
        damageArchive_ = c.damage;
        if (c.withoutKey) {
            unsetenv("VELMOR_DATA_KEY");
        }
        bool framesAfterFailure = false;
        Run(c.files, [&] {
            framesAfterFailure = framesAfterFailure || !modal_.empty();
            return true;
        });
        ASSERT_EQ(modal_.size(), 1u) << testing::PrintToString(modal_);
        EXPECT_TRUE(modal_[0].starts_with(std::string(kPreloadFailed) + "\n")) << modal_[0];
        for (const std::string& named : c.named) {
            EXPECT_NE(modal_[0].find(named), std::string::npos) << named << " in " << modal_[0];
        }
        EXPECT_EQ(status_, c.status);
        EXPECT_EQ(loadedAtMessage_, c.loadedBefore);
        EXPECT_EQ(systemBoxes_, c.systemBoxes);
        EXPECT_FALSE(CommonResourcesLoaded());
        EXPECT_FALSE(framesAfterFailure) << "the program ends in the frame of the failure";
        EXPECT_EQ(selectFramesAtMessage_, 1) << "the first frame of the character select";
        EXPECT_EQ(sceneAtEnd_, kSceneCharacterSelect);
        EXPECT_TRUE(gameClientClosed_);
        EXPECT_TRUE(FramesWithOpcode(kOpRequestSelf).empty());
        damageArchive_ = nullptr;
        const velmor::test::SDataKey& key = velmor::test::kTestDataKey;
        setenv("VELMOR_DATA_KEY", Hex(key.data(), key.size()).c_str(), 1);
    }
}

// The step into the world, on the running program's connection: the game server reads the own
// character's request each time; the obelisks and their war state start over; a zone change
// also clears the zone-move flag of the server's 0x0110 and sets the render states again.
TEST_F(ProgramTablesTest, EnteringTheWorldAsksTheGameServerForTheOwnCharacter) {
    struct Seen {
        size_t obelisks = 0;
        uint8_t warState = 0;
        uint32_t zoneMoveFlag = 0;
        uint32_t zEnable = 0;
    };
    Seen afterLoading, afterZoneChange;
    bool entered = false;
    Run(velmor::test::CommonPreloadFiles(), [&] {
        if (!CommonResourcesLoaded()) {
            return true;
        }
        plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
        EXPECT_NE(device, nullptr);
        if (device == nullptr) {
            return false;
        }
        const auto dirty = [device] {
            g_GameData.m_Obelisks.Set(4, new OBELISK_DATA{4, 'e', 0, 0});
            g_GameData.m_Obelisks.Set(5, new OBELISK_DATA{5, 'g', 0, 0});
            g_GameData.m_ObeliskWarState = 3;
            g_pNetWork->m_ZoneMoveFlag = 1;
            device->SetRenderState(plat::gfx::RenderState::ZEnable, false);
        };
        const auto seen = [device] {
            return Seen{g_GameData.m_Obelisks.Size(), g_GameData.m_ObeliskWarState,
                        g_pNetWork->m_ZoneMoveFlag,
                        device->GetRenderState(plat::gfx::RenderState::ZEnable)};
        };
        // The loading into the world calls it once the scene state is the game's.
        dirty();
        g_SceneState = kSceneInGame;
        GetSceneHooks().enterWorld();
        afterLoading = seen();
        // The zone change calls it while its own state is still on.
        dirty();
        g_SceneState = kSceneZoneChange;
        GetSceneHooks().enterWorld();
        afterZoneChange = seen();
        g_SceneState = kSceneCharacterSelect;
        entered = true;
        return false;
    });
    ASSERT_TRUE(entered);
    EXPECT_EQ(afterLoading.obelisks, 0u);
    EXPECT_EQ(afterLoading.warState, 0);
    EXPECT_EQ(afterLoading.zoneMoveFlag, 1u) << "only the zone change clears it";
    EXPECT_EQ(afterLoading.zEnable, 0u) << "only the zone change sets the render states";
    EXPECT_EQ(afterZoneChange.obelisks, 0u);
    EXPECT_EQ(afterZoneChange.warState, 0);
    EXPECT_EQ(afterZoneChange.zoneMoveFlag, 0u);
    EXPECT_EQ(afterZoneChange.zEnable, 1u);

    const std::vector<ReceivedFrame> requests = FramesWithOpcode(kOpRequestSelf);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].fields.empty());
    EXPECT_TRUE(requests[1].fields.empty());
}

}  // namespace
