/*
 * Formats, trims, cuts and hashes text for the rest of the framework. FormatString passes its
 * arguments to FormatStringV, which does the printf work and is also used by FormatVersion through
 * it. The functions keep no state between calls, except that qzFormatLocalTime returns a buffer it
 * uses again.
 */
#include "corelibs/qzcommon/string_util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/core/clock.h"

std::string FormatStringV(const char* format, va_list args) {
    if (format == nullptr) {
        return {};
    }
    char small[4096];
    va_list copy;
    // The first vsnprintf uses up the list it is given, so it gets a copy and args stays fresh for
    // the second pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    if (needed < 0) {
        return {};
    }
    // The terminator needs a byte too: 4095 characters fit in the array, 4096 do not.
    if (static_cast<size_t>(needed) < sizeof(small)) {
        return std::string(small, static_cast<size_t>(needed));
    }
    // Longer text is cut at the limit without any notice to the caller.
    const size_t length = std::min(static_cast<size_t>(needed), kFormatStringLimit);
    std::string result(length, '\0');
    // vsnprintf writes the terminator into the string's own spare byte.
    std::vsnprintf(result.data(), length + 1, format, args);
    return result;
}

std::string FormatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = FormatStringV(format, args);
    va_end(args);
    return result;
}

namespace {
bool IsTrimmed(char c) {
    // A line feed is not in the set, so a trailing "\r\n" stays whole.
    return c == ' ' || c == '\t' || c == '\r';
}
}  // namespace

void TrimString(std::string& text) {
    size_t end = text.size();
    while (end > 0 && IsTrimmed(text[end - 1])) {
        --end;
    }
    size_t begin = 0;
    while (begin < end && IsTrimmed(text[begin])) {
        ++begin;
    }
    text = text.substr(begin, end - begin);
}

void ToLowerString(std::string& text) {
    // Only ASCII letters change, whatever the locale; bytes of multi-byte characters pass through.
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
}

std::string SubString(const std::string& text, size_t start, size_t count) {
    // std::string::substr throws when start lies beyond the end; here the result is empty. A count
    // that is too large is cut by substr.
    if (start >= text.size()) {
        return {};
    }
    return text.substr(start, count);
}

std::string ToRomanNumeral(uint32_t number) {
    static constexpr struct {
        uint32_t value;
        const char* letters;
    } kPairs[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                  {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                  {5, "V"},    {4, "IV"},   {1, "I"}};
    std::string result;
    for (const auto& pair : kPairs) {
        // The pairs run from large to small with 900, 400 and the like among them, so taking the
        // largest that fits is enough: 1994 gives M, CM, XC, IV. Zero gives an empty string.
        while (number >= pair.value) {
            result += pair.letters;
            number -= pair.value;
        }
    }
    return result;
}

std::string FormatVersion(uint32_t version) {
    return FormatString("%d.%d.%d.%d", static_cast<int>(version >> 24),
                        static_cast<int>((version >> 16) & 0xFF),
                        static_cast<int>((version >> 8) & 0xFF), static_cast<int>(version & 0xFF));
}

// The result lasts until the next call on the same thread, so two calls within one FormatString
// would both show the same text.
const char* qzFormatLocalTime(const char* format) {
    // One buffer per thread: the crash handler formats times while the main thread may too.
    thread_local char buffer[128];
    std::memset(buffer, 0, sizeof(buffer));
    const plat::CalendarTime now = plat::LocalNow();
    std::tm local{};
    // std::tm counts years from 1900 and both months and days of the year from 0, so 1 February
    // has tm_yday 31.
    local.tm_year = now.year - 1900;
    local.tm_mon = now.month - 1;
    local.tm_mday = now.day;
    local.tm_hour = now.hour;
    local.tm_min = now.minute;
    local.tm_sec = now.second;
    local.tm_wday = now.dayOfWeek;
    local.tm_yday = static_cast<int>(plat::DaysFromCivil(now.year, now.month, now.day) -
                                     plat::DaysFromCivil(now.year, 1, 1));
    if (format != nullptr && std::strftime(buffer, sizeof(buffer), format, &local) == 0) {
        // When strftime returns 0 the buffer's contents are unspecified, so it is emptied.
        buffer[0] = '\0';
    }
    return buffer;
}

uint32_t HashNameNoCase(std::string_view text) {
    uint32_t hash = 5381;
    for (char raw : text) {
        // The explicit signed type gives the same hash where plain char is unsigned: byte 0xE9 is
        // added as -23 on every platform.
        auto c = static_cast<signed char>(raw);
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<signed char>(c + 32);
        }
        // Wraps modulo 2^32. "A" and "a" both give 5381 * 33 + 97 = 177670.
        hash = hash * 33 + static_cast<uint32_t>(static_cast<int32_t>(c));
    }
    return hash;
}

uint32_t HashNameNoCase(const char* text) {
    // Null hashes like an empty string.
    return text == nullptr ? 5381u : HashNameNoCase(std::string_view(text));
}
