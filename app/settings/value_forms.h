#pragma once
// How CONFIG.INI texts become values. A key counts as present when its text is not empty.

#include <cstdint>
#include <limits>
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

// atoi over the whole text for a signed integer type: leading blanks (the C locale's set),
// optional sign, decimal digits; out of range saturates at the type's limits.
inline bool IsAtoiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

template <typename T>
T AtoiSaturated(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsAtoiBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate towards the sign's bound so that the lowest value needs no special case.
    T value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const T digit = static_cast<T>(text[i] - '0');
        if (negative) {
            if (value < (std::numeric_limits<T>::min() + digit) / 10) {
                return std::numeric_limits<T>::min();
            }
            value = static_cast<T>(value * 10 - digit);
        } else {
            if (value > (std::numeric_limits<T>::max() - digit) / 10) {
                return std::numeric_limits<T>::max();
            }
            value = static_cast<T>(value * 10 + digit);
        }
    }
    return value;
}
