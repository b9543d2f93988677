/*
 * Holds a lobby screen in a blocking wait while window messages keep flowing, and turns system
 * message ids into text for modal and error boxes. LobbyTextWith stores its parameter in the
 * shared g_MsgParams before it looks the text up, so the next call overwrites it. The hook table
 * here is one object that other code fills in, and a modal hook set there takes the place of the
 * real box.
 */
#include "ui/lobby/lobby_wait.h"

#include <algorithm>
#include <iterator>

#include "app/program/program_loop.h"
#include "platform/core/clock.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_box.h"
#include "state/net_work.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/modal_message_box.h"

namespace {

LobbyHooks g_hooks;

bool QuitSet() {
    return g_pNetWork == nullptr || g_pNetWork->m_QuitFlag != 0;
}

}  // namespace

LobbyWait WaitForLobbyReply(const std::function<bool()>& done, uint32_t limitMs) {
    const uint32_t start = plat::Milliseconds();
    for (;;) {
        if (QuitSet()) {
            return LobbyWait::Quit;
        }
        PumpOneMessageOrWait(5);
        if (done()) {
            return LobbyWait::Done;
        }
        // Unsigned subtraction survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 it gives 32
        // ms. A reply handled in this pass has already won over the time-out.
        if (plat::Milliseconds() - start > limitMs) {
            return LobbyWait::TimedOut;
        }
    }
}

LobbyHooks& GetLobbyHooks() {
    return g_hooks;
}

void ResetLobbyHooks() {
    g_hooks = LobbyHooks{};
}

std::string LobbyText(int32_t messageId) {
    const char* text = GetMsg(messageId);
    return text != nullptr ? text : "";
}

std::string LobbyTextWith(int32_t messageId, const std::u16string& parameter) {
    char16_t (&param)[std::size(MsgParams{}.ParamP)] = g_MsgParams.ParamP;
    std::fill(std::begin(param), std::end(param), u'\0');
    TakePackedStringW(parameter.c_str(), parameter.c_str() + parameter.size() + 1, param,
                      std::size(param));
    return LobbyText(messageId);
}

void ShowLobbyText(const std::string& text) {
    if (g_hooks.showModalMessage) {
        g_hooks.showModalMessage(text);
        return;
    }
    ShowModalMessage(text.c_str());
}

void ShowLobbyMessage(int32_t messageId) {
    ShowLobbyText(LobbyText(messageId));
}

void ShowLobbyError(int32_t messageId) {
    plat::ShowMessageBox(MainWindowHandle(), LobbyText(messageId), "ERROR!!!",
                         plat::message_box::IconError);
}
