// The server's changes to the player's own values: money, experience, stats and their resets,
// blessings, the ride answer, shape skills, quick-slot skills, prompts and the teleport.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/program/program_state.h"
#include "scene/world/world_state.h"
#include "state/chat_lines.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/handlers/world_hooks.h"
#include "state/net_work.h"
#include "state/skill_stats.h"
#include "state/state_hooks.h"
#include "state/world_link.h"
#include "tables/sdata/kill_status.h"
#include "tables/text/msg_params.h"

namespace {

constexpr int32_t kNoticeStats = 21;
// A bonus counts from 1 to 64999; OnPacket_0207 ignores any other value.
constexpr uint32_t kBonusLimit = 65000;
// Ten minutes in milliseconds.
constexpr uint32_t kBlessingMs = 600000;
constexpr int kBlessingEffectRow = 15;
constexpr float kBlessingImageSeconds = 5.0f;
constexpr int kBindingEffectRow = 124;
constexpr float kRange2D = 1000.0f;
constexpr float kCharacterRange = 10.0f;
constexpr uint8_t kSkillSlot = 100;
constexpr uint8_t kShapeSkillValue = 3;
constexpr int kShapeSkillSlots = 10;
constexpr int kQuickSkillIds = 16;  // the ids the message has room for
constexpr uint8_t kBoundState = 2;
constexpr int32_t kInvitePrompt = 10;
constexpr int32_t kNpcServicePromptMode = 108;
constexpr int32_t kQuestPageModes[] = {100, 112};
// End kinds 0 to 3 keep the page open through a teleport; 4 and above let it close.
constexpr uint8_t kQuestEndKindKept = 4;

plat::math::Vec3 PositionOf(const CHARACTER_VALUES& values) {
    return {values.position[0], values.position[1], values.position[2]};
}

// `<b>` = the amount written ten times larger with thousands separators ("123" → "1,230").
void SetTenfoldParam(uint32_t amount) {
    // The largest amount, 4294967295, becomes "42,949,672,950", so 32 bytes leave room for the
    // separators and the terminator.
    char text[32];
    // The zero is added as text because multiplying could overflow: 500000000 times ten no longer
    // fits in 32 bits.
    std::snprintf(text, sizeof text, "%u0", amount);
    InsertThousandsSeparators(text, sizeof text);
    size_t i = 0;
    // Stops one element early so the terminator below always fits; a longer text is cut.
    for (; text[i] != 0 && i + 1 < std::size(g_MsgParams.ParamB); ++i) {
        g_MsgParams.ParamB[i] = static_cast<char16_t>(text[i]);
    }
    g_MsgParams.ParamB[i] = 0;
}

void ApplyExperience(CGameData& game, uint32_t change) {
    game.m_Exp += change;
    const auto signedChange = static_cast<int32_t>(change);
    if (signedChange >= 1) {
        SetTenfoldParam(change);
        AddSystemChatLine(50, 4, 4);
    } else {
        // Negated as unsigned: the lowest value stays itself instead of overflowing.
        g_MsgParams.ParamV = static_cast<int32_t>(0u - change);
        AddSystemChatLine(51, 4, 4);
    }
}

// Whether the quest page keeps its dialogue open through a teleport.
bool QuestPageStays(const CGameData& game) {
    if (std::find(std::begin(kQuestPageModes), std::end(kQuestPageModes), game.m_UIMode) ==
        std::end(kQuestPageModes)) {
        return false;
    }
    // Quest numbers start at 1, so 0 means no quest and a number equal to QuestCount() is still
    // valid.
    const uint16_t quest = game.m_QuestTalkQuest;
    if (quest == 0 || quest > game.m_NpcFile.QuestCount()) {
        return false;
    }
    const QUEST_INFO* info = game.m_NpcFile.GetQuest(quest);
    // A quest number in range without a record keeps the page open too.
    return info == nullptr || info->endKind < kQuestEndKindKept;
}

// Does nothing unless the view is shown, so the second stage is closed only together with its
// view. Each hook is tested first because calling an empty std::function throws.
void ClosePvpZoneMove() {
    constexpr char kPvpZoneMoveContainer[] = "MovePVPZone_Container";
    if (!ViewContainerShown(kPvpZoneMoveContainer)) {
        return;
    }
    if (const auto& hide = GetStateHooks().hideViewContainer) {
        hide(kPvpZoneMoveContainer);
    }
    if (const auto& secondStage = GetWorldHandlerHooks().closePvpZoneSecondStage) {
        secondStage();
    }
}

// Reads the character's position at the moment of the call, so OnPacket_021C runs it last, after a
// release has moved the character. The sound starts half a unit above that position.
void PlayBindingCue(IWorldCharacter& character) {
    IWorldView* world = GetWorldView();
    plat::math::Vec3 at = PositionOf(character.Values());
    at.y += 0.5f;
    world->PlaySound(at, "ef_dmg_transf01.wav", kCharacterRange);
    character.AttachEffect(kBindingEffectRow, 0, 0.0f);
}

}  // namespace

