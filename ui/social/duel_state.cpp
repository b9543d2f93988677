// The duel and the guild challenge: their starts, countdowns, range warnings, fight starts,
// outcomes and ends, told through the chat log and sounds.

#include "ui/social/duel_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/render/frame_time.h"
#include "app/sound/sound_manager.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

constexpr int32_t kColour = 0;  // the chat type decides the colour
constexpr int32_t kChatDuel = 8;
constexpr int32_t kChatFight = 17;

constexpr int32_t kMsgDuelBegins = 5307;
constexpr int32_t kMsgCountdown = 5308;
constexpr int32_t kMsgOutOfRange = 5309;
constexpr int32_t kMsgDuelResult = 5310;
constexpr int32_t kMsgDuelFight = 5311;
constexpr int32_t kMsgDrawn = 5312;
constexpr int32_t kMsgChallengeFight = 5316;
constexpr int32_t kMsgGuildWins = 5317;
constexpr int32_t kMsgChallengeQuit = 5318;
constexpr int32_t kMsgMemberResult = 5331;
constexpr int32_t kMsgOwnDefeat = 5332;
constexpr int32_t kMsgMemberDefeat = 5333;
constexpr int32_t kMsgOwnDeath = 5337;
constexpr int32_t kMsgMemberDeath = 5338;

constexpr float kCountdownSeconds = 6.0f;
constexpr float kWarnDistance = 35.0f;
constexpr float kChallengeReach = 40.0f;
constexpr float kOutcomeDelay = 1.0f;

// The pending action after a lost duel and after the player's own challenge result.
constexpr uint8_t kActionDuelLost = 6;
constexpr uint8_t kActionChallengeLeft = 13;
// The player counters: duel losses and duel wins.
constexpr int kDuelLosses = 2;
constexpr int kDuelWins = 3;

// A buff that ends with the duel: its skill works on the fight (kind 3) with no fixed range.
constexpr uint8_t kDuelBuffEffect = 3;

// The stage drives the per-frame steps, and the phase is the state they derive from it. The phase
// lags behind: the frame that enters a stage still shows the old phase, and the next update sets
// the new one.
enum Stage : int32_t { kNone = 0, kBegun = 1, kCountdown = 2, kFight = 3 };
enum Phase : int32_t { kPhaseNone = 0, kPhaseCountdown = 1, kPhaseFight = 2 };
// The challenge's phase is copied unconverted into the guild war state, so both have to use the
// same number for the fight.
static_assert(kPhaseFight == kGuildWarFought);

// The guild war the world reads (name tags, hostility) follows the challenge's state.
void PublishGuildWar(const DUEL_STATE& duel) {
    g_GameData.m_GuildWarState = duel.challengeState;
    g_GameData.m_GuildWarEnemy = duel.challengeGuildId;
}

DUEL_STATE& Duel() {
    return g_GameData.m_Duel;
}

bool IsPlayer(uint32_t id) {
    return id == g_GameData.m_CharId;
}

std::string PlayerName() {
    const CCharacter* own = g_WorldMgr.myCharacter;
    return own != nullptr ? own->name : std::string();
}

void Line(int32_t message, int32_t type) {
    AddSystemChatLine(message, kColour, type);
}

void LineWithP(int32_t message, const std::string& name) {
    // The chat call takes only a message id, so the name has to be in the shared parameter before
    // the line is added.
    CopyAnsiToWide(name.c_str(), g_MsgParams.ParamP);
    Line(message, kChatDuel);
}

void PlaySound2D(const char* name) {
    g_SoundManager.PlaySound({0.0f, 0.0f, 0.0f}, name, CSoundManager::kRange2D);
}

// The music of the versus channel fades over three seconds (the versus music starts once that
// channel and its fading slot are free again).
void FadeMusic() {
    g_SoundManager.StopVersusBgm();
}

void ClearTarget() {
    g_GameData.m_TargetIdNow = kNoObject;
}

void StartCountdown(DUEL_STATE& duel) {
    // The duel and the challenge share these countdown fields, as they share the centre, the range
    // warning and the effects.
    duel.duelCountdown = kCountdownSeconds;
    duel.duelLastSecond = static_cast<int32_t>(kCountdownSeconds);
}

