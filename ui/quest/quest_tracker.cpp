/*
 * Runs the on-screen list of tracked quests: it counts rows, reacts to presses, draws names and
 * objectives, and refreshes the map marks of the areas where objectives are found. Update comes
 * before Draw, because Count sets the totals that the height, the frame handling and Draw use.
 * Folding and tracking are kept in the quest records of g_GameData, so a change made here shows
 * wherever those records are read. Update and Draw both go through ListedQuests from the top.
 */
#include "ui/quest/quest_tracker.h"

#include <algorithm>
#include <cstdio>

#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "state/game_data.h"
#include "state/quest_rules.h"
#include "tables/datafile/monster_info.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/button_text_setting.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/quest/quest_objectives.h"
#include "ui/quest/tracker_list.h"
#include "world/world_area_data.h"

namespace {

constexpr int32_t kWidth = 256;
constexpr int32_t kRightMargin = 210;
constexpr int32_t kTop = 256;
constexpr int32_t kTitleX = 10;
constexpr int32_t kTitleY = 27;
constexpr int32_t kIconX = 3;
constexpr int32_t kIconY = 53;
// Limits drawing only; m_nRows and the height made from it are not cut to it.
constexpr int32_t kMaxDrawnRows = 20;
constexpr uint32_t kTitleColour = 0xFFF9E3A0;
constexpr uint32_t kCountColour = 0xFFF29FA3;
constexpr int32_t kReadyStyle = 9;
constexpr int32_t kProgressStyle = 6;
constexpr int32_t kObjectiveStyle = 3;
constexpr int32_t kMsgTitle = 907;
constexpr int32_t kMsgCount = 440;

// Of a record's state entries, [2] marks the quest as tracked and [0] as unfolded; [1] is the one
// IsQuestReady requires before anything else.
bool TrackedQuest(const QUEST_DATA& record) { return record.state[2] != 0; }
bool ExpandedQuest(const QUEST_DATA& record) { return record.state[0] != 0; }

// The tracked active quests with a definition the tracker lists: the first five in vector order.
std::vector<std::pair<const QUEST_DATA*, const QUEST_INFO*>> ListedQuests() {
    // Count uses the same filter and the same cap, so its totals cover exactly the quests returned
    // here. The pointers belong to the game data and are meant for use within the current call.
    std::vector<std::pair<const QUEST_DATA*, const QUEST_INFO*>> listed;
    for (const QUEST_DATA* record : g_GameData.m_Quests) {
        const QUEST_INFO* quest =
            record != nullptr ? g_GameData.m_NpcFile.GetQuest(record->questId) : nullptr;
        if (quest != nullptr && TrackedQuest(*record) &&
            listed.size() < static_cast<size_t>(CQuestMini::kMaxTracked)) {
            listed.emplace_back(record, quest);
        }
    }
    return listed;
}

uint16_t HeldCount(const QUEST_ITEM_REF& item) {
    // HasItemCount reports through this argument; its yes or no result is not needed here, just
    // the total.
    uint16_t total = 0;
    g_GameData.HasItemCount(total, item.type, item.typeId, item.count);
    return total;
}

// Style 3 of the objective rows; white with a black stroke when the table has no such style.
ButtonTextStyle ObjectiveStyle() {
    // Style 3 is the fourth entry, so the table needs at least four.
    if (CButtonTextSetting::GetInstance().StyleFontTable().size() < 4) {
        ButtonTextStyle style;
        style.flags = 12;
        return style;
    }
    return TrackerStyle(kObjectiveStyle);
}

}  // namespace

// The source is a function-local static, created on first use, and returned by reference so that
// the holder of the world data can install its callback. Until then it is empty and
// RebuildTargetAreas leaves the map without marks.
QuestSpawnTableSource& QuestSpawnTable() {
    static QuestSpawnTableSource source;
    return source;
}

