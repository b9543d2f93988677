#pragma once
// The pictures of the game's cursors (internal to the cursor code and its tests).

#include <cstdint>

#include "platform/window/cursor.h"

namespace plat {

// The picture of cursor `id` (174 to 180, 189); null for any other number.
const CursorImage* FindAppCursorImage(uint32_t id);

}  // namespace plat
