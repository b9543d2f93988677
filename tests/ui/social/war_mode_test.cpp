// The war mode chooser on the record device: which rows the real level allows and how they are
// coloured, the selection by row, the confirmation's requests and the equipment filed under the
// mode left, the hiding mode, and Escape through the window manager.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tests/ui/framework/window_manager_frame_fixture.h"
#include "ui/framework/window/window_creators.h"
#include "ui/quest/key_bindings.h"
#include "ui/quest/option_window.h"
#include "ui/quest/system_option_page.h"
#include "ui/social/war_mode.h"

namespace ui_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Tests the war mode chooser both on its own and under the window manager. In the first fixture a
// test sets the mode and levels with Mode, presses a row to select it and clicks OK; the window
// then files the equipment, sends its requests and closes. The outcome is read from g_GameData,
// from the harness's requests and chat, and from the window's fields. The later fixtures run whole
// manager frames, where Escape and the H key reach the chooser only if nothing ahead of it uses
// the key.
class WarModeTest : public UiTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        const auto solid = [](int w, int h) {
            return velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, 0xFFFFFFFF));
        };
        // Without these images IsLoaded would be false from the start, and the checks that closing
        // releases them would prove nothing.
        writer.AddFile("interface/WarMode/warmode_bg.tga", solid(256, 256));
        writer.AddFile("interface/WarMode/warmode_select.tga", solid(256, 64));
        writer.AddFile("interface/Common/button/close.tga", solid(32, 128));
    }
    void SetUp() override {
        UiTest::SetUp();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        for (int32_t id : {5630, 10504, 10505, 10506, 12004}) {
            const std::string text = "M" + std::to_string(id);
            SystemMessages().Set(id, std::u16string(text.begin(), text.end()));
        }
        window.Open();
        h.Idle();
        window.Update();
    }
    void TearDown() override {
        FreeSystemMessages();
        UiTest::TearDown();
    }
    static void Mode(int32_t mode, uint32_t level, int32_t baseLevel = 0) {
        // In mode 0 the player's own level counts; in the other modes it is the level kept in
        // m_WarModeValue, whatever m_Level says.
        g_GameData.m_WarMode = mode;
        g_GameData.m_Level = level;
        g_GameData.m_WarModeValue = baseLevel;
    }
    // A press on the row of mode i.
    int32_t PressRow(int32_t i, int32_t dx = 50, int32_t dy = 20) {
        // Rows start 62 below the window's top and follow each other every 39 pixels, so row 2
        // begins at 62 + 78 = 140. The default offsets land well inside a row.
        h.Frame(window.m_nX + dx, window.m_nY + 62 + 39 * i + dy, kButtonPressed, kButtonUp);
        const int32_t r = window.Update();
        // The idle frame lets go of the button, so the next PressRow is a new press.
        h.Idle();
        window.Update();
        return r;
    }
    void ClickOk() {
        h.Click(window.m_OkButton.m_nX + 4, window.m_OkButton.m_nY + 4,
                [&] { return window.Update(); });
    }
    // The colours the rows' names were drawn in (as the record device writes them).
    std::vector<std::string> RowColours() {
        Mark();
        window.Draw();
        std::vector<std::string> colours;
        for (const std::string& line : TextLines()) {
            // Matches the row names M10504 to M10506 but neither M5630 nor M12004. The match
            // begins at the blank before the quotation mark, so the search for the preceding blank
            // starts one character earlier, and the colour is what stands between the two.
            const size_t quote = line.find(" \"M105");
            if (quote != std::string::npos) {
                const size_t space = line.rfind(' ', quote - 1);
                colours.push_back(line.substr(space + 1, quote - space - 1));
            }
        }
        return colours;
    }

    velmor::test::WindowHarness h;
    CWarMode window;
};

