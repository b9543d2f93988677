/*
 * Rebuilds the map marks by emptying the list, then adding one new mark per quest mark.
 */
#include "world/quest_map_marks.h"

#include "scene/world/world_objects.h"
#include "state/game_data.h"

void CopyQuestMarksToMapMarks() {
    CGameData& game = g_GameData;
    game.m_MapMarks.DeleteAll();
    SList<SQuestMark>& marks = g_WorldObjects.questMarks;
    for (const SQuestMark* quest = marks.Begin(); quest != nullptr; quest = marks.Next()) {
        // The list is given the pointer itself; nothing here frees the mark afterwards.
        auto* mark = new MAP_MARK;
        mark->x = quest->x;
        mark->z = quest->z;
        mark->start = quest->canTake;
        mark->questId = quest->value16;
        mark->level = static_cast<int32_t>(quest->value32);
        game.m_MapMarks.Add(mark);
    }
}