// Compares first and rebuilds only on a difference, so calling it repeatedly with unchanged data
// leaves the table and pointers into it alone. The result is true just when the table was
// rewritten. A missing array or a negative count is read as zero entries.
bool SyncQuestSpawnTable(const CWorldAreaData& data, std::vector<QuestSpawnEntry>& table) {
    const size_t count = data.areas ? static_cast<size_t>(std::max(data.areaCount, 0)) : 0;
    const auto same = [&] {
        if (table.size() != count) {
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            const WORLD_AREA& area = data.areas[i];
            const QuestSpawnEntry& entry = table[i];
            const int32_t values[4] = {area.centreX, area.centreZ, area.halfWidthX,
                                       area.halfWidthZ};
            const size_t ids = area.ids ? static_cast<size_t>(std::max(area.idCount, 0)) : 0;
            // The sizes are compared before the ids, since the last comparison reads as many ids
            // as the table entry has monsters. With three stored monsters and two ids in the area,
            // it stops at the size. With none on both sides, a null id array is never read.
            if (!std::equal(std::begin(values), std::end(values), std::begin(entry.area)) ||
                entry.monsters.size() != ids ||
                !std::equal(entry.monsters.begin(), entry.monsters.end(), area.ids.get(),
                            [](uint32_t monster, int32_t id) {
                                return monster == static_cast<uint32_t>(id);
                            })) {
                return false;
            }
        }
        return true;
    };
    if (same()) {
        return false;
    }
    // Starts over from blank entries, so the ids appended below do not pile up on those of the
    // former areas.
    table.assign(count, QuestSpawnEntry{});
    for (size_t i = 0; i < count; ++i) {
        const WORLD_AREA& area = data.areas[i];
        QuestSpawnEntry& entry = table[i];
        entry.area[0] = area.centreX;
        entry.area[1] = area.centreZ;
        entry.area[2] = area.halfWidthX;
        entry.area[3] = area.halfWidthZ;
        const size_t ids = area.ids ? static_cast<size_t>(std::max(area.idCount, 0)) : 0;
        for (size_t k = 0; k < ids; ++k) {
            entry.monsters.push_back(static_cast<uint32_t>(area.ids[k]));
        }
    }
    return true;
}

// Checks run from general to specific: state[1] must be set, a value of 0 then settles it as
// ready, and only after that does the objective kind matter. Kinds other than 1 and 2 have no
// further condition here.
bool IsQuestReady(const QUEST_DATA& record, const QUEST_INFO& quest) {
    if (record.state[1] == 0) {
        return false;
    }
    if (record.value == 0) {
        return true;
    }
    if (quest.endKind == 1) {
        return std::all_of(std::begin(quest.requiredItems), std::end(quest.requiredItems),
                           [](const QUEST_ITEM_REF& item) {
                               uint16_t total = 0;
                               // A count of 0 marks an unused place and must not hold the quest
                               // back.
                               return item.count == 0 ||
                                      g_GameData.HasItemCount(total, item.type, item.typeId,
                                                              item.count);
                           });
    }
    if (quest.endKind == 2) {
        // Both monsters must be done, and an unused target of 0 is met from the start. Targets 10
        // and 0 are ready with counters 10 and 0, but not with 9 and 0.
        return record.counters[0] >= quest.counterTargets[0] &&
               record.counters[1] >= quest.counterTargets[1];
    }
    return true;
}

// The thousands of the code choose the item type and the rest is the id within it: 2015 gives type
// 29, id 15. Codes from 4000 up give an empty result.
QuestDropItem QuestDropItemOf(uint16_t code) {
    if (code >= 4000) {
        return {};
    }
    static constexpr struct {
        uint16_t base;
        uint8_t type;
    } kBases[] = {{3000, 99}, {2000, 29}, {1000, 28}, {0, 27}};
    // The bases must stay in falling order, because the first one not above the code wins; with 0
    // in front, each code would become type 27.
    for (const auto& b : kBases) {
        if (code >= b.base) {
            return {b.type, static_cast<uint8_t>(code - b.base)};
        }
    }
    return {};
}

CQuestMini::CQuestMini(std::function<void()> clearJournalSelection)
    : m_ClearJournalSelection(std::move(clearJournalSelection)) {
    m_strName = "QuestMini";
    m_nWidth = kWidth;
    // A starting value; Update and Draw set the height from the row count.
    m_nHeight = 512;
    m_bShown = 1;
    ApplyLayout();
}

CQuestMini::~CQuestMini() {
    for (CButton& button : m_FoldButtons) {
        button.ReleaseTextures();
    }
    m_ReadyIcon.Release();
    m_ProgressIcon.Release();
}

