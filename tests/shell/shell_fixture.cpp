/*
 * Returns the program's global state to its load state around each shell test and gives the test a
 * fake clock, captured message boxes and known message texts. The constructor installs the clock,
 * resets everything, then adds texts and hook; the destructor removes the hook, resets again and
 * gives up the clock last. A program-wide value left out of the reset would pass from one test to
 * the next.
 */
#include "tests/shell/shell_fixture.h"

#include <memory>

#include "app/input/input.h"
#include "app/program/program_state.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/global_define.h"
#include "app/settings/settings.h"
#include "shell/main_loop.h"
#include "shell/program_hooks.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "shell/startup.h"
#include "corelibs/qzcommon/enc.h"
#include "corelibs/qzcommon/exit_status.h"
#include "corelibs/qzcommon/file_problem.h"
#include "net/cipher/packet_cipher.h"
#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/sdata/data_file_header.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "world/world_mgr.h"

namespace velmor::test {

// Every program-wide value a run leaves behind, back to its load state, so that the next run
// starts as a fresh process would; the game state's table sets start empty again.
void ResetProgramState() {
    qzResetExitStatus();
    qzClearFileProblem();
    ResetShellServices();
    ResetSceneHooks();
    ResetScenesForTests();
    ResetMainLoopForTests();
    ResetStartupForTests();
    ResetSettings();
    ResetStateHooks();
    ResetMsgParams();
    ResetProgramHooks();
    GetServerConnection().Reset();
    PacketCipher_Reset();
    plat::MainMessageQueue().Reset();
    // CreateHandler makes a handler only while this pointer is null, so the null must follow the
    // deletion.
    delete g_pNetWork;
    g_pNetWork = nullptr;
    g_pGlobalDefine.reset();
    g_bGameServer = 0;
    InGameTransition = 0;
    FreeSystemMessages();
    g_Input.ResetForTests();
    g_ExcelXmlData.Reset();
    g_GameData.RestoreDefaults();
    ResetWorldMgrForTests();
    // A program run leaves its device behind when it ends without the shutdown steps.
    CRenderDevice::Get().ResetForTests();
    // Ending and rebuilding the member in place gives it its constructor's state at an unchanged
    // address. Nothing may use it between the two calls.
    std::destroy_at(&g_GameData.m_DataFile);
    std::construct_at(&g_GameData.m_DataFile);
    std::destroy_at(&g_GameData.m_NpcSkillDataFile);
    std::construct_at(&g_GameData.m_NpcSkillDataFile);
    qzEnc::Default().ClearKey();
    ClearDataFileSignature();
}

ShellTest::ShellTest() {
    plat::SetClock(&m_clock);
    ResetProgramState();
    // The texts go in after the reset, because the reset frees the system messages.
    for (int32_t id : {807, 10030, 10031, 10032, 10033, 10034, 10038, 10056, 10058, 10059, 10060,
                       10061, 10062, 10063, 10064, 10065}) {
        const std::string text = "msg " + std::to_string(id);
        SystemMessages().Set(id, std::u16string(text.begin(), text.end()));
    }
    plat::SetMessageBoxHook([this](const plat::MessageBoxRequest& box) {
        m_boxes.push_back({box.text, box.caption, box.style});
        return plat::MessageBoxResult::Ok;
    });
}

ShellTest::~ShellTest() {
    // The hook captures this fixture and the clock pointer leads to its member, so neither may
    // outlast the destructor.
    plat::SetMessageBoxHook({});
    ResetProgramState();
    plat::SetClock(nullptr);
}

void ShellTest::CreateHandler() {
    if (g_pNetWork == nullptr) {
        g_pNetWork = new CNetWork();
    }
}

}  // namespace velmor::test
