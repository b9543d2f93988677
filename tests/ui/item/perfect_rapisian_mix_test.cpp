// The perfect lapisian mix: data/PRU.ini read in its order with the call item announced, the
// level groups and material ranges a lapisian is found in, the refusals, the preview, the mix
// request and the close, and the open and close notices in the UI modes.

#include "ui/item/perfect_rapisian_mix.h"
#include "app/render/render_device.h"
#include "tests/support/pru_ini_writer.h"
#include "tests/ui/item/mix_window_fixture.h"

namespace ui_test {
namespace {

using velmor::test::PruFile;
using velmor::test::WritePruIni;

// Call item (5, 1); lapisian ranges of ten levels from type ids 1 (weapon) and 21 (armor).
PruFile StandardFile() {
    return PruFile{.callType = kIconItem,
                   .callTypeId = 1,
                   .maxLevel = 10,
                   .groups = {{5, 4}, {1, 3}},
                   .ranges = {{kMixLapisian, 1, kMixLapisian, 21}}};
}

TEST(PerfectMixDataTest, TheFileReadsInOrderAndCountsStopAtTheKeysTheSectionsHold) {
    struct Case {
        const char* what;
        PruFile file;
        PERFECT_MIX_DATA want;
    };
    PruFile huge = StandardFile();
    huge.groupCount = "2147483647";
    huge.rangeCount = "99999999";
    PruFile negative = StandardFile();
    negative.groupCount = "-4";
    negative.rangeCount = "-1";
    PruFile missing = StandardFile();
    missing.groupCount = "3";  // a third group without keys reads zeros
    const PERFECT_MIX_DATA standard{
        kIconItem, 1, 10, {{5, 4}, {1, 3}}, {{kMixLapisian, 1, kMixLapisian, 21}}};
    PERFECT_MIX_DATA withZeros = standard;
    withZeros.groups.push_back({0, 0});
    // Past the written groups and ranges only zeros come, which match no lapisian.
    PERFECT_MIX_DATA padded = standard;
    padded.groups.resize(4);  // COUNT, MAXLEVEL and two groups
    padded.ranges.resize(5);  // COUNT and one range's four keys
    const Case cases[] = {
        {"as written", StandardFile(), standard},
        {"huge counts", huge, padded},
        {"negative counts", negative, {kIconItem, 1, 10, {}, {}}},
        {"a count past the groups", missing, withZeros},
    };
    for (const Case& c : cases) {
        const std::string text = WritePruIni(c.file);
        EXPECT_EQ(ReadPerfectMixData(text.data(), text.size()), c.want) << c.what;
    }
    const PERFECT_MIX_DATA empty = ReadPerfectMixData("", 0);
    EXPECT_EQ(empty.callType, 0) << "a missing key reads as 0";
    EXPECT_TRUE(empty.groups.empty());
    // A section given twice adds its keys to the first.
    const std::string twice =
        "[LEVEL_GROUP]\nCOUNT=1\nMAXLEVEL=5\n[LEVEL_GROUP]\nGROUP1=2\n"
        "[NEED_COUNT]\nGROUP1=6\n";
    const PERFECT_MIX_DATA merged = ReadPerfectMixData(twice.data(), twice.size());
    EXPECT_EQ(merged.groups, (std::vector<PRU_LEVEL_GROUP>{{2, 6}}));
}

class PerfectMixTest : public MixWindowTest {
protected:
    using Window = CPerfectRapisianMixWindow;

