/*
 * Checks whether a mount may be called and starts the call. The two checks only answer and change
 * nothing; CallMount repeats neither, so callers have to ask first.
 */
#include "ui/item/mount_call.h"

#include "net/requests/world_requests.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "state/item_helpers.h"
#include "tables/datafile/item_info.h"
#include "ui/item/inventory_links.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

int32_t MountCallDelayRefusal() {
    if (const auto& barred = GetInventoryHooks().noMountZone; barred && barred()) {
        return 441;
    }
    const CCharacter* own = g_WorldMgr.myCharacter;
    const bool riding = own != nullptr && own->mountKind != 0;
    // A rider passes even while the delay runs. Without a character the player counts as not
    // riding, so the delay still refuses.
    if (!riding && g_GameData.m_RideReuseRemaining != 0) {
        return 442;
    }
    return 0;
}

bool MountCallAllowedInState(const ITEM_INFO* info) {
    const CCharacter* own = g_WorldMgr.myCharacter;
    if (own == nullptr || (own->state != 2 && own->state != 8 && own->state != 9)) {
        return true;
    }
    return info != nullptr &&
           (info->consthp != 0 || info->constsp != 0 || info->constmp != 0 ||
            info->special == 26 || (info->special >= 18 && info->special <= 23) ||
            info->range == 199);
}

void CallMount(const ITEM_INFO* info) {
    CASTING_BAR& bar = g_GameData.m_CastingBar;
    // Missing item information gives the slower 5000 ms.
    const uint32_t cast = info != nullptr && info->grow >= 3 ? 3000u : 5000u;
    bar.total = cast;
    bar.remaining = cast;
    bar.startTick = plat::Milliseconds();
    bar.shown = 1;
    if (info != nullptr) {
        // Runs after the defaults are written, so the item's own time can replace them.
        SetItemCastTime(*info, bar);
    }
    // Sent at once, not when the bar has run out.
    SendRide_Request();
}
