// The hunter's kill quest: the hunter talked to and the quest accepted in the quest window
// (picture "quest-offer"), the tracker seen taking it ("quest-tracker"), the quest's monsters
// killed until the tracker shows it ready ("quest-ready"), the quest handed in at the hunter (the
// result page, "quest-reward") and the reward found in the bags ("quest-bags").

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/quest_journal.h"
#include "ui/quest/quest_tracker.h"
#include "ui/quest/quest_window.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// The hunter: the first NPC of this kind and type id; its quest is its first given one.
constexpr uint8_t kHunterKind = 8;
constexpr uint16_t kHunterTypeId = 2;

// Gives the first match in the container's order, or null when there is none; TalkToHunter then
// simply tries again on the next Step.
CNpc* Hunter() {
    for (auto& [id, entry] : g_WorldMgr.npcs.Items()) {
        if (entry->type == kHunterKind && entry->typeId == kHunterTypeId) {
            return entry;
        }
    }
    return nullptr;
}

// Reads the NPC file and not the world, so the quest is known even before the hunter is present.
// Step fails at once on null.
const QUEST_INFO* HuntersQuest() {
    const NPC_TYPED* npc = g_GameData.m_NpcFile.GetNpc(kHunterTypeId, kHunterKind);
    if (npc == nullptr || npc->quests.given.empty()) {
        return nullptr;
    }
    return g_GameData.m_NpcFile.GetQuest(npc->quests.given[0]);
}

// Entries of the quest list may be null and are skipped. A null result means the quest is not
// active, which kTracker waits out but Hunt treats as a failure.
const QUEST_DATA* ActiveQuest(uint16_t questId) {
    for (const QUEST_DATA* record : g_GameData.m_Quests) {
        if (record != nullptr && record->questId == questId) {
            return record;
        }
    }
    return nullptr;
}

// The quest tracker while it shows; null otherwise.
CQuestMini* ShownTracker() {
    auto* journal = FindWindow<CSheetQuestWindow>(WindowClass::SheetQuest);
    CQuestMini* tracker = journal != nullptr ? journal->Tracker() : nullptr;
    return tracker != nullptr && tracker->m_bShown != 0 ? tracker : nullptr;
}

// A state machine that runs through Steps in the order declared. Talking and answering each happen
// twice, so kTalk shares its code with kReturn and kOffer with kReward; At() tells which round it
// is. m_frames must be back at 0 before each new picture, so the steps that lead to one clear it.
class QuestPart final : public RoadPart {
    enum Steps { kTalk, kOffer, kTracker, kHunt, kReturn, kReward, kBags, kCloseBags };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        const QUEST_INFO* quest = HuntersQuest();
        if (quest == nullptr) {
            return PartStatus::Failed("a quest at the hunter");
        }
        // Looked up anew on each Step, so no pointer into the quest list is kept between calls.
        const QUEST_DATA* active = ActiveQuest(quest->id);
        const uint8_t kills = quest->counterTargets[0];
        switch (At()) {
            case kTalk:
            case kReturn:
                if (TalkToHunter(pilot)) {
                    m_frames = 0;
                    GoTo(At() == kTalk ? kOffer : kReward);
                } else if (Late()) {
                    return PartStatus::Failed("the hunter's dialogue (" + std::to_string(m_clicks) +
                                              " clicks)");
                }
                return PartStatus::Running();
            case kOffer:
            case kReward: {
                const bool offer = At() == kOffer;
                // Set by the click below, so later Steps come here and neither click again nor
                // wait for a page that may already have closed. An accepted offer moves on at
                // once, as kTracker does the checking; a reward first waits for m_UIMode to return
                // to 0.
                if (m_answered) {
                    // The page answered: the offer's tracker, or the talk's end after the result.
                    if (offer) {
                        m_answered = false;
                        GoTo(kTracker);
                    } else if (g_GameData.m_UIMode == 0) {
                        m_answered = false;
                        GoTo(kBags);
                    } else if (Late()) {
                        return PartStatus::Failed("the talk to end after the reward");
                    }
                    return PartStatus::Running();
                }
                // Page 1 is the offer and page 3 the result, the same two that TalkToHunter looks
                // for.
                CQuestWindow* page = QuestPage(offer ? 1 : 3);
                if (page == nullptr) {
                    return Late() ? PartStatus::Failed(offer ? "the quest's offer"
                                                             : "the quest's result page")
                                  : PartStatus::Running();
                }
                // The picture has to be finished before the click, which may close the page.
                if (!pilot.ShootOnceSettled(m_frames, offer ? "quest-offer" : "quest-reward")) {
                    return PartStatus::Running();
                }
                SayF("%s: %s, window at %d, %d, tracker %s",
                     offer ? "quest offered" : "quest handed in", quest->name.c_str(),
                     page->m_nX, page->m_nY, ShownTracker() != nullptr ? "shown" : "hidden");
                m_frames = 0;
                pilot.Click(page->m_Actions[0]);
                m_answered = true;
                return PartStatus::Running();
            }
            case kTracker:
                // Both the quest record and the visible tracker are required; either one alone
                // keeps the step waiting until it is late.
                if (active == nullptr || ShownTracker() == nullptr) {
                    return Late() ? PartStatus::Failed("the quest in the tracker")
                                  : PartStatus::Running();
                }
                if (pilot.ShootOnceSettled(m_frames, "quest-tracker")) {
                    SayF("quest taken: %s, tracker at %d, %d", quest->name.c_str(),
                         ShownTracker()->m_nX, ShownTracker()->m_nY);
                    m_frames = 0;
                    GoTo(kHunt);
                }
                return PartStatus::Running();
            case kHunt:
                return Hunt(pilot, me, *quest, active, kills, kReturn);
            case kBags:
                return FindReward(pilot, *quest, kCloseBags);
            default: {
                return CloseInventoryToPass(pilot, m_toggle, Late());
            }
        }
    }

