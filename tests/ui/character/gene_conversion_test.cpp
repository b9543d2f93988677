// The gene experience conversion dialog: notice 12 opens it for a bag place in a free mode and
// closes it, the place stays locked while it is open, the amount field takes at most five
// digits and never shows more than the item takes (nor more than the request can carry), and OK
// sends exactly the amount shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "state/game_data.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/hex.h"
#include "tests/ui/trade/entry_dialog_fixture.h"
#include "ui/character/gene_conversion.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/slot_notice.h"

namespace ui_test {
namespace {

class GeneConversionTest : public EntryDialogTest {
protected:
    // On 1024 x 768 the dialog lies at (512 - 147, 384 - 122).
    static constexpr int32_t kX = 365, kY = 262;
    static constexpr int32_t kBag = 2, kSlot = 3;
    static constexpr uint8_t kBook = 1, kBigBook = 2;

    void SetUp() override {
        EntryDialogTest::SetUp();
        if (!GetUIMsgObjMng()) {
            PushSlotNotice(0, 0, 0, 0, 0, 0);
        }
        GetUIMsgObjMng()->Clear();
        velmor::test::GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", 90}, {"itemtypeid", kBook}, {"spellbookexp", 300}},
                       {{"itemtype", 90}, {"itemtypeid", kBigBook}, {"spellbookexp", 100000}}})
            .Item(kBag, kSlot, 90, kBook);
    }
    void TearDown() override {
        GetUIMsgObjMng()->Clear();
        EntryDialogTest::TearDown();
    }

    // Notice 12 with its three values, as the answers post it.
    static void Notice(CConvertGeneExpWindow& window, int32_t a, int32_t b = 0, int32_t c = 0) {
        window.OnNotice({51, 12, a, b, c, 0, 0});
    }
    // The notices posted since the last call: "target kind bag slot".
    static std::vector<std::string> Posted() {
        std::vector<std::string> out;
        while (auto notice = GetUIMsgObjMng()->Pop()) {
            out.push_back(std::to_string(notice->target) + " " + std::to_string(notice->kind) +
                          " " + std::to_string(notice->value1) + " " +
                          std::to_string(notice->value2));
        }
        return out;
    }
    std::vector<std::string> Sent() { return velmor::test::ToHex(H().TakeRequests()); }
    // Opened for the place, the notices of the opening taken.
    void Open(CConvertGeneExpWindow& window) {
        g_GameData.m_UIMode = 0;
        Notice(window, 1, kBag, kSlot);
        Posted();
        H().Idle();
        window.Update();
    }
    int32_t ClickAt(CConvertGeneExpWindow& window, int32_t dx, int32_t dy) {
        return H().Click(kX + dx, kY + dy, [&] { return window.Update(); });
    }
    int32_t ClickField(CConvertGeneExpWindow& window) { return ClickAt(window, 100, 170); }
    int32_t ClickOk(CConvertGeneExpWindow& window) { return ClickAt(window, 49 + 30, 200 + 14); }
    // Keys typed into the shared edit, then a frame drawn, which reads the field.
    void Type(CConvertGeneExpWindow& window, const std::string& keys) {
        window.Draw();
        for (char key : keys) {
            Edit().OnChar(static_cast<uint8_t>(key));
        }
        window.Draw();
    }
    // One idle frame: Update, then Draw.
    void NextFrame(CConvertGeneExpWindow& window) {
        H().Idle();
        window.Update();
        window.Draw();
    }
};

TEST_F(GeneConversionTest, StartsHiddenInTheMiddleOfTheScreen) {
    CConvertGeneExpWindow window;
    EXPECT_EQ(window.m_nX, kX);
    EXPECT_EQ(window.m_nY, kY);
    EXPECT_EQ(window.m_bShown, 0);
    EXPECT_EQ(window.Update(), 0);
}

