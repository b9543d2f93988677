#pragma once
// The scene engine's reads of the game state (SWorldGameState): the map id, the privileged-account
// flag, and the events the world's event areas are made from. The quest states of NPCs answer "no
// record" until the quest rules exist.
//
// The events are the event map: each event is its own information record (first value its id,
// second its value, area switch its last value) and runs with values[0] and values[1]; its grouped
// pair table holds its area points by map id. An event counts as defined when the event
// definitions of the data tables (QBEventInfo) hold its id.

#include <cstdint>
#include <map>

#include "scene/world/world_state.h"

class CGameData;
struct EventInfo;

// Reads over the given game state and event definitions; both must outlive the hooks.
SWorldGameState MakeWorldGameState(const CGameData& game,
                                   const std::map<int32_t, EventInfo>& definitions);
