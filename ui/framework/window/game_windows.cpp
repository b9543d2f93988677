/*
 * Owns the single window manager and makes it through an installed factory; pointers handed out
 * end with a rebuild or delete.
 */
#include "ui/framework/window/game_windows.h"

int32_t g_nWindowActionCode = 0;

namespace {

GameWindowManagerFactory g_factory;
std::unique_ptr<IGameWindowManager> g_manager;

}  // namespace

void SetGameWindowManagerFactory(GameWindowManagerFactory factory) {
    g_factory = std::move(factory);
}

IGameWindowManager* GameWindowManager() {
    return g_manager.get();
}

bool RebuildGameWindowManager() {
    // The old manager is destroyed first, so two never coexist.
    g_manager.reset();
    if (!g_factory) {
        return true;
    }
    g_manager = g_factory();
    return g_manager != nullptr;
}

void DeleteGameWindowManager() {
    g_manager.reset();
}