    void AddMoreFiles(VelmorAsset::ArchiveWriter& writer) override {
        // The lapisians' icon atlas, so that the result preview is drawn.
        using namespace velmor::test;
        writer.AddFile("interface/icon/icon_rapis.dds",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4,
                                {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, 0xFFFFFFFF))}));
        if (m_file) {
            const std::string text = WritePruIni(*m_file);
            writer.AddFile("PRU.ini", std::vector<uint8_t>(text.begin(), text.end()));
        }
    }
    void SetUp() override {
        MixWindowTest::SetUp();
        H().Game()
            .Item(1, 0, kIconItem, 1)        // the call item
            .Item(1, 1, kMixLapisian, 7, 4)  // level 7: group 1, needs 4
            .Item(1, 2, kMixLapisian, 3, 2)  // level 3: group 2, needs 3, only two held
            .Item(2, 2, kMixLapisian, 3, 1)
            .Item(1, 3, kMixLapisian, 25, 3)  // armor level 5, three held
            .Item(1, 4, kMixLapisian, 11, 9)  // past the weapon range
            .Item(1, 5, kMixLapis, kLapisPlain);
        window = std::make_unique<Window>();
    }
    void TearDown() override {
        window.reset();
        MixWindowTest::TearDown();
    }

    void OpenWith(int32_t bag, int32_t slot) { window->OnNotice({47, 12, 1, bag, slot, 0, 0}); }
    void RightClickInInventory(uint8_t slot) { window->OnNotice({47, 2, 1, slot, 0, 0, 0}); }
    int32_t SlotX(int i) const { return window->m_nX + window->m_Slots[i].x + 16; }
    int32_t SlotY(int i) const { return window->m_nY + window->m_Slots[i].y + 16; }
    int32_t Input() { return window->HandleInput(&inventory); }
    int32_t ClickAt(int32_t x, int32_t y) {
        H().Frame(x, y, kButtonPressed, kButtonUp);
        window->Update();
        H().Frame(x, y, kButtonReleased, kButtonPressed);
        return window->Update();
    }
    int32_t ClickMix() { return ClickAt(window->m_nX + 266 + 10, window->m_nY + 208 + 10); }

    std::optional<PruFile> m_file = StandardFile();
    std::unique_ptr<Window> window;
};

TEST_F(PerfectMixTest, BuildingReadsTheFileAndAnnouncesTheCallItemHidden) {
    EXPECT_EQ(Notices(), (Strings{"1 14 5 1 0 0"}));
    EXPECT_EQ(window->m_Data.groups.size(), 2u);
    EXPECT_EQ(window->m_bShown, 0);
    EXPECT_EQ(window->m_nX, g_nScreenWidth / 2 - 210);
    EXPECT_EQ(window->m_nY, g_nScreenHeight / 2 - 122);
    EXPECT_EQ(window->HandleInput(&inventory), 0) << "hidden";
}

TEST_F(PerfectMixTest, LapisiansFindTheirRangeAndTheFirstGroupAtOrBelowTheirLevel) {
    struct Case {
        const char* what;
        std::vector<velmor::test::PruGroup> groups;
        uint8_t slot;
        Window::Classification want;
        int32_t need;
    };
    const Case cases[] = {
        {"level 7 in the group from 5", {{5, 4}, {1, 3}}, 1, Window::kAccept, 4},
        {"level 5 of the armor range", {{5, 4}, {1, 3}}, 3, Window::kTooFew, 0},
        {"level 3 in the group from 1, held over two bags",
         {{5, 4}, {1, 3}},
         2,
         Window::kAccept,
         3},
        {"listed from 1 first: every level takes it", {{1, 3}, {5, 4}}, 1, Window::kAccept, 3},
        {"no group low enough", {{8, 4}}, 1, Window::kRefused, 0},
        {"a need of 0", {{1, 0}}, 1, Window::kRefused, 0},
        {"start + MAXLEVEL lies outside", {{1, 1}}, 4, Window::kRefused, 0},
        {"a lapis is no lapisian", {{1, 1}}, 5, Window::kRefused, 0},
        {"an empty slot", {{1, 1}}, 9, Window::kNoInfo, 0},
    };
    for (const Case& c : cases) {
        PruFile file = StandardFile();
        file.groups = c.groups;
        const std::string text = WritePruIni(file);
        // The archive is mounted once: the case's values go in as the reader gives them.
        window->m_Data = ReadPerfectMixData(text.data(), text.size());
        const Window::Classification got = window->ClassifyLapisian(1, c.slot, 0);
        EXPECT_EQ(got, c.want) << c.what;
        if (got == Window::kAccept) {
            EXPECT_EQ(window->Need(), c.need) << c.what;
        }
    }
    EXPECT_EQ(window->ClassifyLapisian(1, 1, 1), Window::kIgnored) << "the result slot";
}

