// The chat commands: the events' leave command a player may type; then the game master's rank
// asked of the neighbour, who keeps the meadow, and a game master's commands typed one after
// another in the chat, each awaited in the chat log: the character
// shown again, the neighbour watched (where it stands) and queried (its report: picture
// "gm-report"), a player the server does not know watched (the refusal), a notice to every
// player, and a command above the account's rank (the rank's refusal, nothing sent; picture
// "gm-commands"); last the rank given back.

#include <iterator>
#include <string>

#include "tools/demopilot/chat_tabs.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/game_master.h"
#include "tools/demopilot/parts.h"
#include "ui/social/chat_window.h"
#include "world/entity/character.h"

namespace velmor::demopilot {

namespace {

struct TypedCommand {
    const char* line;
    // What the chat log shows once the command is answered ("" for a command that shows
    // nothing; the road goes on once it is typed).
    const char* shows;
    // The picture taken once it shows ("" for none).
    const char* picture;
};

class CommandsPart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        CChatWindow* chat = ChatWindow();
        if (chat == nullptr) {
            return PartStatus::Failed("a chat window");
        }
        // The chat's first tab, which shows every line: the answers stand in the pictures (the
        // party part leaves its own tab current).
        if (!m_allTab) {
            if (!ShowChatTab(pilot, *chat, 0)) {
                return Late() ? PartStatus::Failed("the chat's first tab") : PartStatus::Running();
            }
            m_allTab = true;
        }
        const std::string refusal = me.name + ", your rank does not allow that command.";
        const TypedCommand commands[] = {
            {"/LeaveEvent 9 1", "", ""},
            {"/char on", "Your character is shown again.", ""},
            {"/watch Neighbour", "[Map:1, ", ""},
            {"/quiry Neighbour", "[Type:NORMAL, Level:9, ", "gm-report"},
            {"/watch Nobody", "There is no such player to watch.", ""},
            {"/notice 1 \"the gates close at dusk\"", "Notice: the gates close at dusk", ""},
            {"/iclear", refusal.c_str(), "gm-commands"},
        };
        // The player's own command first, then the rank for the rest.
        if (m_next == 1 && !m_ranked) {
            if (!m_rank.Take(pilot, *chat)) {
                return Late() ? PartStatus::Failed("a game master's rank") : PartStatus::Running();
            }
            m_ranked = true;
            GoTo(0);
        }
        if (m_next >= std::size(commands)) {
            if (!m_rank.GiveBack(pilot, *chat)) {
                return Late() ? PartStatus::Failed("the rank given back") : PartStatus::Running();
            }
            return PartStatus::Passed();
        }
        const TypedCommand& command = commands[m_next];
        if (!m_typed) {
            if (m_typer.Say(pilot, *chat, command.line)) {
                m_typed = true;
                SayF("typed \"%s\"", command.line);
            }
            return Late() ? PartStatus::Failed(std::string("the chat to take \"") + command.line +
                                               "\"")
                          : PartStatus::Running();
        }
        if (*command.shows != '\0' && !ChatLogShows(command.shows)) {
            return Late() ? PartStatus::Failed(std::string("\"") + command.shows +
                                               "\" in the chat after " + command.line)
                          : PartStatus::Running();
        }
        if (*command.picture != '\0' && !pilot.ShootOnceSettled(m_frames, command.picture)) {
            return PartStatus::Running();
        }
        if (*command.shows != '\0') {
            SayF("\"%s\" answered", command.line);
        }
        m_frames = 0;
        m_typed = false;
        ++m_next;
        GoTo(0);
        return PartStatus::Running();
    }

private:
    ChatTyper m_typer;
    GameMasterRank m_rank;
    bool m_allTab = false;
    bool m_ranked = false;
    size_t m_next = 0;
    bool m_typed = false;
    int m_frames = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeCommandsPart() {
    return std::make_unique<CommandsPart>();
}

}  // namespace velmor::demopilot
