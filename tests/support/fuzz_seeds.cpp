/*
 * Writes each named seed as a file in the folder the environment gives, then ends the process;
 * with the variable unset or empty it returns and the run goes on.
 */
#include "tests/support/fuzz_seeds.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/log_line.h"

namespace velmor::test {

void WriteFuzzSeedsIfAsked(const FuzzSeeds& seeds) {
    const char* folder = std::getenv("VELMOR_FUZZ_SEEDS");
    if (folder == nullptr || *folder == '\0') {
        return;
    }
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds) {
        // Binary mode keeps newline bytes as they are; truncation drops an earlier run's longer
        // content.
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    std::printf("wrote %zu seeds to %s\n", seeds.size(), folder);
    std::exit(0);
}

void PrepareQuietFuzzRun(const FuzzSeeds& seeds) {
    plat::SetLogLineSink([](std::string_view) {});
    WriteFuzzSeedsIfAsked(seeds);
}

}  // namespace velmor::test
