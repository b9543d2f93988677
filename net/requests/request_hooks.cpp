/*
 * Holds the program's one set of network hooks and gives the request code access to the
 * connection's handler and the action stamp, which is skipped when not installed.
 */
#include "net/requests/request_hooks.h"

#include "net/net_hooks.h"
#include "net/server_connection.h"
#include "platform/core/clock.h"
#include "platform/core/hook_check.h"

NetHooks& GetNetHooks() {
    // Never deleted, so it outlives static objects destroyed at exit.
    static auto* hooks = new NetHooks;
    return *hooks;
}

void ResetNetHooks() {
    GetNetHooks() = NetHooks{};
}

std::vector<std::string> UninstalledNetHooks() {
    static_assert(sizeof(NetHooks) == 1 * sizeof(std::function<void()>),
                  "a new hook is named below too");
    return plat::HookCheck("net.").Check("actionStamp", GetNetHooks().actionStamp).Missing();
}

IBrenlowNet* RequestHandler() {
    return GetServerConnection().Handler();
}

void StampActionRequest() {
    const auto& stamp = GetNetHooks().actionStamp;
    if (stamp) {
        stamp(plat::Milliseconds());
    }
}
