/*
 * Checks that the application's cursors load as distinct pictures with a usable hot spot, and that
 * showing a cursor and setting the class cursor are recorded. The cursor state is shared by the
 * process, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/window/cursor.h"

namespace plat {
namespace {

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCursorState(); }
    void TearDown() override { ResetCursorState(); }
};

TEST_F(CursorTest, TheGameCursorsAreOurOwnPicturesWithTheirHotSpotInside) {
    std::set<CursorHandle> seen;
    for (uint32_t id : {174u, 175u, 176u, 177u, 178u, 179u, 180u, 189u}) {
        SCOPED_TRACE(id);
        const CursorHandle cursor = LoadAppCursor(id);
        ASSERT_NE(cursor, nullptr);
        // Loading an id again must give the same handle, so handles can be compared.
        EXPECT_EQ(LoadAppCursor(id), cursor);
        EXPECT_EQ(CursorName(cursor), std::to_string(id));
        seen.insert(cursor);

        const CursorImage* image = GetCursorImage(cursor);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->argb.size(), static_cast<size_t>(image->width) * image->height);
        EXPECT_LT(image->hotX, image->width);
        EXPECT_LT(image->hotY, image->height);
        // The hot spot lies on a drawn texel, so a click lands where the picture points.
        EXPECT_NE(image->argb[static_cast<size_t>(image->hotY) * image->width + image->hotX] >> 24,
                  0u);
    }
    // A set drops duplicates, so eight entries mean that no two ids share a cursor.
    EXPECT_EQ(seen.size(), 8u);
    // These ids lie just outside the valid ones, plus zero.
    for (uint32_t id : {0u, 173u, 181u, 188u, 190u}) {
        EXPECT_EQ(LoadAppCursor(id), nullptr) << id;
    }
    const CursorHandle sizing = LoadSystemCursor(SystemCursor::SizeNS);
    EXPECT_EQ(CursorName(sizing), "system SizeNS");
    EXPECT_EQ(GetCursorImage(sizing), nullptr);
}

TEST_F(CursorTest, ShowingAndTheClassCursorAreRecorded) {
    const CursorHandle hammer = LoadAppCursor(177);
    SetCursor(hammer);
    SetClassCursor(hammer);
    SetCursor(LoadSystemCursor(SystemCursor::SizeNS));
    SetCursor(nullptr);
    // Showing no cursor leaves the class cursor in place.
    EXPECT_EQ(GetShownCursor(), nullptr);
    EXPECT_EQ(GetClassCursor(), hammer);
    EXPECT_EQ(CursorLog(), (std::vector<std::string>{"show 177", "class 177", "show system SizeNS",
                                                     "show none"}));
    ResetCursorState();
    EXPECT_TRUE(CursorLog().empty());
    EXPECT_EQ(GetClassCursor(), nullptr);
}

}  // namespace
}  // namespace plat
