// The item compensation service: which items its slot takes, the widened drop cell, the request
// while an NPC is talked to, drags out of the slot, the last item move, and the success flare's
// fade and additive draw (shared with the item mix).

#include <algorithm>

#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tests/support/fake_clock.h"
#include "tests/support/merchant_records.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tests/ui/item/sheet_item_fixture.h"
#include "ui/item/item_compensation.h"
#include "ui/item/success_flare.h"

namespace ui_test {
namespace {

using velmor::test::ShopItem;
using Requests = std::vector<std::vector<uint8_t>>;

// The compensation window's place and its item cell.
constexpr int32_t kCompensationX = 400, kCompensationY = 50;
// The item cell's top left corner, at (511, 234) on the screen. The cell is 32 pixels wide and
// high, so the tests add 16 to both values to hit its middle.
constexpr int32_t kCellX = kCompensationX + 111, kCellY = kCompensationY + 184;

// Gives each test a built window and five items in bag 1. Slot 0 holds the sword, the one item
// here that the window takes, and slots 1 to 4 hold kinds it refuses.
class CompensationTest : public SheetItemTest {
protected:
    void SetUp() override {
        SheetItemTest::SetUp();
        H().Game().ItemRows({ShopItem(kSword, 1), ShopItem(kLapis, 1), ShopItem(kPotion, 1),
                             ShopItem(kRing, 1), ShopItem(101, 1)});
        H().Game()
            .Item(1, 0, kSword, 1)
            .Item(1, 1, kLapis, 1)
            .Item(1, 2, kPotion, 1)
            .Item(1, 3, kRing, 1)
            .Item(1, 4, 101, 1);
        window = std::make_unique<CItemCompensation>();
        window->Build(kCompensationX, kCompensationY);
    }
    void TearDown() override {
        // The window goes before the base fixture is torn down, so its destructor still runs with
        // the fixture's state in place.
        window.reset();
        SheetItemTest::TearDown();
    }

    int32_t WinUpdate() { return window->Update(sheet.get()); }
    // Puts the pick straight into the sheet's drag fields instead of clicking an inventory cell,
    // then releases the button at the given place. The result is that of the pass that saw the
    // release: 1 also for a refused item, since the window has taken the drop.
    int32_t DropAt(uint8_t slot, int32_t x, int32_t y) {
        sheet->m_DragBag = 1;
        sheet->m_DragSlot = slot;
        H().Idle(x, y);
        WinUpdate();
        H().Frame(x, y, kButtonReleased, kButtonPressed);
        return WinUpdate();
    }
    // Aims 10 pixels inside the button, whose corner lies at (94, 390) in the window.
    void ClickAction() {
        H().Click(kCompensationX + 94 + 10, kCompensationY + 390 + 10, [&] { return WinUpdate(); });
    }

