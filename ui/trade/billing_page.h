#pragma once
// The web page where the player buys points, in the player's language, opened in the desktop's
// browser. Its addresses are settings ([BILLING] in CONFIG.INI); the browser is started with an
// argument vector, never through a shell, and only for a web address.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct BillingSettings;

// The page of a language: the base address with "de/" (1), "fr/" (2), "it/" (3) or "es/" (6);
// for English (4) the account page, "user?destination=", the base address and "index.asp".
// Empty for any other language or when a setting the page needs is empty.
std::string BillingPageAddress(int32_t language, const BillingSettings& settings);

// True for an address that starts with "http://" or "https://" (scheme in any letter case).
bool IsWebPageAddress(std::string_view address);

// Starts a program with its arguments; true when it started. Tests put a recorder in its place.
using BillingPageStarter =
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
// The default starts "xdg-open" through plat::StartProcess; an empty starter restores it.
void SetBillingPageStarter(BillingPageStarter starter);

// Opens the page of the language from g_Settings; false (nothing started) when there is none or
// it is not a web address.
bool OpenBillingPage(int32_t language);
