/*
 * Defines the shared transition request, which starts at 0, so none is pending.
 */
#include "app/shell/in_game_transition.h"

int32_t InGameTransition = 0;