private:
    PartStatus Hunt(Pilot& pilot, const CCharacter& me, const QUEST_INFO& quest,
                    const QUEST_DATA* active, uint8_t kills, int next) {
        // No waiting here: kTracker has already seen the record, so its absence now means the
        // quest was lost.
        if (active == nullptr) {
            return PartStatus::Failed("the quest among the active ones");
        }
        // Tested before the hunt is stepped, so no further monster is fought once the goal is met.
        // With 5 kills wanted, a counter of 4 goes on hunting and 5 takes the picture.
        if (active->counters[0] >= kills) {
            if (!pilot.ShootOnceSettled(m_frames, "quest-ready")) {
                return PartStatus::Running();
            }
            SayF("quest ready: %s, %u of %u killed", quest.name.c_str(), active->counters[0],
                 kills);
            m_frames = 0;
            // Starts the count afresh, so a failure in kReturn reports only the clicks of the
            // second talk.
            m_clicks = 0;
            // Taken before the hand-in, so that FindReward can report the money before and after
            // the reward.
            m_moneyBefore = g_GameData.m_Money;
            GoTo(next);
            return PartStatus::Running();
        }
        const MonsterHunt::State state = m_hunt.Step(pilot, me, quest.values16[0]);
        if (state == MonsterHunt::State::kKilled) {
            SayF("quest monster %u died, %u of %u", m_hunt.MonsterId(), active->counters[0], kills);
            m_hunt.Next();
            // Going to the same step again restarts its time, so the limit applies to each monster
            // and not to the whole hunt.
            GoTo(kHunt);
        } else if (state == MonsterHunt::State::kFighting && !m_fighting) {
            // The flag restarts the time once, when a fight begins. Doing so on every fighting
            // Step would keep Late() from ever ending a fight that does not finish.
            m_fighting = true;
            GoTo(kHunt);
        }
        // Leaving the fight by a kill or by losing the target clears the flag, so the next fight
        // gets its own time.
        if (state != MonsterHunt::State::kFighting) {
            m_fighting = false;
        }
        if (Late()) {
            // A late fight names the monster. Otherwise the hunt's own reason is used, or a
            // general text if it has none; the kill count is joined to this second case only,
            // since + binds tighter than ?:.
            return PartStatus::Failed(
                state == MonsterHunt::State::kFighting
                    ? "the death of quest monster " + std::to_string(m_hunt.MonsterId())
                    : (m_hunt.Blocked().empty() ? std::string("a quest monster to attack")
                                                : m_hunt.Blocked()) +
                          " (" + std::to_string(active->counters[0]) + " of " +
                          std::to_string(kills) + " killed)");
        }
        return PartStatus::Running();
    }

    // Opens the inventory by its key and finds the quest's first reward item in the shown bag:
    // its picture and where it lies.
    PartStatus FindReward(Pilot& pilot, const QUEST_INFO& quest, int next) {
        CSheetItemWindow* sheet = InventoryWindow();
        if (sheet == nullptr) {
            return PartStatus::Failed("an inventory window");
        }
        // Reached for on every Step, so the search below runs only while the inventory is shown.
        if (!m_toggle.Reach(pilot, sheet->m_bShown != 0, true, kInventoryBinding)) {
            return Late() ? PartStatus::Failed("the inventory to open by its key")
                          : PartStatus::Running();
        }
        const QUEST_ITEM_REF& reward = quest.results[0].rewards[0];
        // A negative slot means the item is not in the shown bag; the search repeats until it
        // appears or the step is late.
        const int32_t slot = FindInShownBag(*sheet, reward.type, reward.typeId);
        pilot.AimAtWorld();
        if (slot < 0) {
            return Late() ? PartStatus::Failed("the reward in the shown bag")
                          : PartStatus::Running();
        }
        if (!pilot.ShootOnceSettled(m_frames, "quest-bags")) {
            return PartStatus::Running();
        }
        const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(reward.type, reward.typeId);
        // The slot number is split into column and row to find the cell: in a grid of 5 columns,
        // slot 7 would be column 2, row 1. An item without file data is reported as "?".
        SayF(
            "quest reward in bag %u, slot %d at %d, %d: %s; money %u -> %u; %zu active, %zu "
            "finished quests",
            sheet->m_DragBag, slot, sheet_item::CellX(sheet->m_nX, slot % sheet_item::kGridColumns),
            sheet_item::CellY(sheet->m_nY, slot / sheet_item::kGridColumns),
            info != nullptr ? info->name : "?", m_moneyBefore, g_GameData.m_Money,
            g_GameData.m_Quests.Size(), g_GameData.m_FinishedQuests.Size());
        GoTo(next);
        return PartStatus::Running();
    }

    // Turns to the hunter and clicks it (the character walks up to it and the dialogue opens),
    // then clicks the dialogue's quest entry once. True once the entry is clicked (or the hunter
    // answered the click with a quest page at once).
    bool TalkToHunter(Pilot& pilot) {
        // Checked before the dialogue, because the hunter may answer with a quest page directly
        // and then there is no entry to click.
        if (QuestPage(1) != nullptr || QuestPage(3) != nullptr) {
            return true;
        }
        if (CNpcDialogue* dialogue = OpenDialogue()) {
            // The entry is clicked only when enabled and fully opaque; until then false is
            // returned and the next Step looks again.
            if (dialogue->m_nEntryCount >= 1 && dialogue->m_Buttons[1].m_bEnabled != 0 &&
                dialogue->m_Buttons[1].m_fAlpha >= 1.0f) {
                pilot.Click(dialogue->m_Buttons[1]);
                return true;
            }
            return false;
        }
        if (g_GameData.m_UIMode != 0) {
            return false;  // the talk is opening
        }
        CNpc* hunter = Hunter();
        if (hunter == nullptr) {
            return false;
        }
        // Aims at half the title height above the hunter's position: with y at 10 and a title
        // height of 2, the point is at 11.
        const plat::math::Vec3 middle{hunter->position.x,
                                      hunter->position.y + hunter->titleHeight * 0.5f,
                                      hunter->position.z};
        if (pilot.TurnToward(middle) && hunter->inView != 0) {
            // Only clicks that ClickWorldPoint reports as made are counted. The method still
            // returns false, as the dialogue can be seen only on a later Step.
            m_clicks += pilot.ClickWorldPoint(middle) ? 1 : 0;
        }
        return false;
    }

    MonsterHunt m_hunt;
    KeyToggle m_toggle;
    bool m_fighting = false;
    bool m_answered = false;
    // Shared by all of this part's pictures; a leftover count would carry over into the settling
    // of the next one.
    int m_frames = 0;
    int m_clicks = 0;
    uint32_t m_moneyBefore = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeQuestPart() {
    return std::make_unique<QuestPart>();
}

}  // namespace velmor::demopilot
