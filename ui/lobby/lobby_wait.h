#pragma once
// What the lobby screens share while they wait for a server: a wait that handles one pending
// window message per pass (the socket and the handlers run inside it) until a condition holds,
// the program is told to quit or 30 seconds pass; and the two ways they report a failure (the
// game's modal box, and the system box "ERROR!!!" before the program ends).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/hook_check.h"
#include "platform/math/types.h"
#include "world/entity/lobby_character.h"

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
    // Each of the following may stay empty: loads succeed and nothing is drawn.
    // The preview characters (null: none).
    std::function<std::unique_ptr<ILobbyCharacter>()> createCharacter;
    // Loads a select world file ("select_A.wld"); false when it failed.
    std::function<bool(const std::string& file)> loadWorld;
    // The face-portrait target around a portrait drawing.
    std::function<void(uint8_t race, uint8_t job, uint8_t sex)> beginPortrait;
    std::function<void()> endPortrait;
    // The option sheet, created hidden (null: none).
    std::function<std::unique_ptr<ILobbyOptionSheet>()> createOptionSheet;
    // The word filter in character-name mode: 0 no hit, 1 or 2 banned or replaced, 4 forbidden in
    // names (the text becomes the filter's output), 3 or negative a failure.
    std::function<int(std::u16string& text)> filterName;
    // The auction lists of the old server, on a server change.
    std::function<void()> clearAuctionLists;
    // The world's character with an object id (null: none, so the change-of-look window closes).
    std::function<ILobbyCharacter*(uint32_t id)> findCharacter;
    // How many models the character part list holds for a race, sex, armour variant and part (4
    // faces, 5 hairs); 0 when unknown, which leaves the face and hair arrows inert.
    std::function<int32_t(uint8_t race, uint8_t sex, uint8_t variant, int32_t part)> partModelCount;
    // The creation screen's background: the world drawn, the sky stepped at the eye and drawn
    // with its sun hidden.
    std::function<void()> renderWorld;
    std::function<void(const plat::math::Vec3& eye)> updateSky;
    std::function<void()> renderSky;
    // The word filter's switch: off (or absent) lets names past the filter unchecked.
    std::function<bool()> wordFilterOn;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("showModalMessage", &LobbyHooks::showModalMessage, plat::kOptionalHook);
        visit("clearWorld", &LobbyHooks::clearWorld);
        visit("createCharacter", &LobbyHooks::createCharacter);
        visit("loadWorld", &LobbyHooks::loadWorld);
        visit("beginPortrait", &LobbyHooks::beginPortrait);
        visit("endPortrait", &LobbyHooks::endPortrait);
        visit("createOptionSheet", &LobbyHooks::createOptionSheet);
        visit("filterName", &LobbyHooks::filterName);
        visit("clearAuctionLists", &LobbyHooks::clearAuctionLists);
        visit("findCharacter", &LobbyHooks::findCharacter);
        visit("partModelCount", &LobbyHooks::partModelCount);
        visit("renderWorld", &LobbyHooks::renderWorld);
        visit("updateSky", &LobbyHooks::updateSky);
        visit("renderSky", &LobbyHooks::renderSky);
        visit("wordFilterOn", &LobbyHooks::wordFilterOn);
    }
};
LobbyHooks& GetLobbyHooks();
void ResetLobbyHooks();

// The game's modal box with a system message; returns when the player closed it.
void ShowLobbyMessage(int32_t messageId);
// The system's box "ERROR!!!" with the error icon and a system message.
void ShowLobbyError(int32_t messageId);
// The game's modal box with a text of its own; returns when the player closed it.
void ShowLobbyText(const std::string& text);
// The text of a system message ("" for none).
std::string LobbyText(int32_t messageId);
// A system message's text with the wide text first stored as the message table's wide text
// parameter, which the message's <p> tag shows.
std::string LobbyTextWith(int32_t messageId, const std::u16string& parameter);
