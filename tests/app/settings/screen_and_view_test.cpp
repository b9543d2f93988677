/*
 * Checks how a requested screen size becomes a layout, and how view distances follow the range
 * level and the world limit. SelectScreenLayout is tested as a plain function from size to result.
 * The view tests go through globals: SetViewRange fills a table, g_WorldViewLimit may shorten its
 * entries, and GetViewDistance returns the combined value. The fixture therefore resets the
 * settings before and after each of them.
 */
#include <gtest/gtest.h>

#include "app/settings/screen_layout.h"
#include "app/settings/settings.h"
#include "app/settings/view_range.h"

namespace {

struct LayoutCase {
    int32_t width, height;
    int32_t expectedWidth, expectedHeight, expectedLayout;
    float expectedAspect;
};

TEST(ScreenLayout, SizePicksLayoutAndAspect) {
    // The size is kept except for 800x600, which is raised to 1024x768. Sizes without a layout of
    // their own, such as 1366x768 or 0x0, get layout 1 with the fixed aspect 1.25 instead of their
    // true ratio, so a zero height causes no division.
    const LayoutCase cases[] = {
        {800, 600, 1024, 768, 1, 1.25f},
        {800, 500, 800, 500, 1, 1.25f},
        {1024, 768, 1024, 768, 1, 1.25f},
        {1280, 1024, 1280, 1024, 2, 1.25f},
        {1366, 768, 1366, 768, 1, 1.25f},
        {1360, 768, 1360, 768, 3, static_cast<float>(1360.0 / 768.0)},
        {1920, 1080, 1920, 1080, 11, static_cast<float>(1920.0 / 1080.0)},
        {1600, 1024, 1600, 1024, 13, 1.5625f},
        {0, 0, 0, 0, 1, 1.25f},
    };
    for (const LayoutCase& c : cases) {
        const ScreenLayout screen = SelectScreenLayout(c.width, c.height);
        EXPECT_EQ(screen.width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(screen.height, c.expectedHeight) << c.width << "x" << c.height;
        EXPECT_EQ(screen.layout, c.expectedLayout) << c.width << "x" << c.height;
        EXPECT_EQ(screen.aspect, c.expectedAspect) << c.width << "x" << c.height;
    }
    // The ratio is taken in double and rounded once to float.
    EXPECT_EQ(SelectScreenLayout(1920, 1080).aspect, 1.7777778f);
}

class ViewRangeTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override { ResetSettings(); }
};

// Expected distances of kinds 0..8 (kind 3 fixed, kind 7 untouched by the level).
struct LevelCase {
    int32_t level;
    float distances[kViewKindCount];
};

TEST_F(ViewRangeTest, LevelFillsTheTable) {
    const LevelCase cases[] = {
        {0, {200, 150, 200, 400, 200, 80, 60, 10, 60}},
        {1, {300, 200, 300, 400, 250, 100, 80, 10, 80}},
        {2, {400, 200, 400, 400, 350, 150, 100, 10, 100}},
    };
    for (const LevelCase& c : cases) {
        SetViewRange(c.level);
        for (int kind = 0; kind < kViewKindCount; ++kind) {
            EXPECT_EQ(GetViewDistance(kind), c.distances[kind])
                << "level " << c.level << " kind " << kind;
        }
    }
}

TEST_F(ViewRangeTest, UnknownLevelChangesNothing) {
    // Level 0 comes first because its 200 and 60 differ from the values of levels 1 and 2, so a
    // wrong fallback to either would be seen.
    SetViewRange(0);
    SetViewRange(3);
    SetViewRange(-1);
    EXPECT_EQ(GetViewDistance(0), 200);
    EXPECT_EQ(GetViewDistance(6), 60);
}

TEST_F(ViewRangeTest, KindsOutsideTheTableGiveFifty) {
    for (int32_t kind : {9, 10, 1000, -1, -2147483647 - 1}) {
        EXPECT_EQ(GetViewDistance(kind), 50) << "kind " << kind;
    }
}

TEST_F(ViewRangeTest, WorldLimitShortensObjectKindsExceptOnLiftingMaps) {
    SetViewRange(1);
    g_WorldViewLimit.m_bViewLimit = 1;
    g_WorldViewLimit.m_nMapId = 5;
    // On map 5 the limit caps kinds 0, 3 and 4 at 100 and kinds 5, 6 and 8 at 50. Kinds 1, 2 and 7
    // keep their level 1 values, so kind 2 stays at 300.
    const float limited[kViewKindCount] = {100, 200, 300, 100, 100, 50, 50, 10, 50};
    for (int kind = 0; kind < kViewKindCount; ++kind) {
        EXPECT_EQ(GetViewDistance(kind), limited[kind]) << "kind " << kind;
    }
    EXPECT_EQ(GetViewDistance(9), 50);

    // The limit flag is still set here; changing the map id alone brings the level 1 distances
    // back.
    const float unlimited[kViewKindCount] = {300, 200, 300, 400, 250, 100, 80, 10, 80};
    for (int32_t map : {39, 40, 60, 81}) {
        g_WorldViewLimit.m_nMapId = map;
        for (int kind = 0; kind < kViewKindCount; ++kind) {
            EXPECT_EQ(GetViewDistance(kind), unlimited[kind]) << "map " << map << " kind " << kind;
        }
    }
}

}  // namespace
