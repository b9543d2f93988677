#pragma once
// The game master's rank a part of the road asks the neighbour for in the chat, and gives back
// before it ends.

#include <string>

#include "tools/demopilot/parts.h"

class CChatWindow;

namespace velmor::demopilot {

class GameMasterRank {
public:
    // One frame of asking for the rank; true once the player has it.
    bool Take(Pilot& pilot, const CChatWindow& chat);
    // One frame of giving it back; true once the player is a player again.
    bool GiveBack(Pilot& pilot, const CChatWindow& chat);

private:
    bool Reach(Pilot& pilot, const CChatWindow& chat, bool wanted, const std::string& line);

    ChatTyper m_typer;
    bool m_asked = false;
    bool m_said = false;
};

// The character's mode (the highest lets a revival item raise the player at once) set by the
// game master's "/set <name> grow <mode>", the rank asked of the neighbour first.
class CharacterMode {
public:
    // One frame toward the mode; true once the character stands in it.
    bool Set(Pilot& pilot, const CChatWindow& chat, const std::string& name, int wanted);
    // The rank, to be given back once the part is done with it.
    GameMasterRank& Rank() { return m_rank; }

private:
    GameMasterRank m_rank;
    ChatTyper m_typer;
    int m_askedFor = -1;
    bool m_said = false;
};

}  // namespace velmor::demopilot
