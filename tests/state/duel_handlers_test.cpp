// Duels and group duels, applied through the program's decoders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "state/handlers/event_hooks.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/state/actions_fixture.h"

namespace velmor::test {
namespace {

using TextLine = std::tuple<std::u16string, int32_t, int32_t>;  // text, colour, chat type

class DuelTest : public ActionsTest {
protected:
    DuelTest() {
        ResetSocialHandlerHooks();
        GetStateHooks().textChatLine = [this](const std::u16string& text, int32_t colour,
                                              int32_t type) {
            m_texts.emplace_back(text, colour, type);
        };
        // Copies the result at the moment of the call, because the field reads 0 again once the
        // packet has been handled.
        GetSocialHandlerHooks().endDuel = [this] {
            m_endResults.push_back(g_GameData.m_Duel.duelEndResult);
        };
        m_own = &m_world.AddOwn(kOwnId);
        m_own->Values().name = "Self";
        m_world.Add(kRival).Values().name = "Rival";
        SystemMessages().Set(5325, u"<p> challenges <t>");
        SystemMessages().Set(5340, u"<p> and <t> in groups");
    }
    ~DuelTest() override {
        // The hooks hold lambdas that capture this fixture, so they must not outlive it.
        ResetSocialHandlerHooks();
        SystemMessages().Clear();
    }
    // The challenger's id comes first, then the challenged player's. Which of them is the own id
    // decides between being asked (mode 6) and waiting for the answer (mode 7).
    void Challenge(uint32_t from, uint32_t to) { Send(0x2401, PacketWriter().U32(from).U32(to)); }
    std::u16string ParamP() const { return g_MsgParams.ParamP; }

