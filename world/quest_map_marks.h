#pragma once
// The game state's map marks (CGameData::m_MapMarks), which the map board and the radar draw,
// are the world's quest marks over its NPCs: each a place, whether the NPC offers a quest or
// takes one in, and the offered quest with its minimum level. The world manager copies them
// whenever it rebuilds or empties those marks (the world's load and clear, every quest change).

// Makes the map marks anew from the world's quest marks, in their order.
void CopyQuestMarksToMapMarks();
