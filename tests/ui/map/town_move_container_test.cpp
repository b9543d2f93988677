// The town-move window over its script, scrolls file, world map file and images: what binding
// builds, which items it takes, the regions' titles and the side rule, the local map and its
// towns, the confirmation and the move request, the server's answers and the missing file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "platform/window/message_box.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "tests/support/hex.h"
#include "tests/support/town_move_writer.h"
#include "tests/support/travel_scripts.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/view/container_fixture.h"
#include "tools/writers/map_config_writer.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_message_box.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/map/town_move_container.h"

namespace {

using ::testing::ElementsAre;
using velmor::test::TownScrollSpec;

constexpr int32_t kRootX = 100, kRootY = 50;

// Runs the real window over files written for each test. SetUp prepares the globals, the messages
// and the message box hook; Open writes and mounts the archive and registers the window, and comes
// first in each test. After that the tests call the views' listeners directly and compare the
// views, the recorded boxes and the requests sent.
class TownMoveTest : public view_test::ContainerTest {
protected:
    void SetUp() override {
        ContainerTest::SetUp();
        harness_ = std::make_unique<velmor::test::WindowHarness>();
        // The settings outlive the test, so TearDown puts the language back.
        savedLanguage_ = g_Settings.LOGIN.LANGUAGE;
        // With language 4 the name images with the ending _USA are expected, which is why Open
        // writes those into the archive.
        g_Settings.LOGIN.LANGUAGE = 4;
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        // The texts the window looks up by number: the world map's title, the question with a
        // place for the town's name, the answer for a click beside the towns, and the name that
        // the towns in the scrolls file refer to.
        Say(5424, u"World");
        Say(13133, u"Go to %s?");
        Say(13134, u"No town there");
        Say(7001, u"Harbor");
        // Records each box as "caption: text" and answers Ok at once, so no real box stops the
        // test run.
        plat::SetMessageBoxHook([this](const plat::MessageBoxRequest& box) {
            boxes_.push_back(box.caption + ": " + box.text);
            return plat::MessageBoxResult::Ok;
        });
    }
    void TearDown() override {
        // The hook holds a pointer to this test and must not outlive it.
        plat::SetMessageBoxHook(nullptr);
        // The manager and its windows go first, while the messages and the harness they may use
        // still exist.
        UI_Manager::DestroyInstance();
        FreeSystemMessages();
        g_Settings.LOGIN.LANGUAGE = savedLanguage_;
        harness_.reset();
        ContainerTest::TearDown();
    }
    static void Say(int32_t id, const std::u16string& text) { SystemMessages().Set(id, text); }

