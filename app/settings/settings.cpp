/*
 * Owns the program-wide settings values and rebuilds them from their defaults.
 */
#include "app/settings/settings.h"

#include "app/settings/billing_settings.h"
#include "app/settings/global_define.h"
#include "app/settings/view_range.h"

namespace {

Settings MakeStartupSettings() {
    Settings settings;
    // A plain Settings has empty chat colour lists, and FindChatColor throws on a missing key.
    FillDefaultChatColors(settings.m_ChatTextColors, settings.m_ChatNameColors);
    return settings;
}

}  // namespace

Settings g_Settings = MakeStartupSettings();
BillingSettings g_BillingSettings;

void ResetSettings() {
    g_Settings = MakeStartupSettings();
    g_WorldViewLimit = WorldViewLimit{};
    g_pGlobalDefine.reset();
    g_BillingSettings = BillingSettings{};
}
