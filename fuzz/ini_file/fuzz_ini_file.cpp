// Settings files of any content: reading never fails, and a key written into the file reads
// back as written.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/ini_file.h"
#include "tests/support/fuzz_seeds.h"

namespace {

// Each input is written to one temporary file, read through the string and integer getters, then
// changed by a write, a read-back and a section delete. The process id in the path keeps parallel
// fuzz processes from sharing a file.
std::string g_path;

std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked({
        {"crlf", Bytes("[LOGIN]\r\nLANGUAGE=1\r\n\r\n[VIDEO]\r\nFULLSCREEN=FALSE\r\nEMPTY=\r\n")},
        {"lf", Bytes("[VIDEO]\nSIZE_X = 1280 \nQ=\"x\"\n; c\n[SOUND]\nBGM=80")},
        {"bom", Bytes("\xEF\xBB\xBF[video]\r\nfuzzkey=old\r\n[Video]\r\nX")},
    });
    g_path = "/tmp/velmor-fuzz-ini-" + std::to_string(::getpid()) + ".ini";
    // Registered after g_path was constructed, so at exit it runs before the string is destroyed.
    std::atexit([] { std::remove(g_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    for (const char* key : {"FULLSCREEN", "EMPTY", "SIZE_X", "Q", ""}) {
        (void)plat::IniReadString(g_path, "VIDEO", key, "default ", 260);
        (void)plat::IniReadInt(g_path, "video", key, 7);
    }
    if (!plat::IniWriteString(g_path, "VIDEO", "FUZZKEY", "value")) {
        std::abort();
    }
    // Section and key are spelled in another case than in the write, so the lookup has to ignore
    // case.
    if (plat::IniReadString(g_path, "Video", "fuzzkey", "missing") != "value") {
        std::abort();
    }
    // The write above left a key in this section, so there is something to delete.
    if (!plat::IniDeleteSection(g_path, "VIDEO")) {
        std::abort();
    }
    return 0;
}
