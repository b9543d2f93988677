/*
 * One hook set, built on first use and shared; resetting empties it in place.
 */
#include "state/handlers/event_hooks.h"

SocialHandlerHooks& GetSocialHandlerHooks() {
    static SocialHandlerHooks hooks;
    return hooks;
}

void ResetSocialHandlerHooks() {
    GetSocialHandlerHooks() = SocialHandlerHooks{};
}
