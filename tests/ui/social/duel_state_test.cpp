// The duel and the guild challenge through the program's decoders, with a fake clock, the
// recording sound device, world characters and effect files in an archive: the centre, the
// effects, the countdowns, the music, the range warning, the fight starts, the ends with their
// buffs, the death results, the challenge marks, the queued outcomes and the challenge results.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/render/frame_time.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "effect/effect_list.h"
#include "effect/particle_system.h"
#include "scene/entity/entity.h"
#include "state/handlers/event_hooks.h"
#include "tables/tables_hooks.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/state/actions_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/effect_file_writer.h"
#include "ui/social/duel_state.h"
#include "world/entity/character.h"
#include "world/input/input_state.h"
#include "world/world_mgr.h"

namespace velmor::test {
namespace {

using plat::math::Vec3;

// A scene entity that every segment hits at a fixed height; it keeps the segment it was handed.
class Roof : public SEntity {
public:
    // The sphere is centred at (512, 512), so a probe at (12, -7) is about 721 away and well
    // inside the radius of 5000. The tree search therefore cannot skip the roof for being out of
    // reach.
    explicit Roof(float height) : m_height(height) {
        sphereCentre = position = {512, 0, 512};
        sphereRadius = 5000;
    }
    // The distance is 1 whatever the height, so the two disagree on purpose. A centre height
    // worked out from the distance would fail the cases; it has to come from the point.
    bool IntersectRay(const Vec3& start, const Vec3& end, float& distance, Vec3& point,
                      float /*limit*/) override {
        segments.push_back({start, end});
        distance = 1.0f;
        point = {start.x, m_height, start.z};
        return true;
    }
    std::vector<std::pair<Vec3, Vec3>> segments;

private:
    float m_height;
};

class DuelStateTest : public ActionsTest {
protected:
    static constexpr uint32_t kRival = 40;
    // The two guild ids differ, so the rival counts as a member of the opposing guild once a
    // challenge names kOtherGuild.
    static constexpr uint32_t kOwnGuild = 5;
    static constexpr uint32_t kOtherGuild = 9;

    DuelStateTest() {
        // Each line with the parameters it was shown with.
        GetStateHooks().systemChatLine = [this](int32_t id, int32_t, int32_t type) {
            std::string line = std::to_string(id) + " t" + std::to_string(type);
            // Each UTF-16 unit is narrowed to one char, which keeps ASCII names intact but would
            // garble others. Test names have to stay ASCII.
            const auto text = [](const char16_t* p) { return std::string(p, p + Length(p)); };
            if (id == 5308) {
                line += " v" + std::to_string(g_MsgParams.ParamV);
            }
            if (id == 5307) {
                line += " <t>" + text(g_MsgParams.ParamT);
            }
            // 5318 is shown both with and without a name, so an empty ParamP leaves the tag out
            // and the two forms stay distinguishable.
            if (id == 5310 || id == 5331 || id == 5333 || id == 5338 ||
                (id == 5318 && g_MsgParams.ParamP[0] != 0)) {
                line += " <p>" + text(g_MsgParams.ParamP);
            }
            if (id == 5317) {
                line += " <b>" + text(g_MsgParams.ParamB);
            }
            m_shown.push_back(line);
        };
        // The whole id range gets a text, since the fight start shows no line when its message is
        // missing. The text itself is never compared.
        for (int32_t id = 5307; id <= 5338; ++id) {
            SystemMessages().Set(id, u"M");
        }
        ResetMsgParams();
        // Four frames make one second. The frame counts in the tests rest on this: 24 frames are 6
        // seconds, enough for the six countdown lines from 5 to 0.
        g_fFrameElapsedTime = 0.25f;

        VelmorAsset::ArchiveWriter writer;
        EffectFileSpec duel;
        duel.templates = {EffectTemplateSpec{}, EffectTemplateSpec{}};
        // Each pair is a template index and a start delay. The second effect has delay 0, so it
        // would show up among the delays if a duel started more than the first effect.
        duel.effects = {MakeEffect("centre", {{0, 0.5f}, {1, 1.25f}}),
                        MakeEffect("other", {{0, 0.0f}})};
        writer.AddFile("Effect/Duel.EFT", WriteEffectFile(duel));
        EffectFileSpec guild;
        guild.templates = {EffectTemplateSpec{}};
        guild.effects = {MakeEffect("banner", {{0, 2.0f}})};
        writer.AddFile("Effect/Guild.EFT", WriteEffectFile(guild));
        // The archive has to be on disk before the mount below. The working directory is already
        // m_dir, because members are constructed before this body runs.
        writer.WriteFiles(m_dir / "data");
        EXPECT_TRUE(MountDataArchive()) << GetMountError();
        GetTablesHooks().LoadEffectData = [](CEffectData& effect) {
            return LoadEffectFile(effect);
        };

        m_own = AddCharacter(kOwnId, "Self", 0.0f, 0.0f, kOwnGuild);
        // Height 1 fixes the roof probe: it starts at 1 + 2 = 3 and ends at 3 - 3 = 0.
        m_own->position[1] = 1.0f;
        m_own->direction[0] = 1.0f;
        g_WorldMgr.myCharacter = m_own;
        m_rival = AddCharacter(kRival, "Rival", 5.0f, 0.0f, kOtherGuild);
        for (SEntityQuadTree& tree : g_WorldMgr.quadTrees) {
            tree.Configure(1024.0f);
        }
    }
    ~DuelStateTest() override {
        // The trees, the world and the message tables are globals that outlive the fixture, so
        // what the constructor put there is taken out again for the next test.
        for (SEntityQuadTree& tree : g_WorldMgr.quadTrees) {
            tree.Clear();
        }
        ClearDuelEffects();
        // The pointer refers to a character held by the list, so it is dropped before RemoveAll
        // empties that list.
        g_WorldMgr.myCharacter = nullptr;
        g_WorldMgr.characters.RemoveAll();
        ResetEffectListForTests();
        ResetTablesHooks();
        UnmountDataArchive();
        SystemMessages().Clear();
        ResetMsgParams();
        g_fFrameElapsedTime = 0.0f;
    }

