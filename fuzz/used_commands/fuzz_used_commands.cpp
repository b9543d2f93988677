// The game master's command file of any content: reading it never fails, and the history it
// leaves holds only entries with text of at most 259 characters and a use count other than 0,
// highest count first.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "state/game_data.h"
#include "tests/support/fuzz_seeds.h"

namespace {

std::string g_path;
std::unique_ptr<CGameData> g_game;

std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked({
        {"three", Bytes("[INFO]\r\nTotalCount=3\r\n[ITEM0]\r\nCOUNT=2\r\nSTR=/time 5\r\n"
                        "[ITEM1]\r\nCOUNT=0\r\nSTR=/wire\r\n[ITEM2]\r\nCOUNT=9\r\nSTR=/point\r\n")},
        {"damaged", Bytes("[info]\nTotalCount=2000000000\n[item1]\nCOUNT=4\nSTR=/b\n[ITEM02]\n"
                          "COUNT=5\nSTR=/c\n[ITEM4\nCOUNT=-8\nSTR= \"/f\" \n")},
    });
    g_path = "/tmp/velmor-fuzz-used-commands-" + std::to_string(::getpid()) + ".ini";
    std::atexit([] { std::remove(g_path.c_str()); });
    g_game = std::make_unique<CGameData>();
    g_game->m_UsedCommandFile = g_path;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    g_game->m_UsedCommands.clear();
    g_game->LoadUsedCommands();
    const std::vector<USED_COMMAND>& commands = g_game->m_UsedCommands;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].text.empty() || commands[i].text.size() > 259 || commands[i].count == 0) {
            std::abort();
        }
        if (i > 0 && commands[i - 1].count < commands[i].count) {
            std::abort();
        }
    }
    return 0;
}