// One frame of the countdown: each whole second left is announced once.
void StepCountdown(DUEL_STATE& duel, int32_t chatType) {
    // Held at zero, or the count would go on to -1 a second later and be announced again.
    duel.duelCountdown = std::max(0.0f, duel.duelCountdown - g_fFrameElapsedTime);
    // Truncated, so a first frame of 0.02 seconds turns 6.0 into 5.98 and announces 5; the last
    // announcement is 0, once less than a second is left. A long frame skips numbers: from 4.9 to
    // 2.7 only 2 is told.
    const int32_t seconds = static_cast<int32_t>(duel.duelCountdown);
    if (seconds != duel.duelLastSecond) {
        g_MsgParams.ParamV = seconds;
        Line(kMsgCountdown, chatType);
        duel.duelLastSecond = seconds;
    }
}

float DistanceToCentre(const float position[3]) {
    const float* centre = Duel().duelCentre;
    // Only x and z count, so a player high above or below the centre is still in range.
    return std::hypot(position[0] - centre[0], position[2] - centre[2]);
}

// The player beyond 35 units of the centre is warned once, until it comes back.
void WarnOutOfRange(DUEL_STATE& duel) {
    const CCharacter* own = g_WorldMgr.myCharacter;
    if (own == nullptr) {
        return;
    }
    // Exactly 35 is still inside. Coming back clears the flag, so the next time out is warned
    // again.
    if (DistanceToCentre(own->position) <= kWarnDistance) {
        duel.duelOutOfRangeWarned = 0;
        return;
    }
    if (duel.duelOutOfRangeWarned == 0) {
        Line(kMsgOutOfRange, kChatDuel);
        duel.duelOutOfRangeWarned = 1;
    }
}

std::string GuildName(uint32_t guildId) {
    const GUILD_DATA* guild = g_GameData.m_GuildMap.Find(guildId);
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // past its end.
    return guild != nullptr ? std::string(guild->name, strnlen(guild->name, sizeof guild->name))
                            : std::string();
}

// Code 1 names the player's own guild as the winner, code 2 the opposing guild, and 3 is a draw.
// Other codes print nothing but still end the challenge in the caller.
void ShowOutcome(uint8_t code) {
    switch (code) {
        case 1:
        case 2: {
            const std::string guild =
                code == 1 ? g_GameData.m_GuildName : GuildName(Duel().challengeGuildId);
            if (!guild.empty()) {
                CopyAnsiToWide(guild.c_str(), g_MsgParams.ParamB);
            }
            Line(kMsgGuildWins, kChatDuel);
            break;
        }
        case 3:
            Line(kMsgDrawn, kChatDuel);
            break;
        default:
            break;
    }
}

// The first queued outcome is shown a second after it came up, and ends the challenge.
void StepOutcomeQueue(DUEL_STATE& duel) {
    auto& delay = duel.challengeEndDelay;
    // The delay starts only when none is running, so later arrivals do not restart it. The frame
    // that starts it already counts against the second.
    if (!duel.challengeResultQueue.empty() && delay.running == 0) {
        delay.running = 1;
        delay.seconds = kOutcomeDelay;
    }
    if (delay.running == 0) {
        return;
    }
    delay.seconds -= g_fFrameElapsedTime;
    if (delay.seconds > 0.0f || duel.challengeResultQueue.empty()) {
        return;
    }
    ShowOutcome(duel.challengeResultQueue.front());
    EndChallenge();
    // Ending the challenge leaves the queue alone, so the front is still the outcome just shown.
    // If more are queued, the next update starts a new delay for the following one.
    duel.challengeResultQueue.pop_front();
    delay.running = 0;
}

}  // namespace

// ---- The duel ----

void StartDuel(float x, float z) {
    DUEL_STATE& duel = Duel();
    // The centre comes first, because loading the effects places each system on it.
    SetDuelCentre(x, z);
    duel.duelState = kPhaseNone;
    duel.duelStage = kBegun;
    duel.duelOutOfRangeWarned = 0;
    duel.duelFightStart = 0;
    duel.duelDeathResult = 0;
    duel.duelEndResult = 0;
    LoadDuelEffects(false);
    FadeMusic();
}