    // Counts the units before the terminating zero; the text must be zero-terminated.
    static size_t Length(const char16_t* p) {
        size_t n = 0;
        while (p[n] != 0) {
            ++n;
        }
        return n;
    }
    static CCharacter* AddCharacter(uint32_t id, const std::string& name, float x, float z,
                                    uint32_t guild) {
        auto character = std::make_unique<CCharacter>();
        character->objectId = id;
        character->name = name;
        character->position[0] = x;
        character->position[2] = z;
        character->guildId = guild;
        // The world takes ownership. The returned pointer is for looking and changing, and must
        // not be used once the characters are removed.
        return g_WorldMgr.AddCharacter(std::move(character));
    }
    // The handlers reach the fights as the program wires them.
    void WireHooks() {
        // Send passes through the packet decoders, which call the fight code through these hooks.
        // A test that expects a packet to start or end a fight has to wire them first; wiring
        // twice just sets the same pointers.
        SocialHandlerHooks& hooks = GetSocialHandlerHooks();
        hooks.startDuel = &StartDuel;
        hooks.endDuel = &EndDuel;
        hooks.startChallenge = &StartChallenge;
        hooks.groupDuelStage = &QueueChallengeOutcome;
        hooks.endGroupDuel = &OnChallengeResult;
    }
    void Frames(int count, void (*step)()) {
        for (int i = 0; i < count; ++i) {
            step();
        }
        // The sounds are collected after the last step. A test interested in one step clears
        // m_sounds before it and reads it afterwards.
        TakeSounds();
    }
    // A duel the player asked for, started at (x, z), its first frame run.
    void BeginDuel(float x = 0.0f, float z = 0.0f) {
        WireHooks();
        g_GameData.m_Duel.duelOpponentId = kRival;
        // This flag is what brings the 5307 start line naming the opponent; without it the duel
        // starts silently.
        g_GameData.m_Duel.duelRequestedByMe = 1;
        Send(0x2403, PacketWriter().F32(x).F32(z));
        // The packet alone leaves the duel at stage 1. This frame moves it to stage 2, and the
        // first countdown line follows in the next frame.
        Frames(1, &UpdateDuel);
    }
    void AddBuff(uint32_t key, uint16_t skill) {
        g_GameData.m_SetSkills.Set(key, new SETSKILL_DATA{key, skill, 1});
    }
    std::vector<uint16_t> BuffSkills() {
        std::vector<uint16_t> skills;
        // The skills come in the map's iteration order. The tests add their keys in ascending
        // order, so the expected lists are written that way too.
        for (const auto& [key, buff] : g_GameData.m_SetSkills) {
            skills.push_back(buff->skillId);
        }
        return skills;
    }
    std::vector<std::string> TakeShown() {
        std::vector<std::string> shown;
        // Swapping empties m_shown, so each check sees the lines since the previous call and a
        // repeated line cannot hide behind an older one.
        shown.swap(m_shown);
        return shown;
    }

