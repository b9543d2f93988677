// The target bar: the health percentage text, the scout panel's life and place, the target
// dropped when the world no longer shows it, the name texts, and the timed-effect icons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render/cursor.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/character/status_mini_bar_fixture.h"
#include "ui/character/status_info_bar.h"

namespace ui_test {
namespace {

// Language 1 shows whole percents, cut off rather than rounded. The others tested show two
// decimals, except that language 4 writes a full bar as "100.0%". Below full the value is held at
// 99.9 at most: 99999 of 100000 is 99.999, which two decimals would round up to 100.00, so it
// reads "99.90%". Health below 0 and a maximum of 0 both read as zero, the latter without a
// division.
TEST(HealthPercent, FullReadsOneHundredAndBelowItNeverRoundsUp) {
    struct Case {
        int32_t current, maximum, language;
        std::string text;
    };
    const Case cases[] = {
        {500, 500, 1, "100%"},      {499, 500, 1, "99%"},
        {1, 3, 1, "33%"},           {500, 500, 4, "100.0%"},
        {499, 500, 4, "99.80%"},    {99999, 100000, 4, "99.90%"},  // 99.999 held at 99.9
        {99999, 100000, 1, "99%"},  {1, 3, 0, "33.33%"},
        {0, 500, 4, "0.00%"},       {0, 0, 4, "0.00%"},  // no maximum: 0, not 100
        {0, 0, 1, "0%"},            {-5, 500, 1, "0%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HealthPercentText(c.current, c.maximum, c.language), c.text)
            << c.current << "/" << c.maximum << " language " << c.language;
    }
}

// Modes 0 to 3 map to messages 470 to 473. Any higher mode gives 0, which the drawing takes as no
// name to show.
TEST(GameModeName, FourModesHaveANameAndOthersNone) {
    EXPECT_EQ(GameModeMessage(0), 470);
    EXPECT_EQ(GameModeMessage(3), 473);
    EXPECT_EQ(GameModeMessage(4), 0);
    EXPECT_EQ(GameModeMessage(255), 0);
}

// Each unit takes what the larger ones left over: 183845 seconds are 2 days, then 3 hours, 4
// minutes and 5 seconds.
TEST(EffectTime, SecondsSplitIntoDaysHoursMinutesSeconds) {
    const SPLIT_TIME t = SplitEffectSeconds(2 * 86400 + 3 * 3600 + 4 * 60 + 5);
    EXPECT_EQ(t.days, 2u);
    EXPECT_EQ(t.hours, 3u);
    EXPECT_EQ(t.minutes, 4u);
    EXPECT_EQ(t.seconds, 5u);
    const SPLIT_TIME s = SplitEffectSeconds(59);
    // The fields are unsigned, so a sum of 0 shows in one check that all three are 0.
    EXPECT_EQ(s.days + s.hours + s.minutes, 0u);
    EXPECT_EQ(s.seconds, 59u);
}

// The offset is index % 8 * 18 across and index / 8 * 18 down: icon 7 is at 7 * 18 = 126 in the
// first row, icon 8 back at 0 in the second.
TEST(EffectIcons, EightToARowThenEighteenPixelsLower) {
    EXPECT_EQ(CStatusInfoBar::EffectIconOffset(0).x, 0);
    EXPECT_EQ(CStatusInfoBar::EffectIconOffset(7).x, 126);
    EXPECT_EQ(CStatusInfoBar::EffectIconOffset(7).y, 0);
    EXPECT_EQ(CStatusInfoBar::EffectIconOffset(8).x, 0);
    EXPECT_EQ(CStatusInfoBar::EffectIconOffset(8).y, 18);
}

// The bar finds its target and the scout record in g_GameData, so the helpers write there and the
// bar picks it up on its next Update or Draw. Own() comes first because the bar compares targets
// with the player's own character.
class StatusInfoBarTest : public MinibarTest {
protected:
    void SetUp() override {
        MinibarTest::SetUp();
        Own();
    }
    void Target(uint32_t kind, uint32_t id) {
        g_GameData.m_TargetKindNow = kind;
        g_GameData.m_TargetIdNow = id;
    }
    // The record is filled before OnOpen, which starts the panel from it. The values 2 and 40 are
    // not zero, so a test can see them being cleared.
    void Scout(CStatusInfoBar& bar, uint8_t mode = 1) {
        g_GameData.m_StatusInfoPresent = 1;
        g_GameData.m_StatusInfoValue1 = 2;
        g_GameData.m_StatusInfoValue2 = 40;
        g_GameData.m_StatusInfoValue3 = mode;
        bar.OnOpen();
    }
};

// Two time sources are at work: the clock measures the 8000 ms of phase 1, and the frame time
// drives the fade in phase 2. At 0.5 s a frame the fade loses 0.5 * 0.5 = 0.25 on each Update,
// beginning with the one that enters phase 2.
TEST_F(StatusInfoBarTest, ScoutPanelShowsEightSecondsThenFadesAndClearsTheRecord) {
    CStatusInfoBar bar;
    Monster(9, 10, 10);
    Target(CStatusInfoBar::kMonster, 9);
    Scout(bar);
    g_fFrameElapsedTime = 0.5f;
    bar.Update();
    EXPECT_EQ(bar.m_ScoutPhase, 1);
    EXPECT_FLOAT_EQ(bar.m_fFade, 1.0f);
    m_clock.Advance(8000);
    bar.Update();
    EXPECT_EQ(bar.m_ScoutPhase, 1) << "8000 ms is not yet more than 8000";
    m_clock.Advance(1);
    bar.Update();
    EXPECT_EQ(bar.m_ScoutPhase, 2);
    EXPECT_FLOAT_EQ(bar.m_fFade, 0.75f) << "-0.5 x the frame time";
    // From 0.75 the four Updates give 0.5, 0.25, 0 and -0.25. A fade of exactly 0 does not end the
    // panel yet; it has to fall below 0, and the Update after that clears the record.
    for (int i = 0; i < 4; ++i) {
        bar.Update();
    }
    EXPECT_LT(bar.m_fFade, 0.0f);
    EXPECT_EQ(g_GameData.m_StatusInfoPresent, 1) << "cleared on the frame after it went below 0";
    bar.Update();
    EXPECT_EQ(bar.m_ScoutPhase, 0);
    EXPECT_EQ(g_GameData.m_StatusInfoPresent, 0);
    EXPECT_EQ(g_GameData.m_StatusInfoValue1, 0u);
    EXPECT_EQ(g_GameData.m_StatusInfoValue2, 0u);
    EXPECT_EQ(g_GameData.m_StatusInfoValue3, 0u);
}

// The clock stands still here, so only the new target can end phase 1. The fade begins on the same
// Update: 1 - 0.5 * 0.1 = 0.95.
TEST_F(StatusInfoBarTest, AChangeOfTargetStartsTheFadeAtOnce) {
    CStatusInfoBar bar;
    Monster(9, 10, 10);
    Monster(10, 10, 10);
    Target(CStatusInfoBar::kMonster, 9);
    Scout(bar);
    g_fFrameElapsedTime = 0.1f;
    bar.Update();
    EXPECT_EQ(bar.m_ScoutPhase, 1);
    Target(CStatusInfoBar::kMonster, 10);
    bar.Update();
    EXPECT_EQ(bar.m_ScoutPhase, 2);
    EXPECT_FLOAT_EQ(bar.m_fFade, 0.95f);
}

TEST_F(StatusInfoBarTest, ScoutPanelOpensLeftWhenTheBarNearsTheRightEdge) {
    CStatusInfoBar bar;
    // The bar is 180 wide and the panel 163. At x = 680 the right edge is 860, one short of 1024 -
    // 163 = 861, so the panel still opens on the right. All places are relative to the bar's own
    // corner.
    bar.m_nX = 1024 - 163 - 180 - 1;  // right edge left of width - 163
    EXPECT_EQ(bar.ScoutPlace(1).panelX, 185);
    EXPECT_EQ(bar.ScoutPlace(1).levelX, 259);
    EXPECT_EQ(bar.ScoutPlace(1).modeX, 260);
    EXPECT_EQ(bar.ScoutPlace(3).modeX, 250);
    // One pixel further the edge equals the limit and the panel flips to the left. The level stays
    // 74 pixels into the panel on both sides; the mode has its own place on each side, and mode 3
    // sits 10 pixels further left than mode 1.
    bar.m_nX += 1;  // at it: on the left
    EXPECT_EQ(bar.ScoutPlace(1).panelX, -163);
    EXPECT_EQ(bar.ScoutPlace(1).levelX, -89);
    EXPECT_EQ(bar.ScoutPlace(1).modeX, 90 - 180);
    EXPECT_EQ(bar.ScoutPlace(3).modeX, 80 - 180);
}

// The scout texts are told from the bar's other texts by their colour. Mode 2 has a name and gives
// two lines; mode 7 has none, so only the level is left.
TEST_F(StatusInfoBarTest, AModeWithoutANameDrawsOnlyTheLevel) {
    CStatusInfoBar bar;
    Monster(9, 10, 10);
    Target(CStatusInfoBar::kMonster, 9);
    for (const uint8_t mode : {uint8_t{2}, uint8_t{7}}) {
        Scout(bar, mode);
        Mark();
        bar.Draw();
        size_t scoutTexts = 0;
        for (const std::string& line : TextLines()) {
            scoutTexts += line.find("C8C8FF") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(scoutTexts, mode == 2 ? 2u : 1u) << int(mode);
    }
}

// Draw itself drops the target, by changing m_TargetIdNow. A monster goes when it is missing,
// dead, almost transparent or too far off; players and NPCs are tested only for being there; a
// ground item is kept without a lookup.
TEST_F(StatusInfoBarTest, TheTargetIsDroppedWhenTheWorldNoLongerShowsIt) {
    struct Case {
        std::string what;
        uint32_t kind;
        std::function<void()> place;
        bool kept;
    };
    // Exactly 100 away is kept. The point (60, 60, 60) is within 100 on each axis and about 85
    // away on any two, but about 103.9 on all three, so it shows that the height counts too.
    const Case cases[] = {
        {"a live monster near", CStatusInfoBar::kMonster, [&] { Monster(9, 5, 10); }, true},
        {"no such monster", CStatusInfoBar::kMonster, [] {}, false},
        {"a dead monster", CStatusInfoBar::kMonster, [&] { Monster(9, 5, 10).action = 4; },
         false},
        {"a faded monster", CStatusInfoBar::kMonster, [&] { Monster(9, 5, 10).alpha = 0.009f; },
         false},
        {"a monster 100 away", CStatusInfoBar::kMonster,
         [&] { Monster(9, 5, 10).position = {100.0f, 0.0f, 0.0f}; }, true},
        {"a monster farther", CStatusInfoBar::kMonster,
         [&] { Monster(9, 5, 10).position = {60.0f, 60.0f, 60.0f}; }, false},
        {"no such player", CStatusInfoBar::kPlayer, [] {}, false},
        {"a player", CStatusInfoBar::kPlayer, [&] { Player(9); }, true},
        {"no such NPC", CStatusInfoBar::kNpc, [] {}, false},
        {"an NPC", CStatusInfoBar::kNpc, [&] { Npc(9); }, true},
        {"a ground item gone", CStatusInfoBar::kGroundItem, [] {}, true},
    };
    for (const Case& c : cases) {
        CStatusInfoBar bar;
        c.place();
        Target(c.kind, 9);
        bar.Draw();
        EXPECT_EQ(g_GameData.m_TargetIdNow == 9, c.kept) << c.what;
        // The cases share id 9, so it is erased from all three lists; otherwise a leftover would
        // make a later "no such" case find something.
        g_WorldMgr.monsters.Erase(9);
        g_WorldMgr.characters.Erase(9);
        g_WorldMgr.npcs.Erase(9);
    }
}

// The colours have a fixed precedence: the special state wins over game master, as the last row
// sets both, and game master wins over faction. A disguise gives an enemy the colour of the own
// faction.
TEST_F(StatusInfoBarTest, PlayerNamesTellSpecialStatesGameMastersAndFactions) {
    struct Case {
        std::string what;
        uint8_t special, gameMaster, disguise, country;
        std::string colour;
    };
    const Case cases[] = {
        {"own faction", 0, 0, 0, 1, "FFFFFFFF"},
        {"other faction", 0, 0, 0, 0, "FFFF0000"},
        {"disguised enemy", 0, 0, 12, 0, "FFFFFFFF"},
        {"game master", 0, 1, 0, 0, "FF0000FF"},
        {"special state 5", 5, 1, 0, 0, "FFFFFF00"},
    };
    g_GameData.m_CharCountry = 1;
    for (const Case& c : cases) {
        CStatusInfoBar bar;
        CCharacter& other = Player(9);
        other.name = "ANameLongerThanTwentyBytes";
        other.specialState = c.special;
        other.gameMaster = c.gameMaster;
        other.disguise = c.disguise;
        other.country = c.country;
        Target(CStatusInfoBar::kPlayer, 9);
        Mark();
        bar.Draw();
        const std::vector<std::string> lines = TextLines();
        ASSERT_FALSE(lines.empty()) << c.what;
        // The name is the last text the bar draws here, so the last line is the one to check.
        EXPECT_NE(lines.back().find(c.colour), std::string::npos) << c.what << ": " << lines.back();
        if (c.special == 0) {
            // The name has 26 bytes and is cut after 20, in the middle of a word.
            EXPECT_NE(lines.back().find("\"ANameLongerThanTwent\""), std::string::npos)
                << "at most 20 bytes: " << lines.back();
        }
        g_WorldMgr.characters.Erase(9);
    }
}

// The list mixes one hidden entry with nine visible ones. The hidden one comes first, so if it
// took up a place all the others would be shifted by one.
TEST_F(StatusInfoBarTest, TimedEffectIconsWrapAfterEightAndSkipHiddenOnes) {
    velmor::test::GameStateBuilder(g_GameData)
        .SkillRows({{{"id", 60}, {"skilllevel", 1}, {"typeshow", 3}}});
    CStatusInfoBar bar;
    Monster(9, 10, 10);
    Target(CStatusInfoBar::kMonster, 9);
    // The effect list carries its owner's kind and id, and its icons are drawn only when these
    // match the current target, here monster 9.
    g_GameData.m_CooldownOwnerKind = 2;
    g_GameData.m_CooldownOwnerId = 9;
    // A hidden entry with skill information first, then nine monster skills (marked).
    g_GameData.m_SkillCooldowns.push_back({60, 1, 5000, m_clock.Milliseconds(), 1});
    for (uint16_t i = 0; i < 9; ++i) {
        g_GameData.m_SkillCooldowns.push_back({static_cast<uint16_t>(100 + i), 100, 3000,
                                               m_clock.Milliseconds(), 0});
    }
    // The entries are stamped with the time before this step, so the next Draw finds 1000 ms gone
    // and takes 3000 down to 2000.
    m_clock.Advance(1000);
    Mark();
    bar.Draw();
    std::vector<std::pair<float, float>> covers;
    for (const Quad& q : Quads()) {
        // Each visible icon has one 16 x 16 quad in this colour, so these quads give both the
        // number of icons and their places, taken relative to the bar.
        if (q.width == 16 && q.height == 16 && q.color == 0x00FFFFFFu) {
            covers.emplace_back(q.left - static_cast<float>(bar.m_nX),
                                q.top - static_cast<float>(bar.m_nY));
        }
    }
    ASSERT_EQ(covers.size(), 9u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(covers[i], std::make_pair(42.0f + 18.0f * static_cast<float>(i), 46.0f)) << i;
    }
    // The ninth icon starts the second row: back at 42, and 18 lower at 46 + 18 = 64.
    EXPECT_EQ(covers[8], std::make_pair(42.0f, 64.0f));
    EXPECT_EQ(g_GameData.m_SkillCooldowns[1].durationMs, 2000u) << "counted down while drawn";
    // The countdown is part of drawing an icon, so an entry that is skipped keeps its full time.
    EXPECT_EQ(g_GameData.m_SkillCooldowns[0].durationMs, 5000u) << "a hidden entry stays";

    // The id still matches the target; only the kind differs, and that alone must be enough to
    // hide all the icons.
    g_GameData.m_CooldownOwnerKind = 1;  // a player's list does not belong to a monster
    Mark();
    bar.Draw();
    for (const Quad& q : Quads()) {
        EXPECT_FALSE(q.width == 16 && q.height == 16 && q.color == 0x00FFFFFFu);
    }
}

}  // namespace
}  // namespace ui_test
