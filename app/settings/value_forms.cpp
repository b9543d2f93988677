/*
 * Turns INI texts into switches, integers and floats: an empty text selects the caller's default,
 * and integers are parsed by AtoiSaturated.
 */
#include "app/settings/value_forms.h"

#include <cstdlib>
#include <limits>
#include <string>

int32_t AtoiLike(std::string_view text) {
    return AtoiSaturated<int32_t>(text);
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
    // Parsing stops at the first character that does not fit: "0.5x" gives 0.5.
    return static_cast<float>(std::strtod(copy.c_str(), nullptr));
}
