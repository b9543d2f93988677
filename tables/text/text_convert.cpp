#include "tables/text/text_convert.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/code_page.h"
#include "tables/text/msg_params.h"

namespace {

template <typename Ch>
size_t Length(const Ch* text) {
    size_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

template <typename Ch>
const Ch* TakePacked(const Ch* source, const Ch* sourceEnd, Ch* destination, size_t capacity) {
    if (source == nullptr || destination == nullptr || capacity == 0 || source >= sourceEnd ||
        *source == 0) {
        return source;
    }
    const Ch* end = std::find(source, sourceEnd, Ch(0));
    const size_t length = static_cast<size_t>(end - source);
    const size_t copied = std::min(length, capacity - 1);
    std::copy(source, source + copied, destination);
    destination[copied] = 0;
    return end == sourceEnd ? sourceEnd : end + 1;
}

}  // namespace

void AnsiToWide(char16_t* destination, size_t n, const char* source) {
    if (destination == nullptr || n == 0) {
        return;
    }
    std::fill(destination, destination + n, u'\0');
    if (source == nullptr || *source == 0) {
        return;
    }
    // ASCII is the same in every ANSI code page: no conversion (and no allocation) for it.
    size_t length = 0;
    bool ascii = true;
    for (; source[length] != 0; ++length) {
        ascii = ascii && static_cast<unsigned char>(source[length]) < 0x80;
    }
    if (ascii) {
        if (length < n) {
            std::copy(source, source + length, destination);
        }
        return;
    }
    const std::u16string wide = plat::AnsiToUtf16(std::string_view(source, length));
    if (wide.size() >= n) {
        return;
    }
    std::copy(wide.begin(), wide.end(), destination);
}

size_t WideToAnsi(char* destination, size_t n, const char16_t* source) {
    if (destination == nullptr || n == 0) {
        return 0;
    }
    std::memset(destination, 0, n);
    if (source == nullptr || *source == 0) {
        return 0;
    }
    const size_t length = Length(source);
    if (std::all_of(source, source + length, [](char16_t c) { return c < 0x80; })) {
        if (length >= n) {
            return 0;
        }
        std::transform(source, source + length, destination,
                       [](char16_t c) { return static_cast<char>(c); });
        return length;
    }
    const std::string ansi = plat::Utf16ToAnsi(std::u16string_view(source, length));
    if (ansi.size() >= n) {
        return 0;
    }
    std::memcpy(destination, ansi.data(), ansi.size());
    return ansi.size();
}

void CopyAnsiToWide(const char* source, char16_t* destination, size_t capacity) {
    if (source == nullptr || destination == nullptr || capacity == 0 || *source == 0) {
        return;
    }
    constexpr size_t kUnits = 128;
    // ASCII is the same in every ANSI code page and one unit per byte: widened straight into
    // the destination as it is read, with the conversion's limit (a text of kUnits or more
    // units comes out empty). Names in combat lines take this road on every result. Whatever
    // ends otherwise is converted and written again whole; only units after the terminator
    // can keep what this pass wrote.
    const size_t room = capacity - 1;
    size_t length = 0;
    for (; length < kUnits; ++length) {
        const auto unit = static_cast<unsigned char>(source[length]);
        if (unit == 0 || unit >= 0x80) {
            break;
        }
        if (length < room) {
            destination[length] = unit;
        }
    }
    if (length == kUnits) {
        destination[0] = 0;
        return;
    }
    if (source[length] == 0) {
        destination[std::min(length, room)] = 0;
        return;
    }
    char16_t wide[kUnits];
    AnsiToWide(wide, std::size(wide), source);
    const size_t copied = std::min(Length(wide), capacity - 1);
    std::copy(wide, wide + copied, destination);
    destination[copied] = 0;
}

void SetMsgParamI(const char16_t* text) {
    if (text == nullptr || *text == 0) {
        return;
    }
    char ansi[128];
    WideToAnsi(ansi, sizeof ansi, text);
    std::memcpy(g_MsgParams.ParamI, ansi, sizeof ansi);
}

const char* TakePackedString(const char* source, const char* sourceEnd, char* destination,
                             size_t capacity) {
    return TakePacked(source, sourceEnd, destination, capacity);
}

const char16_t* TakePackedStringW(const char16_t* source, const char16_t* sourceEnd,
                                  char16_t* destination, size_t capacity) {
    return TakePacked(source, sourceEnd, destination, capacity);
}