TEST_F(PerfectMixTest, OpeningLocksTheCallItemAndAMixSendsThePairAndCloses) {
    Notices();
    OpenWith(1, 0);
    EXPECT_EQ(window->m_bShown, 1);
    EXPECT_EQ(g_GameData.m_UIMode, Window::kMode);
    EXPECT_EQ(Notices(), (Strings{"1 0 1 0 0 0"}));
    // A second open while the window's own mode runs is ignored.
    OpenWith(1, 5);
    EXPECT_EQ(window->CallSlot(), 0);

    RightClickInInventory(1);
    EXPECT_EQ(window->m_Slots[0].slot, 1);
    EXPECT_EQ(window->m_Slots[0].count, 4);
    EXPECT_EQ(Notices(), Strings{}) << "the right-click path locks nothing";
    EXPECT_EQ(window->ResultTypeId(), 7);
    EXPECT_EQ(ClickMix(), 1);
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x0E, 0x08, 1, 0, kMixLapisian, 7}}));
    EXPECT_EQ(window->m_bShown, 0);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(window->m_Slots[0].filled, 0);
    EXPECT_EQ(Notices(), (Strings{"1 1 1 0 0 0", "1 1 1 1 0 0"}));
}

TEST_F(PerfectMixTest, TheResultSlotPreviewsTheNextLapisianInRed) {
    OpenWith(1, 0);
    const std::pair<int32_t, int32_t> result{window->m_nX + window->m_Slots[Window::kResultSlot].x,
                                             window->m_nY + window->m_Slots[Window::kResultSlot].y};
    Mark();
    window->Draw();
    EXPECT_TRUE(DrawsIn(0xFFFF0000).empty()) << "no lapisian, no preview";

    RightClickInInventory(1);  // type id 7: the preview is type id 8
    Mark();
    window->Draw();
    const std::vector<RecordedDraw> red = DrawsIn(0xFFFF0000);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(Corner(red[0]), result);
}

TEST_F(PerfectMixTest, RefusalsSayWhyAndTheMixButtonWaitsForALapisian) {
    OpenWith(1, 0);
    RightClickInInventory(1);
    EXPECT_EQ(window->m_Slots[0].filled, 1);
    // The next right click empties the slot first, even when it refuses.
    RightClickInInventory(3);
    EXPECT_EQ(window->m_Slots[0].filled, 0);
    RightClickInInventory(5);
    // A lapisian outside every range forgets the pair: the disabled button sends nothing.
    RightClickInInventory(4);
    ASSERT_EQ(H().chat.size(), 3u);
    EXPECT_EQ(H().chat[0].colour, 13);
    EXPECT_EQ(H().chat[0].type, 54);
    EXPECT_EQ(H().TakeChatIds(), (Ids{511, 494, 494}));
    EXPECT_EQ(window->ResultType(), 255);
    EXPECT_EQ(ClickMix(), 0);
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(window->m_bShown, 1);
}

