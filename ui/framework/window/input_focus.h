#pragma once
// The window framework's two keyboard focus flags. g_bTextInputActive (world/world_input.h) is
// set while an edit field of a window has the keyboard; g_bChatInputActive while the chat input
// line has it. A field that takes the keyboard clears the chat line's flag.

#include <cstdint>

#include "world/world_input.h"

extern int32_t g_bChatInputActive;
