/*
 * Maps the configured language number to a fixed country code or file-name suffix. Both tables
 * share one order, so language n sits at index n - 1, and IsKnownLanguage must hold before either
 * is indexed.
 */
#include "app/settings/country.h"

#include "app/settings/settings.h"

namespace {

constexpr std::string_view kCountryCodes[] = {"GER", "FRC", "ITA", "USA", "BRZ", "SPN"};
constexpr std::string_view kCountrySuffixes[] = {"_GER", "_FRC", "_ITA", "_USA", "_BRZ", "_SPN"};

bool IsKnownLanguage(int32_t language) {
    return language >= 1 && language <= 6;
}

}  // namespace

std::string_view GetCountrySuffix(int32_t language) {
    return IsKnownLanguage(language) ? kCountrySuffixes[language - 1] : std::string_view();
}

std::string AppendCountrySuffix(std::string_view base, std::string_view extension) {
    // With LANGUAGE unset (0) the suffix is empty and the result is just base plus extension.
    const std::string_view suffix = GetCountrySuffix(g_Settings.LOGIN.LANGUAGE);
    std::string result;
    result.reserve(base.size() + suffix.size() + extension.size());
    result.append(base).append(suffix).append(extension);
    return result;
}

std::string GetCountryCode() {
    const int32_t language = g_Settings.LOGIN.LANGUAGE;
    return IsKnownLanguage(language) ? std::string(kCountryCodes[language - 1]) : std::string();
}