TEST_F(PerfectMixTest, ADroppedLapisianIsLockedAndADragOffTakesItOut) {
    OpenWith(1, 0);
    Notices();
    EXPECT_EQ(DropAt(1, SlotX(0), SlotY(0), [&] { return Input(); }), 1);
    EXPECT_EQ(window->m_Slots[0].slot, 1);
    EXPECT_EQ(inventory.m_DragSlot, 255);
    EXPECT_EQ(Notices(), (Strings{"1 0 1 1 0 0"}));
    // A refused drop keeps the former lapisian.
    DropAt(4, SlotX(0), SlotY(0), [&] { return Input(); });
    EXPECT_EQ(window->m_Slots[0].slot, 1);
    EXPECT_EQ(H().TakeChatIds(), (Ids{494}));
    // Dropping on the result slot does nothing.
    DropAt(2, SlotX(1), SlotY(1), [&] { return Input(); });
    EXPECT_EQ(window->m_Slots[1].filled, 0);
    inventory.m_DragSlot = 255;
    H().Frame(SlotX(0), SlotY(0), kButtonPressed, kButtonUp);
    EXPECT_EQ(Input(), 1);
    H().Frame(window->m_nX - 50, SlotY(0), kButtonReleased, kButtonPressed);
    EXPECT_EQ(Input(), 1);
    EXPECT_EQ(window->m_Slots[0].filled, 0);
    EXPECT_EQ(Notices(), (Strings{"1 1 1 1 0 0"}));
    // The window keeps the mouse over itself from the world.
    H().Idle(window->m_nX + 5, window->m_nY + 5);
    EXPECT_EQ(Input(), 1);
    H().Idle(window->m_nX - 5, window->m_nY + 5);
    EXPECT_EQ(Input(), -1);
    EXPECT_EQ(window->HandleInput(nullptr), -1);
}

TEST_F(PerfectMixTest, NoticeTwelveFollowsTheModesAndAnotherModeClosesTheWindow) {
    // Another window's mode keeps it shut.
    for (const int32_t mode : {104, 119, 100}) {
        g_GameData.m_UIMode = mode;
        OpenWith(1, 0);
        EXPECT_EQ(window->m_bShown, 0) << mode;
    }
    g_GameData.m_UIMode = 0;
    OpenWith(1, 0);
    RightClickInInventory(1);
    Notices();
    // The failed mix's close while the mode still runs is ignored; after it, the close hides
    // and unlocks, and the slots keep their lapisian.
    window->OnNotice({47, 12, 0, 0, 0, 0, 0});
    EXPECT_EQ(window->m_bShown, 1);
    g_GameData.m_UIMode = 0;
    window->OnNotice({47, 12, 0, 0, 0, 0, 0});
    EXPECT_EQ(window->m_bShown, 0);
    EXPECT_EQ(window->m_Slots[0].slot, 1);
    EXPECT_EQ(Notices(), (Strings{"1 1 1 0 0 0", "1 1 1 1 0 0"}));

    OpenWith(1, 0);
    g_GameData.m_UIMode = 34;  // another window took over
    g_GameData.m_MixedSlot.flag = 1;
    H().Idle();
    EXPECT_EQ(window->Update(), 1);
    EXPECT_EQ(window->m_bShown, 0);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(g_GameData.m_MixedSlot.flag, 0);
}

TEST_F(PerfectMixTest, CancelAndCloseButtonsCloseWithoutARequest) {
    for (const auto& [x, y] : {std::pair{337, 208}, std::pair{392, 2}}) {
        OpenWith(1, 0);
        RightClickInInventory(1);
        EXPECT_EQ(ClickAt(window->m_nX + x + 5, window->m_nY + y + 5), 1);
        EXPECT_EQ(window->m_bShown, 0);
        EXPECT_EQ(g_GameData.m_UIMode, 0);
    }
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(PerfectMixTest, ALapisianThatLostItsRowLeavesTheSlotWithoutAnUnlock) {
    OpenWith(1, 0);
    DropAt(1, SlotX(0), SlotY(0), [&] { return Input(); });
    Notices();
    g_GameData.m_Bags[1][1].typeId = 200;
    window->Draw();
    EXPECT_EQ(window->m_Slots[0].filled, 0);
    EXPECT_TRUE(Notices().empty());
}

class PerfectMixWithoutFileTest : public PerfectMixTest {
protected:
    void SetUp() override {
        m_file.reset();
        PerfectMixTest::SetUp();
    }
};

TEST_F(PerfectMixWithoutFileTest, WithoutTheFileNoCallItemIsAnnounced) {
    EXPECT_TRUE(Notices().empty());
    EXPECT_TRUE(window->m_Data.groups.empty());
    EXPECT_TRUE(window->m_Data.ranges.empty());
}

}  // namespace
}  // namespace ui_test
