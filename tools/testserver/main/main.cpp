// velmor-testserver <address> <port> <script file>
// Listens on the address (a loopback address is the usual choice), accepts one client, runs the
// script and prints every frame the client sends, until the client goes or Ctrl-C.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tools/testserver/script_text.h"
#include "tools/testserver/test_server.h"

int main(int argc, char** argv) {
    using namespace velmor::test;
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <address> <port> <script file>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[3], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[3]);
        return 2;
    }
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    ServerScript script;
    std::string error;
    if (!ParseServerScript(text, script, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[3], error.c_str());
        return 2;
    }
    const unsigned long port = std::strtoul(argv[2], nullptr, 10);
    TestServer::Options options;
    options.stepTimeout = std::chrono::hours(24);
    TestServer server(options);
    if (port > 65535 || !server.Start(argv[1], static_cast<uint16_t>(port), std::move(script))) {
        for (const std::string& f : server.Failures()) {
            std::fprintf(stderr, "%s\n", f.c_str());
        }
        return 1;
    }
    std::printf("listening on %s:%u\n", server.Address().c_str(), server.Port());
    std::fflush(stdout);
    size_t shown = 0;
    size_t failures = 0;
    for (;;) {
        server.WaitForFrames(shown + 1, std::chrono::milliseconds(100));
        const auto frames = server.Frames();
        for (; shown < frames.size(); ++shown) {
            std::printf("RECV %04X", frames[shown].opcode);
            for (uint8_t b : frames[shown].fields) {
                std::printf(" %02X", b);
            }
            std::printf("\n");
        }
        const auto failed = server.Failures();
        for (; failures < failed.size(); ++failures) {
            std::printf("FAIL %s\n", failed[failures].c_str());
        }
        std::fflush(stdout);
        if (server.ClientClosed() && server.WaitDone(std::chrono::milliseconds(0))) {
            break;
        }
    }
    server.Stop();
    return failures == 0 ? 0 : 1;
}
