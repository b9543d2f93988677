// Conversions of any bytes and any UTF-16 units: no crash, no unbounded growth, and
// Windows-1252 keeps every byte string through a round trip.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/code_page.h"
#include "tests/support/fuzz_seeds.h"

namespace {
// Decodes the input as bytes of one code page and encodes the same input as UTF-16 units, aborting
// when a result outgrows its bound. The first byte modulo 3 picks the page.
std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked({
        {"western", Bytes("\x00Gr\xF6\xDF"
                          "e \x80\x81")},
        {"korean", Bytes("\x01\xB0\xA1 \xB1\xDD\xC1\xF6")},
        {"utf8", Bytes("\x02Gr\xC3\xB6\xC3\x9F"
                       "e \xF0\x9F\x98\x80 \xED\xA0\x80")},
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static constexpr uint32_t kPages[] = {plat::kCodePageWestern, plat::kCodePageKorean,
                                          plat::kCodePageUtf8};
    const uint32_t page = kPages[data[0] % 3];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    // An odd last byte is left out of the units, though it stays in bytes.
    std::u16string units((size - 1) / 2, u'\0');
    std::memcpy(units.data(), data + 1, units.size() * 2);

    const std::u16string decoded = plat::CodePageToUtf16(page, bytes);
    // No page yields more than one unit per byte; even a four-byte UTF-8 sequence gives just two.
    if (decoded.size() > bytes.size()) {
        std::abort();
    }
    const std::string encoded = plat::Utf16ToCodePage(page, units);
    if (encoded.size() > units.size() * 4) {
        std::abort();
    }
    (void)plat::Utf16ToUtf8(units);
    // Only the Western page is held to the round trip, as malformed Korean or UTF-8 input has no
    // units that lead back to it.
    if (page == plat::kCodePageWestern && plat::Utf16ToCodePage(page, decoded) != bytes) {
        std::abort();
    }
    return 0;
}
