// Effects starting and ending on the player while it plays, with their bonuses, status-icon
// pop-ups and chat lines, and the answer to a request to learn a skill.

#include <cstdint>
#include <string>

#include "app/sound/sound_manager.h"
#include "platform/core/clock.h"
#include "state/chat_lines.h"
#include "state/combat_rules.h"
#include "state/combat_sounds.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/skill_bonus.h"
#include "state/skill_icons.h"
#include "state/skill_roles.h"
#include "state/skill_stats.h"
#include "state/world_link.h"
#include "tables/text/msg_params.h"
#include "tables/text/safe_format.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"

namespace {

// Keeps the player's running effects and learned skills in step with the server. OnPacket_050D
// looks a skill up, sets its times, applies its bonus, stores the effect in m_SetSkills by key and
// pops up its icon; OnPacket_050E finds the effect by key and undoes those steps. OnPacket_0209
// handles learning, where the bonus of the old level gives way to that of the new one. Bonuses are
// applied and removed in pairs, which must agree on skill, level and the last argument: false for
// effects, true for learned skills.
constexpr uint16_t kSkillKindFixedDuration = 6;
constexpr uint32_t kFixedDurationMs = 30000;
// Effects removed only by the server's own reset share this one key.
constexpr uint32_t kServerRemovedKey = 4200000000u;
constexpr uint8_t kRemovedByServer = 2;
constexpr uint8_t kRemovedWithNotice = 1;
constexpr uint16_t kMarkerSkill = 741;
constexpr uint8_t kMarkAbility = 46;

constexpr int32_t kEffectEndLine = 1111;
constexpr int32_t kEffectEndStateKind = 3;
constexpr int32_t kEffectNamedEndLine = 10512;
constexpr int32_t kEffectNamedEndType = 5;
constexpr int32_t kMarkEndLine = 837;
constexpr int32_t kMarkEndColour = 25;
constexpr int32_t kMarkEndType = 10;

constexpr int kLearnEffectRow = 12;
constexpr uint16_t kChatUnderstandingSkill = 3;
constexpr uint16_t kSecondLevelSkill = 5;
constexpr uint8_t kBagCountAfterLearning = 3;
constexpr int32_t kLearnFailureLines[] = {318, 319, 320};
constexpr int32_t kLearnFailureColour = 33;
constexpr int32_t kLearnFailureType = 5;
constexpr int32_t kLearnedLine = 59;
constexpr int32_t kLearnedColour = 20;
constexpr int32_t kLearnedType = 4;

constexpr float kPopUpStep = 10.0f;  // pixels right and up per further icon

void PlayInterfaceSound(const char* name) {
    // The zero position goes with the 2D range: an interface sound has no place in the world.
    g_SoundManager.PlaySound(plat::SoundVector{0.0f, 0.0f, 0.0f}, name, CSoundManager::kRange2D);
}

// Duration and time left of an effect that starts now: seconds, a fixed 30 s for kind 6, or
// hours for the skills that count in hours.
void SetEffectTimes(SETSKILL_DATA& effect, const SKILL_INFO& info) {
    // The table counts in seconds and the effect in milliseconds: 20 becomes 20000. The time left
    // starts at the full duration, counted from lastTick.
    effect.duration = SkillDuration(info) * 1000u;
    effect.lastTick = plat::Milliseconds();
    effect.timeLeft = effect.duration;
    // Kind 6 runs for 30000 ms whatever duration its table row gives.
    if (info.type == kSkillKindFixedDuration) {
        effect.duration = kFixedDurationMs;
        effect.timeLeft = kFixedDurationMs;
        effect.lastTick = plat::Milliseconds();
    }
    if (SkillDurationInHours(info)) {
        effect.duration = SkillDuration(info) * 3600u;
        effect.timeLeft = effect.duration;
    }
}

// The status icons of a new effect float up from above the player's head.
void PopStatusIcons(CGameData& game, uint16_t skillId, const SKILL_INFO& info, uint32_t tick) {
    const int32_t icon = GetSkillEffectKind(info);
    // An entry left from an earlier start blocks a second pop-up for the same skill until
    // OnPacket_050E erases it.
    if (icon == kNoStatusIcon || game.m_BuffIconPops.count(skillId) != 0) {
        return;
    }
    IWorldView* world = GetWorldView();
    IWorldCharacter* own = world != nullptr ? world->OwnPlayer() : nullptr;
    if (own == nullptr) {
        return;
    }
    const float* p = own->Values().position;
    plat::math::Vec3 point{p[0], p[1], p[2]};
    POPUP_BODY body;
    // The body gives a point at pop-up height; without one, the character's plain position is
    // used.
    if (world->GetPopUpBody(game.m_CharId, body)) {
        point = {body.position[0], PopUpHeight(body), body.position[2]};
    }
    const plat::math::Vec3 screen = world->ProjectTowardEye(point);
    // One icon per kind the skill shows; the skills here show one.
    std::vector<BUFF_ICON_POP> pops;
    const int32_t kinds[] = {icon};
    for (uint32_t i = 0; i < std::size(kinds); ++i) {
        BUFF_ICON_POP pop;
        pop.active = 1;
        pop.order = i;
        pop.phase = 0;
        pop.iconKind = kinds[i];
        // Further icons step diagonally: index 1 would start 10 pixels right of and 10 above index
        // 0. Index 0 starts exactly at the projected point.
        pop.startX = pop.x = screen.x + kPopUpStep * static_cast<float>(i);
        pop.startY = pop.y = screen.y - kPopUpStep * static_cast<float>(i);
        pop.startTick = tick;
        pops.push_back(pop);
    }
    game.m_BuffIconPops[skillId] = std::move(pops);
}

void SetOwnMarker(uint8_t value) {
    // Does nothing while the player's own character is not in view.
    if (IWorldCharacter* own = OwnViewCharacter()) {
        own->Values().effectMarker = value;
    }
}

}  // namespace