// CreateButtons takes the window position as it stands, so it comes after Update, which hands the
// frame its position. Refresh flips the fold of the current quest, so a reset is not neutral for
// that quest.
void CQuestMini::Reset() {
    m_Flags |= kListOpen;
    Update();
    Refresh();
    CreateButtons();
    LoadIcons();
}

// Calling this twice brings the fold of the current quest back to where it was, so it should run
// once per change. Completion is then worked out again for all records, not just the current one.
void CQuestMini::Refresh() {
    for (QUEST_DATA* record : g_GameData.m_Quests) {
        if (record != nullptr && record->questId == m_CurrentQuest) {
            record->state[0] = record->state[0] != 0 ? 0 : 1;
            break;
        }
    }
    for (QUEST_DATA* record : g_GameData.m_Quests) {
        if (record != nullptr) {
            g_GameData.UpdateQuestCompletion(*record);
        }
    }
}

void CQuestMini::CreateButtons() {
    CreateTrackerFoldButtons(m_FoldButtons, m_nX, m_nY, "quest/Btn_down.tga", "quest/Btn_up.tga");
}

void CQuestMini::LoadIcons() {
    // Guarded because Reset may run more than once; an icon already loaded is kept.
    if (!m_ReadyIcon.IsLoaded()) {
        m_ReadyIcon.Load("data/interface", "quest/complete_icon2.tga", 0, 0);
    }
    if (!m_ProgressIcon.IsLoaded()) {
        m_ProgressIcon.Load("data/interface", "quest/intended_icon2.tga", 0, 0);
    }
}

// Unfolds a folded quest in any case, but folds an open one only while the mouse is over the
// tracker. A call made with the mouse elsewhere therefore leaves an open quest open.
void CQuestMini::ToggleQuestExpanded(uint16_t questId) {
    m_CurrentQuest = questId;
    for (QUEST_DATA* record : g_GameData.m_Quests) {
        if (record == nullptr || record->questId != questId) {
            continue;
        }
        if (record->state[0] == 0) {
            record->state[0] = 1;
        } else if (HitTest(MouseX(), MouseY()) != 0) {
            record->state[0] = 0;
        }
        break;
    }
    // Looks at all records, tracked or not. While one of them is still unfolded, the current quest
    // and the journal's selection stay; folding the last one clears both.
    const bool anyExpanded = std::any_of(
        g_GameData.m_Quests.begin(), g_GameData.m_Quests.end(),
        [](const QUEST_DATA* record) { return record != nullptr && ExpandedQuest(*record); });
    if (!anyExpanded) {
        m_CurrentQuest = 0;
        // The callback is optional, and calling an empty std::function would throw.
        if (m_ClearJournalSelection) {
            m_ClearJournalSelection();
        }
    }
}

