#include "tests/shell/shell_fixture.h"

#include "app/render/frame_time.h"
#include "app/settings/global_define.h"
#include "app/settings/settings.h"
#include "app/shell/in_game_transition.h"
#include "app/shell/main_loop.h"
#include "app/shell/program_hooks.h"
#include "app/shell/scenes.h"
#include "app/shell/shell_services.h"
#include "app/shell/startup.h"
#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"

namespace velmor::test {

namespace {

void ResetProgram() {
    ResetShellServices();
    ResetSceneHooks();
    ResetScenesForTests();
    ResetMainLoopForTests();
    ResetStartupForTests();
    ResetSettings();
    ResetStateHooks();
    ResetMsgParams();
    GetServerConnection().Reset();
    plat::MainMessageQueue().Reset();
    delete g_pNetWork;
    g_pNetWork = nullptr;
    g_pGlobalDefine.reset();
    InGameTransition = 0;
    FreeSystemMessages();
    ResetProgramHooks();
}

}  // namespace

ShellTest::ShellTest() {
    plat::SetClock(&m_clock);
    ResetProgram();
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
    plat::SetMessageBoxHook({});
    ResetProgram();
    plat::SetClock(nullptr);
}

void ShellTest::CreateHandler() {
    if (g_pNetWork == nullptr) {
        g_pNetWork = new CNetWork();
    }
}

}  // namespace velmor::test
