#pragma once
// Double-byte code pages: whether a byte starts a two-byte character, by the ANSI code page.

#include <cstdint>

namespace plat {

// True for a lead byte of the ANSI code page (CP949, CP936, CP950, CP932); always false for the
// single-byte code pages and UTF-8.
bool IsDbcsLeadByte(uint8_t byte);
bool IsDbcsLeadByte(uint32_t codePage, uint8_t byte);

}  // namespace plat