TEST_F(WarModeTest, TheRealLevelDecidesWhichRowsAreSelectableAndHowTheyAreColoured) {
    struct Case {
        const char* what;
        int32_t mode;
        uint32_t level;
        int32_t base;
        std::vector<std::string> colours;
        std::vector<int32_t> selectable;
    };
    // Red marks the current mode, which cannot be chosen again, grey a row the level does not
    // allow, and white a free one. In mode 1 the level of 5 is passed over for the kept 40, so
    // both other rows are free.
    const Case cases[] = {
        {"level 14 in mode 0", 0, 14, 0, {"FFFF0000", "FF969696", "FF969696"}, {}},
        {"level 30 in mode 0", 0, 30, 0, {"FFFF0000", "FFFFFFFF", "FFFFFFFF"}, {1, 2}},
        {"mode 1, base level 40", 1, 5, 40, {"FFFFFFFF", "FFFF0000", "FFFFFFFF"}, {0, 2}},
        {"mode 2, base level 20", 2, 90, 20, {"FFFFFFFF", "FFFFFFFF", "FFFF0000"}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mode(c.mode, c.level, c.base);
        EXPECT_EQ(RowColours(), c.colours);
        std::vector<int32_t> selectable;
        for (int32_t i = 0; i < 3; ++i) {
            // Cleared before each press, so a refused row cannot pass on the selection made by the
            // row before it.
            window.m_nSelected = -1;
            if (PressRow(i) == 1 && window.m_nSelected == i) {
                selectable.push_back(i);
            }
        }
        EXPECT_EQ(selectable, c.selectable);
    }
}

TEST_F(WarModeTest, ARowIsHitFromItsLeftTopToItsRightBottomEdge) {
    Mode(0, 50);
    const struct {
        int32_t row, dx, dy;
        int32_t selected;
    } cases[] = {{1, 24, 0, 1}, {1, 170, 39, 1}, {2, 23, 10, -1}, {2, 171, 10, -1}, {2, 24, 40, -1}};
    for (const auto& c : cases) {
        window.m_nSelected = -1;
        PressRow(c.row, c.dx, c.dy);
        EXPECT_EQ(window.m_nSelected, c.selected) << c.row << " " << c.dx << "," << c.dy;
    }
}

TEST_F(WarModeTest, ConfirmingFromModeZeroKeepsTheLevelThenSendsTheLayoutAndTheMode) {
    // The kept level starts at 7, so finding 33 afterwards shows that leaving mode 0 stored the
    // real level.
    Mode(0, 33, 7);
    g_GameData.m_Bags[0][3].type = 17;
    g_GameData.m_Bags[0][16].typeId = 9;
    PressRow(2);
    // Requests made so far are thrown away, so the list below holds just those of the
    // confirmation.
    h.TakeRequests();
    ClickOk();
    EXPECT_EQ(g_GameData.m_WarModeValue, 33);
    const std::vector<Bytes> sent = h.TakeRequests();
    // The layout is checked at the front and the mode at the back, which leaves room for further
    // requests between them. The mode request is 0x0229, low byte first, followed by the mode as
    // four bytes.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.front()[0], 0x0B);
    EXPECT_EQ(sent.front()[1], 0x01);
    EXPECT_EQ(sent.back(), (Bytes{0x02, 0x29, 2, 0, 0, 0}));
    // Filed under 0, the mode being left, not under the chosen mode 2.
    EXPECT_EQ(g_GameData.m_ModeEquipment[0][3].type, 17);
    EXPECT_EQ(g_GameData.m_ModeEquipment[0][16].typeId, 9);
    EXPECT_EQ(window.m_bShown, 0);
    EXPECT_EQ(window.m_nSelected, -1);
    EXPECT_FALSE(window.m_Background.IsLoaded());
}

TEST_F(WarModeTest, InTheHidingModeAConfirmationOnlySaysSoFilesTheEquipmentAndCloses) {
    // The kept level of 50 is what makes row 1 selectable here; the real level is 10.
    Mode(3, 10, 50);
    g_GameData.m_Bags[0][5].type = 8;
    PressRow(1);
    ASSERT_EQ(window.m_nSelected, 1);
    h.TakeRequests();
    h.chat.clear();
    ClickOk();
    EXPECT_TRUE(h.TakeRequests().empty());
    ASSERT_EQ(h.chat.size(), 1u);
    EXPECT_EQ(h.chat[0].id, 5630);
    EXPECT_EQ(h.chat[0].type, 5);
    EXPECT_EQ(g_GameData.m_ModeEquipment[3][5].type, 8);
    // The kept level is not replaced by the real level of 10, as it would be when leaving mode 0.
    EXPECT_EQ(g_GameData.m_WarModeValue, 50);
    EXPECT_EQ(window.m_bShown, 0);
}

TEST_F(WarModeTest, OkWithoutASelectionDoesNothingAndTheCloseButtonClosesAndReleases) {
    Mode(0, 50);
    h.TakeRequests();
    ClickOk();
    EXPECT_TRUE(h.TakeRequests().empty());
    EXPECT_EQ(window.m_bShown, 1);
    // Something has to be selected first, so that the -1 below shows the close button dropping it.
    PressRow(1);
    h.Click(window.m_CloseButton.m_nX + 4, window.m_CloseButton.m_nY + 4,
            [&] { return window.Update(); });
    EXPECT_EQ(window.m_bShown, 0);
    EXPECT_EQ(window.m_nSelected, -1);
    EXPECT_FALSE(window.m_Mark.IsLoaded());
    EXPECT_TRUE(h.TakeRequests().empty());
}

TEST_F(WarModeTest, ItStandsCentredOnEveryFrameWithTheMarkOnTheSelectedRow) {
    Mode(0, 50);
    PressRow(2);
    // The position is spoilt after the press, so the centred values can only come from Draw.
    window.m_nX = 5;
    window.m_nY = 7;
    Mark();
    window.Draw();
    EXPECT_EQ(window.m_nX, 1024 / 2 - 108);
    EXPECT_EQ(window.m_nY, 768 / 2 - 109);
    bool mark = false;
    for (const RecordedDraw& d : Draws()) {
        if (d.vertexCount >= 4 && d.textures[0] == window.m_Mark.m_pTexture->Id()) {
            mark = true;
            // Recorded corners lie half a pixel up and to the left of the pixel they cover, hence
            // the 0.5. The mark for row 2 stands at 54 + 2 x 39 = 132, eight pixels above the
            // row's own top at 140.
            EXPECT_FLOAT_EQ(d.Position(0).x + 0.5f, static_cast<float>(window.m_nX + 15));
            EXPECT_FLOAT_EQ(d.Position(0).y + 0.5f, static_cast<float>(window.m_nY + 54 + 78));
        }
    }
    EXPECT_TRUE(mark);
}

// Escape through the window manager closes the window with the paper sound and releases it.
class WarModeEscapeTest : public WindowManagerFrameTest {};

TEST_F(WarModeEscapeTest, EscapeHidesItWithThePaperSoundAndReleasesIt) {
    // Registered before Ready, so that the manager has a chooser for Find to return.
    CWindowCreators::Get().Register(WindowClass::WarMode, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CWarMode>());
    });
    CWindowManager& m = Ready();
    auto* war = dynamic_cast<CWarMode*>(m.Find<CWarModeChooser>(WindowClass::WarMode));
    ASSERT_NE(war, nullptr);
    // The other windows are hidden so that Escape has the chooser to close and not one of them.
    for (CWindow* window : m.m_ZOrder) {
        if (window != nullptr) {
            window->m_bShown = 0;
        }
    }
    m.Find(WindowClass::ItemDetailedView)->m_bShown = 0;
    war->Open();
    war->m_nSelected = 1;
    // Reading the count also starts it afresh, so the later reading covers this one frame.
    sound_.Plays();
    Frame(Bound(19));
    EXPECT_EQ(war->m_bShown, 0);
    EXPECT_EQ(war->m_nSelected, -1);
    EXPECT_FALSE(war->m_Background.IsLoaded());
    EXPECT_EQ(sound_.Plays(), 1);
}

