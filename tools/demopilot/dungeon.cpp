// The Endless Delve: the warden clicked, which opens the dungeon's entry dialog with its two
// entries instead of a talk ("dungeon-entry"); the first entry (whose key the bags hold) chosen,
// its reward tooltip under the pointer and the enter button enabled ("dungeon-entry-chosen");
// the enter button pressed: the server carries the player to the delve's floor and starts the
// first floor, its banner over the stage tracker with its clock and goals ("dungeon-floor"). Two
// of the floor's three crawlers slain: the tracker counts the first ("dungeon-kill"), the second
// clears the floor ("dungeon-cleared") and the third is put down with it; the reward choice
// ("dungeon-rewards"), its decline button's question ("dungeon-decline") closed by its cancel,
// the charm alone chosen and accepted, which ends the run and brings the leave question
// ("dungeon-leave"); its leave button: the server carries the player back beside the warden
// ("dungeon-left").

#include <cmath>
#include <memory>
#include <string>

#include "state/game_data.h"
#include "tools/demodata/demo_dungeon_layout.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_windows.h"
#include "tools/demopilot/parts.h"
#include "tools/demopilot/trade_corner.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_list_box.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_message_box.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/quest/infinite_dungeon_container.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

using namespace velmor::demo;

// The floor's kill goal, and how far from the warden the delve's floor lies at least.
constexpr uint32_t kKillGoal = 2;
// It is measured both ways: entering must carry the player at least this far from the warden, and
// leaving must carry it at least this far from where it stood in the delve and bring it back
// within this distance of the warden.
constexpr float kDelveAway = 10.0f;
// The reward row the part takes: the charm alone.
constexpr int32_t kCharmRow = 1;

// Asked anew by each frame's Step, so no pointer to the container outlives a frame. Null when
// there is no manager, no container of that name, or one of another class.
CUI_InfiniteCompContainer* Delve() {
    UI_Manager* manager = UI_Manager::GetInstance();
    return manager != nullptr ? dynamic_cast<CUI_InfiniteCompContainer*>(
                                    manager->FindContainer("InfiniteDungen_Container"))
                              : nullptr;
}

// Null covers three cases alike: no root view, no view of that name, and a view that is not a T.
// Callers therefore test one pointer before they touch a button, list or text.
template <typename T = CUI_View>
T* DelveView(const CUI_InfiniteCompContainer& delve, const char* name) {
    CUI_View* root = delve.RootView();
    return root != nullptr ? dynamic_cast<T*>(root->FindView(name)) : nullptr;
}

// Needs both the container's own flag and the view's, since a view's flag may still be set inside
// a hidden container. A missing view counts as not shown. Groups between the root and the view are
// not looked at.
bool Shown(const CUI_InfiniteCompContainer& delve, const char* name) {
    const CUI_View* view = DelveView(delve, name);
    return delve.m_bVisible != 0 && view != nullptr && view->m_bVisible != 0;
}

// The texts of a list's row, joined by " / ".
std::string RowText(const CUI_View& row) {
    std::string text;
    // Looks at the row's direct children alone and skips those that are no text views, such as
    // icons. Children reading "A" and "B" give "A / B"; the separator is left out as long as
    // nothing has been gathered.
    for (const std::unique_ptr<CUI_View>& child : row.Children()) {
        if (const auto* line = dynamic_cast<const CUI_TextView*>(child.get())) {
            text += (text.empty() ? "" : " / ") + std::string(line->GetText());
        }
    }
    return text;
}

// Measured on the ground from x and z (position[0] and position[2]); a difference in height does
// not count.
float Distance(const CCharacter& me, float x, float z) {
    return std::hypot(me.position[0] - x, me.position[2] - z);
}

