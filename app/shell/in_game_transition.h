#pragma once
// The in-game transition request: the in-game scene reads it every frame, acts on it and resets
// it. 2 move inside the current map, 3 move to another map, 4 back to character select, 5 leave,
// 6 server change; handlers only set it (0 cancels).

#include <cstdint>

extern int32_t InGameTransition;
