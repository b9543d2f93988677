#pragma once
// Double-byte code pages: whether a byte starts a two-byte character, by the ANSI code page.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// True for a lead byte of the ANSI code page (CP949, CP936, CP950, CP932); always false for the
// single-byte code pages and UTF-8.
bool IsDbcsLeadByte(uint8_t byte);
bool IsDbcsLeadByte(uint32_t codePage, uint8_t byte);

// The text cut to at most `limit` bytes without splitting a UTF-8 sequence.
std::string_view CutUtf8(std::string_view text, size_t limit);
// The text cut to at most `limit` bytes without splitting a double-byte character of the ANSI
// code page; a single-byte or UTF-8 code page cuts at the byte.
void CutDbcs(std::string& text, size_t limit);
// The text cut to at most `limit` bytes without splitting a character of the ANSI code page.
void CutAnsi(std::string& text, size_t limit);

}  // namespace plat
