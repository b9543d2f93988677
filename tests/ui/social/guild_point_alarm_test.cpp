// The guild point alarm of map 50: it shows itself for an unacknowledged alarm, hides off map
// 50, acknowledges on its close button once, and draws its captions and values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/social/community_fixture.h"
#include "ui/social/guild_point_alarm.h"

namespace ui_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GuildPointAlarmTest : public CommunityTest {
protected:
    void Alarm(uint32_t first, uint32_t second, uint32_t guild) {
        Receive(0x0D27, velmor::test::PacketWriter().U32(first).U32(second).U32(guild));
    }
    void SetUp() override {
        CommunityTest::SetUp();
        alarm_ = std::make_unique<CGuildRankMiniWindow>();
    }
    void TearDown() override {
        alarm_.reset();
        CommunityTest::TearDown();
    }
    int32_t Step() { return alarm_->Update(); }
    // Made once the archive is mounted.
    std::unique_ptr<CGuildRankMiniWindow> alarm_;
};

TEST_F(GuildPointAlarmTest, AnAlarmShowsItOnMap50FromTheNextFrame) {
    EXPECT_EQ(alarm_->m_bShown, 0);
    EXPECT_EQ(alarm_->m_nX, 30);
    EXPECT_EQ(alarm_->m_nY, 160);
    g_GameData.m_MapId = 50;
    Alarm(0, 5, 77);
    h.Idle();
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(alarm_->m_bShown, 0) << "a first count of 0 is no alarm";
    Alarm(1, 5, 77);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(alarm_->m_bShown, 1);
    Step();
    EXPECT_EQ(alarm_->m_bShown, 1);
    // Elsewhere it hides (and shows again while unacknowledged).
    g_GameData.m_MapId = 51;
    Step();
    EXPECT_EQ(alarm_->m_bShown, 0);
    Mark();
    alarm_->m_bShown = 1;
    alarm_->Draw();
    EXPECT_TRUE(Draws().empty()) << "drawn only on map 50";
}

TEST_F(GuildPointAlarmTest, ClosingAcknowledgesOnceWithALine) {
    g_GameData.m_MapId = 50;
    Alarm(1, 0, 0);
    h.Idle();
    Step();
    ASSERT_EQ(alarm_->m_bShown, 1);
    const CButton& close = alarm_->CloseButton();
    EXPECT_EQ(h.Click(close.m_nX + 3, close.m_nY + 3, [&] { return Step(); }), 2);
    EXPECT_THAT(h.chat, ElementsAre(velmor::test::CapturedChatLine{8008, 24, 24, 0, ""}));
    EXPECT_EQ(g_GameData.m_GuildRankAlarmShown, 1);
    // The manager hides it; an acknowledged alarm does not show it again; N does.
    alarm_->m_bShown = 0;
    h.Idle();
    Step();
    EXPECT_EQ(alarm_->m_bShown, 0);
    alarm_->m_bShown = 1;
    h.chat.clear();
    EXPECT_EQ(h.Click(close.m_nX + 3, close.m_nY + 3, [&] { return Step(); }), 2);
    EXPECT_THAT(h.chat, IsEmpty());
}

TEST_F(GuildPointAlarmTest, TheCaptionsAndValuesAreDrawnOverTheSeeThroughBackground) {
    for (const int32_t id : {8036, 8055, 8056}) {
        const std::string text = "M" + std::to_string(id);
        SystemMessages().Set(id, text, std::u16string(text.begin(), text.end()));
    }
    AddGuild(77, "Lions", 1);
    g_GameData.m_MapId = 50;
    Alarm(12, 34, 77);
    alarm_->m_bShown = 1;
    Mark();
    alarm_->Draw();
    const auto background = DrawnAt(30, 160);
    ASSERT_TRUE(background.has_value());
    EXPECT_EQ(background->Diffuse(0), 0x99FFFFFFu);
    EXPECT_TRUE(Drew(45, 200, 0xFFC7910A, "M8036"));
    EXPECT_TRUE(Drew(45, 230, 0xFFC7910A, "M8056"));
    EXPECT_TRUE(Drew(45, 260, 0xFFC7910A, "M8055"));
    EXPECT_TRUE(Drew(170, 200, 0xFFFFFFFF, "12"));
    EXPECT_TRUE(Drew(170, 230, 0xFFFFFFFF, "Lions"));
    EXPECT_TRUE(Drew(170, 260, 0xFFFFFFFF, "34"));

    Alarm(12, 34, 99);  // a guild the records do not hold
    Mark();
    alarm_->Draw();
    EXPECT_FALSE(Drew(170, 230, 0xFFFFFFFF, "Lions"));
}

}  // namespace
}  // namespace ui_test
