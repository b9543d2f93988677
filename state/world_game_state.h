#pragma once
// The scene engine's reads of the game state (SWorldGameState): the map id, the privileged-account
// flag, the quest marker of each NPC (by the quest rules, from the NPC's record of the NPC table;
// an NPC without a record has none), and the events the world's event areas are made from.
//
// The events are the event map: each event is its own information record (first value its id,
// second its value, area switch its last value) and runs with values[0] and values[1]; its grouped
// pair table holds its area points by map id. An event counts as defined when the event
// definitions of the data tables (QBEventInfo) hold its id.

#include <cstdint>
#include <map>

#include "scene/world/world_state.h"

class CGameData;
class CNPCFile;
struct EventInfo;
struct NPC_QUEST_LIST;

// Reads over the given game state and event definitions; both must outlive the hooks.
SWorldGameState MakeWorldGameState(const CGameData& game,
                                   const std::map<int32_t, EventInfo>& definitions);
// The quest lists of the NPC record of a type (1, 2, or 3..16 by the typed tables) and id; null
// without a record.
const NPC_QUEST_LIST* NpcQuestLists(const CNPCFile& npcs, uint8_t npcType, uint16_t npcId);
