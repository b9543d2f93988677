#pragma once
// Texts and controls the quest windows share: the counter lines of a quest's objectives, and the
// narrow vertical scroll bar of their text boxes.

#include <string>
#include <vector>

#include "ui/framework/window/scroll_bar.h"

struct QUEST_DATA;
struct QUEST_INFO;

// The counter lines of the quest's objectives, each after `prefix`: objective kind 3 one line
// for its target count (none without a target), other kinds one per monster with a kill count
// that the monster table holds. With neither a reward mode nor a choice count the counters show
// alone, without their targets; with targets they are capped at them.
std::vector<std::string> QuestCounterLines(const QUEST_DATA& record, const QUEST_INFO& quest,
                                           const char* prefix);

// The 13-pixel vertical bar from "Common/scrollbar.tga" at (left, top) of its owner, `length`
// long; ReleaseQuestScrollBar frees its textures.
void CreateQuestScrollBar(CScrollBar& bar, int32_t parentX, int32_t parentY, float left, float top,
                          float length);
void ReleaseQuestScrollBar(CScrollBar& bar);