    // Mounts the script, the world map's three regions (countries 1, 2 and 0 for maps 12, 13 and
    // 14), their images and, unless left out, the scrolls file; then registers the window.
    void Open(bool withScrolls = true) {
        // Made before the archive is written, because the window itself names the script path
        // under which the archive must hold the script.
        auto* made = dynamic_cast<CUI_TownMoveScroll*>(CreateTownMoveContainer());
        ASSERT_NE(made, nullptr);
        const std::string script = made->ScriptPath();
        ASSERT_EQ(script.rfind("data/", 0), 0u) << script;
        VelmorAsset::ArchiveWriter writer;
        // Archive entries are named relative to the data folder, so the five characters of
        // "data/", checked above, are cut off.
        writer.AddFile(script.substr(5), velmor::test::TownMoveScript().Xml());
        // Both scrolls belong to item 100 and differ in the second number, 5 or 6. In the first,
        // towns 3 and 4 overlap on map 12, while town 5 covers a large area of map 13; the second
        // has no towns. The tests on the choice of scroll, on overlapping towns and on towns of
        // another map depend on this.
        if (withScrolls) {
            writer.AddFile(
                "GeneralMoveTowns_Client.xml",
                velmor::test::WriteTownMoveXml({TownScrollSpec{9,
                                                               100,
                                                               5,
                                                               {{3, 12, 7001, "[10, 20, 30, 40]"},
                                                                {4, 12, 7001, "[15, 25, 30, 40]"},
                                                                {5, 13, 7001, "[0, 0, 500, 500]"}}},
                                                TownScrollSpec{6, 100, 6, {}}}));
        }
        writer.AddFile("WorldMap.cfg", velmor::test::WriteWorldMapCfg({
                                           {1, 12, 110, 120, 200, 220, 100, 100},
                                           {2, 13, 300, 300, 360, 360, 300, 300},
                                           {0, 14, 400, 10, 460, 60, 400, 10},
                                       }));
        for (const char* image : {"wm_e12.tga", "wm_e13.tga", "wm_e14.tga", "wm_f12.tga",
                                  "wm_f13.tga", "wm_f14.tga", "12.tga", "13.tga", "14.tga",
                                  "Text/12_USA.tga", "Text/13_USA.tga", "Text/14_USA.tga"}) {
            writer.AddFile(std::string("interface/MiniMap/") + image,
                           velmor::test::WriteTga(64, 64, velmor::test::SolidTexels(64, 64, ~0u)));
        }
        writer.WriteFiles(dir_ / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        mounted_ = true;
        // Registered only after the archive is mounted, since the script and the tables are read
        // from there. The manager has the window from here on, and view_ only points to it.
        view_ = static_cast<CUI_TownMoveScroll*>(Manager().AddContainer(made));
        ASSERT_NE(view_->RootView(), nullptr);
    }

    template <typename View = CUI_View>
    View* Find(const char* name) {
        // Null both for an unknown name and for a view of another type, so a null check covers the
        // two at once.
        return dynamic_cast<View*>(view_->RootView()->FindView(name));
    }
    // Needs a name that exists; the result of Find is used unchecked.
    bool Shown(const char* name) { return Find(name)->m_bVisible != 0; }
    std::string Title() { return Find<CUI_TextView>("Map_Title")->GetText(); }
    // The regions share one listener, so region 12's serves for each of them; which region is
    // meant comes from the view passed to the call.
    CUI_MouseEventListener& RegionListener() { return *Find("WorldMap_12")->MouseListener(); }
    // The used scroll (item 100/5 from bag 2, slot 7) on the local map of 12.
    void UseScrollOnMap12() {
        // The order matters: the scroll is chosen first, then its bag and slot are noted, and only
        // then is a region opened.
        ASSERT_TRUE(view_->SelectScroll(100, 5));
        view_->TakeScroll(2, 7);
        view_->SetVisible(1);
        CUI_View* region = Find("WorldMap_12");
        // Region 12 has country 1 in the world map file and opens for players of country 0; for
        // country 1 the click would be refused.
        g_GameData.m_CharCountry = 0;
        RegionListener().OnClick(region);
        ASSERT_EQ(view_->LocalMapId(), 12);
    }
    // A left click on the local map at (x, y) of the window's root.
    void ClickLocalMap(int32_t x, int32_t y) {
        CUI_View* root = view_->RootView();
        // Brings the absolute positions up to date before they are read. The cursor is in screen
        // coordinates, so the root's corner is added to x and y.
        root->UpdateTransformTree();
        g_Cursor.m_nX = static_cast<int32_t>(root->m_Absolute.x) + x;
        g_Cursor.m_nY = static_cast<int32_t>(root->m_Absolute.y) + y;
        CUI_View* local = Find("Local_Map");
        local->MouseListener()->OnClick(local);
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& record : harness_->TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }

    std::unique_ptr<velmor::test::WindowHarness> harness_;
    // Not owned: it points at nothing valid once the manager is destroyed in TearDown.
    CUI_TownMoveScroll* view_ = nullptr;
    std::vector<std::string> boxes_;
    int32_t savedLanguage_ = 0;
};

TEST_F(TownMoveTest, BindingHidesTheWindowAndBuildsARegionButtonPerWorldMapRecord) {
    Open();
    EXPECT_TRUE(view_->IsBound());
    EXPECT_EQ(view_->m_bVisible, 0);
    EXPECT_TRUE(view_->IsWorldMapMode());
    // -1 stands for none, both for the scroll and for the bag.
    EXPECT_EQ(view_->ScrollIndex(), -1);
    EXPECT_EQ(view_->Bag(), -1);
    EXPECT_EQ(Title(), "World");
    ASSERT_EQ(view_->Scrolls().size(), 2u);

    auto* region = Find<CUI_Button>("WorldMap_12");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->m_pParent, Find("World_Map"));
    EXPECT_EQ(region->m_nTag, 12);
    // The record {1, 12, 110, 120, 200, 220, 100, 100} has the image's corner (100, 100) at its
    // end, and 64 by 64 is the image's size. The click area below counts from that corner: it
    // starts at 110 - 100 = 10 and 120 - 100 = 20, and measures 200 - 100 = 100 by 220 - 100 =
    // 120.
    EXPECT_EQ(region->m_Area, (UI_RECT{100, 100, 64, 64}));
    // From the click corner; as wide and high as measured from the image's corner.
    EXPECT_EQ(region->m_Collision, (UI_RECT{10, 20, 100, 120}));
    EXPECT_EQ(region->m_Image.file, "wm_e12.tga");
    CUI_View* title = Find("WorldMapTitle_12");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->m_bVisible, 0);
    // The title is 512 by 64 although its test image is 64 by 64, so the size does not come from
    // the image.
    EXPECT_EQ(title->m_Area, (UI_RECT{0, 0, 512, 64}));
    EXPECT_EQ(title->m_Image.file, "wm_f12.tga");
    EXPECT_NE(Find("WorldMap_14"), nullptr);
    // Every region shares one listener.
    EXPECT_EQ(Find("WorldMap_13")->MouseListener(), region->MouseListener());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(TownMoveTest, SelectScrollTakesTheFirstMatchingScrollAndThenAnyItem) {
    Open();
    // Both numbers have to match. Two scrolls have item 100, but none has 7 as its second number.
    EXPECT_FALSE(view_->SelectScroll(100, 7)) << "no such scroll: the item is used normally";
    EXPECT_EQ(view_->ScrollIndex(), -1);
    // 100/6 is the second scroll of the file, so the index is 1.
    EXPECT_TRUE(view_->SelectScroll(100, 6));
    EXPECT_EQ(view_->ScrollIndex(), 1);
    EXPECT_TRUE(view_->SelectScroll(1, 1)) << "a scroll is already in use";
    EXPECT_EQ(view_->ScrollIndex(), 1);
    // Choosing a scroll does not set its place; bag and slot come with this separate call.
    view_->TakeScroll(3, 4);
    EXPECT_EQ(view_->Bag(), 3);
    EXPECT_EQ(view_->Slot(), 4);
}

TEST_F(TownMoveTest, HoveringShowsOnlyThatRegionsTitle) {
    Open();
    CUI_MouseEventListener& regions = RegionListener();
    regions.OnMouseEnter(Find("WorldMap_12"));
    EXPECT_TRUE(Shown("WorldMapTitle_12"));
    EXPECT_FALSE(Shown("WorldMapTitle_13"));
    // From one region to the next: the first title goes when the second shows.
    regions.OnMouseLeave(Find("WorldMap_12"));
    regions.OnMouseEnter(Find("WorldMap_13"));
    EXPECT_FALSE(Shown("WorldMapTitle_12"));
    EXPECT_TRUE(Shown("WorldMapTitle_13"));
    // Shown by hand here, to prove that leaving a region hides this view together with the title.
    Find("World_Map_Transable")->m_bVisible = 1;
    regions.OnMouseLeave(Find("WorldMap_13"));
    EXPECT_FALSE(Shown("WorldMapTitle_13"));
    EXPECT_FALSE(Shown("World_Map_Transable"));
}

TEST_F(TownMoveTest, ARegionOpensForItsSideAndForGameMasters) {
    struct Case {
        uint8_t country;
        uint32_t gm;
        const char* region;
        bool opens;
    };
    // Regions 12, 13 and 14 have countries 1, 2 and 0 in the file. A player of country 0 gets into
    // 12 and a player of country 1 into 13, so the file's number is one higher than the player's.
    // Region 14, with 0, opens for both, and a game master also gets into the other side's region.
    const Case cases[] = {
        {1, 0, "WorldMap_12", false}, {1, 0, "WorldMap_13", true}, {0, 0, "WorldMap_12", true},
        {0, 0, "WorldMap_13", false}, {0, 0, "WorldMap_14", true}, {1, 0, "WorldMap_14", true},
        {1, 1, "WorldMap_12", true},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.region << " country " << int{c.country} << " gm " << c.gm);
        // Takes the window back to the world map, so a region opened by the row before does not
        // count for this one. The view that marks a refusal is hidden separately.
        view_->ResetSelection();
        Find("World_Map_Transable")->m_bVisible = 0;
        g_GameData.m_CharCountry = c.country;
        g_GameData.m_IsGameMaster = c.gm;
        CUI_View* region = Find(c.region);
        RegionListener().OnClick(region);
        // A refused click shows this view and leaves the world map up with no local map chosen; an
        // accepted one swaps the two maps.
        EXPECT_EQ(Shown("World_Map_Transable"), !c.opens);
        EXPECT_EQ(view_->LocalMapId(), c.opens ? region->m_nTag : -1);
        EXPECT_EQ(Shown("World_Map"), !c.opens);
        EXPECT_EQ(Shown("Local_Map"), c.opens);
    }
}

