#include "net/requests/request_hooks.h"

#include "net/server_connection.h"
#include "platform/core/clock.h"

namespace {
ActionStampHook g_stampHook = nullptr;
}  // namespace

IBrenlowNet* RequestHandler() {
    return GetServerConnection().Handler();
}

void SetActionStampHook(ActionStampHook hook) {
    g_stampHook = hook;
}

void StampActionRequest() {
    if (g_stampHook) {
        g_stampHook(plat::Milliseconds());
    }
}
