#pragma once
// What several parts of the road share: the windows they look at, the bags, typing in the chat,
// and hunting a monster to its death.

#include <cstdint>
#include <string>

#include "platform/window/system_pointer.h"
#include "tools/demopilot/road.h"
#include "ui/quest/npc_dialogue.h"

class CCharacter;
class CChatWindow;
class CMonster;
class CQuestWindow;
class CSheetItemWindow;
class CUI_MovePVPZone;

namespace velmor::demopilot {

class Pilot;

// The inventory window, or null.
CSheetItemWindow* InventoryWindow();
// The chat window, or null.
CChatWindow* ChatWindow();
// The NPC dialogue while it stands built in the talk mode; null otherwise.
CNpcDialogue* OpenDialogue();
// The service window the open dialogue hosts as T, or null.
template <class T>
T* DialogueService() {
    CNpcDialogue* dialogue = OpenDialogue();
    return dialogue != nullptr ? dynamic_cast<T*>(dialogue->ServiceWindow()) : nullptr;
}
// The quest window the dialogue hosts in the given mode (1 an offer, 3 a result), once its
// buttons stand; null before.
CQuestWindow* QuestPage(uint8_t mode);
// How many of an item the bags (1 to 5) hold.
int CountInBags(uint8_t type, uint8_t typeId);
// The middle of a cell of the inventory's shown bag.
plat::PointerPosition BagCellPoint(const CSheetItemWindow& sheet, int32_t slot);
// The first slot of the shown bag holding the item, or -1.
int32_t FindInShownBag(const CSheetItemWindow& sheet, uint8_t type, uint8_t typeId);
// A point of the screen beside the windows the parts open (the left edge's middle), where a
// pressed key reaches the hot keys and no tooltip covers a picture.
plat::PointerPosition Beside();
// Whether a line of the chat log's first tab (its system lines or its chat lines) holds the text.
bool ChatLogShows(const std::string& text);
// Characters as the keyboard types them, into the field that has the keyboard.
void TypeText(const char* text);
// Prints a formatted line as the pilot's.
void SayF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens or closes a window by a binding's key: pressed once, and again if the window has not
// changed after a while (a press the program did not take). True once the window is as wanted.
class KeyToggle {
public:
    bool Reach(Pilot& pilot, bool shown, bool wanted, int binding);
    bool ReachByCode(Pilot& pilot, bool shown, bool wanted, uint8_t code);

private:
    int m_waited = 0;
};

// A part's last step: the inventory closed by its key; passed once it is closed, failed when
// it is `late` and still open.
PartStatus CloseInventoryToPass(Pilot& pilot, KeyToggle& toggle, bool late);

// Types a line into the chat window's input and sends it: Enter opens the input, the characters
// arrive as typed text, Enter sends the line.
class ChatTyper {
public:
    // True once the input has closed again after the line went out.
    bool Say(Pilot& pilot, const CChatWindow& chat, const std::string& text);
    void Reset() { m_typing = 0; }

private:
    int m_typing = 0;
};

// The bottom bar's button that opens the PvP zone move window.
inline constexpr int kPvpZoneBarButton = 7;
// The PvP zone move window while it stands with its list and OK button, or null.
CUI_MovePVPZone* PvpZoneWindow();
// The middle of the window's OK button, and of a zone's row of its list (the row counted from
// the list's first).
plat::PointerPosition PvpZoneOkPoint(const CUI_MovePVPZone& pvp);
plat::PointerPosition PvpZoneRowPoint(const CUI_MovePVPZone& pvp, int32_t row);
// One frame of asking the PvP zone move window for a zone: the window opened by the bottom bar
// (retried every `kPvpZoneRetryFrames` frames by `frames`), the zone's row chosen, OK pressed,
// then `asked` set and "<who>: PvP zone move to <zone> asked for" said; the zone change follows
// the server's answer. Fails without the window or the zone's row.
inline constexpr int kPvpZoneRetryFrames = 30;
PartStatus AskPvpZoneMove(Pilot& pilot, const char* who, uint16_t map, int& frames, bool& asked);

// The neighbour ("Neighbour") stands in the player's party.
bool NeighbourInParty();

// Brings the neighbour into the player's party by the chat's party command ("/party Neighbour")
// when it is not a member already.
class NeighbourInvite {
public:
    // True once the neighbour is a member.
    bool Reach(Pilot& pilot);

private:
    ChatTyper m_typer;
    bool m_invited = false;
};

// The player leads the party it is in.
bool PlayerLeadsParty();
// The player is in a party another leads (the neighbour's, on the road).
bool PartyLedByAnother();

// Leaves the player's party by the chat's "/leave" when it is in one.
class PartyLeave {
public:
    // True once the player is in no party.
    bool Reach(Pilot& pilot);
    void Reset();

private:
    ChatTyper m_typer;
    bool m_typed = false;
};

// Takes the player into the party the neighbour leads: a party the player leads is left first,
// then the neighbour is asked in the normal chat to ride with its party ("may I ride with your
// party?"); the neighbour invites the player, and the question box's OK takes the invitation.
class NeighbourRide {
public:
    // One frame; `picture` (when given) is taken of the question box before its OK. True once
    // the neighbour leads the player's party.
    bool Reach(Pilot& pilot, const char* picture);
    // What the current step waits for.
    const char* Waits() const;

private:
    enum Steps { kLeave, kAsk, kInvited, kJoined };
    PartyLeave m_leave;
    ChatTyper m_typer;
    int m_step = kLeave;
    int m_frames = 0;
    bool m_typed = false;
};

// Walks toward a point of the meadow; true once the player stands within `metres` of it.
bool WalkUpTo(Pilot& pilot, const CCharacter& me, float x, float z, float metres);
// The start on the meadow, where the parts leave the player.
inline constexpr float kStartX = 100.0f, kStartZ = 100.0f;

// The straw boar's monster type: the practice server levels the player by its kills.
inline constexpr uint16_t kStrawBoar = 3;

// Watches the fight a hunt's second click started. The player's own attack can end, or never
// begin, while the monster stands: a turn key still down as the click lands ends the player's
// action, and a click the interface took reaches nothing. A player clicks the monster again then.
class FightWatch {
public:
    // The player's own action is the attack on `monsterId`.
    static bool Attacks(const CCharacter& me, uint32_t monsterId);
    // One frame of the fight on `monsterId`: true once the player has not been attacking it for
    // kFightLostMs and kFightLostFrames frames both (a monster's death follows its last blow
    // well within that).
    bool Lost(const CCharacter& me, uint32_t monsterId);
    void Reset() { m_idleFrames = 0; }

private:
    int m_idleFrames = 0;
    uint32_t m_idleSince = 0;
};
inline constexpr uint32_t kFightLostMs = 5000;
inline constexpr int kFightLostFrames = 20;

// Turns toward a monster and clicks it (the first click chooses it, the second attacks it) until
// the player attacks it, then waits for its death; clicks it again when the player stops
// attacking it while it stands (FightWatch).
class MonsterHunt {
public:
    enum class State { kAiming, kFighting, kKilled };
    // One frame: `kind` 0 hunts any monster (the nearest in view first), otherwise only monsters of
    // that kind.
    State Step(Pilot& pilot, const CCharacter& me, uint16_t kind);
    uint32_t MonsterId() const { return m_monsterId; }
    // What the aiming waits for when it cannot click (empty when nothing held it back).
    const std::string& Blocked() const { return m_blocked; }
    // What a hunt that ran late waits for: `death` while fighting, otherwise what held the
    // aiming back, or `monster` when nothing did.
    std::string Waits(State state, const std::string& death, const std::string& monster) const {
        return state == State::kFighting ? death : m_blocked.empty() ? monster : m_blocked;
    }
    // Starts again with the next monster.
    void Next();

private:
    CMonster* Choose(const CCharacter& me, uint16_t kind);
    // A point of the monster's figure on the screen where a click picks it (NPCs and items are
    // picked first, and may stand in front of it); false when every point tried picks another.
    static bool ClearPointOn(const CMonster& monster, plat::PointerPosition& on);
    // Walks a few metres to one side of the line to the monster, so that what stands in front
    // of it no longer does; false when that ground cannot be clicked this frame.
    bool StepAside(Pilot& pilot, const CCharacter& me, const CMonster& monster);

    std::string m_blocked;
    uint32_t m_monsterId = 0;
    int m_clicks = 0;
    bool m_attacking = false;
    FightWatch m_watch;
    // Where the monster's figure stood on the screen in the frame before (kNowhere: not seen).
    static constexpr plat::PointerPosition kNowhere{-10000, -10000};
    plat::PointerPosition m_lastOn = kNowhere;
    // Frames the monster has stood hidden behind another thing, and the side stepped to last.
    int m_hiddenFrames = 0;
    float m_side = 1.0f;
};

}  // namespace velmor::demopilot
