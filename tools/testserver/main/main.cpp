// velmor-testserver <address> <port> <script file>
// Listens on the address (a loopback address is the usual choice), accepts one client, runs the
// script and prints every frame the client sends, until the client goes or Ctrl-C.
//
// velmor-testserver lobby <address>
// Plays the login server on <address>:30800 and the game server on <address>:30810 for one
// login: key agreement, login reply, a list of three servers, the chosen server's address, the
// game server's entry reply. Try it with: velmor start <address> TOKEN

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <arpa/inet.h>

#include <cstring>

#include "tools/writers/test_key_pair.h"
#include "tools/testserver/lobby_scripts.h"
#include "tools/testserver/script_text.h"
#include "tools/testserver/server_cipher.h"
#include "tools/testserver/test_server.h"

namespace {

// Prints only what is new: `shown` belongs to the caller and counts the frames already printed for
// that server. With `shown` at 3 and five frames recorded, indices 3 and 4 are printed and `shown`
// becomes 5.
void PrintFrames(const char* who, const velmor::test::TestServer& server, size_t& shown) {
    // A copy of the list, so its size holds still during the loop even if more frames come in.
    const auto frames = server.Frames();
    for (; shown < frames.size(); ++shown) {
        std::printf("%s RECV %04X", who, frames[shown].opcode);
        for (uint8_t b : frames[shown].fields) {
            std::printf(" %02X", b);
        }
        std::printf("\n");
    }
}

int RunLobby(const std::string& address) {
    using namespace velmor::test;
    // One cipher goes to both scripts; declared before the servers, it is destroyed after them.
    CServerCipher cipher{TestKeyPair1024()};
    LoginServerPlan plan;
    plan.listParts = {
        {{1, 0, 20, 100, "Alder"}, {2, 0, 60, 100, "Birch"}, {3, 2, 0, 100, "Cedar"}}};
    in_addr parsed{};
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) {
        std::fprintf(stderr, "not an IPv4 address: %s\n", address.c_str());
        return 2;
    }
    std::memcpy(plan.gameServer.data(), &parsed, 4);
    TestServer::Options options;
    options.stepTimeout = std::chrono::hours(24);
    TestServer login(options), game(options);
    // When the login server does not start, the || skips the game server's start altogether.
    if (!login.Start(address, 30800, LoginServerScript(cipher, plan)) ||
        !game.Start(address, 30810, GameServerScript(cipher, {}))) {
        for (const auto* s : {&login, &game}) {
            for (const std::string& f : s->Failures()) {
                std::fprintf(stderr, "%s\n", f.c_str());
            }
        }
        return 1;
    }
    std::printf("login server on %s:30800, game server on %s:30810\n", address.c_str(),
                address.c_str());
    std::fflush(stdout);
    size_t loginShown = 0, gameShown = 0;
    // Only the game server's end finishes this loop; until then each turn waits up to 100 ms and
    // prints what came in on both ports.
    while (!game.WaitDone(std::chrono::milliseconds(100))) {
        PrintFrames("login", login, loginShown);
        PrintFrames("game", game, gameShown);
        std::fflush(stdout);
    }
    // Frames recorded after the last turn's printing but before WaitDone returned true come out
    // here.
    PrintFrames("login", login, loginShown);
    PrintFrames("game", game, gameShown);
    const bool failed = !login.Failures().empty() || !game.Failures().empty();
    login.Stop();
    game.Stop();
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmor::test;
    if (argc == 3 && std::string(argv[1]) == "lobby") {
        return RunLobby(argv[2]);
    }
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: %s <address> <port> <script file>\n       %s lobby <address>\n",
                     argv[0], argv[0]);
        return 2;
    }
    std::ifstream in(argv[3], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[3]);
        return 2;
    }
    // Reading through the stream buffer keeps whitespace and line ends, which formatted reading
    // with >> would drop.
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
    // The range test stands before the narrowing cast, since 65537 would otherwise wrap to port 1.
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
        // Asks for one frame more than is printed; the 100 ms limit lets the failure and end
        // checks below run while the client is silent.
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
        // `failures` works like `shown`, so a failure is printed once; its final value also
        // decides the exit code.
        for (; failures < failed.size(); ++failures) {
            std::printf("FAIL %s\n", failed[failures].c_str());
        }
        std::fflush(stdout);
        // Both must hold: the client has closed and the script is done. The zero timeout only
        // asks, without waiting.
        if (server.ClientClosed() && server.WaitDone(std::chrono::milliseconds(0))) {
            break;
        }
    }
    server.Stop();
    return failures == 0 ? 0 : 1;
}
