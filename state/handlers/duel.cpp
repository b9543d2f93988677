// Duels and guild challenges: the challenge prompts, the answers, the starts, the fight-start
// and death answers, the outcomes, and the end of a duel with its record counts. The fights
// themselves run in ui/social/duel_state.cpp, reached through the social handler hooks.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "net/requests/party_guild_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/handlers/event_hooks.h"
#include "state/net_work.h"
#include "state/world_link.h"
#include "tables/text/msg_params.h"
#include "tables/text/safe_format.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"

namespace {

// Turns server messages into the prompts, chat lines and results of duels and guild challenges.
// The shared state is m_UIMode: Challenge moves it from 0 to 6 or 7 for a duel and to 8 or 9 for a
// guild challenge, and the answer handlers act only in mode 0 or their own pair, then set it back
// to 0. Results go into m_Duel before a social hook runs, so the hook can read them there; a hook
// that is not set is skipped. A line that names somebody needs its name parameter set just before
// the line is added.
constexpr int32_t kColour = 0;  // the chat type decides the colour
constexpr int32_t kDuelChat = 8;
constexpr int32_t kGroupDuelFullChat = 24;
constexpr uint8_t kAttackRefusalWinner = 13;
constexpr uint8_t kAttackRefusalLoser = 6;

bool IsPlayer(uint32_t id) {
    return id == g_GameData.m_CharId;
}

// Null means the character is not in view. The pointer leads into the character's own values, so
// use it at once and do not keep it across messages.
const std::string* ViewName(uint32_t id) {
    IWorldCharacter* character = FindViewCharacter(id);
    return character != nullptr ? &character->Values().name : nullptr;
}

void SetNameP(const std::string& name) {
    actions::SetNameParam(name);
}

void SetNameT(const std::string& name) {
    // The limit is counted in char16_t elements, not bytes.
    AnsiToWide(g_MsgParams.ParamT, std::size(g_MsgParams.ParamT), name.c_str());
}

// The opponent's name: cut to 20 bytes, always ended.
void SetPromptName(const std::string* name) {
    g_GameData.m_Duel.SetOpponentName(name != nullptr ? name->c_str() : nullptr);
}

bool PlayerIsDead() {
    IWorldCharacter* own = OwnViewCharacter();
    // With no own character in view the player counts as alive.
    return own != nullptr && own->IsDead();
}

// A challenge between two characters: the player challenging (mode `challenging`) or being
// challenged (mode `challenged`); `refusable` checks the refusal option and the shop sign first.
void Challenge(uint32_t challengerId, uint32_t challengedId, int32_t challenging,
               int32_t challenged, int32_t promptMessage, bool refusable) {
    CGameData& game = g_GameData;
    // One prompt at a time: a challenge that arrives in any other mode is dropped, and no answer
    // is sent for it.
    if (game.m_UIMode != 0) {
        return;
    }
    // Cleared before the checks below, so no name from an earlier challenge is left, even when the
    // player is dead.
    SetPromptName(nullptr);
    if (PlayerIsDead()) {
        return;
    }
    if (IsPlayer(challengerId)) {
        game.m_UIMode = challenging;
        game.m_Duel.duelRequestedByMe = 1;
        game.m_Duel.duelOpponentId = challengedId;
        SetPromptName(ViewName(challengedId));
    } else if (IsPlayer(challengedId)) {
        if (refusable) {
            IWorldCharacter* own = OwnViewCharacter();
            // The automatic refusal sends answer 0 and returns while the mode is still 0, so
            // neither prompt nor sound appears.
            if (g_Settings.USER.REJECT_FIGHT != 0 || (own != nullptr && own->ShowsShopSign())) {
                SendDuel_Answer(0);
                return;
            }
        }
        game.m_UIMode = challenged;
        game.m_Duel.duelRequestedByMe = 0;
        game.m_Duel.duelOpponentId = challengerId;
        SetPromptName(ViewName(challengerId));
        g_SoundManager.StopVersusBgm();
    } else {
        // A challenge between two other characters leaves the mode alone and makes no sound.
        return;
    }
    const std::string* challenger = ViewName(challengerId);
    const std::string* other = ViewName(challengedId);
    // The text needs both names. With either character out of view only the text is skipped; the
    // mode, the opponent's id and the sound still apply.
    if (challenger != nullptr && other != nullptr) {
        SetNameP(*challenger);
        SetNameT(*other);
        game.m_Duel.duelPromptText = GetMsg(promptMessage);
    }
    actions::PlayInterfaceSound("ui_party001.wav");
}

// A shown answer: its line, the error sound and the prompt closed.
void ShowAnswer(int32_t message) {
    AddSystemChatLine(message, kColour, kDuelChat);
    actions::PlayInterfaceSound(actions::kErrorSound);
    g_GameData.m_UIMode = 0;
}

bool IsActiveSetSkillOfKind3() {
    return g_GameData.HasActiveEffectOfKind(3);
}

std::string OwnName() {
    IWorldCharacter* own = OwnViewCharacter();
    return own != nullptr ? own->Values().name : std::string();
}

}  // namespace

