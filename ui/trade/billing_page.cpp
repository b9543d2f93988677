/*
 * Builds the billing page's address for a language and hands it to a replaceable starter that
 * opens the browser. OpenBillingPage runs the steps in order: build the address, refuse an empty
 * one or one that is not a web address, then call the starter.
 */
#include "ui/trade/billing_page.h"

#include <cctype>

#include "app/settings/billing_settings.h"
#include "platform/core/log_line.h"
#include "platform/core/process.h"

namespace {

bool StartWithPlatform(const std::string& program, const std::vector<std::string>& arguments) {
    const plat::ProcessStart start = plat::StartProcess(program, arguments);
    if (!start.started) {
        plat::LogLine("The billing page could not be opened: " + start.error);
    }
    return start.started;
}

BillingPageStarter& Starter() {
    // Built on first use, so it is ready even when called during another file's static setup. The
    // reference lets SetBillingPageStarter replace it.
    static BillingPageStarter starter = StartWithPlatform;
    return starter;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

const char* LanguageFolder(int32_t language) {
    switch (language) {
        case 1:
            return "de/";
        case 2:
            return "fr/";
        case 3:
            return "it/";
        case 6:
            return "es/";
        default:
            return nullptr;
    }
}

}  // namespace

std::string BillingPageAddress(int32_t language, const BillingSettings& settings) {
    const std::string& base = settings.BASE_ADDRESS;
    if (base.empty()) {
        return {};
    }
    if (const char* folder = LanguageFolder(language)) {
        // No separator is added, so the base address has to end in a slash.
        return base + folder;
    }
    if (language == 4 && !settings.ACCOUNT_ADDRESS.empty()) {
        return settings.ACCOUNT_ADDRESS + "user?destination=" + base + "index.asp";
    }
    return {};
}

bool IsWebPageAddress(std::string_view address) {
    return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

void SetBillingPageStarter(BillingPageStarter starter) {
    // Calling an empty std::function throws, so the default takes its place.
    Starter() = starter ? std::move(starter) : BillingPageStarter(StartWithPlatform);
}

bool OpenBillingPage(int32_t language) {
    const std::string address = BillingPageAddress(language, g_BillingSettings);
    if (address.empty()) {
        return false;
    }
    // xdg-open also opens local files, so anything but a web address is stopped before it.
    if (!IsWebPageAddress(address)) {
        plat::LogLine("The billing page setting is not a web address; nothing was opened");
        return false;
    }
    return Starter()("xdg-open", {address});
}
