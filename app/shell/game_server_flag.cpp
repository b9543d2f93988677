/*
 * Defines the shared game-server flag, which starts at 0, not yet accepted.
 */
#include "app/shell/game_server_flag.h"

int32_t g_bGameServer = 0;
