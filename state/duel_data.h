#pragma once
// The duel between two characters and the guild challenge: what the duel and challenge handlers
// store, what the fights' per-frame steps keep (ui/social/duel_state.h), and what the chat line,
// the target menu, the skill checks, the world's input and name tags and the ambient sounds read.
// A fight runs while its state is not 0.

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

// The opponent's name: 20 bytes and the terminator.
inline constexpr size_t kDuelNameSize = 21;

struct DUEL_STATE {
    // --- The duel ---
    int32_t duelStage = 0;  // 0 none, 1 begun, 2 countdown, 3 fight
    int32_t duelState = 0;  // 0 none, 1 countdown, 2 fight (one frame behind the stage)
    uint32_t duelOpponentId = 0;
    char duelOpponentName[kDuelNameSize] = {};  // always terminated
    uint8_t duelRequestedByMe = 0;              // the player asked for the duel
    std::string duelPromptText;                 // the question the prompt shows
    int32_t duelFightStart = 0;                 // the fight-start answer arrived
    int32_t duelDeathResult = 0;                // 1 lost, 2 won, 3 drawn; 0 none
    uint8_t duelRunning = 0;                    // a win was announced; cleared by a revival
    uint8_t duelEndResult = 0;                  // result + 1 of the end answer while it runs
    uint32_t duelEndResultId = 0;

    // --- The guild challenge ---
    int32_t challengeStage = 0;
    int32_t challengeState = 0;
    uint32_t challengeGuildId = 0;  // the opposing guild
    int32_t challengeFightStart = 0;
    uint8_t challengeLastOutcome = 0;  // the last outcome code the server sent
    struct {
        int32_t kind = 0;  // result + 1; 0 none
        uint32_t id = 0;
    } challengeResult;
    std::deque<uint8_t> challengeResultQueue;  // outcome codes waiting to be shown
    struct {
        float seconds = 0.0f;
        uint8_t running = 0;
    } challengeEndDelay;

    // --- Both fights ---
    float duelCentre[3] = {};
    float duelCountdown = 0.0f;
    int32_t duelLastSecond = 0;
    uint8_t duelOutOfRangeWarned = 0;

    bool DuelFought() const { return duelState == 2; }
    // A duel or a challenge counts down or is fought.
    bool AnyFightRuns() const { return duelState != 0 || challengeState != 0; }
    // The name cut to 20 bytes and terminated; null empties it.
    void SetOpponentName(const char* name) {
        std::memset(duelOpponentName, 0, sizeof duelOpponentName);
        if (name != nullptr) {
            std::memcpy(duelOpponentName, name, strnlen(name, sizeof duelOpponentName - 1));
        }
    }
};
