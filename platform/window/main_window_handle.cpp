/*
 * Holds the main window's handle in one plain variable, without any lock.
 */
#include "platform/window/main_window_handle.h"

namespace {

plat::WindowHandle g_mainWindow;

}  // namespace

plat::WindowHandle MainWindowHandle() {
    return g_mainWindow;
}

void SetMainWindowHandle(plat::WindowHandle window) {
    g_mainWindow = window;
}