TEST_F(TownMoveTest, OpeningARegionShowsItsLocalMapAndNameAndRightClickGoesBack) {
    Open();
    g_GameData.m_CharCountry = 0;
    // The mouse enters first, so the region's title is showing when the click comes, and the check
    // below proves that opening the region hides it.
    RegionListener().OnMouseEnter(Find("WorldMap_12"));
    RegionListener().OnClick(Find("WorldMap_12"));
    EXPECT_FALSE(view_->IsWorldMapMode());
    EXPECT_EQ(Find("Local_Map")->m_Image.file, "12.tga");
    EXPECT_EQ(Find("Local_Map")->m_Image.directory, "data/interface/MiniMap");
    EXPECT_EQ(Find("Local_Map_Text")->m_Image.file, "12_USA.tga");
    EXPECT_EQ(Find("Local_Map_Text")->m_Image.directory, "data/interface/MiniMap/Text");
    EXPECT_TRUE(Shown("Local_Map_Text"));
    EXPECT_FALSE(Shown("WorldMapTitle_12"));
    EXPECT_EQ(Title(), g_GameData.GetMapName(12));

    CUI_View* local = Find("Local_Map");
    local->MouseListener()->OnRightClick(local);
    EXPECT_TRUE(view_->IsWorldMapMode());
    EXPECT_TRUE(Shown("World_Map"));
    EXPECT_FALSE(Shown("Local_Map"));
    EXPECT_FALSE(Shown("Local_Map_Text"));
    EXPECT_EQ(Title(), "World");
}

