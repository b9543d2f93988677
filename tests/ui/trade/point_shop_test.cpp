/*
 * Checks the point shop from the goods table to the bytes it sends. Open writes a table into a
 * temporary archive, mounts and loads it and builds the window, which sorts the goods into tabs.
 * Simulated clicks then select a cell and press the buttons, and the tests read the return code of
 * Update (0 stay, 1 close, 2 open the store), the open message boxes and the queued requests. A
 * purchase or present is sent only after its confirmation box is answered. Charging goes through a
 * replaceable program starter, which here just records its arguments.
 */
#include "ui/trade/point_shop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/render/render_device.h"
#include "app/settings/billing_settings.h"
#include "app/settings/settings.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "tables/text/text_convert.h"
#include "tests/support/goods_table_writer.h"
#include "tests/support/working_directory.h"
#include "tests/ui/trade/storage_fixture.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/trade/billing_page.h"
#include "ui/trade/point_shop_preview.h"
#include "world/entity/monster.h"

namespace ui_test {
namespace {

using velmor::test::GoodsRow;

constexpr uint8_t kCap = kHelmet;  // a helmet of the inventory's rows, cell 0
// An item id is the type times 1000 plus the type id, so 120003 further down is type 120, id 3.
constexpr uint32_t kCapId = kCap * 1000 + 1;

// A goods row priced 10 with icon 1.
GoodsRow Row(std::string code, uint64_t id, uint64_t category, std::vector<uint64_t> items,
             std::string name = "") {
    GoodsRow row;
    row.code = std::move(code);
    row.goodsId = id;
    row.price = 10;
    row.category = category;
    row.icon = 1;
    row.items = std::move(items);
    row.name = std::move(name);
    return row;
}

// Each test calls Open with its own rows before it touches shop, which is null until then. The
// test of OpenBillingPage needs no window and leaves it null.
class PointShopTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        g_Settings.LOGIN.LANGUAGE = 0;
        g_GameData.m_Level = 10;
        g_GameData.m_PointBalance = 1000;
        Own();
        // Replaces the starting of a real program. The program name and its arguments are appended
        // to one flat list, and true reports a successful start.
        SetBillingPageStarter(
            [this](const std::string& program, const std::vector<std::string>& arguments) {
                started.push_back(program);
                started.insert(started.end(), arguments.begin(), arguments.end());
                return true;
            });
    }
    void TearDown() override {
        // The window goes first, while the archive and the base fixture it was built on are still
        // there.
        shop.reset();
        // The starter captures this fixture, so it must be removed before the fixture is gone.
        SetBillingPageStarter(nullptr);
        g_BillingSettings = BillingSettings{};
        g_Settings.LOGIN.LANGUAGE = 0;
        UnmountDataArchive();
        StorageTest::TearDown();
    }

