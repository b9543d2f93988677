#include "platform/core/code_page.h"

#include <iconv.h>

#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace plat {
namespace {

constexpr char16_t kReplacementUnit = u'\uFFFD';
constexpr char kReplacementAnsi = '?';

std::atomic<uint32_t> g_ansiCodePage{kCodePageWestern};

const char* Utf16Name() {
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

std::string IconvName(uint32_t codePage) {
    if (codePage == kCodePageUtf8) {
        return "UTF-8";
    }
    return "CP" + std::to_string(codePage);
}

// iconv descriptors are costly to open and not shareable between threads: each thread keeps
// the few it used, closed when the thread ends.
class IconvCache {
public:
    ~IconvCache() {
        for (const Entry& e : m_entries) {
            iconv_close(e.cd);
        }
    }

    // A descriptor to (toUtf16) or from UTF-16 for a code page; nullptr when unknown.
    iconv_t Get(uint32_t codePage, bool toUtf16) {
        for (const Entry& e : m_entries) {
            if (e.codePage == codePage && e.toUtf16 == toUtf16) {
                iconv(e.cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
                return e.cd;
            }
        }
        const std::string name = IconvName(codePage);
        iconv_t cd =
            toUtf16 ? iconv_open(Utf16Name(), name.c_str()) : iconv_open(name.c_str(), Utf16Name());
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            return nullptr;
        }
        m_entries.push_back({codePage, toUtf16, cd});
        return cd;
    }

private:
    struct Entry {
        uint32_t codePage;
        bool toUtf16;
        iconv_t cd;
    };
    std::vector<Entry> m_entries;
};

iconv_t Converter(uint32_t codePage, bool toUtf16) {
    thread_local IconvCache cache;
    return cache.Get(codePage, toUtf16);
}

bool IsAsciiCompatible(uint32_t codePage) {
    return codePage == kCodePageWestern || codePage == kCodePageKorean || codePage == kCodePageUtf8;
}

// Pages that keep ASCII as it is copy the leading ASCII run unit for unit. start is where
// conversion goes on; true when that is the end of the text.
template <typename In, typename Out>
bool TakeAsciiPrefix(uint32_t codePage, std::basic_string_view<In> text, Out& out, size_t& start) {
    start = 0;
    if (!IsAsciiCompatible(codePage)) {
        return false;
    }
    while (start < text.size() && static_cast<std::make_unsigned_t<In>>(text[start]) < 0x80) {
        ++start;
    }
    out.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(start));
    return start == text.size();
}

// Windows-1252 is converted through tables made once from iconv. The five bytes that the code
// page leaves undefined (81 8D 8F 90 9D) stand for U+0081 and so on, as on Windows, so that
// any byte string survives a round trip.
struct WesternTables {
    std::array<char16_t, 256> toUnit{};
    std::array<uint8_t, 65536> toByte{};  // 0 = no mapping (U+0000 itself is handled apart)

    WesternTables() {
        iconv_t cd = iconv_open(Utf16Name(), "CP1252");
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            char16_t unit = static_cast<char16_t>(b);
            if (cd != reinterpret_cast<iconv_t>(-1)) {
                char* inPtr = &in;
                size_t inLeft = 1;
                char16_t out = 0;
                char* outPtr = reinterpret_cast<char*>(&out);
                size_t outLeft = sizeof out;
                if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
                    outLeft == 0) {
                    unit = out;
                }
            }
            toUnit[b] = unit;
            toByte[unit] = static_cast<uint8_t>(b);
        }
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd);
        }
    }
};

const WesternTables& Western() {
    static const WesternTables tables;
    return tables;
}

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Runs iconv over the whole input. On a sequence it cannot take, onBad is called with the
// input position; it appends a replacement and returns how many input bytes to skip.
template <typename Out, typename OnBad>
void RunIconv(iconv_t cd, const char* input, size_t length, Out& out, OnBad onBad) {
    using Unit = typename Out::value_type;
    size_t done = out.size();
    out.resize(done + length * 4 / sizeof(Unit) + 4);
    char* in = const_cast<char*>(input);
    size_t inLeft = length;
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(out.data() + done);
        size_t outLeft = (out.size() - done) * sizeof(Unit);
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        done = out.size() - outLeft / sizeof(Unit);
        if (rc != static_cast<size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        // EILSEQ, EINVAL (cut off at the end) or anything else: replace and skip.
        out.resize(done);
        size_t skip = onBad(in, inLeft, out);
        if (skip > inLeft || skip == 0) {
            skip = inLeft;
        }
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        done = out.size();
        out.resize(done + inLeft * 4 / sizeof(Unit) + 4);
    }
    // Flush any shift state.
    char* outPtr = reinterpret_cast<char*>(out.data() + done);
    size_t outLeft = (out.size() - done) * sizeof(Unit);
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.resize(out.size() - outLeft / sizeof(Unit));
}

