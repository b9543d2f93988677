/*
 * Reads the pending-use mode from g_GameData afresh on each call, caching nothing.
 */
#include "app/shell/game_state_reads.h"

#include "state/game_data.h"

uint8_t GameStateLeadingByte() {
    return g_GameData.m_PendingUseMode;
}