// The H key opens and closes the chooser through the manager's hot keys, as the other window keys
// do: not while a text field has the keyboard, not while the option window waits for a key (the
// slot takes it), and not once the player has bound H to an action.
class WarModeKeyTest : public WindowManagerFrameTest {
protected:
    // The keyboard's scan code for H, not a character code.
    static constexpr int kKeyH = 0x23;

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        // The base fixture's images are still needed, as its other windows are shown in these
        // tests too.
        WindowManagerFrameTest::AddArchiveFiles(writer);
        const auto solid = [](int w, int h) {
            return velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, ~0u));
        };
        writer.AddFile("interface/WarMode/warmode_bg.tga", solid(256, 256));
        writer.AddFile("interface/WarMode/warmode_select.tga", solid(256, 64));
    }
    void SetUp() override {
        WindowManagerFrameTest::SetUp();
        // Both creators have to be in place before Ready, since the tests look for the chooser and
        // the option window in the manager.
        CWindowCreators::Get().Register(WindowClass::WarMode, [](int32_t) {
            return std::unique_ptr<CWindow>(std::make_unique<CWarMode>());
        });
        CWindowCreators::Get().Register(WindowClass::SheetOption, [](int32_t) {
            return std::unique_ptr<CWindow>(std::make_unique<COptionWindow>());
        });
        CWindowManager& m = Ready();
        for (CWindow* window : m.m_ZOrder) {
            if (window != nullptr) {
                window->m_bShown = 0;
            }
        }
        m.Find(WindowClass::ItemDetailedView)->m_bShown = 0;
        war_ = dynamic_cast<CWarMode*>(m.Find<CWarModeChooser>(WindowClass::WarMode));
        ASSERT_NE(war_, nullptr);
        ASSERT_EQ(war_->m_bShown, 0);
    }
    // A left click at (x, y): the press frame, then the release frame.
    void ClickAt(int32_t x, int32_t y) {
        g_Cursor.m_nX = x;
        g_Cursor.m_nY = y;
        g_Input.m_nPrevLButton = kButtonUp;
        g_Input.m_nLButton = kButtonPressed;
        Frame();
        g_Input.m_nPrevLButton = kButtonPressed;
        g_Input.m_nLButton = kButtonReleased;
        Frame();
        // A third frame brings the button to rest; otherwise the next Frame would see the same
        // release again.
        g_Input.m_nPrevLButton = kButtonReleased;
        g_Input.m_nLButton = kButtonUp;
        Frame();
    }

    // Borrowed: the creator hands the window to the manager, which owns it.
    CWarMode* war_ = nullptr;
};