// The two amounts are added and reported separately. A bonus of 0, or of 65000 and above, is
// neither added nor printed, while the main change is applied in either case.
void CNetWork::OnPacket_0207(uint32_t experienceChange, uint32_t bonus) {
    CGameData& game = g_GameData;
    ApplyExperience(game, experienceChange);
    if (bonus >= 1 && bonus < kBonusLimit) {
        game.m_Exp += bonus;
        SetTenfoldParam(bonus);
        AddSystemChatLine(66, 6, 6);
    }
}

void CNetWork::OnExpGained(uint32_t change) {
    ApplyExperience(g_GameData, change);
}

// Only code 1 touches the money, and it replaces the total without a chat line. The other codes
// only print a message, with 5238 for codes not listed.
void CNetWork::OnPacket_020C(uint8_t code, uint32_t value) {
    switch (code) {
    case 1: g_GameData.m_Money = value; break;
    case 2: AddSystemChatLine(311, 13, 13); break;
    case 3: AddSystemChatLine(6604, 13, 13); break;
    case 12: AddSystemChatLine(6603, 8, 8); break;
    default: AddSystemChatLine(5238, 5, 5); break;
    }
}

// Direction 0 moves the amount from m_StoredMoney to m_Money and 1 moves it back, so their sum
// stays the same. With 1000 carried and 500 stored, direction 1 and amount 300 give 700 and 800.
// Other directions are dropped before the message parameter is changed.
void CNetWork::OnPacket_020D(uint8_t direction, uint32_t amount) {
    CGameData& game = g_GameData;
    if (direction != 0 && direction != 1) {
        return;
    }
    // Filled before the chat line is added, as the other message parameters here are.
    g_MsgParams.ParamV = static_cast<int32_t>(amount);
    if (direction == 0) {
        AddSystemChatLine(236, 5, 5);
        game.m_Money += amount;
        game.m_StoredMoney -= amount;
    } else {
        AddSystemChatLine(237, 5, 5);
        game.m_Money -= amount;
        game.m_StoredMoney += amount;
    }
}

void CNetWork::OnPacket_0213(uint32_t money) {
    g_GameData.m_Money = money;
}

// The message carries increments, not new totals, and their sum is paid from the free points.
// Increments 2, 0, 1, 0, 0, 0 raise two stats and turn 10 free points into 7.
void CNetWork::OnPacket_0208(uint16_t stat0Increment, uint16_t stat1Increment,
                             uint16_t stat2Increment, uint16_t stat3Increment,
                             uint16_t stat4Increment, uint16_t stat5Increment) {
    CGameData& game = g_GameData;
    const uint16_t increments[6] = {stat0Increment, stat1Increment, stat2Increment,
                                    stat3Increment, stat4Increment, stat5Increment};
    uint16_t sum = 0;
    for (int i = 0; i < 6; ++i) {
        // The sum is computed as int, so the cast brings it back to the 16 bits of a stat.
        game.m_Stat[i] = static_cast<uint16_t>(game.m_Stat[i] + increments[i]);
        sum = static_cast<uint16_t>(sum + increments[i]);
    }
    PLAYER_PROGRESS& progress = PlayerProgress();
    progress.freeStatPoints = static_cast<uint16_t>(progress.freeStatPoints - sum);
    // Sent after both the stats and the free points have changed, so the two already agree.
    PushStateNotice(0, kNoticeStats);
}

// Unlike OnPacket_0208, this hands over seven whole values rather than increments. The pointer
// must lead to at least seven entries.
void CNetWork::OnPacket_023F(const uint16_t* stats7) {
    uint16_t values[7];
    std::copy(stats7, stats7 + 7, values);
    SetStats(g_GameData, values);
}

// Result 0 is a refusal and changes nothing but the chat; any other result replaces the stats and
// uses up one reset.
void CNetWork::OnPacket_0214(uint8_t result, const uint16_t* stats7) {
    CGameData& game = g_GameData;
    if (result == 0) {
        AddSystemChatLine(5240, 5, 5);
        return;
    }
    AddSystemChatLine(5239, 4, 4);
    uint16_t values[7];
    std::copy(stats7, stats7 + 7, values);
    SetStats(game, values);
    // The count stops at zero even if the server grants a reset that was not counted here.
    if (game.m_StatResetCount > 0) {
        --game.m_StatResetCount;
    }
}