    // The goods table of the rows, mounted, and a shop built over it.
    void Open(const std::vector<GoodsRow>& rows) {
        // The order matters: the files must be written before the archive is mounted, the table
        // loaded after that, and the window created last because it sorts the goods that are
        // loaded by then. A failed ASSERT leaves only this helper, with shop still null.
        VelmorAsset::ArchiveWriter writer;
        for (const auto& [path, bytes] : velmor::test::GoodsTableFiles(rows)) {
            writer.AddFile(path, bytes);
        }
        writer.WriteFiles(assets / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        ASSERT_TRUE(g_GameData.m_DataFile.LoadDBItemSellData());
        shop = std::make_unique<CPointShopWindow>();
        shop->Open();
    }
    // `count` goods of category `category` from goods id `first`, each with the cap.
    static std::vector<GoodsRow> Many(int count, uint64_t category, uint64_t first = 1) {
        std::vector<GoodsRow> rows;
        for (int i = 0; i < count; ++i) {
            // Ids run on without gaps. The shop walks from 1 to the number of goods, so the
            // default first id of 1 keeps the whole set within reach.
            const uint64_t id = first + static_cast<uint64_t>(i);
            rows.push_back(Row("C" + std::to_string(id), id, category, {kCapId}));
        }
        return rows;
    }

    int32_t Update() { return shop->Update(); }
    std::function<int32_t()> Updater() {
        return [this] { return Update(); };
    }
    // The centre of goods cell `cell` (0..11) and of tab `tab` (0..5).
    int32_t CellX(int32_t cell) const { return shop->m_nX + 225 + 262 * (cell % 2) + 100; }
    // Cells count across, two to a row, and belong to the view, not to the goods list. Cell 11 is
    // column 1, row 5: 98 + 340 + 25 = 463 down from the window's top.
    int32_t CellY(int32_t cell) const { return shop->m_nY + 98 + 68 * (cell / 2) + 25; }
    int32_t TabX(int32_t tab) const { return shop->m_nX + 209 + 88 * tab + 44; }
    int32_t TabY() const { return shop->m_nY + 64; }
    int32_t Press(int32_t x, int32_t y) {
        H().Frame(x, y, kButtonPressed, kButtonUp);
        return Update();
    }
    // Presses 5 pixels inside the button's corner. The offsets are relative to the window, so its
    // position is added.
    int32_t ClickButton(const CButton& b) {
        return H().Click(shop->m_nX + b.m_nXOffset + 5, shop->m_nY + b.m_nYOffset + 5, Updater());
    }
    // Enter answers an open box with its first button.
    void Enter() {
        // The mouse is kept outside the window so that only the key can have an effect. The last
        // frame lets the key go, so that the next Enter counts as a new press.
        H().Frame(-100, -100, kButtonUp, kButtonUp, {0x1C});
        Update();
        H().Frame(-100, -100, kButtonUp, kButtonUp);
    }
    std::vector<std::string> Codes(int32_t tab) const {
        std::vector<std::string> codes;
        for (const ITEM_SELL_INFO* goods : shop->TabGoods(tab)) {
            codes.push_back(goods->code);
        }
        return codes;
    }
    static std::vector<uint8_t> Field21(const std::string& text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        // The request holds text in fixed fields of 21 bytes, filled up with zeros: "GIFT_01" is 7
        // characters and 14 zeros. A text of up to 20 bytes keeps a zero at the end.
        bytes.resize(21, 0);
        return bytes;
    }

    // Must be declared before work, which uses its path. Members are destroyed in reverse, so the
    // old working directory is restored before this one is removed.
    velmor::test::TempDir assets;
    velmor::test::ScopedWorkingDirectory work{assets.Path()};
    std::unique_ptr<CPointShopWindow> shop;
    std::vector<std::string> started;
};

TEST_F(PointShopTest, GoodsGoToTheTabOfTheirCategoryInGoodsIdOrder) {
    // Category n lists on tab index n - 1. B stands before A here to show that the goods id sets
    // the order. Category 99 has no tab, and the Ch_restore0001 row stays out although its
    // category is 1.
    Open({Row("B", 2, 2, {kCapId}), Row("A", 1, 1, {kCapId}), Row("Hidden", 3, 99, {kCapId}),
          Row("Ch_restore0001", 4, 1, {kCapId}), Row("Late", 5, 7, {kCapId}),
          Row("Six", 6, 6, {kCapId}),
          // The walk goes from 1 to the number of goods: an id past it is not reached.
          Row("Far", 40, 1, {kCapId})});
    EXPECT_EQ(Codes(0), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Codes(1), (std::vector<std::string>{"B"}));
    EXPECT_EQ(Codes(5), (std::vector<std::string>{"Late", "Six"})) << "category 7 lists on tab 6";
    for (const int32_t tab : {2, 3, 4}) {
        EXPECT_TRUE(Codes(tab).empty()) << tab;
    }
}

TEST_F(PointShopTest, ATabListsAtMostThreeHundredGoods) {
    // Category 3 is tab index 2. The ids run to 301, so dropping the last one leaves C300 at the
    // end.
    Open(Many(301, 3));
    ASSERT_EQ(shop->TabGoods(2).size(), 300u);
    EXPECT_EQ(shop->TabGoods(2).back()->code, "C300") << "the 301st is dropped";
}

TEST_F(PointShopTest, ThirteenGoodsScrollOverSevenRows) {
    Open(Many(13, 1));
    CScrollBar& bar = shop->PageScrollBar();
    EXPECT_EQ(bar.m_fRange, 1.0f) << "seven rows, six in view";
    EXPECT_EQ(Press(CellX(0), CellY(0)), 0);
    EXPECT_EQ(shop->m_nSelected, 0);
    // The bottom of the scroll range moves the view down by one row, which is two goods. Cell 10
    // is then goods 2 + 10 = 12, the thirteenth; cell 11 would be index 13, which does not exist,
    // so the press leaves the selection alone.
    bar.m_fPosition = 1.0f;
    EXPECT_EQ(shop->FirstVisibleGoods(), 2);
    Press(CellX(10), CellY(10));
    EXPECT_EQ(shop->m_nSelected, 12);
    ASSERT_NE(shop->SelectedGoods(), nullptr);
    EXPECT_EQ(shop->SelectedGoods()->code, "C13");
    Press(CellX(11), CellY(11));
    EXPECT_EQ(shop->m_nSelected, 12) << "no goods in the last cell";
}

TEST_F(PointShopTest, TheLastFailingRuleGivesTheRestriction) {
    Open(Many(1, 1));
    // The character that the rows are tested against. Each case changes the item or the page, not
    // these values.
    g_GameData.m_Level = 10;
    g_GameData.m_Mode = 1;
    g_GameData.m_Race = 0;
    g_GameData.m_Country = 0;
    g_GameData.m_Sex = 0;
    g_GameData.m_Job = 0;
    struct Case {
        const char* what;
        velmor::test::NamedRow row;
        int32_t page;
        int32_t restriction;
    };
    // Starts from a row this character may use and overwrites the named columns, so a case lists
    // just what makes it fail.
    const auto item = [](uint8_t type, velmor::test::NamedRow more) {
        velmor::test::NamedRow row = {
            {"itemtype", type}, {"itemtypeid", 1}, {"country", 6}, {"attackfighter", 1}};
        for (const auto& [column, value] : more) {
            row[column] = value;
        }
        return row;
    };
    using R = CPointShopWindow::Restriction;
    // Pages are counted from 0, so 3 and 4 are tabs 4 and 5. Where two rules fail, the later one
    // wins: level 11 together with a job failure gives kJob, and together with a mode failure on
    // tab 5 gives kMode. Types 43, 95 and lapis leave the chain early, so a failure placed behind
    // their exit still gives kUsable.
    const std::vector<Case> cases = {
        {"usable", item(kCap, {}), 0, R::kUsable},
        {"level", item(kCap, {{"level", 11}}), 0, R::kLevel},
        {"level and job: job", item(kCap, {{"level", 11}, {"attackfighter", 0}}), 0, R::kJob},
        {"mode off tabs 4 and 5", item(kCap, {{"grow", 2}}), 0, R::kUsable},
        {"mode on tab 4", item(kCap, {{"grow", 2}}), 3, R::kMode},
        {"mode on tab 5", item(kCap, {{"grow", 2}, {"level", 11}}), 4, R::kMode},
        {"faction 0 rule", item(kCap, {{"country", 2}}), 0, R::kUsable},
        {"faction 1 rule", item(kCap, {{"country", 5}}), 0, R::kRace},
        {"race 2 rule", item(kCap, {{"country", 4}}), 0, R::kRace},
        {"women only", item(kCap, {{"special", 65}}), 0, R::kSex},
        {"men only", item(kCap, {{"special", 64}}), 0, R::kUsable},
        {"sex not tested for type 95", item(95, {{"special", 65}}), 0, R::kUsable},
        {"type 95 ends before the job", item(95, {{"attackfighter", 0}}), 0, R::kUsable},
        {"type 43 ends before the job", item(43, {{"attackfighter", 0}, {"special", 65}}), 0,
         R::kSex},
        {"lapis ends after the race", item(kLapis, {{"special", 65}, {"attackfighter", 0}}), 0,
         R::kUsable},
        {"lapis race", item(kLapis, {{"country", 3}}), 0, R::kRace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the item table for this case, so the item has to be looked up again afterwards.
        H().Game().ItemRows({c.row});
        const ITEM_INFO* info =
            g_GameData.m_DataFile.GetItemInfo(static_cast<uint8_t>(c.row.at("itemtype")), 1);
        ASSERT_NE(info, nullptr);
        shop->m_nPage = c.page;
        EXPECT_EQ(shop->GetGoodsRestriction(*info), c.restriction);
    }
}

TEST_F(PointShopTest, BuyingAsksFirstAndSendsTheProductCode) {
    Open({Row("SWORD_PACK_01", 1, 1, {kCapId}, "Sword pack")});
    // The enabled state of the buttons is refreshed by Update, so a frame must pass before it can
    // be read.
    H().Frame(-100, -100, kButtonUp, kButtonUp);
    Update();
    EXPECT_EQ(shop->m_Buy.m_bEnabled, 0) << "no selection";
    EXPECT_EQ(ClickButton(shop->m_Buy), 0);
    EXPECT_EQ(shop->m_pBuyBox, nullptr);

    Press(CellX(0), CellY(0));
    ClickButton(shop->m_Buy);
    ASSERT_NE(shop->m_pBuyBox, nullptr);
    char name[32] = {};
    // The box takes the goods' name from the shared message parameters, as wide text; it is
    // converted back here for the comparison.
    WideToAnsi(name, sizeof name, g_MsgParams.ParamB);
    EXPECT_STREQ(name, "Sword pack");
    EXPECT_TRUE(H().TakeRequests().empty());
    Enter();
    EXPECT_EQ(shop->m_pBuyBox, nullptr);
    // Two leading bytes and one 21-byte field with the product code make 23. Neither the price nor
    // the goods id is sent.
    std::vector<uint8_t> expected = {0x02, 0x26};
    const std::vector<uint8_t> code = Field21("SWORD_PACK_01");
    expected.insert(expected.end(), code.begin(), code.end());
    EXPECT_EQ(H().TakeRequests(), (Requests{expected}));
    EXPECT_EQ(expected.size(), 23u);
}

TEST_F(PointShopTest, APresentGoesToTheTypedNameCutToTwentyBytes) {
    Open({Row("GIFT_01", 1, 1, {kCapId}, "Gift pack")});
    struct Case {
        std::u16string typed;
        std::string sent;
    };
    for (const Case& c :
         {Case{u"Friend", "Friend"}, Case{u"ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRST"}}) {
        SCOPED_TRACE(c.sent);
        Press(CellX(0), CellY(0));
        ClickButton(shop->m_Gift);
        ASSERT_NE(shop->m_pGiftBox, nullptr);
        EXPECT_EQ(shop->m_bNameEntry, 1);
        EXPECT_EQ(g_bTextInputActive, 1);
        EXPECT_EQ(g_Input.m_IMEEdit.m_nMaxLength, 24);
        // Enter is pressed twice per present. The first takes this name and puts a confirmation in
        // the same m_pGiftBox, and the second sends the request.
        g_Input.m_IMEEdit.m_Committed = c.typed;
        Enter();
        ASSERT_NE(shop->m_pGiftBox, nullptr) << "the confirmation follows the name";
        EXPECT_EQ(shop->m_bNameEntry, 0);
        EXPECT_EQ(g_bTextInputActive, 0);
        EXPECT_TRUE(H().TakeRequests().empty());
        Enter();
        EXPECT_EQ(shop->m_pGiftBox, nullptr);
        std::vector<uint8_t> expected = {0x03, 0x26};
        // The product code comes first, then the receiver: 2 + 21 + 21 = 44 bytes.
        for (const std::string& field : {std::string("GIFT_01"), c.sent}) {
            const std::vector<uint8_t> bytes = Field21(field);
            expected.insert(expected.end(), bytes.begin(), bytes.end());
        }
        EXPECT_EQ(H().TakeRequests(), (Requests{expected}));
        EXPECT_EQ(expected.size(), 44u);
    }
}

TEST_F(PointShopTest, CancellingTheNameSendsNothing) {
    Open(Many(1, 1));
    Press(CellX(0), CellY(0));
    ClickButton(shop->m_Gift);
    ASSERT_NE(shop->m_pGiftBox, nullptr);
    // The second button of the name box cancels. Its offsets are relative to the box, not to the
    // shop.
    const CButton& cancel = shop->m_pGiftBox->m_Second;
    H().Click(shop->m_pGiftBox->m_nX + cancel.m_nXOffset + 5,
              shop->m_pGiftBox->m_nY + cancel.m_nYOffset + 5, Updater());
    EXPECT_EQ(shop->m_pGiftBox, nullptr);
    EXPECT_EQ(g_bTextInputActive, 0) << "the keyboard is given back";
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(PointShopTest, PresentsAndTheStoreAreOffOnMaps100To120) {
    Open(Many(2, 1));
    // A selection is needed first; without one the buy button would be off and the map's effect
    // could not be told apart.
    Press(CellX(0), CellY(0));
    struct Case {
        uint16_t map;
        uint8_t offered;
    };
    // Values on both sides of each border: 100 and 120 themselves belong to the closed range.
    for (const Case& c : {Case{99, 1}, Case{100, 0}, Case{120, 0}, Case{121, 1}}) {
        SCOPED_TRACE(c.map);
        g_GameData.m_MapId = c.map;
        H().Frame(-100, -100, kButtonUp, kButtonUp);
        Update();
        EXPECT_EQ(shop->m_Buy.m_bEnabled, 1);
        EXPECT_EQ(shop->m_Gift.m_bEnabled, c.offered);
        EXPECT_EQ(shop->m_Store.m_bEnabled, c.offered);
        // A disabled button gives 0 when clicked, so being off is more than a matter of looks.
        EXPECT_EQ(ClickButton(shop->m_Store), c.offered ? 2 : 0);
    }
}

TEST_F(PointShopTest, TheCloseButtonsCloseAndTheStoreButtonOpensTheStore) {
    Open(Many(1, 1));
    // Update reports the wish to close but does not hide the window, which is why the next buttons
    // can be pressed right after. Hiding it is done by hand below.
    EXPECT_EQ(ClickButton(shop->m_CloseCaption), 1);
    EXPECT_EQ(ClickButton(shop->m_Close), 1);
    EXPECT_EQ(ClickButton(shop->m_Store), 2);
    shop->m_bShown = 0;
    EXPECT_EQ(ClickButton(shop->m_Store), 0) << "hidden";
}

TEST_F(PointShopTest, ATabPressChangesThePageAndDropsTheSelection) {
    Open(Many(2, 1));
    Press(CellX(1), CellY(1));
    EXPECT_EQ(shop->m_nSelected, 1);
    // Pressing the tab that is already shown must not count as a page change, or it would drop the
    // selection.
    Press(TabX(0), TabY());
    EXPECT_EQ(shop->m_nSelected, 1) << "the shown tab again keeps it";
    Press(TabX(3), TabY());
    EXPECT_EQ(shop->m_nPage, 3);
    EXPECT_EQ(shop->m_nSelected, -1);
    EXPECT_EQ(shop->SelectedGoods(), nullptr);
    // The past purchases are a page of their own, reached by this button rather than a tab. A
    // press on a tab leads back.
    ClickButton(shop->m_Past);
    EXPECT_EQ(shop->m_nPage, CPointShopWindow::kPastPage);
    Press(CellX(0), CellY(0));
    EXPECT_EQ(shop->m_nSelected, -1) << "the past purchases have no goods cells";
    Press(TabX(5), TabY());
    EXPECT_EQ(shop->m_nPage, 5);
}

TEST_F(PointShopTest, GoodsOnTheCompanionTabChangeTheCompanionNotTheFigure) {
    H().Game().ItemRows(
        {{{"itemtype", kCap}, {"itemtypeid", 1}, {"attackfighter", 1}},
         {{"itemtype", 120}, {"itemtypeid", 3}, {"image", 9}, {"attackfighter", 1}}});
    // Category 5 puts the second goods on tab index 4, where it is cell 0 although its goods id is
    // 2.
    Open({Row("CAP", 1, 1, {kCapId}), Row("PET", 2, 5, {120003})});
    ASSERT_NE(shop->m_pPreview, nullptr);
    const CCharacter* figure = shop->m_pPreview->Figure();
    ASSERT_NE(figure, nullptr);
    Press(TabX(4), TabY());
    Press(CellX(0), CellY(0));
    ASSERT_NE(shop->m_pPreview->Companion(), nullptr);
    // The companion's monster id is 4000 plus the item's image: 4000 + 9.
    EXPECT_EQ(shop->m_pPreview->Companion()->monsterId, 4009);
    // Pressing the companion goods must reach the companion alone. The cap pressed afterwards does
    // land on the figure, in equipment slot 0.
    EXPECT_EQ(figure->equipType[14], 0) << "the figure stays as it was";
    Press(TabX(0), TabY());
    Press(CellX(0), CellY(0));
    EXPECT_EQ(figure->equipType[0], kCap);
    EXPECT_EQ(figure->equipTypeId[0], 1);
}

TEST_F(PointShopTest, TheChargeButtonOpensTheLanguagesBillingPage) {
    Open(Many(1, 1));
    g_BillingSettings.BASE_ADDRESS = "https://billing.example/";
    g_BillingSettings.ACCOUNT_ADDRESS = "https://account.example/";
    struct Case {
        int32_t language;
        std::vector<std::string> started;
    };
    // Languages 1, 2, 3 and 6 add their own folder to the base address. Language 4 starts from the
    // account address and passes the base address along as the destination. Languages 5 and 0
    // start nothing.
    const std::vector<Case> cases = {
        {1, {"xdg-open", "https://billing.example/de/"}},
        {2, {"xdg-open", "https://billing.example/fr/"}},
        {3, {"xdg-open", "https://billing.example/it/"}},
        {6, {"xdg-open", "https://billing.example/es/"}},
        {4,
         {"xdg-open",
          "https://account.example/user?destination=https://billing.example/index.asp"}},
        {5, {}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        g_Settings.LOGIN.LANGUAGE = c.language;
        // The list collects across clicks, so the previous language's entries have to go first.
        started.clear();
        EXPECT_EQ(ClickButton(shop->m_Charge), 0);
        EXPECT_EQ(started, c.started);
    }
}

TEST_F(PointShopTest, OnlyAWebAddressFromTheSettingsIsOpened) {
    struct Case {
        const char* base;
        const char* account;
        int32_t language;
        bool opened;
    };
    // Only http and https count as a web address, in upper or lower case. Language 4 needs both
    // addresses and fails when either is empty; the others do without the account address, as the
    // last two cases show.
    for (const Case& c : {Case{"", "https://a/", 1, false}, Case{"", "https://a/", 4, false},
                          Case{"https://b/", "", 4, false}, Case{"file:///etc/", "", 1, false},
                          Case{"calc.exe; ", "", 2, false}, Case{"HTTP://b/", "", 3, true},
                          Case{"http://b/", "", 6, true}}) {
        SCOPED_TRACE(c.base);
        g_BillingSettings.BASE_ADDRESS = c.base;
        g_BillingSettings.ACCOUNT_ADDRESS = c.account;
        started.clear();
        // Called directly, without a shop. The return value and the recorded start must agree.
        EXPECT_EQ(OpenBillingPage(c.language), c.opened);
        EXPECT_EQ(started.empty(), !c.opened);
    }
}

}  // namespace
}  // namespace ui_test
