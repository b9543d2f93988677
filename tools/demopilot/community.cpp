// The community window and the union party. With the neighbour in the player's party (invited by
// the chat's party command when it is not), the community key opens the window: its friend tab
// adds the neighbour by name (picture "community-friends"), its block tab blocks Rook (picture
// "community-blocked") and its party-find tab asks for the players looking for a party (picture
// "community-party-find"); the close button closes it. Then the player's own bar's menu turns
// the party into a union: the settings window with a division chosen (picture
// "union-settings"), OK, and the union stands with the neighbour and Wren, who joins its second
// group: the group window and the overview (picture "union-group"), the group window's second
// tab (picture "union-group-2"), the info panel under the mouse (picture "union-info"). The
// bar's menu leaves the union at the end.

#include <string>

#include "app/input/input.h"
#include "platform/ime/text_input.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_queue.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/target_popup_menu.h"
#include "ui/social/community_window.h"
#include "ui/social/union_party_group.h"
#include "ui/social/union_party_info.h"
#include "ui/social/union_party_set.h"

namespace velmor::demopilot {

namespace {

// Walks the community window and then a union party from start to end, one small action per step.
// Step finds the windows afresh, acts on the current stage and returns; a stage is left when the
// game's own data or a window's state shows the result, not when a click was made. AddName serves
// both the friend and the block tab, and ChooseFromOwnMenu both opens the union settings and
// leaves the union. The stages share the counters and flags at the end of the class, so a flag set
// in one stage must be cleared before another relies on it.
constexpr int kCommunityBinding = 17;
constexpr const char* kFriendName = "Neighbour";
constexpr const char* kBlockName = "Rook";
// The search picture waits until at least this many players are listed.
constexpr size_t kSeekers = 3;
// The menu's rows start this far inside it, one row this high.
constexpr int32_t kMenuInset = 10;
// The tab strip's bands, from the window's top.
constexpr int32_t kTabBandMiddle[4] = {92, 154, 216, 279};

CSheetGuildWindow* Community() {
    return FindWindow<CSheetGuildWindow>(WindowClass::SheetGuild);
}

// Looks in the game's data, not in the window, for an exact match with the same case; empty
// entries are skipped.
bool FriendListed(const char* name) {
    for (size_t i = 0; i < g_GameData.m_Friends.Size(); ++i) {
        const FRIEND_DATA* f = g_GameData.m_Friends.GetAt(i);
        if (f != nullptr && std::string(f->name) == name) {
            return true;
        }
    }
    return false;
}

// Same rule as FriendListed, over the block list.
bool BlockListed(const char* name) {
    for (size_t i = 0; i < g_GameData.m_Blocks.Size(); ++i) {
        const BLOCK_DATA* b = g_GameData.m_Blocks.GetAt(i);
        if (b != nullptr && std::string(b->name) == name) {
            return true;
        }
    }
    return false;
}

// Counts the occupied slots among 0 to 29. Slots may have gaps: members in slots 0, 1 and 6 count
// as 3.
int UnionMembers() {
    int members = 0;
    for (int32_t slot = 0; slot < 30; ++slot) {
        members += g_GameData.m_PartyMap.Find(static_cast<unsigned long>(slot)) != nullptr ? 1 : 0;
    }
    return members;
}

class CommunityPart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        enum {
            kParty,
            kOpen,
            kFriends,
            kBlocks,
            kPartyFind,
            kClose,
            kUnionMenu,
            kSettings,
            kUnion,
            kSecondGroup,
            kInfo,
            kLeave,
        };
        // Both are looked up on every step and not kept, so no pointer outlives the step; without
        // them no stage can run.
        CSheetGuildWindow* community = Community();
        CWindowManager* windows = WindowManager();
        if (community == nullptr || windows == nullptr) {
            return PartStatus::Failed("a community window");
        }
        switch (At()) {
            case kParty: {
                if (m_invite.Reach(pilot)) {
                    GoTo(kOpen);
                    return PartStatus::Running();
                }
                return Late() ? PartStatus::Failed("the neighbour in the party")
                              : PartStatus::Running();
            }
            case kOpen:
                if (!m_toggle.Reach(pilot, community->m_bShown != 0, true, kCommunityBinding)) {
                    return Late() ? PartStatus::Failed("the community window to open")
                                  : PartStatus::Running();
                }
                SayF("community window at %d, %d on tab %u", community->m_nX, community->m_nY,
                     community->CurrentTab());
                GoTo(kFriends);
                return PartStatus::Running();
            case kFriends:
                // Whether the name is listed is worked out anew on each step and handed in, so
                // AddName sees the change as soon as the data holds it.
                return AddName(pilot, *community, CSheetGuildWindow::kTabFriend, kFriendName,
                               FriendListed(kFriendName), "community-friends", kBlocks);
            case kBlocks:
                return AddName(pilot, *community, CSheetGuildWindow::kTabBlock, kBlockName,
                               BlockListed(kBlockName), "community-blocked", kPartyFind);
            case kPartyFind: {
                if (Late()) {
                    return PartStatus::Failed("the players looking for a party");
                }
                if (community->CurrentTab() != CSheetGuildWindow::kTabPartyFind) {
                    PressTab(pilot, *community, CSheetGuildWindow::kTabPartyFind);
                    return PartStatus::Running();
                }
                // One refresh click is made, and the flag stops further clicks while the list
                // fills. A list that already holds three players needs no click.
                if (g_GameData.m_FindParty.Size() < kSeekers) {
                    if (!m_clicked) {
                        pilot.Click(community->RefreshButton());
                        m_clicked = true;
                    }
                    return PartStatus::Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "community-party-find")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                // The settings stage uses the same flag for its OK click. Left set, it would skip
                // both the settings picture and OK there.
                m_clicked = false;
                const FINDPARTY_DATA* first = g_GameData.m_FindParty.GetAt(0);
                SayF("party search lists %zu players, the first %s (level %u)",
                     g_GameData.m_FindParty.Size(), first != nullptr ? first->name : "?",
                     first != nullptr ? first->level : 0);
                GoTo(kClose);
                return PartStatus::Running();
            }
            case kClose:
                // The click is repeated on each step until the window is hidden; the next stage
                // starts only then.
                if (community->m_bShown != 0) {
                    pilot.Click(community->CloseButton());
                    return Late() ? PartStatus::Failed("the community window to close")
                                  : PartStatus::Running();
                }
                Pilot::Say("community window closed");
                GoTo(kUnionMenu);
                return PartStatus::Running();
            case kUnionMenu:
                return ChooseFromOwnMenu(pilot, *windows, g_GameData.m_UnionSetUpShown != 0,
                                         "the union settings from the bar's menu", kSettings);
            case kSettings: {
                auto* setUp = windows->Find<CUnionPartySetWindow>(WindowClass::UnionPartySet);
                if (setUp == nullptr || Late()) {
                    return PartStatus::Failed("the union settings with a division chosen");
                }
                // The settings being hidden is what ends this stage, so it is checked before the
                // boxes, which matter only while the window is up.
                if (g_GameData.m_UnionSetUpShown == 0) {
                    GoTo(kUnion);
                    return PartStatus::Running();
                }
                if (setUp->m_DivisionTicked[0] == 0) {
                    // Clicks when the counter reaches 1, 21, 41 and so on, which gives a click
                    // time to take effect before the next. The counter is not reset between
                    // stages: entered at 5, it clicks on the sixteenth step, at 21.
                    if (++m_waited % 20 == 1) {
                        pilot.Click(setUp->m_Boxes[0]);
                    }
                    return PartStatus::Running();
                }
                // The picture comes before OK, while the window still stands with its tick. Once
                // OK is clicked, the flag keeps the steps that follow from repeating either, and
                // they just wait for the window to go.
                if (!m_clicked) {
                    pilot.AimAtWorld();
                    if (!pilot.ShootOnceSettled(m_frames, "union-settings")) {
                        return PartStatus::Running();
                    }
                    m_frames = 0;
                    SayF("union settings at %d, %d: division 1 ticked, %d members in the cells",
                         setUp->m_nX, setUp->m_nY, UnionMembers());
                    pilot.Click(setUp->m_Ok);
                    m_clicked = true;
                }
                return PartStatus::Running();
            }
            case kUnion:
                // Clears the flag left by the OK click; repeating this while waiting does no harm.
                m_clicked = false;
                // Both must hold: the union flag alone can be set before the third member has a
                // slot.
                if (g_GameData.m_InUnion == 0 || UnionMembers() < 3) {
                    return Late() ? PartStatus::Failed("the union with three members")
                                  : PartStatus::Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "union-group")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("union of %d members: role %d, group %d shown, overview %s", UnionMembers(),
                     g_GameData.m_UnionRole, g_GameData.m_UnionShownGroup,
                     g_GameData.m_UnionWindowVisible != 0 ? "shown" : "hidden");
                GoTo(kSecondGroup);
                return PartStatus::Running();
            case kSecondGroup: {
                auto* group = windows->Find<CUnionPartyGroupWindow>(WindowClass::UnionPartyGroup);
                if (group == nullptr || Late()) {
                    return PartStatus::Failed("the group window's second group");
                }
                // The shown group counts from 0, so 1 is the second tab, which the message below
                // calls group 2.
                if (g_GameData.m_UnionShownGroup != 1) {
                    if (++m_waited % 20 == 1) {
                        pilot.Click(group->m_Tabs[1]);
                    }
                    return PartStatus::Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "union-group-2")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                // Slot 6 is read for the second group's member. An empty slot is only said as
                // "nobody" and does not fail the part.
                const PARTY_DATA* joiner = g_GameData.m_PartyMap.Find(6);
                SayF("group 2 shows %s", joiner != nullptr ? joiner->name : "nobody");
                GoTo(kInfo);
                return PartStatus::Running();
            }
            case kInfo: {
                auto* info = windows->Find<CUnionPartyInfoWindow>(WindowClass::UnionPartyInfo);
                if (info == nullptr || Late()) {
                    return PartStatus::Failed("the union info panel under the mouse");
                }
                // Aimed at the panel's middle on every step, since the mouse must stay there: a
                // panel at x 100 that is 80 wide gives x 140. The other pictures aim at the world
                // instead.
                pilot.Aim({info->m_nX + info->m_nWidth / 2, info->m_nY + info->m_nHeight / 2});
                // The picture waits for the full fade, or it would show the panel half drawn in.
                if (info->m_fFade < CUnionPartyInfoWindow::kMaximumFade) {
                    return PartStatus::Running();
                }
                if (!pilot.ShootOnceSettled(m_frames, "union-info")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("union info at %d, %d: \"%s\", \"%s\"", info->m_nX, info->m_nY,
                     CUnionPartyInfoWindow::DivisionLine().c_str(),
                     CUnionPartyInfoWindow::AutoJoinLine().c_str());
                GoTo(kLeave);
                return PartStatus::Running();
            }
            default:
                // The end of the union is checked here, so the menu helper gets false for reached
                // and never moves the stage on; it only keeps choosing the row until the flag
                // falls.
                if (g_GameData.m_InUnion != 0) {
                    return ChooseFromOwnMenu(pilot, *windows, false, "the union left", kLeave);
                }
                pilot.AimAtWorld();
                Pilot::Say("left the union");
                return PartStatus::Passed();
        }
    }

private:
    void PressTab(Pilot& pilot, const CSheetGuildWindow& window, uint32_t tab) {
        // Starts a press when the counter reaches 1, 21, 41 and so on. The flag then carries it
        // over as many steps as PointThenPress needs to report it done, and clears it so that the
        // tab is not pressed again at once.
        if (++m_waited % 20 == 1) {
            m_pressing = true;
        }
        // The tab number indexes the four bands, so it must be 0 to 3: tab 2 in a window at y 50
        // is pressed at y 266.
        if (m_pressing &&
            pilot.PointThenPress({window.m_nX + 12, window.m_nY + kTabBandMiddle[tab]}, false)) {
            m_pressing = false;
        }
    }

