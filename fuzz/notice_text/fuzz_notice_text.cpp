// Any bytes as the notice window's "notice.txt": gathering never passes the text buffer, keeps
// every byte up to it but the carriage returns of closing CR LF pairs, and the label takes the
// result.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fuzz_seeds.h"
#include "ui/framework/window/static_text.h"
#include "ui/social/notice_window.h"

namespace {

std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked({
        {"lines",
         velmor::test::SeedBytes("Welcome\r\n{c3}Event{/c} tonight\nlone\rcarriage\r\n\r\n")},
        {"long_line", std::vector<uint8_t>(3000, 'x')},
        {"nul", velmor::test::SeedBytes(std::string_view("a\0b\r\n\0\n", 7))},
    });
    g_path = "/tmp/velmor-fuzz-notice-" + std::to_string(::getpid()) + ".txt";
    std::atexit([] { std::remove(g_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    file = std::fopen(g_path.c_str(), "rb");
    if (file == nullptr) {
        return 0;
    }
    const std::string text = GatherNoticeText(file);
    std::fclose(file);
    if (text.size() > CNoticeWindow::kTextBufferSize - 1 || text.size() > size) {
        std::abort();
    }
    CStaticText label;
    label.Create(0, 0, 28, 63, 290, 21, 255);
    label.SetText(text.c_str());
    return 0;
}
