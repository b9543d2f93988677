#include "state/handlers/items_window_hooks.h"

ItemWindowHooks& GetItemWindowHooks() {
    static ItemWindowHooks hooks;
    return hooks;
}

void ResetItemWindowHooks() {
    GetItemWindowHooks() = {};
}