    // A name typed into the tab's name field and added; the picture once the list holds it.
    PartStatus AddName(Pilot& pilot, CSheetGuildWindow& window, uint32_t tab, const char* name,
                       bool listed, const char* shot, int next) {
        // Checked before anything else, so the limit covers switching the tab, typing and the
        // picture alike.
        if (Late()) {
            return PartStatus::Failed(std::string(name) + " in the tab's list");
        }
        if (window.CurrentTab() != tab) {
            PressTab(pilot, window, tab);
            // Typing starts over from the field click once the right tab is up.
            m_typing = 0;
            return PartStatus::Running();
        }
        // Checked before the typing, so a name already in the list goes straight to the picture,
        // and this is also the way out after the add button worked.
        if (listed) {
            pilot.AimAtWorld();
            if (!pilot.ShootOnceSettled(m_frames, shot)) {
                return PartStatus::Running();
            }
            m_frames = 0;
            m_typing = 0;
            SayF("%s added on tab %u: %zu friends, %zu blocked", name, tab,
                 g_GameData.m_Friends.Size(), g_GameData.m_Blocks.Size());
            GoTo(next);
            return PartStatus::Running();
        }
        const CButton& add = window.AddButton(tab == CSheetGuildWindow::kTabBlock);
        // Widens the name char by char, which is right for plain ASCII names like the two used
        // here.
        const std::u16string wide(name, name + std::string(name).size());
        switch (m_typing) {
            // m_typing leads through the entry: 0 opens the field, 1 posts the letters, 2 confirms
            // them, 3 clicks add.
            case 0:
                // The name field, clicked open.
                if (window.OpenField() == CSheetGuildWindow::kNameField) {
                    m_typing = 1;
                } else {
                    pilot.PointThenPress({window.m_nX + 140, window.m_nY + 55}, false);
                }
                return PartStatus::Running();
            case 1:
                if (plat::WindowHandle main = MainWindowHandle()) {
                    for (const char c : std::string(name)) {
                        // The letters go in as character messages through the main window's queue,
                        // so they reach the edit text only when the queue is handled, after this
                        // step's posting. The cast keeps the code from turning negative.
                        plat::MainMessageQueue().Post(main, plat::kMsgChar,
                                                      static_cast<uint8_t>(c));
                    }
                }
                // Moves on at once so that the letters are posted a single time; a second round
                // would double the name.
                m_typing = 2;
                return PartStatus::Running();
            case 2:
                // Enter takes the name into the field; the add button, enabled then, sends it.
                if (g_Input.m_IMEEdit.GetText() == wide) {
                    pilot.PressEnter();
                    m_typing = 3;
                }
                return PartStatus::Running();
            default:
                // The counter is last in the condition, so it moves only while the field holds the
                // name and the button is enabled; clicks then fall at 1, 31, 61. The stage ends
                // through the list check above, not here.
                if (window.NameText() == wide && add.m_bEnabled != 0 && ++m_waited % 30 == 1) {
                    pilot.Click(add);
                }
                return PartStatus::Running();
        }
    }

