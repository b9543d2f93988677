#include "app/settings/value_forms.h"

#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool IsBlank(char c) {
    // The C locale's isspace set.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int32_t AtoiLike(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate in 64 bits and saturate, as the runtime's atoi does on overflow.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit) {
            value = kLimit;
        }
    }
    if (negative) {
        return static_cast<int32_t>(-value);
    }
    return value >= kLimit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(value);
}

int32_t SwitchFromText(std::string_view text, int32_t defaultValue) {
    if (text.empty()) {
        return defaultValue;
    }
    return text == "FALSE" ? 0 : 1;
}

int32_t NumberFromText(std::string_view text, int32_t defaultValue) {
    return text.empty() ? defaultValue : AtoiLike(text);
}

float FloatFromText(std::string_view text, float defaultValue) {
    if (text.empty()) {
        return defaultValue;
    }
    const std::string copy(text);  // strtod needs a terminated text
    return static_cast<float>(std::strtod(copy.c_str(), nullptr));
}
