#include "app/render/text_host.h"

#include <atomic>

namespace {

std::atomic<ITextHost*> g_textHost{nullptr};

}  // namespace

ITextHost& TextHost() {
    static ITextHost none;
    ITextHost* host = g_textHost.load();
    return host != nullptr ? *host : none;
}

void SetTextHost(ITextHost* host) {
    g_textHost.store(host);
}