void CNetWork::OnPacket_050D(const MSG_050D& record) {
    CGameData& game = g_GameData;
    uint32_t key = record.value1;
    const uint16_t skillId = record.value2;
    const uint8_t level = record.value3;
    // A skill or level without data is ignored before anything has changed.
    const SKILL_INFO* info = LookUpSkill(game, level, skillId);
    if (info == nullptr) {
        return;
    }
    // A key already present means a refresh: level and times are replaced, and the early return
    // keeps the bonus from being added again and the icon from popping up again.
    if (SETSKILL_DATA* present = game.m_SetSkills.Find(key)) {
        present->skillId = skillId;
        present->level = level;
        SetEffectTimes(*present, *info);
        return;
    }
    auto* effect = new SETSKILL_DATA;
    effect->skillId = skillId;
    effect->level = level;
    SetEffectTimes(*effect, *info);
    // Set only for cancel kind 1; other kinds get 0.
    effect->removalFlag = SkillCancelKind(*info) == 1 ? 1 : 0;
    if (SkillCancelKind(*info) == kRemovedByServer) {
        // Replaced before the effect is stored, so the key from the message does not lead to this
        // effect later.
        key = kServerRemovedKey;
    }
    effect->effectKey = key;
    if (skillId == kMarkerSkill) {
        SetOwnMarker(1);
    }
    ApplySkillBonus(game, level, skillId, false);
    // Copied now because the effect may be deleted below, while the pop-up still needs its start
    // time.
    const uint32_t tick = effect->lastTick;
    if (game.m_SetSkills.Find(key) == nullptr) {
        // The stored pointer must stay allocated for as long as the list holds it; an effect that
        // is not stored is deleted here.
        game.m_SetSkills.Set(key, effect);
    } else {
        delete effect;  // one server-removed effect at a time: the first stays
    }
    UpdateSavePosCount(game);
    PopStatusIcons(game, skillId, *info, tick);
}