std::u16string DecodeToUtf16(uint32_t codePage, std::string_view text) {
    std::u16string out;
    size_t start = 0;
    if (TakeAsciiPrefix(codePage, text, out, start)) {
        return out;
    }
    if (codePage == kCodePageWestern) {
        const WesternTables& t = Western();
        out.reserve(text.size());
        for (size_t i = start; i < text.size(); ++i) {
            out.push_back(t.toUnit[static_cast<unsigned char>(text[i])]);
        }
        return out;
    }
    iconv_t cd = Converter(codePage, true);
    if (!cd) {
        // An unknown page cannot happen through the setting; take the bytes as Latin-1.
        for (size_t i = start; i < text.size(); ++i) {
            out.push_back(static_cast<unsigned char>(text[i]));
        }
        return out;
    }
    RunIconv(cd, text.data() + start, text.size() - start, out,
             [](const char*, size_t, std::u16string& o) {
                 o.push_back(kReplacementUnit);
                 return size_t{1};
             });
    return out;
}

std::string EncodeFromUtf16(uint32_t codePage, std::u16string_view text) {
    std::string out;
    size_t start = 0;
    if (TakeAsciiPrefix(codePage, text, out, start)) {
        return out;
    }
    if (codePage == kCodePageWestern) {
        const WesternTables& t = Western();
        out.reserve(text.size());
        for (size_t i = start; i < text.size(); ++i) {
            const char16_t u = text[i];
            const uint8_t b = t.toByte[u];
            if (b != 0 || u == 0) {
                out.push_back(static_cast<char>(b));
                continue;
            }
            out.push_back(kReplacementAnsi);
            // One "?" for a whole character, also when it takes a surrogate pair.
            if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
                ++i;
            }
        }
        return out;
    }
    const bool toUtf8 = codePage == kCodePageUtf8;
    iconv_t cd = Converter(codePage, false);
    if (!cd) {
        for (size_t i = start; i < text.size(); ++i) {
            out.push_back(text[i] < 0x100 ? static_cast<char>(text[i]) : kReplacementAnsi);
        }
        return out;
    }
    const char* bytes = reinterpret_cast<const char*>(text.data() + start);
    RunIconv(cd, bytes, (text.size() - start) * sizeof(char16_t), out,
             [toUtf8](const char* at, size_t left, std::string& o) {
                 o += toUtf8 ? std::string_view("\xEF\xBF\xBD") : std::string_view("?");
                 if (left < 2) {
                     return left;
                 }
                 char16_t first = 0;
                 char16_t second = 0;
                 std::memcpy(&first, at, 2);
                 if (left >= 4) {
                     std::memcpy(&second, at + 2, 2);
                 }
                 return IsHighSurrogate(first) && IsLowSurrogate(second) ? size_t{4} : size_t{2};
             });
    return out;
}

}  // namespace

uint32_t AnsiCodePage() {
    return g_ansiCodePage.load(std::memory_order_relaxed);
}

bool SetAnsiCodePage(uint32_t codePage) {
    if (!Converter(codePage, true) || !Converter(codePage, false)) {
        return false;
    }
    g_ansiCodePage.store(codePage, std::memory_order_relaxed);
    return true;
}

void ResetAnsiCodePage() {
    g_ansiCodePage.store(kCodePageWestern, std::memory_order_relaxed);
}

std::u16string CodePageToUtf16(uint32_t codePage, std::string_view text) {
    return DecodeToUtf16(codePage, text);
}

std::string Utf16ToCodePage(uint32_t codePage, std::u16string_view text) {
    return EncodeFromUtf16(codePage, text);
}

std::u16string AnsiToUtf16(std::string_view text) {
    return DecodeToUtf16(AnsiCodePage(), text);
}

std::string Utf16ToAnsi(std::u16string_view text) {
    return EncodeFromUtf16(AnsiCodePage(), text);
}

std::string AnsiToUtf8(std::string_view text) {
    return Utf16ToUtf8(AnsiToUtf16(text));
}

std::string Utf8ToAnsi(std::string_view text) {
    return Utf16ToAnsi(Utf8ToUtf16(text));
}

std::u16string Utf8ToUtf16(std::string_view text) {
    return DecodeToUtf16(kCodePageUtf8, text);
}

std::string Utf16ToUtf8(std::u16string_view text) {
    return EncodeFromUtf16(kCodePageUtf8, text);
}

}  // namespace plat