void CNetWork::OnPacket_2401(uint32_t challengerId, uint32_t challengedId) {
    // Mode 7 is the challenger's side and 6 the challenged side; true lets the refusal option and
    // the shop sign answer for the player.
    Challenge(challengerId, challengedId, 7, 6, 5325, true);
}

void CNetWork::OnPacket_2402(uint8_t answer, uint32_t characterId) {
    CGameData& game = g_GameData;
    const int32_t mode = game.m_UIMode;
    // A mode outside this pair belongs to something else, and a late duel answer must not close
    // it.
    if (mode != 0 && mode != 6 && mode != 7) {
        return;
    }
    const std::string* name = ViewName(characterId);
    if (name == nullptr) {
        return;
    }
    switch (answer) {
        case 0:
        case 2:
            SetNameP(*name);
            ShowAnswer(answer == 0 ? 5326 : 5327);
            return;
        case 3:
            // Answer 3 shows its line only when it concerns the other character. When it names the
            // player, the prompt just closes at the end of the method.
            if (!IsPlayer(characterId)) {
                ShowAnswer(5328);
                return;
            }
            break;
        case 4:
            // While an effect of kind 3 is active on the player, the line names the player instead
            // of the character in the message.
            SetNameP(IsActiveSetSkillOfKind3() ? OwnName() : *name);
            ShowAnswer(5334);
            return;
        default:
            break;
    }
    // Reached by answer 3 about the player and by codes without a line, such as 1: the prompt
    // closes silently.
    game.m_UIMode = 0;
}

void CNetWork::OnPacket_2403(float x, float z) {
    // Without a hook the start message has no effect.
    if (const auto& start = GetSocialHandlerHooks().startDuel) {
        start(x, z);
    }
}

void CNetWork::OnPacket_2404() {
    g_GameData.m_Duel.duelFightStart = 1;
}

// The death answer: the result the next death message settles (1 lost, 2 won, 3 drawn).
void CNetWork::OnPacket_2405(uint8_t result) {
    g_GameData.m_Duel.duelDeathResult = result;
    // Only a win sets duelRunning here; the other results leave it as it was.
    if (result == 2) {
        g_GameData.m_Duel.duelRunning = 1;
    }
}

// The duel's end: its line, the record counts of a win or a loss, the duel window's end.
void CNetWork::OnPacket_2406(uint8_t result, uint32_t characterId) {
    CGameData& game = g_GameData;
    DUEL_STATE& duel = game.m_Duel;
    // Stored one higher so that 0 can mean no result: a result of 2 is held as 3 until the end of
    // this method.
    duel.duelEndResult = static_cast<uint8_t>(result + 1);
    duel.duelEndResultId = characterId;
    const std::string opponent(duel.duelOpponentName);
    switch (result) {
        case 0:
            SetNameP(opponent);
            AddSystemChatLine(5313, kColour, kDuelChat);
            break;
        case 1:
            if (!IsPlayer(characterId)) {
                SetNameP(opponent);
                AddSystemChatLine(5336, kColour, kDuelChat);
            } else {
                AddSystemChatLine(5314, kColour, kDuelChat);
            }
            break;
        case 2: {
            // Looked up by id in the current view, unlike the stored name used for results 0 and
            // 1; it is null once the opponent has left the view.
            const std::string* inView = ViewName(duel.duelOpponentId);
            // For result 2 the id names the winner. The player's own id raises count 3, and any
            // other id raises count 2; this happens whether or not the opponent is in view.
            if (IsPlayer(characterId)) {
                ++game.m_RecordCounts[3];
                game.m_AttackRefusal = kAttackRefusalWinner;
                if (inView != nullptr) {
                    SetNameP(*inView);
                    AddSystemChatLine(5310, kColour, kDuelChat);
                }
            } else {
                ++game.m_RecordCounts[2];
                game.m_AttackRefusal = kAttackRefusalLoser;
                if (inView != nullptr) {
                    SetNameP(*inView);
                    AddSystemChatLine(5315, kColour, kDuelChat);
                }
                // A loss gives two lines: 5315 with the opponent's name, then 5310 with the
                // player's own. The name has to be replaced between them.
                SetNameP(OwnName());
                AddSystemChatLine(5310, kColour, kDuelChat);
            }
            break;
        }
        case 3:
            AddSystemChatLine(5329, kColour, kDuelChat);
            break;
        default:
            break;
    }
    // Runs after the lines and counts, while duelEndResult still holds the result; clearing the
    // field first would hide it from the hook.
    if (const auto& end = GetSocialHandlerHooks().endDuel) {
        end();
    }
    duel.duelEndResult = 0;
}