// Rebuilds the map marks and the set of wanted monsters from nothing; Count calls it on each pass.
// Clearing comes before the table check, so old marks disappear also when there is no spawn table.
void CQuestMini::RebuildTargetAreas(const std::vector<const QUEST_INFO*>& quests) {
    CGameData& game = g_GameData;
    game.m_MapMarks2.DeleteAll();
    game.m_TrackedQuestMonsters.clear();
    const auto& source = QuestSpawnTable();
    const std::vector<QuestSpawnEntry>* table = source ? source() : nullptr;
    if (table == nullptr) {
        return;
    }
    const auto add = [&](const QuestSpawnEntry& entry, uint32_t monster) {
        // The new area is handed to m_MapMarks2, which is emptied by DeleteAll at the next
        // rebuild, so no pointer to it should be kept elsewhere. The values keep the order centre
        // x, centre z, half width x, half width z.
        auto* area = new QUEST_TARGET_AREA;
        std::copy(std::begin(entry.area), std::end(entry.area), area->values);
        game.m_MapMarks2.Add(area);
        game.m_TrackedQuestMonsters.insert(monster);
    };
    // Count collects these quests without a limit, so the cap is applied here.
    const size_t count = std::min<size_t>(quests.size(), kMaxTracked);
    for (size_t q = 0; q < count; ++q) {
        const QUEST_INFO& quest = *quests[q];
        for (int m = 0; m < 2; ++m) {
            if (quest.counterTargets[m] == 0) {
                continue;
            }
            for (const QuestSpawnEntry& entry : *table) {
                // An area is marked when its monster list holds the kill target. An area that
                // serves two targets or two quests is added once for each.
                if (std::find(entry.monsters.begin(), entry.monsters.end(), quest.values16[m]) !=
                    entry.monsters.end()) {
                    add(entry, quest.values16[m]);
                }
            }
        }
        const bool wantsItems =
            std::any_of(std::begin(quest.requiredItems), std::end(quest.requiredItems),
                        [](const QUEST_ITEM_REF& item) { return item.type != 0; });
        if (!wantsItems) {
            continue;
        }
        for (const QuestSpawnEntry& entry : *table) {
            for (uint32_t monster : entry.monsters) {
                const MONSTER_INFO* info = game.m_DataFile.GetMonsterInfo(monster);
                if (info == nullptr) {
                    continue;
                }
                // Item objectives name no monster, so the search runs backwards: each monster's
                // drop code is turned into an item and compared with the required ones.
                const QuestDropItem drop = QuestDropItemOf(info->questitem);
                const bool wanted =
                    drop.type != 0 &&
                    std::any_of(std::begin(quest.requiredItems), std::end(quest.requiredItems),
                                [&](const QUEST_ITEM_REF& item) {
                                    return item.type == drop.type && item.typeId == drop.typeId;
                                });
                if (wanted) {
                    add(entry, monster);
                    // One matching monster is enough to mark the area; going on would add the same
                    // area again for the same quest.
                    break;
                }
            }
        }
    }
}

// Gives the rows below the quest's name, which the callers add as one more. An unfolded quest with
// two kill targets and one required item gives 3, a folded one 0.
int32_t CQuestMini::ObjectiveRows(const QUEST_DATA& record, const QUEST_INFO& quest) const {
    if (!ExpandedQuest(record)) {
        return 0;
    }
    int32_t rows = 0;
    if (quest.endKind == 3) {
        rows += quest.counterTarget != 0 ? 1 : 0;
    } else {
        rows += (quest.counterTargets[0] != 0 ? 1 : 0) + (quest.counterTargets[1] != 0 ? 1 : 0);
    }
    for (const QUEST_ITEM_REF& item : quest.requiredItems) {
        rows += item.count != 0 ? 1 : 0;
    }
    return rows;
}

// Works out the totals for the frame. Two folded quests and one unfolded with two objectives make
// m_nTracked 3 and m_nRows 5.
void CQuestMini::Count() {
    m_nTracked = 0;
    m_nRows = 0;
    std::vector<const QUEST_INFO*> targets;
    for (const QUEST_DATA* record : g_GameData.m_Quests) {
        const QUEST_INFO* quest =
            record != nullptr ? g_GameData.m_NpcFile.GetQuest(record->questId) : nullptr;
        if (quest == nullptr || !TrackedQuest(*record)) {
            continue;
        }
        // Folded quests get no map marks. Once state[1] is set, an unfolded quest keeps its marks
        // only if its extra flag is set.
        if (ExpandedQuest(*record) && (record->state[1] == 0 || QuestExtraFlag(*quest) != 0)) {
            targets.push_back(quest);
        }
        if (m_nTracked < kMaxTracked) {
            ++m_nTracked;
            m_nRows += 1 + ObjectiveRows(*record, *quest);
        }
    }
    RebuildTargetAreas(targets);
}

