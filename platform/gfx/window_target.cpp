/*
 * Offers the main window as a device's target through one shared adapter that holds no state. Each
 * query looks the window up again instead of keeping a pointer, so the reference handed out can be
 * taken before a window exists and kept when it changes.
 */
#include "platform/gfx/window_target.h"

#include "platform/window/main_window.h"

namespace plat::gfx {

namespace {

class MainWindowAdapter final : public IDeviceWindow {
public:
    int32_t ClientWidth() const override {
        const MainWindow* w = GetMainWindow();
        return w != nullptr ? w->ClientWidth() : 0;
    }
    int32_t ClientHeight() const override {
        const MainWindow* w = GetMainWindow();
        return w != nullptr ? w->ClientHeight() : 0;
    }
    void* NativeHandle() const override {
        const MainWindow* w = GetMainWindow();
        return w != nullptr ? w->NativeHandle() : nullptr;
    }
};

}  // namespace

IDeviceWindow& MainWindowTarget() {
    static MainWindowAdapter adapter;
    return adapter;
}

}  // namespace plat::gfx
