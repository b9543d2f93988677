/*
 * Builds a set of callbacks through which the scene engine queries the game state without
 * including its types. Each hook looks up its data when called and converts it to the engine's own
 * structures, so nothing is cached between calls. Lookups that fail report false or an empty list.
 */
#include "state/world_game_state.h"

#include "state/event_store.h"
#include "state/game_data.h"
#include "tables/excelxml/excel_xml_data.h"

// The result points into the NPC's own record, so it is valid only as long as that record stays in
// place.
const NPC_QUEST_LIST* NpcQuestLists(const CNPCFile& npcs, uint8_t npcType, uint16_t npcId) {
    switch (npcType) {
    case 1: {
        const NPC_TYPE1* npc = npcs.GetNpcType1(npcId);
        return npc != nullptr ? &npc->quests : nullptr;
    }
    case 2: {
        const NPC_TYPE2* npc = npcs.GetNpcType2(npcId);
        return npc != nullptr ? &npc->quests : nullptr;
    }
    default: {
        const NPC_TYPED* npc = npcs.GetNpc(npcId, npcType);
        return npc != nullptr ? &npc->quests : nullptr;
    }
    }
}

SWorldGameState MakeWorldGameState(const CGameData& game,
                                   const std::map<int32_t, EventInfo>& definitions) {
    // The lambdas copy these pointers, not the objects, so a hook called later sees the state as
    // it is then.
    const CGameData* g = &game;
    const std::map<int32_t, EventInfo>* defined = &definitions;
    SWorldGameState state;
    // The marker of the NPC's quest lists; the quest it offers and that quest's minimum level.
    state.GetNpcQuestState = [g](uint8_t npcType, uint16_t npcId, SNpcQuestState& out) {
        const NPC_QUEST_LIST* quests = NpcQuestLists(g->m_NpcFile, npcType, npcId);
        // On failure the caller's structure is left untouched; FindEventInfo below does the same.
        if (quests == nullptr) {
            return false;
        }
        uint16_t questId = 0;
        uint16_t minLevel = 0;
        // The return value is the marker; the quest id and level come back through the last two
        // arguments.
        out.state = g->GetNpcQuestState(*quests, npcType, npcId, questId, minLevel);
        out.value16 = questId;
        out.value32 = minLevel;
        return true;
    };
    state.RunningEvents = [g] {
        std::vector<SRunningEvent> events;
        for (const auto& [id, info] : g->m_EventMap) {
            events.push_back({id, info.values[0], info.values[1]});
        }
        return events;
    };
    state.FindEventInfo = [g](uint32_t eventId, SEventInfo& out) {
        const EVENT_INFO* info = FindEventInfo(*g, eventId);
        if (info == nullptr) {
            return false;
        }
        out.key = info->eventId;
        out.value = info->value;
        out.areaSwitch = info->lastValue;
        return true;
    };
    state.HasEventDefinition = [defined](uint32_t key) {
        // The definitions have signed keys, so an id of 0xFFFFFFFF is looked up as -1.
        return defined->count(static_cast<int32_t>(key)) != 0;
    };
    state.EventPoints = [g](uint32_t eventId, int32_t mapId) {
        std::vector<std::pair<float, float>> points;
        const EVENT_INFO* info = FindEventInfo(*g, eventId);
        // A negative map id must be stopped before the unsigned cast below, which would turn -1
        // into key 4294967295.
        if (info == nullptr || mapId < 0) {
            return points;
        }
        const auto it = info->groupedPairs.find(static_cast<uint32_t>(mapId));
        if (it == info->groupedPairs.end()) {
            return points;
        }
        // Going through int32_t keeps the sign: a stored 0xFFFFFFF6 becomes -10.0, where a direct
        // conversion would give about 4.29 billion.
        for (const auto& [a, b] : it->second) {
            // The stored values are 32-bit signed coordinates.
            points.emplace_back(static_cast<float>(static_cast<int32_t>(a)),
                                static_cast<float>(static_cast<int32_t>(b)));
        }
        return points;
    };
    state.IsPrivileged = [g] { return g->m_IsGameMaster != 0; };
    state.MapId = [g] { return static_cast<int32_t>(g->m_MapId); };
    return state;
}