// Played one frame at a time: Step looks at what the game shows now, gives at most one input and
// returns Running until the awaited state is there. Each step is left through Next, which clears
// the per-step fields, while the hunt, the kill count and the noted positions last for the whole
// part. A step that runs out of time fails with the thing it was waiting for.
class DungeonPart final : public RoadPart {
    // The order is that of the run, except that kHunt is played twice: the first kill goes to
    // kKillCounted and back to kHunt, the second goes on to kCleared.
    enum Steps {
        kOpen,
        kEntry,
        kChoose,
        kEnter,
        kFloor,
        kHunt,
        kKillCounted,
        kCleared,
        kRewards,
        kDecline,
        kDeclineClosed,
        kChooseReward,
        kAccept,
        kLeave,
        kLeft,
    };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        CUI_InfiniteCompContainer* delve = Delve();
        if (delve == nullptr) {
            return PartStatus::Failed("the dungeon window");
        }
        switch (At()) {
            case kOpen:
                if (Shown(*delve, "Enter_Group_Background")) {
                    // The player's own position serves as the warden's place, as the dialog opens
                    // while the player stands by the warden. The floor's start and the return are
                    // both measured from it, so it must be noted before the enter button is
                    // pressed.
                    m_wardenX = me.position[0];
                    m_wardenZ = me.position[2];
                    Next(kEntry);
                    return PartStatus::Running();
                }
                // The warden is clicked only while no interface mode is on; once a click has begun
                // the talk, further clicks would fall into it.
                if (g_GameData.m_UIMode == 0) {
                    ClickNpcOf(pilot, kDemoDelveWardenKind, kDemoDelveWardenTypeId);
                }
                return Late() ? PartStatus::Failed("the warden's entry dialog")
                              : PartStatus::Running();
            case kEntry: {
                pilot.Aim(Beside());
                auto* list = DelveView<CUI_ListBox>(*delve, "Enter_Listbox_2");
                if (list == nullptr || !pilot.ShootOnceSettled(m_frames, "dungeon-entry")) {
                    return Late() ? PartStatus::Failed("the entry dialog's picture")
                                  : PartStatus::Running();
                }
                std::string rows;
                for (int32_t i = 0; i < list->ItemCount(); ++i) {
                    // Rows are parted by "; " and the texts within a row by " / ", so two entries
                    // read "A / B; C / D" in the log.
                    rows += (i > 0 ? "; " : "") + RowText(*list->GetItem(i));
                }
                const auto* ok = DelveView<CUI_Button>(*delve, "Enter_Ok_Btn");
                // Logged before any entry is chosen, so that the line can be compared with the
                // enabled button that ChooseEntry waits for.
                SayF("delve entries: %s; enter %s", rows.c_str(),
                     ok != nullptr && ok->m_bEnabled != 0 ? "enabled" : "disabled");
                Next(kChoose);
                return PartStatus::Running();
            }
            case kChoose:
                return ChooseEntry(pilot, *delve);
            case kEnter: {
                const auto* ok = DelveView<CUI_Button>(*delve, "Enter_Ok_Btn");
                if (ok == nullptr || Late()) {
                    return PartStatus::Failed("the entry dialog to close by its enter button");
                }
                // The dialog's disappearance is what proves the press worked; until then the
                // button is aimed at and pressed again on later frames, up to the time limit.
                if (!Shown(*delve, "Enter_Group_Background")) {
                    Next(kFloor);
                } else {
                    pilot.PointThenPress(ViewMiddle(*ok), false);
                }
                return PartStatus::Running();
            }
            case kFloor:
                pilot.Aim(Beside());
                // The server's start shows in several places that need not change in the same
                // frame: the container's state, the banner, the tracker and the player's position.
                // All must agree before the picture is taken, or it could show a half-started
                // floor.
                if (!delve->IsInDungeon() || delve->Running() == 0 ||
                    !Shown(*delve, "Stage_Start") || !Shown(*delve, "Clear_Group_Background") ||
                    Distance(me, m_wardenX, m_wardenZ) < kDelveAway) {
                    return Late() ? PartStatus::Failed("the delve's first floor to start")
                                  : PartStatus::Running();
                }
                if (pilot.ShootOnceSettled(m_frames, "dungeon-floor")) {
                    // The floors are counted from 0 inside and written from 1: a current floor of
                    // 0 is logged as floor 1.
                    SayF("delve floor %u of %u to %u: %s | %s", delve->CurrentFloor() + 1u,
                         delve->FirstFloor() + 1u, delve->LastFloor() + 1u,
                         GoalLine(*delve, "Clear_Goal_Text_0").c_str(),
                         GoalLine(*delve, "Clear_Goal_Text_1").c_str());
                    Next(kHunt);
                }
                return PartStatus::Running();
            case kHunt:
                return Hunt(pilot, me, *delve);
            case kKillCounted:
                pilot.Aim(Beside());
                // Goal 0 is the kill goal. The hunt knows of the death by itself; this waits until
                // the tracker has counted it too, so that the picture shows the new number.
                if (delve->GoalProgress(0) < 1) {
                    return Late() ? PartStatus::Failed("the tracker to count the first kill")
                                  : PartStatus::Running();
                }
                if (pilot.ShootOnceSettled(m_frames, "dungeon-kill")) {
                    SayF("delve goal: %s", GoalLine(*delve, "Clear_Goal_Text_0").c_str());
                    // The same hunt object serves both kills, so it has to be sent on from the
                    // slain crawler before kHunt steps it again; otherwise it would still be
                    // holding the finished one.
                    m_hunt.Next();
                    Next(kHunt);
                }
                return PartStatus::Running();
            case kCleared:
                pilot.Aim(Beside());
                // Both the container's cleared state and the visible banner are needed: the first
                // alone could come before there is anything to picture.
                if (delve->Cleared() == 0 || !Shown(*delve, "Clear_Success")) {
                    return Late() ? PartStatus::Failed("the floor's cleared banner")
                                  : PartStatus::Running();
                }
                if (pilot.ShootOnceSettled(m_frames, "dungeon-cleared")) {
                    SayF("delve floor cleared: %s", GoalLine(*delve, "Clear_Goal_Text_0").c_str());
                    Next(kRewards);
                }
                return PartStatus::Running();
            case kRewards:
                return Rewards(pilot, *delve);
            case kDecline:
            case kDeclineClosed:
                return Decline(pilot, *delve);
            case kChooseReward:
            case kAccept:
                return ChooseReward(pilot, *delve);
            case kLeave: {
                pilot.Aim(Beside());
                if (!Shown(*delve, "Confirm_Group_Background")) {
                    return Late() ? PartStatus::Failed("the leave question")
                                  : PartStatus::Running();
                }
                // Splits the step in two: frames up to the picture leave the question untouched,
                // and the leave button is pressed from the next frame on. Next clears the flag
                // again.
                if (!m_pictured) {
                    m_pictured = pilot.ShootOnceSettled(m_frames, "dungeon-leave");
                    if (m_pictured) {
                        const auto* text = DelveView<CUI_TextView>(*delve, "Confirm_Text");
                        SayF("delve asks: %s", text != nullptr ? text->GetText() : "");
                    }
                    return PartStatus::Running();
                }
                const auto* leave = DelveView<CUI_Button>(*delve, "Out_Ok_Btn");
                if (leave != nullptr && pilot.PointThenPress(ViewMiddle(*leave), false)) {
                    // Noted in the frame of the press, while the player still stands in the delve,
                    // so that the last step can tell that it was moved away from here.
                    m_from[0] = me.position[0];
                    m_from[1] = me.position[2];
                    Next(kLeft);
                }
                return PartStatus::Running();
            }
            // This is kLeft. Being out of the dungeon is not enough: the question must be gone,
            // and the player at least 10 from the spot it left and at most 10 from where the
            // warden was clicked.
            default: {
                pilot.Aim(Beside());
                if (delve->IsInDungeon() || Shown(*delve, "Confirm_Group_Background") ||
                    Distance(me, m_from[0], m_from[1]) < kDelveAway ||
                    Distance(me, m_wardenX, m_wardenZ) > kDelveAway) {
                    return Late() ? PartStatus::Failed("the server to carry the player out")
                                  : PartStatus::Running();
                }
                if (!pilot.ShootOnceSettled(m_frames, "dungeon-left")) {
                    return PartStatus::Running();
                }
                SayF(
                    "delve left: carried from %.1f, %.1f to %.1f, %.1f; %d Delver's Charm and "
                    "%d Delve Key in the bags",
                    m_from[0], m_from[1], me.position[0], me.position[2],
                    CountInBags(kDemoDelveItemType, kDemoDelveCharmTypeId),
                    CountInBags(kDemoDelveItemType, kDemoDelveKeyTypeId));
                return PartStatus::Passed();
            }
        }
    }