// Opening needs a free mode: one in which no window of its own takes item hand-overs.
TEST_F(GeneConversionTest, NoticeTwelveOpensInAFreeModeOnly) {
    struct Case {
        const char* what;
        int32_t mode;
        bool opens;
    };
    const Case cases[] = {
        {"no mode", 0, true},
        {"the inspect window's mode", 26, true},
        {"an NPC dialogue", 100, false},
        {"its own mode, owned by nobody shown", 129, false},
        {"the trade", 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CConvertGeneExpWindow window;
        g_GameData.m_UIMode = c.mode;
        Notice(window, 1, kBag, kSlot);
        EXPECT_EQ(window.m_bShown, c.opens ? 1 : 0);
        EXPECT_EQ(g_GameData.m_UIMode, c.opens ? 129 : c.mode);
        const std::vector<std::string> lock = {"1 0 2 3"};
        EXPECT_EQ(Posted(), c.opens ? lock : std::vector<std::string>{});
        if (c.opens) {
            EXPECT_EQ(window.Bag(), kBag);
            EXPECT_EQ(window.Slot(), kSlot);
            EXPECT_FALSE(window.Editing());
            EXPECT_STREQ(window.AmountText(), "");
        }
    }
}

TEST_F(GeneConversionTest, EveryWayOfClosingUnlocksThePlace) {
    struct Case {
        const char* what;
        std::function<void(CConvertGeneExpWindow&)> close;
        int32_t modeAfter;
    };
    const auto modeBecomes = [this](int32_t mode) {
        return [this, mode](CConvertGeneExpWindow& w) {
            g_GameData.m_UIMode = mode;
            H().Idle();
            EXPECT_EQ(w.Update(), 1);
        };
    };
    const std::vector<Case> cases = {
        {"the answer's notice", [](CConvertGeneExpWindow& w) { Notice(w, 0); }, 0},
        {"cancel", [this](CConvertGeneExpWindow& w) { EXPECT_EQ(ClickAt(w, 138 + 30, 214), 1); },
         0},
        {"the mode given up", modeBecomes(0), 0},
        // Another window that took the game into its own mode keeps it.
        {"another window's mode", modeBecomes(100), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CConvertGeneExpWindow window;
        Open(window);
        ClickField(window);
        ASSERT_TRUE(window.Editing());
        c.close(window);
        EXPECT_EQ(window.m_bShown, 0);
        EXPECT_EQ(g_GameData.m_UIMode, c.modeAfter);
        EXPECT_EQ(Posted(), std::vector<std::string>{"1 1 2 3"});
        EXPECT_FALSE(window.Editing());
        EXPECT_EQ(g_bTextInputActive, 0);
        EXPECT_EQ(Edit().m_bDigitsOnly, 0);
        EXPECT_STREQ(window.AmountText(), "");
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(GeneConversionTest, OpenNoticesAreIgnoredWhileOpenAndOtherNoticesDoNothing) {
    CConvertGeneExpWindow window;
    Open(window);
    Notice(window, 1, 4, 5);
    window.OnNotice({51, 3, 0, 0, 0, 0, 0});
    EXPECT_EQ(window.m_bShown, 1);
    EXPECT_EQ(window.Bag(), kBag);
    EXPECT_TRUE(Posted().empty());
}

// Only an open window has a place to unlock; one opened again moves its lock.
TEST_F(GeneConversionTest, ALateCloseLeavesLocksAloneAndAReopenMovesTheLock) {
    CConvertGeneExpWindow window;
    Notice(window, 0);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(g_GameData.m_UIMode, 0);

    Open(window);
    g_GameData.m_UIMode = 0;  // given up, and a new opening comes before the next frame
    Notice(window, 1, 4, 5);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"1 1 2 3", "1 0 4 5"}));
    EXPECT_EQ(window.m_bShown, 1);
    EXPECT_EQ(g_GameData.m_UIMode, 129);
}

TEST_F(GeneConversionTest, TheFieldTakesFiveDigitsAndRefusesLetters) {
    CConvertGeneExpWindow window;
    Open(window);
    EXPECT_EQ(ClickField(window), 0);
    EXPECT_TRUE(window.Editing());
    EXPECT_EQ(g_bTextInputActive, 1);
    Type(window, "2a5x06");
    EXPECT_STREQ(window.AmountText(), "2506");
    Type(window, "78");
    EXPECT_STREQ(window.AmountText(), "25067");
}

// Typed above the item's limit, the field shows the limit on the next frame and OK sends it.
TEST_F(GeneConversionTest, AnAmountAboveTheLimitIsCutBackAndOkSendsWhatIsShown) {
    CConvertGeneExpWindow window;
    Open(window);
    ClickField(window);
    Type(window, "500");
    EXPECT_STREQ(window.AmountText(), "500");
    NextFrame(window);
    EXPECT_STREQ(window.AmountText(), "300");
    EXPECT_EQ(Edit().GetNarrowText(), "300");
    EXPECT_EQ(ClickOk(window), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"120802032c01"});
    EXPECT_EQ(window.m_bShown, 1) << "the answer closes it";
}