// Only result 1 is a success here, whereas OnPacket_0214 accepts any value but 0. On success the
// marked effects are ended and removed first, and the skill list is reset after them.
void CNetWork::OnPacket_0215(uint8_t result, uint16_t skillPoints, uint8_t flag) {
    CGameData& game = g_GameData;
    if (result != 1) {
        AddSystemChatLine(5242, 5, 5);
        return;
    }
    constexpr int32_t kStateEffectEnd = 3;
    const auto& endEffect = GetWorldHandlerHooks().showSkillStateEffect;
    // Keys are collected first and erased after the loop, because erasing inside it would change
    // the container while it is being walked.
    std::vector<unsigned long> marked;
    for (auto& [key, effect] : game.m_SetSkills) {
        // An entry can hold no effect, so the pointer is tested before its mark is read.
        if (effect == nullptr || effect->markFlag == 0) {
            continue;
        }
        AddSystemChatLine(1111, 1, 1);
        // The hook receives the effect by reference, so it has to run before the entry is erased
        // below.
        if (endEffect) {
            endEffect(*effect, kStateEffectEnd);
        }
        marked.push_back(key);
    }
    for (unsigned long key : marked) {
        game.m_SetSkills.Erase(key);
    }
    AddSystemChatLine(5241, 4, 4);
    ResetSkillList(game, skillPoints, flag);
}

void CNetWork::OnPacket_021B(uint8_t statResetCount, uint8_t skillResetCount) {
    g_GameData.m_StatResetCount = statResetCount;
    PlayerProgress().skillResetCount = skillResetCount;
}

// The ride ends only when the result is not 0 and the flag is 0; the other two cases just print
// their line. The casting bar is cleared in all three.
void CNetWork::OnPacket_0216(uint8_t result, uint8_t flag, uint8_t value) {
    CGameData& game = g_GameData;
    if (result == 0) {
        AddSystemChatLine(5245, 5, 5);
    } else if (flag != 0) {
        AddSystemChatLine(5243, 5, 5);
    } else {
        AddSystemChatLine(5244, 5, 5);
        if (IWorldCharacter* own = OwnViewCharacter()) {
            own->EndRide(game.m_CharId, value);
        }
    }
    game.m_CastingBar.shown = 0;
    game.m_CastingBar.total = 0;
    game.m_CastingBar.remaining = 0;
}

// If the player's character is not in view yet, the mode is kept in m_PendingCharState instead of
// being lost.
void CNetWork::OnPacket_0210(uint8_t movementMode) {
    if (IWorldCharacter* own = OwnViewCharacter()) {
        own->Values().runState = movementMode;
    } else {
        g_GameData.m_PendingCharState = movementMode;
    }
}

void CNetWork::OnPacket_0212() {
    g_GameData.m_MoveLockAck = 1;
}

void CNetWork::OnPacket_020E(uint8_t index, uint32_t value) {
    // The index comes from the message, so one beyond the array is ignored.
    if (index < std::size(g_GameData.m_RecordCounts)) {
        g_GameData.m_RecordCounts[index] = value;
    }
}

// The value is stored even when it is too low to start a blessing. Each later message whose value
// is above the starting row sets the time back to the full ten minutes and plays the cue again.
void CNetWork::OnPacket_020F(uint8_t kind, uint32_t value) {
    CGameData& game = g_GameData;
    // The kind indexes the blessing arrays, so only 0 and 1 may pass.
    if (kind > 1) {
        return;
    }
    game.m_BlessingValues[kind] = value;
    // The blessing begins once the value reaches the first step above the starting row.
    const KILL_STATUS_ROW* step = FindKillStatus(kind, game.m_KillStatus, value);
    if (step == nullptr || step == &game.m_KillStatus.rows[kind][0]) {
        return;
    }
    game.m_BlessingTimes[kind] = kBlessingMs;
    // Without a character in view the effect and sound are skipped, but the timer and the banner
    // still start.
    if (IWorldCharacter* own = OwnViewCharacter()) {
        own->AttachEffect(kBlessingEffectRow, kind, 0.0f);
        GetWorldView()->PlaySound(PositionOf(own->Values()), "ui_etainbless01.wav", kRange2D);
    }
    if (const auto& show = GetWorldHooks().showBanner) {
        show(kBlessingImageSeconds, "event.tga");
    }
}