// The first update after a start sets up the countdown, the next ones step it, and a raised
// fight-start flag moves on to the fight. Running out of seconds does not start the fight by
// itself.
void UpdateDuel() {
    DUEL_STATE& duel = Duel();
    if (duel.duelStage < kBegun) {
        return;
    }
    UpdateDuelEffects();
    CCharacter* opponent = g_WorldMgr.FindCharacter(duel.duelOpponentId);
    // Tested before the switch, so the frame that fades the music does not also ask for the versus
    // music. From the next frame on it is asked for every frame.
    if (duel.duelStage > kBegun) {
        g_SoundManager.PlayVersusBgm();
    }
    switch (duel.duelStage) {
        case kBegun:
            FadeMusic();
            StartCountdown(duel);
            duel.duelStage = kCountdown;
            if (duel.duelRequestedByMe != 0 && opponent != nullptr) {
                CopyAnsiToWide(opponent->name.c_str(), g_MsgParams.ParamT);
                Line(kMsgDuelBegins, kChatDuel);
            }
            break;
        case kCountdown:
            StepCountdown(duel, kChatDuel);
            duel.duelState = kPhaseCountdown;
            break;
        case kFight:
            duel.duelState = kPhaseFight;
            break;
        default:
            break;
    }
    // The opponent may not be in the world at the start, so the name is looked for every frame
    // until one is stored. It is then kept, even if the character can no longer be found.
    if (duel.duelOpponentName[0] == '\0' && opponent != nullptr && !opponent->name.empty()) {
        duel.SetOpponentName(opponent->name.c_str());
    }
    // Only the opponent is dropped as a target during the countdown; other targets stay, unlike in
    // the challenge.
    if (duel.duelState == kPhaseCountdown && g_GameData.m_TargetIdNow == duel.duelOpponentId) {
        ClearTarget();
    }
    if (duel.duelState == kPhaseCountdown || duel.duelState == kPhaseFight) {
        WarnOutOfRange(duel);
    }
    // Checked after the switch, so a flag raised before the first update is taken in that same
    // update. It is cleared on use, and the fight phase follows one frame later.
    if (duel.duelFightStart != 0 && duel.duelStage == kCountdown) {
        duel.duelStage = kFight;
        duel.duelFightStart = 0;
        if (SystemMessages().FindWide(kMsgDuelFight) != nullptr) {
            Line(kMsgDuelFight, kChatFight);
        }
        PlaySound2D("ui_challenge01.wav");
    }
}

void EndDuel() {
    g_GameData.RemoveActiveEffects([](const SETSKILL_DATA&, const SKILL_INFO& skill) {
        return skill.typeeffect == kDuelBuffEffect && skill.fixrange == 0;
    });
    PlaySound2D("ui_challenge02.wav");
    DUEL_STATE& duel = Duel();
    // With no stage the per-frame step returns at once. The opponent's id and name are left as
    // they are.
    duel.duelStage = kNone;
    duel.duelState = kPhaseNone;
    FadeMusic();
    EmptyDuelEffects();
}

void OnDuelDeathMessage() {
    CGameData& game = g_GameData;
    DUEL_STATE& duel = game.m_Duel;
    // 1 is a loss, 2 a win and 3 a draw. The result line names the loser in both decided cases:
    // the player on 1, the opponent on 2.
    const int32_t result = duel.duelDeathResult;
    if (result >= 1 && result <= 3) {
        const CCharacter* opponent = g_WorldMgr.FindCharacter(duel.duelOpponentId);
        if (result == 1) {
            ++game.m_RecordCounts[kDuelLosses];
            game.m_AttackRefusal = kActionDuelLost;
            LineWithP(kMsgDuelResult, PlayerName());
        } else if (result == 2) {
            ++game.m_RecordCounts[kDuelWins];
            // The win is counted even when the opponent is no longer in the world; only the line
            // needs the character.
            if (opponent != nullptr) {
                LineWithP(kMsgDuelResult, opponent->name);
            }
            game.RemoveExpiringBuffs();
        } else {
            Line(kMsgDrawn, kChatDuel);
        }
        EndDuel();
        // Reset so that the next death message does not settle the same duel again.
        duel.duelDeathResult = 0;
    }
    // A challenge death waits for its message.
    if (duel.challengeResult.kind == 4) {
        const uint32_t id = duel.challengeResult.id;
        if (IsPlayer(id)) {
            Line(kMsgOwnDeath, kChatDuel);
            EndChallenge();
        } else if (CCharacter* member = g_WorldMgr.FindCharacter(id)) {
            LineWithP(kMsgMemberDeath, member->name);
            member->warFighter = 0;
        }
        // Cleared even when the character was not found, so a death is handled by one message
        // only.
        duel.challengeResult.kind = 0;
    }
}

// ---- The guild challenge ----