TEST_F(WarModeKeyTest, TheKeyOpensItAtTheFrontAndClosesItAsEscapeDoes) {
    CWindowManager& m = Manager();
    sound_.Plays();
    // A result of 1 means that the key was used.
    EXPECT_EQ(Frame(kKeyH), 1);
    EXPECT_EQ(war_->m_bShown, 1);
    EXPECT_EQ(m.m_ZOrder[0], war_);
    EXPECT_TRUE(war_->m_Background.IsLoaded());
    EXPECT_TRUE(war_->m_Mark.IsLoaded());
    EXPECT_EQ(war_->m_nSelected, -1);
    EXPECT_EQ(sound_.Plays(), 1) << "the window sound";

    // The key again: hidden, selection cleared, images released.
    war_->m_nSelected = 2;
    EXPECT_EQ(Frame(kKeyH), 1);
    EXPECT_EQ(war_->m_bShown, 0);
    EXPECT_EQ(war_->m_nSelected, -1);
    EXPECT_FALSE(war_->m_Background.IsLoaded());
    EXPECT_FALSE(war_->m_Mark.IsLoaded());

    // Opened by the key, closed by Escape with the paper sound.
    Frame(kKeyH);
    ASSERT_EQ(war_->m_bShown, 1);
    war_->m_nSelected = 1;
    sound_.Plays();
    Frame(Bound(19));
    EXPECT_EQ(war_->m_bShown, 0);
    EXPECT_EQ(war_->m_nSelected, -1);
    EXPECT_FALSE(war_->m_Background.IsLoaded());
    EXPECT_EQ(sound_.Plays(), 1);
}