void CNetWork::OnPacket_050E(uint32_t effectKey, uint8_t tellPlayer) {
    CGameData& game = g_GameData;
    SETSKILL_DATA* effect = game.m_SetSkills.Find(effectKey);
    if (effect != nullptr) {
        const uint16_t skillId = effect->skillId;
        const uint8_t level = effect->level;
        const SKILL_INFO* info = game.m_DataFile.GetSkillInfo(skillId, level);
        if (info != nullptr && SkillCancelKind(*info) == kRemovedByServer) {
            return;  // it ends only with the server's reset
        }
        // Missing skill data skips the messages that need it, but the bonus and the entry below
        // are still removed.
        if (info != nullptr && SkillCancelKind(*info) == kRemovedWithNotice) {
            AddSystemChatLine(kEffectEndLine, kCombatLineColour, kChatPlayer);
            ShowSkillStateEffect(game.m_CharId, kEffectEndStateKind, skillId, level);
        }
        // Uses the stored level and the same false as OnPacket_050D, so what was added is what
        // comes off.
        RemoveSkillBonus(game, level, skillId, false);
        if (tellPlayer == 1 && info != nullptr) {
            // The message is data: only its one text conversion is filled.
            const char* format = GetMsg(kEffectNamedEndLine);
            const std::string line = FormatMessageWithText(
                format != nullptr ? format : "", info->name != nullptr ? info->name : "");
            char16_t wide[kFormattedMessageBytes] = {};
            CopyAnsiToWide(line.c_str(), wide);
            AddTextChatLine(wide, kCombatLineColour, kEffectNamedEndType);
        }
        const SKILL_INFO* kindInfo = LookUpSkill(game, level, skillId);
        // Only the skill's first ability decides whether this extra line appears.
        if (kindInfo != nullptr && kindInfo->abilitytype[0] == kMarkAbility) {
            AddSystemChatLine(kMarkEndLine, kMarkEndColour, kMarkEndType);
        }
        // Without this, the next start of the same skill would show no icon.
        game.m_BuffIconPops.erase(skillId);
        if (skillId == kMarkerSkill) {
            SetOwnMarker(0);
        }
        // Comes last, because the entry has to exist until its skill and level have been dealt
        // with.
        game.m_SetSkills.Erase(effectKey);
    }
    // Also runs when the key was unknown and nothing was removed.
    UpdateSavePosCount(game);
}

void CNetWork::OnPacket_0209(uint8_t result, uint8_t number, uint16_t skillId, uint8_t level) {
    CGameData& game = g_GameData;
    if (result != 0 && result != 4) {
        const int32_t line = result == 1 ? kLearnFailureLines[0]
                             : result == 2 ? kLearnFailureLines[1]
                                           : kLearnFailureLines[2];
        AddSystemChatLine(line, kLearnFailureColour, kLearnFailureType);
        PlayInterfaceSound("ui_error001.wav");
        return;
    }
    if (IWorldCharacter* own = OwnViewCharacter()) {
        own->AttachEffect(kLearnEffectRow, 0, 0.0f);
    }
    PLAYER_PROGRESS& progress = PlayerProgress();
    // Two skills also keep their level in the player's progress, set even if the skill has no data
    // below.
    if (skillId == kChatUnderstandingSkill) {
        progress.chatUnderstanding = level;
    } else if (skillId == kSecondLevelSkill) {
        progress.skillLevel2 = level;
    }
    game.m_ExtraBags = kBagCountAfterLearning;
    const SKILL_INFO* info = game.m_DataFile.GetSkillInfo(skillId, level);
    if (info == nullptr) {
        return;
    }
    // Bonuses of successive levels replace each other: learning level 3 takes off level 2 before
    // adding level 3. Level 1 has no predecessor to remove.
    if (level >= 2) {
        RemoveSkillBonus(game, static_cast<uint8_t>(level - 1), skillId, true);
    }
    ApplySkillBonus(game, level, skillId, true);
    SKILL_DATA* listed = nullptr;
    for (SKILL_DATA* skill : game.m_Skills) {
        // The list may hold empty slots, so each pointer is tested before use.
        if (skill != nullptr && skill->skillId == skillId) {
            listed = skill;
            break;
        }
    }
    if (listed == nullptr) {
        return;
    }
    listed->level = level;
    listed->number = number;
    if (result == 0) {
        const char* name = info->name != nullptr ? info->name : "";
        // The name goes in before the line is added, since the line is built from the shared
        // parameters. The end pointer lies just past the last character.
        TakePackedString(name, name + std::char_traits<char>::length(name), g_MsgParams.ParamS,
                         sizeof g_MsgParams.ParamS);
        AddSystemChatLine(kLearnedLine, kLearnedColour, kLearnedType);
        PlayInterfaceSound("ui_skillnew001.wav");
    }
    // The server keeps the real count; the copy here never wraps below 0.
    const uint16_t cost = info->point;
    // With 5 points and a cost of 3, 2 remain; with 2 points and the same cost the result is 0.
    // Result 4 pays as well.
    progress.skillPoints = progress.skillPoints > cost ? progress.skillPoints - cost : 0;
}