// Sets the value and the remaining time exactly as sent, with no effect, sound or banner, unlike
// OnPacket_020F.
void CNetWork::OnPacket_0211(uint8_t kind, uint32_t value, uint32_t time) {
    if (kind > 1) {
        return;
    }
    g_GameData.m_BlessingValues[kind] = value;
    g_GameData.m_BlessingTimes[kind] = time;
}

void CNetWork::OnPacket_0233(uint8_t field9) {
    if (field9 == 7) {
        AddSystemChatLine(910, 7, 7);
    }
}

// Any flag but 1 drops the shape model. Taking a shape changes the model of any character in view,
// but the quick slots are filled only when it is the player's own.
void CNetWork::OnPacket_0570(uint32_t characterId, uint8_t flag, uint32_t modelValue,
                             uint32_t valueB, const uint32_t* skillValues10,
                             const uint32_t* /*values10*/) {
    CGameData& game = g_GameData;
    IWorldCharacter* character = FindViewCharacter(characterId);
    if (character == nullptr) {
        return;
    }
    if (flag != 1) {
        character->DropShapeModel();
        return;
    }
    character->TakeShapeModel(modelValue, valueB != 0 ? 1 : 0);
    if (characterId != game.m_CharId) {
        return;
    }
    // A value only decides whether its slot is filled; 0xFFFFFFFF leaves the slot as it was. The
    // reference is the index, so a usable value at index 3 writes reference 3 into slot 3.
    for (int i = 0; i < kShapeSkillSlots; ++i) {
        if (skillValues10[i] == 0xFFFFFFFFu) {
            continue;
        }
        QUICKSLOT_DATA& slot = game.m_QuickSlots[i];
        // Cleared first so that fields not set below keep nothing from the previous entry.
        slot = QUICKSLOT_DATA{};
        slot.kind = kSkillSlot;
        slot.reference = static_cast<uint16_t>(i);
        slot.used = 1;
        slot.value = kShapeSkillValue;
    }
}

void CNetWork::OnPacket_0250(uint8_t field1) {
    if (const auto& scroll = GetWorldHandlerHooks().townMoveScrollByte) {
        scroll(field1);
    }
}

// Puts the listed skills into free slots of the first quick-slot page, in message order, without
// replacing used slots. The search goes on from the last slot reached: with slots 0 and 2 used,
// three known skills land in 1, 3 and 4.
void CNetWork::OnPacket_0251(uint16_t count, const uint8_t* skillIds32) {
    CGameData& game = g_GameData;
    // The message holds sixteen ids whatever its count says.
    const int ids = std::min<int>(count, kQuickSkillIds);
    int slot = 0;
    for (int n = 0; n < ids; ++n) {
        // Ids are sent low byte first: bytes 0x34, 0x12 give 0x1234.
        const uint16_t skillId = static_cast<uint16_t>(skillIds32[2 * n] | skillIds32[2 * n + 1] << 8);
        while (slot < kQuickSlotsPerPage && game.m_QuickSlots[slot].used != 0) {
            ++slot;
        }
        // The page is full, so the remaining ids are dropped.
        if (slot == kQuickSlotsPerPage) {
            return;
        }
        // The slot refers to the skill by its position in m_Skills, not by its id; -1 means the
        // player does not have it.
        int position = -1;
        for (size_t i = 0; i < game.m_Skills.Size(); ++i) {
            const SKILL_DATA* skill = game.m_Skills.GetAt(i);
            if (skill != nullptr && skill->skillId == skillId) {
                position = static_cast<int>(i);
                break;
            }
        }
        if (position >= 0) {
            QUICKSLOT_DATA& entry = game.m_QuickSlots[slot];
            entry = QUICKSLOT_DATA{};
            entry.kind = kSkillSlot;
            entry.reference = static_cast<uint16_t>(position);
            entry.used = 1;
        }
        ++slot;  // a skill the player lacks leaves its slot empty
    }
}

// An invitation is ignored while any other UI mode is active. If the inviter is out of view, the
// prompt still opens but with an empty name.
void CNetWork::OnPacket_021D(uint32_t inviterId) {
    CGameData& game = g_GameData;
    if (game.m_UIMode != 0) {
        return;
    }
    game.m_UIMode = kInvitePrompt;
    const IWorldCharacter* inviter = FindViewCharacter(inviterId);
    game.m_PromptName =
        inviter != nullptr ? const_cast<IWorldCharacter*>(inviter)->Values().name : std::string();
    if (IWorldView* world = GetWorldView()) {
        world->PlaySound({}, "ui_party001.wav", kRange2D);
    }
}