// Hides the tracker when there are no quests or none is tracked; in the second case Count has
// still run, so marks of quests no longer tracked are gone. Results of the frame other than a list
// press are passed on to the caller unchanged.
int CQuestMini::Update() {
    if (g_GameData.m_Quests.Size() == 0) {
        m_bShown = 0;
        return 0;
    }
    m_bShown = 1;
    Count();
    m_nHeight = kListTop + kRowStep * m_nRows;
    if (m_nTracked == 0) {
        m_bShown = 0;
        return 0;
    }
    const int step = UpdateTrackerFrame(*this, m_FoldButtons, m_Flags, kListOpen, m_nRows,
                                        g_nScreenWidth - kRightMargin, kTop);
    if (step != kTrackerListPress) {
        return step;
    }
    const int32_t my = MouseY();
    int32_t row = 0;
    for (const auto& [record, quest] : ListedQuests()) {
        // Objective rows push the following quests down: if the first quest has two, the second
        // name is in row 3.
        const int32_t top = m_nY + kListTop + kRowStep * row;
        if (my >= top && my < top + kRowHitHeight) {
            PlayInterfaceSound(kSoundIdButton);
            ToggleQuestExpanded(record->questId);
            // Leaves at once, because the fold has just changed the row layout that this loop was
            // measuring.
            return 1;
        }
        row += 1 + ObjectiveRows(*record, *quest);
    }
    // A press between the names or on an objective is still taken, so it does not reach anything
    // behind the tracker.
    return 1;
}

// Expects row to stand just below the quest's name and leaves it behind the last objective, where
// Draw puts the next quest.
void CQuestMini::DrawObjectives(const QUEST_DATA& record, const QUEST_INFO& quest, int32_t& row) {
    CRenderDevice& device = CRenderDevice::Get();
    const ButtonTextStyle style = ObjectiveStyle();
    char line[256];
    const auto put = [&] {
        if (row < kMaxDrawnRows) {
            device.DrawTextInStyle(m_nX + kListLeft, m_nY + kListTop + kRowStep * row, line, style);
        }
        // Counts on past the limit, so that Draw sees the limit was reached and stops.
        ++row;
    };
    for (const std::string& counter : QuestCounterLines(record, quest, " - ")) {
        // Copied because put draws from the line buffer; a longer text is cut to fit it.
        std::snprintf(line, sizeof line, "%s", counter.c_str());
        put();
    }
    if (quest.endKind >= 4) {
        return;
    }
    for (const QUEST_ITEM_REF& item : quest.requiredItems) {
        const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId);
        if (item.count == 0 || info == nullptr) {
            continue;
        }
        std::snprintf(line, sizeof line, " - %s %d/%d", info->name, HeldCount(item), item.count);
        put();
    }
}

void CQuestMini::Draw() {
    if (m_bShown == 0) {
        return;
    }
    const bool open = (m_Flags & kListOpen) != 0;
    const int32_t mx = MouseX();
    const int32_t my = MouseY();
    // The background appears only while the mouse is over an open list; otherwise the texts stand
    // alone on the game picture.
    if (open && m_nRows > 0 && HitTest(mx, my) != 0) {
        DrawTrackerFrames(*this, m_nRows);
    }
    m_nHeight = kListTop + kRowStep * m_nRows;
    // Drawn before the early return, so a closed list still shows the button that opens it again.
    m_FoldButtons[open ? 0 : 1].DrawAt(m_nX, m_nY);
    if (!open) {
        return;
    }
    CRenderDevice& device = CRenderDevice::Get();
    device.DrawTextBoldOutlined(m_nX + kTitleX, m_nY + kTitleY, kTitleColour, GetMsg(kMsgTitle));
    int32_t row = 0;
    for (const auto& [record, quest] : ListedQuests()) {
        if (row >= kMaxDrawnRows) {
            break;
        }
        // Worked out on each draw, so the icon and the name's style change as soon as the last
        // item or kill is in.
        const bool ready = IsQuestReady(*record, *quest);
        (ready ? m_ReadyIcon : m_ProgressIcon).Draw(m_nX + kIconX, m_nY + kIconY + kRowStep * row);
        const int32_t y = m_nY + kListTop + kRowStep * row;
        char count[64] = "";
        if (QuestExtraFlag(*quest) != 0) {
            std::snprintf(count, sizeof count, "%5d%s", record->value, GetMsg(kMsgCount));
        }
        ButtonTextStyle countStyle = TrackerStyle(kObjectiveStyle);
        // The style is a local copy, so the colour change does not affect the objective rows,
        // which use the same style number.
        countStyle.color = kCountColour;
        DrawTrackerNameRow(m_nX + kListLeft, y, quest->name.c_str(),
                           TrackerStyle(ready ? kReadyStyle : kProgressStyle), count, countStyle);
        ++row;
        if (ExpandedQuest(*record)) {
            DrawObjectives(*record, *quest, row);
        }
    }
}
