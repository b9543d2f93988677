#pragma once
// How CONFIG.INI texts become values. A key counts as present when its text is not empty.

#include <cstdint>
#include <string_view>

// Switch: exactly "FALSE" (case-sensitive) is 0, any other non-empty text is 1, empty gives the
// default. "false" and "no" are on.
int32_t SwitchFromText(std::string_view text, int32_t defaultValue);

// Number: the C runtime's atoi (leading blanks, optional sign, decimal digits; "12abc" is 12,
// "abc" is 0; out of range saturates at the 32-bit limits); empty gives the default.
int32_t NumberFromText(std::string_view text, int32_t defaultValue);

// Float: the C runtime's atof; empty gives the default.
float FloatFromText(std::string_view text, float defaultValue);

// atoi over the whole text, as above but without a default.
int32_t AtoiLike(std::string_view text);
