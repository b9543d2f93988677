#pragma once
// Small text helpers of the framework: bounded printf-style formatting, trimming, ASCII
// lower-casing, roman numerals, dotted versions, local-time stamps and the name hash.

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

// printf-style formatting into a string. Results longer than kFormatStringLimit characters are
// cut there; nothing is ever written past a buffer.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args);
inline constexpr size_t kFormatStringLimit = 1'000'000;

// Removes spaces, tabs and CRs at both ends (an LF stays).
void TrimString(std::string& text);
// A-Z become a-z; every other byte stays as it is.
void ToLowerString(std::string& text);
// A copy of [start, start + count), clipped to the text.
std::string SubString(const std::string& text, size_t start, size_t count);

std::string ToRomanNumeral(uint32_t number);

// Packs four version parts (each taken modulo 256) into bits 24-31, 16-23, 8-15 and 0-7.
constexpr uint32_t PackVersion(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return ((a & 0xFF) << 24) | ((b & 0xFF) << 16) | ((c & 0xFF) << 8) | (d & 0xFF);
}
// "a.b.c.d" of a packed version.
std::string FormatVersion(uint32_t version);

// The current local time through strftime. The text lives in a 128-byte buffer of the calling
// thread and stays valid until that thread's next call.
const char* qzFormatLocalTime(const char* format);

// djb2 over the bytes taken as signed chars, with A-Z folded to a-z first.
uint32_t HashNameNoCase(const char* text);
uint32_t HashNameNoCase(std::string_view text);
