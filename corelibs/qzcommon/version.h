#pragma once
// The program's version. Executables on this system carry no version resource, so the build
// states it here; crash reports name it.

#include <cstdint>

#include "corelibs/qzcommon/string_util.h"

inline constexpr uint32_t kVelmorVersion = PackVersion(1, 0, 0, 0);