    static constexpr uint32_t kRival = 40;
    FakeCharacter* m_own = nullptr;
    std::vector<TextLine> m_texts;
    std::vector<uint8_t> m_endResults;
};

TEST_F(DuelTest, ABusyUiIgnoresAChallenge) {
    // Mode 3 stands for a UI already busy: the packet must leave the mode and the old opponent's
    // name alone, send no answer and play nothing.
    g_GameData.m_UIMode = 3;
    std::strcpy(g_GameData.m_Duel.duelOpponentName, "Old");
    Challenge(kRival, kOwnId);
    EXPECT_EQ(g_GameData.m_UIMode, 3);
    EXPECT_STREQ(g_GameData.m_Duel.duelOpponentName, "Old");
    EXPECT_TRUE(SentRequests().empty());
    EXPECT_TRUE(m_sounds.empty());
}

TEST_F(DuelTest, TheChallengedPlayerIsAskedWithTheMusicStopped) {
    ASSERT_TRUE(g_SoundManager.PlayVersusBgm());
    ASSERT_TRUE(g_SoundManager.IsChannelPlaying(kChannelVersus));
    TakeSounds();
    m_sounds.clear();
    Challenge(kRival, kOwnId);
    EXPECT_EQ(g_GameData.m_UIMode, 6);
    EXPECT_EQ(g_GameData.m_Duel.duelRequestedByMe, 0);
    EXPECT_EQ(g_GameData.m_Duel.duelOpponentId, kRival);
    EXPECT_STREQ(g_GameData.m_Duel.duelOpponentName, "Rival");
    EXPECT_EQ(g_GameData.m_Duel.duelPromptText, "Rival challenges Self");
    EXPECT_EQ(m_sounds, (std::vector<std::string>{"ui_party001.wav"}));
    EXPECT_TRUE(SentRequests().empty());
    EXPECT_FALSE(g_SoundManager.IsChannelPlaying(kChannelVersus));

    // The challenger waits for the answer.
    g_GameData.m_UIMode = 0;
    Challenge(kOwnId, kRival);
    EXPECT_EQ(g_GameData.m_UIMode, 7);
    EXPECT_EQ(g_GameData.m_Duel.duelRequestedByMe, 1);
    EXPECT_EQ(g_GameData.m_Duel.duelOpponentId, kRival);
}

TEST_F(DuelTest, TheRefusalOptionOrAShopSignAnswersNoAtOnce) {
    for (const bool shop : {false, true}) {
        // The first pass uses the option alone and the second the shop sign alone, so each is
        // shown to refuse by itself.
        g_Settings.USER.REJECT_FIGHT = shop ? 0 : 1;
        m_own->m_shopSign = shop;
        SentRequests().clear();
        Challenge(kRival, kOwnId);
        // Opcode 0x2402 with its low byte first, then answer 0.
        EXPECT_EQ(SentRequests(), (std::vector<std::vector<uint8_t>>{{0x02, 0x24, 0}}));
        EXPECT_EQ(g_GameData.m_UIMode, 0);
        EXPECT_TRUE(m_sounds.empty());
    }
    // A group duel asks no option.
    Send(0x2501, PacketWriter().U32(kRival).U32(kOwnId));
    // The shop sign from the last pass is still up, and the group challenge asks the player all
    // the same.
    EXPECT_EQ(g_GameData.m_UIMode, 8);
}

TEST_F(DuelTest, TheOpponentsNameTakesTwentyBytesAndItsEnd) {
    uint32_t id = 40;
    // One byte below the limit, at it, and well past it. The name is cut to 20 bytes and the
    // terminator goes to index 20, so the field needs 21.
    for (const size_t length : {size_t{19}, size_t{20}, size_t{28}}) {
        m_world.Add(++id).Values().name = std::string(length, 'W');
        g_GameData.m_UIMode = 0;
        Challenge(id, kOwnId);
        EXPECT_EQ(std::string(g_GameData.m_Duel.duelOpponentName),
                  std::string(std::min<size_t>(length, 20), 'W'));
        EXPECT_EQ(g_GameData.m_Duel.duelOpponentName[20], 0);
    }
    // The end answer names the stored opponent.
    SystemMessages().Set(5313, u"<p> left");
    g_GameData.m_UIMode = 0;
    Send(0x2406, PacketWriter().U8(0).U32(id));
    // The character's own name has 28 letters, so 20 here means that <p> was filled from the
    // stored name.
    EXPECT_EQ(ParamP(), std::u16string(20, u'W'));
}

TEST_F(DuelTest, AnswersShowTheirLineOnlyWhileThePromptIsOurs) {
    struct Case {
        uint8_t answer;
        uint32_t id;
        std::vector<Line> lines;
    };
    // Answer 3 shows its line for the rival but nothing for the own id, and 7 has no line at all.
    // Even a silent answer closes the prompt, setting the mode back to 0.
    const std::vector<Case> cases = {
        {0, kRival, {{5326, 0, 8}}}, {2, kRival, {{5327, 0, 8}}}, {3, kRival, {{5328, 0, 8}}},
        {3, kOwnId, {}},             {4, kRival, {{5334, 0, 8}}}, {7, kRival, {}},
    };
    for (const Case& c : cases) {
        Clear();
        g_GameData.m_UIMode = 6;
        Send(0x2402, PacketWriter().U8(c.answer).U32(c.id));
        EXPECT_EQ(m_lines, c.lines) << int{c.answer};
        EXPECT_EQ(g_GameData.m_UIMode, 0);
        EXPECT_EQ(m_sounds.size(), c.lines.size());
    }
    // Another prompt, or a character out of view, keeps everything.
    g_GameData.m_UIMode = 8;
    Send(0x2402, PacketWriter().U8(0).U32(kRival));
    EXPECT_EQ(g_GameData.m_UIMode, 8);
    g_GameData.m_UIMode = 6;
    Send(0x2402, PacketWriter().U8(0).U32(99));
    EXPECT_EQ(g_GameData.m_UIMode, 6);
}

TEST_F(DuelTest, TheDuelsEndCountsWinsAndLosses) {
    Challenge(kRival, kOwnId);
    g_GameData.m_UIMode = 0;
    Clear();
    // With code 2 the id decides the side: the own id raises m_RecordCounts[3] and puts the rival
    // in <p>, while the rival's id raises m_RecordCounts[2], puts the own name there and shows one
    // more line.
    Send(0x2406, PacketWriter().U8(2).U32(kOwnId));
    EXPECT_EQ(g_GameData.m_RecordCounts[3], 1u);
    EXPECT_EQ(g_GameData.m_AttackRefusal, 13);
    EXPECT_EQ(m_lines, (std::vector<Line>{{5310, 0, 8}}));
    EXPECT_EQ(ParamP(), u"Rival");
    Clear();
    Send(0x2406, PacketWriter().U8(2).U32(kRival));
    EXPECT_EQ(g_GameData.m_RecordCounts[2], 1u);
    EXPECT_EQ(g_GameData.m_AttackRefusal, 6);
    EXPECT_EQ(m_lines, (std::vector<Line>{{5315, 0, 8}, {5310, 0, 8}}));
    EXPECT_EQ(ParamP(), u"Self");
    Clear();
    Send(0x2406, PacketWriter().U8(0).U32(kRival));
    Send(0x2406, PacketWriter().U8(1).U32(kOwnId));
    Send(0x2406, PacketWriter().U8(3).U32(kOwnId));
    Send(0x2406, PacketWriter().U8(9).U32(kOwnId));
    EXPECT_EQ(m_lines, (std::vector<Line>{{5313, 0, 8}, {5314, 0, 8}, {5329, 0, 8}}));
    // Each result is the packet's code plus 1: codes 2, 2, 0, 1, 3, 9 give 3, 3, 1, 2, 4, 10. Code
    // 9 has no chat line but still ends the duel.
    EXPECT_EQ(m_endResults, (std::vector<uint8_t>{3, 3, 1, 2, 4, 10}));
    EXPECT_EQ(g_GameData.m_Duel.duelEndResult, 0);
}

TEST_F(DuelTest, AFullGroupDuelsTextIsNeverAFormat) {
    // Just the %d is replaced, by 8. Passed to a printf-style call, this text would read an
    // argument that isn't there for %s and write through a pointer for %n.
    SystemMessages().Set(5345, u"%s full at %d %n");
    g_GameData.m_UIMode = 9;
    Send(0x2502, PacketWriter().U8(3).U32(kRival));
    EXPECT_EQ(m_texts, (std::vector<TextLine>{{u"%s full at 8 %n", 0, 24}}));
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(m_sounds, (std::vector<std::string>{"ui_error001.wav"}));
    g_GameData.m_UIMode = 8;
    // Unlike the answer to a single duel, this one shows its line even for an id that isn't in
    // view.
    Send(0x2502, PacketWriter().U8(0).U32(99));
    Send(0x2502, PacketWriter().U8(2).U32(kRival));
    EXPECT_EQ(m_lines, (std::vector<Line>{{5342, 0, 8}, {5343, 0, 8}}));
}

TEST_F(DuelTest, StartsFightStartsDeathsAndOutcomesReachTheDuelState) {
    std::vector<std::string> calls;
    SocialHandlerHooks& hooks = GetSocialHandlerHooks();
    hooks.startDuel = [&](float x, float z) {
        calls.push_back("duel " + std::to_string(x) + " " + std::to_string(z));
    };
    hooks.startChallenge = [&](uint32_t guild, float x, float z) {
        calls.push_back("challenge " + std::to_string(guild) + " " + std::to_string(x) + " " +
                        std::to_string(z));
    };
    hooks.groupDuelStage = [&](uint8_t code) {
        calls.push_back("outcome " + std::to_string(code));
    };
    hooks.endGroupDuel = [&] {
        const auto& result = g_GameData.m_Duel.challengeResult;
        calls.push_back("result " + std::to_string(result.kind) + " " + std::to_string(result.id));
    };
    const DUEL_STATE& duel = g_GameData.m_Duel;

    Send(0x2403, PacketWriter().F32(1.5f).F32(-2.0f));
    Send(0x2404, PacketWriter());
    Send(0x2405, PacketWriter().U8(2));
    EXPECT_EQ(duel.duelFightStart, 1);
    EXPECT_EQ(duel.duelDeathResult, 2);
    // The duel still counts as running after the death packet, which stores its code in
    // duelDeathResult.
    EXPECT_EQ(duel.duelRunning, 1);

    // The packet holds x, z and then the guild, while the hook takes the guild first.
    Send(0x2503, PacketWriter().F32(4.0f).F32(8.0f).U32(77));
    Send(0x2504, PacketWriter());
    Send(0x2505, PacketWriter().U8(0));
    // Outcome 3 reaches the hook and outcome 0 doesn't, as the list of calls shows;
    // challengeLastOutcome reads 0 after both.
    Send(0x2505, PacketWriter().U8(3));
    // Code 1 becomes kind 2, again the code plus 1, and the id is passed on as it is.
    Send(0x2506, PacketWriter().U8(1).U32(70));
    EXPECT_EQ(duel.challengeFightStart, 1);
    EXPECT_EQ(duel.challengeLastOutcome, 0);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"duel 1.500000 -2.000000", "challenge 77 4.000000 8.000000",
                                        "outcome 3", "result 2 70"}));
}

}  // namespace
}  // namespace velmor::test