void CNetWork::OnPacket_021E(uint8_t code) {
    // Code 0 gives 5369, 1 gives 5368 and 2 gives 5370; higher codes print nothing.
    constexpr int32_t kMessages[] = {5369, 5368, 5370};
    if (code < std::size(kMessages)) {
        AddSystemChatLine(kMessages[code], 5, 5);
    }
}

// The only one of the three prompt-value handlers that switches the UI mode; the next two just
// store values and flags.
void CNetWork::OnPacket_0218(uint8_t promptValue1, uint8_t promptValue2) {
    g_GameData.m_PromptValues[0] = promptValue1;
    g_GameData.m_PromptValues[1] = promptValue2;
    g_GameData.m_UIMode = kNpcServicePromptMode;
}

void CNetWork::OnPacket_0219(uint8_t promptValue1, uint8_t promptValue2) {
    g_GameData.m_PromptFlags[0] = 1;
    g_GameData.m_PromptFlags[1] = 1;
    g_GameData.m_PromptValues[0] = promptValue1;
    g_GameData.m_PromptValues[1] = promptValue2;
}

// Differs from OnPacket_0219 in the second flag, 2 instead of 1, and in a second value of 32 bits.
void CNetWork::OnPacket_021A(uint8_t promptValue1, uint32_t promptValue2) {
    g_GameData.m_PromptFlags[0] = 1;
    g_GameData.m_PromptFlags[1] = 2;
    g_GameData.m_PromptValues[0] = promptValue1;
    g_GameData.m_PromptValues[1] = promptValue2;
}

void CNetWork::OnCountNotice(uint32_t count) {
    if (count != 0) {
        g_MsgParams.ParamV = static_cast<int32_t>(count);
        AddSystemChatLine(5447, 8, 8);
    }
}

// Another player is moved on the spot. For the player's own character only the target place and
// map are stored and a transition is requested through InGameTransition; its view position is not
// written here.
void CNetWork::OnPacket_020B(uint32_t characterId, uint16_t mapId, float x, float y, float z) {
    CGameData& game = g_GameData;
    if (characterId != game.m_CharId) {
        if (IWorldCharacter* other = FindViewCharacter(characterId)) {
            CHARACTER_VALUES& values = other->Values();
            values.position[0] = x;
            values.position[1] = y;
            values.position[2] = z;
            // The walking target is moved along with the position, so no distance is left to walk
            // from the old place.
            float* target = other->TargetPosition();
            target[0] = x;
            target[1] = y;
            target[2] = z;
        }
        return;
    }
    // Has to be asked before the mode is cleared, because the answer depends on m_UIMode.
    if (!QuestPageStays(game)) {
        game.m_UIMode = 0;
    }
    ClosePvpZoneMove();
    if (IWorldView* world = GetWorldView()) {
        world->ClearClickAction();
    }
    if (IWorldCharacter* own = OwnViewCharacter()) {
        own->ClearStopMotionStates();
        own->StopInPlace();
    }
    game.m_PosX = x;
    game.m_PosY = y;
    game.m_PosZ = z;
    // Compared before m_MapId is overwritten: 2 is a move within the same map, 3 a change of map.
    if (mapId == game.m_MapId) {
        InGameTransition = 2;
    } else {
        InGameTransition = 3;
        game.m_MapId = mapId;
    }
}

// A non-zero otherId binds the character to that one; 0 releases it and puts it where its holder
// was heading.
void CNetWork::OnPacket_021C(uint32_t characterId, uint32_t otherId) {
    IWorldCharacter* character = FindViewCharacter(characterId);
    if (character == nullptr) {
        return;
    }
    CHARACTER_VALUES& values = character->Values();
    if (otherId != 0) {
        values.boundTo = otherId;
        values.specialState = kBoundState;
    } else {
        float* target = character->TargetPosition();
        // First moves the character to its own target; this place stands if the holder is no
        // longer in view.
        std::copy(target, target + 3, values.position);
        // The holder is found through boundTo, so that field may be cleared only after this block.
        if (IWorldCharacter* holder = FindViewCharacter(values.boundTo)) {
            const float* holderTarget = holder->TargetPosition();
            std::copy(holderTarget, holderTarget + 3, values.position);
            std::copy(holderTarget, holderTarget + 3, target);
            values.runState = holder->Values().runState;
            holder->Values().bindingValue2 = 0;
        }
        // Sent once the final position is written, and only for the player's own character.
        if (characterId == g_GameData.m_CharId) {
            GetWorldView()->SendMoveStop();
        }
        character->DropFromBinding();
        values.boundTo = 0;
        values.bindingValue2 = 0;
        values.specialState = 0;
    }
    PlayBindingCue(*character);
}