private:
    // Changes of step go through here rather than straight to GoTo: a leftover m_pictured would
    // skip the leave question's picture, a leftover m_pressed the click on the entry, and m_frames
    // must start from zero for each picture.
    void Next(int step) {
        m_frames = 0;
        m_pictured = false;
        m_pressed = false;
        GoTo(step);
    }

    static std::string GoalLine(const CUI_InfiniteCompContainer& delve, const char* name) {
        const auto* line = DelveView<CUI_TextView>(delve, name);
        return line != nullptr ? line->GetText() : "";
    }

    // The first entry clicked; the pointer stays on it, so its reward tooltip stands.
    PartStatus ChooseEntry(Pilot& pilot, CUI_InfiniteCompContainer& delve) {
        auto* list = DelveView<CUI_ListBox>(delve, "Enter_Listbox_2");
        // Null for a missing list as well as for an empty one, so the test below covers both.
        CUI_View* row = list != nullptr && list->ItemCount() > 0 ? list->GetItem(0) : nullptr;
        const auto* ok = DelveView<CUI_Button>(delve, "Enter_Ok_Btn");
        if (row == nullptr || ok == nullptr || Late()) {
            return PartStatus::Failed("the first entry to be chosen");
        }
        const plat::PointerPosition on = ViewMiddle(*row);
        // The row is clicked once; from then on the pointer is merely held on it, because moving
        // it away would take the tooltip out of the picture.
        if (!m_pressed) {
            m_pressed = pilot.PointThenPress(on, false);
            return PartStatus::Running();
        }
        pilot.Aim(on);
        // Tooltips are looked up by the row's tag, not by its index in the list. A tag without a
        // tooltip counts as not shown yet, and the time limit above ends the wait.
        const auto tip = delve.Tooltips().find(row->m_nTag);
        const bool tipShown = tip != delve.Tooltips().end() && tip->second->m_bVisible != 0;
        if (delve.SelectedEntry() != 0 || ok->m_bEnabled == 0 || !tipShown) {
            return PartStatus::Running();
        }
        if (pilot.ShootOnceSettled(m_frames, "dungeon-entry-chosen")) {
            const auto* text =
                dynamic_cast<const CUI_TextView*>(tip->second->FindView("ToolTipText"));
            SayF("delve entry 0 chosen, enter enabled; its tooltip: %s",
                 text != nullptr ? text->GetText() : "");
            Next(kEnter);
        }
        return PartStatus::Running();
    }

    // The floor's crawlers hunted until the goal is met: the first kill's count is pictured.
    PartStatus Hunt(Pilot& pilot, CCharacter& me, CUI_InfiniteCompContainer& delve) {
        // The turn keys reach the world only while the pointer lies over it: not over the
        // tracker or a banner, which take the frame's input then.
        pilot.AimAtWorld();
        const MonsterHunt::State state = m_hunt.Step(pilot, me, kDemoDelveCrawlerType);
        // Each kill is counted once, as the step changes in the same frame. With a goal of 2, the
        // first kill makes m_kills 1 and goes to kKillCounted, the second makes it 2 and goes to
        // kCleared.
        if (state == MonsterHunt::State::kKilled) {
            ++m_kills;
            SayF("crawler %u slain (%u of %u)", m_hunt.MonsterId(), m_kills, kKillGoal);
            if (m_kills < kKillGoal) {
                Next(kKillCounted);
            } else {
                Next(kCleared);
            }
            return PartStatus::Running();
        }
        // Tested after the kill, so a crawler that falls in the last frame still counts. The
        // number of crawlers not yet dying goes into the failure text, to tell an empty floor from
        // a fight that drags on.
        if (Late()) {
            int crawlers = 0;
            for (auto& [id, monster] : g_WorldMgr.monsters.Items()) {
                crawlers += monster->monsterId == kDemoDelveCrawlerType && monster->dying == 0;
            }
            return PartStatus::Failed(m_hunt.Waits(
                state, "the death of crawler " + std::to_string(m_hunt.MonsterId()),
                "a crawler to slay (" + std::to_string(crawlers) + " standing)"));
        }
        (void)delve;
        return PartStatus::Running();
    }

    // The reward choice once its rows stand, pictured with the pointer beside it; the crawler
    // left standing has been put down by then.
    PartStatus Rewards(Pilot& pilot, CUI_InfiniteCompContainer& delve) {
        pilot.Aim(Beside());
        auto* list = DelveView<CUI_ListBox>(delve, "Comp_Listbox");
        // Exactly three rows are awaited, since the log line below reads rows 0, 1 and 2 without
        // further tests.
        if (list == nullptr || list->ItemCount() != 3 || !Shown(delve, "Comp_Group_Background")) {
            return Late() ? PartStatus::Failed("the reward choice") : PartStatus::Running();
        }
        if (!pilot.ShootOnceSettled(m_frames, "dungeon-rewards")) {
            return PartStatus::Running();
        }
        // Counts monsters of every type that are not dying, for the log alone; the number does not
        // decide whether the step passes.
        int standing = 0;
        for (auto& [id, monster] : g_WorldMgr.monsters.Items()) {
            standing += monster->dying == 0 ? 1 : 0;
        }
        SayF("delve rewards: %s; %s; %s (%d monsters standing)", RowText(*list->GetItem(0)).c_str(),
             RowText(*list->GetItem(1)).c_str(), RowText(*list->GetItem(2)).c_str(), standing);
        Next(kDecline);
        return PartStatus::Running();
    }

    // The decline button's question pictured, then closed by its cancel: the choice stays.
    PartStatus Decline(Pilot& pilot, CUI_InfiniteCompContainer& delve) {
        // The question is the manager's shared message box, not a view of the delve container, so
        // it is fetched separately and its own visible flag is read instead of Shown.
        UI_Manager* manager = UI_Manager::GetInstance();
        CUI_MessageBox* box = manager != nullptr ? manager->GetMessageBox() : nullptr;
        const auto* decline = DelveView<CUI_Button>(delve, "Comp_Cancel_Btn");
        if (box == nullptr || decline == nullptr || Late()) {
            return PartStatus::Failed(At() == kDecline ? "the decline button's question"
                                                       : "the question to close by its cancel");
        }
        // The second half of the exchange: the close button is pressed until the box is hidden,
        // and then the reward choice must still be up, for a cancel that also dropped the rewards
        // would leave nothing to accept.
        if (At() == kDeclineClosed) {
            if (box->m_bVisible == 0) {
                if (!Shown(delve, "Comp_Group_Background")) {
                    return PartStatus::Failed("the reward choice to stay after the cancel");
                }
                Next(kChooseReward);
            } else if (box->CloseButton() != nullptr) {
                pilot.PointThenPress(ViewMiddle(*box->CloseButton()), false);
            }
            return PartStatus::Running();
        }
        // A hidden box here means the question has not come yet, so decline is pressed again; in
        // kDeclineClosed the same flag means success.
        if (box->m_bVisible == 0) {
            pilot.PointThenPress(ViewMiddle(*decline), false);
            return PartStatus::Running();
        }
        pilot.Aim(Beside());
        if (pilot.ShootOnceSettled(m_frames, "dungeon-decline")) {
            SayF("delve asks: %s", box->TextView() != nullptr ? box->TextView()->GetText() : "");
            Next(kDeclineClosed);
        }
        return PartStatus::Running();
    }

    // The charm's row chosen and accepted.
    PartStatus ChooseReward(Pilot& pilot, CUI_InfiniteCompContainer& delve) {
        auto* list = DelveView<CUI_ListBox>(delve, "Comp_Listbox");
        const auto* accept = DelveView<CUI_Button>(delve, "Comp_Ok_Btn");
        // Row 1 is the second row, so the list must hold at least two before GetItem is asked for
        // it.
        if (list == nullptr || accept == nullptr || list->ItemCount() <= kCharmRow || Late()) {
            return PartStatus::Failed(At() == kChooseReward ? "the charm's row to be chosen"
                                                            : "the reward to be accepted");
        }
        if (At() == kChooseReward) {
            // The selection is read back from the container before each press, so the clicking
            // stops once the row is chosen and the accept button is enabled.
            if (delve.SelectedRewardRow() == kCharmRow && accept->m_bEnabled != 0) {
                Next(kAccept);
            } else {
                pilot.PointThenPress(ViewMiddle(*list->GetItem(kCharmRow)), false);
            }
            return PartStatus::Running();
        }
        // The choice closing is taken as the sign that the reward was accepted; while it stands,
        // the accept button is pressed again.
        if (!Shown(delve, "Comp_Group_Background")) {
            SayF("delve reward accepted: row %d", kCharmRow);
            Next(kLeave);
        } else {
            pilot.PointThenPress(ViewMiddle(*accept), false);
        }
        return PartStatus::Running();
    }

    // Kept across both visits to kHunt, together with m_kills; Next leaves the two alone.
    MonsterHunt m_hunt;
    uint32_t m_kills = 0;
    int m_frames = 0;
    bool m_pictured = false;
    bool m_pressed = false;
    float m_wardenX = 0.0f, m_wardenZ = 0.0f;
    // The player's x and z in the delve when the leave button was pressed.
    float m_from[2] = {};
};

}  // namespace

// The class is local to this source, so the caller holds and steps it through the RoadPart
// interface and owns it.
std::unique_ptr<RoadPart> MakeDungeonPart() {
    return std::make_unique<DungeonPart>();
}

}  // namespace velmor::demopilot