    std::unique_ptr<CItemCompensation> window;
};

TEST_F(CompensationTest, ExcludedKindsAreRefusedSilentlyAndTheDropOnlyClearsThePick) {
    // Opening has the NPC speak message 5508.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"62 22 5508 0 0 0"}));
    // The result 1 and the cleared pick (255) show that the drop was handled, while the empty slot
    // and the disabled button show that the item was refused. Slot 0 is left for the end, as the
    // counterexample that is taken.
    for (const uint8_t slot : {1, 2, 3, 4}) {  // lapis, potion, ring, group 100
        EXPECT_EQ(DropAt(slot, kCellX + 16, kCellY + 16), 1);
        EXPECT_EQ(window->m_Slot.filled, 0) << int{slot};
        EXPECT_EQ(window->m_Action.m_bEnabled, 0);
        EXPECT_EQ(sheet->m_DragSlot, 255);
    }
    EXPECT_TRUE(H().chat.empty());
    DropAt(0, kCellX + 16, kCellY + 16);
    EXPECT_EQ(window->m_Slot.filled, 1);
    EXPECT_EQ(window->m_Action.m_bEnabled, 1);
    // The window does not lock the item.
    EXPECT_TRUE(Notices().empty());
}

// The reach is inclusive: with a 32 pixel cell, offsets from -8 to 40 count on both axes. So 40
// and -8 place the item, while -9 and 41 do not.
TEST_F(CompensationTest, TheDropCellReachesEightPixelsBeyondTheSlot) {
    struct Case {
        int32_t x, y;
        bool placed;
    };
    for (const Case c : {Case{kCellX - 6, kCellY + 10, true}, Case{kCellX + 32 + 8, kCellY, true},
                         Case{kCellX + 10, kCellY - 8, true}, Case{kCellX - 9, kCellY, false},
                         Case{kCellX, kCellY + 32 + 9, false}}) {
        // Without this, an item placed by the case before would still fill the slot and a missed
        // drop would look like a hit.
        window->ClearSlot();
        DropAt(0, c.x, c.y);
        EXPECT_EQ(window->m_Slot.filled != 0, c.placed) << c.x - kCellX << "," << c.y - kCellY;
    }
}

TEST_F(CompensationTest, TheButtonAsksOnlyWhileAnNpcIsTalkedTo) {
    DropAt(0, kCellX + 16, kCellY + 16);
    ClickAction();
    // The request ends in 1, 0, the bag and slot the item was dropped from.
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x08, 0x08, 1, 0}}));
    // Any number of times while the slot is filled.
    ClickAction();
    EXPECT_EQ(H().TakeRequests().size(), 1u);
    // Only the talk partner changes between the clicks; the slot stays filled, so the missing
    // request can only come from this.
    g_GameData.m_TalkNpcObjectId = 0;
    ClickAction();
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(CompensationTest, TheItemDraggedOutOfTheWidenedCellLeavesTheSlot) {
    DropAt(0, kCellX + 16, kCellY + 16);
    // The press must find no item picked on the sheet, or it would count as part of a drop rather
    // than the start of a drag out of the slot.
    sheet->m_DragSlot = 255;
    H().Frame(kCellX + 16, kCellY + 16, kButtonPressed, kButtonUp);
    EXPECT_EQ(WinUpdate(), 1);
    EXPECT_EQ(window->m_DragState, 0);
    // 38 lies outside the 32 pixel cell but within its reach of 40, so the item stays.
    H().Frame(kCellX + 38, kCellY + 16, kButtonReleased, kButtonPressed);
    WinUpdate();
    EXPECT_EQ(window->m_Slot.filled, 1);
    H().Frame(kCellX + 16, kCellY + 16, kButtonPressed, kButtonUp);
    WinUpdate();
    // 60 is beyond the reach of 40: the slot is emptied and the button disabled with it.
    H().Frame(kCellX + 16, kCellY + 60, kButtonReleased, kButtonPressed);
    EXPECT_EQ(WinUpdate(), 1);
    EXPECT_EQ(window->m_Slot.filled, 0);
    EXPECT_EQ(window->m_Action.m_bEnabled, 0);
}

TEST_F(CompensationTest, AnItemMovedAwayThroughTheInventoryLeavesTheSlot) {
    DropAt(0, kCellX + 16, kCellY + 16);
    // The record holds its set mark, then the place the item left (bag 1, slot 0) and the place it
    // went to (bag 2, slot 5). The window compares the first place with that of its own item.
    g_GameData.m_LastItemMove = {1, 1, 0, 2, 5};
    H().Idle();
    EXPECT_EQ(WinUpdate(), 1);
    EXPECT_EQ(window->m_Slot.filled, 0);
    // A move of something else is forgotten at the next pass.
    DropAt(0, kCellX + 16, kCellY + 16);
    g_GameData.m_LastItemMove = {1, 3, 3, 4, 4};
    H().Idle();
    EXPECT_EQ(WinUpdate(), 0);
    EXPECT_EQ(g_GameData.m_LastItemMove.set, 0);
    EXPECT_EQ(window->m_Slot.filled, 1);
}

// ---- The success flare ----

