// A word filter file of any content: loading it never fails, and checking a fixed set of texts
// (ASCII, code page 949, near the 259-byte limit, UTF-16) never reads or writes out of bounds,
// keeps every output terminated within its buffer and gives only the filter's result codes.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/word_filter.h"
#include "platform/core/code_page.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/word_filter_writer.h"

namespace {

using velmor::test::WordFilterFile;

// "foo", 250 dots and "damn" make 257 bytes; a rule that turns foo into barbarbar adds six and
// takes the text past the 259-byte limit. The text of 300 0xB0 bytes starts out over the limit.
const std::string kTexts[] = {
    "",
    "hello world",
    "DaMn it foo bar",
    "\xB0\x41\xB0\x42 A \xC7\xD1",
    std::string(259, 'a'),
    "foo" + std::string(250, '.') + "damn",
    std::string(300, '\xB0'),
};

// The codes are separate answers, not bits to combine: 3, which would be 1 and 2 together, is
// refused.
bool ValidResult(int32_t result) {
    return result == 0 || result == 1 || result == 2 || result == 4;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WordFilterFile all;
    // The seeds cover a file with all three sections and an empty replacement, one with
    // double-byte words, and one with banned words of 90 and 80 letters.
    all.Line("before")
        .Ban({"damn", "x y"})
        .Replace({{"foo", "barbarbar"}, {"gosh", ""}})
        .Names({"admin"});
    WordFilterFile korean;
    korean.Ban({"\xC7\xD1"}, true).Replace({{"A", "\xB0\x42"}}, true).Names({"b"}, true);
    velmor::test::WriteFuzzSeedsIfAsked({
        {"sections", all.Bytes()},
        {"korean", korean.Bytes()},
        {"long", WordFilterFile().Ban({std::string(90, 'w'), std::string(80, 'v')}).Bytes()},
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CWordFilter filter;
    // The view carries the size because fuzz input has no terminator. Any content is acceptable,
    // so no load result is looked at.
    filter.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (filter.LongestWord() > CWordFilter::kMaxWordLength) {
        std::abort();
    }
    // The rules are loaded once, before the code page changes, so the same filter has to hold
    // under both pages.
    for (const uint32_t codePage : {plat::kCodePageWestern, plat::kCodePageKorean}) {
        plat::SetAnsiCodePage(codePage);
        for (const std::string& text : kTexts) {
            for (int flags = 0; flags < 4; ++flags) {
                char out[CWordFilter::kTextBytes];
                // Filling with Z proves that Filter wrote the terminator itself; a zeroed buffer
                // would pass the check below even if nothing had been written.
                std::memset(out, 'Z', sizeof out);
                const int32_t result = filter.Filter(text.c_str(), out, sizeof out,
                                                     (flags & 1) != 0, (flags & 2) != 0);
                if (!ValidResult(result) || std::memchr(out, '\0', sizeof out) == nullptr) {
                    std::abort();
                }
                // The conversion uses the code page set above, so the same bytes can give
                // different UTF-16 text in each round.
                const std::u16string wide = plat::AnsiToUtf16(text);
                char16_t wideOut[CWordFilter::kTextBytes];
                std::fill(std::begin(wideOut), std::end(wideOut), u'Z');
                const int32_t wideResult =
                    filter.FilterW(wide.c_str(), wideOut, 260, (flags & 1) != 0, (flags & 2) != 0);
                if (!ValidResult(wideResult) ||
                    std::find(std::begin(wideOut), std::end(wideOut), u'\0') == std::end(wideOut)) {
                    std::abort();
                }
            }
        }
    }
    // The code page is shared by the whole process; without this the next input would load its
    // rules under the Korean page.
    plat::ResetAnsiCodePage();
    return 0;
}