    TempDir m_dir;
    // Built from m_dir, so it has to be declared after it. Members are destroyed in reverse order,
    // which ends this one while the folder still exists.
    ScopedWorkingDirectory m_work{m_dir.Path()};
    CCharacter* m_own = nullptr;
    CCharacter* m_rival = nullptr;
    std::vector<std::string> m_shown;
    // A const view of the global state: the checks read through it, while the setup writes to
    // g_GameData.m_Duel openly.
    const DUEL_STATE& m_duel = g_GameData.m_Duel;
};

// ---- Where the fight stands ----

TEST_F(DuelStateTest, TheCentreStandsOnTheGroundOrOnAHigherRoofUnderTheProbe) {
    struct Case {
        const char* what;
        int tree;  // -1: nothing to hit
        float roof;
        float expected;  // the empty field's ground is 0
    };
    const std::vector<Case> cases = {
        {"open ground", -1, 0.0f, 0.0f},
        {"a building's roof", 0, 1.5f, 1.5f},
        {"a shape", 1, 2.5f, 2.5f},
        {"a tree", 2, 0.75f, 0.75f},
        {"a hit below the ground", 0, -4.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tree stores the address of this local, so it must be cleared before the iteration
        // ends. Configure then readies the emptied tree again.
        Roof roof(c.roof);
        if (c.tree >= 0) {
            g_WorldMgr.quadTrees[c.tree].Insert(&roof);
        }
        SetDuelCentre(12.0f, -7.0f);
        EXPECT_FLOAT_EQ(m_duel.duelCentre[0], 12.0f);
        // The higher of ground and hit wins: a roof at 1.5 lifts the centre to 1.5, while a hit at
        // -4 loses to the ground at 0.
        EXPECT_FLOAT_EQ(m_duel.duelCentre[1], c.expected);
        EXPECT_FLOAT_EQ(m_duel.duelCentre[2], -7.0f);
        if (c.tree >= 0) {
            // From 2 above the player (height 1) down by 3.
            ASSERT_FALSE(roof.segments.empty());
            EXPECT_FLOAT_EQ(roof.segments[0].first.y, 3.0f);
            EXPECT_FLOAT_EQ(roof.segments[0].second.y, 0.0f);
            // The probe takes its height from the player but stands over the centre: x is 12,
            // while the player is at 0.
            EXPECT_FLOAT_EQ(roof.segments[0].first.x, 12.0f);
            g_WorldMgr.quadTrees[c.tree].Clear();
            g_WorldMgr.quadTrees[c.tree].Configure(1024.0f);
        }
    }
}

TEST_F(DuelStateTest, TheStartPlacesOneSystemPerEntryOfTheFirstEffect) {
    WireHooks();
    Send(0x2403, PacketWriter().F32(3.0f).F32(4.0f));
    const auto& systems = DuelEffects();
    ASSERT_EQ(systems.size(), 2u);
    std::vector<float> delays;
    for (const auto& system : systems) {
        delays.push_back(system->m_fStartDelay);
        EXPECT_EQ(system->m_nRow, 19);
        EXPECT_FLOAT_EQ(system->m_vPosition.x, 3.0f);
        EXPECT_FLOAT_EQ(system->m_vPosition.z, 4.0f);
        EXPECT_FLOAT_EQ(system->m_vDirection.x, 1.0f);  // the player's facing
        EXPECT_FLOAT_EQ(system->m_vUp.y, 1.0f);
    }
    // Both delays belong to the first effect, in the order of its entries; the 0 of the second
    // effect is absent.
    EXPECT_EQ(delays, (std::vector<float>{0.5f, 1.25f}));

    // The challenge takes the guild file; a start without any file runs without effects.
    Send(0x2503, PacketWriter().F32(0.0f).F32(0.0f).U32(kOtherGuild));
    // One system in total means that the challenge start also removed the two the duel had placed.
    ASSERT_EQ(DuelEffects().size(), 1u);
    EXPECT_FLOAT_EQ(DuelEffects().front()->m_fStartDelay, 2.0f);
    UnmountDataArchive();
    // The banner system is removed by hand, so that the empty list below shows the new start
    // created nothing.
    ClearDuelEffects();
    Send(0x2403, PacketWriter().F32(1.0f).F32(1.0f));
    EXPECT_TRUE(DuelEffects().empty());
    // The stage is still 1 because no frame has run since the packet.
    EXPECT_EQ(m_duel.duelStage, 1);
}

// ---- The duel ----

TEST_F(DuelStateTest, TheCountdownAnnouncesEverySecondOnceAndKeepsTheOpponentUntargeted) {
    BeginDuel();
    EXPECT_EQ(m_duel.duelStage, 2);
    // The state trails the stage: stage 2 is reached in this frame, while the state turns 1 in a
    // later one.
    EXPECT_EQ(m_duel.duelState, 0);
    EXPECT_EQ(TakeShown(), (std::vector<std::string>{"5307 t8 <t>Rival"}));
    g_GameData.m_TargetIdNow = kRival;
    Frames(24, &UpdateDuel);
    EXPECT_EQ(TakeShown(), (std::vector<std::string>{"5308 t8 v5", "5308 t8 v4", "5308 t8 v3",
                                                     "5308 t8 v2", "5308 t8 v1", "5308 t8 v0"}));
    EXPECT_EQ(m_duel.duelState, 1);
    EXPECT_EQ(g_GameData.m_TargetIdNow, kNoObject);
    // One more second passes without a line, so the count stops at 0 and does not go on below it.
    Frames(4, &UpdateDuel);
    EXPECT_TRUE(m_shown.empty());
    // Another target stays.
    g_GameData.m_TargetIdNow = 77;
    Frames(1, &UpdateDuel);
    EXPECT_EQ(g_GameData.m_TargetIdNow, 77u);
}

TEST_F(DuelStateTest, TheChallengedPlayerGetsNoStartLineAndTheNameIsTakenFromTheWorld) {
    WireHooks();
    g_GameData.m_Duel.duelOpponentId = kRival;
    // duelRequestedByMe is left unset here, which is the one difference from BeginDuel. The name
    // is still filled in from the character with the opponent's id.
    Send(0x2403, PacketWriter().F32(0.0f).F32(0.0f));
    Frames(1, &UpdateDuel);
    EXPECT_TRUE(m_shown.empty());
    EXPECT_STREQ(m_duel.duelOpponentName, "Rival");
}

TEST_F(DuelStateTest, TheFightStartEndsTheCountdownWithItsLineAndSound) {
    BeginDuel();
    Frames(3, &UpdateDuel);
    // Drops the start line and the first countdown line, so that the next check sees the fight
    // line alone.
    TakeShown();
    m_sounds.clear();
    Send(0x2404, PacketWriter());
    Frames(1, &UpdateDuel);
    EXPECT_EQ(m_duel.duelStage, 3);
    EXPECT_EQ(TakeShown(), (std::vector<std::string>{"5311 t17"}));
    EXPECT_EQ(m_sounds, (std::vector<std::string>{"ui_challenge01.wav"}));
    // The stage became 3 in the frame before; the state needs this further frame to reach 2.
    Frames(1, &UpdateDuel);
    EXPECT_EQ(m_duel.duelState, 2);
    EXPECT_TRUE(m_shown.empty());  // the countdown is over

    // Without a text for it, the fight starts without a line.
    SystemMessages().Clear();
    BeginDuel();
    Send(0x2404, PacketWriter());
    Frames(1, &UpdateDuel);
    EXPECT_EQ(m_duel.duelStage, 3);
    // The start and countdown lines still reach the hook without a text; 5311 alone is missing.
    // The 5 is here because this duel had run just its first frame when the fight start arrived.
    EXPECT_EQ(TakeShown(), (std::vector<std::string>{"5307 t8 <t>Rival", "5308 t8 v5"}));
}

TEST_F(DuelStateTest, AFightStartWithoutADuelChangesNothing) {
    WireHooks();
    Send(0x2404, PacketWriter());
    Frames(3, &UpdateDuel);
    EXPECT_EQ(m_duel.duelStage, 0);
    EXPECT_EQ(m_duel.duelState, 0);
    EXPECT_TRUE(m_shown.empty());
    EXPECT_TRUE(m_sounds.empty());
    // A start afterwards forgets it.
    BeginDuel();
    // If the early fight start had been kept, these frames would carry the duel on to stage 3.
    Frames(2, &UpdateDuel);
    EXPECT_EQ(m_duel.duelStage, 2);
}

TEST_F(DuelStateTest, TheMusicFadesAndTheVersusMusicWaitsForTheFreedChannel) {
    // The channel must really be playing beforehand, or there would be nothing to fade and the
    // wait could not be seen.
    ASSERT_TRUE(g_SoundManager.PlayVersusBgm());
    BeginDuel();
    EXPECT_TRUE(g_SoundManager.IsChannelFading(kChannelVersus));
    EXPECT_EQ(g_SoundManager.GetFadeRemaining(kChannelVersus), 3000);
    // Duel frames do not advance the sound manager's own clock, so the 3000 fade is still running
    // after them. Update(3000) finishes it, and the next duel frame finds the channel free.
    Frames(4, &UpdateDuel);
    EXPECT_FALSE(g_SoundManager.IsChannelPlaying(kChannelVersus));
    g_SoundManager.Update(3000);
    ASSERT_FALSE(g_SoundManager.IsChannelFading(kChannelVersus));
    Frames(1, &UpdateDuel);
    EXPECT_TRUE(g_SoundManager.IsChannelPlaying(kChannelVersus));
}

TEST_F(DuelStateTest, StrayingBeyond35UnitsWarnsOnceUntilThePlayerComesBack) {
    BeginDuel();
    // The countdown is run to its end first, so its lines are not counted as warnings.
    Frames(24, &UpdateDuel);
    TakeShown();
    // 36 warns, 40 stays silent because the warning is already given, and 35 is not beyond the
    // limit and clears it, so the next 36 warns again. The player's height of 1 must not count, as
    // sqrt(35² + 1²) is about 35.01 and would keep the warning set.
    const std::vector<std::pair<float, int>> walk = {
        {36.0f, 1}, {40.0f, 0}, {35.0f, 0}, {36.0f, 1}, {36.0f, 0}};
    for (const auto& [x, lines] : walk) {
        m_own->position[0] = x;
        Frames(1, &UpdateDuel);
        EXPECT_EQ(TakeShown().size(), static_cast<size_t>(lines)) << x;
    }
    EXPECT_EQ(m_duel.duelOutOfRangeWarned, 1);
}

TEST_F(DuelStateTest, TheEndRemovesOnlyTheDuelsBuffs) {
    // A buff goes when typeeffect is 3 and fixrange is 0, which fits 10 and 13. Skill 11 fails on
    // fixrange, 12 on typeeffect, and 99 has no row to judge by and is kept.
    Build().SkillRows({{{"id", 10}, {"skilllevel", 1}, {"typeeffect", 3}, {"fixrange", 0}},
                       {{"id", 11}, {"skilllevel", 1}, {"typeeffect", 3}, {"fixrange", 1}},
                       {{"id", 12}, {"skilllevel", 1}, {"typeeffect", 2}, {"fixrange", 0}},
                       {{"id", 13}, {"skilllevel", 1}, {"typeeffect", 3}, {"fixrange", 0}}});
    AddBuff(1, 10);
    AddBuff(2, 11);
    AddBuff(3, 12);
    AddBuff(4, 13);
    AddBuff(5, 99);  // no skill record
    BeginDuel();
    m_sounds.clear();
    Send(0x2406, PacketWriter().U8(3).U32(kOwnId));
    EXPECT_EQ(BuffSkills(), (std::vector<uint16_t>{11, 12, 99}));
    EXPECT_EQ(m_sounds, (std::vector<std::string>{"ui_challenge02.wav"}));
    EXPECT_EQ(m_duel.duelStage, 0);
    EXPECT_EQ(m_duel.duelState, 0);
    EXPECT_TRUE(DuelEffects().empty());
}

TEST_F(DuelStateTest, ADeathMessageSettlesTheDeathResult) {
    Build().SkillRows({{{"id", 20}, {"skilllevel", 1}, {"fixrange", 0}},
                       {{"id", 21}, {"skilllevel", 1}, {"fixrange", 1}}});
    struct Case {
        uint8_t result;
        uint32_t losses, wins;
        uint8_t action;
        std::vector<std::string> shown;
        std::vector<uint16_t> buffs;
    };
    // The line names the loser: result 1 counts a loss and shows Self, 2 counts a win and shows
    // Rival. The win also takes buff 20, whose fixrange is 0. Result 3 counts for neither side,
    // and 0 means nothing is pending, so the duel stays at stage 2.
    const std::vector<Case> cases = {
        {1, 1, 0, 6, {"5310 t8 <p>Self"}, {20, 21}},
        {2, 0, 1, 0, {"5310 t8 <p>Rival"}, {21}},
        {3, 0, 0, 0, {"5312 t8"}, {20, 21}},
        {0, 0, 0, 0, {}, {20, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.result});
        // The cases share g_GameData, so buffs, counts and refusal go back to a known start; a
        // loss from the first case would otherwise be counted in the second.
        g_GameData.m_SetSkills.RemoveAll();
        AddBuff(1, 20);
        AddBuff(2, 21);
        g_GameData.m_RecordCounts[2] = g_GameData.m_RecordCounts[3] = 0;
        g_GameData.m_AttackRefusal = 0;
        BeginDuel();
        TakeShown();
        Send(0x2405, PacketWriter().U8(c.result));
        OnDuelDeathMessage();
        EXPECT_EQ(g_GameData.m_RecordCounts[2], c.losses);
        EXPECT_EQ(g_GameData.m_RecordCounts[3], c.wins);
        EXPECT_EQ(g_GameData.m_AttackRefusal, c.action);
        EXPECT_EQ(TakeShown(), c.shown);
        EXPECT_EQ(BuffSkills(), c.buffs);
        EXPECT_EQ(m_duel.duelDeathResult, 0);
        EXPECT_EQ(m_duel.duelStage, c.result == 0 ? 2 : 0);
    }
}

// ---- The guild challenge ----

TEST_F(DuelStateTest, TheChallengeMarksTheOpposingGuildsMembersNearTheCentre) {
    CCharacter* near = AddCharacter(50, "Near", 130.0f, 20.0f, kOtherGuild);  // 36 away
    CCharacter* edge = AddCharacter(51, "Edge", 100.0f, 40.0f, kOtherGuild);  // 40 away
    CCharacter* far = AddCharacter(52, "Far", 100.0f, 41.0f, kOtherGuild);    // 41 away
    CCharacter* stranger = AddCharacter(53, "Stranger", 100.0f, 0.0f, 3);
    // Marked beforehand to show that the start clears the mark of a member who is too far away,
    // while the stranger's mark is left alone because its guild is not involved.
    far->warFighter = 1;
    stranger->warFighter = 1;
    // The player is put into the opposing guild, 100 away from the centre. Treated like any other
    // member, it would lose its mark; keeping it shows that the own character is passed over.
    m_own->guildId = kOtherGuild;
    m_own->warFighter = 1;
    WireHooks();
    Send(0x2503, PacketWriter().F32(100.0f).F32(0.0f).U32(kOtherGuild));
    EXPECT_EQ(near->warFighter, 1);
    EXPECT_EQ(edge->warFighter, 1);
    EXPECT_EQ(far->warFighter, 0);
    // The rival stands at x = 5, which is 95 from the centre and beyond the 40 that still counts.
    EXPECT_EQ(m_rival->warFighter, 0);
    EXPECT_EQ(stranger->warFighter, 1);
    EXPECT_EQ(m_own->warFighter, 1);
    EXPECT_EQ(m_duel.challengeGuildId, kOtherGuild);
    EXPECT_EQ(m_duel.challengeStage, 1);
    EXPECT_FLOAT_EQ(m_duel.duelCentre[0], 100.0f);
}

TEST_F(DuelStateTest, TheChallengeCountsDownAsFightLinesClearingTheTargetEveryFrame) {
    WireHooks();
    Send(0x2503, PacketWriter().F32(0.0f).F32(0.0f).U32(kOtherGuild));
    Frames(1, &UpdateChallenge);
    EXPECT_TRUE(m_shown.empty());  // no start line
    for (int i = 0; i < 24; ++i) {
        // A fresh target each frame shows that whatever is selected gets cleared, unlike the duel,
        // which drops the opponent alone.
        g_GameData.m_TargetIdNow = 300 + i;
        Frames(1, &UpdateChallenge);
        EXPECT_EQ(g_GameData.m_TargetIdNow, kNoObject);
    }
    EXPECT_EQ(TakeShown(), (std::vector<std::string>{"5308 t17 v5", "5308 t17 v4", "5308 t17 v3",
                                                     "5308 t17 v2", "5308 t17 v1", "5308 t17 v0"}));
    EXPECT_EQ(m_duel.challengeState, 1);
    m_sounds.clear();
    Send(0x2504, PacketWriter());
    Frames(1, &UpdateChallenge);
    EXPECT_EQ(TakeShown(), (std::vector<std::string>{"5316 t8"}));
    EXPECT_TRUE(m_sounds.empty());
    // Once the fight is on, a target may be kept, so this one survives the frame.
    g_GameData.m_TargetIdNow = 301;
    Frames(1, &UpdateChallenge);
    EXPECT_EQ(m_duel.challengeState, 2);
    EXPECT_EQ(g_GameData.m_TargetIdNow, 301u);
}

TEST_F(DuelStateTest, QueuedOutcomesShowOneSecondApartAndEachEndsTheChallenge) {
    // Outcome lines name a guild: the own name comes from m_GuildName, the opponent's from the
    // guild map under the challenge's id.
    g_GameData.m_GuildName = "Home";
    g_GameData.m_GuildMap.Set(kOtherGuild, new GUILD_DATA{kOtherGuild, "Rivals", ""});
    WireHooks();
    Send(0x2503, PacketWriter().F32(0.0f).F32(0.0f).U32(kOtherGuild));
    Frames(1, &UpdateChallenge);
    Send(0x2505, PacketWriter().U8(1));
    Send(0x2505, PacketWriter().U8(0));
    Send(0x2505, PacketWriter().U8(2));
    // Three frames are 0.75 seconds, so no outcome is due yet. TakeShown discards the countdown
    // line from this time.
    Frames(3, &UpdateChallenge);
    TakeShown();
    Frames(1, &UpdateChallenge);  // one second after
    EXPECT_EQ(TakeShown(), (std::vector<std::string>{"5317 t8 <b>Home"}));
    EXPECT_EQ(m_duel.challengeStage, 0);
    EXPECT_TRUE(DuelEffects().empty());
    // The queue goes on after the challenge has ended. Three queued outcomes give two lines, at
    // the fourth and the eighth frame, so one of them uses up no second.
    Frames(3, &UpdateChallenge);
    EXPECT_TRUE(m_shown.empty());
    Frames(1, &UpdateChallenge);
    EXPECT_EQ(TakeShown(), (std::vector<std::string>{"5317 t8 <b>Rivals"}));
    Send(0x2505, PacketWriter().U8(3));
    Send(0x2505, PacketWriter().U8(7));
    // Two seconds are enough for both entries. The 7 shows nothing, yet it does not stay in the
    // queue.
    Frames(8, &UpdateChallenge);
    EXPECT_EQ(TakeShown(), (std::vector<std::string>{"5312 t8"}));
    EXPECT_TRUE(m_duel.challengeResultQueue.empty());
}

TEST_F(DuelStateTest, TheChallengeIsTheGuildWarTheWorldSeesUntilItEnds) {
    CCharacter* near = AddCharacter(50, "Near", 10.0f, 0.0f, kOtherGuild);
    CCharacter* far = AddCharacter(51, "Far", 100.0f, 0.0f, kOtherGuild);
    CCharacter* stranger = AddCharacter(52, "Stranger", 5.0f, 5.0f, 3);
    WireHooks();
    Send(0x2503, PacketWriter().F32(0.0f).F32(0.0f).U32(kOtherGuild));
    EXPECT_EQ(g_GameData.m_GuildWarState, 0);
    EXPECT_EQ(g_GameData.m_GuildWarEnemy, kOtherGuild);
    Frames(2, &UpdateChallenge);
    EXPECT_EQ(g_GameData.m_GuildWarState, 1) << "counting down";
    // The member is already marked, but a mark does not make an enemy while the war state is still
    // the countdown.
    EXPECT_FALSE(IsHostile(*m_own, *near)) << "no war before the fight";
    Send(0x2504, PacketWriter());
    Frames(2, &UpdateChallenge);
    ASSERT_EQ(g_GameData.m_GuildWarState, kGuildWarFought);
    EXPECT_TRUE(IsHostile(*m_own, *near)) << "a marked member of the enemy guild";
    EXPECT_FALSE(IsHostile(*m_own, *far)) << "too far from the centre to be marked";
    EXPECT_FALSE(IsHostile(*m_own, *stranger)) << "of another guild";

    Send(0x2505, PacketWriter().U8(3));
    // Five frames are 1.25 seconds, which outlasts the second that a queued outcome waits.
    Frames(5, &UpdateChallenge);
    EXPECT_EQ(m_duel.challengeStage, 0);
    EXPECT_EQ(g_GameData.m_GuildWarState, 0);
    EXPECT_FALSE(IsHostile(*m_own, *near)) << "the war is over";
}

TEST_F(DuelStateTest, ChallengeResultsNameTheMemberOrEndTheOwnChallenge) {
    struct Case {
        uint8_t result;
        uint32_t id;
        std::vector<std::string> shown;
        bool ended;
        uint8_t mark;  // the rival's afterwards
        uint8_t action;
    };
    // Results 1 and 2 end the challenge for the own id, but for another member they just clear
    // that member's mark. An id nobody in the world has, like 99, and an unknown result, like 5,
    // change nothing.
    const std::vector<Case> cases = {
        {0, kRival, {"5331 t8 <p>Rival"}, false, 1, 0},
        {0, 99, {}, false, 1, 0},
        {1, kOwnId, {"5332 t8"}, true, 1, 0},
        {1, kRival, {"5333 t8 <p>Rival"}, false, 0, 0},
        {2, kOwnId, {"5318 t8"}, true, 1, 13},
        {2, kRival, {"5318 t8 <p>Rival"}, false, 0, 0},
        {5, kRival, {}, false, 1, 0},
    };
    WireHooks();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.result) + " " + std::to_string(c.id));
        // Starting again brings the stage back to 1 after a case that ended the challenge. No
        // frame is run, so the results take effect with the packet itself.
        Send(0x2503, PacketWriter().F32(0.0f).F32(0.0f).U32(kOtherGuild));
        m_rival->warFighter = 1;
        g_GameData.m_AttackRefusal = 0;
        // Clears the name the previous case may have left in ParamP, which would otherwise be able
        // to show up in the nameless 5318 line.
        ResetMsgParams();
        Send(0x2506, PacketWriter().U8(c.result).U32(c.id));
        EXPECT_EQ(TakeShown(), c.shown);
        EXPECT_EQ(m_duel.challengeStage, c.ended ? 0 : 1);
        EXPECT_EQ(m_rival->warFighter, c.mark);
        EXPECT_EQ(g_GameData.m_AttackRefusal, c.action);
        EXPECT_EQ(m_duel.challengeResult.kind, 0);
    }
}

