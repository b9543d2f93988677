// The saved positions window the manager opens in mode 17: the rows the usable slot count and
// the stored slots offer, what saving and moving send, the coordinates shown, the layout and the
// close button.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/ui/map/travel_window_fixture.h"
#include "world/entity/character.h"

namespace map_test {
namespace {

// Opens the window the way a player does, by using an item, and lets the tests click its buttons
// and compare the requests sent. The slot count and the stored slots live in the global game data,
// so a test sets them before it calls Use.
class SavedPositionsTest : public TravelWindowTest {
protected:
    // Where the used item lies; a move request has to carry both numbers.
    static constexpr uint8_t kBag = 1, kSlot = 4;

    // Using the item only sets mode 17; the manager opens the window in the next mode frame, which
    // is why the lookup comes after it. The frames keep the mouse off the screen so that no button
    // reacts. The reference is good only until the window closes.
    CSavePosWindow& Use() {
        UseItem(kBag, kSlot, 100, 40, {{"special", 39}});
        EXPECT_EQ(g_GameData.m_UIMode, 17);
        EXPECT_EQ(ModeFrame(-100, -100), 0);
        auto* window = Manager().Find<CSavePosWindow>(WindowClass::SavePos);
        EXPECT_NE(window, nullptr);
        ModeFrame(-100, -100);
        return *window;
    }
    // Slots are numbered from 1 but stored from index 0, and the record keeps the number from 1:
    // slot 3 goes to index 2 and holds 3.
    static void Store(int slot, uint16_t map, float x, float y, float z) {
        g_GameData.m_SavedPositions[slot - 1] =
            SAVED_POSITION{static_cast<uint8_t>(slot), map, x, y, z};
    }
};

TEST_F(SavedPositionsTest, TheCountDecidesTheRowsAndOnlyStoredSlotsWithinItMove) {
    struct Case {
        uint8_t count;
        bool save[4];
        bool move[4];
    };
    // The first save row is offered even with a count of 0. A move row needs a stored slot within
    // the count: slots 1 and 3 are stored, so a count of 0 offers none, 1 offers only slot 1, and
    // 4 offers both but not the empty slots 2 and 4.
    const Case cases[] = {
        {0, {true, false, false, false}, {false, false, false, false}},
        {1, {true, false, false, false}, {true, false, false, false}},
        {4, {true, true, true, true}, {true, false, true, false}},
    };
    Store(1, 12, 1, 2, 3);
    Store(3, 13, 1, 2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.count});
        g_GameData.m_SavePosCount = c.count;
        CSavePosWindow& w = Use();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(w.m_SaveShown[i], c.save[i]) << i;
            EXPECT_EQ(w.m_MoveShown[i], c.move[i]) << i;
        }
        // Closed so that the next row gets a window opened under its own count.
        Click(w.m_CloseButton);
    }
}

TEST_F(SavedPositionsTest, SavingSendsTheSlotMapAndPositionAndKeepsTheWindow) {
    g_GameData.m_SavePosCount = 2;
    g_GameData.m_MapId = 0x0123;
    CCharacter& own = Own(0);
    own.position[0] = 1.0f;
    own.position[1] = 2.0f;
    own.position[2] = -1.0f;
    CSavePosWindow& w = Use();
    EXPECT_EQ(Click(w.m_SaveButtons[1]), 1);
    // After two leading bytes come the slot, 02 for button index 1, the map 0x0123 with its low
    // byte first (2301), and three floats, also low byte first: 0000803f is 1.0, 00000040 is 2.0
    // and 000080bf is -1.0.
    EXPECT_EQ(Sent(), std::vector<std::string>{"20020223010000803f00000040000080bf"});
    EXPECT_NE(Manager().Find(WindowClass::SavePos), nullptr);

    // One bad coordinate is enough to hold back the whole request. The click itself still counts
    // as taken and returns 1.
    own.position[1] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Click(w.m_SaveButtons[0]), 1);
    EXPECT_TRUE(Sent().empty()) << "an undefined coordinate is never sent";
    own.position[1] = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Click(w.m_SaveButtons[0]), 1);
    EXPECT_TRUE(Sent().empty());

    g_WorldMgr.myCharacter = nullptr;
    EXPECT_EQ(Click(w.m_SaveButtons[0]), 1);
    EXPECT_TRUE(Sent().empty()) << "without the own character nothing is saved";
}

