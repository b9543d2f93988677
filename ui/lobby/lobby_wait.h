#pragma once
// What the lobby screens share while they wait for a server: a wait that handles one pending
// window message per pass (the socket and the handlers run inside it) until a condition holds,
// the program is told to quit or 30 seconds pass; and the two ways they report a failure (the
// game's modal box, and the system box "ERROR!!!" before the program ends).

#include <cstdint>
#include <functional>
#include <string>

inline constexpr uint32_t kLobbyWaitMs = 30000;

enum class LobbyWait { Done, Quit, TimedOut };

// Tests the quit flag, handles one message and tests `done` on every pass; more than `limitMs`
// by the program clock is a time-out.
LobbyWait WaitForLobbyReply(const std::function<bool()>& done, uint32_t limitMs = kLobbyWaitMs);

struct LobbyHooks {
    // Replaces the blocking modal box (tests answer it here).
    std::function<void(const std::string& text)> showModalMessage;
    // Empties the world (keeping the character map); absent while there is no world.
    std::function<void()> clearWorld;
};
LobbyHooks& GetLobbyHooks();
void ResetLobbyHooks();

// The game's modal box with a system message; returns when the player closed it.
void ShowLobbyMessage(int32_t messageId);
// The system's box "ERROR!!!" with the error icon and a system message.
void ShowLobbyError(int32_t messageId);
// The text of a system message ("" for none).
std::string LobbyText(int32_t messageId);