TEST_F(TownMoveTest, ATownAsksWithItsNameAndOkSendsTheScrollTownBagAndSlot) {
    Open();
    UseScrollOnMap12();
    // Inside both towns' rectangles: the first listed wins.
    ClickLocalMap(20, 30);
    CUI_MessageBox* box = Manager().GetMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_bVisible, 1);
    EXPECT_STREQ(box->TextView()->GetText(), "Go to Harbor?");
    // This is the scroll's id from the file, not its index, which is 0 here. The request below
    // carries the id.
    EXPECT_EQ(view_->ChosenScrollId(), 9);
    EXPECT_EQ(view_->ChosenTownId(), 3);
    // Choosing a town only asks; the request waits for the OK button.
    EXPECT_TRUE(Sent().empty());
    CUI_View* ok = box->OkButton();
    ok->MouseListener()->OnClick(ok);
    EXPECT_EQ(box->m_bVisible, 0);
    // After two leading bytes come scroll id 09, town 03, bag 02 and slot 07.
    EXPECT_THAT(Sent(), ElementsAre("500209030207"));
}

TEST_F(TownMoveTest, BesideEveryTownTheBoxSaysSoAndNothingIsSent) {
    Open();
    UseScrollOnMap12();
    ClickLocalMap(300, 300);  // town 5's rectangle, but it lies on map 13
    CUI_MessageBox* box = Manager().GetMessageBox();
    EXPECT_EQ(box->m_bVisible, 1);
    EXPECT_STREQ(box->TextView()->GetText(), "No town there");
    EXPECT_EQ(view_->ChosenTownId(), -1);
    CUI_View* ok = box->OkButton();
    // The same OK button as in the question, but with no town chosen it sends nothing.
    ok->MouseListener()->OnClick(ok);
    EXPECT_TRUE(Sent().empty());

    // Without a used scroll's bag and slot a click does nothing.
    box->Close();
    // This drops the bag and slot as well. The scroll is then chosen again without TakeScroll, so
    // the click on a real town finds no place for the item and the box, closed before, stays
    // hidden.
    view_->ResetSelection();
    ASSERT_TRUE(view_->SelectScroll(100, 5));
    RegionListener().OnClick(Find("WorldMap_12"));
    ClickLocalMap(20, 30);
    EXPECT_EQ(box->m_bVisible, 0);
}

