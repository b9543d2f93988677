// The main window as the target a device presents into.
#pragma once

#include "platform/gfx/device.h"

namespace plat::gfx {

// Follows whichever main window exists at the time of the call; sizes are 0 without one.
IDeviceWindow& MainWindowTarget();

}  // namespace plat::gfx