TEST(SuccessFlareAlphaTest, FadesInForThreeHundredAndOutForTwoHundredMilliseconds) {
    struct Case {
        uint32_t remaining;
        int32_t alpha;
        uint8_t phaseAfter;
    };
    // One phase runs through all cases, so their order matters. Fading in, alpha is (500 -
    // remaining) / 2: 350 gives 75 and 201 gives 149. The first 200 still gives 150 but switches
    // the phase, so the second is already fading out at 200 / 2 = 100.
    uint8_t phase = 0;
    for (const Case c : {Case{500, 0, 0}, Case{350, 75, 0}, Case{201, 149, 0}, Case{200, 150, 1},
                         Case{200, 100, 1}, Case{1, 0, 1}, Case{0, 0, 1}}) {
        EXPECT_EQ(SuccessFlareAlpha(c.remaining, phase), c.alpha) << c.remaining;
        EXPECT_EQ(phase, c.phaseAfter) << c.remaining;
    }
    // More than the whole flare still left: no negative alpha.
    phase = 0;
    // The fade-in formula would give (500 - 900) / 2 = -200 here; it is held at 0.
    EXPECT_EQ(SuccessFlareAlpha(900, phase), 0);
}

class SuccessFlareDrawTest : public UiTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("Lensflare/flare0.jpg",
                       velmor::test::WriteJpeg(8, 8, velmor::test::SolidTexels(8, 8, 0xFFFFFFFF)));
    }
    void SetUp() override {
        UiTest::SetUp();
        // The global clock points at a member of this fixture, so TearDown must unset it before
        // the fixture is destroyed.
        plat::SetClock(&clock);
        g_GameData.RestoreDefaults();
        velmor::test::GameStateBuilder(g_GameData)
            .ItemRows({ShopItem(kSword, 1)})
            .Item(1, 0, kSword, 1);
    }
    void TearDown() override {
        g_GameData.RestoreDefaults();
        plat::SetClock(nullptr);
        UiTest::TearDown();
    }
    // The flare's draw of this frame: its alpha, -1 when it was not drawn; the blend states
    // around it must be additive and then restored.
    int32_t FlareAlphaDrawn(CItemCompensation& window) {
        Mark();
        window.Draw();
        // The flare is a 100 pixel square starting 32 pixels left of and above the cell, with its
        // corners moved by half a pixel: from (478.5, 201.5) to (578.5, 301.5). Its draw is
        // recognised by two opposite corners.
        const float left = static_cast<float>(kCellX - 32) - 0.5f;
        const float top = static_cast<float>(kCellY - 32) - 0.5f;
        for (const RecordedDraw& draw : Draws()) {
            if (draw.Position(0).x == left && draw.Position(0).y == top &&
                draw.Position(2).x == left + 100 && draw.Position(2).y == top + 100) {
                const std::vector<std::string> lines =
                    Device()->Lines(EventKind::RenderState, mark_);
                const auto one = std::find(lines.begin(), lines.end(), "rs DestBlend=One");
                EXPECT_NE(one, lines.end());
                // The search starts at the additive state, so a normal blend set before it does
                // not pass for the restoring one.
                EXPECT_NE(std::find(one, lines.end(), "rs DestBlend=InvSrcAlpha"), lines.end());
                return static_cast<int32_t>(draw.Diffuse(0) >> 24);
            }
        }
        return -1;
    }

    plat::FakeClock clock;
};

TEST_F(SuccessFlareDrawTest, TheFlareFadesOverTheSlotAdditivelyAndClearsItself) {
    CItemCompensation window;
    window.Build(kCompensationX, kCompensationY);
    window.m_Slot.Fill(1, 0);
    clock.SetMilliseconds(5000);
    StartSuccessFlare();
    struct Case {
        uint32_t now;
        int32_t alpha;
    };
    // The flare started at 5000 ends at 5500, so these times leave 500, 200, 200 and 1
    // milliseconds. The repeated 5300 shows the phase switching between two draws at the same
    // time.
    for (const Case c : {Case{5000, 0}, Case{5300, 150}, Case{5300, 100}, Case{5499, 0}}) {
        clock.SetMilliseconds(c.now);
        EXPECT_EQ(FlareAlphaDrawn(window), c.alpha) << c.now;
    }
    // With nothing left the draw is skipped, and the same pass clears both the shared flash record
    // and the window's own phase and alpha, ready for the next flare.
    clock.SetMilliseconds(5500);
    EXPECT_EQ(FlareAlphaDrawn(window), -1);
    EXPECT_EQ(g_GameData.m_TextFlash.flag, 0);
    EXPECT_EQ(g_GameData.m_TextFlash.until, 0u);
    EXPECT_EQ(window.m_Flare.m_Phase, 0);
    EXPECT_EQ(window.m_Flare.m_Alpha, 0);
}

}  // namespace
}  // namespace ui_test
