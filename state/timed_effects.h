#pragma once
// Two small stores of the game state that windows and handlers share: the timed effects, whose
// time left counts down every frame, and the largest line count seen for each item's tooltip,
// which keeps a tooltip box at a steady height.

#include <cstdint>

#include "state/game_records.h"

class CGameData;

// The first entry of the kind; {17, 0, 0, 0} when none.
TIMED_EFFECT FindTimedEffect(const CGameData& game, uint32_t kind);
// Every entry of the entry's kind takes its time left, duration and last tick; nothing for
// kind 17.
void UpdateTimedEffect(CGameData& game, const TIMED_EFFECT& entry);
// Appends a copy unless its kind is 17.
void AddTimedEffect(CGameData& game, const TIMED_EFFECT& entry);
void ClearTimedEffects(CGameData& game);
// The per-frame step: each entry with time left loses the ticks since its last tick (never
// below 0) and takes the tick as its last; entries at 0 are left alone.
void TickCooldownList(CGameData& game);

// type x 2^24 + type id x 2^8.
uint32_t TooltipLineKey(uint8_t type, uint8_t typeId);
// The stored line count of the item; 0 when none.
int32_t GetTooltipLineCount(const CGameData& game, uint8_t type, uint8_t typeId);
// Keeps the larger of the stored and the given count.
void UpdateTooltipLineCount(CGameData& game, int32_t count, uint8_t type, uint8_t typeId);
