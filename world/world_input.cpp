/*
 * Defines the shared input and movement state, starting with no automatic action.
 */
#include "world/world_input.h"

int32_t g_nAutoAction = 0;
int32_t g_bAutoRun = 0;
int32_t g_bTextInputActive = 0;
SPlayerMovement g_PlayerMovement;
