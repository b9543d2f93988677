// Text files of any bytes read line by line as UTF-16: no crash, no read longer than asked, and
// never more units out than bytes in.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/utf16_lines.h"
#include "tests/support/fuzz_seeds.h"
#include "tools/writers/utf16_text_writer.h"

namespace {

// Builds the layout that LLVMFuzzerTestOneInput takes apart: one byte for the read limit, then the
// file's bytes.
std::vector<uint8_t> Seed(uint8_t limit, const std::string& bytes) {
    std::vector<uint8_t> seed{limit};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}

// The process id keeps fuzzers running side by side from overwriting each other's file.
std::string FilePath() {
    return "/tmp/fuzz_utf16_lines_" + std::to_string(getpid()) + ".txt";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using velmor::test::Utf16LeBytes;
    velmor::test::WriteFuzzSeedsIfAsked({
        {"tips", Seed(255, Utf16LeBytes(u"First tip\r\n\r\nThird tip"))},
        {"short reads", Seed(3, Utf16LeBytes(u"abcdefg\r\nhi\r", false))},
        {"utf8", Seed(16, velmor::test::Utf8WithMarkBytes("caf\xC3\xA9\r\n\xF0\x9F\x98\x80\xC3"))},
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const size_t limit = data[0];
    const std::string path = FilePath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    plat::Utf16LineReader reader;
    // The file was just written, so opening must succeed even when it holds no bytes.
    if (!reader.Open(path)) {
        std::abort();
    }
    size_t total = 0;
    std::u16string line;
    while (reader.ReadLine(line, limit)) {
        // A successful read must yield at least one unit, or this loop might never end. With a
        // limit of 0 no read can succeed.
        if (line.size() > limit || line.empty()) {
            std::abort();
        }
        total += line.size();
        // Four UTF-8 bytes make two units, so units stay below bytes; size also counts the limit
        // byte.
        if (total > size) {
            std::abort();
        }
    }
    std::remove(path.c_str());
    return 0;
}