TEST_F(WarModeKeyTest, TheKeyDoesNothingWhileTheKeyboardIsTakenOrTheKeyIsBound) {
    g_bTextInputActive = 1;
    Frame(kKeyH);
    EXPECT_EQ(war_->m_bShown, 0) << "a text field has the keyboard";
    g_bTextInputActive = 0;

    // References are needed here, because a plain list would hold copies and the binding would
    // never reach g_Settings. One entry comes from each of the two key tables, as a key bound in
    // either must block the chooser.
    for (int32_t& binding : {std::ref(g_Settings.OPTION.KEY[4]),
                             std::ref(g_Settings.OPTION.ADD_KEY[9])}) {
        const int32_t saved = binding;
        binding = kKeyH;
        Frame(kKeyH);
        EXPECT_EQ(war_->m_bShown, 0) << "H bound by the player";
        binding = saved;
    }
    // A frame without a key separates the next press from the ones before it.
    Frame();
    Frame(kKeyH);
    EXPECT_EQ(war_->m_bShown, 1) << "the key is free again";
}

TEST_F(WarModeKeyTest, AKeyTheOptionWindowCapturesGoesToTheSlotNotToTheChooser) {
    CWindowManager& m = Manager();
    EXPECT_EQ(Frame(Bound(13)), 1);
    auto* options = dynamic_cast<COptionWindow*>(m.Find<CSheetoption_V2>(WindowClass::SheetOption));
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->m_bShown, 1);
    // The click goes to the middle of the button's hit area, worked out from the window's position
    // and the button's offsets.
    const CButton& system = options->m_Buttons[COptionWindow::kSystem];
    ClickAt(options->m_nX + system.m_nXOffset + system.m_nHitWidth / 2,
            options->m_nY + system.m_nYOffset + system.m_nHitHeight / 2);
    SheetSystemOption* page = options->SystemPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_bShown, 1) << "the system page";
    // The tab is set directly, so that the next click finds the key slots.
    page->m_nTab = 3;

    constexpr int kInventorySlot = 15;
    const KeySlotRect slot = KeySlotRectOf(kInventorySlot);
    ClickAt(page->m_nX + slot.left + 2, page->m_nY + slot.top + 2);
    ASSERT_NE(page->m_Flags & SheetSystemOption::kCapturing, 0u) << "the slot waits for a key";
    EXPECT_EQ(g_bTextInputActive, 1);

    // The cursor leaves the slot, so the next frame brings nothing but the key.
    g_Cursor.m_nX = 10;
    g_Cursor.m_nY = 10;
    // The capture ends in this same frame and g_bTextInputActive falls back to 0. The chooser
    // would open if the manager still passed the key on afterwards, so the key has to count as
    // used up.
    EXPECT_EQ(Frame(kKeyH), 1) << "the captured key is used up";
    EXPECT_EQ(page->m_KeyCodes[kInventorySlot], kKeyH);
    EXPECT_EQ(page->m_Flags & SheetSystemOption::kCapturing, 0u);
    EXPECT_EQ(g_bTextInputActive, 0);
    EXPECT_EQ(war_->m_bShown, 0) << "the chooser stays closed";
    EXPECT_EQ(options->m_bShown, 1);
}

}  // namespace
}  // namespace ui_test
