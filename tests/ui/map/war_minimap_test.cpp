// The war minimap on a 1280 x 1024 screen: its tab and expanded layout, the group condition,
// the leaders' pings sent and the echoed pings drawn, and the members on the map.

#include "tests/ui/map/radar_fixture.h"

namespace radar_test {
namespace {

class WarMiniMapTest : public RadarTest {
protected:
    void SetUp() override {
        RadarTest::SetUp();
        g_nScreenWidth = 1280;
        g_nScreenHeight = 1024;
        g_GameData.m_InParty = 1;
        g_GameData.m_PartyLeaderId = kMe;
    }
    void TearDown() override {
        g_GameData.m_PartyList.DeleteAll();
        g_GameData.m_PartyMap.RemoveAll();
        RadarTest::TearDown();
    }
    CWarMiniMapWindow& MakeMap(uint16_t zone = 12, bool expanded = true) {
        m_war = std::make_unique<CWarMiniMapWindow>();
        m_war->LoadWarMap(zone);
        m_war->m_bExpanded = expanded ? 1 : 0;
        m_war->Layout();
        NameImages();
        H().Idle();
        return *m_war;
    }
    // A right press in this frame at a map point.
    int RightPress(int32_t x, int32_t y) {
        g_Cursor.m_nX = m_war->MapLeft() + x;
        g_Cursor.m_nY = m_war->MapTop() + y;
        g_Input.m_nRButton = kButtonPressed;
        g_Input.m_nPrevRButton = kButtonUp;
        const int result = m_war->Update();
        g_Input.m_nRButton = g_Input.m_nPrevRButton = kButtonUp;
        return result;
    }
    PARTY_DATA* Member(uint32_t id, float x, float z, const char* name = "Kim") {
        auto* m = new PARTY_DATA;
        m->memberId = id;
        m->map = 12;
        m->x = x;
        m->z = z;
        std::snprintf(m->name, sizeof m->name, "%s", name);
        return m;
    }
    void Draw() {
        Mark();
        m_war->Draw();
    }
    // The name box (a 13-high frame box) the last Draw drew: its width and left edge as drawn
    // (the frame box is 6 wider than its width); false when there was none.
    bool NameBox(float& width, float& left) {
        const std::vector<plat::gfx::RecordedDraw> draws = Draws();
        for (size_t i = 0; i + 9 <= draws.size(); ++i) {
            if (m_names.count(draws[i].textures[0]) == 0 && draws[i].vertexCount == 4) {
                const ui_test::NineSlice box = NineSliceAt(i);
                if (box.bottom - box.top == 13 + 6) {
                    width = box.right - box.left - 6;
                    left = box.left;
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(WarMiniMapTest, TheTabAndTheExpandedWindowSitAtTheRightEdgeHalfwayDown) {
    CWarMiniMapWindow& map = MakeMap(12, false);
    EXPECT_EQ(map.m_nX, 1252);
    EXPECT_EQ(map.m_nY, 470);
    EXPECT_EQ(map.m_nWidth, 28);
    EXPECT_EQ(map.m_nHeight, 84);
    // The expand button opens it.
    EXPECT_EQ(H().Click(1252 + 10, 470 + 40, [&] { return map.Update(); }), 1);
    EXPECT_EQ(map.m_bExpanded, 1);
    EXPECT_EQ(map.m_nX, 1053);
    EXPECT_EQ(map.m_nY, 416);
    EXPECT_EQ(map.MapLeft(), 1088);
    EXPECT_EQ(map.MapTop(), 416);
    g_WorldMgr.zoneMapTexture = map.m_WarMap.m_pTexture;
    Draw();
    const std::vector<Quad> warmap = Quads("warmap");
    ASSERT_EQ(warmap.size(), 1u);
    EXPECT_FLOAT_EQ(warmap[0].x, 1088);
    EXPECT_FLOAT_EQ(warmap[0].y, 416);
    EXPECT_FLOAT_EQ(warmap[0].width, 192);
    ASSERT_EQ(Quads("border").size(), 1u);
    EXPECT_FLOAT_EQ(Quads("border")[0].x, 1053 + 28);
    EXPECT_FLOAT_EQ(Quads("border")[0].y, 416 - 8);
    // The collapse button at (window x, H/2 - 42) folds it again.
    EXPECT_EQ(H().Click(1053 + 10, 470 + 40, [&] { return map.Update(); }), 1);
    EXPECT_EQ(map.m_bExpanded, 0);
    g_WorldMgr.zoneMapTexture.Reset();
    Draw();
    EXPECT_TRUE(Quads("warmap").empty());
}

TEST_F(WarMiniMapTest, ItShowsOnlyOnZonesWithAWarMapAndOnlyInAGroup) {
    CWarMiniMapWindow& map = MakeMap(30);
    EXPECT_EQ(map.m_bShown, 0) << "no war_30.tga";
    map.LoadWarMap(12);
    EXPECT_EQ(map.m_bShown, 1);
    g_WorldMgr.zoneMapTexture = map.m_WarMap.m_pTexture;
    g_GameData.m_InParty = 0;
    Draw();
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(RightPress(10, 10), 0);
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(map.HitTest(map.MapLeft() + 10, map.MapTop() + 10), 0)
        << "the manager's hit test finds nothing to keep the mouse from the world";
    g_GameData.m_InUnion = 1;  // a union party counts too
    Draw();
    EXPECT_FALSE(Draws().empty());
    g_WorldMgr.zoneMapTexture.Reset();
}

// The manager keeps the mouse from the world only while a button is active over the window.
TEST_F(WarMiniMapTest, ItCapturesTheMouseOnlyWhileAButtonIsActiveOverIt) {
    CWarMiniMapWindow& map = MakeMap();
    const int32_t insideX = map.MapLeft() + 10, insideY = map.MapTop() + 10;
    const struct {
        int left, right;
        int32_t x;
        bool captured;
    } cases[] = {{kButtonUp, kButtonUp, insideX, false},
                 {kButtonPressed, kButtonUp, insideX, true},
                 {kButtonUp, kButtonHeld, insideX, true},
                 {kButtonPressed, kButtonUp, map.m_nX - 5, false}};
    for (const auto& c : cases) {
        g_Input.m_nLButton = c.left;
        g_Input.m_nRButton = c.right;
        EXPECT_EQ(map.IsMouseCaptured(c.x, insideY), c.captured) << c.left << " " << c.right;
    }
    g_Input.m_nLButton = g_Input.m_nRButton = kButtonUp;
}

TEST_F(WarMiniMapTest, ALeadersRightPressSendsAPingWithItsGroup) {
    CWarMiniMapWindow& map = MakeMap();
    EXPECT_EQ(RightPress(30, 192), 1);
    std::vector<std::vector<uint8_t>> sent = H().TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{0x1C, 0x0B, 30, 0, 0, 0, 192, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(RightPress(193, 10), 0) << "outside the map";
    EXPECT_TRUE(H().TakeRequests().empty());

    // In a union the group index goes with it; the sub-leader pings too.
    g_GameData.m_InParty = 0;
    g_GameData.m_InUnion = 1;
    g_GameData.m_UnionRole = 1;
    g_GameData.m_UnionGroup = 3;
    EXPECT_EQ(RightPress(5, 6), 1);
    sent = H().TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{0x1C, 0x0B, 5, 0, 0, 0, 6, 0, 0, 0, 3, 0, 0, 0}));

    g_GameData.m_UnionRole = 2;  // a plain member: handled, nothing sent
    EXPECT_EQ(RightPress(5, 6), 1);
    EXPECT_TRUE(H().TakeRequests().empty());
    (void)map;
}

TEST_F(WarMiniMapTest, ASixthLivePingOfTheLeadersKindIsRefused) {
    CWarMiniMapWindow& map = MakeMap();
    for (int i = 0; i < 5; ++i) {
        map.AddPing(i, i, 1);  // the sub-leader's kind does not count for the leader
    }
    EXPECT_TRUE(map.CanPing());
    for (int i = 0; i < 4; ++i) {
        map.AddPing(i, i, 0);
    }
    EXPECT_TRUE(map.CanPing());
    map.AddPing(9, 9, 0);
    EXPECT_FALSE(map.CanPing());
    EXPECT_EQ(RightPress(20, 20), 1);
    EXPECT_TRUE(H().TakeRequests().empty());
    g_GameData.m_PartyLeaderId = 5;
    g_GameData.m_UnionRole = 1;
    EXPECT_FALSE(map.CanPing()) << "five of the sub-leader's kind live";
}

TEST_F(WarMiniMapTest, AnEchoedPingRingsWithASoundAndGoesAfterFiveSeconds) {
    CWarMiniMapWindow& map = MakeMap();
    H().clock.SetMilliseconds(1000);
    const int soundsBefore = H().SoundPlays();
    map.AddPing(40, 50, 0);
    ASSERT_EQ(map.m_Pings.size(), 1u);
    EXPECT_GT(H().SoundPlays(), soundsBefore);
    Draw();
    H().clock.SetMilliseconds(1900);
    Draw();
    EXPECT_NEAR(map.m_Pings[0].phase, 0.5f, 1e-5f);
    H().clock.SetMilliseconds(2000);
    Draw();
    const std::vector<Quad> rings = Quads("ring");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_NEAR(rings[0].width, 32.0f, 1e-3f);
    EXPECT_NEAR(rings[0].x + rings[0].width / 2, 1088 + 40, 1e-3f);
    ASSERT_EQ(Quads("pingcentre").size(), 1u);
    EXPECT_FLOAT_EQ(Quads("pingcentre")[0].y, 416 + 50 - 8);
    H().clock.SetMilliseconds(6000);
    Draw();
    EXPECT_TRUE(map.m_Pings.empty());
    EXPECT_TRUE(Quads("ring").empty());
}

TEST_F(WarMiniMapTest, MembersShowByRoleAndTheNameBoxFollowsTheMouse) {
    CWarMiniMapWindow& map = MakeMap();
    g_GameData.m_PartyLeaderId = 7;
    g_GameData.m_PartyList.Add(Member(7, 0, 512));        // the leader at x 0: the left edge
    g_GameData.m_PartyList.Add(Member(kMe, 100, 100));    // the player: the arrow only
    PARTY_DATA* away = Member(8, 100, 100);
    away->map = 13;
    g_GameData.m_PartyList.Add(away);
    Draw();
    const std::vector<Quad> leaders = Quads("leader");
    ASSERT_EQ(leaders.size(), 1u);
    EXPECT_FLOAT_EQ(leaders[0].x, 1088 - 8);
    EXPECT_FLOAT_EQ(leaders[0].y, 416 + 96 - 8);
    EXPECT_TRUE(Quads("member").empty());
    EXPECT_EQ(Quads("me").size(), 1u);

    g_GameData.m_PartyList.DeleteAll();
    g_GameData.m_InUnion = 1;
    g_GameData.m_UnionLeaderId = 21;
    g_GameData.m_UnionSubLeaderId = 22;
    g_GameData.m_PartyMap.Set(0, Member(21, 512, 512));
    g_GameData.m_PartyMap.Set(13, Member(22, 256, 512));
    g_GameData.m_PartyMap.Set(25, Member(23, 768, 512, "Abcdefghij"));
    Draw();
    EXPECT_EQ(Quads("leader").size(), 1u);
    EXPECT_EQ(Quads("subleader").size(), 1u);
    ASSERT_EQ(Quads("member").size(), 1u);

    // Over the member near the right edge: a name box moved left of the mouse, as wide as the
    // name in the default font (7 pixels a letter here) and 3 more.
    const Quad plain = Quads("member")[0];
    const int32_t mx = static_cast<int32_t>(plain.x) + 8;
    const int32_t my = static_cast<int32_t>(plain.y) + 8;
    g_nScreenWidth = mx + 40;
    map.Layout();
    H().Idle(mx, my);
    Draw();
    const size_t withBox = Draws().size();
    H().Idle(-100, -100);
    Draw();
    EXPECT_GE(withBox, Draws().size() + 9) << "a frame box and the name";
    H().Idle(mx, my);
    Draw();
    float width = 0.0f, left = 0.0f;
    ASSERT_TRUE(NameBox(width, left));
    EXPECT_FLOAT_EQ(width, 7 * 10 + 3);
    EXPECT_FLOAT_EQ(left, static_cast<float>(mx - (7 * 10 + 3)));
}

// The name box is 6 pixels a letter and 3 more, and never narrower than the name as the default
// font draws it (letters 7 pixels, blanks 3 here) and 3 more: wider letters widen it.
TEST_F(WarMiniMapTest, TheNameBoxHoldsTheNameInTheDefaultFont) {
    const struct {
        const char* name;
        float width;
    } cases[] = {
        {"Neighbour", 7 * 9 + 3},
        {"A b c d e", 6 * 9 + 3},  // 47 pixels drawn: the layout's width holds it
        {"Abc def", 7 * 6 + 3 + 3},  // 45 drawn, 42 by the layout
    };
    CWarMiniMapWindow& map = MakeMap();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameData.m_PartyList.DeleteAll();
        g_GameData.m_PartyList.Add(Member(8, 512, 512, c.name));
        H().Idle(-100, -100);
        Draw();
        ASSERT_EQ(Quads("member").size(), 1u);
        const Quad mark = Quads("member")[0];
        const int32_t mx = static_cast<int32_t>(mark.x) + 8;
        H().Idle(mx, static_cast<int32_t>(mark.y) + 8);
        Draw();
        float width = 0.0f, left = 0.0f;
        ASSERT_TRUE(NameBox(width, left));
        EXPECT_FLOAT_EQ(width, c.width);
        EXPECT_FLOAT_EQ(left, static_cast<float>(mx)) << "at the mouse";
    }
    (void)map;
}

}  // namespace
}  // namespace radar_test
