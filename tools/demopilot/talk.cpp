// The talk: the first NPC in view clicked until its dialogue opens (picture "npc-talk"), then
// the dialogue closed by its close button.

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/quest/npc_dialogue.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// Opens a talk with an NPC, has it pictured and closes it again, in two steps. While no dialogue
// stands, each call tries one click on an NPC in the world; once one stands, the clicking stops
// and the picture is waited for. The closing step then presses the dialogue's first button until
// the dialogue is gone, which passes the part.
class TalkPart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        enum { kOpen, kClose };
        CNpcDialogue* dialogue = OpenDialogue();
        switch (At()) {
            case kOpen:
                // Tested before Late, so a dialogue that opened on the last call is still used.
                if (dialogue != nullptr) {
                    if (!pilot.ShootOnceSettled(m_frames, "npc-talk")) {
                        return PartStatus::Running();
                    }
                    SayF("talking to %s", g_GameData.m_NpcName);
                    GoTo(kClose);
                    return PartStatus::Running();
                }
                if (Late()) {
                    // Counted only for the failure's text, which then tells an empty world from
                    // NPCs out of view and from clicks that opened nothing.
                    int inView = 0;
                    for (auto& [id, entry] : g_WorldMgr.npcs.Items()) {
                        inView += entry->inView != 0 ? 1 : 0;
                    }
                    return PartStatus::Failed("an NPC's dialogue (" +
                                              std::to_string(g_WorldMgr.npcs.Items().size()) +
                                              " NPCs, " + std::to_string(inView) + " in view, " +
                                              std::to_string(m_clicks) + " clicks)");
                }
                ClickNearestNpc(pilot);
                return PartStatus::Running();
            default:
                if (dialogue == nullptr) {
                    return PartStatus::Passed();
                }
                if (Late()) {
                    return PartStatus::Failed("the dialogue to close");
                }
                pilot.Click(dialogue->m_Buttons[0]);
                return PartStatus::Running();
        }
    }

private:
    void ClickNearestNpc(Pilot& pilot) {
        // Takes the first NPC in the container's own order that is in view and can be selected;
        // distance plays no part.
        for (auto& [id, entry] : g_WorldMgr.npcs.Items()) {
            if (entry->inView != 0 && entry->unselectable == 0) {
                // Aims at half the title's height above the NPC's position: at y 2 with a
                // titleHeight of 3, the point is at 3.5. Only clicks that ClickWorldPoint reports
                // as made are counted.
                m_clicks += pilot.ClickWorldPoint({entry->position.x,
                                                   entry->position.y + entry->titleHeight * 0.5f,
                                                   entry->position.z})
                                ? 1
                                : 0;
                // One candidate per call, even if its click was not made; the next call starts the
                // search again.
                return;
            }
        }
    }

    int m_frames = 0;
    int m_clicks = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeTalkPart() {
    return std::make_unique<TalkPart>();
}

}  // namespace velmor::demopilot