TEST_F(TownMoveTest, TheServersAnswerClosesTheWindowOnlyOnSuccess) {
    struct Case {
        uint8_t result;
        std::vector<int32_t> chat;
        bool open;
    };
    // Only 1 is success. 0, 2 and the unlisted 3 keep the window open with its scroll, so the
    // player can choose again; 3 also writes no chat line.
    const Case cases[] = {
        {0, {13131}, true}, {1, {13130}, false}, {2, {13132}, true}, {3, {}, true}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.result});
        UseScrollOnMap12();
        view_->OnMoveAnswer(c.result);
        EXPECT_EQ(harness_->TakeChatIds(), c.chat);
        EXPECT_EQ(view_->m_bVisible != 0, c.open);
        EXPECT_EQ(view_->ScrollIndex() != -1, c.open);
        // Clears what a failed answer left in place, so the next row chooses its scroll afresh.
        view_->ResetSelection();
    }
    // The loop compares message numbers only, so one more answer of 0 is needed to look at the
    // type of its chat line.
    UseScrollOnMap12();
    view_->OnMoveAnswer(0);
    ASSERT_FALSE(harness_->chat.empty());
    EXPECT_EQ(harness_->chat.back().type, 5);
}

TEST_F(TownMoveTest, TheCloseButtonForgetsTheScrollAndHides) {
    Open();
    UseScrollOnMap12();
    CUI_View* close = Find("Close_Button");
    close->MouseListener()->OnClick(close);
    EXPECT_EQ(view_->m_bVisible, 0);
    // Closing also gives up the scroll, so the next item used is looked up again and not taken for
    // the old one.
    EXPECT_EQ(view_->ScrollIndex(), -1);
    EXPECT_EQ(view_->Bag(), -1);
    EXPECT_TRUE(view_->IsWorldMapMode());
}

TEST_F(TownMoveTest, WithoutTheScrollsFileThePlayerIsToldAndTheWindowNeverTakesAScroll) {
    Open(false);
    // The hook joins caption and text with ": ", so the part before the first colon and space is
    // the caption.
    EXPECT_THAT(boxes_, ElementsAre("GENERAL TOWN-MOVE INFO WRONG!!: Open Xml File GENERAL "
                                    "TOWN-MOVE INFO Failed! [Data/GeneralMoveTowns_Client.xml]"));
    EXPECT_FALSE(view_->IsBound());
    EXPECT_EQ(view_->m_bVisible, 0);
    // The world map file is in the archive, yet no region button is built: binding stops at the
    // missing scrolls file.
    EXPECT_EQ(Find("WorldMap_12"), nullptr);
    // This item has a scroll when the file is there. Here it is refused, so it is treated like an
    // item without one.
    EXPECT_FALSE(view_->SelectScroll(100, 5));
    // The window stays registered though it is not bound, so callers that look it up still find
    // it.
    EXPECT_EQ(FindTownMoveContainer(), view_);
}

}  // namespace
