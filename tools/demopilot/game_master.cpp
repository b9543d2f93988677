#include "tools/demopilot/game_master.h"

#include "state/game_data.h"
#include "tools/demopilot/core.h"

namespace velmor::demopilot {

namespace {

// Account levels at or below this are game masters.
constexpr int kGameMasterLevels = 10;
// What the player says to the neighbour, who keeps the meadow, to have its rank and to give it
// back.
const std::string kAskForRank = "may I keep the meadow a while?";
const std::string kGiveRankBack = "the meadow is yours again";

bool IsGameMaster() {
    return g_GameData.m_AuthLevel <= kGameMasterLevels;
}

}  // namespace

bool GameMasterRank::Take(Pilot& pilot, const CChatWindow& chat) {
    return Reach(pilot, chat, true, kAskForRank);
}

bool GameMasterRank::GiveBack(Pilot& pilot, const CChatWindow& chat) {
    return Reach(pilot, chat, false, kGiveRankBack);
}

bool GameMasterRank::Reach(Pilot& pilot, const CChatWindow& chat, bool wanted,
                           const std::string& line) {
    if (IsGameMaster() == wanted) {
        if (m_asked) {
            SayF("said \"%s\": %s a game master (rank %d)", line.c_str(),
                 wanted ? "now" : "no longer", g_GameData.m_AuthLevel);
        }
        m_asked = false;
        m_said = false;
        m_typer.Reset();
        return true;
    }
    m_asked = true;
    if (!m_said && m_typer.Say(pilot, chat, line)) {
        m_said = true;
    }
    return false;
}

bool CharacterMode::Set(Pilot& pilot, const CChatWindow& chat, const std::string& name,
                        int wanted) {
    if (g_GameData.m_Mode == wanted) {
        if (m_askedFor == wanted) {
            SayF("the character's mode is %d", wanted);
        }
        m_askedFor = -1;
        m_said = false;
        m_typer.Reset();
        return true;
    }
    if (!m_rank.Take(pilot, chat)) {
        return false;
    }
    // The answer may come before the chat's input has closed again.
    m_askedFor = wanted;
    const std::string line = "/set " + name + " grow " + std::to_string(wanted);
    if (!m_said && m_typer.Say(pilot, chat, line)) {
        m_said = true;
        SayF("typed \"%s\"", line.c_str());
    }
    return false;
}

}  // namespace velmor::demopilot
