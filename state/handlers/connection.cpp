// Connection reports: a lost connection, a socket error and the server's two disconnect
// messages show one text and end the program. There is no reconnection from these paths.

#include <cstdio>
#include <string>

#include "app/program/program_state.h"
#include "corelibs/qzcommon/exit_status.h"
#include "net/cipher/packet_cipher.h"
#include "net/server_connection.h"
#include "platform/window/main_window.h"
#include "platform/window/message_box.h"
#include "platform/window/message_queue.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/text/system_message.h"

namespace {

constexpr uint32_t kMsgConnectionLost = 10069;
constexpr uint32_t kMsgConnectionRefused = 10070;
constexpr uint32_t kMsgDisconnectedByServer = 10071;
constexpr uint32_t kMsgLoginSocketError = 10121;
constexpr int32_t kLoginStageLoggedIn = 3;

std::string Message(uint32_t id) {
    const char* text = GetMsg(id);
    return text != nullptr ? text : "";
}

void PostCloseRequest() {
    plat::WindowHandle window = GetStateHooks().mainWindow;
    if (!window) {
        if (plat::MainWindow* main = plat::GetMainWindow()) {
            window = main->Handle();
        }
    }
    if (window) {
        plat::MainMessageQueue().Post(window, plat::kMsgClose);
    }
}

}  // namespace

void CNetWork::ReportConnectionLoss(const std::string& message) {
    // The program ends on this path; its status says the connection was lost (unless it was
    // already leaving, as the server ordered), and the text names the server for whoever reads
    // the terminal.
    if (m_QuitFlag == 0) {
        qzSetExitStatus(QZ_EXIT_CONNECTION_LOST);
    }
    std::string text = message;
    if (const std::string& peer = GetServerConnection().Peer(); !peer.empty()) {
        text += "\n(server " + peer + ")";
    }
    const auto& modal = GetStateHooks().showModalMessage;
    if (m_ModalMessageFlag != 0 && modal) {
        modal(text);
    } else {
        plat::WindowHandle owner;
        if (plat::MainWindow* main = plat::GetMainWindow()) {
            owner = main->Handle();
        }
        plat::ShowMessageBox(owner, text, "Message", plat::message_box::Ok);
    }
    InGameTransition = 0;
    m_QuitFlag = 1;
    PostCloseRequest();
}

void CNetWork::OnSocketError(uint16_t error) {
    int32_t stage = 0;
    const auto& loginStage = GetStateHooks().loginScreenStage;
    if (loginStage && loginStage(stage) && stage >= kLoginStageLoggedIn) {
        ReportConnectionLoss(Message(kMsgLoginSocketError));
        return;
    }
    ReportConnectionLoss(Message(kMsgConnectionLost) + "\nERROR\n" + std::to_string(error));
}

void CNetWork::OnDisconnected() {
    ReportConnectionLoss(Message(kMsgConnectionLost));
}

void CNetWork::OnPacket_0002() {
    CloseServerSocket();
    PacketCipher_ClearFlags();
    ReportConnectionLoss(Message(kMsgConnectionLost));
}

void CNetWork::OnPacket_0004(uint8_t reason) {
    ReportConnectionLoss(Message(reason != 0 ? kMsgDisconnectedByServer : kMsgConnectionRefused));
}