void StartChallenge(uint32_t guildId, float x, float z) {
    DUEL_STATE& duel = Duel();
    SetDuelCentre(x, z);
    duel.challengeState = kPhaseNone;
    duel.challengeStage = kBegun;
    duel.duelOutOfRangeWarned = 0;
    duel.challengeFightStart = 0;
    duel.challengeLastOutcome = 0;
    duel.challengeResult = {};
    LoadDuelEffects(true);
    FadeMusic();
    duel.challengeGuildId = guildId;
    // An outcome or delay left from an earlier challenge would otherwise end this one about a
    // second after its start.
    duel.challengeResultQueue.clear();
    duel.challengeEndDelay = {};
    PublishGuildWar(duel);
    const CCharacter* own = g_WorldMgr.myCharacter;
    // Marks the opposing guild's characters within 40 of the centre, measured on the ground plane,
    // and unmarks those farther away. This happens once, at the start; the per-frame step does not
    // measure again.
    for (auto& [id, character] : g_WorldMgr.characters) {
        if (character == nullptr || character == own || character->guildId != guildId) {
            continue;
        }
        character->warFighter = DistanceToCentre(character->position) <= kChallengeReach ? 1 : 0;
    }
}

void UpdateChallenge() {
    DUEL_STATE& duel = Duel();
    // Runs before the stage test, so an outcome still appears when the player's own defeat has
    // already ended the challenge.
    StepOutcomeQueue(duel);
    if (duel.challengeStage < kBegun) {
        return;
    }
    UpdateDuelEffects();
    if (duel.challengeStage > kBegun) {
        g_SoundManager.PlayVersusBgm();
    }
    switch (duel.challengeStage) {
        case kBegun:
            FadeMusic();
            StartCountdown(duel);
            duel.challengeStage = kCountdown;
            break;
        case kCountdown:
            StepCountdown(duel, kChatFight);
            duel.challengeState = kPhaseCountdown;
            break;
        case kFight:
            duel.challengeState = kPhaseFight;
            break;
        default:
            break;
    }
    // Published after the switch, so the world reads the phase set in this frame.
    PublishGuildWar(duel);
    // No one is picked while the challenge counts down.
    if (duel.challengeState == kPhaseCountdown) {
        ClearTarget();
    }
    if (duel.challengeState == kPhaseCountdown || duel.challengeState == kPhaseFight) {
        WarnOutOfRange(duel);
    }
    if (duel.challengeFightStart != 0 && duel.challengeStage == kCountdown) {
        duel.challengeStage = kFight;
        duel.challengeFightStart = 0;
        Line(kMsgChallengeFight, kChatDuel);
    }
}

void EndChallenge() {
    DUEL_STATE& duel = Duel();
    duel.challengeState = kPhaseNone;
    duel.challengeStage = kNone;
    FadeMusic();
    EmptyDuelEffects();
    // Needed here because the per-frame step returns before publishing once the stage is none,
    // which would leave the world with the old state. The guild id is kept, so a queued code 2 can
    // still name the guild.
    PublishGuildWar(duel);
}

void QueueChallengeOutcome(uint8_t code) {
    // Zero stands for no outcome and is dropped, as any queued entry would end the challenge.
    if (code != 0) {
        Duel().challengeResultQueue.push_back(code);
    }
}

// Kind 1 only prints a line, 2 is a defeat and 3 a departure. For the player either of the last
// two ends the challenge; for another character it only removes the fighter mark.
void OnChallengeResult() {
    auto& result = Duel().challengeResult;
    const uint32_t id = result.id;
    CCharacter* member = g_WorldMgr.FindCharacter(id);
    switch (result.kind) {
        case 1:
            if (member != nullptr) {
                LineWithP(kMsgMemberResult, member->name);
            }
            break;
        case 2:
        case 3: {
            const bool quit = result.kind == 3;
            if (IsPlayer(id)) {
                if (quit) {
                    g_GameData.m_AttackRefusal = kActionChallengeLeft;
                }
                Line(quit ? kMsgChallengeQuit : kMsgOwnDefeat, kChatDuel);
                EndChallenge();
            } else if (member != nullptr) {
                LineWithP(quit ? kMsgChallengeQuit : kMsgMemberDefeat, member->name);
                member->warFighter = 0;
            }
            break;
        }
        case 4:
            return;  // settled by the next death message
        default:
            break;
    }
    // The stored result is used up here. Kind 4 returned earlier and keeps its value, which is
    // what the death message looks for.
    result.kind = 0;
}
