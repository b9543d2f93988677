/*
 * Turns a quest's definition and the player's record of it into counter lines, and sets up and
 * frees the scroll bar the quest windows share. QuestCounterLines reads its arguments, the monster
 * table and the message texts and keeps no state, so a caller can rebuild the lines on every draw,
 * as the tracker does. A bar created here keeps its textures until ReleaseQuestScrollBar is called
 * for it.
 */
#include "ui/quest/quest_objectives.h"

#include <algorithm>
#include <cstdio>

#include "state/game_data.h"
#include "state/quest_rules.h"
#include "tables/datafile/monster_info.h"
#include "tables/text/system_message.h"

namespace {

constexpr int32_t kMsgTarget = 438;
constexpr int32_t kMsgKills = 439;
constexpr float kBarWidth = 13.0f;

}  // namespace

std::vector<std::string> QuestCounterLines(const QUEST_DATA& record, const QUEST_INFO& quest,
                                           const char* prefix) {
    std::vector<std::string> lines;
    const bool targets = QuestShowsCounts(quest);
    char line[512];
    if (quest.endKind == 3) {
        if (quest.counterTarget == 0) {
            return lines;
        }
        if (targets) {
            // The cap stops extra progress from showing: a counter of 12 against a target of 10
            // reads 10/10.
            std::snprintf(line, sizeof line, "%s%s : %d/%d", prefix, GetMsg(kMsgTarget),
                          std::min(record.counters[0], quest.counterTarget), quest.counterTarget);
        } else {
            std::snprintf(line, sizeof line, "%s%s : %d", prefix, GetMsg(kMsgTarget),
                          record.counters[0]);
        }
        lines.emplace_back(line);
        return lines;
    }
    for (int m = 0; m < 2; ++m) {
        const uint8_t needed = quest.counterTargets[m];
        const MONSTER_INFO* monster = g_GameData.m_DataFile.GetMonsterInfo(quest.values16[m]);
        // Skipping a slot does not shift the other one: a quest with only a second monster still
        // reads counters[1] against counterTargets[1].
        if (needed == 0 || monster == nullptr) {
            continue;
        }
        // A null name must not reach the %s below, so it prints as empty text.
        const char* name = monster->name != nullptr ? monster->name : "";
        if (targets) {
            std::snprintf(line, sizeof line, "%s%s %s : %d/%d", prefix, name, GetMsg(kMsgKills),
                          std::min(record.counters[m], needed), needed);
        } else {
            std::snprintf(line, sizeof line, "%s%s %s : %d", prefix, name, GetMsg(kMsgKills),
                          record.counters[m]);
        }
        lines.emplace_back(line);
    }
    return lines;
}

void CreateQuestScrollBar(CScrollBar& bar, int32_t parentX, int32_t parentY, float left, float top,
                          float length) {
    // The end pieces take 13 pixels each, so a bar 100 long leaves 74 between them.
    bar.CreateVertical(parentX, parentY, left, top, kBarWidth, length, kBarWidth, kBarWidth, 0.0f,
                       kBarWidth, kBarWidth, length - 2.0f * kBarWidth,
                       StripScrollBarImages("Common/scrollbar.tga"), 4.0f, 4.0f, 1);
}

void ReleaseQuestScrollBar(CScrollBar& bar) {
    bar.m_Decrement.ReleaseTextures();
    bar.m_Increment.ReleaseTextures();
    bar.m_Thumb.ReleaseTextures();
}
