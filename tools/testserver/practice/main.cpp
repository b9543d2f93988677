// velmor-practice-server [--address 127.0.0.1] [--aes | --lcg] [--token TOKEN]...
//                        [--log FILE] [--first-client-seconds N] [--grace-seconds N]
//                        [--list-delay-ms N] [--no-characters]
// Plays the login server (port 30800) and the game server (port 30810) on a loopback address for
// one client at a time, logging every message it receives, and ends when the client has gone.
// Try it with: velmor start 127.0.0.1 demo

#include <cstdio>
#include <string>
#include <vector>

#include "tools/testserver/practice_server.h"

int main(int argc, char** argv) {
    using namespace velmor::practice;
    PracticeOptions options;
    std::string error;
    if (!ParsePracticeOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr,
                     "%s\nusage: %s [--address A] [--aes | --lcg] [--token T]... [--log FILE] "
                     "[--first-client-seconds N] [--grace-seconds N] [--list-delay-ms N] "
                     "[--no-characters]\n",
                     error.c_str(), argv[0]);
        return 2;
    }
    PracticeServer server(options);
    if (!server.Listen()) {
        std::fprintf(stderr, "%s\n", server.Error().c_str());
        return 1;
    }
    server.Run();
    return 0;
}
