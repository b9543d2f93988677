// The party: the nearest other player invited by the chat's "/party <name>", then the wait
// until the party list holds them (picture "party", with the party minibar); then the second
// chat tab until a line stands in it (picture "party-chat"); last the minibar dragged aside by
// the gap between its rows, where it stays for the rest of the road (and in CONFIG.INI).

#include "state/game_data.h"
#include "tables/text/chat_log.h"
#include "tables/text/chat_tabs.h"
#include "tools/demodata/demo_layout.h"
#include "tools/demopilot/chat_tabs.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_work.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/window/window_manager.h"
#include "ui/social/chat_window.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// Compares squared distances over x and z alone: the height is left out, and no root is needed to
// find the smallest. An offset of 3 and 4 gives 25, which beats one of 0 and 6 with 36. Null when
// no other named character is in the world.
const CCharacter* NearestOtherPlayer(const CCharacter& me) {
    const CCharacter* nearest = nullptr;
    float best = 0.0f;
    for (auto& [id, entry] : g_WorldMgr.characters.Items()) {
        // The invitation goes out by name, so a character without one cannot be chosen.
        if (entry == &me || entry->name.empty()) {
            continue;
        }
        const float dx = entry->position[0] - me.position[0];
        const float dz = entry->position[2] - me.position[2];
        const float d = dx * dx + dz * dz;
        // The null test lets the first candidate in whatever its distance, as `best` means nothing
        // before that. On a tie the earlier one stays.
        if (nearest == nullptr || d < best) {
            nearest = entry;
            best = d;
        }
    }
    return nearest;
}

class PartyPart final : public RoadPart {
public:
    // Runs once a frame and does the work of the current step only. kInvite has no test of its
    // own: it is what remains below the other two.
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        enum { kInvite, kPartyChat, kMoveBar };
        // Handled ahead of the chat lookup, so the drag goes on without a chat window.
        if (At() == kMoveBar) {
            const CWindow* bar = FindWindow<CPartyBar>(WindowClass::PartyMiniBar);
            if (bar == nullptr) {
                return PartStatus::Failed("the party minibar");
            }
            // Lateness counts only while the bar is not yet there; a drag that ends on a late
            // frame still passes.
            if (!m_drag.Reach(pilot, *bar, demo::kDemoPartyBarMovedX, demo::kDemoPartyBarMovedY)) {
                return Late() ? PartStatus::Failed("the party minibar moved")
                              : PartStatus::Running();
            }
            SayF("party bar moved to %d, %d", bar->m_nX, bar->m_nY);
            return PartStatus::Passed();
        }
        CChatWindow* chat = ChatWindow();
        if (chat == nullptr) {
            return PartStatus::Failed("a chat window");
        }
        if (At() == kPartyChat) {
            if (chat->TabCount() < 2) {
                return PartStatus::Failed("a party tab in the chat");
            }
            // The lines are counted only once the second tab is shown, so those of another tab
            // cannot end the wait.
            if (!ShowChatTab(pilot, *chat, 1) || CountVisibleChatLines(0) <= 0) {
                return Late() ? PartStatus::Failed("a line in the party tab")
                              : PartStatus::Running();
            }
            if (!pilot.ShootOnceSettled(m_frames, "party-chat")) {
                return PartStatus::Running();
            }
            SayChatTab();
            GoTo(kMoveBar);
            return PartStatus::Running();
        }
        // Chosen once and kept as a copy, so the command and the list search mean the same player
        // even if another comes nearer later.
        if (m_name.empty()) {
            const CCharacter* other = NearestOtherPlayer(me);
            if (other == nullptr) {
                return Late() ? PartStatus::Failed("another player to invite")
                              : PartStatus::Running();
            }
            m_name = other->name;
        }
        CGameData& game = g_GameData;
        const PARTY_DATA* member = nullptr;
        for (size_t i = 0; i < game.m_PartyList.Size(); ++i) {
            const PARTY_DATA* m = game.m_PartyList.GetAt(i);
            if (m != nullptr && m_name == m->name) {
                member = m;
            }
        }
        // All three must hold: until this part's own command has gone out, a player already in the
        // list does not end the step.
        if (!m_invited || game.m_InParty == 0 || member == nullptr) {
            if (!m_invited && m_typer.Say(pilot, *chat, "/party " + m_name)) {
                // Stops the typer from being called again, which would send a second invitation.
                m_invited = true;
                Pilot::Say("invited " + m_name + " to a party");
            }
            return Late() ? PartStatus::Failed(m_name + " in the party list")
                          : PartStatus::Running();
        }
        if (!pilot.ShootOnceSettled(m_frames, "party")) {
            return PartStatus::Running();
        }
        // The next step's picture uses the same counter and must start from zero.
        m_frames = 0;
        const CWindow* bar = FindWindow<CPartyBar>(WindowClass::PartyMiniBar);
        // `member` cannot be null here, but the bar can: it is then printed as -1, -1, and only
        // the last step fails for it.
        SayF("in a party with %s (HP %u of %u), %zu members, party minibar at %d, %d", member->name,
             member->hp, member->maxHP, game.m_PartyList.Size(), bar != nullptr ? bar->m_nX : -1,
             bar != nullptr ? bar->m_nY : -1);
        GoTo(kPartyChat);
        return PartStatus::Running();
    }

private:
    ChatTyper m_typer;
    WindowDrag m_drag{demo::kDemoPartyBarGrabX, demo::kDemoPartyBarGrabY};
    // Empty until a player is chosen.
    std::string m_name;
    bool m_invited = false;
    int m_frames = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakePartyPart() {
    return std::make_unique<PartyPart>();
}

}  // namespace velmor::demopilot
