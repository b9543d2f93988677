#pragma once
// The web pages where points are bought, from CONFIG.INI's [BILLING] section: the billing site's
// base address (BASE_ADDRESS) and the account page's address (ACCOUNT_ADDRESS). Both are empty,
// and nothing opens, unless the file names them. Read by ReadAllSettings, emptied by
// ResetSettings.

#include <string>

struct BillingSettings {
    std::string BASE_ADDRESS;
    std::string ACCOUNT_ADDRESS;
};

extern BillingSettings g_BillingSettings;