void CNetWork::OnPacket_2501(uint32_t challengerId, uint32_t challengedId) {
    // Modes 9 and 8 are the challenging and challenged sides. False skips the automatic refusal,
    // whose reply is a duel answer.
    Challenge(challengerId, challengedId, 9, 8, 5340, false);
}

void CNetWork::OnPacket_2502(uint8_t answer, uint32_t characterId) {
    CGameData& game = g_GameData;
    const int32_t mode = game.m_UIMode;
    if (mode != 0 && mode != 8 && mode != 9) {
        return;
    }
    const std::string* name = ViewName(characterId);
    switch (answer) {
        case 0:
        case 2: {
            // Each of these answers has two neighbouring messages, with a name and without: 5341
            // and 5342 for answer 0, 5343 and 5344 for answer 2.
            const int32_t base = answer == 0 ? 5341 : 5343;
            if (name != nullptr) {
                SetNameP(*name);
                ShowAnswer(base);
            } else {
                ShowAnswer(base + 1);
            }
            return;
        }
        case 3:
            if (!IsPlayer(characterId)) {
                // The text is data: only its one number is filled.
                const std::string line = FormatMessageWithNumber(GetMsg(5345), 8);
                char16_t wide[kFormattedMessageBytes * 2] = {};
                AnsiToWide(wide, std::size(wide), line.c_str());
                AddTextChatLine(wide, kColour, kGroupDuelFullChat);
                actions::PlayInterfaceSound(actions::kErrorSound);
                game.m_UIMode = 0;
                return;
            }
            break;
        default:
            break;
    }
    // Answer 3 about the player, and codes with no case of their own, close the prompt without a
    // line or sound.
    game.m_UIMode = 0;
}

void CNetWork::OnPacket_2503(float x, float z, uint32_t guildId) {
    if (const auto& start = GetSocialHandlerHooks().startChallenge) {
        // The hook takes the guild id first, although the message carries it last.
        start(guildId, x, z);
    }
}

void CNetWork::OnPacket_2504() {
    g_GameData.m_Duel.challengeFightStart = 1;
}

// An outcome code; a code other than 0 waits in the challenge's queue to be shown.
void CNetWork::OnPacket_2505(uint8_t code) {
    DUEL_STATE& duel = g_GameData.m_Duel;
    // The field holds the code only while the hook runs and is 0 again afterwards; code 0 merely
    // clears it.
    duel.challengeLastOutcome = code;
    if (code == 0) {
        return;
    }
    if (const auto& queue = GetSocialHandlerHooks().groupDuelStage) {
        queue(code);
    }
    duel.challengeLastOutcome = 0;
}

void CNetWork::OnPacket_2506(uint8_t result, uint32_t characterId) {
    // One higher than the message's result, so a result of 0 is stored as 1. Unlike duelEndResult,
    // it is not cleared here after the hook.
    g_GameData.m_Duel.challengeResult.kind = result + 1;
    g_GameData.m_Duel.challengeResult.id = characterId;
    if (const auto& settle = GetSocialHandlerHooks().endGroupDuel) {
        settle();
    }
}
