#pragma once
// Message parameters the social handlers (postbox, auction, guild, GM, events) fill before a
// system message: texts into <b> and <i>, amounts with thousands separators into <b>.

#include <cstdint>
#include <string>

namespace social {

// An 8-bit text into <b>, at most its first `capacity` bytes (up to its end).
void SetTextParamB(const char* text, size_t capacity = SIZE_MAX);
// A UTF-16 text into <b>.
void SetWideParamB(const char16_t* text, size_t capacity = SIZE_MAX);
// The amount with thousands separators into <b>.
void SetMoneyParamB(uint32_t amount);
// An item's name into <i>.
void SetTextParamI(const char* text);

}  // namespace social