TEST_F(SavedPositionsTest, MovingSendsTheItemsPlaceAndTheSlotAndCloses) {
    g_GameData.m_SavePosCount = 3;
    Store(3, 13, 1, 2, 3);
    CSavePosWindow& w = Use();
    EXPECT_EQ(Click(w.m_MoveButtons[2]), 1);
    // After two leading bytes come bag 01 and slot 04 of the item, then the saved slot as four
    // bytes, low byte first: button index 2 is slot 3.
    EXPECT_EQ(Sent(), std::vector<std::string>{"5705010403000000"});
    // Unlike saving, moving ends the window and puts the mode back to 0.
    EXPECT_EQ(Manager().Find(WindowClass::SavePos), nullptr);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(SavedPositionsTest, CoordinatesShowTruncatedWithTheMapName) {
    g_GameData.m_SavePosCount = 4;
    // One value for each case: -12.7 is cut towards zero to -12, not rounded down to -13; 0.9
    // becomes 0; 1e20 does not fit 32 bits and is held at the largest value, 2147483647.
    Store(2, 12, -12.7f, 0.9f, 1e20f);
    CSavePosWindow& w = Use();
    Mark();
    w.Draw();
    const std::vector<std::string> lines = TextLines();
    // Slot 2 is the second row, and rows are 92 pixels apart, so its coordinates are at 78 + 92 =
    // 170 and its map name at 103 + 92 = 195.
    const std::string coords =
        Line("default", w.m_nX + 38, w.m_nY + 78 + 92, 0xFFFFFFFF, "-12 0 2147483647");
    const std::string name =
        Line("default", w.m_nX + 38, w.m_nY + 103 + 92, 0xFFFFFFFF, g_GameData.GetMapName(12));
    EXPECT_NE(std::find(lines.begin(), lines.end(), coords), lines.end()) << coords;
    EXPECT_NE(std::find(lines.begin(), lines.end(), name), lines.end()) << name;
}

TEST_F(SavedPositionsTest, TheWindowTakesLayoutBAndClosesWithTheWindowSound) {
    g_GameData.m_SavePosCount = 4;
    CSavePosWindow& w = Use();
    // Fixed distances from the centre (512, 384) of the screen give (385, 204). They are not half
    // of 243 by 424, so the window does not sit exactly in the middle.
    EXPECT_EQ(w.m_nX, 512 - 127);
    EXPECT_EQ(w.m_nY, 384 - 180);
    EXPECT_EQ(w.m_nWidth, 243);
    EXPECT_EQ(w.m_nHeight, 424);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.m_SaveButtons[i].m_nXOffset, 158);
        EXPECT_EQ(w.m_SaveButtons[i].m_nYOffset, 46 + 92 * i);
        EXPECT_EQ(w.m_MoveButtons[i].m_nXOffset, 177);
        EXPECT_EQ(w.m_MoveButtons[i].m_nYOffset, 75 + 92 * i);
    }
    EXPECT_EQ(w.m_CloseButton.m_nX, w.m_nX + 214);
    // A press over a hidden button is taken too, and does nothing more; beside them it is not.
    EXPECT_FALSE(w.m_MoveShown[3]);
    // The fourth row's move button: 276 is 3 * 92, and 4 pixels more put the mouse inside it.
    ui_test::MouseFrame(w.m_nX + 177 + 4, w.m_nY + 75 + 276 + 4, kButtonPressed, kButtonUp);
    EXPECT_EQ(w.Update(), 1);
    ui_test::MouseFrame(w.m_nX + 20, w.m_nY + 200, kButtonPressed, kButtonUp);
    EXPECT_EQ(w.Update(), 0);
    EXPECT_TRUE(Sent().empty());
    // Only the difference counts, as earlier steps may have played sounds of their own.
    const int before = sound_.Plays();
    EXPECT_EQ(Click(w.m_CloseButton), 1);
    EXPECT_EQ(sound_.Plays(), before + 1);
    EXPECT_EQ(Manager().Find(WindowClass::SavePos), nullptr);
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace map_test