TEST_F(DuelStateTest, AChallengeDeathWaitsForTheDeathMessage) {
    WireHooks();
    Send(0x2503, PacketWriter().F32(0.0f).F32(0.0f).U32(kOtherGuild));
    m_rival->warFighter = 1;
    Send(0x2506, PacketWriter().U8(3).U32(kRival));
    EXPECT_TRUE(m_shown.empty());
    // Result 3 is held as kind 4 until the death message arrives; kind 0 is the settled state,
    // with nothing waiting.
    EXPECT_EQ(m_duel.challengeResult.kind, 4);
    OnDuelDeathMessage();
    EXPECT_EQ(TakeShown(), (std::vector<std::string>{"5338 t8 <p>Rival"}));
    EXPECT_EQ(m_rival->warFighter, 0);
    // The death of another member clears that member's mark and lets the challenge go on; the own
    // death below ends it.
    EXPECT_EQ(m_duel.challengeStage, 1);

    Send(0x2506, PacketWriter().U8(3).U32(kOwnId));
    OnDuelDeathMessage();
    EXPECT_EQ(TakeShown(), (std::vector<std::string>{"5337 t8"}));
    EXPECT_EQ(m_duel.challengeStage, 0);
    EXPECT_EQ(m_duel.challengeResult.kind, 0);
}

}  // namespace
}  // namespace velmor::test