// The request carries 16 bits: an item that takes more is still offered at most 65535, and an
// amount above that which OK meets before the field was cut back is not sent cut to 16 bits.
TEST_F(GeneConversionTest, TheFieldNeverOffersMoreThanTheRequestCarries) {
    g_GameData.m_Bags[kBag][kSlot].typeId = kBigBook;
    CConvertGeneExpWindow window;
    Open(window);
    ClickField(window);
    Type(window, "70000");
    EXPECT_EQ(ClickOk(window), 1);
    EXPECT_TRUE(Sent().empty());
    NextFrame(window);
    EXPECT_STREQ(window.AmountText(), "65535");
    ClickOk(window);
    EXPECT_EQ(Sent(), std::vector<std::string>{"12080203ffff"});
}

TEST_F(GeneConversionTest, OkSendsZeroForAnEmptyFieldAndNothingWithoutItemInformation) {
    CConvertGeneExpWindow window;
    Open(window);
    EXPECT_EQ(ClickOk(window), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"120802030000"});
    g_GameData.m_Bags[kBag][kSlot] = {};
    EXPECT_EQ(ClickOk(window), 1);
    EXPECT_TRUE(Sent().empty());
}

// A click elsewhere gives the keyboard back; what was typed stays and is what OK sends.
TEST_F(GeneConversionTest, ClickingOutsideTheFieldEndsTypingButKeepsTheAmount) {
    CConvertGeneExpWindow window;
    Open(window);
    ClickField(window);
    Type(window, "42");
    EXPECT_EQ(ClickAt(window, 10, 10), 0);
    EXPECT_FALSE(window.Editing());
    EXPECT_EQ(g_bTextInputActive, 0);
    EXPECT_EQ(Edit().m_bDigitsOnly, 0);
    Mark();
    window.Draw();
    const std::vector<std::string> lines = TextLines();
    const std::string want = Line("default", kX + 185 - 12, kY + 167, 0xFFFFFFFF, "42");
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end())
        << ::testing::PrintToString(lines);
    ClickOk(window);
    EXPECT_EQ(Sent(), std::vector<std::string>{"120802032a00"});
}

TEST_F(GeneConversionTest, APressOnAButtonIsTakenWithoutSending) {
    CConvertGeneExpWindow window;
    Open(window);
    for (int32_t dx : {49, 49 + 67, 138}) {
        H().Frame(kX + dx, kY + 200, kButtonPressed, kButtonUp);
        EXPECT_EQ(window.Update(), 1) << dx;
        H().Frame(kX + dx, kY + 200, kButtonHeld, kButtonHeld);
        window.Update();
    }
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(window.m_bShown, 1);
}

TEST_F(GeneConversionTest, TheInventoryDropTestCoversTheWholeWindow) {
    CConvertGeneExpWindow window;
    CSheetItem inventory;
    H().Idle(kX, kY);
    EXPECT_EQ(window.HitTestDrop(&inventory), 0) << "hidden";
    Open(window);
    struct Case {
        int32_t x, y, want;
    };
    const Case cases[] = {{kX, kY, 1},          {kX + 295, kY + 245, 1}, {kX + 296, kY + 100, -1},
                          {kX + 100, kY - 1, -1}, {kX - 1, kY + 100, -1}};
    for (const Case& c : cases) {
        H().Idle(c.x, c.y);
        EXPECT_EQ(window.HitTestDrop(&inventory), c.want) << c.x - kX << "," << c.y - kY;
    }
    H().Idle(kX, kY);
    EXPECT_EQ(window.HitTestDrop(nullptr), -1);
}

TEST_F(GeneConversionTest, AmountsReadTheirLeadingDigits) {
    EXPECT_EQ(CConvertGeneExpWindow::ParseAmount(""), 0u);
    EXPECT_EQ(CConvertGeneExpWindow::ParseAmount("x12"), 0u);
    EXPECT_EQ(CConvertGeneExpWindow::ParseAmount("12x3"), 12u);
    EXPECT_EQ(CConvertGeneExpWindow::ParseAmount("99999999999999"), UINT32_MAX);
}

}  // namespace
}  // namespace ui_test