    // The player's own bar right-clicked, then the menu's first row; `reached` once it worked.
    PartStatus ChooseFromOwnMenu(Pilot& pilot, CWindowManager& windows, bool reached,
                                 const char* what, int next) {
        if (reached) {
            // Cleared for the next use of the menu, which must be free to right-click the bar at
            // once.
            m_menuClicked = false;
            GoTo(next);
            return PartStatus::Running();
        }
        if (Late()) {
            return PartStatus::Failed(what);
        }
        auto* menu = windows.Find<CTargetMenu>(WindowClass::TargetPopupMenu);
        const CWindow* bar = windows.Find(WindowClass::StatusMiniBar);
        // An open menu with rows takes priority over the bar: its first row is pressed, 30 right
        // of the menu's edge and half a row below the inset.
        if (menu != nullptr && !menu->m_List.empty()) {
            if (pilot.PointThenPress({menu->m_nX + kMenuInset + 20,
                                      menu->m_nY + kMenuInset + CTargetMenu::kRowHeight / 2},
                                     false)) {
                m_menuClicked = true;
            }
            return PartStatus::Running();
        }
        // Until a row has been pressed, the bar is right-clicked on every step. Afterwards the
        // counter runs, and the menu is opened again only when it next reaches 1, 41, 81, which
        // leaves the choice time to take effect.
        if (bar != nullptr && (!m_menuClicked || ++m_waited % 40 == 1)) {
            // Clearing the flag lets the following steps go on with the right-click until the menu
            // opens, instead of stopping after one call.
            m_menuClicked = false;
            pilot.PointThenPress({bar->m_nX + 60, bar->m_nY + 30}, true);
        }
        return PartStatus::Running();
    }

    KeyToggle m_toggle;
    NeighbourInvite m_invite;
    // Stands for the refresh click in the party search and for the OK click in the union settings.
    bool m_clicked = false;
    bool m_pressing = false;
    bool m_menuClicked = false;
    int m_typing = 0;
    // Handed to ShootOnceSettled and set back to 0 after each picture.
    int m_frames = 0;
    // Paces the repeated clicks of several stages and is never reset, so code using it may rely on
    // the spacing between clicks but not on when the first one falls.
    int m_waited = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeCommunityPart() {
    return std::make_unique<CommunityPart>();
}

}  // namespace velmor::demopilot
