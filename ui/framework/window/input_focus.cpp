/*
 * Defines the shared chat focus flag, which starts out cleared.
 */
#include "ui/framework/window/input_focus.h"

int32_t g_bChatInputActive = 0;
